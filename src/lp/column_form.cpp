/*
 * Converts a model stored by rows into the compressed column arrays that the engines load, and
 * evaluates its objective at a point. Nonzeros are counted per column, the counts become start
 * offsets, and a second pass over the rows fills the slots.
 */
#include "lp/column_form.hpp"

#include <cmath>

namespace smeltwise::lp {
namespace {

double finite_or(double bound, double engine_infinity) {
  if (std::isinf(bound)) return bound > 0 ? engine_infinity : -engine_infinity;
  return bound;
}

}  // namespace

ColumnForm make_column_form(const ModelView& model, double engine_infinity) {
  ColumnForm f;
  f.num_cols = static_cast<int>(model.variables.size());
  f.num_rows = static_cast<int>(model.constraints.size());
  f.sense = model.objective.minimization() ? 1.0 : -1.0;

  f.col_lo.reserve(f.num_cols);
  f.col_up.reserve(f.num_cols);
  for (const auto& v : model.variables) {
    f.col_lo.push_back(finite_or(v->lb(), engine_infinity));
    f.col_up.push_back(finite_or(v->ub(), engine_infinity));
    // Bounds are stored by position but integer columns by index(), so the two must agree.
    if (v->integer()) f.integer_columns.push_back(v->index());
  }
  f.cost.assign(f.num_cols, 0.0);
  for (const auto& [col, c] : model.objective.terms()) f.cost[col] = c;

  f.row_lo.reserve(f.num_rows);
  f.row_up.reserve(f.num_rows);
  std::vector<int> count(f.num_cols, 0);
  for (const auto& row : model.constraints) {
    f.row_lo.push_back(finite_or(row->lb(), engine_infinity));
    f.row_up.push_back(finite_or(row->ub(), engine_infinity));
    for (const auto& [col, a] : row->terms())
      if (a != 0.0) ++count[col];
  }

  f.start.assign(f.num_cols + 1, 0);
  // Running sums: counts 2, 0, 1 give starts 0, 2, 2, 3, where the last entry is the total and
  // equal neighbours mark an empty column.
  for (int j = 0; j < f.num_cols; ++j) f.start[j + 1] = f.start[j] + count[j];
  f.index.resize(f.start[f.num_cols]);
  f.value.resize(f.start[f.num_cols]);
  // Holds the next free slot of each column, leaving start itself untouched.
  std::vector<int> next(f.start.begin(), f.start.end() - 1);
  for (const auto& row : model.constraints) {
    for (const auto& [col, a] : row->terms()) {
      // Must skip exactly what the counting pass skipped, or entries would spill into the next
      // column.
      if (a == 0.0) continue;
      f.index[next[col]] = row->index();
      f.value[next[col]] = a;
      ++next[col];
    }
  }
  return f;
}

// x needs an entry for every column the objective names.
double objective_at(const ModelView& model, const std::vector<double>& x) {
  double sum = model.objective.offset();
  for (const auto& [col, c] : model.objective.terms()) sum += c * x[col];
  return sum;
}

}  // namespace smeltwise::lp
