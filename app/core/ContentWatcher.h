#pragma once
// Reads content files again while the game runs (--watch), for the people who make the levels:
// a changed template is read again and everything that names it (other templates, scene objects,
// the level catalogue) is pointed at the new version, then the current level is rebuilt from it
// (GameManager.RestartLevel, when a game manager runs); a changed file of the open scene reloads
// the scene. A file that no longer reads is left out with one line in the log and on the screen,
// and the game goes on with the last good version; the line goes once the file reads again.
//
// Timing: the files are looked at every half second of real time, at the end of a frame, so a
// reload comes before that frame's scene load and is seen by the next frame.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/core/System.h"
#include "engine/render/RenderSystem.h"

namespace engine {
class Engine;
class TextRasterizer;
}  // namespace engine

namespace app {

class ContentWatcher : public engine::System, public engine::OverlaySource {
 public:
  // Notes the files as they are now; later changes are reloaded. `render` may be null (headless).
  ContentWatcher(engine::Engine& engine, std::string contentDir, engine::RenderSystem* render);
  ~ContentWatcher() override;
  // Leaves the picture before the render system goes.
  void detach();

  void endOfFrame() override;
  void appendOverlay(engine::DrawList& list, glm::ivec2 viewport) override;

  // Looks at the files now (tests; endOfFrame does it every half second).
  void poll();
  // The line shown for the last file that did not read; empty when every file reads.
  const std::string& problem() const { return problem_; }

 private:
  struct Stamp {
    std::filesystem::file_time_type time;
    std::uintmax_t size = 0;
    bool operator!=(const Stamp& o) const { return time != o.time || size != o.size; }
  };
  std::map<std::filesystem::path, Stamp> scan() const;
  bool reloadTemplate(const std::filesystem::path& file, const std::string& name);
  bool checkScene(const std::filesystem::path& file, const std::string& name);
  // The file as JSON, or none after reporting why not.
  std::optional<nlohmann::json> read(const std::filesystem::path& file);
  // Shows the line on the screen; logs it too unless the loader already has.
  void report(const std::string& line, bool log);

  engine::Engine& engine_;
  std::filesystem::path root_;
  engine::RenderSystem* render_;
  std::map<std::filesystem::path, Stamp> stamps_;
  double nextLook_ = 0.0;
  std::string problem_;
  std::unique_ptr<engine::TextRasterizer> text_;
  std::shared_ptr<const engine::Bitmap> picture_;
  std::uint64_t pictureId_;
};

}  // namespace app
