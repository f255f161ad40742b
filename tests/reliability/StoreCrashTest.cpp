// The store under kill -9 at random moments of play. Each run is the real game (shipped content, the
// bot playing, headless) in a child process that reports every store change and commit as it makes
// it through a pipe; the parent kills it at a random moment, then reads the file as SQLite sees it.
// The file must pass SQLite's integrity check and hold exactly what was committed by the last commit
// the run began, or by the one before (a commit cut short loses at most that frame's changes), and
// every frame that changed something must have committed it before the next frame changed more.
// The next run plays on from that file, as a player restarting the game would.
//
// LONGARM_CRASH_KILLS (default 200) sets how many kills; LONGARM_CRASH_SEED the moments.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "app/core/App.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace fs = std::filesystem;

namespace {

using Value = std::variant<long long, double, std::string>;
using State = std::map<std::string, Value>;

int envNumber(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

// The child: plays until it is killed, writing each store record as one line to `fd`.
[[noreturn]] void playAndReport(const fs::path& storeDir, int fd, std::uint64_t seed) {
  engine::log::setConsoleEnabled(false);
  app::AppOptions options;
  options.mode = app::RunMode::Headless;
  options.contentDir = std::string(LONGARM_SOURCE_DIR) + "/content";
  options.storeDir = storeDir.string();
  options.autoplay = true;
  options.seed = seed;
  app::AppHooks hooks;
  hooks.engineCreated = [fd](engine::Engine& eng) {
    eng.trace().addSink([fd](const nlohmann::ordered_json& r) {
      if (r["kind"] != "store") return;
      const std::string line = r.dump() + "\n";
      // One write per record: what reached the pipe before the kill is what happened.
      if (write(fd, line.data(), line.size()) < 0) _exit(4);
    });
  };
  std::string error;
  auto game = app::App::create(options, error, hooks);
  if (!game || !game->launch()) _exit(3);
  game->run();
  _exit(0);
}

struct Disk {
  bool opened = false;
  bool intact = false;
  State values;
};

// The file as SQLite reads it, before the game's store could set anything aside.
Disk readDisk(const fs::path& file) {
  Disk d;
  if (!fs::exists(file)) {
    d.opened = d.intact = true;
    return d;
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return d;
  }
  d.opened = true;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW) {
    const unsigned char* t = sqlite3_column_text(st, 0);
    d.intact = t && std::string(reinterpret_cast<const char*>(t)) == "ok";
  }
  sqlite3_finalize(st);
  // A kill before the table was made leaves a file without it: an empty store.
  if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM kv", -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      switch (sqlite3_column_int(st, 1)) {
        case 0:
          d.values[key] = static_cast<long long>(sqlite3_column_int64(st, 2));
          break;
        case 1:
          d.values[key] = static_cast<double>(static_cast<float>(sqlite3_column_double(st, 2)));
          break;
        default:
          d.values[key] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
      }
    }
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return d;
}

// What the child's records say was committed: the state at its last commit and at the one before.
struct Committed {
  State last, beforeLast;
  int commits = 0;
  std::set<long long> uncommittedFrames;  // frames whose changes no commit followed
};

Committed replay(const State& start, const std::string& records) {
  Committed c{start, start, 0, {}};
  State now = start;
  std::size_t from = 0;
  while (true) {
    const std::size_t end = records.find('\n', from);
    if (end == std::string::npos) break;  // a line cut by the kill never reached the store either
    const nlohmann::json r = nlohmann::json::parse(records.substr(from, end - from));
    from = end + 1;
    const std::string op = r["op"];
    if (op != "flush") c.uncommittedFrames.insert(r["frame"].get<long long>());
    if (op == "set") {
      const nlohmann::json& v = r["value"];
      if (v["type"] == "int")
        now[r["key"]] = v["value"].get<long long>();
      else if (v["type"] == "float")
        now[r["key"]] = static_cast<double>(v["value"].get<float>());
      else
        now[r["key"]] = v["value"].get<std::string>();
    } else if (op == "delete") {
      now.erase(r["key"].get<std::string>());
    } else if (op == "deleteAll") {
      now.clear();
    } else if (op == "flush") {
      c.beforeLast = c.last;
      c.last = now;
      ++c.commits;
      c.uncommittedFrames.clear();
    }
  }
  return c;
}

std::size_t differences(const State& a, const State& b) {
  std::size_t n = 0;
  for (const auto& [k, v] : a) n += !b.count(k) || b.at(k) != v;
  for (const auto& [k, v] : b) n += !a.count(k);
  return n;
}

struct Lane {
  fs::path dir;
  State known;  // what the file held when this run started
  pid_t pid = -1;
  int fd = -1;
  std::string records;
  // The kill comes a random few milliseconds after the run has made a random number of store records,
  // so it falls on start-up, loading and play alike however fast the machine is.
  std::size_t killAfterRecords = 0;
  std::chrono::steady_clock::time_point started, killAt;
  bool armed = false;
};

}  // namespace

TEST(StoreCrash, KillsAtRandomMomentsOfPlayLoseNothingCommitted) {
  const int kills = envNumber("LONGARM_CRASH_KILLS", 200);
  std::mt19937_64 random(static_cast<std::uint64_t>(envNumber("LONGARM_CRASH_SEED", 21)));
  std::uniform_int_distribution<int> recordsBeforeKill(0, 24), extraMilliseconds(0, 40);
  const fs::path root = fs::temp_directory_path() / ("longarm-crash-" + std::to_string(getpid()));
  fs::remove_all(root);
  std::vector<Lane> lanes(4);
  for (std::size_t i = 0; i < lanes.size(); ++i) {
    lanes[i].dir = root / ("lane" + std::to_string(i));
    fs::create_directories(lanes[i].dir);
  }
  int started = 0, done = 0, lost = 0, lastFrameLost = 0, openFailures = 0, integrityFailures = 0, commits = 0;
  int framesNotCommitted = 0;  // frames that ended with changes and no commit (the kill's own frame aside)
  long long highestLevel = 0;

  auto start = [&](Lane& lane) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    std::fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      playAndReport(lane.dir, fds[1], static_cast<std::uint64_t>(started) + 1);
    }
    close(fds[1]);
    lane.pid = pid;
    lane.fd = fds[0];
    lane.records.clear();
    lane.killAfterRecords = static_cast<std::size_t>(recordsBeforeKill(random));
    lane.started = std::chrono::steady_clock::now();
    lane.armed = false;
    ++started;
  };
  auto drain = [](Lane& lane, bool toEnd) {
    char buffer[65536];
    while (true) {
      pollfd p{lane.fd, POLLIN, 0};
      if (!toEnd && poll(&p, 1, 0) <= 0) return;
      const ssize_t n = read(lane.fd, buffer, sizeof buffer);
      if (n <= 0) return;
      lane.records.append(buffer, static_cast<std::size_t>(n));
    }
  };
  auto finish = [&](Lane& lane) {
    kill(lane.pid, SIGKILL);
    drain(lane, true);
    close(lane.fd);
    int status = 0;
    waitpid(lane.pid, &status, 0);
    lane.pid = -1;
    ++done;
    if (WIFEXITED(status)) ADD_FAILURE() << "a run ended by itself with status " << WEXITSTATUS(status);
    const Disk disk = readDisk(lane.dir / "store.db");
    const Committed c = replay(lane.known, lane.records);
    commits += c.commits;
    if (c.uncommittedFrames.size() > 1) framesNotCommitted += static_cast<int>(c.uncommittedFrames.size()) - 1;
    if (!disk.opened) ++openFailures;
    if (!disk.intact) ++integrityFailures;
    if (disk.values == c.last) {
      lane.known = c.last;
    } else if (disk.values == c.beforeLast) {
      ++lastFrameLost;
      lane.known = c.beforeLast;
    } else {
      lost += static_cast<int>(differences(disk.values, c.beforeLast));
      lane.known = disk.values;
    }
    if (auto it = lane.known.find("levelNo"); it != lane.known.end())
      highestLevel = std::max(highestLevel, std::get<long long>(it->second));
  };

  for (Lane& lane : lanes)
    if (started < kills) start(lane);
  while (done < kills) {
    for (Lane& lane : lanes) {
      if (lane.pid < 0) continue;
      drain(lane, false);
      const auto now = std::chrono::steady_clock::now();
      if (!lane.armed && (static_cast<std::size_t>(std::count(lane.records.begin(), lane.records.end(), '\n')) >=
                              lane.killAfterRecords ||
                          now - lane.started > std::chrono::seconds(30))) {
        lane.armed = true;
        lane.killAt = now + std::chrono::milliseconds(extraMilliseconds(random));
      }
      if (!lane.armed || now < lane.killAt) continue;
      finish(lane);
      if (started < kills) start(lane);
    }
    usleep(2000);
  }
  std::printf(
      "store crash test: %d kills, %d commits seen, %d committed values lost, %d runs lost the changes of "
      "their last frame, %d frames ended without committing their changes, %d failures to open, %d "
      "integrity-check failures; highest level reached %lld\n",
      done, commits, lost, lastFrameLost, framesNotCommitted, openFailures, integrityFailures, highestLevel);
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(framesNotCommitted, 0) << "a crash may lose only the frame it cuts short";
  EXPECT_EQ(openFailures, 0);
  EXPECT_EQ(integrityFailures, 0);
  EXPECT_GT(commits, 0) << "the runs must get far enough to commit";
  fs::remove_all(root);
}
