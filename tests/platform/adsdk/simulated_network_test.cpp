/*
 * Drives the simulated ad network with a hand-run clock, then feeds its JSON configuration reader
 * good and bad input. A network test builds a NetworkConfig, starts a load, steps the clock until
 * the callback has run, and checks the ad, its events and what the network says is on screen. Time
 * moves only through those steps, so each check sits a few frames before or after the moment it
 * concerns. The configuration tests compare parsed fields, or the start of an error message, and
 * the last group goes through real files in a temporary directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/adsdk/simulated_network.hpp"
#include "platform/engine/object.hpp"

namespace zb::ads {
namespace {

// Steps the network at 60 frames a second, as the ad service does.
struct Clock {
    // Borrowed, so the network has to be declared before the clock and outlive it.
    SimulatedAdNetwork& net;
    // Carried over between calls: network time goes on from where the last call left it, and does
    // not start again at 0.
    double now = 0;
    // Rounds to the nearest whole frame, so 0.45 gives 27 steps and 1.0 / 60 gives exactly one.
    // Without the 0.5 a product such as 5.9999 would be cut to one frame too few.
    void seconds(double s) {
        for (int i = 0, n = int(s * 60 + 0.5); i < n; ++i) net.step(now += 1.0 / 60);
    }
};

struct Result {
    bool ad = false;
    std::optional<std::string> error;
    // Tells a callback that has not come yet from one that came with neither an ad nor an error;
    // the other two fields look the same in both cases.
    bool done = false;
};

// One network serves all the rows and then the override, so the state left by one load is what the
// next one starts from.
TEST(SimulatedNetwork, LoadsCompleteAfterTheLatencyWithTheScriptedThenFixedThenDrawnOutcome) {
    NetworkConfig c;
    c.latency = 0.5;
    c.formats[int(Format::Interstitial)].sequence = {Outcome::Fail, Outcome::Null, Outcome::Fill};
    // With a fill rate of 0 the drawn outcome is certain, so the fourth load does not depend on
    // the seed.
    c.formats[int(Format::Interstitial)].fillRate = 0;
    SimulatedAdNetwork net(c, true, 1);
    Clock clock{net};
    struct Case {
        const char* name;
        bool ad;
        std::optional<std::string> error;
    };
    // The order of the rows matters: the first three loads use up the sequence one entry each, and
    // the fourth finds it empty.
    const Case cases[] = {
        {"first of the sequence", false, kNetworkErrorMessage},
        {"second: neither ad nor error", false, std::nullopt},
        {"third", true, std::nullopt},
        {"sequence used up: fill rate 0", false, kNoFillMessage},
    };
    for (const auto& want : cases) {
        Result r;
        // The callback writes to the r of this pass by reference, so the load must complete before
        // the pass ends.
        net.loadInterstitial("unit", {}, [&](std::shared_ptr<InterstitialAd> ad, std::optional<AdError> e) {
            r = {bool(ad), e ? std::optional(e->message) : std::nullopt, true};
        });
        // 27 frames are 0.45 s, short of the 0.5 s latency; the 6 frames after the next check make
        // 33, or 0.55 s, just past it.
        clock.seconds(0.45);
        EXPECT_FALSE(r.done) << want.name << ": before the latency";
        clock.seconds(0.1);
        ASSERT_TRUE(r.done) << want.name;
        EXPECT_EQ(r.ad, want.ad) << want.name;
        EXPECT_EQ(r.error, want.error) << want.name;
    }
    // The script command wins over what is left, for that format only.
    net.setOutcome(Format::Rewarded, Outcome::Fail);
    // From here one frame is enough to complete a load.
    net.setLatency(0);
    Result rewarded, interstitial;
    net.loadRewarded("r", {}, [&](auto ad, auto e) { rewarded = {bool(ad), e ? std::optional(e->message) : std::nullopt, true}; });
    net.loadInterstitial("i", {}, [&](auto ad, auto e) { interstitial = {bool(ad), e ? std::optional(e->message) : std::nullopt, true}; });
    clock.seconds(1.0 / 60);
    EXPECT_EQ(rewarded.error, std::optional<std::string>(kNetworkErrorMessage));
    // The interstitial still gets the no-fill of its empty sequence, which shows that the forced
    // failure did not leak from the rewarded format.
    EXPECT_EQ(interstitial.error, std::optional<std::string>(kNoFillMessage));
    // Four loads from the table and two from here. Fatal on a mismatch, because the next line
    // indexes the list; index 4 is the first load after the table.
    ASSERT_EQ(net.requests().size(), 6u);
    EXPECT_EQ(net.requests()[4].unitId, "r");
}

struct Shown {
    std::vector<std::string> events;
    std::shared_ptr<FullScreenAd> ad;
};

// A template, so that rewarded and interstitial ads can be watched alike. The handlers keep a
// reference to the vector, so it must outlive every step or call that can still fire one. Each
// event adds one line, which lets a test check order and number together.
template <class Ad>
void watch(Ad& ad, std::vector<std::string>& events) {
    ad.events.opened = [&] { events.push_back("opened"); };
    ad.events.impression = [&] { events.push_back("impression"); };
    ad.events.paid = [&](int64_t v, const std::string& cur) { events.push_back("paid " + std::to_string(v) + " " + cur); };
    ad.events.closed = [&] { events.push_back("closed"); };
    ad.events.clicked = [&] { events.push_back("clicked"); };
    ad.events.failedToShow = [&](const AdError& e) { events.push_back("failed: " + e.message); };
}

// The stages run on one clock: about 5 s of countdown, then the reward and the close button, then
// about 1 s until the ad closes itself. The checks stand on both sides of each change.
TEST(SimulatedNetwork, ARewardedAdCountsDownPaysOnceAndClosesItselfHeadlessASecondAfterItsButton) {
    NetworkConfig c;
    c.latency = 0;
    SimulatedAdNetwork net(c, true, 1);
    Clock clock{net};
    std::shared_ptr<RewardedAd> ad;
    net.loadRewarded("r", {}, [&](auto a, auto) { ad = a; });
    clock.seconds(1.0 / 60);
    ASSERT_TRUE(ad);
    std::vector<std::string> events;
    watch(*ad, events);
    std::vector<double> rewards;
    EXPECT_TRUE(ad->canShow());
    ad->show([&](double amount) { rewards.push_back(amount); });
    // The ad is spent by the call to show itself, before any frame has run.
    EXPECT_FALSE(ad->canShow());
    clock.seconds(1.0 / 60);
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression", "paid 1500 USD"}));
    ASSERT_TRUE(net.fullScreen());
    // The countdown is in whole seconds rounded up: 5 when one frame has gone by, and 1 when about
    // a tenth of a second is left.
    EXPECT_EQ(net.fullScreen()->countdown, 5);
    EXPECT_FALSE(net.tapClose()) << "no close button during the countdown";
    clock.seconds(4.9);
    EXPECT_TRUE(rewards.empty());
    EXPECT_EQ(net.fullScreen()->countdown, 1);
    // 1 + 294 + 9 frames since the show are 304, or 5.07 s, just past the end of the countdown.
    clock.seconds(0.15);
    EXPECT_EQ(rewards, std::vector<double>{1});
    EXPECT_TRUE(net.fullScreen()->closable);
    // 54 more frames make 358, or 5.97 s, still under a second after the button came up; the 6
    // that follow make 364, or 6.07 s.
    clock.seconds(0.9);
    EXPECT_TRUE(net.fullScreenUp());
    clock.seconds(0.1);
    EXPECT_FALSE(net.fullScreenUp());
    EXPECT_EQ(events.back(), "closed");
    // Closing does not pay a second time; the reward came with the end of the countdown.
    EXPECT_EQ(rewards.size(), 1u);

    // A spent ad fails to show, a frame later, as an SDK reports it.
    ad->show([&](double amount) { rewards.push_back(amount); });
    // The second show puts nothing on screen, and its failure is looked for only after the next
    // step.
    EXPECT_FALSE(net.fullScreenUp());
    clock.seconds(1.0 / 60);
    EXPECT_EQ(events.back(), "failed: The ad has already been shown.");
}

// The second constructor argument is false here, so the ad stays up until a close button or back
// key ends it.
TEST(SimulatedNetwork, InTheWindowAnInterstitialWaitsForThePlayer) {
    NetworkConfig c;
    c.latency = 0;
    SimulatedAdNetwork net(c, false, 1);
    net.setScreen(1280, 720, 1);
    Clock clock{net};
    std::shared_ptr<InterstitialAd> ad;
    net.loadInterstitial("i", {}, [&](auto a, auto) { ad = a; });
    clock.seconds(1.0 / 60);
    std::vector<std::string> events;
    watch(*ad, events);
    ad->show();
    // 114 frames, or 1.9 s, leave the ad just short of closable; the 12 frames further down bring
    // it to 2.1 s.
    clock.seconds(1.9);
    EXPECT_FALSE(net.fullScreen()->closable);
    // True means only that the key was taken. The ad is not closable yet and stays up, as the
    // checks below show.
    EXPECT_TRUE(net.back()) << "the back key is the ad's while it is up";
    AdBox close = net.closeButton();
    // A click where the button will be counts as a click on the ad while the button is not up: it
    // is taken and reported as clicked, but closes nothing.
    EXPECT_TRUE(net.click(close.x + 5, close.y + 5));
    EXPECT_TRUE(net.fullScreenUp()) << "the close button is not up before 2 s";
    EXPECT_EQ(events.back(), "clicked");
    clock.seconds(0.2);
    EXPECT_TRUE(net.fullScreen()->closable);
    clock.seconds(10);
    EXPECT_TRUE(net.fullScreenUp()) << "only headless runs close it by themselves";
    EXPECT_TRUE(net.back());
    EXPECT_FALSE(net.fullScreenUp());
    // The closed event arrives within the call to back, with no step in between.
    EXPECT_EQ(events.back(), "closed");
    EXPECT_FALSE(net.click(640, 360)) << "nothing is up to take the click";
}

// A full-screen ad's close button is at least 12 mm across (76 dp at 160 dp an inch) on every
// screen density, and lies wholly on the screen.
TEST(SimulatedNetwork, TheCloseButtonIsBigEnoughForAChildsFinger) {
    for (float pixelsPerDp : {1.0f, 1.5f, 3.0f}) {
        NetworkConfig c;
        SimulatedAdNetwork net(c, false, 1);
        // The screen keeps its 3840 by 2160 pixels while the density changes, so the button has to
        // grow in pixels. No ad is loaded: the box can be asked for at any time.
        net.setScreen(1280 * 3, 720 * 3, pixelsPerDp);
        AdBox close = net.closeButton();
        // An inch is 25.4 mm, so 12 mm are about 75.6 dp, which is 75.6 pixels at density 1, 113.4
        // at 1.5 and 226.8 at 3.
        const float minimum = 12 / 25.4f * 160 * pixelsPerDp;
        EXPECT_GE(close.w, minimum) << pixelsPerDp;
        EXPECT_GE(close.h, minimum) << pixelsPerDp;
        EXPECT_GE(close.x, 0) << pixelsPerDp;
        EXPECT_GE(close.y, 0) << pixelsPerDp;
        EXPECT_LE(close.x + close.w, 1280 * 3) << pixelsPerDp;
    }
}

// The game pauses on this: told within the show and the close, before a frame of the game runs.
TEST(SimulatedNetwork, TheFullScreenListenerIsToldAsAnAdIsShownAndAsItCloses) {
    NetworkConfig c;
    c.latency = 0;
    SimulatedAdNetwork net(c, false, 1);
    Clock clock{net};
    std::vector<bool> told;
    net.setFullScreenListener([&](bool up) { told.push_back(up); });
    std::shared_ptr<InterstitialAd> ad;
    net.loadInterstitial("i", {}, [&](auto a, auto) { ad = a; });
    clock.seconds(1.0 / 60);
    ASSERT_TRUE(ad);
    ad->show();
    // Checked with no step after the show, since a listener told one frame late would let the game
    // run under the ad.
    EXPECT_EQ(told, std::vector<bool>{true});
    ad->show();  // already shown: fails to show, nothing new comes up
    // 126 frames do two jobs: they give the failed second show time to report, and they pass the 2
    // s after which the back key closes the ad.
    clock.seconds(2.1);
    EXPECT_EQ(told, std::vector<bool>{true});
    EXPECT_TRUE(net.back());
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
}

TEST(SimulatedNetwork, BannersArePlaceholdersOfTheirSizeAtTheirPositionOnceLoaded) {
    NetworkConfig c;
    c.latency = 0.2;
    // Only the medium rectangle at the end draws on this format; the other sizes keep the default
    // outcome and fill.
    c.formats[int(Format::Rectangle)].fixed = Outcome::NoFill;
    SimulatedAdNetwork net(c, true, 1);
    net.setScreen(1280, 720, 1);
    Clock clock{net};
    struct Case {
        AdSize size;
        AdPosition position;
        AdBox box;
    };
    // On a 1280 by 720 screen a 320 by 50 banner is centred at x = (1280 - 320) / 2 = 480 with its
    // top at 720 - 50 = 670, and at the right it starts at 1280 - 320 = 960. The adaptive one
    // spans the whole width.
    const Case cases[] = {
        {AdSize::Banner, AdPosition::Bottom, {480, 670, 320, 50}},
        {AdSize::Banner, AdPosition::TopRight, {960, 0, 320, 50}},
        {AdSize::AnchoredAdaptive, AdPosition::Top, {0, 0, 1280, 90}},
    };
    for (const auto& want : cases) {
        auto banner = net.createBanner("b", want.size, want.position);
        bool loaded = false;
        banner->events.loaded = [&] { loaded = true; };
        banner->load({});
        EXPECT_TRUE(net.visibleBanners().empty());
        // 15 frames, or 0.25 s, against a latency of 0.2 s.
        clock.seconds(0.25);
        ASSERT_TRUE(loaded);
        auto shown = net.visibleBanners();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_FLOAT_EQ(shown[0].box.x, want.box.x);
        EXPECT_FLOAT_EQ(shown[0].box.y, want.box.y);
        EXPECT_FLOAT_EQ(shown[0].box.w, want.box.w);
        EXPECT_FLOAT_EQ(shown[0].box.h, want.box.h);
        // Hiding and showing take effect at once and need no new load.
        banner->hide();
        EXPECT_TRUE(net.visibleBanners().empty());
        banner->show();
        EXPECT_EQ(net.visibleBanners().size(), 1u);
        // Needed before the next row, which expects its own banner to be the only visible one.
        banner->destroy();
        EXPECT_TRUE(net.visibleBanners().empty());
    }
    // The adaptive banner takes the orientation of the moment it is made.
    net.setScreen(720, 1280, 1);
    // Made after the screen was turned, so its width is 720 and not 1280. It is left up on purpose
    // for the last check.
    auto portrait = net.createBanner("b", AdSize::AnchoredAdaptive, AdPosition::Bottom);
    portrait->load({});
    clock.seconds(0.25);
    ASSERT_EQ(net.visibleBanners().size(), 1u);
    EXPECT_FLOAT_EQ(net.visibleBanners()[0].box.w, 720);

    auto rectangle = net.createBanner("r", AdSize::MediumRectangle, AdPosition::Center);
    std::optional<std::string> failure;
    rectangle->events.failed = [&](const AdError& e) { failure = e.message; };
    rectangle->load({});
    clock.seconds(0.25);
    EXPECT_EQ(failure, std::optional<std::string>(kNoFillMessage));
    // The one banner counted is the portrait one from above.
    EXPECT_EQ(net.visibleBanners().size(), 1u) << "a rectangle that did not fill shows nothing";
}

// The good text sets each kind of key once; each bad text holds a single mistake, so its message
// can have only one cause.
TEST(NetworkConfigFile, ReadsEveryKeyAndNamesThePointerOfAMistake) {
    std::string error;
    auto c = NetworkConfig::parse(R"({"latency": 0.25,
        "formats": {"interstitial": {"sequence": ["fail", "fill"]}, "all": {"fillRate": 0.5},
                    "rewarded": {"latency": 2}},
        "consent": {"canRequestAds": false, "error": "offline"},
        "initialize": ["fail", "ok"]})", "ads.json", error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->latency, 0.25);
    EXPECT_EQ(c->formats[int(Format::Interstitial)].sequence, (std::deque<Outcome>{Outcome::Fail, Outcome::Fill}));
    // The interstitial entry stands before "all" in the text and still gets its fill rate while
    // keeping its own sequence, so the order of the keys does not matter.
    EXPECT_EQ(c->formats[int(Format::Interstitial)].fillRate, 0.5) << "all applies under the named format";
    EXPECT_EQ(c->formats[int(Format::Banner)].fillRate, 0.5);
    EXPECT_EQ(c->formats[int(Format::Rewarded)].latency, std::optional<double>(2));
    EXPECT_FALSE(c->canRequestAds);
    EXPECT_EQ(c->consentError, std::optional<std::string>("offline"));
    EXPECT_EQ(c->initializations, (std::deque<bool>{false, true}));

    // The expected texts are beginnings of messages. Array elements are named by their index from
    // 0, so the second entry of a sequence is /1; byte positions count from 1, so a lone brace
    // fails at byte 2, just past its end.
    const std::pair<const char*, const char*> bad[] = {
        {"[1]", "ads.json: /: expected an object"},
        {"{", "ads.json: /: not valid JSON at byte 2"},
        {R"({"latency": -1})", "ads.json: /latency: expected a number of seconds"},
        {R"({"formats": {"video": {}}})", "ads.json: /formats/video: unknown format"},
        {R"({"formats": {"banner": {"fillRate": 2}}})", "ads.json: /formats/banner/fillRate: expected a number from 0 to 1"},
        {R"({"formats": {"rewarded": {"sequence": ["fill", "maybe"]}}})", "ads.json: /formats/rewarded/sequence/1: expected fill"},
        {R"({"initialize": ["yes"]})", "ads.json: /initialize/0: expected \"ok\" or \"fail\""},
        {R"({"consent": {"canRequestAds": 1}})", "ads.json: /consent/canRequestAds: expected true or false"},
        {R"({"fill": 1})", "ads.json: /fill: unknown key"},
    };
    for (auto [text, want] : bad) {
        // The string is shared by all passes, so a message left from the row before could
        // otherwise satisfy the check.
        error.clear();
        EXPECT_FALSE(NetworkConfig::parse(text, "ads.json", error)) << text;
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(error.rfind(want, 0), 0u) << text << " gave: " << error;
    }
}

TEST(NetworkConfigFile, ErrorsNameTheEscapedPointerOrTheByte) {
    // In a JSON Pointer a tilde is written ~0 and a slash ~1, so a key holding a slash is not
    // mistaken for two levels. Byte 15 is the brace after the trailing comma. Byte 30 is the
    // closing quote of "formats", the end of the token found where a comma was due. 1e400 does not
    // fit a double and is reported without a byte.
    const std::pair<const char*, const char*> bad[] = {
        {R"({"formats": {"a/b~c": {}}})", "ads.json: /formats/a~1b~0c: unknown format"},
        {R"({"formats": {"banner": {"fill/Rate": 1}}})", "ads.json: /formats/banner/fill~1Rate: unknown key"},
        {R"({"consent": {"~": true}})", "ads.json: /consent/~0: unknown key"},
        {R"({"x/y": 1})", "ads.json: /x~1y: unknown key"},
        {R"({"latency": 1,})", "ads.json: /: not valid JSON at byte 15"},
        {"{\n  \"latency\": 0.5\n  \"formats\": {}}", "ads.json: /: not valid JSON at byte 30"},
        {R"({"latency": 1e400})", "ads.json: /: not valid JSON: "},
    };
    for (auto [text, want] : bad) {
        std::string error;
        EXPECT_FALSE(NetworkConfig::parse(text, "ads.json", error)) << text;
        EXPECT_EQ(error.rfind(want, 0), 0u) << text << " gave: " << error;
    }
}

// A latency no run could outlast is refused, as the script command ads latency refuses it.
TEST(NetworkConfigFile, LatenciesAreBoundedToAnHour) {
    struct Case {
        const char* text;
        bool ok;
    };
    // Both ends of the range are allowed. 1e300 fits a double, so it gets through the JSON parser
    // and must be stopped by the range check, which is tried at the top level, under a named
    // format and under "all".
    const Case cases[] = {
        {R"({"latency": 3600})", true},
        {R"({"latency": 0})", true},
        {R"({"latency": 3600.5})", false},
        {R"({"latency": 1e300})", false},
        {R"({"formats": {"rewarded": {"latency": 1e300}}})", false},
        {R"({"formats": {"all": {"latency": 1e300}}})", false},
        {R"({"formats": {"all": {"latency": 3600}}})", true},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(bool(NetworkConfig::parse(c.text, "ads.json", error)), c.ok) << c.text << ": " << error;
        if (!c.ok) {
            EXPECT_NE(error.find("expected a number of seconds from 0 to 3600"), std::string::npos) << error;
        }
    }
}

// Gives each test its own directory, made before the test body and removed with all its files
// afterwards.
struct ConfigFile : ::testing::Test {
    // The test's name is part of the path, so two tests of this fixture do not share a directory.
    // A fixture is built while its test is current, which is why the test info can be read here.
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("zb-ads-config-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                 "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    ConfigFile() { std::filesystem::create_directories(dir); }
    ~ConfigFile() override { std::filesystem::remove_all(dir); }
    std::string write(const std::string& name, const std::string& text) {
        auto p = dir / name;
        // The stream is a temporary, so the file is flushed and closed before the path is
        // returned. Binary mode keeps the size exactly that of the text, which the size limit test
        // relies on.
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    // Folds success and failure into one string, so a test can compare the whole message, not just
    // its beginning.
    std::string load(const std::string& file) {
        std::string error;
        auto net = SimulatedAdNetwork::fromFile(file, true, 1, error);
        return net ? "loaded" : error;
    }
};

TEST_F(ConfigFile, ADirectoryOrAnOversizedFileIsRefusedBeforeParsing) {
    EXPECT_EQ(load(dir.string()), "the ad network configuration " + dir.string() + " is a directory, not a file");
    EXPECT_EQ(load((dir / "missing.json").string()),
              "cannot read the ad network configuration " + (dir / "missing.json").string());
    // Exactly the cap is still read; one byte more is not.
    std::string atCap = "{}" + std::string(kMaxConfigBytes - 2, ' ');
    // The text is an empty object padded with spaces to 1048576 bytes. White space after a JSON
    // value is valid, so only the size could make it fail.
    EXPECT_EQ(load(write("cap.json", atCap)), "loaded");
    std::string over = write("over.json", atCap + " ");
    EXPECT_EQ(load(over), over + ": larger than 1048576 bytes; an ad network configuration is a small JSON file");
    // A device that never ends is cut off at the cap too.
    EXPECT_EQ(load("/dev/zero"), "/dev/zero: larger than 1048576 bytes; an ad network configuration is a small JSON file");
}

}  // namespace
}  // namespace zb::ads
