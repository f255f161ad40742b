// Composes documentation pictures from screenshots:
//   longarm-pictures strip OUT.png HEIGHT IN.png...   the pictures in a row, each scaled to HEIGHT
//   longarm-pictures crop OUT.png IN.png X Y W H      a part of a picture (pixels from the top left)
// Exit status 0 when OUT was written, 1 when an input is unreadable or the arguments are wrong.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/render/Bitmap.h"

namespace {

// Box-filtered down (or nearest up) to the given height, keeping the aspect.
engine::Bitmap scaledToHeight(const engine::Bitmap& in, int height) {
  engine::Bitmap out;
  out.height = height;
  // The division drops the fraction: 1920x1080 at height 360 becomes 640 wide. A 1x1000 picture at
  // height 100 would come to 0, so the width is held at 1 or more. The input height must not be
  // zero, which load ensures by refusing empty pictures.
  out.width = std::max(1, in.width * height / in.height);
  out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
  const double sx = static_cast<double>(in.width) / out.width, sy = static_cast<double>(in.height) / out.height;
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      // Source columns x0 up to but not including x1 feed this output column. Shrinking 10 columns
      // to 4 gives sx 2.5, so x = 1 averages columns 2, 3 and 4. When enlarging 2 to 4, x = 0
      // would give an empty range, and the max makes it one column.
      const int x0 = static_cast<int>(x * sx), x1 = std::max(x0 + 1, static_cast<int>((x + 1) * sx));
      const int y0 = static_cast<int>(y * sy), y1 = std::max(y0 + 1, static_cast<int>((y + 1) * sy));
      unsigned sum[4] = {0, 0, 0, 0};
      for (int v = y0; v < y1; ++v)
        for (int u = x0; u < x1; ++u) {
          const auto p = in.pixel(std::min(u, in.width - 1), std::min(v, in.height - 1));
          for (int c = 0; c < 4; ++c) sum[c] += p[c];
        }
      const unsigned n = static_cast<unsigned>((x1 - x0) * (y1 - y0));
      // The box holds at least one pixel, so n is not zero. Each channel, alpha included, is
      // averaged by itself and rounded down.
      for (int c = 0; c < 4; ++c) out.rgba[(static_cast<std::size_t>(y) * out.width + x) * 4 + c] = sum[c] / n;
    }
  }
  return out;
}

// Rows past the bottom of `into` are dropped, but columns are not clipped: the caller must make
// sure that left + part.width fits the target width, as the strip's summed width does.
void paste(engine::Bitmap& into, const engine::Bitmap& part, int left, int top) {
  for (int y = 0; y < part.height && top + y < into.height; ++y) {
    std::copy_n(part.rgba.data() + static_cast<std::size_t>(y) * part.width * 4, part.width * 4,
                into.rgba.data() + (static_cast<std::size_t>(top + y) * into.width + left) * 4);
  }
}

// Prints the reason itself, so a caller only has to stop when it returns false.
bool load(const std::string& path, engine::Bitmap& out) {
  std::string error;
  out = engine::Bitmap::readPng(path, &error);
  if (out.empty()) std::fprintf(stderr, "longarm-pictures: %s\n", error.c_str());
  return !out.empty();
}

bool save(const engine::Bitmap& image, const std::string& path) {
  std::string error;
  if (image.writePng(path, &error)) return true;
  std::fprintf(stderr, "longarm-pictures: %s: %s\n", path.c_str(), error.c_str());
  return false;
}

// Returns the failure status so that main can print the help and leave in one statement.
int usage() {
  std::fprintf(stderr,
               "usage: longarm-pictures strip OUT.png HEIGHT IN.png...\n"
               "       longarm-pictures crop OUT.png IN.png X Y W H\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() >= 4 && args[0] == "strip") {
    const int height = std::atoi(args[2].c_str());
    // Text that is not a number reads as 0 and is refused together with zero and negative heights.
    if (height <= 0) return usage();
    constexpr int kGap = 6;
    std::vector<engine::Bitmap> parts;
    int width = 0;
    for (std::size_t i = 3; i < args.size(); ++i) {
      engine::Bitmap in;
      if (!load(args[i], in)) return 1;
      parts.push_back(scaledToHeight(in, height));
      // The part is already in the list here, so the first one adds no gap: two parts 640 wide
      // give 640 + 640 + 6 = 1286.
      width += parts.back().width + (parts.size() > 1 ? kGap : 0);
    }
    engine::Bitmap out;
    out.width = width;
    out.height = height;
    // Every byte at 255 makes the canvas opaque white, which stays visible in the gaps.
    out.rgba.assign(static_cast<std::size_t>(width) * height * 4, 255);
    int left = 0;
    for (const engine::Bitmap& part : parts) {
      paste(out, part, left, 0);
      left += part.width + kGap;
    }
    return save(out, args[1]) ? 0 : 1;
  }
  if (args.size() == 7 && args[0] == "crop") {
    engine::Bitmap in;
    if (!load(args[2], in)) return 1;
    const int x = std::atoi(args[3].c_str()), y = std::atoi(args[4].c_str());
    const int w = std::atoi(args[5].c_str()), h = std::atoi(args[6].c_str());
    // A crop may touch the far edge: x 100 with w 540 fits a picture 640 wide, while w 541 does
    // not. The row copies below rely on this check.
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > in.width || y + h > in.height) {
      std::fprintf(stderr, "longarm-pictures: the crop %d %d %d %d leaves the %dx%d picture\n", x, y, w, h, in.width,
                   in.height);
      return 1;
    }
    engine::Bitmap out;
    out.width = w;
    out.height = h;
    out.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    for (int row = 0; row < h; ++row) {
      std::copy_n(in.rgba.data() + (static_cast<std::size_t>(y + row) * in.width + x) * 4, w * 4,
                  out.rgba.data() + static_cast<std::size_t>(row) * w * 4);
    }
    return save(out, args[1]) ? 0 : 1;
  }
  return usage();
}
