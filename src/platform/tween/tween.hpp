#pragma once
// One running tween, made by TweenSystem. Options chain on creation:
//
//   tweens.floatTo(*this, 0, 80, 0.5f, [bar](float v) { bar->value = v; })
//       .setSnapping().setEase(Ease::OutQuad).onComplete([this] { ... });
//
// The reference is valid until the tween ends or is killed; keep refTo(&tween) to look at it
// later. A tween ends with its owner component, without writing again.

#include <functional>
#include <string>

#include "platform/engine/component.hpp"
#include "platform/tween/ease.hpp"

namespace zb {

enum class LoopMode { Restart, Yoyo };

class Tween : public Live {
  public:
    Tween& setEase(Ease curve);      // default outQuad
    Tween& setDelay(float seconds);  // nothing is written until it has passed
    Tween& setId(std::string id);
    Tween& setSnapping(bool on = true);                // float tweens write whole numbers only
    Tween& setIndependentOfTimeScale(bool on = true);  // runs on while the game is paused
    Tween& setLoops(int count, LoopMode mode = LoopMode::Restart);  // -1 repeats for ever
    Tween& onComplete(std::function<void()> fn);

    const std::string& id() const { return id_; }
    Component* owner() const { return owner_.get(); }
    bool isActive() const { return active_ && owner_; }
    bool snapping() const { return snapping_; }
    float duration() const { return duration_; }
    double elapsed() const { return elapsed_; }  // seconds since it was made, delay included

    void kill() { active_ = false; }  // stays where it is; no completion callback
    void complete();                  // writes the end value, then the completion callback

    // Made by TweenSystem: write(tween, progress, atEnd) shows eased progress; at the end
    // progress is exactly 1 (0 for a yoyo that comes back) and the exact end value is shown.
    using Writer = std::function<void(const Tween&, float progress, bool atEnd)>;
    Tween(Component& owner, float duration, Writer write, uint64_t frame);

  private:
    friend class TweenSystem;
    void advance(float dt, uint64_t frame);
    void finish();

    Ref<Component> owner_;
    Writer write_;
    std::function<void()> onComplete_;
    std::string id_;
    float duration_;
    float delay_ = 0;
    Ease ease_ = Ease::OutQuad;
    int loops_ = 1;
    LoopMode loopMode_ = LoopMode::Restart;
    bool snapping_ = false;
    bool unscaled_ = false;
    bool active_ = true;
    bool written_ = false;
    uint64_t createdFrame_;
    double elapsed_ = 0;
};

}  // namespace zb
