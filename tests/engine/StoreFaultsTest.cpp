// The store under a full disk, a file-size limit, a lock held elsewhere, a read-only folder and a
// damaged file it cannot move: only damage sets a file aside, and nothing else touches a healthy file.
// The disk conditions are real: a small private tmpfs in a child process (skipped where mounting is
// not allowed).
#include <gtest/gtest.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Store.h"

namespace fs = std::filesystem;

namespace {

const engine::Store::OpenRetry kQuickRetry{3, 50, 100};

// An empty folder of this process's own under the temporary folder.
fs::path freshFolder(const std::string& name) {
  // The process id keeps runs side by side apart. The folder is removed and not made again, so a
  // test that writes there itself has to create it first.
  const fs::path dir = fs::temp_directory_path() / ("longarm-store-" + name + "-" + std::to_string(getpid()));
  fs::remove_all(dir);
  return dir;
}

// A headless engine on the virtual clock with its store in `dir`.
engine::EngineOptions storeIn(const fs::path& dir) {
  engine::EngineOptions o;
  o.virtualClock = true;
  o.storeFile = (dir / "store.db").string();
  return o;
}

// A file that is missing reads as an empty string, so comparing with a saved healthy copy also
// catches a file that was moved away.
std::string readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int asidesIn(const fs::path& dir) {
  int n = 0;
  for (auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find(".damaged-") != std::string::npos) ++n;
  return n;
}

// A store file holding levelNo = 52, closed cleanly (its WAL folded into the file).
void writeHealthyStore(const fs::path& file) {
  engine::Store s(file.string());
  s.setInt("levelNo", 52);
  ASSERT_TRUE(s.flush());
}

enum class ChildResult { Passed = 0, Failed = 1, NoMount = 77 };

// Runs `body` in a child with a private 256 KiB tmpfs at `dir`; the child's failures come back as its
// exit status and its stderr.
void inPrivateTmpfs(const fs::path& dir, const std::function<std::string()>& body) {
  fs::create_directories(dir);
  // The child inherits a copy of unwritten stdio output and could print it a second time, so the
  // buffers are emptied before the fork.
  std::fflush(nullptr);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    engine::log::setConsoleEnabled(false);
    // Order matters: first a mount namespace of the child's own, then no propagation from it, then
    // the tmpfs. Without the first two the mount could appear in the parent's system as well. It
    // goes away with the child.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=256k") != 0)
      _exit(static_cast<int>(ChildResult::NoMount));
    // A test failure recorded in the child's memory would never reach the parent, so body reports
    // by returning text, empty for success.
    const std::string failure = body();
    if (!failure.empty()) std::fprintf(stderr, "%s\n", failure.c_str());
    // _exit leaves out the exit handlers and static destructors, which belong to the parent's run
    // of the tests.
    _exit(static_cast<int>(failure.empty() ? ChildResult::Passed : ChildResult::Failed));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "the child died on signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  // The skip returns from this helper alone; a caller's loop goes on to its next case.
  if (WEXITSTATUS(status) == static_cast<int>(ChildResult::NoMount)) GTEST_SKIP() << "no private tmpfs here";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "see the child's line above";
}

// Fills what is left of the file system holding `dir`.
void fillDisk(const fs::path& dir) {
  std::ofstream out(dir / "filler", std::ios::binary);
  const std::string block(4096, 'x');
  // Ends when a write fails, after at most 64 blocks on the 256 KiB tmpfs. On an ordinary folder
  // it would go on until the real disk was full.
  while (out.write(block.data(), block.size())) {
  }
}

// What a store opened on a healthy file under a condition that is not damage must do.
std::string expectLeftAlone(const fs::path& file, const std::string& before, const engine::Store& s,
                            const engine::LogCapture& cap) {
  if (s.recoveredFromDamage()) return "the store claims damage";
  if (asidesIn(file.parent_path()) != 0) return "a healthy file was set aside";
  if (readBytes(file) != before) return "the healthy file was changed";
  if (!s.inMemoryOnly()) return "the store should run from memory";
  std::size_t said = 0;
  for (auto& l : cap.lines()) said += l.text.find("cannot be used now") != std::string::npos;
  if (said != 1) return "expected one line saying the store runs from memory, got " + std::to_string(said);
  return {};
}

}  // namespace

TEST(StoreFaults, ConditionsThatAreNotDamageLeaveTheFileAlone) {
  struct Case {
    const char* name;
    // Makes the condition around a healthy store file.
    std::function<void(const fs::path& dir)> condition;
  };
  const Case cases[] = {
      {"disk full", [](const fs::path& dir) { fillDisk(dir); }},
      {"read-only folder",
       [](const fs::path& dir) { mount(nullptr, dir.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr); }},
      {"file-size limit",
       [](const fs::path&) {
         // Writing past the limit raises SIGXFSZ, which ends the process by default; ignored, it
         // lets the write fail with an error that the store gets to see.
         std::signal(SIGXFSZ, SIG_IGN);
         rlimit limit{0, 0};
         getrlimit(RLIMIT_FSIZE, &limit);
         // A soft limit of 0 lets no file grow. It holds for the whole process, so it must be set
         // in the child and not in the test program.
         limit.rlim_cur = 0;
         setrlimit(RLIMIT_FSIZE, &limit);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share this path, but each child mounts a new tmpfs over it and so starts empty.
    const fs::path dir = fs::temp_directory_path() / ("longarm-store-faults-" + std::to_string(getpid()));
    inPrivateTmpfs(dir, [&]() -> std::string {
      const fs::path file = dir / "store.db";
      writeHealthyStore(file);
      // The -shm and -wal of a clean close are gone; what a reopening must not touch is the file.
      const std::string before = readBytes(file);
      c.condition(dir);
      // Has to exist before the store, whose constructor already logs that it runs from memory.
      engine::LogCapture cap;
      engine::Store s(file.string(), kQuickRetry);
      std::string failure = expectLeftAlone(file, before, s, cap);
      if (!failure.empty()) return std::string(c.name) + ": " + failure;
      return {};
    });
  }
}

TEST(StoreFaults, ALockHeldElsewhereIsWaitedOutOrLeftAlone) {
  const fs::path dir = freshFolder("lock");
  fs::create_directories(dir);
  const fs::path file = dir / "store.db";
  writeHealthyStore(file);
  const std::string before = readBytes(file);
  for (const bool releasedSoon : {false, true}) {
    SCOPED_TRACE(releasedSoon ? "released during the retries" : "held throughout");
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // In WAL mode BEGIN EXCLUSIVE alone would still let others read. The exclusive locking mode,
    // set before the first access, keeps other connections out altogether until this one closes.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT * FROM kv;", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    std::thread release([&] {
      // 150 ms must fall within the store's tries and 1500 ms must outlast them; other timings
      // would blur the two cases. The thread also closes the connection, so the join below has to
      // come before the last reopening.
      std::this_thread::sleep_for(std::chrono::milliseconds(releasedSoon ? 150 : 1500));
      sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
      sqlite3_close(other);
    });
    engine::LogCapture cap;
    {
      engine::Store s(file.string(), {6, 50, 100});
      if (releasedSoon) {
        EXPECT_FALSE(s.inMemoryOnly());
        EXPECT_EQ(s.getInt("levelNo"), 52) << "the waited-out lock gives the saved progress";
      } else {
        EXPECT_EQ(expectLeftAlone(file, before, s, cap), "");
        EXPECT_EQ(s.getInt("levelNo", 1), 1);
      }
    }
    release.join();
    EXPECT_EQ(asidesIn(dir), 0);
    EXPECT_EQ(engine::Store(file.string()).getInt("levelNo"), 52);
  }
}

TEST(StoreFaults, ADamagedFileThatCannotBeMovedIsLeftWhereItIsAndSaidSo) {
  const fs::path dir = freshFolder("stuck");
  fs::create_directories(dir);
  const fs::path file = dir / "store.db";
  {
    std::ofstream out(file, std::ios::binary);
    // A fixed pattern that begins 00 EF DE, and so lacks the text that a SQLite database file
    // starts with.
    for (int i = 0; i < 4096; ++i) out.put(static_cast<char>((i * 7919) & 0xff));
  }
  const std::string before = readBytes(file);
  // Every name the file could be moved to is taken by a folder that is not empty.
  const long long now = static_cast<long long>(std::time(nullptr));
  // The names end in the time in seconds, so the ten folders stop a move up to nine seconds after
  // now; a slower opening would find a free name.
  for (long long t = now; t < now + 10; ++t)
    fs::create_directories(dir / ("store.db.damaged-" + std::to_string(t)) / "x");
  engine::LogCapture cap;
  engine::Store s(file.string(), kQuickRetry);
  EXPECT_TRUE(s.inMemoryOnly());
  EXPECT_FALSE(s.recoveredFromDamage());
  EXPECT_EQ(readBytes(file), before);
  bool said = false;
  for (auto& l : cap.lines()) said = said || l.text.find("cannot be set aside") != std::string::npos;
  EXPECT_TRUE(said) << "the log must not claim the file was kept aside";
  EXPECT_FALSE(cap.containsSubstring("it is kept as"));
}

TEST(StoreFaults, AWriteThatFailsKeepsItsChangesUntilItWorks) {
  const fs::path dir = fs::temp_directory_path() / ("longarm-store-full-" + std::to_string(getpid()));
  inPrivateTmpfs(dir, [&]() -> std::string {
    const fs::path file = dir / "store.db";
    engine::LogCapture cap;
    engine::Store s(file.string(), kQuickRetry);
    s.setInt("levelNo", 3);
    if (!s.flush()) return "the first write failed";
    fillDisk(dir);
    // 8 KiB of new text in each round makes the flush need room that the full disk does not have.
    std::string big(8 * 1024, 'p');
    for (int i = 0; i < 4; ++i) {
      // levelNo goes through 4, 5, 6 and 7, with no write getting through; the reopened store must
      // read the last, 7.
      s.setInt("levelNo", 4 + i);
      s.setString("blob" + std::to_string(i), big);
      if (s.flush()) return "a write on a full disk reported success";
    }
    std::size_t failures = 0;
    for (auto& l : cap.lines()) failures += l.text.find("writing") != std::string::npos;
    // Four flushes fail in a row and must give a single line between them.
    if (failures != 1) return "expected one line for the failing writes, got " + std::to_string(failures);
    if (!s.hasPendingChanges()) return "the changes were dropped";
    fs::remove(dir / "filler");
    if (!s.flush()) return "the write did not work again";
    if (!cap.containsSubstring("is written again")) return "no line says the writes work again";
    engine::Store reopened(file.string());
    if (reopened.getInt("levelNo") != 7) return "the kept changes were not written";
    return {};
  });
}

TEST(StoreFaults, EachFrameCommitsWhatChangedInIt) {
  const fs::path dir = freshFolder("frame");
  const engine::EngineOptions o = storeIn(dir);
  engine::Engine eng(o);
  eng.store().setInt("levelNo", 151);
  // A change is held in memory until the frame ends, so a second connection finds no levelNo and
  // reads 0.
  EXPECT_EQ(engine::Store((dir / "store.db").string()).getInt("levelNo"), 0) << "not before the frame ends";
  eng.frame();
  EXPECT_FALSE(eng.store().hasPendingChanges());
  EXPECT_EQ(engine::Store((dir / "store.db").string()).getInt("levelNo"), 151) << "read by another connection";
}

TEST(StoreFaults, ALockHeldElsewhereNeverStopsTheFrames) {
  const fs::path dir = freshFolder("framelock");
  const engine::EngineOptions o = storeIn(dir);
  engine::LogCapture cap;
  engine::Engine eng(o);
  eng.store().setInt("levelNo", 1);
  eng.frame();
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(o.storeFile.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE; SELECT * FROM kv;", nullptr, nullptr, nullptr), SQLITE_OK);
  // Every frame changes progress while the lock is held for a second. A frame commit that waited out
  // the lock (two seconds a try) would let one frame or none pass in that time.
  std::atomic<bool> held{true};
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    held = false;
  });
  int framesWhileHeld = 0;
  for (; held; ++framesWhileHeld) {
    eng.store().setInt("levelNo", 2 + framesWhileHeld);
    eng.frame();
  }
  release.join();
  std::printf("store faults: %d frames ran while another connection held the lock for 1 s\n", framesWhileHeld);
  // Twenty frames in a second leaves 50 ms for each on average, so a frame that waited two seconds
  // would fail this.
  EXPECT_GE(framesWhileHeld, 20);
  const int last = eng.store().getInt("levelNo");
  // The retry comes after its pause, at a frame end; nothing made meanwhile is lost.
  for (int i = 0; i < 2000 && eng.store().hasPendingChanges(); ++i) {
    // At most 2000 pauses of 5 ms, about ten seconds; a store that never writes again then fails
    // the check below instead of hanging the test.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    eng.frame();
  }
  EXPECT_FALSE(eng.store().hasPendingChanges());
  EXPECT_EQ(engine::Store(o.storeFile).getInt("levelNo"), last);
  EXPECT_TRUE(cap.containsSubstring("is written again"));
}

TEST(StoreFaults, AStoreFileRemovedOrReplacedWhileRunningIsWrittenAnew) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& file)> change;
  };
  // On Linux an open file can be written after its name is gone or taken, so the store's writes
  // would succeed and yet be lost to the next start. The store has to notice that the path no
  // longer leads to its file.
  const Case cases[] = {
      {"the file removed", [](const fs::path& file) { fs::remove(file); }},
      {"the file and its journal removed",
       [](const fs::path& file) {
         for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix);
       }},
      {"another file put in its place",
       [](const fs::path& file) {
         const fs::path other = file.string() + ".other";
         // This file holds levelNo 52 and no weapon, so the reads below tell it from the running
         // store's data.
         writeHealthyStore(other);
         fs::rename(other, file);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = freshFolder("removed");
    const engine::EngineOptions o = storeIn(dir);
    engine::LogCapture cap;
    {
      engine::Engine eng(o);
      eng.store().setInt("levelNo", 7);
      eng.store().setString("weapon", "hammer");
      eng.frame();
      c.change(o.storeFile);
      eng.store().setInt("levelNo", 8);
      eng.frame();
      eng.store().setInt("coins", 30);
      eng.frame();
      EXPECT_FALSE(eng.store().hasPendingChanges());
      engine::Store reader(o.storeFile);
      EXPECT_EQ(reader.getInt("levelNo"), 8) << "the next start must not be level 1";
      EXPECT_EQ(reader.getString("weapon"), "hammer") << "the whole store, not only the last change";
      EXPECT_EQ(reader.getInt("coins"), 30);
    }
    std::size_t said = 0;
    for (auto& l : cap.lines()) said += l.text.find("removed or replaced") != std::string::npos;
    EXPECT_EQ(said, 1u);
    fs::remove_all(dir);
  }
}

TEST(StoreFaults, AQuitUnderALockThatStaysSaysWhatIsLost) {
  const fs::path dir = freshFolder("quitlock");
  const engine::EngineOptions o = storeIn(dir);
  engine::LogCapture cap;
  // Declared outside the block so that the lock outlasts the engine, whose end is the last chance
  // to write.
  sqlite3* other = nullptr;
  {
    engine::Engine eng(o);
    eng.store().setInt("levelNo", 4);
    eng.frame();
    ASSERT_EQ(sqlite3_open(o.storeFile.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE; SELECT * FROM kv;", nullptr, nullptr, nullptr), SQLITE_OK);
    eng.store().setInt("levelNo", 5);
    // This commit fails on the lock and levelNo 5 stays pending, the one change the log counts at
    // the end. The 4 was committed a frame earlier, so it is what the file still holds.
    eng.frame();
    eng.quit();
  }
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(cap.count("Store: 1 change(s) could not be written to " + o.storeFile + " before the game ended"), 1u);
  EXPECT_EQ(engine::Store(o.storeFile).getInt("levelNo"), 4);
  fs::remove_all(dir);
}
