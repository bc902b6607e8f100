// A message that ends or interrupts a command: the core decides the title and text, the window
// shows it as a modal box and the command-line program prints it.
#pragma once

#include <string>

namespace smeltwise {

struct Box {
  enum class Kind { info, warning, error };
  Kind kind = Kind::error;
  std::string title;
  std::string text;
  // The input was refused by an entry range that the furnace settings hold, so the user can
  // widen it there.
  bool entry_range = false;

  friend bool operator==(const Box&, const Box&) = default;
};

}  // namespace smeltwise
