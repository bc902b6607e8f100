// Where an engine's failure becomes an outcome. COIN throws CoinError (no std::exception) and
// the standard library may throw too; no exception may cross the wrapper, so every call into an
// engine runs through guarded_solve, and every engine failure is an abnormal outcome made here.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "lp/linear_solver.hpp"

namespace smeltwise::lp {

// An abnormal outcome carrying the engine's failure text.
[[nodiscard]] SolveOutcome abnormal_outcome(std::string error);

// Runs `solve` and returns its outcome; anything it throws becomes an abnormal outcome whose
// text starts with "{engine}: " (a CoinError also names the class and method that raised it).
// An empty `engine` stands for a backend that is not ours: its own text is kept as it is.
[[nodiscard]] SolveOutcome guarded_solve(std::string_view engine,
                                         const std::function<SolveOutcome()>& solve) noexcept;

}  // namespace smeltwise::lp
