#pragma once
// The game's sound set, made from oscillators and envelopes. Every effect starts
// and ends at silence and peaks well below full scale, so nothing clicks or clips.
//
//   click, play, bike_click, checkpoint, coin, impact   interface and race sounds
//   complete, fail, purchase, reward                     stingers (tunes.hpp)
//   three, two, one, go                                  countdown beats
//   engine                                               seamless loop to pitch
//   music_menu, music, music_classic, music_results      the tunes, seamless loops (tunes.hpp)

#include <memory>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.hpp"

namespace zb {

// The names above, in that order.
const std::vector<std::string_view>& builtinClipNames();

// A fresh clip for one of those names; null for any other name.
std::shared_ptr<AudioClip> synthesizeClip(std::string_view name);
// The same, synthesised only when its samples are first asked for (AudioClip::samples).
std::shared_ptr<AudioClip> lazyClip(std::string_view name);

// Whether synthesizeInBackground uses a worker thread. Everywhere but a browser build without
// threads; there, a clip is built on the main thread when it is first asked for.
bool backgroundSynthesis();
// Starts building a lazy clip on a worker thread; nothing for a clip built or building.
void synthesizeInBackground(const AudioClip& clip);

}  // namespace zb
