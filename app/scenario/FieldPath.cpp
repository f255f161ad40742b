/*
 * Turns a path such as Object/Type.field into access to live scene state and converts values to
 * and from JSON. parseFieldPath splits the text, and targetOf then finds the thing it names (an ad
 * switchboard, a pose, a material property or a component) and wraps it as a Target: a field list
 * plus a follow-up action. readField dumps that whole list to JSON and walks the path's tokens
 * through the result. writeField instead sends a FieldWriter over the same list, which reads the
 * value into the one matching field, and then runs the follow-up so that copied data such as a
 * pose reaches the scene.
 */
#include "app/scenario/FieldPath.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <variant>
#include <vector>

#include "app/scenario/RecordMatch.h"
#include "app/scenario/SceneQueries.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldJson.h"
#include "engine/core/Object.h"
#include "engine/render/Renderer.h"
#include "game/arm/ArmController.h"
#include "plugin/ads/AdController.h"
#include "plugin/constants/AdConstants.h"

namespace app::scenario {

namespace {

using Token = std::variant<std::string, std::size_t>;
using FieldList = std::function<void(engine::Fields&)>;

// Splits the part after Type. into names and list indexes: "list[2].name" gives "list", 2, "name".
// Sets `error` and returns none when the syntax is wrong, so an empty path or one that begins with
// an index never reaches the code that walks it.
std::optional<std::vector<Token>> tokenize(const std::string& field, std::string& error) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < field.size()) {
    if (field[i] == '[') {
      const std::size_t close = field.find(']', i);
      std::size_t index = 0;
      const char* from = field.data() + i + 1;
      const char* to = field.data() + (close == std::string::npos ? field.size() : close);
      auto [p, ec] = std::from_chars(from, to, index);
      // from_chars must use up everything between the brackets, so "[]", "[2x]", "[-1]" and a
      // number too large for size_t are all refused. With no closing bracket, `to` is the end of
      // the text and the first test rejects the path before `close + 1` is computed.
      if (close == std::string::npos || ec != std::errc() || p != to || from == to) {
        error = fmt::format("\"{}\": a list index is written [N]", field);
        return std::nullopt;
      }
      tokens.emplace_back(index);
      i = close + 1;
      if (i < field.size() && field[i] == '.') ++i;
      continue;
    }
    const std::size_t end = field.find_first_of(".[", i);
    const std::string name = field.substr(i, end == std::string::npos ? std::string::npos : end - i);
    if (name.empty()) {
      error = fmt::format("\"{}\" has an empty field name", field);
      return std::nullopt;
    }
    tokens.emplace_back(name);
    // A dot is consumed but a bracket is left in place, because the next round of the loop
    // recognises an index by its '['. For "list[2]" the name ends at 4 and i stays at 4.
    i = end == std::string::npos ? field.size() : (field[end] == '.' ? end + 1 : end);
  }
  if (tokens.empty() || !std::holds_alternative<std::string>(tokens.front())) {
    error = fmt::format("\"{}\" does not start with a field name", field);
    return std::nullopt;
  }
  return tokens;
}

// Walks a component's field list to the field at the path and reads a value into it there, with
// the engine's own content reader (so a value means what it means in a content file).
class FieldWriter : public engine::FieldVisitor {
 public:
  // Only the path text is copied. The tokens, the value and the context are held by reference and
  // must outlive the writer, as writeField's locals do.
  FieldWriter(const std::vector<Token>& tokens, std::string pathText, const nlohmann::json& value,
              const engine::FieldReadContext& ctx)
      : tokens_(tokens), pathText_(std::move(pathText)), value_(value), ctx_(ctx) {
    // The root level: on the path with no token matched yet. Nested records and list elements push
    // their own level on top of it.
    levels_.push_back({true, 0, false});
  }

  void value(const char* name, engine::FieldPtr ptr) override {
    const std::optional<std::size_t> d = target(name);
    if (!d) return;
    // The name matched but tokens remain, as when a path goes on below a plain number or text.
    // That is an error rather than a miss, so the message can name the token that does not fit.
    if (*d != tokens_.size()) {
      fail(fmt::format("\"{}\" is a single value, it has no \"{}\"", pathText_, describeToken(*d)));
      return;
    }
    read([&](engine::Fields& f) { f.visitor().value(pathText_.c_str(), ptr); });
  }

  // Either replaces the whole list, when the path ends at its name, or steps into the one element
  // the next token picks. For remote_Data[3].defaultValue the name matches one token, [3] makes it
  // two, and the element's record is then searched for the third.
  void list(const char* name, engine::ListField& l) override {
    const std::optional<std::size_t> d = target(name);
    if (!d) return;
    if (*d == tokens_.size()) {
      read([&](engine::Fields& f) { f.visitor().list(pathText_.c_str(), l); });
      return;
    }
    const std::size_t* index = std::get_if<std::size_t>(&tokens_[*d]);
    if (!index) {
      fail(fmt::format("\"{}\": a list is indexed [N], not .{}", pathText_, describeToken(*d)));
      return;
    }
    if (*index >= l.size) {
      fail(fmt::format("\"{}\": the list has {} element(s)", pathText_, l.size));
      return;
    }
    // The element's level already counts the index token, hence *d + 1 tokens here for a depth
    // that includes name and index. Visiting with this same writer lets an element that is a
    // value, a list or a record come back through the matching method above or below.
    levels_.push_back({true, *d + 1, true});
    engine::Fields f(*this);
    l.visitElement(f, *index);
    levels_.pop_back();
  }

  void beginRecord(const char* name) override {
    const std::optional<std::size_t> d = target(name);
    if (d && *d == tokens_.size()) fail(fmt::format("\"{}\" is a record: set its fields one by one", pathText_));
    // A level is pushed for records off the path too, and after a failure, because endRecord pops
    // without checking. Such a level has onPath false, so nothing inside it can match.
    levels_.push_back({d.has_value() && *d < tokens_.size(), d.value_or(0), false});
  }
  void endRecord() override { levels_.pop_back(); }

  bool found() const { return found_; }
  const std::string& error() const { return error_; }

 private:
  struct Level {
    bool onPath;        // this level lies on the way to the field
    std::size_t depth;  // tokens matched to get here
    bool element;       // the next unnamed value is the list element the path picked
  };

  // The number of tokens matched once `name` is taken at this level; none when it is off the path.
  std::optional<std::size_t> target(const char* name) {
    // Once a field was found or an error was set, every later visit is turned away here. The first
    // field that matches therefore wins if two in the list share a name.
    Level& l = levels_.back();
    if (!l.onPath || found_ || !error_.empty()) return std::nullopt;
    // A list element is identified by its index, so `name` is not compared. Its index token was
    // counted when the level was pushed, which is why the depth is returned without adding one.
    if (l.element) {
      l.onPath = false;  // the element is visited once
      return l.depth;
    }
    if (l.depth >= tokens_.size()) return std::nullopt;
    const std::string* want = std::get_if<std::string>(&tokens_[l.depth]);
    if (!want || *want != name) return std::nullopt;
    return l.depth + 1;
  }
  std::string describeToken(std::size_t d) const {
    if (const auto* s = std::get_if<std::string>(&tokens_[d])) return *s;
    return fmt::format("[{}]", std::get<std::size_t>(tokens_[d]));
  }
  void read(const FieldList& one) {
    // Set before reading, so a value of the wrong kind counts as a field that was found but
    // refused. writeField relies on this to tell it from a field that does not exist.
    found_ = true;
    try {
      // The value is wrapped in an object with a single key, the full path text, and `one` asks
      // for that same key. The reader thus handles exactly one field.
      engine::readFields(nlohmann::json{{pathText_, value_}}, one, ctx_);
    } catch (const engine::FieldError& e) {
      error_ = e.what();
    }
  }
  void fail(std::string message) {
    found_ = true;
    if (error_.empty()) error_ = std::move(message);
  }

  const std::vector<Token>& tokens_;
  std::string pathText_;
  const nlohmann::json& value_;
  const engine::FieldReadContext& ctx_;
  std::vector<Level> levels_;
  bool found_ = false;
  std::string error_;
};

// The strings are the names a path may use after "AdConstants.", matched with case, and the
// references point at the live switches. A switch that is not listed here can be neither read nor
// set by path.
void switchboardFields(plugin::AdConstants& k, engine::Fields& f) {
  f("currentState", k.currentState);
  f("packageName", k.packageName);
  f("shouldShowRateMenu", k.shouldShowRateMenu);
  f("isfirstTime", k.isfirstTime);
  f("isAdmobSDKInitilized", k.isAdmobSDKInitilized);
  f("isLowEndDevice", k.isLowEndDevice);
  f("limitAds", k.limitAds);
  f("showBannerAd", k.showBannerAd);
  f("showAdaptiveBannerAd", k.showAdaptiveBannerAd);
  f("showNativeBannerAd", k.showNativeBannerAd);
  f("showStaticAd", k.showStaticAd);
  f("showInterstitialAd", k.showInterstitialAd);
  f("showRewardedAd", k.showRewardedAd);
  f("showRewardedInterstitialAd", k.showRewardedInterstitialAd);
  f("showApplovinAppOpen", k.showApplovinAppOpen);
  f("showAdmobAppOpen", k.showAdmobAppOpen);
  f("adDelay", k.adDelay);
  f("AdDelayReward", k.AdDelayReward);
  f("sawRewarded", k.sawRewarded);
  f("resumeFromAds", k.resumeFromAds);
  f("IsAdWasShowing", k.IsAdWasShowing);
  f("isUiOverNgui", k.isUiOverNgui);
  f("showAppOpenAfterAd", k.showAppOpenAfterAd);
  f("firstAppOpenSession", k.firstAppOpenSession);
  f("canShowAOA", k.canShowAOA);
}

// Run-time state that scenes do not set but tests read and set, next to the declared fields.
void stateFields(engine::Component& c, engine::Fields& f) {
  // targetOf calls this after the component's own fields, so both sets share one space of names. A
  // component of another type adds nothing here.
  if (auto* arm = dynamic_cast<game::ArmController*>(&c)) {
    f("isExtending", arm->isExtending);
    f("isRetracting", arm->isRetracting);
    f("isFollowingMouse", arm->isFollowingMouse);
    f("lastHitTime", arm->lastHitTime);
    f("targetPosition", arm->targetPosition);
    f("_grabbing", arm->_grabbing);
    f("_pulling", arm->_pulling);
  } else if (auto* ads = dynamic_cast<plugin::AdController*>(&c)) {
    f("isSdkInitialized", ads->isSdkInitialized);
    f("bannerRetryAttempt", ads->bannerRetryAttempt);
    f("interstitialRetryAttempt", ads->interstitialRetryAttempt);
    f("rewardedRetryAttempt", ads->rewardedRetryAttempt);
    f("isBannerAdShowing", ads->isBannerAdShowing);
    f("isBannerAdisbeingLoaded", ads->isBannerAdisbeingLoaded);
    f("isInterstitialAdisbeingLoaded", ads->isInterstitialAdisbeingLoaded);
    f("isRewardedAdisbeingLoaded", ads->isRewardedAdisbeingLoaded);
  }
}

// An object's pose as fields; written back after a change.
struct Pose {
  engine::Vec3 position, localPosition, rotation, localRotation, localScale;
  // Takes a snapshot of all five views of the transform. Writing a value changes only this copy
  // until apply is called.
  explicit Pose(const engine::Transform& t)
      : position(t.position()),
        localPosition(t.localPosition()),
        rotation(t.eulerAngles()),
        localRotation(t.localEulerAngles()),
        localScale(t.localScale()) {}
  void fields(engine::Fields& f) {
    f("position", position);
    f("localPosition", localPosition);
    f("rotation", rotation);
    f("localRotation", localRotation);
    f("localScale", localScale);
  }
  // Writes back only the named view. The others still hold the old pose, so applying them as well
  // would undo the change: after a new position, the old localPosition would move the object back.
  void apply(engine::Transform& t, const std::string& field) const {
    if (field == "position")
      t.setPosition(position);
    else if (field == "localPosition")
      t.setLocalPosition(localPosition);
    else if (field == "rotation")
      t.setEulerAngles(rotation);
    else if (field == "localRotation")
      t.setLocalEulerAngles(localRotation);
    else if (field == "localScale")
      t.setLocalScale(localScale);
  }
};

// What a path names: its field list and what to do once a value was written into it.
struct Target {
  FieldList fields;
  std::function<void()> written = [] {};
  std::shared_ptr<void> keep;  // the copy a pseudo type's fields live in
};

// `written` is the value about to be set (none for reading): a property the material lacks yet
// becomes a float for a number and a colour for anything else.
std::optional<Target> targetOf(engine::Engine& engine, const FieldPath& path, const nlohmann::json* written,
                               std::string& error) {
  // Reading and writing differ only for materials: which material is used, and whether a missing
  // property is an error.
  const bool forWriting = written != nullptr;
  if (path.object.empty()) {
    if (path.type != "AdConstants") {
      error = fmt::format("\"{}\" names no object (write Object/{}.{}); only AdConstants switches stand alone",
                          path.text(), path.type, path.field);
      return std::nullopt;
    }
    plugin::AdConstants& switches = plugin::AdConstants::of(engine);
    // The field list refers to the switches themselves, so a value read into it takes effect at
    // once and no follow-up is needed.
    return Target{[&switches](engine::Fields& f) { switchboardFields(switches, f); }, [] {}, nullptr};
  }
  engine::Object* o = findObject(engine, path.object);
  if (!o) {
    error = describeMissing(engine, path.object);
    return std::nullopt;
  }
  if (path.type == "Transform") {
    // The fields belong to a shared copy that both closures hold. If the value cannot be read,
    // writeField never calls the second closure and the transform keeps its pose.
    auto pose = std::make_shared<Pose>(o->transform());
    const std::string field = path.field;
    return Target{[pose](engine::Fields& f) { pose->fields(f); },
                  [pose, o, field] { pose->apply(o->transform(), field); }, pose};
  }
  if (path.type == "Material") {
    auto* renderer = o->getComponent<engine::Renderer>();
    if (!renderer) {
      error = fmt::format("\"{}\" has no renderer, so no material", path.object);
      return std::nullopt;
    }
    // Reading goes through sharedMaterial(), which may give null, and the lookups below allow for
    // that. Writing asks for material(), the renderer's own instance, so that other objects are
    // not recoloured.
    engine::Material* m = forWriting ? &renderer->material() : renderer->sharedMaterial();
    const std::string property = path.field;
    auto value = std::make_shared<nlohmann::ordered_json>();
    if (!forWriting) {
      // A colour is looked up before a float, so a name held by both reads as the colour. The
      // result, [r, g, b, a] or a number, travels in `keep`; the field list stays empty, and
      // readField returns the kept value without walking tokens.
      if (auto c = m ? m->findColor(property) : std::nullopt)
        *value = {c->r, c->g, c->b, c->a};
      else if (auto v = m ? m->findFloat(property) : std::nullopt)
        *value = *v;
      else {
        error = fmt::format("the material of \"{}\" has no property \"{}\"", path.object, property);
        return std::nullopt;
      }
      return Target{[](engine::Fields&) {}, [] {}, value};
    }
    // A colour is [r, g, b(, a)] or "#rrggbb"; a float a number. Read through a stand-in field.
    auto colour = std::make_shared<engine::Color>(m->getColor(property));
    auto number = std::make_shared<float>(m->getFloat(property));
    // A property that exists keeps its kind whatever value is given, so a list written to a float
    // is left for the float reader to judge. Only a missing one follows the value: 0.5 makes a
    // float, "#ff8800" a colour.
    auto isColour = std::make_shared<bool>(m->hasColor(property) || (!m->hasFloat(property) && !written->is_number()));
    // Offers one field under the property's own name, which is what the path's single token is
    // matched against. The material is touched only in the follow-up, after the value was read.
    return Target{[colour, number, isColour, property](engine::Fields& f) {
                    if (*isColour)
                      f(property.c_str(), *colour);
                    else
                      f(property.c_str(), *number);
                  },
                  [m, colour, number, isColour, property] {
                    if (*isColour)
                      m->setColor(property, *colour);
                    else
                      m->setFloat(property, *number);
                  },
                  value};
  }
  engine::Component* c = o->getComponent(path.type);
  if (!c) {
    std::string types;
    // Lists what the object does have, so that a misspelt type in a scenario can be corrected from
    // the message alone.
    for (const auto& k : o->components()) types += (types.empty() ? "" : ", ") + k->type().name;
    error = fmt::format("\"{}\" has no {} (its components: {}; also Transform, Material)", path.object, path.type,
                        types.empty() ? "none" : types);
    return std::nullopt;
  }
  // The references lead into the component itself, so reading a value into them changes it
  // directly and the follow-up is empty.
  return Target{[c](engine::Fields& f) {
                  c->fields(f);
                  stateFields(*c, f);
                },
                [] {}, nullptr};
}

}  // namespace

std::string FieldPath::text() const {
  return object.empty() ? fmt::format("{}.{}", type, field) : fmt::format("{}/{}.{}", object, type, field);
}

std::optional<FieldPath> parseFieldPath(const std::string& text, std::string& error) {
  // The last slash ends the object part, since object paths contain slashes themselves, and the
  // first dot after it ends the type. Plugin/VantleAnalysisManager.remote_Data[3].defaultValue
  // gives Plugin, VantleAnalysisManager and remote_Data[3].defaultValue. Dots in object names do
  // no harm, because only the tail is searched for one.
  const std::size_t slash = text.rfind('/');
  FieldPath p;
  std::string tail = text;
  if (slash != std::string::npos) {
    p.object = text.substr(0, slash);
    tail = text.substr(slash + 1);
  }
  const std::size_t dot = tail.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == tail.size() ||
      (slash != std::string::npos && p.object.empty())) {
    error = fmt::format("\"{}\" is not Object/Type.field (e.g. Plugin/AdController.isAdaptiveBanner)", text);
    return std::nullopt;
  }
  p.type = tail.substr(0, dot);
  p.field = tail.substr(dot + 1);
  // The tokens are thrown away: this only reports bad syntax when the path is parsed. readField
  // and writeField split the field again when they need it.
  if (!tokenize(p.field, error)) return std::nullopt;
  return p;
}

std::optional<nlohmann::ordered_json> readField(engine::Engine& engine, const FieldPath& path, std::string& error) {
  auto target = targetOf(engine, path, nullptr, error);
  if (!target) return std::nullopt;
  if (path.type == "Material") return *std::static_pointer_cast<nlohmann::ordered_json>(target->keep);
  const auto tokens = tokenize(path.field, error);
  if (!tokens) return std::nullopt;
  nlohmann::ordered_json all = engine::writeFields(target->fields);
  // Points into `all` and moves one level down for each token, while `walked` grows alongside it
  // so an error can name the exact place where the path stops fitting. The return copies the value
  // out before `all` goes away.
  const nlohmann::ordered_json* at = &all;
  std::string walked = path.type;
  for (const Token& t : *tokens) {
    if (const auto* name = std::get_if<std::string>(&t)) {
      // A value that is not an object has no names to search, so it takes the same error branch,
      // without a list of fields in the message.
      auto it = at->is_object() ? at->find(*name) : at->end();
      if (!at->is_object() || it == at->end()) {
        std::string names;
        if (at->is_object())
          for (auto& [k, v] : at->items()) names += (names.empty() ? "" : ", ") + k;
        error =
            fmt::format("{} has no field \"{}\"{}", walked, *name, names.empty() ? "" : " (its fields: " + names + ")");
        return std::nullopt;
      }
      at = &*it;
      walked += "." + *name;
    } else {
      const std::size_t i = std::get<std::size_t>(t);
      if (!at->is_array() || i >= at->size()) {
        error = at->is_array() ? fmt::format("{} has {} element(s), no [{}]", walked, at->size(), i)
                               : fmt::format("{} is not a list", walked);
        return std::nullopt;
      }
      at = &(*at)[i];
      walked += fmt::format("[{}]", i);
    }
  }
  return *at;
}

bool writeField(engine::Engine& engine, const FieldPath& path, const nlohmann::json& value, std::string& error) {
  auto target = targetOf(engine, path, &value, error);
  if (!target) return false;
  const auto tokens = tokenize(path.field, error);
  if (!tokens) return false;
  engine::FieldReadContext ctx;
  ctx.assets = &engine.assets();
  // Called to turn an object path in the value into the thing a reference field holds; `kind`
  // picks the fitting part of the object. The FieldError thrown on a bad path is caught in
  // FieldWriter::read and becomes this function's error.
  ctx.resolveRef = [&engine](const nlohmann::json& v, const engine::RefKind& kind) -> engine::Trackable* {
    if (!v.is_string())
      throw engine::FieldError(fmt::format("a reference is an object's path or null, not {}", v.dump()));
    engine::Object* o = findObject(engine, v.get<std::string>());
    if (!o) throw engine::FieldError(fmt::format("no object \"{}\"", v.get<std::string>()));
    engine::Trackable* t = kind.fromObject(*o);
    if (!t) throw engine::FieldError(fmt::format("\"{}\" has no {}", v.get<std::string>(), kind.typeName));
    return t;
  };
  FieldWriter writer(*tokens, path.text(), value, ctx);
  engine::Fields f(writer);
  target->fields(f);
  // No field matched and no reason is known. Reading the same path walks it token by token and
  // usually explains where it breaks off; the general message covers a path that can be read but
  // was not matched here.
  if (!writer.found()) {
    std::string readError;
    readField(engine, path, readError);
    error = readError.empty() ? fmt::format("{} cannot be set", path.text()) : readError;
    return false;
  }
  // Leaves before the follow-up, so a refused value never reaches a pose or a material.
  if (!writer.error().empty()) {
    error = writer.error();
    return false;
  }
  target->written();
  return true;
}

// Compares recursively and not symmetrically: lists must have equal length, but an object needs
// only the keys that `expected` names, and further keys in `actual` are ignored.
bool fieldValueMatches(const nlohmann::ordered_json& actual, const nlohmann::json& expected) {
  if (actual.is_array() && expected.is_array()) {
    if (actual.size() != expected.size()) return false;
    for (std::size_t i = 0; i < actual.size(); ++i)
      if (!fieldValueMatches(actual[i], expected[i])) return false;
    return true;
  }
  if (actual.is_object() && expected.is_object()) {
    for (auto& [k, v] : expected.items()) {
      auto it = actual.find(k);
      if (it == actual.end() || !fieldValueMatches(*it, v)) return false;
    }
    return true;
  }
  if (actual.is_number() && expected.is_number()) {
    // Poses go through quaternions and back: a ten-thousandth, not the trace's millionth.
    const double a = actual.get<double>();
    const double e = expected.get<double>();
    // The tolerance grows with the larger value but never drops below 1e-4. Around 90 it is about
    // 0.009, so 90.005 matches 90; near zero 0.00005 still matches 0.
    return std::fabs(a - e) <= 1e-4 * std::max({1.0, std::fabs(a), std::fabs(e)});
  }
  return valueMatches(actual, expected);
}

}  // namespace app::scenario
