/*
 * Reads a sweep file and expands it into variants, then writes the scenario script of any one job.
 * Parsing turns each setting into a list of values, checks them, and forms each combination of
 * them as a variant. A script is built afresh from the variant and the job's seed, with fill rates
 * already drawn into fixed outcomes. Hence the same sweep and job give the same text, which the
 * stored results rely on for their fingerprint.
 */
#include "app/sim/Sweep.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <random>
#include <set>
#include <sstream>

namespace sim {

namespace {

using Json = nlohmann::ordered_json;

// The longest session a job plays, and the most jobs one sweep holds: a typing slip should not
// start a week of work.
constexpr double kMostMinutes = 24 * 60;
constexpr int kMostJobs = 1000000;

// Device profile fields, as the scenario's `device` step names them.
const std::set<std::string> kDeviceFields{"os", "model", "memory", "graphicsMemory", "battery", "platform"};

// A remote key goes into a scenario line as one word: letters, digits and underscores only.
bool plainKey(const std::string& key) {
  if (key.empty() || key.size() > 64) return false;
  for (char c : key)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
  return true;
}

// A text as one scenario word: quoted, with quotes, backslashes and line breaks escaped.
std::string quoted(const std::string& text) {
  // A carriage return is dropped rather than escaped, so a Windows line break ends up as a single
  // \n.
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\')
      out += {'\\', c};
    else if (c == '\n')
      out += "\\n";
    else if (c == '\t')
      out += "\\t";
    else if (c == '\r')
      continue;
    else
      out += c;
  }
  return out + "\"";
}

std::string valueWord(const Json& value) { return value.is_string() ? quoted(value.get<std::string>()) : value.dump(); }

// One swept or fixed setting: where it sits in the file, and its values (one when not swept).
struct Axis {
  std::string key;  // "minutes", "remote.interstitial_cooldown", "device", "fill.interstitial"
  std::vector<Json> values;
  bool swept = false;
};

// "remote.interstitial_cooldown" with 30 reads "interstitial_cooldown=30". A device goes by its
// name, or by its place in the list counted from 1.
std::string labelOf(const std::string& key, const Json& value, std::size_t index) {
  const std::string shortKey = key.substr(key.find('.') == std::string::npos ? 0 : key.find('.') + 1);
  if (key == "device")
    return "device=" + (value.contains("name") ? value["name"].get<std::string>() : fmt::format("{}", index + 1));
  return shortKey + "=" + (value.is_string() ? value.get<std::string>() : value.dump());
}

bool checkNumber(const std::string& key, const Json& v, double least, double most, std::string& error) {
  // Both ends are allowed. The type is tested first because reading a number from another type
  // throws.
  if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < least || v.get<double>() > most) {
    error = fmt::format("{}: {} is not a number from {} to {}", key, v.dump(), least, most);
    return false;
  }
  return true;
}

// The error must come in empty: the loop takes a text in it as a sign that the current field
// failed.
bool checkDevice(const Json& profile, std::string& error) {
  if (!profile.is_object()) {
    error = fmt::format("device: {} is not a profile object", profile.dump());
    return false;
  }
  for (const auto& [field, value] : profile.items()) {
    if (field == "name") {
      if (!value.is_string()) error = "device.name: a profile's name is a text";
    } else if (!kDeviceFields.count(field)) {
      // An unknown field is refused, so a misspelt one cannot quietly leave the device unchanged.
      error =
          fmt::format("device.{}: not a device field (os, model, memory, graphicsMemory, battery, platform)", field);
    } else if ((field == "os" || field == "model" || field == "platform") != value.is_string()) {
      // The condition compares two yes-or-no answers: os, model and platform must be texts, the
      // remaining fields must not be.
      error = fmt::format("device.{}: {} is not of the field's type", field, value.dump());
    } else if (field == "battery" && !checkNumber("device.battery", value, 0, 1, error)) {
      return false;
    }
    if (!error.empty()) return false;
  }
  return true;
}

// The sandbox blocks a format's outcomes go into: both SDKs serve most formats.
std::vector<std::string> sandboxBlocks(const std::string& format) {
  // Anything but the three named formats gets the banner blocks, so the caller has to pass a known
  // format.
  if (format == "interstitial") return {"mediation.interstitial", "admob.interstitial"};
  if (format == "rewarded") return {"mediation.rewarded", "admob.rewarded"};
  if (format == "appOpen") return {"admob.appOpen"};
  return {"mediation.banner", "admob.banner"};
}

// A number in [0, 1) from 53 bits of the generator, the same on every standard library.
double unit(std::mt19937_64& random) { return static_cast<double>(random() >> 11) * 0x1.0p-53; }

}  // namespace

// Puts the file's name in front of whatever parse reports, as parse knows just the document.
std::optional<Sweep> Sweep::read(const std::string& file, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = fmt::format("{}: cannot be read", file);
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  Json document;
  try {
    document = Json::parse(text.str());
  } catch (const std::exception& e) {
    error = fmt::format("{}: not JSON: {}", file, e.what());
    return std::nullopt;
  }
  auto sweep = parse(document, error);
  if (!sweep) error = fmt::format("{}: {}", file, error);
  return sweep;
}

// Checks the whole document before building variants, and stops at the first error.
std::optional<Sweep> Sweep::parse(const Json& d, std::string& error) {
  static const std::set<std::string> known{"name",   "sessions", "seed", "fps",  "minutes",
                                           "remote", "device",   "fill", "price"};
  if (!d.is_object()) {
    error = "a sweep is a JSON object";
    return std::nullopt;
  }
  // A misspelt setting would otherwise fall back to its default and the sweep would run without
  // it.
  for (const auto& [key, value] : d.items()) {
    if (!known.count(key)) {
      error = fmt::format(
          "\"{}\" is not a sweep setting (name, sessions, seed, fps, minutes, remote, device, fill, "
          "price)",
          key);
      return std::nullopt;
    }
  }
  Sweep s;
  s.name_ = d.value("name", std::string("sweep"));
  if (!d.contains("sessions") || !d["sessions"].is_number_integer() || d["sessions"].get<int>() < 1) {
    error = "sessions: the number of sessions per variant (a whole number, 1 or more) is missing";
    return std::nullopt;
  }
  s.sessions_ = d["sessions"].get<int>();
  if (d.contains("seed")) {
    if (!d["seed"].is_number_unsigned()) {
      error = "seed: a whole number, 0 or more";
      return std::nullopt;
    }
    s.seed_ = d["seed"].get<std::uint64_t>();
  }
  if (d.contains("fps")) {
    if (!d["fps"].is_number_integer() || d["fps"].get<int>() < 10 || d["fps"].get<int>() > 240) {
      error = "fps: a whole number from 10 to 240";
      return std::nullopt;
    }
    s.fps_ = d["fps"].get<int>();
  }

  // Every setting as an axis; a list is swept.
  std::vector<Axis> axes;
  // A single value becomes a list of one, so fixed and swept settings go through the same code.
  // The new axis is the last in the list, which is where the checks after each call look for its
  // values.
  auto add = [&](const std::string& key, const Json& value) {
    Axis axis{key, {}, value.is_array()};
    if (axis.swept) {
      for (const Json& v : value) axis.values.push_back(v);
    } else {
      axis.values.push_back(value);
    }
    if (axis.values.empty()) {
      error = fmt::format("{}: an empty list sweeps nothing", key);
      return false;
    }
    axes.push_back(std::move(axis));
    return true;
  };
  // Added even when the file does not give it, so there is at least one axis and each variant has
  // a length.
  if (!add("minutes", d.value("minutes", Json(10)))) return std::nullopt;
  // The least is a sixtieth of a minute, one second of play.
  for (const Json& m : axes.back().values)
    if (!checkNumber("minutes", m, 1.0 / 60, kMostMinutes, error)) return std::nullopt;
  for (const char* group : {"remote", "fill", "price"}) {
    if (!d.contains(group)) continue;
    if (!d[group].is_object()) {
      error = fmt::format("{}: an object of settings", group);
      return std::nullopt;
    }
    for (const auto& [key, value] : d[group].items()) {
      const std::string where = fmt::format("{}.{}", group, key);
      if (std::string(group) == "remote") {
        if (!plainKey(key)) {
          error = fmt::format("{}: a remote key is letters, digits and underscores", where);
          return std::nullopt;
        }
      } else if (std::find(adFormats().begin(), adFormats().end(), key) == adFormats().end()) {
        error = fmt::format("{}: not an advert format (interstitial, rewarded, appOpen, banner)", where);
        return std::nullopt;
      }
      if (!add(where, value)) return std::nullopt;
      for (const Json& v : axes.back().values) {
        // A list has been opened by add already, so an array here is a list within a list.
        if (std::string(group) == "remote" && (v.is_array() || v.is_null())) {
          error = fmt::format("{}: {} is not a remote value", where, v.dump());
          return std::nullopt;
        }
        if (std::string(group) == "fill" && !checkNumber(where, v, 0, 1, error)) return std::nullopt;
        if (std::string(group) == "price" && !checkNumber(where, v, 0, 1000, error)) return std::nullopt;
      }
    }
  }
  if (d.contains("device")) {
    if (!add("device", d["device"])) return std::nullopt;
    // Whether one profile or a list was given, the values are single profiles by now.
    for (const Json& profile : axes.back().values)
      if (!checkDevice(profile, error)) return std::nullopt;
  }

  // Every combination, the first axis changing slowest.
  std::size_t count = 1;
  for (const Axis& a : axes) {
    // Checked after each factor, so the product is stopped soon after it passes the limit instead
    // of growing on. Two values of one setting, three of another and 20 sessions make 120 jobs.
    count *= a.values.size();
    if (count * static_cast<std::size_t>(s.sessions_) > static_cast<std::size_t>(kMostJobs)) {
      error = fmt::format("more than {} jobs", kMostJobs);
      return std::nullopt;
    }
    if (a.swept) s.sweptKeys_.push_back(a.key);
  }
  for (std::size_t n = 0; n < count; ++n) {
    Variant v;
    // The three groups exist even when empty, because sessionScript looks into them on a const
    // object, where a missing key is not allowed.
    v.settings = {{"minutes", 10}, {"remote", Json::object()}, {"fill", Json::object()}, {"price", Json::object()}};
    std::size_t rest = n;
    std::vector<std::size_t> index(axes.size());
    // Reads n as a number with one digit per axis, the last axis being the lowest digit. With axes
    // of 2 and 3 values, n = 4 gives 4 % 3 = 1 for the last and 4 / 3 = 1 for the first.
    for (std::size_t i = axes.size(); i-- > 0;) {
      index[i] = rest % axes[i].values.size();
      rest /= axes[i].values.size();
    }
    for (std::size_t i = 0; i < axes.size(); ++i) {
      const Axis& a = axes[i];
      const Json& value = a.values[index[i]];
      // A key with a dot goes into its group: "fill.rewarded" is stored as
      // settings["fill"]["rewarded"].
      const auto dot = a.key.find('.');
      if (dot == std::string::npos)
        v.settings[a.key] = value;
      else
        v.settings[a.key.substr(0, dot)][a.key.substr(dot + 1)] = value;
      // Fixed settings are the same in each variant, so they stay out of the label.
      if (a.swept) {
        v.swept[a.key] = value;
        v.label += (v.label.empty() ? "" : ", ") + labelOf(a.key, value, index[i]);
      }
    }
    // Nothing was swept, so this is the single variant and needs some name.
    if (v.label.empty()) v.label = "all";
    s.variants_.push_back(std::move(v));
  }
  return s;
}

double Sweep::sessionSeconds(int job) const {
  return variants_[variantOf(job)].settings["minutes"].get<double>() * 60.0;
}

// Settings come first, then the launch, the wait and the end. A change to this text, even to its
// comment line, changes the fingerprint and makes stored job files stale.
std::string Sweep::sessionScript(int job) const {
  const Variant& v = variants_[variantOf(job)];
  const Json& set = v.settings;
  const std::uint64_t seed = seedOf(job);
  const double seconds = sessionSeconds(job);
  // The session number counts within the variant from 1: with 20 sessions, job 45 is session 45 %
  // 20 + 1 = 6.
  std::string s = fmt::format("# {}: job {} of {}, {}, session {} (seed {})\n", name_, job, jobCount(), v.label,
                              job % sessions_ + 1, seed);
  s += fmt::format("seed {}\nfps {}\n", seed, fps_);
  for (const auto& [key, value] : set["remote"].items())
    s += fmt::format("remote value {} {}\n", key, valueWord(value));
  // The profile's name is for labels and no device field, so it is left out of the script.
  if (set.contains("device"))
    for (const auto& [field, value] : set["device"].items())
      if (field != "name") s += fmt::format("device {} {}\n", field, valueWord(value));
  // Fill rates become a queue of outcomes drawn from the session's seed (one for every second of
  // play, more than the game can ask for); prices go on every filled advert and on the default.
  for (std::size_t f = 0; f < adFormats().size(); ++f) {
    const std::string& format = adFormats()[f];
    const bool hasFill = set["fill"].contains(format);
    const bool hasPrice = set["price"].contains(format);
    // Without a block the sandbox keeps its own behaviour for the format.
    if (!hasFill && !hasPrice) continue;
    Json filled = "fill";
    if (hasPrice) filled = Json{{"result", "fill"}, {"revenue", set["price"][format]}};
    Json block = Json::object();
    // The default carries the price to adverts that the queue does not decide, such as when no
    // fill rate is set.
    if (hasPrice) block["default"] = filled;
    if (hasFill) {
      // Each format has its own generator, so adding a fill rate for one leaves the draws of the
      // others alone. Sessions with the same seed draw the same numbers, so an advert filled at a
      // rate of 0.6 is filled at 0.8 too.
      std::mt19937_64 random(seed * 1000003ULL + f);
      const double rate = set["fill"][format].get<double>();
      Json next = Json::array();
      // A session of 600 seconds gets 620 outcomes.
      const int draws = static_cast<int>(std::ceil(seconds)) + 20;
      // The draw is at least 0 and below 1, so a rate of 0 fills nothing and a rate of 1 fills
      // everything.
      for (int i = 0; i < draws; ++i) next.push_back(unit(random) < rate ? filled : Json("noFill"));
      block["next"] = next;
    }
    // Formats served by both SDKs get the same queue in both blocks.
    for (const std::string& path : sandboxBlocks(format)) s += fmt::format("sandbox {} {}\n", path, block.dump());
  }
  s += "launch\nbot on\n";
  // Play is measured in frames, so its length does not depend on the machine's speed: 150 seconds
  // at 60 frames per second wait 9000. Rounding keeps a product just under a whole number from
  // losing a frame.
  s += fmt::format("wait {} frames\nquit\n", static_cast<long long>(std::llround(seconds * fps_)));
  return s;
}

}  // namespace sim
