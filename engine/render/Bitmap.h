#pragma once
// An RGBA8 picture, rows from top to bottom: screenshots, rendered text, test checks.
#include <cstdint>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

namespace engine {

struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  bool empty() const { return width <= 0 || height <= 0; }
  // x from the left, y from the top; components 0..255.
  glm::u8vec4 pixel(int x, int y) const;
  // Writes a PNG file; false with error set when the file cannot be written. Only a regular file is
  // replaced: a path naming a folder, a FIFO, a device or a link is refused (see pictureTargetProblem).
  bool writePng(const std::string& path, std::string* error = nullptr) const;
  // Reads a PNG file as RGBA; empty with error set when it cannot be read or decoded.
  static Bitmap readPng(const std::string& path, std::string* error = nullptr);
};

// Why a picture cannot be written at `path` (it names something other than a regular file), or
// empty when it can: a new file, or a regular file that is replaced.
std::string pictureTargetProblem(const std::string& path);

}  // namespace engine
