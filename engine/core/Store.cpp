#include "engine/core/Store.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fmt/format.h>
#include <sqlite3.h>

#include "engine/core/Log.h"

namespace engine {

struct Store::Db {
  sqlite3* handle = nullptr;
  ~Db() {
    if (handle) sqlite3_close(handle);
  }
};

namespace {
enum : int { kInt = 0, kFloat = 1, kText = 2 };

bool exec(sqlite3* db, const char* sql) {
  char* err = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    log::error(fmt::format("Store: {} failed: {}", sql, err ? err : "unknown error"));
    sqlite3_free(err);
    return false;
  }
  return true;
}
}  // namespace

Store::Store(std::string path) : path_(std::move(path)) {
  if (!open()) {
    setAside();
    recovered_ = true;
    if (!open()) {
      log::error("Store: no usable store file; values are kept in memory for this run only");
      db_.reset();
    }
  }
}

Store::~Store() { flush(); }

std::string Store::defaultFolder() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/longarm";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/longarm";
  return ".";
}

bool Store::open() {
  db_ = std::make_unique<Db>();
  values_.clear();
  const std::string file = path_.empty() ? ":memory:" : path_;
  if (!path_.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
  }
  if (sqlite3_open_v2(file.c_str(), &db_->handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    log::error(fmt::format("Store: cannot open {}: {}", file, sqlite3_errmsg(db_->handle)));
    return false;
  }
  sqlite3_busy_timeout(db_->handle, 2000);
  if (!path_.empty() && !exec(db_->handle, "PRAGMA journal_mode=WAL")) return false;
  // FULL: a flushed value is on disk before flush() returns.
  if (!exec(db_->handle, "PRAGMA synchronous=FULL")) return false;
  if (!exec(db_->handle,
            "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)"))
    return false;
  return loadAll();
}

bool Store::loadAll() {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_->handle, "SELECT key, type, value FROM kv", -1, &st, nullptr) != SQLITE_OK) {
    log::error(fmt::format("Store: {} is unreadable: {}", path_, sqlite3_errmsg(db_->handle)));
    return false;
  }
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    if (!k) continue;
    switch (sqlite3_column_int(st, 1)) {
      case kInt: values_[k] = static_cast<int>(sqlite3_column_int64(st, 2)); break;
      case kFloat: values_[k] = static_cast<float>(sqlite3_column_double(st, 2)); break;
      default: {
        const unsigned char* t = sqlite3_column_text(st, 2);
        values_[k] = std::string(t ? reinterpret_cast<const char*>(t) : "");
      }
    }
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) {
    log::error(fmt::format("Store: {} is damaged: {}", path_, sqlite3_errmsg(db_->handle)));
    return false;
  }
  return true;
}

void Store::setAside() {
  db_.reset();
  if (path_.empty()) return;
  const std::string aside = fmt::format("{}.damaged-{}", path_, static_cast<long long>(std::time(nullptr)));
  std::error_code ec;
  std::filesystem::rename(path_, aside, ec);
  for (const char* suffix : {"-wal", "-shm"}) std::filesystem::remove(path_ + suffix, ec);
  log::error(fmt::format("Store: the store file was damaged; it is kept as {} and a fresh store is used", aside));
}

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
  pending_[key] = std::nullopt;
  if (observer_) observer_("delete", key, nullptr);
}

void Store::deleteAll() {
  values_.clear();
  pending_.clear();
  clearAll_ = true;
  if (observer_) observer_("deleteAll", "", nullptr);
}

bool Store::flush() {
  if (observer_) observer_("flush", "", nullptr);
  if (!db_ || (!clearAll_ && pending_.empty())) return db_ != nullptr;
  sqlite3* db = db_->handle;
  if (!exec(db, "BEGIN IMMEDIATE")) return false;
  bool ok = true;
  if (clearAll_) ok = exec(db, "DELETE FROM kv");
  sqlite3_stmt* put = nullptr;
  sqlite3_stmt* del = nullptr;
  ok = ok && sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO kv (key, type, value) VALUES (?1, ?2, ?3)", -1, &put, nullptr) == SQLITE_OK;
  ok = ok && sqlite3_prepare_v2(db, "DELETE FROM kv WHERE key = ?1", -1, &del, nullptr) == SQLITE_OK;
  for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) {
    const std::string& key = it->first;
    sqlite3_stmt* st = it->second ? put : del;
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
  if (!ok) log::error(fmt::format("Store: writing {} failed: {}", path_.empty() ? ":memory:" : path_, sqlite3_errmsg(db)));
  sqlite3_finalize(put);
  sqlite3_finalize(del);
  if (!ok || !exec(db, "COMMIT")) {
    exec(db, "ROLLBACK");
    return false;
  }
  pending_.clear();
  clearAll_ = false;
  return true;
}

}  // namespace engine
