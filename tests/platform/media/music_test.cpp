// The tunes: the sequencer that renders them, and the music player that keeps one playing
// across scene loads.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <stdexcept>

#include "media_fixture.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/audio/clip_synth.hpp"
#include "platform/audio/music_player.hpp"
#include "platform/audio/sequencer.hpp"
#include "platform/audio/tunes.hpp"

namespace zb {
namespace {

using audio::Section;
using audio::Song;

// Largest jump between neighbouring samples. The subtraction is done in int, so even a swing from
// -32768 to 32767 is measured without overflow. Fewer than two samples give 0.
int largestStep(const std::vector<int16_t>& s) {
    int step = 0;
    for (size_t i = 1; i < s.size(); ++i) step = std::max(step, std::abs(s[i] - s[i - 1]));
    return step;
}

// At 44100 frames a second, a step lasts 60 / bpm / stepsPerBeat seconds. "AAB" at 150 with 2
// steps a beat has 24 steps of 0.2 s, or 8820 frames each: 211680 in all.
TEST(Sequencer, LengthIsTheFormsStepsAtTheTempo) {
    struct Case {
        double bpm;
        int stepsPerBeat;
        std::string form;
        size_t frames;
    };
    Song s;
    s.sections['A'] = {.melody = "60 - - - 62 - - -"};             // 8 steps
    s.sections['B'] = {.melody = "60 .", .drums = "k . h . s . h ."};  // the longest line: 8
    // Four notes make four steps: at 120 and 2 steps a beat that is 4 * 11025 = 44100 frames.
    // Counting the bars as steps would give 7.
    s.sections['C'] = {.bass = "36 | 38 | 40 | 41"};                // bars marks are not steps
    // The empty form is a valid song of no frames, not an error.
    for (const Case& c : {Case{120, 2, "A", 88200}, Case{120, 2, "AB", 176400}, Case{120, 4, "AB", 88200},
                          Case{150, 2, "AAB", 211680}, Case{120, 2, "C", 44100}, Case{120, 2, "", 0}}) {
        SCOPED_TRACE(c.form + " at " + std::to_string(c.bpm));
        s.bpm = c.bpm;
        s.stepsPerBeat = c.stepsPerBeat;
        s.form = c.form;
        EXPECT_EQ(audio::songFrames(s), c.frames);
        EXPECT_EQ(audio::renderLoop(s).size(), c.frames);
        // The second argument is a tail in seconds, added after the form: 0.5 s is 22050 frames,
        // even when the form is empty. The predicted count must match the rendered one, since a
        // clip's length is told from the prediction.
        EXPECT_EQ(audio::renderOnce(s, 0.5).size(), c.frames + 22050);
        EXPECT_EQ(audio::onceFrames(s, 0.5), c.frames + 22050);
    }
}

TEST(Sequencer, WhatRingsPastTheEndOfALoopSoundsAgainAtItsStart) {
    // A kick on the last step of a short pass rings on well past the end: the loop must carry
    // it over the join instead of cutting it off there.
    Song s{.bpm = 600, .stepsPerBeat = 1, .form = "A"};
    // A step here is 0.1 s, so the kick starts at frame 13230 of 17640 and has only 4410 frames
    // before the loop ends.
    s.sections['A'] = {.drums = ". . . k"};
    auto loop = audio::renderLoop(s);
    ASSERT_EQ(loop.size(), 17640u);
    // Playback goes from the last sample straight to the first, so this difference is the step
    // heard at the join. It is compared with the loop's own largest step, because a fixed limit
    // would depend on how loud the kick is.
    int join = std::abs(loop.back() - loop.front());
    EXPECT_LE(join, largestStep(loop)) << "the join is a jump no step inside the loop makes";
    int startPeak = 0;  // over the first 20 ms, a whole cycle of the kick's low tone
    for (size_t i = 0; i < 882; ++i) startPeak = std::max(startPeak, std::abs(int(loop[i])));
    EXPECT_GT(startPeak, 3000) << "the kick's ringing goes on at the start";
    // Played once, the same pass starts silent and lets the kick ring out after it.
    auto once = audio::renderOnce(s);
    // The first step is a rest and nothing is carried over from the end, so the first sample is
    // exactly 0. The limit on the last sample checks that the default tail is long enough for the
    // kick to die down.
    EXPECT_EQ(once.front(), 0);
    EXPECT_LT(std::abs(once.back()), 300);
}

TEST(Sequencer, SectionsPlayInTheOrderOfTheForm) {
    Song s{.bpm = 120, .stepsPerBeat = 1, .form = "AB"};
    s.sections['A'] = {.melody = "84 - . ."};  // a high note first, three octaves up
    s.sections['B'] = {.melody = "48 - . ."};  // then a low one
    auto loop = audio::renderLoop(s);
    // Counts sign changes in [from, to) as a rough measure of pitch. Zero counts as not negative,
    // so stretches of silence add none.
    auto crossings = [&](size_t from, size_t to) {
        int n = 0;
        for (size_t i = from + 1; i < to; ++i)
            if ((loop[i - 1] < 0) != (loop[i] < 0)) ++n;
        return n;
    };
    // Both sections are four steps long, so the middle of the loop is exactly where the second one
    // begins.
    const size_t half = loop.size() / 2;
    // MIDI 84 is 36 semitones above 48, which is 8 times the frequency. Asking for only 4 times
    // the crossings leaves room for overtones and for how the notes die away.
    EXPECT_GT(crossings(0, half), crossings(half, loop.size()) * 4);
    s.form = "BA";
    auto swapped = audio::renderLoop(s);
    EXPECT_NE(std::vector<int16_t>(swapped.begin(), swapped.begin() + long(half)),
              std::vector<int16_t>(loop.begin(), loop.begin() + long(half)));
}

// Steps are numbered from 1 in the messages. Each expected text is searched for inside the whole
// message, so a case may give just the part that matters.
TEST(Sequencer, BadPatternsAreRefusedNamingSectionLineAndStep) {
    struct Case {
        Section section;
        std::string form;
        std::string message;
    };
    for (const Case& c : {
             Case{{.melody = "60 - x"}, "A", "section A, melody step 3 (\"x\"): expected a MIDI note"},
             Case{{.bass = "- 40"}, "A", "section A, bass step 1 (\"-\"): a hold with no note before it"},
             Case{{.melody = "60 . -"}, "A", "section A, melody step 3 (\"-\"): a hold with no note"},
             Case{{.melody = "128"}, "A", "section A, melody step 1 (\"128\"): expected a MIDI note 0..127"},
             Case{{.drums = "k q"}, "A", "section A, drums step 2 (\"q\"): expected k, s, h, o"},
             Case{{.counter = "60x"}, "A", "section A, counter step 1 (\"60x\")"},
             Case{{.melody = "60"}, "AZ", "the form names section Z, which the song does not have"},
         }) {
        SCOPED_TRACE(c.message);
        // Section A is present in each case, so the form "AZ" gets as far as the missing Z.
        Song s{.form = c.form};
        s.sections['A'] = c.section;
        try {
            audio::renderLoop(s);
            // Reached only when the render returned without throwing. An exception of another type
            // is not caught here and fails the test too.
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(Tunes, EachLoopsSeamlesslyThroughSectionsThatChange) {
    std::set<std::string_view> loops;
    for (const audio::Tune& t : audio::tunes()) {
        SCOPED_TRACE(std::string(t.name));
        // Tunes played once have no join and no repetition to judge.
        if (!t.loop) continue;
        loops.insert(t.name);
        std::set<char> used(t.song.form.begin(), t.song.form.end());
        EXPECT_GE(used.size(), 2u) << "one section over and over";
        double seconds = double(audio::songFrames(t.song)) / AudioClip::kSampleRate;
        EXPECT_GE(seconds, 12.0);
        // Each section is heard: melody, bass and drums all play in it.
        for (char name : used) {
            // at() throws if the form names a section the song lacks, which fails the test instead
            // of adding an empty section.
            const Section& s = t.song.sections.at(name);
            EXPECT_FALSE(s.melody.empty() || s.bass.empty() || s.drums.empty()) << name;
        }
    }
    // Compared as a whole set, so a loop that is added, renamed or no longer marked as a loop
    // fails here until this list is brought into line.
    EXPECT_EQ(loops, (std::set<std::string_view>{"music_menu", "music", "music_classic", "music_results"}));
}

TEST(Tunes, ATuneKnowsItsLengthBeforeItIsBuiltAndBuildsTheSameInTheBackground) {
    // One looping tune and one played once, so both ways of working out the length are covered.
    for (std::string_view name : {"music_menu", "complete"}) {
        SCOPED_TRACE(std::string(name));
        auto lazy = lazyClip(name);
        const audio::Tune* tune = audio::findTune(name);
        ASSERT_TRUE(tune);
        size_t frames = tune->loop ? audio::songFrames(tune->song) : audio::onceFrames(tune->song);
        EXPECT_DOUBLE_EQ(lazy->length(), double(frames) / AudioClip::kSampleRate);
        EXPECT_FALSE(lazy->built()) << "asking for the length built it";

        synthesizeInBackground(*lazy);
        // Starting the background work must not make the clip count as built. That is expected
        // only after samples() has been asked for, which must give the same samples as a direct
        // synthesis.
        EXPECT_FALSE(lazy->built());
        synthesizeInBackground(*lazy);  // a second call while it builds changes nothing
        EXPECT_EQ(lazy->samples(), synthesizeClip(name)->samples());
        EXPECT_TRUE(lazy->built());
        EXPECT_TRUE(lazy->ready());
        EXPECT_EQ(lazy->samples().size(), frames);
    }
}

struct MusicTest : ::testing::Test, test::MediaFixture {
    // Scenes are loaded by name below, so the index has to be read first. EXPECT is used because
    // the fatal ASSERT macros cannot be used in a constructor.
    MusicTest() { EXPECT_TRUE(engine().loadSceneIndex()); }
    // Counts starts in the backend's record of plays, not the voices, so a tune that was cut and
    // started again shows up as 2.
    size_t starts(std::string_view clip) const {
        auto& p = sound->plays();
        return size_t(std::count_if(p.begin(), p.end(), [&](auto& r) { return r.clip == clip; }));
    }
    // Returns 0 when no voice plays the clip, so callers check for 0 before using the id. With
    // several voices on one clip it gives the first found.
    VoiceId voiceOf(std::string_view clip) const {
        for (auto& [id, v] : sound->voices())
            if (v.clip == clip) return id;
        return 0;
    }
};

TEST_F(MusicTest, TheSameTuneOnTheNextSceneCarriesOnWithoutARestart) {
    ASSERT_TRUE(engine().loadScene("MusicHome"));
    f.frames(3);
    const VoiceId v = voiceOf("music_menu");
    ASSERT_NE(v, 0u);
    // Full volume after three frames: with no tune before it, the first one does not fade in
    // slowly.
    EXPECT_FLOAT_EQ(sound->voices().at(v).volume, 0.7f);
    ASSERT_TRUE(engine().loadScene("MusicHomeAgain"));
    f.seconds(2);
    EXPECT_EQ(starts("music_menu"), 1u) << "restarted on the scene load";
    ASSERT_TRUE(sound->sounding(v));
    EXPECT_FLOAT_EQ(sound->voices().at(v).volume, 0.7f) << "it dipped or faded";
    EXPECT_FALSE(audio.clip("music_menu")->built()) << "headless runs synthesise no tune";
}

TEST_F(MusicTest, AnotherTuneCrossfadesAndNoTuneFadesOut) {
    ASSERT_TRUE(engine().loadScene("MusicHome"));
    f.frames(2);
    const VoiceId menu = voiceOf("music_menu");
    ASSERT_TRUE(engine().loadScene("MusicRace"));
    f.frames(1);
    const VoiceId race = voiceOf("music");
    ASSERT_NE(race, 0u);
    ASSERT_TRUE(sound->sounding(menu));
    // Both volumes are taken while the two voices overlap, so the later checks can show one
    // falling and the other rising.
    float menuBefore = sound->voices().at(menu).volume, raceBefore = sound->voices().at(race).volume;
    EXPECT_LT(menuBefore, 0.7f);
    EXPECT_GT(menuBefore, 0.0f);
    f.frames(6);
    EXPECT_LT(sound->voices().at(menu).volume, menuBefore);
    EXPECT_GT(sound->voices().at(race).volume, raceBefore);
    f.seconds(float(MusicPlayer::kFadeOut));
    EXPECT_FALSE(sound->sounding(menu)) << "the old tune never stopped";
    EXPECT_FLOAT_EQ(sound->voices().at(race).volume, 0.7f);

    // A scene without music lets the tune go, gently.
    ASSERT_TRUE(engine().loadScene("MusicQuiet"));
    f.frames(3);
    // A fatal check, because at() on the next line would throw if the voice were already gone.
    ASSERT_TRUE(sound->sounding(race));
    EXPECT_LT(sound->voices().at(race).volume, 0.7f);
    f.seconds(float(MusicPlayer::kFadeOut));
    EXPECT_FALSE(sound->sounding(race));
    EXPECT_EQ(audio.music().playing(), nullptr);
}

TEST_F(MusicTest, MusicFollowsTheMusicVolumeAndEffectsKeepTheirOwn) {
    // Set before the scene loads: a muted tune must still get a voice, or there would be nothing
    // to turn up later.
    audio.setMusicVolume(0);
    ASSERT_TRUE(engine().loadScene("MusicHome"));
    f.frames(2);
    const VoiceId v = voiceOf("music_menu");
    ASSERT_NE(v, 0u);
    EXPECT_FLOAT_EQ(sound->voices().at(v).volume, 0.0f);
    engine().findPath("/Buttons")->getComponent<AudioSource>()->playOneShot(audio.clip("click"));
    // The effect plays at full volume while the music volume is still 0.
    EXPECT_FLOAT_EQ(sound->plays().back().volume, 1.0f);

    audio.setMusicVolume(0.5f);
    f.frames(1);
    // The source's 0.7 times the setting: 0.7 * 0.5 = 0.35.
    EXPECT_FLOAT_EQ(sound->voices().at(v).volume, 0.35f);
    // Carried on into the next scene, it keeps following the setting.
    ASSERT_TRUE(engine().loadScene("MusicHomeAgain"));
    audio.setMusicVolume(1);
    f.frames(2);
    EXPECT_FLOAT_EQ(sound->voices().at(v).volume, 0.7f);
}

TEST_F(MusicTest, StoppingTheSourceFadesTheTuneAndPlayingAgainBringsItBack) {
    ASSERT_TRUE(engine().loadScene("MusicHome"));
    f.frames(2);
    auto* music = engine().findPath("/BackgroundMusic");
    const VoiceId v = voiceOf("music_menu");
    music->setActive(false);
    // Short enough that the fade is still under way, so the voice can be taken up again.
    f.frames(6);
    ASSERT_TRUE(sound->sounding(v));
    EXPECT_LT(sound->voices().at(v).volume, 0.7f);
    music->setActive(true);  // back before it has faded away: the same voice rises again
    f.seconds(1);
    EXPECT_EQ(starts("music_menu"), 1u);
    EXPECT_FLOAT_EQ(sound->voices().at(v).volume, 0.7f);
    music->setActive(false);
    // A little longer than the whole fade, so the check does not hang on the exact frame where it
    // ends.
    f.seconds(float(MusicPlayer::kFadeOut) + 0.1f);
    EXPECT_FALSE(sound->sounding(v));
}

}  // namespace
}  // namespace zb
