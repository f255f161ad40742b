#pragma once
// The synthesised clips made ahead of play: from the moment the bank is made, a thread of its own
// makes every clip (see ClipSynth.h), so that the first cue of a kind in a level finds its sound
// ready instead of synthesising it in the middle of a frame. Where there are no threads (a web build
// without them) the clips are made one per `makeNext()` call, which the frame loop calls once a frame.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip;

class ClipBank {
 public:
  // The process's bank, made (and its thread started) on the first call. The clips are the same
  // for every engine in the process, so they are made once.
  static ClipBank& shared();
  // What a bank makes: the sound effects, then the music tracks (MusicSynth.h).
  static const std::vector<std::string>& clipNames();

  // Whether a thread of the bank's own makes the clips, or only the calls below do.
  enum class Making { OnThread, OnCalls };
  explicit ClipBank(Making making = Making::OnThread);
  ~ClipBank();  // stops the thread after the clip it is making
  ClipBank(const ClipBank&) = delete;
  ClipBank& operator=(const ClipBank&) = delete;

  // The clip of that name: the one made ahead, waiting for the thread if it is at that clip still,
  // or made now if nothing has made it yet. Null for a name that is not a synthesised clip.
  std::shared_ptr<AudioClip> take(std::string_view name);
  // Makes one clip that is not made yet, unless a thread is at it; false when there is nothing
  // left for the caller to make.
  bool makeNext();
  // Whether a thread makes the clips.
  bool threaded() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace engine
