// The "CLP" engine kept warm between solves of one model whose objective alone changes, as a
// price walk re-solves it: the engine keeps its last optimal basis and the primal simplex starts
// from there, a few pivots instead of a fresh solve. Any other change loads the model afresh.
#pragma once

#include <memory>

#include "lp/column_form.hpp"
#include "lp/linear_solver.hpp"

class ClpSimplex;

namespace smeltwise::lp {

class WarmClpBackend final : public Backend {
 public:
  WarmClpBackend();
  ~WarmClpBackend() override;
  WarmClpBackend(const WarmClpBackend&) = delete;
  WarmClpBackend& operator=(const WarmClpBackend&) = delete;

  // The outcome as ClpBackend gives it for the same model; never throws.
  [[nodiscard]] SolveOutcome solve(const ModelView& model) override;
  // How many solves started from the basis of the one before (for the tests).
  [[nodiscard]] int warm_starts() const { return warm_starts_; }

 private:
  SolveOutcome solve_unguarded(const ModelView& model);

  std::unique_ptr<ClpSimplex> clp_;
  ColumnForm loaded_;  // the model clp_ holds, costs as last set
  bool warm_ = false;  // clp_ ended its last solve optimal
  int warm_starts_ = 0;
};

}  // namespace smeltwise::lp
