#pragma once
// Value and text tweens, moved on in the animate phase of the frame. Constructing the system
// adds it to the engine (the engine must outlive it); components reach it with
// engine().system<TweenSystem>().
//
// Tweens run in scaled time, so a time scale of 0 freezes them, unless marked independent of
// it. Each belongs to a component and ends with it without writing again. Scrambled text
// draws from one generator, seeded 0 until seed() is called, so runs repeat exactly.

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/system.hpp"
#include "platform/tween/text_reveal.hpp"
#include "platform/tween/tween.hpp"

namespace zb {

class TweenSystem : public System {
  public:
    explicit TweenSystem(Engine& engine);
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    // apply(value) from `from` to `to` over duration seconds; the last value is exactly `to`
    // (rounded when snapping).
    Tween& floatTo(Component& owner, float from, float to, float duration,
                   std::function<void(float)> apply);
    // apply(text) revealing `to` over `from` left to right (see text_reveal.hpp); Numerals
    // scramble with random digits, Custom with the characters of scrambleChars. The last
    // text is exactly `to`.
    Tween& textTo(Component& owner, std::string from, std::string to, float duration,
                  std::function<void(const std::string&)> apply, bool richText = false,
                  ScrambleMode mode = ScrambleMode::None, std::string scrambleChars = {});

    void killAll(const Component& owner);  // without completing them
    size_t killById(std::string_view id);
    size_t activeCount() const;
    void seed(uint32_t n) { rng_.seed(n); }

    void animate(Engine& engine) override;

  private:
    Tween& add(Component& owner, float duration, Tween::Writer write);

    Engine& engine_;
    std::vector<std::unique_ptr<Tween>> tweens_;
    std::mt19937 rng_{0};
};

void registerTweenTypes();

}  // namespace zb
