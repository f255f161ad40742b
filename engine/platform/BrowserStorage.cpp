#include "engine/platform/BrowserStorage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <filesystem>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Kept in a static by state(), because the callbacks arrive after the call that started them has
// returned. An empty folder name means nothing has been mounted.
struct Persisted {
  std::string folder;
  std::function<void(bool, const std::string&)> ready;
  // What the folder looked like at the last save: (name, size, modification time) of each file.
  std::string lastSeen;
  // True from startSave() until longarm_storage_saved(); `again` notes that another save was asked
  // for in between.
  bool saving = false;
  bool again = false;
};
Persisted& state() {
  static Persisted s;
  return s;
}

// A file's modification time in milliseconds, as the browser's file system keeps it and compares it
// when it saves. The C library's view of it has whole seconds only: a store written again within the
// same second at the same size looked unchanged, so the change was neither saved nor reported unsaved.
double modifiedMs(const std::string& path) {
  return EM_ASM_DOUBLE(
      {
        try {
          return FS.stat(UTF8ToString($0)).mtime.getTime();
        } catch (e) {
          return -1;
        }
      },
      path.c_str());
}

std::string snapshot(const std::string& folder) {
  std::string seen;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    std::error_code ignored;
    const auto size = static_cast<unsigned long long>(entry.is_regular_file(ignored) ? entry.file_size(ignored) : 0);
    const auto time = static_cast<long long>(modifiedMs(entry.path().string()));
    seen += entry.path().filename().string() + ":" + std::to_string(size) + ":" + std::to_string(time) + ";";
  }
  return seen;
}

void startSave();

}  // namespace
}  // namespace engine

extern "C" {
// The snapshot is taken before ready() runs, so files written by that callback count as changes
// and get saved. `error` is copied into a string because the JavaScript side frees it right after
// this call.
EMSCRIPTEN_KEEPALIVE void longarm_storage_loaded(int ok, const char* error) {
  auto& s = engine::state();
  s.lastSeen = engine::snapshot(s.folder);
  if (!ok) engine::log::error(std::string("storage: the saved files cannot be read (") + error + "); starting empty");
  if (s.ready) s.ready(ok != 0, ok ? std::string() : std::string(error));
}

EMSCRIPTEN_KEEPALIVE void longarm_storage_saved(int ok, const char* error) {
  auto& s = engine::state();
  s.saving = false;
  if (!ok) {
    // Kept for the next change or the next page-hide: nothing in memory is lost.
    engine::log::error(std::string("storage: saving failed (") + error + ")");
    // Forgets the snapshot, so the next keepPersisted() finds a difference for a folder with
    // entries and tries again.
    s.lastSeen.clear();
  }
  // `saving` is already false at this point; otherwise startSave() would only set `again` once
  // more and return.
  if (s.again) {
    s.again = false;
    engine::startSave();
  }
}
}

namespace engine {
namespace {

void startSave() {
  auto& s = state();
  if (s.saving) {
    s.again = true;
    return;
  }
  s.saving = true;
  // Taken before the copy begins, so a file changed during the save differs from it and leads to
  // another save.
  s.lastSeen = snapshot(s.folder);
  EM_ASM({
    FS.syncfs(false, function(err) {
      const ptr = Module.longarmText(err ? String(err.message || err) : "");
      _longarm_storage_saved(err ? 0 : 1, ptr);
      _free(ptr);
      if (Module.onStorageSaved) Module.onStorageSaved(!err);
    });
  });
}

}  // namespace

void mountPersistentFolder(const std::string& folder, std::function<void(bool ok, const std::string& error)> ready) {
  auto& s = state();
  s.folder = folder;
  s.ready = std::move(ready);
  EM_ASM(
      {
        const folder = UTF8ToString($0);
        Module.longarmText = function(text) {
          const bytes = lengthBytesUTF8(text) + 1;
          const ptr = _malloc(bytes);
          stringToUTF8(text, ptr, bytes);
          return ptr;
        };
        // A save counts once the browser has it on disk: its default ("relaxed") writes may still sit
        // in the browser's memory when it reports them done, and a browser killed then loses a save
        // the page had reported. Every write of the folder's database asks for "strict" instead.
        if (!IDBFS.longarmStrict) {
          IDBFS.longarmStrict = true;
          const getDB = IDBFS.getDB;
          IDBFS.getDB = function(name, callback) {
            getDB(name, function(err, db) {
              if (db && !db.longarmStrict) {
                db.longarmStrict = true;
                const transaction = db.transaction.bind(db);
                db.transaction = function(stores, mode, options) {
                  return transaction(stores, mode, options || (mode === "readwrite" ? { durability: "strict" } : undefined));
                };
              }
              callback(err, db);
            });
          };
        }
        try {
          FS.mkdirTree(folder);
          FS.mount(IDBFS, {}, folder);
        } catch (e) {
          const ptr = Module.longarmText("cannot mount " + folder + ": " + e);
          _longarm_storage_loaded(0, ptr);
          _free(ptr);
          return;
        }
        // Saved once more when the page goes away (a reload, a closed tab, a phone sending it to the
        // background).
        const save = function() { if (document.visibilityState === "hidden") _longarm_storage_persist_now(); };
        document.addEventListener("visibilitychange", save);
        window.addEventListener("pagehide", function() { _longarm_storage_persist_now(); });
        const loaded = function(err) {
          const ptr = Module.longarmText(err ? String(err.message || err) : "");
          _longarm_storage_loaded(err ? 0 : 1, ptr);
          _free(ptr);
        };
        // The page may have read the folder's database while the code downloaded (shell.html): its
        // entries go into the folder as the file system's own read puts them (parents first), and
        // its open database serves the saves. Anything amiss, and the folder is read here instead.
        const early = Module.longarmSavedRead;
        Module.longarmSavedRead = null;
        if (!early || early.folder !== folder) return FS.syncfs(true, loaded);
        early.read
            .then(function(saved) {
              if (saved.db.version !== IDBFS.DB_VERSION || IDBFS.dbs[folder]) {
                saved.db.close();
                throw new Error("not the file system's database");
              }
              IDBFS.dbs[folder] = saved.db;
              const paths = Array.from(saved.entries.keys()).sort();
              for (const path of paths) {
                let failed = null;
                IDBFS.storeLocalEntry(path, saved.entries.get(path), function(err) { failed = err; });
                if (failed) throw failed;
              }
              return true;
            })
            .catch(function(e) {
              if (!(e && e.message === "no saved files")) console.warn("storage: reading the saved files again (" + e + ")");
              return false;
            })
            .then(function(taken) {
              if (taken) loaded(null);
              else FS.syncfs(true, loaded);
            });
      },
      folder.c_str());
}

void keepPersisted() {
  auto& s = state();
  if (s.folder.empty()) return;
  if (snapshot(s.folder) != s.lastSeen) startSave();
}

// Skips the comparison that keepPersisted() makes and saves even if nothing seems changed.
void persistNow() {
  if (!state().folder.empty()) startSave();
}

bool persistedUpToDate() {
  const auto& s = state();
  return s.folder.empty() || (!s.saving && !s.again && snapshot(s.folder) == s.lastSeen);
}

}  // namespace engine

extern "C" EMSCRIPTEN_KEEPALIVE void longarm_storage_persist_now() { engine::persistNow(); }

#else

namespace engine {

// Calls ready() before returning, whereas in the browser it usually comes later.
void mountPersistentFolder(const std::string&, std::function<void(bool ok, const std::string& error)> ready) {
  if (ready) ready(true, {});
}
void keepPersisted() {}
void persistNow() {}
bool persistedUpToDate() { return true; }

}  // namespace engine

#endif
