#pragma once
// Content files: scenes and templates as JSON, loaded through the components' field lists, so that
// adding a level is adding a file. The format is described in docs/content.md.
//
//   content/templates/<name>.json   {"object": {...}}       a template named <name> ("levels/level_01")
//   content/scenes/<Name>.json      {"objects": [{...}]}    a scene, loaded by name
//   content/build.json              {"scenes": ["Start", "MainMenu"]}   the build order
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {

class Engine;
class Object;

struct ContentReport {
  std::vector<std::string> errors;  // one line each, naming the file, the object and the field
  int templatesLoaded = 0;
  int scenesFound = 0;
  bool ok() const { return errors.empty(); }
};

// The template files of a content folder, read and parsed on a thread of their own from the moment
// this is made, for the loadFolder() of that folder that follows. The game makes one before it
// starts the platform, so that the parsing overlaps the creation of the GL context. Where no thread
// starts (the browser build), loadFolder() reads the files itself, as it does without one.
class ContentPrefetch {
 public:
  explicit ContentPrefetch(const std::string& dir);
  ~ContentPrefetch();  // waits for the thread
  ContentPrefetch(const ContentPrefetch&) = delete;
  ContentPrefetch& operator=(const ContentPrefetch&) = delete;

 private:
  friend class ContentLoader;
  struct State;
  std::unique_ptr<State> state_;
};

class ContentLoader {
 public:
  explicit ContentLoader(Engine& engine) : engine_(engine) {}

  // Loads every template under <dir>/templates and registers every scene under <dir>/scenes and the
  // build order. A broken file is reported and left out; the rest loads. With a prefetch of the
  // same folder its template files are taken from it (once).
  ContentReport loadFolder(const std::string& dir, ContentPrefetch* prefetched = nullptr);
  // The two halves of loadFolder(): the templates, and the scenes with the build order.
  ContentReport loadTemplateFolder(const std::string& dir, ContentPrefetch* prefetched = nullptr);
  ContentReport loadSceneList(const std::string& dir);

  // Builds templates from one parsed document (tests and tools). `file` names it in errors.
  ContentReport loadTemplates(const std::vector<std::pair<std::string, nlohmann::json>>& namedDocs);
  // Builds the objects of a scene document into the open scene (replacing nothing).
  bool buildScene(const nlohmann::json& doc, const std::string& file, std::string* error = nullptr);

 private:
  Engine& engine_;
};

}  // namespace engine
