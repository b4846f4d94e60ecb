#pragma once
// The game's tunes and stingers, written for the sequencer (sequencer.hpp).
//
//   music_menu      the home screens and the splash: bright, unhurried
//   music           the live race: quicker, driving bass
//   music_classic   the classic menus and levels: an older, plucky sound
//   music_results   the classic "Game Over" screen: calm
//   complete, fail, purchase, reward      stingers, played once

#include <string_view>

#include "platform/audio/sequencer.hpp"

namespace zb::audio {

struct Tune {
    std::string_view name;
    Song song;
    bool loop;  // tunes loop; stingers play once
};

const std::vector<Tune>& tunes();
const Tune* findTune(std::string_view name);  // null for a name that is not a tune

}  // namespace zb::audio
