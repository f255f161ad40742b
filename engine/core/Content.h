#pragma once
// Content files: scenes and templates as JSON, loaded through the components' field lists, so that
// adding a level is adding a file. The format is described in docs/content.md.
//
//   content/templates/<name>.json   {"object": {...}}       a template named <name> ("levels/level_01")
//   content/scenes/<Name>.json      {"objects": [{...}]}    a scene, loaded by name
//   content/build.json              {"scenes": ["Start", "MainMenu"]}   the build order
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

class ContentLoader {
 public:
  explicit ContentLoader(Engine& engine) : engine_(engine) {}

  // Loads every template under <dir>/templates and registers every scene under <dir>/scenes and the
  // build order. A broken file is reported and left out; the rest loads.
  ContentReport loadFolder(const std::string& dir);

  // Builds templates from one parsed document (tests and tools). `file` names it in errors.
  ContentReport loadTemplates(const std::vector<std::pair<std::string, nlohmann::json>>& namedDocs);
  // Builds the objects of a scene document into the open scene (replacing nothing).
  bool buildScene(const nlohmann::json& doc, const std::string& file, std::string* error = nullptr);

 private:
  Engine& engine_;
};

}  // namespace engine
