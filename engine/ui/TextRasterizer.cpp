/*
 * Draws UTF-8 strings into RGBA bitmaps through SDL2_ttf, keeping one opened font per pixel size
 * until the rasterizer is destroyed. The constructor starts the library and settles which font
 * file to use. render() then asks font() for the size, lets the library draw in white and copies
 * the converted surface into a Bitmap. A failure on that path comes back as null, with the reason
 * in error when the caller passed one.
 */
#include "engine/ui/TextRasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "engine/core/Log.h"

namespace engine {

// Owns one opened size of the font; the handle closes when its entry leaves the map.
struct TextRasterizer::Font {
  TTF_Font* handle = nullptr;
  ~Font() {
    if (handle) TTF_CloseFont(handle);
  }
};

TextRasterizer::TextRasterizer(std::string fontPath, int face) : fontPath_(std::move(fontPath)), face_(face) {
  ready_ = TTF_Init() == 0;
  if (!ready_) log::error(std::string("text: cannot start the font library: ") + TTF_GetError());
  std::error_code ec;
  if (std::filesystem::exists(fontPath_, ec)) return;
  const std::string wanted = fontPath_;
  fontPath_ = std::filesystem::exists(kCjkFallbackFont, ec) ? kCjkFallbackFont : kFallbackFont;
  // The face index was meant for the wanted file, so it cannot be carried over to a fallback.
  face_ = 0;
  log::warning("text: font " + wanted + " is missing; using " + fontPath_ +
               (fontPath_ == kFallbackFont ? " (Chinese labels will not show)" : ""));
}

TextRasterizer::~TextRasterizer() {
  // Fonts must close while the library is still running; left to member destruction, they would
  // close after TTF_Quit().
  fonts_.clear();
  if (ready_) TTF_Quit();
}

TextRasterizer::Font* TextRasterizer::font(int pixelSize, std::string* error) {
  if (!ready_) {
    if (error) *error = "the font library did not start";
    return nullptr;
  }
  // The clamped size is also the cache key, so requests for 600 and 512 share one entry.
  pixelSize = std::clamp(pixelSize, 4, 512);
  auto it = fonts_.find(pixelSize);
  if (it != fonts_.end()) return it->second.get();
  auto f = std::make_unique<Font>();
  f->handle = TTF_OpenFontIndex(fontPath_.c_str(), pixelSize, face_);
  if (!f->handle && face_ != 0) {
    // A file holding only the face wanted (a cut-down copy) has it first.
    face_ = 0;
    f->handle = TTF_OpenFontIndex(fontPath_.c_str(), pixelSize, 0);
  }
  if (!f->handle) {
    if (error) *error = "cannot open font " + fontPath_ + ": " + TTF_GetError();
    return nullptr;
  }
  return fonts_.emplace(pixelSize, std::move(f)).first->second.get();
}

std::shared_ptr<Bitmap> TextRasterizer::render(const std::string& utf8, int pixelSize, int wrapWidth,
                                               std::string* error) {
  auto image = std::make_shared<Bitmap>();
  if (utf8.empty()) return image;
  Font* f = font(pixelSize, error);
  if (!f) return nullptr;
  const SDL_Color white{255, 255, 255, 255};
  SDL_Surface* surface =
      wrapWidth > 0 ? TTF_RenderUTF8_Blended_Wrapped(f->handle, utf8.c_str(), white, static_cast<Uint32>(wrapWidth))
                    : TTF_RenderUTF8_Blended(f->handle, utf8.c_str(), white);
  if (!surface) {
    if (error) *error = std::string("cannot draw text: ") + TTF_GetError();
    return nullptr;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(surface);
  if (!rgba) {
    if (error) *error = std::string("cannot convert text: ") + SDL_GetError();
    return nullptr;
  }
  image->width = rgba->w;
  image->height = rgba->h;
  image->rgba.resize(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    // A surface row may be padded, so pitch can exceed w * 4, while the bitmap is tightly packed;
    // one copy of the whole block could skew the picture.
    std::memcpy(image->rgba.data() + static_cast<std::size_t>(y) * rgba->w * 4,
                static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                static_cast<std::size_t>(rgba->w) * 4);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return image;
}

}  // namespace engine
