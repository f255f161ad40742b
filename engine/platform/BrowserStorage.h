#pragma once
// Keeps a folder of the browser's in-memory file system in the page's IndexedDB, so that what the
// game writes there (the store) is still there after a reload. Natively every folder already
// persists and these do nothing.
//
// mountPersistentFolder() must run before anything opens a file in the folder; `ready` is called
// once the saved files are back (ok) or could not be read (error says why; the folder then starts
// empty and is still saved from then on). keepPersisted() is called once a frame: it saves the folder
// when a file in it changed, one save at a time, and once more when the page is hidden or closed.
#include <functional>
#include <string>

namespace engine {

void mountPersistentFolder(const std::string& folder, std::function<void(bool ok, const std::string& error)> ready);
void keepPersisted();
// Saves now (after the save under way, if any); the page's unload handler uses it.
void persistNow();
// True when everything in the folder is saved: no save under way and no change since the last one.
bool persistedUpToDate();

}  // namespace engine
