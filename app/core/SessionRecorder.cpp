/*
 * Writes a play session as a scenario, a text of one step per line, while the game runs. start
 * prepares the file and copies the store, and watch wraps the platform so that each poll for
 * events also reaches frameBegins. Frames without events are only counted; the count is written
 * just before the next event or at the end, which keeps the steps in the order they happened. The
 * header and launch lines have to be written before the first frame for the text to read in order,
 * and finish closes the file, at the latest from the destructor.
 */
#include "app/core/SessionRecorder.h"

#include <fmt/format.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/JsonInput.h"
#include "engine/platform/Platform.h"

namespace app {

namespace std_fs = std::filesystem;

namespace {

// Hands the game what the real platform gives it, and shows the recorder each frame's events.
class WatchedPlatform : public engine::Platform {
 public:
  // Owns the real platform but only refers to the recorder, which must outlive this object.
  WatchedPlatform(std::unique_ptr<engine::Platform> inner, SessionRecorder& recorder)
      : inner_(std::move(inner)), recorder_(recorder) {}
  engine::RunMode mode() const override { return inner_->mode(); }
  bool hasGraphics() const override { return inner_->hasGraphics(); }
  glm::ivec2 drawableSize() const override { return inner_->drawableSize(); }
  void pollEvents(std::vector<engine::PlatformEvent>& out) override {
    // The vector may already hold events, so only those added from this index on are passed to the
    // recorder. The slice is taken after takeInjected, so what that call adds is recorded too.
    const std::size_t from = out.size();
    inner_->pollEvents(out);
    takeInjected(out);
    recorder_.frameBegins(
        std::vector<engine::PlatformEvent>(out.begin() + static_cast<std::ptrdiff_t>(from), out.end()));
  }
  void present() override { inner_->present(); }
  engine::AudioDevice* audio() override { return inner_->audio(); }

 private:
  std::unique_ptr<engine::Platform> inner_;
  SessionRecorder& recorder_;
};

// A text as one scenario word that reads back as the same text: bare when that is safe, else in
// quotes with \\, \", \n and \t escaped. A line break is never written as it is, so no name or path
// can add a step to the scenario.
std::string word(const std::string& text) {
  // An empty text needs quotes to be a word at all, and a leading # would look like the comment
  // lines this recorder writes.
  bool plain = !text.empty() && text.front() != '#';
  // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative there and
  // force quotes. A space is 0x20 and fails the test, so my level becomes "my level".
  for (const char c : text) plain = plain && static_cast<unsigned char>(c) > 0x20 && c != '"' && c != '\\' && c != 0x7f;
  if (plain) return text;
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += c;
    }
  }
  return out + '"';
}

// Positions as the shortest text that reads back as the same float.
std::string number(float v) { return nlohmann::json(v).dump(); }

}  // namespace

SessionRecorder::SessionRecorder(AppOptions options) : options_(std::move(options)) {}

SessionRecorder::~SessionRecorder() { finish(); }

std::unique_ptr<SessionRecorder> SessionRecorder::start(const AppOptions& options, std::string& error) {
  std::unique_ptr<SessionRecorder> r(new SessionRecorder(options));
  const std_fs::path file(options.recordFile);
  // Checked before anything is touched on disk, so a mistyped name neither copies the store nor
  // empties a file.
  if (file.extension() != ".scenario") {
    error = fmt::format("--record writes a scenario: give a FILE.scenario, not {}", options.recordFile);
    return nullptr;
  }
  std::error_code ec;
  const std_fs::path store(options.resolvedStoreFile());
  // With no store yet, storeFolder_ stays empty and the header has no store line.
  if (std_fs::exists(store, ec)) {
    // The replay starts from the store as it was before this session changed it.
    const std_fs::path folder = std_fs::path(file).replace_extension(".store");
    std_fs::create_directories(folder, ec);
    // SQLite may hold committed changes in the -wal file that are not yet in the main one, so the
    // side files are copied along with it.
    for (const char* suffix : {"", "-wal", "-shm"}) {
      const std_fs::path from = store.string() + suffix;
      const std_fs::path to = folder / (std::string("store.db") + suffix);
      // copy_file refuses an existing target by default. Removing first also clears a side file
      // left by an earlier recording, which would otherwise sit beside a database it does not
      // belong to.
      std_fs::remove(to, ec);
      if (!std_fs::exists(from, ec)) continue;
      std_fs::copy_file(from, to, ec);
      if (ec) {
        error = fmt::format("--record cannot copy the store {} to {}: {}", from.string(), to.string(), ec.message());
        return nullptr;
      }
    }
    r->storeFolder_ = folder.filename().string();
  }
  // Opened only after the copy succeeded, since truncating would destroy an earlier recording of
  // the same name.
  r->out_.open(file, std::ios::binary | std::ios::trunc);
  if (!r->out_) {
    error = fmt::format("--record cannot write {}", options.recordFile);
    return nullptr;
  }
  return r;
}

std::unique_ptr<engine::Platform> SessionRecorder::watch(std::unique_ptr<engine::Platform> platform,
                                                         engine::Engine& engine) {
  engine_ = &engine;
  // Without a virtual clock the frames come at uneven times, so each frame's time is recorded
  // instead of a plain count.
  realClock_ = engine.virtualClock() == nullptr;
  return std::make_unique<WatchedPlatform>(std::move(platform), *this);
}

void SessionRecorder::line(const std::string& text) {
  // Flushed line by line, so that a session that ends in a crash still leaves the steps written so
  // far.
  out_ << text << '\n';
  out_.flush();
}

void SessionRecorder::writeHeader(int screenWidth, int screenHeight) {
  line(fmt::format("# A recorded {} session. Replay it: longarm-scenario {}", engine::toString(options_.mode),
                   word(std_fs::path(options_.recordFile).filename().string())));
  line(fmt::format("seed {}", options_.seed));
  line(fmt::format("fps {}", nlohmann::json(options_.frameRate).dump()));
  line(fmt::format("screen {} {}", screenWidth, screenHeight));
  if (options_.wallClockStart) line(fmt::format("wallclock {}", *options_.wallClockStart));
  // The path is made absolute so that it does not depend on the folder the replay is started from.
  if (!options_.contentDir.empty() || std::getenv("LONGARM_CONTENT_DIR"))
    line(fmt::format("content {}", word(std_fs::absolute(options_.resolvedContentDir()).string())));
  if (!storeFolder_.empty()) line(fmt::format("store from {}", word(storeFolder_)));
  if (!options_.settingsFile.empty()) {
    std::string error;
    const std::optional<std::string> text = engine::readInputFile(options_.settingsFile, error);
    // A settings file that cannot be read or parsed becomes a null value here, which the object
    // test below passes over without writing a line.
    nlohmann::json doc =
        text ? engine::parseJsonInput(*text, error, true).value_or(nlohmann::json()) : nlohmann::json();
    if (doc.is_object()) {
      for (auto& [key, value] : doc.items()) {
        // Each section gets its own line: {"sandbox": {"a": {"b": 1}}} becomes sandbox a {"b":1}.
        // dump without an indent keeps the block on that one line.
        if (key == "sandbox" && value.is_object())
          for (auto& [section, block] : value.items()) line(fmt::format("sandbox {} {}", word(section), block.dump()));
        else
          line(fmt::format("# the settings file {} also sets {}, which a scenario cannot", word(options_.settingsFile),
                           word(key)));
      }
    }
  }
}

void SessionRecorder::storeInt(const std::string& key, int value) { line(fmt::format("store int {} {}", key, value)); }

void SessionRecorder::launched(const std::string& scene, bool autoplay) {
  line(scene.empty() ? std::string("launch") : fmt::format("launch {}", word(scene)));
  if (autoplay) line("bot on");
}

void SessionRecorder::frameBegins(const std::vector<engine::PlatformEvent>& events) {
  using Type = engine::PlatformEvent::Type;
  // Collected first, because the earlier frames are flushed only if this frame has a step to
  // write. After three quiet frames on a virtual clock, a press in the fourth writes "wait 3
  // frames", then the press, and leaves the fourth frame pending.
  std::vector<std::string> steps;
  for (const engine::PlatformEvent& e : events) {
    const std::string at = fmt::format("{} {}{}", number(e.position.x), number(e.position.y), e.touch ? " touch" : "");
    switch (e.type) {
      case Type::PointerDown:
      case Type::PointerUp:
        if (e.button != 0) {
          ++skippedEvents_;
          break;
        }
        steps.push_back(fmt::format("platform {} {}", e.type == Type::PointerDown ? "down" : "up", at));
        break;
      case Type::PointerMove:
        steps.push_back(fmt::format("platform move {}", at));
        break;
      case Type::Focus:
        steps.push_back(e.on ? "platform focus" : "platform blur");
        break;
      case Type::Pause:
        steps.push_back(e.on ? "platform pause" : "platform resume");
        break;
      case Type::Quit:
        steps.push_back("platform quit");
        // Keeps finish from adding a second quit.
        quitHeard_ = true;
        break;
      case Type::KeyDown:
      case Type::KeyUp:
        // The back button (Escape) opens and closes the pause menu; other keys drive no game step.
        if (e.key != engine::Key::Escape)
          ++skippedEvents_;
        else if (e.type == Type::KeyDown)
          steps.push_back("platform back");
        break;
      default:
        ++skippedEvents_;
    }
  }
  if (!steps.empty()) {
    // The events came before this frame's input phase: the frames before them first.
    flushFrames();
    for (const std::string& s : steps) line(s);
  }
  ++pendingFrames_;
  if (realClock_ && engine_) pendingTimes_.push_back(engine_->time().realtimeSinceStartupPrecise());
}

void SessionRecorder::flushFrames() {
  // Avoids a "wait 0 frames" line when events come in the very first frame.
  if (pendingFrames_ == 0) return;
  if (!realClock_) {
    line(fmt::format("wait {} frames", pendingFrames_));
  } else {
    // Ten to a line keeps a long session readable.
    for (std::size_t i = 0; i < pendingTimes_.size(); i += 10) {
      std::string text = "frames at";
      for (std::size_t j = i; j < std::min(i + 10, pendingTimes_.size()); ++j)
        text += " " + nlohmann::json(pendingTimes_[j]).dump();
      line(text);
    }
  }
  pendingFrames_ = 0;
  pendingTimes_.clear();
}

void SessionRecorder::finish() {
  // A recorder whose start failed is destroyed with the file unopened and stops here, as does a
  // second call.
  if (finished_ || !out_.is_open()) return;
  finished_ = true;
  // The quiet frames after the last event must come before the quit, or the replay would end too
  // early.
  flushFrames();
  if (skippedEvents_ > 0)
    line(fmt::format("# {} key, secondary-button or resize event(s) were not recorded", skippedEvents_));
  if (!quitHeard_) line("quit");
  out_.close();
}

}  // namespace app
