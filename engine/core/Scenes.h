#pragma once
// Scenes by name or build index. Loading replaces the open scene at the end of the current frame:
// every root object not marked to survive scene loads is destroyed, then the new scene's objects are
// built and woken; their Start calls run in the next frame.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

class Engine;

class Scenes {
 public:
  using Builder = std::function<void(Engine&)>;
  explicit Scenes(Engine& engine) : engine_(engine) {}

  void registerSceneFile(const std::string& name, const std::string& file);
  void registerScene(const std::string& name, Builder builder);
  bool has(const std::string& name) const;
  void setBuildOrder(std::vector<std::string> names) { buildOrder_ = std::move(names); }
  const std::vector<std::string>& buildOrder() const { return buildOrder_; }

  // False (and a log line) for an unknown name or index.
  bool load(const std::string& name);
  bool load(int buildIndex);
  const std::string& activeScene() const { return active_; }
  int activeBuildIndex() const;

  // Called by the frame loop at the end of a frame; loads immediately when called directly.
  void applyPendingLoad();

  // The roles the last scene started without (engine/core/Roles.h), one error line each. A debug
  // build asserts there are none unless the program reads them and stops cleanly itself.
  const std::vector<std::string>& missingRoles() const { return missingRoles_; }
  void setAssertRoles(bool assertRoles) { assertRoles_ = assertRoles; }

 private:
  void loadNow(const std::string& name);
  void checkRoles();
  Engine& engine_;
  std::map<std::string, std::string> files_;
  std::map<std::string, Builder> builders_;
  std::vector<std::string> buildOrder_;
  std::string active_;
  std::string requested_;
  std::vector<std::string> missingRoles_;
  bool assertRoles_ = true;
};

}  // namespace engine
