#pragma once
// Hands the ad manager its SDK. Without a network attached the SDK is NullAdSdk.

#include <memory>

#include "platform/adsdk/ad_sdk.hpp"
#include "platform/engine/engine.hpp"

namespace zb {

class AdService : public System {
public:
    AdService() : sdk_(std::make_unique<ads::NullAdSdk>()) {}
    ads::AdSdk& sdk() { return *sdk_; }
    void attach(std::unique_ptr<ads::AdSdk> sdk) {
        sdk_ = sdk ? std::move(sdk) : std::make_unique<ads::NullAdSdk>();
    }

private:
    std::unique_ptr<ads::AdSdk> sdk_;
};

}  // namespace zb
