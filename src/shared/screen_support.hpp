#pragma once
// What the screens of both flows share: reporting scene references that are missing, the click
// sounds, the interstitial, analytics events and the global volume.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/object.hpp"

namespace zb {

// "MenuScript on /Canvas/HomeMenu", for error lines.
std::string describe(const Component& c);

// Scene references a screen relies on. A missing one is an error line naming the component, its
// object and the field, written once per field so a per-frame refresh does not flood the log.
class SceneRefs {
public:
    explicit SceneRefs(const Component& owner) : owner_(owner) {}

    template <class T>
    T* need(const Ref<T>& ref, std::string_view field) {
        if (T* p = ref.get()) return p;
        missing(field);
        return nullptr;
    }
    // The list element, or null with an error line when the index is outside the list or the
    // element is not set.
    template <class T>
    T* at(const std::vector<Ref<T>>& list, int index, std::string_view field) {
        if (index < 0 || size_t(index) >= list.size()) {
            outOfRange(field, index, list.size());
            return nullptr;
        }
        return need(list[size_t(index)], std::string(field) + "[" + std::to_string(index) + "]");
    }
    // Activates or deactivates the object a field names.
    void show(const Ref<GameObject>& obj, std::string_view field, bool on) {
        if (GameObject* o = need(obj, field)) o->setActive(on);
    }

    void missing(std::string_view field);
    void outOfRange(std::string_view field, int index, size_t size);
    void error(std::string_view what) const;

private:
    const Component& owner_;
    std::vector<std::string> reported_;
};

struct AudioClip;
enum class ProgressionStatus;

// The live flow's sounds, through the scene's SFXManager; an error line when the scene has none.
void playClick(const Component& caller);
void playStartClick(const Component& caller);
void playBikeClick(const Component& caller);
// The classic screens play their own clip once on the audio source of their own object; an error
// line when the object has none. Nothing without a clip.
void playOwnClip(const Component& caller, const std::shared_ptr<AudioClip>& clip);

// Asks the ad manager for an interstitial; nothing when the run has none (the lookup logs that).
void showInterstitial(Engine& engine);
// Asks for a rewarded video; nothing when the run has no ad manager.
void showRewardedAd(Engine& engine);

void designEvent(Engine& engine, std::string_view name);
void designEvent(Engine& engine, std::string_view name, float value);
void progressionEvent(Engine& engine, ProgressionStatus status, std::string_view progression);

}  // namespace zb
