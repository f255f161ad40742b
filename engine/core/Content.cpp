/*
 * Turns JSON content into templates and scene objects in two steps. buildObject first makes a
 * file's whole tree and puts the component values aside; applyFields then fills them in, when
 * every object a reference may name exists. Templates are loaded before the scene list is read,
 * and scene files are only registered by name there; buildScene takes a document that is already
 * parsed. ContentPrefetch can read and parse the template files on a thread, while building
 * objects is left to the loader, which joins that thread before it looks at the result.
 */
#include "engine/core/Content.h"

#include <fmt/format.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>
#include <thread>

#include "engine/core/Bindings.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldJson.h"
#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Refuses the file being built. The message already names the file and, where there is one, the
// object, so the loaders log it as it stands.
class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Made for a component entry that has a "fields" key. The pointer reaches into the parsed
// document, which must therefore outlive applyFields.
struct PendingFields {
  Component* component;
  const nlohmann::json* fields;
  std::string objectPath;
};

// One file being built: its objects by id and the field values still to apply.
struct FileBuild {
  std::string file;
  // Ids belong to one file: a {"ref": id} cannot reach an object of another file.
  std::map<std::string, Object*> ids;
  std::vector<PendingFields> pending;
  std::vector<Object*> roots;
};

// Children nest this deep at most; the game's scenes and templates use a handful of levels.
constexpr int kMaxObjectDepth = 24;

// Positions, rotations and scales past this are outside any level (and past a float's precision for
// physics): an enemy placed there could never be reached.
constexpr double kMaxTransformValue = 100000.0;

// A missing key gives the fallback; a key that is present must hold exactly three numbers in
// range.
Vec3 readVec3(const nlohmann::json& j, const char* key, Vec3 fallback, const std::string& where) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() || !(*it)[2].is_number())
    throw ContentError(fmt::format("{}: '{}' must be an array of 3 numbers", where, key));
  // Written as a negated comparison so that a NaN, for which every comparison is false, would be
  // refused too.
  for (const nlohmann::json& v : *it)
    if (!(std::abs(v.get<double>()) <= kMaxTransformValue))
      throw ContentError(fmt::format("{}: '{}' must hold numbers from -100000 to 100000", where, key));
  return Vec3((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>());
}

// Builds one object with its components and, by recursion, its children, recording ids and unread
// field values in `fb`. If it throws, the partly built tree is freed and the pointers in `fb` no
// longer lead anywhere, so the callers give up `fb` along with the file.
std::unique_ptr<Object> buildObject(Engine& engine, const nlohmann::json& j, FileBuild& fb,
                                    const std::string& parentPath, int depth = 0) {
  if (!j.is_object()) throw ContentError(fmt::format("{}: an object entry must be a JSON object", fb.file));
  // A root has depth 0, so an object at depth 24 is accepted and its child at 25 is not. The
  // message gives the parent's path because this object's name has not been read yet.
  if (depth > kMaxObjectDepth)
    throw ContentError(
        fmt::format("{}: object '{}': children nest deeper than {} levels", fb.file, parentPath, kMaxObjectDepth));
  // Checked first because j.value() would otherwise throw a JSON type error that does not say
  // where the object is.
  if (auto it = j.find("name"); it != j.end() && !it->is_string())
    throw ContentError(fmt::format("{}: an object under '{}': 'name' must be a text", fb.file, parentPath));
  const std::string name = j.value("name", std::string("Object"));
  const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
  const std::string where = fmt::format("{}: object '{}'", fb.file, path);
  static const char* const known[] = {
      "id",         "name",    "tag", "layer", "active", "position", "rotation", "scale", "survivesSceneLoads",
      "components", "children"};
  // An unknown key stops the file, so a misspelt one is reported instead of silently leaving its
  // default in place.
  for (auto& [k, v] : j.items()) {
    bool ok = false;
    for (const char* kk : known) ok = ok || k == kk;
    if (!ok) throw ContentError(fmt::format("{}: unknown key '{}'", where, k));
  }
  auto obj = std::make_unique<Object>(engine, name);
  if (auto it = j.find("tag"); it != j.end()) {
    if (!it->is_string()) throw ContentError(where + ": 'tag' must be a text");
    obj->setTag(it->get<std::string>());
  }
  if (auto it = j.find("layer"); it != j.end()) {
    if (!it->is_number_integer() || it->get<int>() < 0 || it->get<int>() > 31)
      throw ContentError(where + ": 'layer' must be a whole number 0..31");
    obj->setLayer(it->get<int>());
  }
  if (auto it = j.find("active"); it != j.end()) {
    if (!it->is_boolean()) throw ContentError(where + ": 'active' must be true or false");
    obj->setActiveFlagForContent(it->get<bool>());
  }
  if (auto it = j.find("survivesSceneLoads"); it != j.end()) {
    if (!it->is_boolean()) throw ContentError(where + ": 'survivesSceneLoads' must be true or false");
    obj->setSurvivesSceneLoads(it->get<bool>());
  }
  obj->transform().setLocalPosition(readVec3(j, "position", Vec3(0), where));
  obj->transform().setLocalRotation(math::euler(readVec3(j, "rotation", Vec3(0), where)));
  obj->transform().setLocalScale(readVec3(j, "scale", Vec3(1), where));
  if (auto it = j.find("id"); it != j.end()) {
    if (!it->is_string()) throw ContentError(where + ": 'id' must be a text");
    // emplace keeps the first entry and reports the clash; with two objects under one id a
    // reference would be ambiguous.
    if (!fb.ids.emplace(it->get<std::string>(), obj.get()).second)
      throw ContentError(fmt::format("{}: id '{}' is used twice", where, it->get<std::string>()));
  }
  if (auto it = j.find("components"); it != j.end()) {
    if (!it->is_array()) throw ContentError(where + ": 'components' must be a list");
    for (const auto& cj : *it) {
      if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
        throw ContentError(where + ": each component needs a \"type\"");
      const std::string type = cj["type"].get<std::string>();
      const ComponentType* t = ComponentRegistry::instance().find(type);
      if (!t) throw ContentError(fmt::format("{}: unknown component type '{}'", where, type));
      if (!t->create) throw ContentError(fmt::format("{}: component type '{}' is abstract", where, type));
      for (auto& [k, v] : cj.items())
        if (k != "type" && k != "enabled" && k != "fields")
          throw ContentError(fmt::format("{}: component '{}': unknown key '{}'", where, type, k));
      Component& c = obj->addComponent(*t);
      if (cj.contains("enabled")) {
        if (!cj["enabled"].is_boolean())
          throw ContentError(fmt::format("{}: component '{}': 'enabled' must be true or false", where, type));
        c.setEnabled(cj["enabled"].get<bool>());
      }
      // Only noted here: a reference in these values may name an object further down the file that
      // is not built yet.
      if (auto fit = cj.find("fields"); fit != cj.end()) fb.pending.push_back({&c, &*fit, path});
    }
  }
  if (auto it = j.find("children"); it != j.end()) {
    if (!it->is_array()) throw ContentError(where + ": 'children' must be a list");
    for (const auto& cj : *it) {
      auto child = buildObject(engine, cj, fb, path, depth + 1);
      obj->adoptChildForContent(std::move(child));
    }
  }
  return obj;
}

// Fills in the values put aside by buildObject and stops at the first component with a problem.
// All of the file's objects must be built before the call, and the templates it refers to must
// already be in the engine's store.
void applyFields(Engine& engine, FileBuild& fb) {
  FieldReadContext ctx;
  ctx.assets = &engine.assets();
  // Turns a written reference into the thing a field points at: first the object, by id or by
  // template name, then whatever the field's kind takes from that object. Failures are thrown as
  // FieldError, which the loop below wraps with the file, object and component.
  ctx.resolveRef = [&](const nlohmann::json& v, const RefKind& kind) -> Trackable* {
    Object* target = nullptr;
    if (v.is_object() && v.contains("ref") && v["ref"].is_string()) {
      const std::string ref = v["ref"].get<std::string>();
      // Text after the first slash is a path below the object with that id: "door/frame/hinge"
      // looks up the id "door" and asks it for the child "frame/hinge".
      const auto slash = ref.find('/');
      auto it = fb.ids.find(ref.substr(0, slash));
      if (it == fb.ids.end())
        throw FieldError(fmt::format("no object with id '{}' in this file", ref.substr(0, slash)));
      target = slash == std::string::npos ? it->second : it->second->findChild(ref.substr(slash + 1));
      if (!target) throw FieldError(fmt::format("no object at '{}'", ref));
    } else if (v.is_object() && v.contains("template") && v["template"].is_string()) {
      const std::string name = v["template"].get<std::string>();
      target = engine.templates().find(name);
      if (!target) throw FieldError(fmt::format("no template named '{}'", name));
      if (auto path = v.find("path"); path != v.end()) {
        if (!path->is_string()) throw FieldError(fmt::format("the path into template '{}' must be a text", name));
        target = target->findChild(path->get<std::string>());
        if (!target)
          throw FieldError(fmt::format("template '{}' has no object at '{}'", name, path->get<std::string>()));
      }
    } else {
      throw FieldError(
          fmt::format("a reference is {{\"ref\": id}}, {{\"template\": name}} or null, not {}", describeJson(v)));
    }
    // The field may want a component rather than the object itself; null means that this object
    // has nothing of the kind.
    Trackable* t = kind.fromObject(*target);
    if (!t) throw FieldError(fmt::format("object '{}' has no {}", target->name(), kind.typeName));
    return t;
  };
  for (auto& p : fb.pending) {
    try {
      readFields(
          *p.fields, [&](Fields& f) { p.component->fields(f); }, ctx);
    } catch (const FieldError& e) {
      throw ContentError(fmt::format("{}: object '{}': component '{}': {}", fb.file, p.objectPath,
                                     p.component->type().name, e.what()));
    }
    // Run once the values are in place, since it judges what the component now holds. All the
    // problems of one component go into a single message.
    std::vector<std::string> problems;
    p.component->checkFields(problems);
    if (!problems.empty())
      throw ContentError(fmt::format("{}: object '{}': component '{}': {}", fb.file, p.objectPath,
                                     p.component->type().name, fmt::join(problems, "; ")));
  }
  // Every component of the file exists and holds its values now: the calls bound by name resolve
  // or the file is refused.
  for (auto& p : fb.pending)
    for (const std::string& problem : unresolvedBindings(*p.component))
      throw ContentError(
          fmt::format("{}: object '{}': component '{}': {}", fb.file, p.objectPath, p.component->type().name, problem));
}

// Reads and parses one file. On failure it adds one message to `errors`, without logging it, and
// returns nothing.
std::optional<nlohmann::json> readDoc(const fs::path& p, std::vector<std::string>& errors) {
  std::string error;
  const std::optional<std::string> text = readInputFile(p.string(), error);
  if (!text) {
    errors.push_back(fmt::format("{}: {}", p.string(), error));
    return std::nullopt;
  }
  std::optional<nlohmann::json> doc = parseJsonInput(*text, error);
  if (!doc) errors.push_back(fmt::format("{}: not valid JSON: {}", p.string(), error));
  return doc;
}

// The template files under `dir`, parsed, named by their path there without ".json", in path order;
// the files that do not read are left out and named in `errors`.
struct TemplateFiles {
  std::vector<std::pair<std::string, nlohmann::json>> docs;
  std::vector<std::string> errors;
};

TemplateFiles readTemplateFiles(const fs::path& dir) {
  TemplateFiles out;
  // A folder without templates is not an error.
  if (!fs::is_directory(dir)) return out;
  std::vector<fs::path> files;
  for (auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
  // Directory iteration has no set order; sorting makes the order of loading and of the error
  // messages the same on every machine.
  std::sort(files.begin(), files.end());
  for (auto& f : files) {
    // "templates/enemies/Boss.json" becomes "enemies/Boss", with forward slashes on every
    // platform, so content can name it the same way everywhere.
    std::string name = fs::relative(f, dir).replace_extension().generic_string();
    if (auto doc = readDoc(f, out.errors)) out.docs.emplace_back(name, std::move(*doc));
  }
  return out;
}

}  // namespace

// Shared between the reading thread and the loader without a lock: while the thread runs, `read`
// and `files` belong to it, and others may look at them only after joining it.
struct ContentPrefetch::State {
  fs::path templates;
  std::thread thread;
  bool read = false;  // set by the thread when `files` holds every file
  TemplateFiles files;
};

// Starts reading ahead where threads exist. In a browser build without them, or when no thread can
// be started, `read` stays false and the loader reads the folder itself.
ContentPrefetch::ContentPrefetch(const std::string& dir) : state_(std::make_unique<State>()) {
  state_->templates = fs::path(dir) / "templates";
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
  try {
    // The thread is given the State on the heap rather than `this`, so it depends only on the
    // State staying alive.
    state_->thread = std::thread([s = state_.get()] {
      try {
        s->files = readTemplateFiles(s->templates);
        // Set last, so an exception halfway leaves it false and the partial result is not used.
        s->read = true;
      } catch (const std::exception&) {
        // loadFolder() reads the folder again and reports what went wrong.
      }
    });
  } catch (const std::system_error&) {
    // No thread: loadFolder() reads the files.
  }
#endif
}

// Destroying a std::thread that is still joinable ends the program, and the thread writes into the
// State that is about to be freed.
ContentPrefetch::~ContentPrefetch() {
  if (state_->thread.joinable()) state_->thread.join();
}

// Loads what it can: a bad file is reported and the others go on. Of three documents, one with a
// broken tree and one with a bad field value, the report shows 1 loaded and 2 errors.
ContentReport ContentLoader::loadTemplates(const std::vector<std::pair<std::string, nlohmann::json>>& namedDocs) {
  ContentReport report;
  std::vector<std::pair<std::string, FileBuild>> builds;
  // Pass 1: every tree, so references between templates resolve whatever the file order.
  for (auto& [name, doc] : namedDocs) {
    FileBuild fb;
    fb.file = name;
    try {
      // Must come before doc["object"]: on a const document, indexing a missing key is undefined
      // behaviour.
      if (!doc.is_object() || !doc.contains("object"))
        throw ContentError(name + ": a template file holds {\"object\": {...}}");
      auto root = buildObject(engine_, doc["object"], fb, "");
      fb.roots.push_back(&engine_.templates().add(name, std::move(root)));
      // The build can be moved into the list because its pointers lead to the objects and into
      // `namedDocs`, neither of which moves with it.
      builds.emplace_back(name, std::move(fb));
    } catch (const ContentError& e) {
      report.errors.push_back(e.what());
    } catch (const nlohmann::json::exception& e) {
      report.errors.push_back(fmt::format("{}: a value of the wrong type: {}", name, e.what()));
    }
  }
  // Pass 2: field values.
  for (auto& [name, fb] : builds) {
    try {
      applyFields(engine_, fb);
      ++report.templatesLoaded;
    } catch (const ContentError& e) {
      report.errors.push_back(e.what());
      // Pass 1 has already added this template, so a failure here has to take it out again.
      engine_.templates().remove(name);
    } catch (const nlohmann::json::exception& e) {
      report.errors.push_back(fmt::format("{}: a value of the wrong type: {}", name, e.what()));
      engine_.templates().remove(name);
    }
  }
  for (auto& e : report.errors) log::error(e);
  return report;
}

// Builds a scene from a parsed document. On failure it logs the message, copies it to `error` when
// one is given, and returns false.
bool ContentLoader::buildScene(const nlohmann::json& doc, const std::string& file, std::string* error) {
  FileBuild fb;
  fb.file = file;
  std::vector<std::unique_ptr<Object>> roots;
  try {
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
      throw ContentError(file + ": a scene file holds {\"objects\": [...]}");
    for (const auto& oj : doc["objects"]) roots.push_back(buildObject(engine_, oj, fb, ""));
    applyFields(engine_, fb);
  } catch (const ContentError& e) {
    log::error(e.what());
    if (error) *error = e.what();
    return false;
  } catch (const nlohmann::json::exception& e) {
    const std::string what = fmt::format("{}: a value of the wrong type: {}", file, e.what());
    log::error(what);
    if (error) *error = what;
    return false;
  }
  // The roots are held locally until the whole file has passed, so a refused scene hands none of
  // its objects to the world.
  for (auto& r : roots) engine_.world().adopt(std::move(r));
  return true;
}

// Templates come first, then the scenes. The two parts log their own errors, so the merged list is
// not logged again here.
ContentReport ContentLoader::loadFolder(const std::string& dir, ContentPrefetch* prefetched) {
  ContentReport report = loadTemplateFolder(dir, prefetched);
  const ContentReport scenes = loadSceneList(dir);
  report.scenesFound = scenes.scenesFound;
  report.errors.insert(report.errors.end(), scenes.errors.begin(), scenes.errors.end());
  return report;
}

ContentReport ContentLoader::loadTemplateFolder(const std::string& dir, ContentPrefetch* prefetched) {
  ContentReport report;
  const fs::path root(dir);
  TemplateFiles files;
  ContentPrefetch::State* ahead = prefetched ? prefetched->state_.get() : nullptr;
  // The join comes before `read` is looked at; it waits for the thread to finish and makes what it
  // wrote visible here.
  if (ahead && ahead->thread.joinable()) ahead->thread.join();
  // The result counts only if it is complete and came from this same folder; otherwise the files
  // are read now.
  if (ahead && ahead->read && ahead->templates == root / "templates") {
    files = std::move(ahead->files);
    // The documents have been moved out, so a later load with the same prefetch reads the disk
    // again.
    ahead->read = false;
  } else {
    files = readTemplateFiles(root / "templates");
  }
  report.errors = std::move(files.errors);
  // Only the errors from reading files are logged here; loadTemplates logs its own before they are
  // joined to the report.
  for (auto& e : report.errors) log::error(e);
  ContentReport t = loadTemplates(files.docs);
  report.templatesLoaded = t.templatesLoaded;
  report.errors.insert(report.errors.end(), t.errors.begin(), t.errors.end());
  return report;
}

// Registers the scene files without opening them, so a faulty scene is not noticed here. Unlike
// templates, scenes are taken from the top folder only: "scenes/Level1.json" becomes "Level1" and
// files in subfolders are passed over.
ContentReport ContentLoader::loadSceneList(const std::string& dir) {
  ContentReport report;
  const fs::path root(dir);
  const fs::path sdir = root / "scenes";
  if (fs::is_directory(sdir)) {
    for (auto& e : fs::directory_iterator(sdir))
      if (e.is_regular_file() && e.path().extension() == ".json") {
        engine_.scenes().registerSceneFile(e.path().stem().string(), e.path().string());
        ++report.scenesFound;
      }
  }
  const fs::path build = root / "build.json";
  // The file is optional; without it the build order is left as it was.
  if (fs::exists(build)) {
    std::vector<std::string> errs;
    auto doc = readDoc(build, errs);
    if (doc && doc->contains("scenes") && (*doc)["scenes"].is_array()) {
      std::vector<std::string> order;
      // Entries that are not texts are skipped without an error.
      for (auto& s : (*doc)["scenes"])
        if (s.is_string()) order.push_back(s.get<std::string>());
      engine_.scenes().setBuildOrder(order);
    } else if (doc) {
      // Reached only when the file parsed but has the wrong shape; for an unreadable one readDoc
      // has already added its message.
      errs.push_back(build.string() + ": expected {\"scenes\": [names]}");
    }
    for (auto& e : errs) log::error(e);
    report.errors.insert(report.errors.end(), errs.begin(), errs.end());
  }
  return report;
}

}  // namespace engine
