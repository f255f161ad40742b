/*
 * Draws sandbox banners, full-screen overlays and the consent form into the frame's UI draw list,
 * and sorts pointer presses between them and the game's UI. What is on show comes from
 * Presentation; this view keeps only the layout, the pending press and a cache of rasterized
 * texts. Drawing and hit testing call the same rectangle functions, and appendOverlay stores its
 * viewport so that later presses are tested against the size last drawn. pointerDown classifies a
 * press into press_, and pointerUp carries it out through Presentation or the UI's handler. detach
 * has to run while the input and render systems still exist, because it calls both.
 */
#include "app/core/AdOverlayView.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/Bitmap.h"
#include "engine/shell/App.h"
#include "engine/ui/TextRasterizer.h"
#include "engine/ui/UiSystem.h"
#include "services/core/Presentation.h"

namespace app {

namespace {
// Picture ids of the UI count up from 1; these stay clear of them.
constexpr std::uint64_t kFirstPictureId = std::uint64_t{1} << 62;
constexpr std::size_t kMaxCachedTexts = 64;

// Fields not set here, such as cornerRadius, softness and picture, keep their UiDraw defaults
// until the caller changes them.
engine::UiDraw shape(engine::UiDraw::Shape kind, glm::vec2 min, glm::vec2 max, glm::vec4 colour) {
  engine::UiDraw d;
  d.shape = kind;
  d.min = min;
  d.max = max;
  d.color = colour;
  return d;
}

const char* title(services::OverlayKind kind) {
  // With no default case, compilers can warn when a new OverlayKind has no title; the return after
  // the switch covers values outside the enum.
  switch (kind) {
    case services::OverlayKind::Interstitial:
      return "Sandbox interstitial";
    case services::OverlayKind::Rewarded:
      return "Sandbox rewarded video";
    case services::OverlayKind::AppOpen:
      return "Sandbox app-open advert";
    case services::OverlayKind::ConsentForm:
      return "Consent form";
    case services::OverlayKind::ReviewPrompt:
      return "Rate this app";
  }
  return "Sandbox";
}
}  // namespace

AdOverlayView::AdOverlayView(engine::Engine& engine, services::Presentation& presentation,
                             const engine::PlatformSystems& systems)
    : engine_(engine),
      presentation_(presentation),
      input_(systems.input),
      ui_(systems.ui),
      render_(systems.render),
      nextPictureId_(kFirstPictureId) {
  // Input and rendering may each be absent, hence the checks. ui_ is kept because presses this
  // view does not take are passed on to it.
  if (input_) input_->setPointerHandler(this);
  if (render_) render_->addOverlay(*this);
}

AdOverlayView::~AdOverlayView() { detach(); }

void AdOverlayView::detach() {
  if (input_) input_->setPointerHandler(ui_);
  if (render_) render_->removeOverlay(*this);
  // Clearing the pointers makes a second call do nothing. App's destructor calls detach before it
  // destroys the engine, and this view's own destructor calls it again afterwards.
  input_ = nullptr;
  render_ = nullptr;
}

// The picture's size once something was drawn, else the nominal screen (headless runs).
glm::ivec2 AdOverlayView::viewport() const {
  return lastViewport_.x > 0 && lastViewport_.y > 0 ? lastViewport_ : engine::Screen::sizeOf(engine_);
}

// The index must be valid for presentation_.banners(); it is not checked here. The result is in
// pixels with y growing upwards.
AdOverlayView::Rect AdOverlayView::bannerRect(std::size_t index, glm::ivec2 viewport) const {
  const services::BannerStrip& b = presentation_.banners()[index];
  // Points are the phone's: its width in points is that of its short side, so a landscape screen
  // is as dense as the same screen upright, not a strip stretched over the long side.
  const float shortSide = static_cast<float>(std::min(viewport.x, viewport.y));
  // At 1080 by 1920 pixels and 360 points this gives 3 pixels per point, so a 320 by 50 point
  // banner becomes 960 by 150 pixels with 60 free on either side. The lower bound of 1 prevents a
  // division by zero.
  const float pixelsPerPoint = shortSide / std::max(1.0f, presentation_.screenWidthPoints());
  // Only the width is limited to the screen; the height keeps its size in points.
  const float w = std::min(static_cast<float>(viewport.x), b.widthPoints * pixelsPerPoint);
  const float h = b.heightPoints * pixelsPerPoint;
  const float x0 = (static_cast<float>(viewport.x) - w) * 0.5f;
  // Like the SDKs' banners it stays inside the safe area, clear of a notch or a home indicator.
  const engine::Screen::Insets insets = engine::Screen::safeInsetsOf(engine_);
  const float y0 = b.edge == services::ScreenEdge::Top ? static_cast<float>(viewport.y - insets.top) - h
                                                       : static_cast<float>(insets.bottom);
  return {{x0, y0}, {x0 + w, y0 + h}};
}

std::vector<std::pair<glm::vec2, glm::vec2>> AdOverlayView::visibleBannerRects() const {
  std::vector<std::pair<glm::vec2, glm::vec2>> out;
  const auto& banners = presentation_.banners();
  for (std::size_t i = 0; i < banners.size(); ++i) {
    if (!banners[i].visible) continue;
    const Rect r = bannerRect(i, viewport());
    out.emplace_back(r.min, r.max);
  }
  return out;
}

// A square in the top right corner, 9% of the short side but at least 32 pixels so it stays easy
// to hit. At 1080 by 1920 its side is 97.2 pixels and its gap to both edges 38.9.
AdOverlayView::Rect AdOverlayView::closeRect(glm::ivec2 viewport) const {
  const float s = std::max(32.0f, std::min(viewport.x, viewport.y) * 0.09f);
  const glm::vec2 max(static_cast<float>(viewport.x) - s * 0.4f, static_cast<float>(viewport.y) - s * 0.4f);
  return {max - glm::vec2(s), max};
}

// The click target's centre sits 22% up from the bottom. At 1080 by 1920 it is 648 by 134.4 pixels
// around (540, 422.4).
AdOverlayView::Rect AdOverlayView::primaryRect(glm::ivec2 viewport) const {
  const glm::vec2 v(viewport);
  const glm::vec2 size(v.x * 0.6f, std::max(40.0f, v.y * 0.07f));
  const glm::vec2 centre(v.x * 0.5f, v.y * 0.22f);
  return {centre - size * 0.5f, centre + size * 0.5f};
}

AdOverlayView::ConsentLayout AdOverlayView::consentLayout(glm::ivec2 viewport) const {
  const glm::vec2 v(viewport);
  // The card is designed 340 points wide; it keeps its shape on any screen and never touches the edges.
  const float unit = std::min(v.x / 380.0f, v.y / 420.0f);
  // The 380 by 420 divisors leave at least 20 points beside the card and 30 above and below. At
  // 760 by 1680 pixels unit is min(2, 4) = 2 and the card 680 by 720.
  const glm::vec2 size(340.0f * unit, 360.0f * unit);
  const glm::vec2 centre = v * 0.5f;
  ConsentLayout l;
  l.unit = unit;
  l.card = {centre - size * 0.5f, centre + size * 0.5f};
  const glm::vec2 button(300.0f * unit, 44.0f * unit);
  const float x0 = centre.x - button.x * 0.5f;
  // Measured up from the card's bottom, the consent button spans 76 to 120 points and the decline
  // button 22 to 66, which leaves 10 between them.
  l.consent = {{x0, l.card.min.y + 76.0f * unit}, {x0 + button.x, l.card.min.y + 76.0f * unit + button.y}};
  l.decline = {{x0, l.card.min.y + 22.0f * unit}, {x0 + button.x, l.card.min.y + 22.0f * unit + button.y}};
  return l;
}

bool AdOverlayView::consentOnTop() const {
  const services::Overlay* top = presentation_.topOverlay();
  return top && top->kind == services::OverlayKind::ConsentForm;
}

// An overlay without a countdown can be closed at once; with no overlay up the answer is false.
bool AdOverlayView::closeShown() const {
  const services::Overlay* top = presentation_.topOverlay();
  return top && (top->countdownFinished || top->countdownSeconds <= 0.0);
}

// Tests from front to back: overlay, banners, then UI. Returning true means the press was taken,
// even where it hit nothing useful on an overlay, so it cannot reach what lies beneath.
bool AdOverlayView::pointerDown(glm::vec2 position) {
  const glm::ivec2 v = viewport();
  press_ = Press::None;
  if (consentOnTop()) {
    const ConsentLayout l = consentLayout(v);
    press_ = l.consent.contains(position)   ? Press::Primary
             : l.decline.contains(position) ? Press::Close
                                            : Press::Blocked;
    return true;
  }
  if (presentation_.topOverlay()) {
    // While the countdown runs, a press in the corner is not a close and falls through to the
    // tests below.
    if (closeShown() && closeRect(v).contains(position))
      press_ = Press::Close;
    else if (primaryRect(v).contains(position))
      press_ = Press::Primary;
    else
      press_ = Press::Blocked;
    return true;
  }
  const auto& banners = presentation_.banners();
  for (std::size_t i = 0; i < banners.size(); ++i) {
    if (banners[i].visible && bannerRect(i, v).contains(position)) {
      press_ = Press::Banner;
      // The id is kept, not the index, which would name another banner if the list changed before
      // the release.
      pressedBanner_ = banners[i].id;
      return true;
    }
  }
  // press_ becomes Ui only if the UI took the press, so the UI gets a release from here only for a
  // press it accepted.
  if (ui_ && ui_->pointerDown(position)) {
    press_ = Press::Ui;
    return true;
  }
  return false;
}

void AdOverlayView::pointerUp(glm::vec2 position) {
  // Cleared before acting, so a repeated release, or a call back into this view from the actions
  // below, finds no press pending.
  const Press press = std::exchange(press_, Press::None);
  const glm::ivec2 v = viewport();
  switch (press) {
    case Press::Ui:
      if (ui_) ui_->pointerUp(position);
      break;
    case Press::Close:
      // The release must also land on the control, so sliding off it cancels the press. Declining
      // the consent form takes the same path as closing another overlay.
      if ((consentOnTop() ? consentLayout(v).decline : closeRect(v)).contains(position)) presentation_.pressClose();
      break;
    case Press::Primary:
      if ((consentOnTop() ? consentLayout(v).consent : primaryRect(v)).contains(position)) presentation_.clickOverlay();
      break;
    case Press::Banner:
      presentation_.clickBanner(pressedBanner_);
      break;
    case Press::Blocked:
    case Press::None:
      break;
  }
}

void AdOverlayView::drawText(engine::DrawList& list, const std::string& text, glm::vec2 centre, int pixelSize,
                             glm::vec4 colour, int wrapWidth) {
  if (text.empty()) return;
  // Colour is left out of the key because it is applied when drawing, so one picture serves every
  // colour.
  auto key = std::make_tuple(text, pixelSize, wrapWidth);
  auto it = texts_.find(key);
  if (it == texts_.end()) {
    if (!text_) text_ = std::make_unique<engine::TextRasterizer>();
    if (texts_.size() >= kMaxCachedTexts) texts_.clear();  // countdowns make new texts every second
    std::string error;
    std::shared_ptr<engine::Bitmap> picture = text_->render(text, pixelSize, wrapWidth, &error);
    if (!picture) {
      engine::log::warning(fmt::format("Sandbox overlay: cannot draw \"{}\": {}", text, error));
      // The empty bitmap is cached like a real one, which keeps a text that cannot be drawn from
      // being retried and logged on each frame.
      picture = std::make_shared<engine::Bitmap>();
    }
    it = texts_.emplace(key, CachedText{std::move(picture), nextPictureId_++}).first;
  }
  const CachedText& cached = it->second;
  if (!cached.picture || cached.picture->empty()) return;
  const glm::vec2 size(cached.picture->width, cached.picture->height);
  engine::UiDraw d;
  d.shape = engine::UiDraw::Shape::Picture;
  // Rounding down puts the picture on whole pixels, which keeps the glyphs sharp: centre 540 with
  // width 101 gives 489 to 590.
  d.min = glm::floor(centre - size * 0.5f);
  d.max = d.min + size;
  d.color = colour;
  d.picture = cached.picture;
  d.pictureId = cached.id;
  list.ui.push_back(d);
}

void AdOverlayView::appendOverlay(engine::DrawList& list, glm::ivec2 viewport) {
  lastViewport_ = viewport;
  const glm::vec2 v(viewport);
  // Text scales with the height: at 1920 pixels small is 42 and large 67. The lower bounds keep it
  // legible in tiny viewports.
  const int small = std::max(12, static_cast<int>(std::lround(v.y * 0.022f)));
  const int large = std::max(16, static_cast<int>(std::lround(v.y * 0.035f)));

  const auto& banners = presentation_.banners();
  for (std::size_t i = 0; i < banners.size(); ++i) {
    if (!banners[i].visible) continue;
    const Rect r = bannerRect(i, viewport);
    list.ui.push_back(shape(engine::UiDraw::Shape::Rect, r.min, r.max, {0.93f, 0.93f, 0.9f, 1.0f}));
    list.ui.push_back(shape(engine::UiDraw::Shape::Rect, r.min, {r.max.x, r.min.y + 2.0f}, {0.55f, 0.55f, 0.5f, 1.0f}));
    drawText(list, "Sandbox banner · " + banners[i].label, (r.min + r.max) * 0.5f, small, {0.15f, 0.15f, 0.15f, 1.0f});
  }

  // Overlays are added after the banners, so their opaque backdrops cover them.
  for (const services::Overlay& o : presentation_.overlays()) {
    if (o.kind == services::OverlayKind::ConsentForm) {
      drawConsentForm(list, viewport, o.primaryLabel);
      continue;
    }
    list.ui.push_back(shape(engine::UiDraw::Shape::Rect, {0.0f, 0.0f}, v, {0.07f, 0.08f, 0.11f, 1.0f}));
    drawText(list, title(o.kind), {v.x * 0.5f, v.y * 0.62f}, large, {1.0f, 1.0f, 1.0f, 1.0f});
    drawText(list, o.label, {v.x * 0.5f, v.y * 0.55f}, small, {0.75f, 0.78f, 0.85f, 1.0f});
    if (!o.primaryLabel.empty()) {
      const Rect p = primaryRect(viewport);
      engine::UiDraw button = shape(engine::UiDraw::Shape::RoundedRect, p.min, p.max, {0.2f, 0.55f, 0.95f, 1.0f});
      button.cornerRadius = (p.max.y - p.min.y) * 0.3f;
      list.ui.push_back(button);
      drawText(list, o.primaryLabel, (p.min + p.max) * 0.5f, small, {1.0f, 1.0f, 1.0f, 1.0f});
    }
    const Rect c = closeRect(viewport);
    // The same condition as closeShown, but asked of the overlay being drawn, which need not be
    // the top one.
    if (o.countdownFinished || o.countdownSeconds <= 0.0) {
      list.ui.push_back(shape(engine::UiDraw::Shape::Circle, c.min, c.max, {0.85f, 0.85f, 0.85f, 1.0f}));
      drawText(list, "X", (c.min + c.max) * 0.5f, small, {0.1f, 0.1f, 0.1f, 1.0f});
    } else {
      // Rounding up shows 5 for 4.2 seconds left and 1 for 0.3, so 0 does not appear while time
      // remains.
      const int seconds = static_cast<int>(std::ceil(o.countdownRemaining));
      drawText(list, std::to_string(seconds), (c.min + c.max) * 0.5f, large, {1.0f, 1.0f, 1.0f, 0.85f});
    }
  }
}

void AdOverlayView::drawConsentForm(engine::DrawList& list, glm::ivec2 viewport, const std::string& buttonLabel) {
  const glm::vec2 v(viewport);
  const ConsentLayout l = consentLayout(viewport);
  const float u = l.unit;
  // Converts design points to a text size in pixels, at least 10: with a unit of 2, 13 points
  // become 26.
  auto px = [u](float points) { return std::max(10, static_cast<int>(std::lround(points * u))); };
  list.ui.push_back(shape(engine::UiDraw::Shape::Rect, {0.0f, 0.0f}, v, {0.07f, 0.08f, 0.11f, 1.0f}));
  engine::UiDraw card = shape(engine::UiDraw::Shape::RoundedRect, l.card.min, l.card.max, {0.98f, 0.98f, 0.97f, 1.0f});
  card.cornerRadius = 16.0f * u;
  engine::UiDraw shadow = card;
  // The shadow reaches 10 points past the card on each side and sits 4 lower: 14 points below it,
  // 6 above.
  shadow.min -= glm::vec2(10.0f * u) + glm::vec2(0.0f, 4.0f * u);
  shadow.max += glm::vec2(10.0f * u) - glm::vec2(0.0f, 4.0f * u);
  shadow.cornerRadius += 10.0f * u;
  shadow.softness = 20.0f * u;
  shadow.color = {0.0f, 0.0f, 0.0f, 0.5f};
  list.ui.push_back(shadow);
  list.ui.push_back(card);

  const glm::vec4 ink{0.13f, 0.14f, 0.17f, 1.0f};
  const float cx = v.x * 0.5f;
  drawText(list, "Longarm asks for your consent", {cx, l.card.max.y - 36.0f * u}, px(17.0f), ink,
           static_cast<int>(300.0f * u));
  // drawText centres the wrapped block on this point, so a longer text grows both up towards the
  // title and down towards the buttons.
  drawText(list,
           "Longarm and its advertising partners use an identifier of this device to show adverts that suit "
           "you and to measure how they do. Without your consent you still see adverts, chosen without it.",
           {cx, l.card.max.y - 116.0f * u}, px(13.0f), {0.33f, 0.35f, 0.4f, 1.0f}, static_cast<int>(296.0f * u));

  engine::UiDraw consent =
      shape(engine::UiDraw::Shape::RoundedRect, l.consent.min, l.consent.max, {0.2f, 0.48f, 0.9f, 1.0f});
  consent.cornerRadius = 10.0f * u;
  list.ui.push_back(consent);
  drawText(list, buttonLabel.empty() ? "Consent" : buttonLabel, (l.consent.min + l.consent.max) * 0.5f, px(16.0f),
           {1.0f, 1.0f, 1.0f, 1.0f});
  engine::UiDraw edge =
      shape(engine::UiDraw::Shape::RoundedRect, l.decline.min, l.decline.max, {0.2f, 0.48f, 0.9f, 1.0f});
  edge.cornerRadius = 10.0f * u;
  // The outline is made of two filled shapes: a blue one, then one in the card's colour inset by 2
  // points. Reducing the radius from 10 to 8 keeps the border equally thick around the corners.
  engine::UiDraw inside = edge;
  inside.min += glm::vec2(2.0f * u);
  inside.max -= glm::vec2(2.0f * u);
  inside.cornerRadius -= 2.0f * u;
  inside.color = card.color;
  list.ui.push_back(edge);
  list.ui.push_back(inside);
  drawText(list, "Do not consent", (l.decline.min + l.decline.max) * 0.5f, px(16.0f), {0.2f, 0.48f, 0.9f, 1.0f});
}

}  // namespace app
