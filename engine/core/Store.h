#pragma once
// The persistent key-value store: integers, floats and texts by key. Writes are kept in memory until
// flush(); a process killed after a flush loses nothing that was flushed (the engine flushes at the end
// of every frame that changed something). SQLite in WAL mode with bound parameters only.
//
// Only a file SQLite reports as corrupt is set aside, as "<file>.damaged-<time>" for inspection, and
// replaced by a fresh store. Any other trouble at opening (disk full, a file-size limit, a lock held by
// another process, a read-only folder) is retried; when it persists the store runs from memory for
// this run, says so in one line, and leaves the file as it is. A failing write keeps its changes
// pending and is tried again, with one line when it starts failing and one when it works again.
// A commit made inside a frame waits at most a few milliseconds for a lock held elsewhere, then backs
// off and tries again later, so a lock never stops the frame loop.
//
// A store file removed or replaced while the game runs (another file, or none, at the path) is
// noticed at the next write: one line, and the whole store is written anew at the path.
//
// A key holds one value of one type; reading it as another type gives the caller's default.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class Store {
 public:
  using Value = std::variant<int, float, std::string>;
  // Observer of every change, for the trace: (operation, key, value or none).
  using Observer = std::function<void(const char* op, const std::string& key, const Value* value)>;

  struct OpenRetry {
    int attempts = 4;             // tries at opening before running from memory
    int pauseMilliseconds = 500;  // between tries (a lock also waits out the busy timeout)
    int busyTimeoutMilliseconds = 2000;
    int frameBusyTimeoutMilliseconds = 4;  // what a commit inside a frame waits for a lock
  };
  // How long a flush may wait for a lock held by another process.
  enum class Wait { ForLock, Briefly };
  // path: the database file; empty for an in-memory store (tests).
  explicit Store(std::string path = {});
  Store(std::string path, OpenRetry retry);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  int getInt(const std::string& key, int fallback = 0) const;
  float getFloat(const std::string& key, float fallback = 0.0f) const;
  std::string getString(const std::string& key, const std::string& fallback = {}) const;
  bool hasKey(const std::string& key) const;
  void setInt(const std::string& key, int value);
  void setFloat(const std::string& key, float value);
  void setString(const std::string& key, const std::string& value);
  void deleteKey(const std::string& key);
  void deleteAll();
  // Writes every change since the last flush in one transaction. False (and a log line) on failure;
  // the changes stay pending and the next flush tries again. Wait::Briefly is for flushes inside a
  // frame: a lock held elsewhere fails the write after frameBusyTimeoutMilliseconds.
  bool flush(Wait wait = Wait::ForLock);
  // The end-of-frame commit: flushes when something changed, but after a failed write waits a moment
  // before trying again, so a full disk or a held lock does not stall every frame.
  void commitFrame();
  bool hasPendingChanges() const { return clearAll_ || !pending_.empty(); }

  const std::string& path() const { return path_; }
  bool recoveredFromDamage() const { return recovered_; }
  // True when no file backs the store (none given, or it could not be used this run).
  bool inMemoryOnly() const { return memoryOnly_; }
  std::size_t pendingChanges() const { return pending_.size(); }
  void setObserver(Observer o) { observer_ = std::move(o); }

  // The default folder: $XDG_DATA_HOME/longarm, else ~/.local/share/longarm.
  static std::string defaultFolder();

 private:
  enum class OpenResult { Ok, Damaged, Unavailable };
  OpenResult open(std::string& reason);
  OpenResult classify(std::string& reason, const char* what);
  OpenResult loadAll(std::string& reason);
  bool setAside(std::string& aside);
  void runFromMemory(const std::string& why);
  void set(const std::string& key, Value v);
  void rememberFileIdentity();
  bool fileWasReplaced() const;
  bool reopenReplacedFile();

  std::string path_;
  struct Db;
  std::unique_ptr<Db> db_;
  std::map<std::string, Value> values_;
  std::map<std::string, std::optional<Value>> pending_;  // none: deleted
  bool clearAll_ = false;
  bool recovered_ = false;
  bool memoryOnly_ = false;
  bool writeFailing_ = false;
  double retryWriteAt_ = 0.0;  // steady-clock seconds
  OpenRetry retry_;
  // The file the connection writes, as (device, inode) when it was opened.
  unsigned long long fileDevice_ = 0;
  unsigned long long fileInode_ = 0;
  bool fileKnown_ = false;
  bool reopenNeeded_ = false;
  Observer observer_;
};

}  // namespace engine
