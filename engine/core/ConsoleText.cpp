/*
 * Turns rich-text markup into terminal escape codes, or strips it, in a single pass over the line.
 * Open colours are kept on a stack and bold and italic as counters, so that closing an inner tag
 * brings back the state of the outer one. parseColour decides whether a colour value is
 * understood; a tag that is not understood is left in the text.
 */
#include "engine/core/ConsoleText.h"

#include <fmt/format.h>

#include <array>
#include <cctype>
#include <optional>
#include <vector>

namespace engine {

namespace {

struct Rgb {
  int r, g, b;
};

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The colour names rich text understands, and #RRGGBB / #RRGGBBAA.
std::optional<Rgb> parseColour(std::string_view value) {
  // The value may stand in matching single or double quotes, which are dropped.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  if (!value.empty() && value.front() == '#' && (value.size() == 7 || value.size() == 9)) {
    int rgb[3];
    // Reads three pairs of digits; the last pair of the nine-character form, the alpha, is
    // ignored. "A5" gives 10 * 16 + 5 = 165.
    for (int i = 0; i < 3; ++i) {
      int v = 0;
      for (char c : value.substr(1 + 2 * i, 2)) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        v = v * 16 + (std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10);
      }
      rgb[i] = v;
    }
    return Rgb{rgb[0], rgb[1], rgb[2]};
  }
  struct Named {
    const char* name;
    Rgb rgb;
  };
  static constexpr std::array<Named, 18> kNames = {{
      {"aqua", {0, 255, 255}},
      {"black", {0, 0, 0}},
      {"blue", {0, 0, 255}},
      {"brown", {165, 42, 42}},
      {"cyan", {0, 255, 255}},
      {"darkblue", {0, 0, 160}},
      {"fuchsia", {255, 0, 255}},
      {"green", {0, 128, 0}},
      {"grey", {128, 128, 128}},
      {"lightblue", {173, 216, 230}},
      {"lime", {0, 255, 0}},
      {"magenta", {255, 0, 255}},
      {"orange", {255, 165, 0}},
      {"purple", {128, 0, 128}},
      {"red", {255, 0, 0}},
      {"white", {255, 255, 255}},
      {"yellow", {255, 255, 0}},
      {"gray", {128, 128, 128}},
  }};
  // Names match in any letter case.
  const std::string name = lower(value);
  for (const Named& n : kNames)
    if (name == n.name) return n.rgb;
  return std::nullopt;
}

std::string colourCode(const Rgb& c) { return fmt::format("\x1b[38;2;{};{};{}m", c.r, c.g, c.b); }

}  // namespace

std::string consoleText(std::string_view text, bool colour) {
  std::string out;
  out.reserve(text.size());
  std::vector<Rgb> colours;  // open <color> tags, innermost last
  int bold = 0, italic = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    // A "<" with no ">" after it is ordinary text.
    const std::size_t close = text[i] == '<' ? text.find('>', i) : std::string_view::npos;
    if (close == std::string_view::npos) {
      out += text[i++];
      continue;
    }
    const std::string_view tag = text.substr(i + 1, close - i - 1);
    const std::string name = lower(tag.substr(0, tag.find('=')));
    std::string code;
    bool known = true;
    if (name == "color" && tag.find('=') != std::string_view::npos) {
      const std::optional<Rgb> c = parseColour(tag.substr(tag.find('=') + 1));
      known = c.has_value();
      if (c) {
        colours.push_back(*c);
        code = colourCode(*c);
      }
    } else if (name == "/color") {
      if (!colours.empty()) colours.pop_back();
      // Goes back to the enclosing colour, or to the terminal's default foreground when none is
      // open.
      code = colours.empty() ? "\x1b[39m" : colourCode(colours.back());
    } else if (name == "b") {
      ++bold;
      code = "\x1b[1m";
    } else if (name == "/b") {
      // Only the outermost closing tag ends bold, and a closing tag without an opening one adds no
      // code.
      if (bold > 0 && --bold == 0) code = "\x1b[22m";
    } else if (name == "i") {
      ++italic;
      code = "\x1b[3m";
    } else if (name == "/i") {
      if (italic > 0 && --italic == 0) code = "\x1b[23m";
    } else if ((name == "size" && tag.find('=') != std::string_view::npos) || name == "/size") {
      // Sizes mean nothing on a console.
    } else {
      known = false;
    }
    if (!known) {
      // Copies just the "<" and scans on from the next character, so a real tag inside the
      // supposed one is still found. In "a < b <b>x</b>" the first "<" pairs with the ">" of
      // "<b>", is not known, and "<b>" is then read by itself.
      out += text[i++];
      continue;
    }
    // Without colour a known tag simply disappears.
    if (colour) out += code;
    i = close + 1;
  }
  // A line that leaves a tag open must not colour the lines after it.
  if (colour && (!colours.empty() || bold > 0 || italic > 0)) out += "\x1b[0m";
  return out;
}

}  // namespace engine
