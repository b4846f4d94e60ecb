#pragma once
// A tween authored in scene data on its own object: one property from one value to another.
// The property is named as platform/anim/property_path.hpp describes: position, scale,
// rotation (with an optional axis), or a reflected "Type.field".
//
//   { "type": "TweenAnimation", "id": "Up", "property": "position.y", "from": [0], "to": [20],
//     "duration": 0.25, "ease": "outQuad", "autoplay": false }
//
// It plays on enable when autoplay is set and stops on disable. Restarting one takes its
// property over from the other tween animations of the object that write the same property,
// so of "Down" then "Up" restarted together, "Up" decides where the object ends.

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/object.hpp"
#include "platform/tween/tween.hpp"

namespace zb {

class TweenAnimation : public Component {
    ZB_COMPONENT(TweenAnimation)
  public:
    std::string id;
    std::string property = "position";
    std::vector<float> from;
    std::vector<float> to;
    float duration = 1;
    float delay = 0;
    Ease ease = Ease::OutQuad;
    int loops = 1;  // -1 repeats for ever
    LoopMode loopMode = LoopMode::Restart;
    bool autoplay = true;
    bool unscaledTime = false;

    static void reflect(TypeBuilder<TweenAnimation>& t);

    void restart();  // from `from` again; an error line when the property or values do not fit
    void kill();
    bool isPlaying() const;

    // Restarts every tween animation with that id on the object; how many there were.
    static int restartById(GameObject& object, std::string_view id);

    void Restart() { restart(); }
    void RestartById(std::string tweenId) { restartById(gameObject(), tweenId); }
    void Kill() { kill(); }

    void onEnable() override;
    void onDisable() override;

  private:
    Ref<Tween> tween_;
};

}  // namespace zb

ZB_ENUM(zb::LoopMode, {"restart", 0}, {"yoyo", 1})
