#include "engine/audio/ClipBank.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/ClipSynth.h"
#include "engine/audio/MusicSynth.h"

namespace engine {

struct ClipBank::State {
  std::mutex mutex;
  std::condition_variable made;
  const std::vector<std::string>& names = ClipBank::clipNames();
  std::vector<std::shared_ptr<AudioClip>> clips = std::vector<std::shared_ptr<AudioClip>>(names.size());
  std::vector<bool> claimed = std::vector<bool>(names.size(), false);  // someone is making it, or has
  std::thread thread;
  std::atomic<bool> stopping = false;  // the bank is going away: the thread makes no more clips

  // Makes the clip at `index` unless someone else has claimed it; waits for it when they have.
  std::shared_ptr<AudioClip> make(std::size_t index) {
    {
      std::unique_lock lock(mutex);
      if (claimed[index]) {
        made.wait(lock, [&] { return clips[index] != nullptr; });
        return clips[index];
      }
      claimed[index] = true;
    }
    std::shared_ptr<AudioClip> clip = synthesizeClip(names[index]);
    {
      std::lock_guard lock(mutex);
      clips[index] = clip;
    }
    made.notify_all();
    return clip;
  }
};

ClipBank::ClipBank(Making making) : state_(std::make_unique<State>()) {
#if !defined(__EMSCRIPTEN__) || defined(__EMSCRIPTEN_PTHREADS__)
  if (making == Making::OnCalls) return;
  try {
    state_->thread = std::thread([s = state_.get()] {
      for (std::size_t i = 0; i < s->names.size() && !s->stopping; ++i) s->make(i);
    });
  } catch (const std::system_error&) {
    // No thread: the clips are made by makeNext() or when first asked for.
  }
#else
  (void)making;
#endif
}

const std::vector<std::string>& ClipBank::clipNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all = synthesizedClipNames();
    const std::vector<std::string>& music = musicTrackNames();
    all.insert(all.end(), music.begin(), music.end());
    return all;
  }();
  return names;
}

ClipBank& ClipBank::shared() {
  static ClipBank bank;
  return bank;
}

// A game that quits before its clips are all made (a one-frame run, a player leaving at once) waits
// for the clip in the making only, not for the rest: the music alone takes half a second.
ClipBank::~ClipBank() {
  state_->stopping = true;
  if (state_->thread.joinable()) state_->thread.join();
}

bool ClipBank::threaded() const { return state_->thread.joinable(); }

std::shared_ptr<AudioClip> ClipBank::take(std::string_view name) {
  for (std::size_t i = 0; i < state_->names.size(); ++i)
    if (state_->names[i] == name) return state_->make(i);
  return nullptr;
}

bool ClipBank::makeNext() {
  if (threaded()) return false;
  for (std::size_t i = 0; i < state_->names.size(); ++i) {
    bool claimed = false;
    {
      std::lock_guard lock(state_->mutex);
      claimed = state_->claimed[i];
    }
    if (!claimed) {
      state_->make(i);
      return true;
    }
  }
  return false;
}

}  // namespace engine
