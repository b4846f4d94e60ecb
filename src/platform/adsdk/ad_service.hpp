#pragma once
// Hands the ad manager its SDK and runs the simulated network on the engine's unscaled clock,
// at the start of every frame, so headless runs and the window see the same latencies. Without
// a network attached the SDK is NullAdSdk.

#include <algorithm>
#include <functional>
#include <memory>

#include "platform/adsdk/ad_sdk.hpp"
#include "platform/adsdk/simulated_network.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/services.hpp"
#include "platform/engine/system.hpp"
#include "platform/engine/time.hpp"
#include "platform/services/screen.hpp"

namespace zb {

class AdService : public System {
public:
    AdService() : sdk_(std::make_unique<ads::NullAdSdk>()) {}
    ads::AdSdk& sdk() { return *sdk_; }
    // Any SDK (tests attach fakes); null brings back NullAdSdk.
    void attach(std::unique_ptr<ads::AdSdk> sdk) {
        network_ = nullptr;
        sdk_ = sdk ? std::move(sdk) : std::make_unique<ads::NullAdSdk>();
    }
    void attach(std::unique_ptr<ads::SimulatedAdNetwork> network) {
        network_ = network.get();
        network_->setFullScreenListener([this](bool up) { fullScreenChanged(up); });
        sdk_ = std::move(network);
    }
    ads::SimulatedAdNetwork* network() const { return network_; }

    // Told when a full-screen ad comes up or goes away (the game pauses meanwhile).
    std::function<void(bool up)> onFullScreen;

    void input(Engine& engine) override {
        if (!network_) return;
        if (const Screen* screen = engine.services().screen) {
            float scale = std::min(float(screen->width()) / 1280.0f, float(screen->height()) / 720.0f);
            network_->setScreen(screen->width(), screen->height(), scale);  // 1280x720 is 1280x720 dp, a tablet
        }
        network_->step(engine.time().unscaledTime);
    }

private:
    // Within the frame of the show or the close, so not one frame of the game runs under the ad.
    void fullScreenChanged(bool up) {
        if (up != fullScreenUp_ && onFullScreen) onFullScreen(up);
        fullScreenUp_ = up;
    }

    std::unique_ptr<ads::AdSdk> sdk_;
    ads::SimulatedAdNetwork* network_ = nullptr;
    bool fullScreenUp_ = false;
};

}  // namespace zb
