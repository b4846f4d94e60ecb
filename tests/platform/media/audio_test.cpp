/*
 * Checks the synthesised clips, the AudioSource component and the volume settings against a
 * recording sound device. That device keeps two views: plays() is the history of everything
 * started, and voices() is what sounds now. The tests start sounds through a source, advance the
 * engine by frames or seconds, and compare the two. Clips are found by name and are built only
 * when first needed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "media_fixture.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/audio/clip_synth.hpp"
#include "platform/engine/resources.hpp"

namespace zb {
namespace {

struct AudioTest : ::testing::Test, test::MediaFixture {
    // Set up while the object is off, as scene data is, so playOnAwake sees the clip.
    AudioSource* source(GameObject* o, std::string clipName, bool loop, bool playOnAwake) {
        o->setActive(false);
        auto* s = o->addComponent<AudioSource>();
        s->clip = audio.clip(clipName);
        s->loop = loop;
        s->playOnAwake = playOnAwake;
        // Activating enables the source, so with playOnAwake set the clip is already playing when
        // this returns.
        o->setActive(true);
        return s;
    }
    size_t countPlays(std::string_view clipName) const {
        // Looks through the history, so plays that have since been stopped are counted as well.
        auto& p = sound->plays();
        return size_t(
            std::count_if(p.begin(), p.end(), [&](auto& r) { return r.clip == clipName; }));
    }
};

// A rough measure of pitch: a pure tone crosses zero twice per cycle, so 440 Hz gives about 880. A
// sample of 0 counts as positive, and the result is rounded down.
int zeroCrossingsPerSecond(const AudioClip& c) {
    int n = 0;
    for (size_t i = 1; i < c.samples().size(); ++i)
        if ((c.samples()[i - 1] < 0) != (c.samples()[i] < 0)) ++n;
    return int(n / c.length());
}

TEST_F(AudioTest, EveryClipIsSynthesisedAudibleUnclippedAndSilentAtItsEdges) {
    for (auto name : builtinClipNames()) {
        SCOPED_TRACE(std::string(name));
        auto c = audio.clip(name);
        ASSERT_TRUE(c);
        EXPECT_EQ(c->name, name);
        EXPECT_GT(c->length(), 0.02);
        // peak is the loudest sample and step the largest jump between two neighbours, which
        // serves below as the measure for a loop point.
        int peak = 0, step = 0;
        for (size_t i = 0; i < c->samples().size(); ++i) {
            peak = std::max(peak, std::abs(int(c->samples()[i])));
            // The first sample has no neighbour before it.
            if (i) step = std::max(step, std::abs(c->samples()[i] - c->samples()[i - 1]));
        }
        EXPECT_GT(peak, 8000) << "too quiet to hear";
        EXPECT_LT(peak, 32000) << "no headroom: it clips when sounds overlap";
        int first = c->samples().front(), last = c->samples().back();
        // These clips loop, so last and first are played next to each other. The others start from
        // silence and end in it, and so must be near 0 at both ends.
        if (name == "engine" || name.starts_with("music")) {
            // A loop point is no bigger a jump than any step inside the clip.
            EXPECT_LE(std::abs(last - first), step);
        } else {
            EXPECT_LT(c->length(), 1.5) << "effects are short";
            EXPECT_LT(std::abs(first), 300) << "starts with a click";
            EXPECT_LT(std::abs(last), 300) << "ends with a click";
        }
    }
    EXPECT_GE(audio.clip("music")->length(), 2.0);
    // "go" has to sound clearly higher than "three", by at least half as much again.
    EXPECT_GT(zeroCrossingsPerSecond(*audio.clip("go")),
              zeroCrossingsPerSecond(*audio.clip("three")) * 3 / 2);
    // An unknown name gives null and no substitute sound.
    EXPECT_EQ(audio.clip("boing"), nullptr);
}

TEST_F(AudioTest, SceneAssetsAreTheClipsSynthesisedOnceAndUnknownNamesAreClearErrors) {
    std::string error;
    auto a = engine().resources().load<AudioClip>("coin", error);
    auto b = engine().resources().load<AudioClip>("coin", error);
    // Pointers are compared, not samples: the resource loader and the audio service must hand out
    // the same clip.
    EXPECT_EQ(a, audio.clip("coin"));
    EXPECT_EQ(a, b);

    ASSERT_TRUE(engine().loadSceneIndex());
    EXPECT_FALSE(engine().loadScene("BadClip"));
    EXPECT_TRUE(
        f.logged("BadClip.json: /objects/0/components/0/clip: AudioClip \"boing\" "
                 "cannot be loaded: there is no clip of that name"));
    EXPECT_TRUE(f.logged("coin"));  // the message lists the names there are
}

TEST_F(AudioTest, AClipIsSynthesisedTheFirstTimeItPlaysAndNoSooner) {
    // Fetching a clip by name must not build it, or the loop below would find "coin" built.
    auto coin = audio.clip("coin");
    GameObject* o = make("Bike");
    source(o, "engine", true, false);  // holds its clip, does not play it
    f.frames(2);
    for (auto name : builtinClipNames()) EXPECT_FALSE(audio.clip(name)->built()) << name;

    o->getComponent<AudioSource>()->playOneShot(coin);
    EXPECT_TRUE(coin->built());
    // Compared with a clip made directly, so building late must not change the sound.
    EXPECT_EQ(coin->samples(), synthesizeClip("coin")->samples()) << "the same sound either way";
    // Playing one clip builds that one only, even though the same source holds "engine".
    EXPECT_FALSE(audio.clip("engine")->built());
    EXPECT_EQ(lazyClip("boing"), nullptr);
}

TEST_F(AudioTest, OneShotsInTheSameFrameOverlapEachOtherAndTheMainClip) {
    GameObject* o = make("Bike");
    // Starts the engine loop on activation, which makes it plays[0]; the one-shots follow as 1 to
    // 3.
    auto* s = source(o, "engine", true, true);
    f.frames(1);
    s->playOneShot(audio.clip("coin"));
    s->playOneShot(audio.clip("checkpoint"), 0.5f);
    s->playOneShot(audio.clip("coin"));

    auto& plays = sound->plays();
    ASSERT_EQ(plays.size(), 4u);
    EXPECT_EQ(plays[0].clip, "engine");
    EXPECT_TRUE(plays[0].loop);
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_TRUE(plays[i].oneShot);
        EXPECT_EQ(plays[i].frame, plays[1].frame);
    }
    EXPECT_FLOAT_EQ(plays[2].volume, 0.5f);
    EXPECT_EQ(sound->voices().size(), 4u) << "nothing stopped or replaced anything";
    EXPECT_TRUE(s->isPlaying());
    s->play();  // restarting the main clip replaces only the main clip
    // Still four: the old engine voice has gone and a new one has taken its place, beside three
    // untouched one-shots.
    EXPECT_EQ(sound->voices().size(), 4u);
    EXPECT_FALSE(sound->sounding(plays[0].voice));

    f.seconds(1.0f);
    EXPECT_EQ(sound->voices().size(), 1u) << "one-shots run out, the loop goes on";
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioTest, ListenerVolumeIsGlobalAndClamped) {
    EXPECT_FLOAT_EQ(audio.listenerVolume(), 1.0f);
    EXPECT_FLOAT_EQ(sound->masterVolume(), 1.0f);
    // Pairs of the volume asked for and the volume expected. Values outside 0 to 1 are brought to
    // the nearer end, as 1.5 to 1 and -2 to 0.
    const std::pair<float, float> cases[] = {{0, 0}, {0.25f, 0.25f}, {1.5f, 1}, {-2, 0}, {1, 1}};
    for (auto [asked, got] : cases) {
        audio.setListenerVolume(asked);
        EXPECT_FLOAT_EQ(audio.listenerVolume(), got) << asked;
        // The device must get the clamped value too, not the one asked for.
        EXPECT_FLOAT_EQ(sound->masterVolume(), got) << asked;
    }
}

TEST_F(AudioTest, DisablingTheSourceOrDeactivatingItsObjectSilencesIt) {
    GameObject* o = make("Music");
    auto* s = source(o, "music", true, true);
    f.frames(2);
    s->playOneShot(audio.clip("fail"));
    ASSERT_EQ(sound->voices().size(), 2u);

    // Disabling the component alone is enough; the object itself stays active.
    s->setEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(sound->voices().empty()) << "the loop and the one-shot both stop";
    s->play();
    EXPECT_TRUE(sound->voices().empty()) << "a disabled source does not play";

    s->setEnabled(true);  // plays on enable again
    EXPECT_TRUE(s->isPlaying());
    // One play from the activation and one from enabling again. The play() on the disabled source
    // left no entry.
    EXPECT_EQ(countPlays("music"), 2u);
    f.seconds(10);
    EXPECT_TRUE(s->isPlaying()) << "a loop plays until stopped";

    o->setActive(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(sound->voices().empty());
}

TEST_F(AudioTest, AClipThatDoesNotLoopPlaysForItsLengthAtItsPitch) {
    GameObject* o = make("Sfx");
    auto* s = source(o, "complete", false, false);
    EXPECT_FALSE(s->isPlaying()) << "playOnAwake off";
    s->pitch = 2;
    s->play();
    // At pitch 2 the clip takes half its length. The checks fall 0.05 s before and after that
    // moment, which leaves room for whole frames.
    double half = audio.clip("complete")->length() / 2;
    f.seconds(float(half) - 0.05f);
    EXPECT_TRUE(s->isPlaying());
    f.seconds(0.1f);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(sound->voices().empty());
}

TEST_F(AudioTest, VolumePitchAndMuteReachASoundingVoiceByTheEndOfTheFrame) {
    GameObject* o = make("Bike");
    auto* s = source(o, "engine", true, true);
    // The id of the voice is kept because at(v) throws once that voice is gone, so the checks
    // below also show that the changes did not restart the sound.
    VoiceId v = sound->plays().back().voice;
    s->pitch = 1.6f;
    s->volume = 0.4f;
    f.frames(1);
    EXPECT_FLOAT_EQ(sound->voices().at(v).pitch, 1.6f);
    EXPECT_FLOAT_EQ(sound->voices().at(v).volume, 0.4f);
    s->mute = true;
    f.frames(1);
    EXPECT_FLOAT_EQ(sound->voices().at(v).volume, 0.0f);
    EXPECT_TRUE(sound->sounding(v)) << "muting keeps the voice going";
}

TEST_F(AudioTest, MusicAndSoundVolumesScaleTheirOwnSourcesOnly) {
    GameObject* m = make("Music");
    auto* music = source(m, "music", true, false);
    // Set before the first play, which is why this source is made with playOnAwake off.
    music->music = true;
    music->volume = 0.8f;
    music->play();
    GameObject* b = make("Bike");
    auto* engine = source(b, "engine", true, true);
    engine->volume = 0.5f;
    // Taken in the order of starting: the music was played first, the engine on its activation.
    const VoiceId mv = sound->plays().at(0).voice, ev = sound->plays().at(1).voice;

    audio.setMusicVolume(0.5f);
    audio.setSoundVolume(2);  // clamped
    f.frames(1);
    // 0.8 of the source times 0.5 for music gives 0.4. The engine keeps its 0.5, as the sound
    // volume was clamped from 2 to 1.
    EXPECT_FLOAT_EQ(sound->voices().at(mv).volume, 0.4f);
    EXPECT_FLOAT_EQ(sound->voices().at(ev).volume, 0.5f);
    EXPECT_FLOAT_EQ(audio.soundVolume(), 1);

    audio.setSoundVolume(0.25f);
    f.frames(1);
    EXPECT_FLOAT_EQ(sound->voices().at(ev).volume, 0.125f);
    engine->playOneShot(audio.clip("coin"));
    // A one-shot starts at the scaled volume, 0.5 * 0.25 = 0.125, without waiting for a frame.
    EXPECT_FLOAT_EQ(sound->plays().back().volume, 0.125f);
    EXPECT_FLOAT_EQ(sound->voices().at(mv).volume, 0.4f);
}

}  // namespace
}  // namespace zb
