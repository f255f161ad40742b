#include "app/core/ContentWatcher.h"

#include <fmt/format.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "engine/core/Bindings.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Templates.h"
#include "engine/ui/TextRasterizer.h"

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr double kLookEverySeconds = 0.5;
// Picture ids of the UI count up from 1 and the advert overlay's from 2^62; this stays clear of both.
constexpr std::uint64_t kPictureId = (std::uint64_t{1} << 62) - 1;
// The game component that owns the running level, and its operation that builds the level again.
constexpr const char* kLevelOwner = "GameManager";
constexpr const char* kRestartLevel = "RestartLevel";

// Each object of `from` paired with the object at the same place in `to` (the n-th child of a name
// with the n-th child of that name), or with none when the new version has no such object.
void pairTrees(engine::Object& from, engine::Object* to, std::unordered_map<engine::Object*, engine::Object*>& pairs) {
  pairs[&from] = to;
  std::map<std::string, int> seen;
  for (const auto& child : from.children()) {
    // Counts same-named siblings. With children Wall, Gate, Wall against a new version holding
    // Wall, Wall, the second Wall has n = 1 and takes the match where k reaches 1, while Gate gets
    // null.
    const int n = seen[child->name()]++;
    engine::Object* match = nullptr;
    if (to) {
      int k = 0;
      for (const auto& c : to->children())
        if (c->name() == child->name() && k++ == n) {
          match = c.get();
          break;
        }
    }
    // Goes on below an object without a match too, so its descendants are recorded with null and
    // references to them are cleared rather than left pointing into the old tree.
    pairTrees(*child, match, pairs);
  }
}

// Points every declared reference into the old version of a template at the new one.
class RefRetarget : public engine::FieldVisitor {
 public:
  explicit RefRetarget(const std::unordered_map<engine::Object*, engine::Object*>& pairs) : pairs_(pairs) {}
  void value(const char*, engine::FieldPtr ptr) override {
    auto* field = std::get_if<engine::RefField>(&ptr);
    if (!field) return;
    engine::Trackable* t = field->ref->target();
    if (!t) return;
    auto it = pairs_.find(field->kind->toObject(t));
    // Absent from the map means the target lies outside the old tree and the reference stays as it
    // is; present with null means the object is gone and the reference is cleared.
    if (it == pairs_.end()) return;
    field->ref->reset(it->second ? field->kind->fromObject(*it->second) : nullptr);
  }
  void list(const char*, engine::ListField& l) override {
    // Elements come back through this same visitor, so references inside lists move as well.
    engine::Fields f(*this);
    for (std::size_t i = 0; i < l.size; ++i) l.visitElement(f, i);
  }
  void beginRecord(const char*) override {}
  void endRecord() override {}

 private:
  const std::unordered_map<engine::Object*, engine::Object*>& pairs_;
};

void retarget(engine::Engine& engine, engine::Object& from, engine::Object& to) {
  std::unordered_map<engine::Object*, engine::Object*> pairs;
  pairTrees(from, &to, pairs);
  RefRetarget visitor(pairs);
  engine::Fields fields(visitor);
  // The map's keys are the objects of `from` alone. The objects of `to` are therefore visited, and
  // a reference they hold into `from` moves too.
  auto visit = [&](engine::Object& o) {
    if (pairs.count(&o)) return;  // the old version itself goes
    for (const auto& c : o.components()) c->fields(fields);
  };
  engine.world().forEachObject(visit);
  for (const std::string& name : engine.templates().names())
    if (engine::Object* t = engine.templates().find(name)) t->walk(visit, true);
}

std::optional<nlohmann::json> readJson(const fs::path& file, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = fmt::format("{}: cannot be read", file.string());
    return std::nullopt;
  }
  try {
    // parse throws on malformed text, such as a file caught half saved; the catch turns that into
    // a message and the game keeps running.
    return nlohmann::json::parse(in);
  } catch (const std::exception& e) {
    error = fmt::format("{}: not valid JSON: {}", file.string(), e.what());
    return std::nullopt;
  }
}

}  // namespace

ContentWatcher::ContentWatcher(engine::Engine& engine, std::string contentDir, engine::RenderSystem* render)
    : engine_(engine), root_(std::move(contentDir)), render_(render), pictureId_(kPictureId) {
  // The app knows the game's manager only by name (the game library may be absent): the call a
  // template change makes is resolved here, when the watch starts, not when the first file changes.
  if (const engine::ComponentType* manager = engine::ComponentRegistry::instance().find(kLevelOwner))
    if (auto why = engine::unresolvedOperation(*manager, kRestartLevel))
      engine::log::error("Content watch: a changed template cannot rebuild the level: " + *why);
  stamps_ = scan();
  if (render_) render_->addOverlay(*this);
  engine::log::notice(fmt::format("Watching {} for changed content", root_.string()));
}

ContentWatcher::~ContentWatcher() { detach(); }

// Clearing the pointer makes a second call do nothing, so the destructor may follow an explicit
// detach.
void ContentWatcher::detach() {
  if (render_) render_->removeOverlay(*this);
  render_ = nullptr;
}

std::map<fs::path, ContentWatcher::Stamp> ContentWatcher::scan() const {
  std::map<fs::path, Stamp> out;
  for (const char* folder : {"templates", "scenes"}) {
    std::error_code ec;
    // A folder that does not exist sets ec, which ends the loop before its first pass and adds no
    // files.
    for (auto it = fs::recursive_directory_iterator(root_ / folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
      Stamp s;
      s.time = it->last_write_time(ec);
      s.size = it->file_size(ec);
      // A file whose size cannot be read is left out of the map instead of ending the walk,
      // because the loop's increment sets ec anew. Once a later scan can stamp it, it counts as a
      // new file.
      if (!ec) out[it->path()] = s;
    }
  }
  return out;
}

void ContentWatcher::endOfFrame() {
  const double now = engine_.time().realtimeSinceStartupPrecise();
  if (now < nextLook_) return;
  // Counted from this look, not from the planned time, so a long frame causes no burst of catch-up
  // looks: one at 12.0 s puts the next at 12.5 s.
  nextLook_ = now + kLookEverySeconds;
  poll();
}

void ContentWatcher::poll() {
  std::map<fs::path, Stamp> now = scan();
  bool templatesChanged = false, sceneChanged = false, allRead = true;
  for (const auto& [file, stamp] : now) {
    auto before = stamps_.find(file);
    if (before != stamps_.end() && !(before->second != stamp)) continue;
    const fs::path rel = fs::relative(file, root_);
    const std::string folder = rel.begin()->string();
    if (folder == "templates") {
      const std::string name = fs::relative(file, root_ / "templates").replace_extension().generic_string();
      const bool ok = reloadTemplate(file, name);
      templatesChanged = templatesChanged || ok;
      allRead = allRead && ok;
    } else {
      const std::string name = file.stem().string();
      const bool ok = checkScene(file, name);
      sceneChanged = sceneChanged || (ok && name == engine_.scenes().activeScene());
      allRead = allRead && ok;
    }
  }
  // A file that failed keeps its old stamp only until it changes again, so it is not reported on
  // every look.
  stamps_ = std::move(now);
  if (allRead && (templatesChanged || sceneChanged)) {
    problem_.clear();
    picture_.reset();
  }

  if (sceneChanged) {
    engine::log::notice(fmt::format("Content reload: the scene {} is built again", engine_.scenes().activeScene()));
    engine_.scenes().load(engine_.scenes().activeScene());
  } else if (templatesChanged) {
    bool manager = false;
    engine_.world().forEachObject(
        [&](engine::Object& o) { manager = manager || (o.activeInHierarchy() && o.getComponent(kLevelOwner)); });
    if (manager) {
      engine::log::notice("Content reload: the current level is built again");
      engine_.callOperation(std::string(kLevelOwner) + "." + kRestartLevel);
    }
  }
}

std::optional<nlohmann::json> ContentWatcher::read(const fs::path& file) {
  std::string error;
  auto doc = readJson(file, error);
  if (!doc) report(error, true);
  return doc;
}

bool ContentWatcher::reloadTemplate(const fs::path& file, const std::string& name) {
  auto doc = read(file);
  if (!doc) return false;
  engine::Templates& templates = engine_.templates();
  engine::ContentLoader loader(engine_);
  // Built first beside the version in use, so a file with a fault leaves that version alone (the
  // loader logs the fault under this name).
  const std::string trial = name + " (reloaded)";
  const engine::ContentReport check = loader.loadTemplates({{trial, *doc}});
  if (!check.ok()) {
    report(check.errors.front(), false);
    return false;
  }
  engine::Object* fresh = templates.find(trial);
  if (engine::Object* old = templates.find(name)) retarget(engine_, *old, *fresh);
  loader.loadTemplates({{name, *doc}});
  if (engine::Object* final = templates.find(name)) retarget(engine_, *fresh, *final);
  templates.remove(trial);
  engine::log::notice(fmt::format("Content reload: the template {} is read again", name));
  return true;
}

bool ContentWatcher::checkScene(const fs::path& file, const std::string& name) {
  auto doc = read(file);
  if (!doc) return false;
  if (!doc->is_object() || !doc->contains("objects") || !(*doc)["objects"].is_array()) {
    report(fmt::format("{}: a scene file holds {{\"objects\": [...]}}", file.string()), true);
    return false;
  }
  // Built once as a template that nothing uses, so that every fault shows before the open scene
  // is given up for it.
  const std::string trial = "scenes/" + name + " (reloaded)";
  // Puts the scene's objects under one parent as its children, which gives them the shape of a
  // template file; the array check above is what allows them to be used here.
  nlohmann::json wrapped = {{"object", {{"name", name}, {"children", (*doc)["objects"]}}}};
  const engine::ContentReport check = engine::ContentLoader(engine_).loadTemplates({{trial, wrapped}});
  // Removed whether or not the check passed. The report is a separate value, so its errors can
  // still be read afterwards.
  engine_.templates().remove(trial);
  if (!check.ok()) {
    report(check.errors.front(), false);
    return false;
  }
  // Lets a scene file added during the run be known by name; one already registered keeps its
  // entry.
  if (!engine_.scenes().has(name)) engine_.scenes().registerSceneFile(name, file.string());
  return true;
}

void ContentWatcher::report(const std::string& line, bool log) {
  if (log) engine::log::error(line);
  problem_ = line;
  // Drops the rendered text so that the next appendOverlay draws the new line.
  picture_.reset();
}

void ContentWatcher::appendOverlay(engine::DrawList& list, glm::ivec2 viewport) {
  if (problem_.empty()) return;
  // A sixtieth of the height but at least 14: a 1080-pixel view gives 18, while a 720-pixel one
  // would give 12 and is raised to 14.
  const float pixelSize = std::max(14.0f, static_cast<float>(viewport.y) / 60.0f);
  if (!picture_) {
    if (!text_) text_ = std::make_unique<engine::TextRasterizer>();
    std::string error;
    // The 24 pixels taken off the width leave 12 on each side, matching the text's left edge
    // below.
    std::shared_ptr<engine::Bitmap> p = text_->render(problem_, static_cast<int>(pixelSize), viewport.x - 24, &error);
    // An empty bitmap stands for text that could not be rendered. It keeps the attempt from being
    // repeated each frame, and the strip is then drawn without text.
    if (!p) p = std::make_shared<engine::Bitmap>();
    picture_ = std::move(p);
    --pictureId_;  // a new picture, so the renderer does not draw the old one from its cache
  }
  // The 16 extra pixels are 8 above and 8 below the text. A picture 40 high on a 1080-pixel view
  // gives a strip from 1024 to 1080 with the text starting at 1032.
  const float height = picture_->empty() ? pixelSize * 2.0f : static_cast<float>(picture_->height) + 16.0f;
  engine::UiDraw strip;
  strip.shape = engine::UiDraw::Shape::Rect;
  strip.min = {0.0f, static_cast<float>(viewport.y) - height};
  strip.max = glm::vec2(viewport);
  strip.color = {0.55f, 0.08f, 0.08f, 0.92f};
  list.ui.push_back(strip);
  if (picture_->empty()) return;
  engine::UiDraw text;
  text.shape = engine::UiDraw::Shape::Picture;
  text.min = {12.0f, static_cast<float>(viewport.y) - height + 8.0f};
  text.max = text.min + glm::vec2(picture_->width, picture_->height);
  text.color = {1.0f, 1.0f, 1.0f, 1.0f};
  text.picture = picture_;
  text.pictureId = pictureId_;
  list.ui.push_back(text);
}

}  // namespace app
