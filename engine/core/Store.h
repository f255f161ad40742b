#pragma once
// The persistent key-value store: integers, floats and texts by key. Writes are kept in memory until
// flush(); a process killed after a flush loses nothing that was flushed. SQLite in WAL mode with
// bound parameters only. A damaged or unreadable file is reported, set aside as "<file>.damaged-<time>"
// for inspection, and replaced by a fresh store: the game goes on.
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

  // path: the database file; empty for an in-memory store (tests).
  explicit Store(std::string path = {});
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
  // the changes stay pending and the next flush tries again.
  bool flush();

  const std::string& path() const { return path_; }
  bool recoveredFromDamage() const { return recovered_; }
  std::size_t pendingChanges() const { return pending_.size(); }
  void setObserver(Observer o) { observer_ = std::move(o); }

  // The default folder: $XDG_DATA_HOME/longarm, else ~/.local/share/longarm.
  static std::string defaultFolder();

 private:
  bool open();
  bool loadAll();
  void setAside();
  void set(const std::string& key, Value v);

  std::string path_;
  struct Db;
  std::unique_ptr<Db> db_;
  std::map<std::string, Value> values_;
  std::map<std::string, std::optional<Value>> pending_;  // none: deleted
  bool clearAll_ = false;
  bool recovered_ = false;
  Observer observer_;
};

}  // namespace engine
