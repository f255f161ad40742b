#pragma once
// Turns UTF-8 text into pictures (white glyphs on clear, tinted when drawn) with SDL2_ttf and a
// bundled CJK-capable display font, so that labels such as "关卡:1" render. Main thread only.
#include <map>
#include <memory>
#include <string>

#include "engine/render/Bitmap.h"

namespace engine {

class TextRasterizer {
 public:
  // The display font of every UI text: a bold face with the Latin letters and the Chinese glyphs
  // the level label needs; face 2 of the collection is its simplified-Chinese cut.
  static constexpr const char* kDefaultFont = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
  static constexpr int kDefaultFace = 2;
  // Used in turn when the one before is missing: another CJK font, then one with Latin only.
  static constexpr const char* kCjkFallbackFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
  static constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  // A font file cut down to one face (the web page packs one) holds that face as face 0.
  explicit TextRasterizer(std::string fontPath = kDefaultFont, int face = kDefaultFace);
  ~TextRasterizer();
  TextRasterizer(const TextRasterizer&) = delete;
  TextRasterizer& operator=(const TextRasterizer&) = delete;

  // Null with error set when no font opens or the text cannot be drawn. Empty text gives an empty
  // picture. wrapWidth > 0 breaks lines at that many pixels.
  std::shared_ptr<Bitmap> render(const std::string& utf8, int pixelSize, int wrapWidth, std::string* error);

 private:
  struct Font;
  Font* font(int pixelSize, std::string* error);

  std::string fontPath_;
  int face_ = 0;
  bool ready_ = false;
  std::map<int, std::unique_ptr<Font>> fonts_;
};

}  // namespace engine
