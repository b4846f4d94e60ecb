#pragma once
// On the classic bike: counts the level's score. Each scoring item the bike touches adds its
// points once (the item is re-tagged "Untagged"), shows an indicator for a second and, for some
// items, leaves an effect where it was.

#include <string>

#include "platform/engine/object.hpp"

namespace zb {

class GetPoints : public Component {
    ZB_COMPONENT(GetPoints)
public:
    static GetPoints* instance;

    int score = 0;
    Ref<GameObject> foot;      // shown after most 10-point items
    Ref<GameObject> tri;       // shown after 20-point items and bottles hit by collision
    std::string prefab;        // effect template left where a "plus" is taken
    std::string bottleprefab;  // effect template left where a "bottlePref" is hit

    static constexpr float kIndicatorSeconds = 1;

    static void reflect(TypeBuilder<GetPoints>& t);

    void onCreate() override;
    void onDestroy() override;
    void onTriggerEnter(GameObject& other) override;
    void onCollisionBegin(const Collision& collision) override;

private:
    void scored(GameObject& item, int points, const Ref<GameObject>& indicator);
    void leaveEffect(const std::string& effect, std::string_view field, GameObject& item);
    Routine hideIndicators();
};

}  // namespace zb
