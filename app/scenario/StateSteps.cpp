// Steps that set the world the game meets: store values, the remote configuration server, the device,
// the network and the sandbox outcomes of every advert format and service. They may come before the
// launch or at any later point.
#include <fmt/format.h>

#include "app/scenario/SandboxSettings.h"
#include "app/scenario/ScenarioRun.h"
#include "app/scenario/StepArgs.h"
#include "app/scenario/StepKinds.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonInput.h"
#include "plugin/platform/ServiceHub.h"
#include "services/network/SandboxReachability.h"

namespace app::scenario {

namespace {

// A JSON value when the text is one, else the text itself (remote values are texts on the server).
// Nothing when it nests too deep to be handled: the step fails.
std::optional<nlohmann::json> jsonOrText(StepArgs& a, const std::string& text) {
  // Measured on the raw text, so a value that nests too deep never reaches the parser.
  if (engine::textNestsDeeperThan(text)) {
    a.fail(fmt::format("the value nests deeper than {} levels", engine::kMaxJsonDepth));
    return std::nullopt;
  }
  nlohmann::json v = nlohmann::json::parse(text, nullptr, false);
  // With exceptions turned off the parser marks bad input as discarded: 12 comes back as a number,
  // while 12 apples comes back as text.
  if (v.is_discarded()) return text;
  return v;
}

// Takes the whole rest of the line, so it has to be the last thing a step reads. Unlike jsonOrText
// it refuses text that is not JSON, unless that text is one bare word.
std::optional<nlohmann::json> jsonArgument(StepArgs& a, std::string_view what) {
  const std::string text = a.rest();
  if (text.empty()) {
    a.fail(fmt::format("{} is missing", what));
    return std::nullopt;
  }
  if (engine::textNestsDeeperThan(text)) {
    a.fail(fmt::format("{} nests deeper than {} levels", what, engine::kMaxJsonDepth));
    return std::nullopt;
  }
  nlohmann::json v = nlohmann::json::parse(text, nullptr, false);
  if (v.is_discarded()) {
    // A single bare word stands for itself: `remote fetch pending`.
    if (text.find_first_of(" \t{}[]\"") == std::string::npos) return nlohmann::json(text);
    a.fail(fmt::format("{} is not valid JSON: {}", what, text));
    return std::nullopt;
  }
  return v;
}

// Two of the states have a second accepted spelling. An unknown name gives nothing, and the caller
// words the failure.
std::optional<services::NetworkReachability> reachabilityNamed(const std::string& name) {
  using services::NetworkReachability;
  if (name == "offline" || name == "notReachable") return NetworkReachability::NotReachable;
  if (name == "carrier") return NetworkReachability::ReachableViaCarrierDataNetwork;
  if (name == "wifi" || name == "localArea") return NetworkReachability::ReachableViaLocalAreaNetwork;
  return std::nullopt;
}

// The scenario's short names for the device profile's settings keys.
const char* deviceKey(const std::string& field) {
  if (field == "os") return "operatingSystem";
  if (field == "model") return "deviceModel";
  if (field == "memory") return "systemMemoryMB";
  if (field == "graphicsMemory") return "graphicsMemoryMB";
  if (field == "battery") return "batteryLevel";
  if (field == "platform") return "platform";
  // Null means an unknown field; the caller has to rule it out before it makes a string of the
  // key.
  return nullptr;
}

// Shared by the store steps that write a value. The type is checked while the line is read, so the
// returned action can convert without further tests.
StepAction storeWrite(StepArgs& a, const char* type) {
  const std::string key = a.text("the key").value_or("");
  std::optional<Word> value = a.next();
  // next() gives nothing both for a missing value and for an unclosed quote. The second has
  // already been recorded as a failure, so only the first needs a message here.
  if (!a.failed() && !value) a.fail("the value is missing");
  if (!value) return {};
  const std::string t = type;
  // A quoted value is always a text, so store int coins "5" is refused where 5 is accepted.
  nlohmann::json v = value->value();
  if (t == "int" && !v.is_number_integer()) a.fail(fmt::format("\"{}\" is not a whole number", value->text));
  // Integers are read as 64-bit, so 2147483648 gets this far and is refused here before the cast
  // to int in the action.
  if (t == "int" && v.is_number_integer() && (v.get<std::int64_t>() < INT32_MIN || v.get<std::int64_t>() > INT32_MAX))
    a.fail(fmt::format("{} does not fit a 32-bit store integer", value->text));
  if (t == "float" && !v.is_number()) a.fail(fmt::format("\"{}\" is not a number", value->text));
  // The string step stores the word as it was read, not its parsed form: 007 stays 007, where `v`
  // holds 7.
  const std::string text = value->text;
  return [key, t, v, text](ScenarioRun& run) -> std::optional<Failure> {
    engine::Store& store = run.engine().store();
    if (t == "int")
      store.setInt(key, static_cast<int>(v.get<std::int64_t>()));
    else if (t == "float")
      store.setFloat(key, v.get<float>());
    else
      store.setString(key, text);
    return std::nullopt;
  };
}

}  // namespace

// Each of these steps has the Anytime phase. The runner starts the run ahead of any step that is
// not an Options step, so the actions use run.engine() and run.app() without testing for a start.
void addStateSteps(StepKinds& kinds) {
  kinds.add({"store int", StepPhase::Anytime, "store int KEY N", [](StepArgs& a) { return storeWrite(a, "int"); }});
  kinds.add(
      {"store float", StepPhase::Anytime, "store float KEY X", [](StepArgs& a) { return storeWrite(a, "float"); }});
  kinds.add({"store string", StepPhase::Anytime, "store string KEY TEXT",
             [](StepArgs& a) { return storeWrite(a, "string"); }});
  kinds.add({"store delete", StepPhase::Anytime, "store delete KEY", [](StepArgs& a) -> StepAction {
               const std::string key = a.text("the key").value_or("");
               return [key](ScenarioRun& run) -> std::optional<Failure> {
                 run.engine().store().deleteKey(key);
                 return std::nullopt;
               };
             }});

  kinds.add({"remote value", StepPhase::Anytime, "remote value KEY VALUE", [](StepArgs& a) -> StepAction {
               const std::string key = a.text("the key").value_or("");
               // Everything after the key belongs to the value, spaces between words included.
               const std::string text = a.rest();
               if (!a.failed() && text.empty()) a.fail("the value is missing");
               // A quoted text is the text; anything else is read as JSON when it is JSON.
               StepArgs words(text);
               auto only = words.next();
               std::optional<nlohmann::json> parsed;
               if (only && only->quoted && words.atEnd())
                 parsed = nlohmann::json(only->text);
               else
                 parsed = jsonOrText(a, text);
               if (!parsed) return {};
               return [key, value = std::move(*parsed)](ScenarioRun& run) -> std::optional<Failure> {
                 // The key is added to the values kept by the run and the whole set is sent, so
                 // keys written by earlier steps go along with it.
                 nlohmann::json& values = run.remoteValues();
                 values[key] = value;
                 return applySandbox(run, {{"remoteConfig", {{"values", values}}}});
               };
             }});

  kinds.add({"remote fetch", StepPhase::Anytime, "remote fetch OUTCOME | remote fetch next OUTCOME",
             [](StepArgs& a) -> StepAction {
               const bool next = a.accept("next");
               auto outcome = jsonArgument(a, "the fetch outcome");
               if (!outcome) return {};
               // The outcome goes in under one of two keys: remote fetch next pending gives
               // {"next": ["pending"]}, and remote fetch pending gives {"default": "pending"}.
               nlohmann::json fetch = next ? nlohmann::json{{"next", nlohmann::json::array({*outcome})}}
                                           : nlohmann::json{{"default", *outcome}};
               return [fetch](ScenarioRun& run) { return applySandbox(run, {{"remoteConfig", {{"fetch", fetch}}}}); };
             }});

  kinds.add({"device", StepPhase::Anytime, "device os|model|memory|graphicsMemory|battery|platform VALUE",
             [](StepArgs& a) -> StepAction {
               const std::string field = a.text("the device field").value_or("");
               const char* key = deviceKey(field);
               if (!a.failed() && !key) a.fail(fmt::format("\"{}\" is not a device field", field));
               auto value = a.next();
               if (!a.failed() && !value) a.fail("the value is missing");
               // Leaving here covers both a null key and a missing value, which the lines below
               // use without a test.
               if (a.failed()) return {};
               nlohmann::json v = value->value();
               // 4096 is accepted; 4096.0 is not, as it is read as a floating-point value.
               if ((field == "memory" || field == "graphicsMemory") && !v.is_number_integer())
                 a.fail(fmt::format("the {} is a whole number of megabytes", field));
               // The type is tested first, because reading a double from a text value would throw.
               if (field == "battery" && (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 1))
                 a.fail("the battery level is a number from 0 to 1");
               // These fields are texts even when they look like numbers: device os 14 sends "14",
               // not 14.
               if ((field == "os" || field == "model" || field == "platform")) v = value->text;
               const std::string settingsKey = key;
               return [settingsKey, v](ScenarioRun& run) {
                 return applySandbox(run, {{"device", {{settingsKey, v}}}});
               };
             }});

  kinds.add({"network", StepPhase::Anytime, "network offline|carrier|wifi", [](StepArgs& a) -> StepAction {
               const std::string name = a.text("the network state").value_or("");
               auto state = reachabilityNamed(name);
               if (!a.failed() && !state)
                 a.fail(fmt::format("the network is offline, carrier or wifi, not \"{}\"", name));
               // An unknown name has already failed the step above; the fallback only gives the
               // action a plain value to capture.
               const auto s = state.value_or(services::NetworkReachability::NotReachable);
               return [s](ScenarioRun& run) -> std::optional<Failure> {
                 // The sandbox records the change as an SDK call ("network", "set").
                 run.app().services().sandboxReachability().set(s);
                 return std::nullopt;
               };
             }});

  kinds.add({"sandbox", StepPhase::Anytime, "sandbox PATH JSON", [](StepArgs& a) -> StepAction {
               const std::string path = a.text("the settings path").value_or("");
               // Each part between the dots needs a name: .a, a. and a..b would all leave an empty
               // one.
               if (!a.failed() &&
                   (path.empty() || path.front() == '.' || path.back() == '.' || path.find("..") != std::string::npos))
                 a.fail(fmt::format("\"{}\" is not a dotted settings path such as mediation.interstitial", path));
               auto value = jsonArgument(a, "the settings value");
               // Without a value there is nothing to nest, and jsonArgument has already recorded
               // why.
               if (!value) return {};
               nlohmann::json section = nestAt(path, *value);
               return [section](ScenarioRun& run) { return applySandbox(run, section); };
             }});
}

}  // namespace app::scenario
