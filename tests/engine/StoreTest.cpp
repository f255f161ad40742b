/*
 * Checks that values written to an engine::Store outlive the object that wrote them: across a
 * normal close, across a process killed without warning, and after the file has been replaced with
 * garbage. Each test takes its own empty directory from freshDir and proves persistence by opening
 * another Store on the same path, since the writing object could answer from memory.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Store.h"

namespace fs = std::filesystem;

namespace {
std::string freshDir(const char* name) {
  // The process id separates concurrent runs and the name separates tests within a run; an earlier
  // process may have had the same id, hence the removal below.
  fs::path d = fs::temp_directory_path() / ("longarm-store-" + std::string(name) + "-" + std::to_string(getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  return d.string();
}
}  // namespace

TEST(Store, RoundTripDefaultsAndTypes) {
  const std::string dir = freshDir("rt");
  {
    engine::Store s(dir + "/store.db");
    EXPECT_EQ(s.getInt("levelNo", 1), 1) << "the caller's default for a missing key";
    s.setInt("levelNo", 7);
    s.setFloat("volume", 0.5f);
    // Quotes and SQL text must come back unchanged, which holds only if the value is handled as
    // data.
    s.setString("name", "it's \"quoted\"; DROP TABLE kv; --");
    s.setInt("gone", 3);
    s.deleteKey("gone");
    EXPECT_TRUE(s.flush());
  }
  engine::Store s(dir + "/store.db");
  EXPECT_EQ(s.getInt("levelNo", 1), 7);
  EXPECT_FLOAT_EQ(s.getFloat("volume", 0.0f), 0.5f);
  EXPECT_EQ(s.getString("name"), "it's \"quoted\"; DROP TABLE kv; --");
  EXPECT_FALSE(s.hasKey("gone"));
  EXPECT_EQ(s.getFloat("levelNo", -1.0f), -1.0f) << "reading a key as another type gives the default";
  s.deleteAll();
  s.flush();
  // The first store is still open here, so the second can learn of the deletion only through the
  // file.
  EXPECT_FALSE(engine::Store(dir + "/store.db").hasKey("levelNo"));
}

TEST(Store, ProcessKilledRightAfterFlushLosesNothing) {
  const std::string file = freshDir("kill") + "/store.db";
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    engine::log::setConsoleEnabled(false);
    auto* s = new engine::Store(file);  // never destroyed: the kill is the only ending
    for (int i = 0; i < 1000; ++i) s->setInt("k" + std::to_string(i), i);
    s->flush();
    s->setInt("unflushed", 1);
    // SIGKILL cannot be caught, so no destructor or exit handler gets a chance to write
    // "unflushed".
    raise(SIGKILL);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  engine::Store s(file);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(s.getInt("k" + std::to_string(i), -1), i);
  EXPECT_FALSE(s.hasKey("unflushed"));
}

TEST(Store, GarbageFileIsSetAsideAndAFreshStoreIsUsed) {
  const std::string dir = freshDir("garbage");
  const std::string file = dir + "/store.db";
  {
    std::ofstream out(file, std::ios::binary);
    // The multiplier is odd, so every run of 256 bytes holds each byte value once (0, 239, 222 and
    // so on), identically in each run.
    for (int i = 0; i < 4096; ++i) out.put(static_cast<char>((i * 7919) & 0xff));
  }
  // The capture must exist before the store, because the damage is reported while the store is
  // being constructed.
  engine::LogCapture cap;
  engine::Store s(file);
  EXPECT_TRUE(s.recoveredFromDamage());
  EXPECT_TRUE(cap.containsSubstring("damaged"));
  s.setInt("levelNo", 2);
  EXPECT_TRUE(s.flush());
  int asides = 0;
  for (auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find("store.db.damaged-") == 0) ++asides;
  EXPECT_EQ(asides, 1) << "the damaged file is kept for inspection";
  EXPECT_EQ(engine::Store(file).getInt("levelNo"), 2);
}
