#pragma once
// A small step sequencer for the game's tunes: a song is a tempo, named sections of melody,
// bass and drum patterns, and a form that strings the sections together ("AABA"). A loop is
// rendered so that its end joins its start: notes still sounding at the end carry on from the
// first sample, so the repeat has no gap and no click.
//
// Patterns are written one token a step, spaces between:
//   melody, bass   a MIDI note number starts a note, "-" holds it one more step, "." rests
//   drums          k kick, s snare, h hi-hat, o open hat, "." nothing
// "|" may separate bars; it is ignored.
//
//   Song s{.bpm = 120, .stepsPerBeat = 2, .form = "AB"};
//   s.sections['A'] = {"72 - 76 - 79 - 76 -", "48 - - - 43 - - -", "k . h . s . h ."};

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zb::audio {

struct Section {
    std::string melody = {}, bass = {}, drums = {};
    std::string counter = {};  // an optional second, quieter melody line
};

struct Song {
    double bpm = 120;
    int stepsPerBeat = 2;  // 2: each token is an eighth note
    std::string form = {};  // section names in playing order
    std::map<char, Section> sections = {};
    float leadLevel = 0.5f, bassLevel = 0.75f, drumLevel = 0.6f;
    int leadWave = 2;  // 0 sine, 1 triangle, 2 soft square (a few odd harmonics)
};

// Steps in one section: the longest of its patterns.
int sectionSteps(const Section& s);
// The exact length of one pass of the form, in samples at 44.1 kHz.
size_t songFrames(const Song& song);
// One pass of the form as a seamless loop of songFrames(song) samples.
std::vector<int16_t> renderLoop(const Song& song);
// One pass played once, with the last notes ringing out after the form ends.
std::vector<int16_t> renderOnce(const Song& song, double tailSeconds = 0.25);
size_t onceFrames(const Song& song, double tailSeconds = 0.25);  // the length renderOnce gives

// Bad pattern text (an unknown token, a hold with no note before it, a section the form names
// but the song lacks) throws std::invalid_argument naming the section, the line and the token.

}  // namespace zb::audio
