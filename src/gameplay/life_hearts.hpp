#pragma once
// The lives left, as hearts beside the race timer: heart i is full while the race controller has
// more than i lives, and shows empty once that life is spent. The life paid for with a video
// shows as the first heart while the bike rides on it.

#include <vector>

#include "platform/engine/object.hpp"

namespace zb {

class LifeHearts : public Component {
    ZB_COMPONENT(LifeHearts)
public:
    std::vector<Ref<GameObject>> hearts;  // the full hearts, each over an empty one

    static void reflect(TypeBuilder<LifeHearts>& t);

    void onEnable() override { show(); }
    void onUpdate() override { show(); }

private:
    void show();
};

}  // namespace zb
