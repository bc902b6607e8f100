/*
 * Builds closures that stand in for an engine's solve step, and flattens a model into plain values
 * that a test can compare after the solve. scripted_solver wraps one closure in a backend and
 * hands that to an MPSolver, so the backend's solve runs the closure on the model view. Closures
 * compose: recording copies the model, then passes the same view on to another one.
 */
#include "support/fake_solvers.hpp"

#include <stdexcept>

namespace smeltwise::testing {

std::vector<std::string> ModelSnapshot::variable_names() const {
  std::vector<std::string> names;
  names.reserve(variables.size());
  for (const auto& v : variables) names.push_back(v.name);
  return names;
}

int ModelSnapshot::index_of(std::string_view name) const {
  for (std::size_t i = 0; i < variables.size(); ++i) {
    if (variables[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

namespace {
double coefficient_in(const std::vector<std::pair<int, double>>& terms, int index) {
  double value = 0.0;
  for (const auto& [i, a] : terms) {
    // A later term for the same index replaces an earlier one: {(0, 2), (1, 5), (0, 3)} gives 3
    // for index 0, not 5.
    if (i == index) value = a;
  }
  return value;
}
}  // namespace

double ModelSnapshot::coefficient(std::size_t row, std::string_view variable) const {
  // A row past the end throws std::out_of_range, but an unknown name becomes index -1, matches no
  // variable's term and reads as 0, so a misspelt name looks like an absent coefficient.
  return coefficient_in(rows.at(row).terms, index_of(variable));
}

double ModelSnapshot::objective_coefficient(std::string_view variable) const {
  return coefficient_in(objective, index_of(variable));
}

ModelSnapshot snapshot_of(const lp::ModelView& model) {
  ModelSnapshot s;
  for (const auto& v : model.variables) s.variables.push_back({v->name(), v->lb(), v->ub()});
  for (const auto& c : model.constraints) s.rows.push_back({c->lb(), c->ub(), c->terms()});
  s.objective = model.objective.terms();
  s.objective_offset = model.objective.offset();
  s.minimize = model.objective.minimization();
  s.time_limit_ms = model.time_limit_ms;
  return s;
}

std::unique_ptr<lp::MPSolver> scripted_solver(Script script) {
  return std::make_unique<lp::MPSolver>("fake",
                                        std::make_unique<ScriptedBackend>(std::move(script)));
}

Script reports(lp::SolveOutcome::Status status) {
  return [status](const lp::ModelView& model) {
    lp::SolveOutcome out;
    out.status = status;
    out.values.assign(model.variables.size(), 0.0);
    return out;
  };
}

Script solves_with(std::map<std::string, double, std::less<>> values, double objective) {
  return [values = std::move(values), objective](const lp::ModelView& model) {
    lp::SolveOutcome out;
    out.status = lp::SolveOutcome::Status::optimal;
    out.objective = objective;
    for (const auto& v : model.variables) {
      // Walking the model's variables keeps the values in its order; a name in the map that the
      // model lacks is ignored.
      const auto it = values.find(v->name());
      out.values.push_back(it == values.end() ? 0.0 : it->second);
    }
    return out;
  };
}

Script fails_with(std::string error) {
  return [error = std::move(error)](const lp::ModelView&) {
    lp::SolveOutcome out;
    out.status = lp::SolveOutcome::Status::abnormal;
    out.error = error;
    return out;
  };
}

Script throws_error(std::string what) {
  // The return type is spelled out because a body that only throws would deduce void.
  return [what = std::move(what)](const lp::ModelView&) -> lp::SolveOutcome {
    throw std::runtime_error(what);
  };
}

Script recording(std::shared_ptr<std::optional<ModelSnapshot>> into, Script then) {
  // The snapshot is stored before `then` runs, so it survives a throw from there; a second solve
  // overwrites it. `into` must not be null.
  return [into = std::move(into), then = std::move(then)](const lp::ModelView& model) {
    *into = snapshot_of(model);
    return then(model);
  };
}

}  // namespace smeltwise::testing
