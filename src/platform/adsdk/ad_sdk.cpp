#include "platform/adsdk/ad_sdk.hpp"
#include "platform/engine/object.hpp"

namespace zb::ads {

namespace {
// A banner that never loads and so never shows.
class NullBanner : public BannerView {
public:
    void load(const AdRequest&) override {}
    void show() override {}
    void hide() override {}
    void destroy() override {}
};
}  // namespace

std::shared_ptr<BannerView> NullAdSdk::createBanner(const std::string&, AdSize, AdPosition) {
    return std::make_shared<NullBanner>();
}

}  // namespace zb::ads
