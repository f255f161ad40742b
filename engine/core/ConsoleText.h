#pragma once
// How a log line reads on a console. Lines carry rich-text markup for the game's own debug display
// (<color=green>...</color>, <b>, <i>, <size=N>); a terminal shows the colours and weights as
// escape codes, anything else (a pipe, a file, the browser's console) gets the plain text.
//
//   consoleText("<color=green>ready</color>", true)   // "\x1b[38;2;0;128;0mready\x1b[39m"
//   consoleText("<color=green>ready</color>", false)  // "ready"
//
// Tags it does not know stay as they are: a line about "<unknown>" reads the same everywhere.
#include <string>
#include <string_view>

namespace engine {

std::string consoleText(std::string_view text, bool colour);

}  // namespace engine
