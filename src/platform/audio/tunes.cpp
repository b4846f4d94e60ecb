/*
 * Holds the tunes as data: small functions each build a Song from pattern text, tunes() gathers
 * them into one table on its first call, and findTune looks a name up in it. Nothing here parses
 * the patterns, so a mistyped token shows up only when the song is rendered. The levels set here
 * are relative, since the renderer scales the finished mix to a fixed peak.
 */
#include "platform/audio/tunes.hpp"

namespace zb::audio {
namespace {

// Four bars of eighths a section; "|" marks the bars.
Song menuTune() {
    // Each section has 32 steps, so AABA is 128 steps of 0.25 s: a loop of 32 seconds.
    Song s{.bpm = 120, .stepsPerBeat = 2, .form = "AABA"};
    // Designated initialisers must follow the order of the fields in Section: melody, bass, drums,
    // counter. Keep the patterns at equal step counts, as one extra token lengthens the whole
    // section and leaves the other parts silent for that step.
    s.sections['A'] = {
        .melody = "76 - 79 - 84 - 79 76 | 74 - 79 - 83 - 79 74 | 72 - 76 - 81 - 79 76 | 77 - 76 - 74 - . .",
        .bass = "48 - . 48 55 - 48 - | 43 - . 43 50 - 43 - | 45 - . 45 52 - 45 - | 41 - . 41 48 - 41 -",
        .drums = "k . h . s . h . | k . h k s . h . | k . h . s . h . | k . h k s . h o",
    };
    s.sections['B'] = {
        .melody = "81 - 79 77 76 - 77 - | 79 - 74 - 71 - 74 - | 76 - 79 - 83 - 81 79 | 81 - - - 76 - . .",
        .bass = "41 - . 41 48 - 41 - | 43 - . 43 50 - 43 - | 40 - . 40 47 - 40 - | 45 - . 45 52 - 45 -",
        .drums = "k . h . s . h . | k . h . s . h o | k . h . s . h . | k . k . s . s s",
        .counter = "69 - - - - - - - | 71 - - - - - - - | 67 - - - - - - - | 69 - - - - - - -",
    };
    s.leadLevel = 0.45f;
    s.drumLevel = 0.5f;
    return s;
}

Song raceTune() {
    // At 150 bpm a step lasts 0.2 s, so the 128 steps take 25.6 seconds.
    Song s{.bpm = 150, .stepsPerBeat = 2, .form = "AABA"};
    // A repeated number strikes the note again: "43 43" is two notes of 0.2 s, where "43 -" would
    // be one of 0.4 s.
    s.sections['A'] = {
        .melody = "79 . 79 78 79 - 74 - | 78 . 78 76 78 - 74 - | 76 . 76 74 76 - 71 - | 72 - 74 - 76 - 78 -",
        .bass = "43 43 55 43 43 43 55 43 | 38 38 50 38 38 38 50 38 | 40 40 52 40 40 40 52 40 | 36 36 48 36 36 36 48 36",
        .drums = "k h s h k k s h | k h s h k h s o | k h s h k k s h | k h s h k s s s",
    };
    s.sections['B'] = {
        .melody = "76 - 72 - 76 - 79 - | 78 - 74 - 78 - 81 - | 79 - 83 - 81 - 79 - | 76 - 74 - 71 - . .",
        .bass = "36 36 48 36 36 36 48 36 | 38 38 50 38 38 38 50 38 | 43 43 55 43 43 43 55 43 | 40 40 52 40 40 40 52 40",
        .drums = "k h s h k h s h | k h s h k k s h | k h s h k h s h | k s s s k s s s",
        .counter = "64 - - - - - - - | 66 - - - - - - - | 67 - - - - - - - | 67 - - - 66 - - -",
    };
    s.leadLevel = 0.42f;
    return s;
}

Song classicTune() {
    // A step here is not a whole number of frames (about 10022.73). The pass of 128 steps is
    // rounded once, to 1282909 frames, or about 29.1 seconds.
    Song s{.bpm = 132, .stepsPerBeat = 2, .form = "ABAB"};
    s.sections['A'] = {
        .melody = "72 - 69 - 72 - 77 - | 76 - 72 - 67 - 72 - | 74 - 77 - 81 - 77 - | 74 - 70 - 72 - - -",
        .bass = "41 . 48 . 41 . 48 . | 48 . 43 . 48 . 43 . | 50 . 45 . 50 . 45 . | 46 . 41 . 46 . 41 .",
        .drums = "k . h . s . h h | k . h . s . h . | k . h . s . h h | k . h . s . h .",
    };
    s.sections['B'] = {
        .melody = "74 74 74 - 72 - 70 - | 72 72 72 - 70 - 69 - | 69 - 72 - 77 - 76 74 | 72 - - - . . . .",
        .bass = "46 . 41 . 46 . 41 . | 48 . 43 . 48 . 43 . | 41 . 48 . 41 . 48 . | 50 . 45 . 50 . 45 .",
        .drums = "k . h . s . h h | k . h . s . h . | k . h . s . h h | k . s . s s s s",
    };
    // Changes the melody's wave alone; the counter line and the bass have fixed waves in the
    // renderer.
    s.leadWave = 1;
    s.leadLevel = 0.6f;
    return s;
}

Song resultsTune() {
    // Two sections of 32 steps at 0.3125 s each make a loop of 20 seconds.
    Song s{.bpm = 96, .stepsPerBeat = 2, .form = "AB"};
    s.sections['A'] = {
        .melody = "76 - - - 79 - 76 - | 72 - - - 76 - 72 - | 69 - 72 - 77 - 76 - | 74 - - - . . . .",
        .bass = "48 - - - 55 - - - | 45 - - - 52 - - - | 41 - - - 48 - - - | 43 - - - 50 - - -",
        .drums = "k . . . s . . . | k . . . s . . . | k . . . s . . . | k . . . s . h h",
        .counter = "64 - - - - - - - | 64 - - - - - - - | 65 - - - - - - - | 67 - - - - - - -",
    };
    s.sections['B'] = {
        .melody = "77 - 76 - 74 - 72 - | 76 - 74 - 72 - 67 - | 74 - 77 - 81 - 79 - | 79 - - - - - . .",
        .bass = "41 - - - 48 - - - | 48 - - - 55 - - - | 50 - - - 45 - - - | 43 - - - 47 - - -",
        .drums = "k . . . s . . . | k . . . s . . . | k . . . s . . . | k . . . s . s s",
        .counter = "65 - - - - - - - | 64 - - - - - - - | 65 - - - - - - - | 62 - - - - - - -",
    };
    s.leadWave = 0;
    s.leadLevel = 0.55f;
    s.drumLevel = 0.4f;
    return s;
}

// Wraps one section as a whole song. The form "A" must match the key the section is stored under,
// or rendering throws. With 4 steps a beat each token is a sixteenth note; the part levels stay at
// Song's defaults.
Song stinger(double bpm, int steps, Section section, int wave = 2) {
    Song s{.bpm = bpm, .stepsPerBeat = steps, .form = "A"};
    s.sections['A'] = std::move(section);
    s.leadWave = wave;
    return s;
}

}  // namespace

// The table is built once, even if several threads make the first call together, and is not
// changed afterwards, so references and pointers into it stay valid until the program exits.
// "complete", for example, has 12 steps of 0.1 s: 1.2 seconds before the tail.
const std::vector<Tune>& tunes() {
    static const std::vector<Tune> all = {
        {"music_menu", menuTune(), true},
        {"music", raceTune(), true},
        {"music_classic", classicTune(), true},
        {"music_results", resultsTune(), true},
        // A fanfare up to the top C. Stingers stay short, as the effects do.
        {"complete",
         stinger(150, 4,
                 {.melody = "72 76 79 84 . 79 84 - - - - -",
                  .bass = "48 - - - . 43 48 - - - - -",
                  .drums = "k . . . s . k . s s k .",
                  .counter = "64 67 72 76 . 72 76 - - - - -"}),
         false},
        // A friendly "wah-wah" down.
        {"fail",
         stinger(120, 4,
                 {.melody = "67 - 66 - 65 - 62 - -",
                  .bass = "43 - 42 - 41 - 38 - -",
                  .drums = "k . . . k . s . ."},
                 1),
         false},
        // A bright "cha-ching".
        {"purchase",
         stinger(160, 4,
                 {.melody = "84 88 91 96 - - - -",
                  .bass = "48 . . . 36 - - -",
                  .drums = "h h h o . . . .",
                  .counter = "76 79 84 88 - - - -"}),
         false},
        // Sparkles climbing for a daily reward.
        {"reward",
         stinger(160, 4,
                 {.melody = "72 76 79 84 76 79 84 88 91 - - -",
                  .bass = "48 - - - 53 - - - 55 - - -",
                  .drums = "k . h . k . h . s . o ."}),
         false},
    };
    return all;
}

// A linear scan with exact, case-sensitive comparison. The returned pointer refers into the static
// table, so the caller must not delete it.
const Tune* findTune(std::string_view name) {
    for (const Tune& t : tunes())
        if (t.name == name) return &t;
    return nullptr;
}

}  // namespace zb::audio
