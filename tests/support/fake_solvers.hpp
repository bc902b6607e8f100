// Stand-in solver engines for tests of code that builds and solves linear programs: engines
// that report a chosen status, return chosen values, fail, throw, or keep a copy of the model
// they were handed. Inside namespace smeltwise, GoogleTest's own namespace must be spelled
// ::testing.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lp/linear_solver.hpp"

namespace smeltwise::testing {

// A copy of a model as an engine saw it, comparable as a whole.
struct ModelSnapshot {
  struct Variable {
    std::string name;
    double lb = 0, ub = 0;
    friend bool operator==(const Variable&, const Variable&) = default;
  };
  struct Row {
    double lb = 0, ub = 0;
    std::vector<std::pair<int, double>> terms;  // (variable index, coefficient), order first set
    friend bool operator==(const Row&, const Row&) = default;
  };
  std::vector<Variable> variables;
  std::vector<Row> rows;
  std::vector<std::pair<int, double>> objective;
  double objective_offset = 0;
  bool minimize = true;
  std::int64_t time_limit_ms = 0;

  friend bool operator==(const ModelSnapshot&, const ModelSnapshot&) = default;

  [[nodiscard]] std::vector<std::string> variable_names() const;
  // Index of the variable of that name; -1 when there is none.
  [[nodiscard]] int index_of(std::string_view name) const;
  // Coefficient of the named variable in a row or in the objective; 0 when absent.
  [[nodiscard]] double coefficient(std::size_t row, std::string_view variable) const;
  [[nodiscard]] double objective_coefficient(std::string_view variable) const;
};

[[nodiscard]] ModelSnapshot snapshot_of(const lp::ModelView& model);

// What a fake engine does with the model it is asked to solve.
using Script = std::function<lp::SolveOutcome(const lp::ModelView&)>;

class ScriptedBackend final : public lp::Backend {
 public:
  explicit ScriptedBackend(Script script) : script_(std::move(script)) {}
  lp::SolveOutcome solve(const lp::ModelView& model) override { return script_(model); }

 private:
  Script script_;
};

[[nodiscard]] std::unique_ptr<lp::MPSolver> scripted_solver(Script script);

// Reports `status` with every variable at 0.
[[nodiscard]] Script reports(lp::SolveOutcome::Status status);
// Reports OPTIMAL with the named variables at the given values and every other at 0.
[[nodiscard]] Script solves_with(std::map<std::string, double, std::less<>> values,
                                 double objective = 0.0);
// Reports ABNORMAL with the engine message `error`.
[[nodiscard]] Script fails_with(std::string error);
// Throws std::runtime_error(what) from inside the engine.
[[nodiscard]] Script throws_error(std::string what);
// Stores a snapshot of the model in `into`, then does what `then` does.
[[nodiscard]] Script recording(std::shared_ptr<std::optional<ModelSnapshot>> into, Script then);

}  // namespace smeltwise::testing
