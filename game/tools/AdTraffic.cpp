/*
 * Keeps a running picture of advert traffic from the trace's SDK records. The public add method
 * takes the time of a record and passes it by service to the mediation or AdMob reader, or notes a
 * remote fetch itself; the readers turn event names into state changes and counts on a fixed list
 * of channels. Records have to come in the order they happened, since a state is simply the result
 * of the last event. Times are those of the records, so nothing here reads a clock.
 */
#include "game/tools/AdTraffic.h"

namespace game {

namespace {

// A missing key or a value of another type gives an empty string, so incomplete records do no
// harm; number does the same with 0.
std::string text(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

double number(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_number() ? it->get<double>() : 0.0;
}

// "No fill. (3)": the message and code of an SDK error, in either SDK's form.
std::string errorText(const nlohmann::json& args) {
  // The error is either an object of its own under "error" or spread directly over the arguments;
  // the wording is then sought under "message" first and "description" second.
  const nlohmann::json& e = args.contains("error") && args["error"].is_object() ? args["error"] : args;
  std::string message = text(e, "message");
  if (message.empty()) message = text(e, "description");
  if (e.contains("code") && e["code"].is_number()) message += " (" + e["code"].dump() + ")";
  return message;
}

}  // namespace

const char* toString(AdTraffic::State state) {
  switch (state) {
    case AdTraffic::State::Idle:
      return "idle";
    case AdTraffic::State::Loading:
      return "loading";
    case AdTraffic::State::Ready:
      return "ready";
    case AdTraffic::State::Showing:
      return "showing";
    case AdTraffic::State::Failed:
      return "failed";
  }
  // Reached only by a value outside the enum.
  return "idle";
}

const std::vector<std::pair<std::string, std::string>>& AdTraffic::channelNames() {
  static const std::vector<std::pair<std::string, std::string>> names{
      {"mediation", "interstitial"}, {"mediation", "rewarded"}, {"mediation", "banner"}, {"admob", "interstitial"},
      {"admob", "rewarded"},         {"admob", "appOpen"},      {"admob", "banner"}};
  return names;
}

AdTraffic::AdTraffic() {
  // The list is filled once and never grows afterwards, so pointers and references to channels
  // stay valid.
  for (const auto& [network, format] : channelNames()) {
    Channel c;
    c.network = network;
    c.format = format;
    channels_.push_back(c);
  }
}

AdTraffic::Channel* AdTraffic::find(const std::string& network, const std::string& format) {
  for (Channel& c : channels_)
    if (c.network == network && c.format == format) return &c;
  return nullptr;
}

const AdTraffic::Channel& AdTraffic::channel(const std::string& network, const std::string& format) const {
  for (const Channel& c : channels_)
    if (c.network == network && c.format == format) return c;
  // An unknown pair gives the first channel, the mediation interstitial, because a reference has
  // to be returned.
  return channels_.front();
}

void AdTraffic::set(Channel& c, State s, double real) {
  // Compared before the state is overwritten: a channel Ready at 10 s that is reported Ready again
  // at 15 s keeps 10.
  if (c.state != s) c.stateSince = real;
  c.state = s;
}

void AdTraffic::add(const nlohmann::ordered_json& record) {
  if (record.value("kind", "") != "sdk") return;
  // A record without a time keeps the previous one. Other kinds return earlier, so now() is the
  // time of the last SDK record.
  now_ = record.value("real", now_);
  const std::string service = text(record, "service");
  const std::string type = text(record, "type");
  const std::string name = text(record, "name");
  const nlohmann::json args = record.contains("args") ? nlohmann::json(record["args"]) : nlohmann::json::object();
  if (service == "mediation") mediation(type, name, args, now_);
  if (service == "admob") admob(type, name, args, now_);
  if (service == "remoteConfig") {
    if (type == "callback" && name == "fetchCompleted") lastFetchAt_ = now_;
    // Reading the values is a separate step from the fetch and has its own time; the new set
    // replaces the old one whole.
    if (type == "call" && name == "allValues" && args.contains("values")) {
      fetchedValues_ = args["values"];
      lastAppliedAt_ = now_;
    }
  }
}

void AdTraffic::mediation(const std::string& type, const std::string& name, const nlohmann::json& args, double real) {
  // Dereferenced without a test, so these three pairs must stay in channelNames.
  Channel& interstitial = *find("mediation", "interstitial");
  Channel& rewarded = *find("mediation", "rewarded");
  Channel& banner = *find("mediation", "banner");
  if (type == "call") {
    if (name == "init") cooldownFrom_ = real;
    if (name == "loadInterstitial") {
      ++interstitial.loads;
      set(interstitial, State::Loading, real);
    } else if (name == "loadBanner") {
      ++banner.loads;
      set(banner, State::Loading, real);
    } else if (name == "destroyBanner") {
      set(banner, State::Idle, real);
    }
    return;
  }
  if (type != "callback") return;
  if (name == "impressionDataReady") {
    // An ad unit that is neither "rewarded" nor "banner", or is missing, counts towards the
    // interstitial.
    Channel& c = text(args, "adUnit") == "rewarded" ? rewarded
                 : text(args, "adUnit") == "banner" ? banner
                                                    : interstitial;
    c.revenue += number(args, "revenue");
  } else if (name == "interstitialReady") {
    interstitial.adUnit = text(args, "adUnit");
    set(interstitial, State::Ready, real);
  } else if (name == "interstitialLoadFailed") {
    ++interstitial.failures;
    interstitial.lastError = errorText(args);
    set(interstitial, State::Failed, real);
  } else if (name == "interstitialOpened") {
    ++interstitial.shows;
    set(interstitial, State::Showing, real);
  } else if (name == "interstitialClosed") {
    // The cooldown restarts when the advert closes, not when it opens; a failed show leaves it as
    // it was.
    cooldownFrom_ = real;
    set(interstitial, State::Idle, real);
  } else if (name == "interstitialShowFailed") {
    ++interstitial.failures;
    interstitial.lastError = errorText(args);
    set(interstitial, State::Failed, real);
  } else if (name == "rewardedAvailable") {
    // No rewarded load call is handled above, so loads are counted from the answers, and this
    // channel never passes through Loading.
    ++rewarded.loads;
    rewarded.adUnit = text(args, "adUnit");
    set(rewarded, State::Ready, real);
  } else if (name == "rewardedUnavailable") {
    ++rewarded.loads;
    ++rewarded.failures;
    rewarded.lastError = errorText(args);
    set(rewarded, State::Failed, real);
  } else if (name == "rewardedOpened") {
    ++rewarded.shows;
    set(rewarded, State::Showing, real);
  } else if (name == "rewardedClosed") {
    set(rewarded, State::Idle, real);
  } else if (name == "rewardedShowFailed") {
    ++rewarded.failures;
    rewarded.lastError = errorText(args);
    set(rewarded, State::Failed, real);
  } else if (name == "bannerLoaded") {
    // A loaded banner counts as shown at once, as it has no opened event here.
    ++banner.shows;
    banner.adUnit = text(args, "adUnit");
    set(banner, State::Showing, real);
  } else if (name == "bannerLoadFailed") {
    ++banner.failures;
    banner.lastError = errorText(args);
    set(banner, State::Failed, real);
  }
}

void AdTraffic::admob(const std::string& type, const std::string& name, const nlohmann::json& args, double real) {
  // Names have the form format.event: "rewardedInterstitial.loaded" splits into that format and
  // "loaded", and is then booked under rewarded. Names without a dot or with an unlisted format
  // are ignored.
  const auto dot = name.find('.');
  if (dot == std::string::npos) return;
  std::string format = name.substr(0, dot);
  if (format == "rewardedInterstitial") format = "rewarded";
  const std::string event = name.substr(dot + 1);
  Channel* c = find("admob", format);
  if (!c) return;
  if (type == "call") {
    if (event == "load") {
      ++c->loads;
      c->adUnit = text(args, "adUnitId");
      set(*c, State::Loading, real);
    } else if (event == "destroy" || event == "hide") {
      set(*c, State::Idle, real);
    } else if (event == "show" && format == "banner") {
      set(*c, State::Showing, real);
    }
    return;
  }
  if (type != "callback") return;
  if (event == "loaded") {
    // Closing the advert does not clear this time; only the next load moves it.
    if (format == "appOpen") appOpenLoadedAt_ = real;
    set(*c, format == "banner" ? State::Showing : State::Ready, real);
    // Load, loaded, hide, show leaves a banner in Showing with one show, because the show call
    // changes only the state.
    if (format == "banner") ++c->shows;
  } else if (event == "loadFailed" || event == "fullScreenContentFailed") {
    ++c->failures;
    c->lastError = errorText(args);
    set(*c, State::Failed, real);
  } else if (event == "fullScreenContentOpened") {
    ++c->shows;
    set(*c, State::Showing, real);
  } else if (event == "fullScreenContentClosed") {
    set(*c, State::Idle, real);
  } else if (event == "paid") {
    // AdMob reports millionths, so 2500 adds 0.0025; the mediation revenue is added as it comes.
    c->revenue += number(args, "valueMicros") / 1e6;
  }
}

}  // namespace game
