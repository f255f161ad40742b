/*
 * Holds typed key-value data in memory and saves its changes to an SQLite table. Opening loads the
 * table into values_, which answers the getters; setters and deletes change that map at once and
 * queue the same change in pending_ or clearAll_ for flush to write in one transaction. A damaged
 * file is renamed and replaced by a fresh one, while a file that stays unavailable leaves the
 * store running from memory. Failed writes keep their queue, and commitFrame spaces out the
 * retries.
 */
#include "engine/core/Store.h"

#include <fmt/format.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <thread>

#include "engine/core/Log.h"

namespace engine {

// Owns the connection. SQLite can hand out a handle even when opening fails, and that one has to
// be closed too.
struct Store::Db {
  sqlite3* handle = nullptr;
  ~Db() {
    if (handle) sqlite3_close(handle);
  }
};

namespace {
// These numbers are saved in the type column, so changing one would misread the rows of existing
// files.
enum : int { kInt = 0, kFloat = 1, kText = 2 };

}  // namespace

Store::Store(std::string path) : Store(std::move(path), OpenRetry{}) {}

Store::Store(std::string path, OpenRetry retry) : path_(std::move(path)), retry_(retry) {
  std::string reason;
  OpenResult result = open(reason);
  // The first open counts as attempt one: with attempts at 3 there are at most three opens and two
  // pauses. Damage ends the loop at once, since waiting does not repair a file.
  for (int attempt = 1; result == OpenResult::Unavailable && attempt < retry_.attempts; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(retry_.pauseMilliseconds));
    result = open(reason);
  }
  if (result == OpenResult::Unavailable) {
    runFromMemory(
        fmt::format("Store: {} cannot be used now ({}); progress is kept in memory for this run only "
                    "and the file is left as it is",
                    path_, reason));
    return;
  }
  if (result == OpenResult::Damaged) {
    std::string aside;
    if (!setAside(aside)) {
      runFromMemory(
          fmt::format("Store: {} is damaged ({}) and cannot be set aside ({}); it is left as it is and "
                      "progress is kept in memory for this run only",
                      path_, reason, aside));
      return;
    }
    recovered_ = true;
    log::error(fmt::format("Store: the store file was damaged ({}); it is kept as {} and a fresh store is used", reason,
                           aside));
    // The damaged file has been moved away, so this creates an empty one at the same path. It gets
    // a single try, without the pauses above.
    if (open(reason) != OpenResult::Ok)
      runFromMemory(
          fmt::format("Store: no usable store file ({}); progress is kept in memory for this run only", reason));
  }
}

// The owner's last flush (the engine's quit) waits for a lock; the store going away does not wait again.
Store::~Store() { flush(Wait::Briefly); }

// A variable that is set but empty counts as unset; with neither one usable, the current directory
// serves.
std::string Store::defaultFolder() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/longarm";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/longarm";
  return ".";
}

// Without a connection flush returns false and commitFrame does nothing, so changes live in
// values_ alone. Clearing the map drops rows that a failed load had already read.
void Store::runFromMemory(const std::string& why) {
  log::error(why);
  db_.reset();
  values_.clear();
  memoryOnly_ = true;
}

// Only SQLite's own word that the file is not a sound database marks it as damaged.
Store::OpenResult Store::classify(std::string& reason, const char* what) {
  // Call this before anything else uses the connection, because SQLite reports the error of the
  // latest call. Without a handle there is nothing to ask, and the failure counts as a file that
  // cannot be opened.
  const int code = db_ && db_->handle ? sqlite3_extended_errcode(db_->handle) : SQLITE_CANTOPEN;
  reason = fmt::format("{}: {}", what, db_ && db_->handle ? sqlite3_errmsg(db_->handle) : sqlite3_errstr(code));
  // The low byte of an extended code is its primary code: SQLITE_CORRUPT_VTAB is 267, and 267 &
  // 0xff is 11, SQLITE_CORRUPT.
  const int primary = code & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB ? OpenResult::Damaged : OpenResult::Unavailable;
}

// Starts from nothing on each call, closing any earlier connection and emptying values_, so it can
// be repeated after a failure. An empty path opens a private in-memory database and skips the
// journal mode and the integrity check.
Store::OpenResult Store::open(std::string& reason) {
  db_ = std::make_unique<Db>();
  values_.clear();
  memoryOnly_ = path_.empty();
  const std::string file = path_.empty() ? ":memory:" : path_;
  if (!path_.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
  }
  if (sqlite3_open_v2(file.c_str(), &db_->handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
    return classify(reason, "opening");
  // Set before the first statement, since the ones below may already meet a lock held by another
  // process.
  sqlite3_busy_timeout(db_->handle, retry_.busyTimeoutMilliseconds);
  auto run = [&](const char* sql) { return sqlite3_exec(db_->handle, sql, nullptr, nullptr, nullptr) == SQLITE_OK; };
  if (!path_.empty() && !run("PRAGMA journal_mode=WAL")) return classify(reason, "PRAGMA journal_mode=WAL");
  // FULL: a flushed value is on disk before flush() returns.
  if (!run("PRAGMA synchronous=FULL")) return classify(reason, "PRAGMA synchronous=FULL");
  if (!run("CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)"))
    return classify(reason, "creating the table");
  // Taken after the table statement, when the file surely exists at the path.
  rememberFileIdentity();
  if (!path_.empty()) {
    // A page of the file can be damaged where reading the table never looks.
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_->handle, "PRAGMA quick_check", -1, &st, nullptr) != SQLITE_OK)
      return classify(reason, "PRAGMA quick_check");
    const int rc = sqlite3_step(st);
    // A sound file answers with the single row "ok"; otherwise the first row names a problem, and
    // that one is enough. The text is copied because finalizing the statement frees it.
    const unsigned char* verdict = rc == SQLITE_ROW ? sqlite3_column_text(st, 0) : nullptr;
    const std::string answer = verdict ? reinterpret_cast<const char*>(verdict) : "";
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW) return classify(reason, "PRAGMA quick_check");
    if (answer != "ok") {
      reason = "integrity check: " + answer.substr(0, 200);
      return OpenResult::Damaged;
    }
  }
  return loadAll(reason);
}

// Device and inode together identify the file itself, whatever its contents. They stay the same
// across writes but differ when another file takes over the path.
void Store::rememberFileIdentity() {
  struct stat st {};
  fileKnown_ = !path_.empty() && ::stat(path_.c_str(), &st) == 0;
  fileDevice_ = fileKnown_ ? static_cast<unsigned long long>(st.st_dev) : 0;
  fileInode_ = fileKnown_ ? static_cast<unsigned long long>(st.st_ino) : 0;
}

bool Store::fileWasReplaced() const {
  if (!fileKnown_) return false;
  struct stat st {};
  // Only a path that no longer exists counts as replaced. Other failures, such as a denied
  // permission, do not tell which file is there.
  if (::stat(path_.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR;
  return static_cast<unsigned long long>(st.st_dev) != fileDevice_ ||
         static_cast<unsigned long long>(st.st_ino) != fileInode_;
}

// Writes went into a file that is no longer at the path (deleted, or another put in its place): a new
// connection at the path, and everything the game holds goes into it with the next write.
bool Store::reopenReplacedFile() {
  db_.reset();  // the last connection to the old file folds its journal into it and removes it
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
  db_ = std::make_unique<Db>();
  bool ok =
      sqlite3_open_v2(path_.c_str(), &db_->handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
  if (ok) {
    sqlite3_busy_timeout(db_->handle, retry_.busyTimeoutMilliseconds);
    for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL",
                            "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
                            "value)"})
      ok = ok && sqlite3_exec(db_->handle, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  rememberFileIdentity();
  // The next flush empties the table and then writes all of values_, so rows of whatever file now
  // sits at the path do not mix in. This is queued even when opening failed, so a later try still
  // has everything to write.
  clearAll_ = true;
  pending_.clear();
  for (const auto& [key, value] : values_) pending_[key] = value;
  return ok;
}

Store::OpenResult Store::loadAll(std::string& reason) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_->handle, "SELECT key, type, value FROM kv", -1, &st, nullptr) != SQLITE_OK)
    return classify(reason, "reading the table");
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    if (!k) continue;
    switch (sqlite3_column_int(st, 1)) {
      case kInt:
        // flush writes this type from an int, so narrowing loses nothing in rows the store wrote
        // itself.
        values_[k] = static_cast<int>(sqlite3_column_int64(st, 2));
        break;
      case kFloat:
        values_[k] = static_cast<float>(sqlite3_column_double(st, 2));
        break;
      // Any other type code is read as text, and a NULL value becomes an empty string.
      default: {
        const unsigned char* t = sqlite3_column_text(st, 2);
        values_[k] = std::string(t ? reinterpret_cast<const char*>(t) : "");
      }
    }
  }
  sqlite3_finalize(st);
  // The loop also ends on an error, and only SQLITE_DONE proves the whole table was read. After a
  // failure the partly filled values_ is cleared by the next open or by runFromMemory.
  if (rc != SQLITE_DONE) return classify(reason, "reading the table");
  return OpenResult::Ok;
}

// On success `aside` holds the new path, on failure the reason for the constructor's log line. The
// connection is closed first so that SQLite lets go of the files before they are renamed.
bool Store::setAside(std::string& aside) {
  db_.reset();
  aside = fmt::format("{}.damaged-{}", path_, static_cast<long long>(std::time(nullptr)));
  std::error_code ec;
  std::filesystem::rename(path_, aside, ec);
  if (ec) {
    aside = ec.message();
    return false;
  }
  // The journal belongs to the damaged file: it goes with it.
  for (const char* suffix : {"-wal", "-shm"}) {
    std::error_code ignored;
    if (std::filesystem::exists(path_ + suffix, ignored))
      std::filesystem::rename(path_ + suffix, aside + suffix, ignored);
  }
  return true;
}

// The stored type must match, as nothing is converted: after setFloat("x", 2.0f), getInt("x", 7)
// returns 7. The other getters work alike.
int Store::getInt(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* v = std::get_if<int>(&it->second)) return *v;
  return fallback;
}

float Store::getFloat(const std::string& key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* v = std::get_if<float>(&it->second)) return *v;
  return fallback;
}

std::string Store::getString(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  return fallback;
}

bool Store::hasKey(const std::string& key) const { return values_.count(key) != 0; }

// Readers see the value at once, but the disk does not until a flush. Setting a key again before
// then overwrites its queued entry, so only the last value is written.
void Store::set(const std::string& key, Value v) {
  values_[key] = v;
  pending_[key] = v;
  if (observer_) observer_("set", key, &values_[key]);
}

void Store::setInt(const std::string& key, int value) { set(key, value); }
void Store::setFloat(const std::string& key, float value) { set(key, value); }
void Store::setString(const std::string& key, const std::string& value) { set(key, value); }

void Store::deleteKey(const std::string& key) {
  values_.erase(key);
  // An empty entry tells flush to delete the row. Merely dropping the key from pending_ would
  // leave the old row to return at the next start.
  pending_[key] = std::nullopt;
  if (observer_) observer_("delete", key, nullptr);
}

void Store::deleteAll() {
  values_.clear();
  // Changes queued earlier are void now. Ones made after this call still survive, because flush
  // empties the table before it applies pending_.
  pending_.clear();
  clearAll_ = true;
  if (observer_) observer_("deleteAll", "", nullptr);
}

bool Store::flush(Wait wait) {
  if (observer_) observer_("flush", "", nullptr);
  // With nothing to write the result only says whether there is a connection.
  if (!db_ || (!clearAll_ && pending_.empty())) return db_ != nullptr;
  if (reopenNeeded_ || fileWasReplaced()) {
    if (!reopenNeeded_)
      log::error(fmt::format(
          "Store: {} was removed or replaced while the game ran; the whole store is written anew there", path_));
    // Stays set until a reopen succeeds. A failed try may already have recorded the new file's
    // identity, so fileWasReplaced alone would not ask for another.
    reopenNeeded_ = true;
    if (!reopenReplacedFile()) {
      // Only the first failure of a series is logged; a successful commit clears the flag.
      if (!writeFailing_)
        log::error(
            fmt::format("Store: {} cannot be made anew ({}); the changes are kept and written when it works "
                        "again",
                        path_, db_->handle ? sqlite3_errmsg(db_->handle) : "no connection"));
      writeFailing_ = true;
      return false;
    }
    reopenNeeded_ = false;
  }
  // Taken only now, because reopening above replaces the connection and its handle.
  sqlite3* db = db_->handle;
  auto failed = [&] {
    if (!writeFailing_)
      log::error(fmt::format("Store: writing {} failed ({}); the changes are kept and written when it works again",
                             path_.empty() ? ":memory:" : path_, sqlite3_errmsg(db)));
    writeFailing_ = true;
    return false;
  };
  // Inside a frame a lock held elsewhere fails the write quickly; the frame commit tries again later.
  struct BusyTimeout {
    sqlite3* db;
    int restore;
    // Puts the normal timeout back on every way out of flush; -1 means it was not changed.
    ~BusyTimeout() {
      if (restore >= 0) sqlite3_busy_timeout(db, restore);
    }
  } busy{db, wait == Wait::Briefly ? retry_.busyTimeoutMilliseconds : -1};
  if (wait == Wait::Briefly) sqlite3_busy_timeout(db, retry_.frameBusyTimeoutMilliseconds);
  // Takes the write lock up front, so a lock held elsewhere shows here, before there is anything
  // to roll back.
  if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return failed();
  bool ok = true;
  if (clearAll_) ok = sqlite3_exec(db, "DELETE FROM kv", nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_stmt* put = nullptr;
  sqlite3_stmt* del = nullptr;
  ok = ok && sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO kv (key, type, value) VALUES (?1, ?2, ?3)", -1, &put,
                                nullptr) == SQLITE_OK;
  ok = ok && sqlite3_prepare_v2(db, "DELETE FROM kv WHERE key = ?1", -1, &del, nullptr) == SQLITE_OK;
  for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) {
    const std::string& key = it->first;
    sqlite3_stmt* st = it->second ? put : del;
    // Both statements are reused from key to key, and a stepped one must be reset before it can be
    // bound again.
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    sqlite3_bind_text(st, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (it->second) {
      const Value& v = *it->second;
      if (auto* i = std::get_if<int>(&v)) {
        sqlite3_bind_int(st, 2, kInt);
        sqlite3_bind_int64(st, 3, *i);
      } else if (auto* f = std::get_if<float>(&v)) {
        sqlite3_bind_int(st, 2, kFloat);
        sqlite3_bind_double(st, 3, *f);
      } else {
        const std::string& s = std::get<std::string>(v);
        sqlite3_bind_int(st, 2, kText);
        sqlite3_bind_text(st, 3, s.c_str(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      }
    }
    ok = sqlite3_step(st) == SQLITE_DONE;
  }
  // Logged before the finalize and rollback calls, which could change the connection's error
  // message.
  if (!ok) failed();
  // Finalizing null does nothing, so this also holds when a prepare above failed.
  sqlite3_finalize(put);
  sqlite3_finalize(del);
  if (ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) ok = failed();
  if (!ok) {
    // A failed COMMIT can leave the transaction open, which would make the next BEGIN fail. The
    // queue is untouched, so the next flush tries the same changes again.
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  if (writeFailing_) log::info(fmt::format("Store: {} is written again", path_));
  writeFailing_ = false;
  pending_.clear();
  clearAll_ = false;
  return true;
}

void Store::commitFrame() {
  if (!db_ || !hasPendingChanges()) return;
  const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  // After a failed try the next waits two seconds: one that ended at 100.0 sets 102.0, so a call
  // at 101.5 returns here. A direct flush is not held back.
  if (writeFailing_ && now < retryWriteAt_) return;
  if (flush(Wait::Briefly)) return;
  // Counted from the end of the try, so retries never run back to back.
  retryWriteAt_ = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count() + 2.0;
}

}  // namespace engine
