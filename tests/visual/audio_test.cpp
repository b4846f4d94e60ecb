// Sound through SDL_mixer on SDL's dummy device, and the resampling behind pitch.

#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "platform/audio/clip_synth.hpp"
#include "platform/audio/null_audio_backend.hpp"
#include "platform/audio/sdl/resample.hpp"
#include "platform/audio/sdl/sdl_mixer_backend.hpp"
#include "platform/engine/log.hpp"
#include "support.hpp"

namespace zb::test {
namespace {

std::unique_ptr<SdlMixerBackend> openDummy() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    auto b = SdlMixerBackend::open(error);
    EXPECT_TRUE(b) << error;
    return b;
}

TEST(MixerBackend, OneShotsOverlapAndEndOnTheirOwn) {
    auto b = openDummy();
    ASSERT_TRUE(b);
    auto click = synthesizeClip("click");
    VoiceId a = b->playOneShot(*click, 1, 1), c = b->playOneShot(*click, 0.5f, 1.3f);
    b->beginFrame({});
    ASSERT_TRUE(b->sounding(a));
    ASSERT_TRUE(b->sounding(c));
    EXPECT_NE(b->channelOf(a), b->channelOf(c));
    // The dummy device mixes in real time; the short click is over well within two seconds.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while ((b->sounding(a) || b->sounding(c)) && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        b->beginFrame({});
    }
    EXPECT_FALSE(b->sounding(a));
    EXPECT_FALSE(b->sounding(c));
}

TEST(MixerBackend, LoopingVoiceKeepsItsChannelThroughPitchChanges) {
    auto b = openDummy();
    ASSERT_TRUE(b);
    auto engine = synthesizeClip("engine");
    VoiceId v = b->startVoice(*engine, 0.8f, 1.0f, true);
    b->beginFrame({});
    int channel = b->channelOf(v);
    ASSERT_GE(channel, 0);
    size_t chunks = b->cachedChunks();
    for (float pitch : {1.2f, 1.5f, 1.9f}) {
        b->updateVoice(v, 0.8f, pitch);
        b->beginFrame({});
        EXPECT_TRUE(b->sounding(v));
        EXPECT_EQ(b->channelOf(v), channel);
        EXPECT_EQ(Mix_Playing(channel), 1);
    }
    EXPECT_EQ(b->cachedChunks(), chunks + 3);
    // Back to a pitch heard before: the chunk is reused, and a tiny wobble is the same step.
    b->updateVoice(v, 0.8f, 1.2f);
    b->updateVoice(v, 0.8f, 1.201f);
    EXPECT_EQ(b->cachedChunks(), chunks + 3);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    b->beginFrame({});
    EXPECT_TRUE(b->sounding(v));  // a loop never ends by itself
    b->stopVoice(v);
    EXPECT_FALSE(b->sounding(v));
    EXPECT_EQ(Mix_Playing(channel), 0);
    b->stopVoice(v);     // twice, and unknown ids, are ignored
    b->stopVoice(9999);
}

TEST(MixerBackend, ManyVoicesGetChannelsAndTheMasterVolumeReachesTheMixer) {
    auto b = openDummy();
    ASSERT_TRUE(b);
    auto music = synthesizeClip("music");
    std::vector<VoiceId> voices;
    for (int i = 0; i < 40; ++i) voices.push_back(b->startVoice(*music, 0.1f, 1, true));
    b->beginFrame({});
    for (VoiceId v : voices) EXPECT_TRUE(b->sounding(v));
    EXPECT_GE(b->channels(), 40);
    b->setMasterVolume(0.25f);
    EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME / 4);
    // A stopped voice's channel is free for the next sound, which stopping the old id later
    // must not cut short.
    int freed = b->channelOf(voices[3]);
    b->stopVoice(voices[3]);
    VoiceId next = b->startVoice(*music, 0.1f, 1, true);
    EXPECT_EQ(b->channelOf(next), freed);
    b->stopVoice(voices[3]);
    EXPECT_TRUE(b->sounding(next));
}

TEST(MixerBackend, ATuneNotYetBuiltIsSynthesisedAsideAndStartsWhenReady) {
    auto b = openDummy();
    ASSERT_TRUE(b);
    auto tune = lazyClip("music_menu"), other = lazyClip("music_results");
    VoiceId v = b->startVoice(*tune, 0.5f, 1, true);
    VoiceId dropped = b->startVoice(*other, 0.5f, 1, true);
    EXPECT_FALSE(tune->built()) << "built on the main thread";
    EXPECT_TRUE(b->waiting(v));
    EXPECT_TRUE(b->sounding(v));
    EXPECT_EQ(b->channelOf(v), -1);
    b->updateVoice(v, 0.25f, 1);  // kept for when it starts
    b->stopVoice(dropped);        // stopped before it ever sounded
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (b->waiting(v) && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        b->beginFrame({});
    }
    ASSERT_FALSE(b->waiting(v)) << "never built";
    int channel = b->channelOf(v);
    ASSERT_GE(channel, 0);
    EXPECT_EQ(Mix_Playing(channel), 1);
    EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME / 4);
    EXPECT_EQ(tune->samples(), synthesizeClip("music_menu")->samples());
    EXPECT_FALSE(b->sounding(dropped));
    b->beginFrame({});
    EXPECT_EQ(b->channelOf(dropped), -1);
    // Short clips are built at once, as before: a click is never late.
    auto click = lazyClip("click");
    VoiceId c = b->playOneShot(*click, 1, 1);
    EXPECT_TRUE(click->built());
    EXPECT_GE(b->channelOf(c), 0);
}

TEST(MixerBackend, NoDeviceFallsBackToSilenceWithOneLine) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Log log;
    log.setEcho(false);
    auto b = openSdlMixerBackend(log);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_NE(dynamic_cast<NullAudioBackend*>(b.get()), nullptr);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log.lines()[0].text.find("no sound device"), std::string::npos);
    EXPECT_EQ(log.lines()[0].level, LogLevel::Info);
}

TEST(Resampling, LengthsFollowThePitch) {
    std::vector<int16_t> mono(1000);
    for (size_t i = 0; i < mono.size(); ++i) mono[i] = int16_t(i);
    struct Case {
        float pitch;
        bool loop;
        size_t frames;
    };
    for (Case c : {Case{1, false, 1000}, Case{2, false, 501}, Case{0.5f, false, 1999},
                   Case{1, true, 1000}, Case{2, true, 500}, Case{0.5f, true, 2000},
                   Case{1.3f, true, 769}, Case{10, true, 250}}) {
        SCOPED_TRACE(std::to_string(c.pitch) + (c.loop ? " loop" : ""));
        auto out = audio::resampleStereo(mono, c.pitch, c.loop);
        ASSERT_EQ(out.size(), c.frames * 2);
        EXPECT_EQ(out[0], out[1]);  // both channels carry the same sound
        EXPECT_EQ(out[0], 0);
    }
    auto same = audio::resampleStereo(mono, 1, false);
    for (size_t i = 0; i < mono.size(); ++i) ASSERT_EQ(same[i * 2], mono[i]);
    EXPECT_EQ(audio::resampleStereo(mono, 2, false).back(), 999);  // a one-shot ends on its last sample
}

TEST(Resampling, ALoopStaysSeamlessAtAnyPitch) {
    // Ten whole periods of a sine: repeating it is smooth, and so must its resampled copy be.
    std::vector<int16_t> mono(4410);
    for (size_t i = 0; i < mono.size(); ++i)
        mono[i] = int16_t(std::lround(12000 * std::sin(2 * 3.14159265358979 * 10 * double(i) / 4410)));
    for (float pitch : {0.7f, 1.37f, 2.9f}) {
        auto out = audio::resampleStereo(mono, pitch, true);
        size_t frames = out.size() / 2;
        int largestStep = 0;
        for (size_t i = 1; i < frames; ++i) largestStep = std::max(largestStep, std::abs(out[i * 2] - out[(i - 1) * 2]));
        int seam = std::abs(out[0] - out[(frames - 1) * 2]);
        EXPECT_LE(seam, largestStep + 1) << "pitch " << pitch;
    }
}

TEST(Resampling, PitchStepsAreQuarterSemitones) {
    EXPECT_EQ(audio::pitchStep(1), 0);
    EXPECT_EQ(audio::pitchStep(2), 48);
    EXPECT_EQ(audio::pitchStep(0.5f), -48);
    EXPECT_EQ(audio::pitchStep(100), audio::pitchStep(audio::kMaxPitch));
    EXPECT_EQ(audio::pitchStep(0), 0);  // nonsense plays at normal speed
    for (float p : {0.8f, 1.05f, 1.7f, 3.3f})
        EXPECT_NEAR(audio::stepPitch(audio::pitchStep(p)) / p, 1.0f, 0.008f);
}

}  // namespace
}  // namespace zb::test
