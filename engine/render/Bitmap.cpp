/*
 * Turns RGBA pixels in memory into PNG files and back, with stb encoding and decoding. Writing
 * checks the target and its side file, encodes into memory, fills the side file and renames it, so
 * an image that is empty or fails to encode touches no file. The two IMPLEMENTATION macros compile
 * stb's function bodies here, so no other source file of the program may define them too.
 */
#include "engine/render/Bitmap.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO_OVERRIDE
#include <stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace engine {

glm::u8vec4 Bitmap::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return glm::u8vec4(0);
  // Four bytes a pixel, row by row: in a picture 10 wide, (3, 2) starts at byte (2 * 10 + 3) * 4 =
  // 92. The cast makes the product std::size_t instead of int.
  const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
  return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

std::string pictureTargetProblem(const std::string& path) {
  struct stat st {};
  // lstat looks at a link itself, where stat would follow it and report the file behind it.
  if (::lstat(path.c_str(), &st) != 0) return {};  // nothing there: a new file
  if (S_ISREG(st.st_mode)) return {};
  const char* what = S_ISDIR(st.st_mode)                          ? "a folder"
                     : S_ISFIFO(st.st_mode)                       ? "a FIFO"
                     : S_ISLNK(st.st_mode)                        ? "a symbolic link"
                     : S_ISSOCK(st.st_mode)                       ? "a socket"
                     : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device"
                                                                  : "not a regular file";
  return path + " is " + what + "; a picture is written only to a regular file or a new one";
}

bool Bitmap::writePng(const std::string& path, std::string* error) const {
  // The picture is renamed into place, which would replace whatever the path names.
  for (const std::string& target : {path, path + ".partial"})
    if (std::string problem = pictureTargetProblem(target); !problem.empty()) {
      if (error) *error = problem;
      return false;
    }
  if (empty()) {
    if (error) *error = "nothing to write: the image is empty";
    return false;
  }
  std::vector<unsigned char> bytes;
  // Captures nothing, so it converts to the plain function pointer stb takes; the vector arrives
  // through `context`. It appends, so output in several pieces also works.
  auto append = [](void* context, void* data, int size) {
    auto* out = static_cast<std::vector<unsigned char>*>(context);
    out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
  };
  if (!stbi_write_png_to_func(append, &bytes, width, height, 4, rgba.data(), width * 4)) {
    if (error) *error = "PNG encoding failed";
    return false;
  }
  // Written to a side file and renamed, so a reader never sees half a picture.
  const std::string partial = path + ".partial";
  {
    // The enclosing block closes the stream before the rename below.
    std::ofstream file(partial, std::ios::binary | std::ios::trunc);
    if (!file) {
      if (error) *error = "cannot open " + partial + ": " + std::strerror(errno);
      return false;
    }
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
      if (error) *error = "cannot write " + partial;
      return false;
    }
  }
  if (std::rename(partial.c_str(), path.c_str()) != 0) {
    if (error) *error = "cannot rename to " + path + ": " + std::strerror(errno);
    std::remove(partial.c_str());
    return false;
  }
  return true;
}

Bitmap Bitmap::readPng(const std::string& path, std::string* error) {
  Bitmap image;
  int channels = 0;
  // The final 4 makes stb deliver RGBA whatever the file holds; `channels` receives the file's own
  // count.
  unsigned char* data = stbi_load(path.c_str(), &image.width, &image.height, &channels, 4);
  if (!data) {
    if (error) *error = path + ": " + stbi_failure_reason();
    return {};
  }
  image.rgba.assign(data, data + static_cast<std::size_t>(image.width) * image.height * 4);
  stbi_image_free(data);
  return image;
}

}  // namespace engine
