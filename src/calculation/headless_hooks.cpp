/*
 * Stores a target write in the run's panel copy, as empty text when validation refuses it.
 */
#include "calculation/headless_hooks.hpp"

#include "entry/keystroke_rules.hpp"

namespace smeltwise::calculation {

void HeadlessHooks::write_target(const std::string& title, const std::string& text) {
  targets_[title] = entry::validate_target(text) ? text : std::string();
}

}  // namespace smeltwise::calculation
