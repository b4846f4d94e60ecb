#pragma once
// The close control of the daily rewards screen: a click, then the screen goes away. The home
// menu opens the screen; nothing else in the game closes it.

#include "platform/engine/object.hpp"

namespace zb {

class CloseRewardsScreen : public Component {
    ZB_COMPONENT(CloseRewardsScreen)
public:
    Ref<GameObject> screen;

    static void reflect(TypeBuilder<CloseRewardsScreen>& t);

    void Close();
};

}  // namespace zb
