/*
 * Gives the screens one way to report a broken scene and to reach sounds, ads and analytics. Error
 * lines name the component through describe(), and each SceneRefs remembers which missing fields
 * it has already reported. The sound and ad helpers look up their target on every call and play or
 * show nothing when it is absent, while the analytics calls go straight to the engine's service.
 */
#include "shared/screen_support.hpp"

#include <algorithm>

#include "ads/ad_manager.hpp"
#include "foundation/sfx_manager.hpp"
#include "platform/engine/log.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/engine/engine.hpp"
#include "platform/services/analytics.hpp"

namespace zb {

std::string describe(const Component& c) {
    return std::string(c.typeName()) + " on " + c.gameObject().path();
}

void SceneRefs::missing(std::string_view field) {
    // A name stays in reported_ as long as the SceneRefs lives, so a field that is set and then
    // lost again logs nothing new. List elements count separately, because at() puts the index
    // into the name.
    if (std::find(reported_.begin(), reported_.end(), field) != reported_.end()) return;
    reported_.emplace_back(field);
    error(std::string(field) + " is not set");
}

void SceneRefs::outOfRange(std::string_view field, int index, size_t size) {
    // Unlike a missing field, a bad index is logged on every call, so a per-frame caller repeats
    // the line.
    error(std::string(field) + " has no element " + std::to_string(index) + " (it holds " +
          std::to_string(size) + ")");
}

void SceneRefs::error(std::string_view what) const {
    owner_.engine().log().error(describe(owner_) + ": " + std::string(what));
}

namespace {

// The click helpers share this lookup; without a manager every click logs its own error line.
SFXManager* sounds(const Component& caller) {
    if (SFXManager* s = SFXManager::instance) return s;
    caller.engine().log().error(describe(caller) + ": the scene has no SFXManager to play sounds");
    return nullptr;
}

}  // namespace

void playClick(const Component& caller) {
    if (auto* s = sounds(caller)) s->PlayClick();
}

void playStartClick(const Component& caller) {
    if (auto* s = sounds(caller)) s->StartPlayClick();
}

void playBikeClick(const Component& caller) {
    if (auto* s = sounds(caller)) s->PlayBikeClick();
}

void playOwnClip(const Component& caller, const std::shared_ptr<AudioClip>& clip) {
    // This has to come first: the error branch below reads clip->assetPath.
    if (!clip) return;
    if (auto* source = caller.gameObject().getComponent<AudioSource>())
        source->playOneShot(clip);
    else
        caller.engine().log().error(describe(caller) + ": no AudioSource on its object to play " +
                                    clip->assetPath);
}

void showInterstitial(Engine& engine) {
    if (auto* ads = AdManager::Instance(engine)) ads->ShowInterstitial();
}

void showRewardedAd(Engine& engine) {
    if (auto* ads = AdManager::Instance(engine)) ads->ShowRewardedAd();
}

void designEvent(Engine& engine, std::string_view name) {
    engine.analytics().designEvent(name);
}

void designEvent(Engine& engine, std::string_view name, float value) {
    engine.analytics().designEvent(name, value);
}

void progressionEvent(Engine& engine, ProgressionStatus status, std::string_view progression) {
    engine.analytics().progressionEvent(status, progression);
}

}  // namespace zb
