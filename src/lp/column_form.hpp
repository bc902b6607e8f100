// The model of a solver laid out column-wise (compressed sparse columns), the form the COIN
// engines load. Shared by the engine adapters; holds no engine type itself.
#pragma once

#include <vector>

#include "lp/linear_solver.hpp"

namespace smeltwise::lp {

struct ColumnForm {
  int num_cols = 0;
  int num_rows = 0;
  std::vector<int> start;     // num_cols + 1 entries
  std::vector<int> index;     // row of each nonzero
  std::vector<double> value;  // coefficient of each nonzero
  std::vector<double> col_lo, col_up, cost;
  std::vector<double> row_lo, row_up;
  std::vector<int> integer_columns;
  double sense = 1.0;  // 1 minimise, -1 maximise
};

// Infinite bounds become +/-`engine_infinity`; zero coefficients are left out. Expects a model
// that MPSolver has validated (every term names one of its variables).
[[nodiscard]] ColumnForm make_column_form(const ModelView& model, double engine_infinity);

// The objective, offset included, at the point `x` (one value per variable).
[[nodiscard]] double objective_at(const ModelView& model, const std::vector<double>& x);

}  // namespace smeltwise::lp
