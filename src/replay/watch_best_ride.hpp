#pragma once
// The level-completed screen's "watch my best ride" button: the race scene starts again and the
// level's best ride plays in it (the ride recorder drives the bike from the file), paying and
// unlocking nothing. Not interactable when the level has no best ride to watch.

#include "platform/engine/object.hpp"

namespace zb {

class Button;

class WatchBestRide : public Component {
    ZB_COMPONENT(WatchBestRide)
public:
    Ref<Button> button;

    static void reflect(TypeBuilder<WatchBestRide>& t);

    void onEnable() override;
    void Watch();
};

}  // namespace zb
