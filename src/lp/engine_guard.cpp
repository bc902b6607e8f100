/*
 * Turns whatever an engine call throws into an abnormal outcome, which lets guarded_solve be
 * noexcept. Its handlers build their text in a callback run by abnormal_or_fixed, so a second
 * exception, raised while the text is made, is caught as well.
 */
#include "lp/engine_guard.hpp"

#include <fmt/format.h>

#include <coin/CoinError.hpp>
#include <exception>
#include <utility>

namespace smeltwise::lp {
namespace {

std::string failure_text(std::string_view engine, std::string_view what) {
  return engine.empty() ? std::string(what) : fmt::format("{}: {}", engine, what);
}

std::string unknown_failure_text(std::string_view engine) {
  return engine.empty() ? std::string("the solver engine failed with an unknown error")
                        : fmt::format("{}: unknown failure", engine);
}

// Building the text may itself throw (out of memory): the outcome then carries a fixed text.
SolveOutcome abnormal_or_fixed(const std::function<std::string()>& text) noexcept {
  try {
    return abnormal_outcome(text());
  } catch (...) {
    // The error keeps its default here: copying a text in could allocate and throw again, and an
    // exception leaving a noexcept function ends the program.
    SolveOutcome out;
    out.status = SolveOutcome::Status::abnormal;
    return out;
  }
}

}  // namespace

SolveOutcome abnormal_outcome(std::string error) {
  SolveOutcome out;
  out.status = SolveOutcome::Status::abnormal;
  out.error = std::move(error);
  return out;
}

SolveOutcome guarded_solve(std::string_view engine,
                           const std::function<SolveOutcome()>& solve) noexcept {
  try {
    return solve();
  } catch (const CoinError& e) {
    return abnormal_or_fixed([&] {
      return failure_text(engine,
                          fmt::format("{} ({}::{})", e.message(), e.className(), e.methodName()));
    });
  } catch (const std::exception& e) {
    return abnormal_or_fixed([&] { return failure_text(engine, e.what()); });
  } catch (...) {
    return abnormal_or_fixed([&] { return unknown_failure_text(engine); });
  }
}

}  // namespace smeltwise::lp
