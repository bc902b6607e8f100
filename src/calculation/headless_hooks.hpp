// The calculation road without a window, as the command-line program and the plans run it: no box
// is shown (the outcome lists every box in order), a target write passes the target field's
// keystroke rule into the run's own copy of the panel, and there is no progress to wait for.
#pragma once

#include <string>
#include <utility>

#include "calculation/calculation.hpp"
#include "entry/field_texts.hpp"

namespace smeltwise::calculation {

class HeadlessHooks final : public CalculationHooks {
 public:
  explicit HeadlessHooks(entry::FieldTexts targets) : targets_(std::move(targets)) {}

  void show_box(const Box& /*box*/) override {}
  void write_target(const std::string& title, const std::string& text) override;
  bool run_progress() override { return true; }

  // The target fields as the run left them.
  [[nodiscard]] const entry::FieldTexts& targets() const { return targets_; }
  [[nodiscard]] entry::FieldTexts take_targets() { return std::move(targets_); }

 private:
  entry::FieldTexts targets_;
};

}  // namespace smeltwise::calculation
