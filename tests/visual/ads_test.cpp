// The simulated network's ads in a real window: what they cover, how the player closes them,
// and the game's sound while one is up.

#include <gtest/gtest.h>

#include "platform/adsdk/ad_service.hpp"
#include "platform/audio/audio_system.hpp"
#include "platform/audio/null_audio_backend.hpp"
#include "platform/audio/sdl/sdl_mixer_backend.hpp"
#include "support.hpp"

namespace zb::test {
namespace {

// Reads the volume from whichever backend this machine ended up with, the SDL mixer or the silent
// one. For another kind it records a failure and returns -1, which no expectation here accepts.
float masterVolume(AudioSystem& audio) {
    if (auto* sdl = dynamic_cast<SdlMixerBackend*>(&audio.backend())) return sdl->masterVolume();
    if (auto* none = dynamic_cast<NullAudioBackend*>(&audio.backend())) return none->masterVolume();
    ADD_FAILURE() << "an audio backend of unknown kind";
    return -1;
}

// A window showing the Panels scene, with the ad network and audio system taken from its engine.
// The window comes first because the members after it are looked up through it.
struct AdWindow {
    WindowFixture w{"Panels"};
    ads::SimulatedAdNetwork* net = w.engine().system<AdService>()->network();
    AudioSystem& audio = *w.engine().system<AudioSystem>();
    const Rgb indigo = hex("1A247D");  // the test ad's background
    const Rect screen{0, 0, 1280, 720};

    // Without latency an ad is ready within the single frame that load() runs.
    AdWindow() { net->setLatency(0); }
    template <class Ad>
    std::shared_ptr<Ad> load() {
        // The callback writes into this local, so it has to run before load() returns. An error is
        // not passed on: the result is then null, which callers assert against.
        std::shared_ptr<Ad> ad;
        auto done = [&](std::shared_ptr<Ad> a, std::optional<ads::AdError>) { ad = a; };
        // Any type other than InterstitialAd is requested as a rewarded ad.
        if constexpr (std::is_same_v<Ad, ads::InterstitialAd>) net->loadInterstitial("unit", {}, done);
        else net->loadRewarded("unit", {}, done);
        w.frames(1);
        return ad;
    }
};

TEST(AdsInTheWindow, AnInterstitialCoversEverythingMutesTheGameAndClosesByItsButton) {
    AdWindow a;
    // A distinctive level, so the check at the end can tell a restored volume from a full one.
    a.audio.setListenerVolume(0.8f);
    auto ad = a.load<ads::InterstitialAd>();
    ASSERT_TRUE(ad);
    EXPECT_EQ(a.w.capture().count(a.screen, a.indigo, 10), 0);
    ad->show();
    a.w.frames(2);
    Picture up = a.w.capture();
    // More than half of the 921600 pixels; the rest leaves room for the card and the button.
    EXPECT_GT(up.count(a.screen, a.indigo, 10), int(1280 * 720 * 0.5f));
    EXPECT_GT(up.count({220, 160, 840, 400}, hex("FFFFFF"), 4), 840 * 400 / 2);  // its card
    EXPECT_EQ(masterVolume(a.audio), 0);
    EXPECT_EQ(a.audio.listenerVolume(), 0) << "the game is paused under the ad";

    // A click before the close button is up lands on the ad itself.
    ads::AdBox close = a.net->closeButton();
    // The box gives a corner and a size, while the click needs the centre.
    Vec2 button{close.x + close.w / 2, close.y + close.h / 2};
    a.w.click(button);
    a.w.frames(1);
    EXPECT_TRUE(a.net->fullScreenUp());
    a.w.frames(120);
    Picture closable = a.w.capture();
    // Red for stop, as the game's NO buttons.
    EXPECT_GT(closable.count({close.x, close.y, close.w, close.h}, hex("E53935"), 12), int(close.w * close.h / 3));
    a.w.click(button);
    a.w.frames(2);
    EXPECT_FALSE(a.net->fullScreenUp());
    EXPECT_EQ(a.w.capture().count(a.screen, a.indigo, 10), 0);
    EXPECT_FLOAT_EQ(masterVolume(a.audio), 0.8f);
    EXPECT_FLOAT_EQ(a.audio.listenerVolume(), 0.8f) << "the volume from before the ad";
}

TEST(AdsInTheWindow, ARewardedAdCountsDownPaysAndClosesWithEscape) {
    AdWindow a;
    auto ad = a.load<ads::RewardedAd>();
    ASSERT_TRUE(ad);
    int rewards = 0;
    ad->show([&](double) { ++rewards; });
    a.w.frames(60);
    Rect pill{440, 430, 400, 90};
    EXPECT_GT(a.w.capture().count(pill, hex("FFB021"), 12), int(pill.w * pill.h / 2));  // "Reward in 4"
    a.w.key(SDL_SCANCODE_ESCAPE, true);
    a.w.key(SDL_SCANCODE_ESCAPE, false);
    a.w.frames(1);
    EXPECT_TRUE(a.net->fullScreenUp()) << "Escape does nothing during the countdown";
    // With the 61 frames already run this makes 311, past the 300 that a five-second countdown
    // takes at 60 frames a second.
    a.w.frames(4 * 60 + 10);
    EXPECT_EQ(rewards, 1);
    a.w.frames(90);  // past the second after which a headless run would close it
    EXPECT_TRUE(a.net->fullScreenUp()) << "in the window the player closes it";
    a.w.key(SDL_SCANCODE_ESCAPE, true);
    a.w.key(SDL_SCANCODE_ESCAPE, false);
    a.w.frames(2);
    EXPECT_FALSE(a.net->fullScreenUp());
    // Closing must not pay a second time; the reward came when the countdown ended.
    EXPECT_EQ(rewards, 1);
}

TEST(AdsInTheWindow, ABannerIsAPlaceholderOfItsSizeAtItsPosition) {
    AdWindow a;
    auto banner = a.net->createBanner("b", ads::AdSize::Banner, ads::AdPosition::Bottom);
    banner->load({});
    a.w.frames(2);
    Picture p = a.w.capture();
    // A 320x50 banner centred at the bottom of a 1280x720 window spans x 480..800 and y 670..720.
    // This is that area drawn in by 4 on each side, which keeps its edges out of the count.
    Rect inside{484, 674, 312, 42};
    EXPECT_GT(p.count(inside, hex("EDF0F2"), 6), int(inside.w * inside.h * 0.6f));
    EXPECT_GT(p.count(inside, hex("455A63"), 30), 50);  // its label
    // The strip to the left ends at x = 470, ten pixels short of the banner.
    EXPECT_EQ(p.count({0, 600, 470, 120}, hex("EDF0F2"), 6), 0) << "and nothing beside it";
    banner->hide();
    a.w.frames(1);
    EXPECT_EQ(a.w.capture().count(inside, hex("EDF0F2"), 6), 0);
}

}  // namespace
}  // namespace zb::test
