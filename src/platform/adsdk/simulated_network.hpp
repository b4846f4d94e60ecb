#pragma once
// The ad network of the desktop build: a stand-in for a mobile ad SDK that serves test ads.
//
//   auto net = SimulatedAdNetwork::fromFile("ads.json", headless, seed, error);
//   net->step(engine.time().unscaledTime);   // once a frame, from the ad service
//
// Loads complete `latency` seconds of unscaled time after they were asked for. What a load
// gets is decided when it completes: the next entry of the format's scripted sequence, else
// the format's fixed outcome (the script command `ads FORMAT OUTCOME`), else a draw against its
// fill rate. Full-screen ads are test ads drawn over everything: an interstitial offers its
// close button after 2 s, a rewarded ad counts down 5 s, pays 1 and then offers it, an app-open
// ad offers it at once. In headless runs nobody can press it, so the ad closes by itself one
// second after the button appears. Banners and the medium rectangle are placeholders of their
// sizes, visible once loaded.

#include <deque>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/adsdk/ad_sdk.hpp"

namespace zb::ads {

enum class Outcome { Fill, NoFill, Fail, Null };
enum class Format { Banner, Rectangle, Interstitial, Rewarded, AppOpen };
inline constexpr int kFormatCount = 5;

std::optional<Outcome> outcomeNamed(const std::string& name);  // fill, nofill, fail, null
std::optional<Format> formatNamed(const std::string& name);     // banner ... appopen
const char* formatName(Format f);

inline constexpr const char* kNoFillMessage = "No fill.";
inline constexpr const char* kNetworkErrorMessage = "Network error: the ad server could not be reached.";

// Bounds of the --ads file: a latency past an hour would never complete in a run, and a
// configuration is a few lines, so anything past a mebibyte is not one (and /dev/zero never ends).
inline constexpr double kMaxLatency = 3600;
inline constexpr size_t kMaxConfigBytes = 1 << 20;

struct FormatConfig {
    double fillRate = 1;
    std::deque<Outcome> sequence;    // used first, one entry per load
    std::optional<Outcome> fixed;    // every load once the sequence is used up
    std::optional<double> latency;   // the network's latency when unset
};

struct NetworkConfig {
    double latency = 1;
    FormatConfig formats[kFormatCount];
    bool canRequestAds = true;
    std::optional<std::string> consentError;  // what consent gathering reports, if anything
    std::deque<bool> initializations;         // true succeeds; succeeds once used up

    // The JSON of docs/ads.md; nullopt with an error naming the file and the JSON pointer.
    static std::optional<NetworkConfig> parse(const std::string& text, const std::string& file,
                                              std::string& error);
};

// A rectangle in screen pixels, top left origin.
struct AdBox {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// The full-screen ad on show, as the window draws it.
struct FullScreenView {
    Format format;
    std::string unitId;
    double shownFor = 0;          // seconds of unscaled time
    double closeAfter = 0;        // the close button appears then
    bool rewarded = false;
    int countdown = 0;            // whole seconds left before the reward, rewarded ads
    bool closable = false;
};

struct BannerPlaceholder {
    AdBox box;
    AdSize size;
    std::string unitId;
};

class SimulatedAdNetwork : public AdSdk {
public:
    SimulatedAdNetwork(NetworkConfig config, bool headless, uint64_t seed);
    ~SimulatedAdNetwork() override;
    static std::unique_ptr<SimulatedAdNetwork> fromFile(const std::string& file, bool headless,
                                                        uint64_t seed, std::string& error);

    // Delivers what is due at this unscaled time: completions, show timing, headless closes.
    void step(double unscaledNow);

    // The script command `ads`: every later load of the format (nullopt: all) gets `outcome`.
    void setOutcome(std::optional<Format> format, Outcome outcome);
    // Outcomes for the next loads of a format, before its fixed outcome or fill rate.
    void script(Format format, std::deque<Outcome> outcomes);
    void setLatency(double seconds);
    // Screen size in pixels and pixels per density-independent pixel, for banner placement.
    void setScreen(int width, int height, float pixelsPerDp);

    // What is on screen.
    std::optional<FullScreenView> fullScreen() const;
    std::vector<BannerPlaceholder> visibleBanners() const;
    AdBox closeButton() const;  // of the full-screen ad, when it is closable
    // The player: a click at a point (true when an ad took it), the back key (true when an ad
    // took it), or the close button (false when it is not up yet).
    bool click(float x, float y);
    bool back();
    bool tapClose();
    bool fullScreenUp() const;

    // AdSdk
    bool canRequestAds() const override;
    void gatherConsent(std::function<void(std::optional<std::string>)> done) override;
    void initialize(std::function<void(std::optional<InitializationStatus>)> done) override;
    void loadAppOpen(const std::string& unitId, const AdRequest& request,
                     LoadCallback<AppOpenAd> done) override;
    void loadInterstitial(const std::string& unitId, const AdRequest& request,
                          LoadCallback<InterstitialAd> done) override;
    void loadRewarded(const std::string& unitId, const AdRequest& request,
                      LoadCallback<RewardedAd> done) override;
    std::shared_ptr<BannerView> createBanner(const std::string& unitId, AdSize size,
                                             AdPosition position) override;
    std::string testBannerId() const override { return kTestBannerId; }
    std::string testInterstitialId() const override { return kTestInterstitialId; }
    std::string testRewardedId() const override { return kTestRewardedId; }

    // Told of every load asked for, as an SDK's debug log would: "ads: interstitial load for
    // UNIT, extras npa=1" (or "no extras").
    void setLog(std::function<void(const std::string&)> log);
    // Told at once when a full-screen ad comes up (as it is shown) or goes away (as it closes).
    void setFullScreenListener(std::function<void(bool up)> listener);

    // Every load asked for, for tests: format, ad unit and request extras.
    struct Request {
        Format format;
        std::string unitId;
        AdRequest request;
        double at;
    };
    const std::vector<Request>& requests() const;

    struct State;  // shared with the ads and banner views it hands out

private:
    std::shared_ptr<State> state_;
};

}  // namespace zb::ads
