/*
 * Turns contacts into points: the trigger and collision handlers choose by the item's tag what it
 * is worth and which indicator to show, and both finish in scored. Because scored replaces the
 * tag, whichever handler runs first takes the item and the other then finds no match. The total
 * stays in score, which HudCameraScript reads through the static instance.
 */
#include "classic/get_points.hpp"

#include "classic/release_ball.hpp"
#include "platform/engine/log.hpp"
#include "shared/screen_support.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/resources.hpp"
#include "platform/engine/routine.hpp"
#include "platform/engine/reflection.hpp"
#include "platform/physics/collision.hpp"
#include "platform/physics/rigid_body.hpp"

namespace zb {

GetPoints* GetPoints::instance = nullptr;

void GetPoints::reflect(TypeBuilder<GetPoints>& t) {
    t.staticInstance(&GetPoints::instance);
    t.field("score", &GetPoints::score);
    t.field("foot", &GetPoints::foot);
    t.field("tri", &GetPoints::tri);
    t.field("prefab", &GetPoints::prefab);
    t.field("bottleprefab", &GetPoints::bottleprefab);
}

void GetPoints::onCreate() {
    instance = this;
}

void GetPoints::onDestroy() {
    // Cleared only by its current holder, so a component that registered later keeps its place
    // when an older one is destroyed.
    if (instance == this) instance = nullptr;
}

void GetPoints::onTriggerEnter(GameObject& other) {
    const std::string& tag = other.tag();
    if (tag == "football" || tag == "bottle") {
        classic::releaseBall(other.getComponent<RigidBody>());
        scored(other, 10, foot);
    } else if (tag == "plus") {
        leaveEffect(prefab, "prefab", other);
        other.setActive(false);
        scored(other, 10, foot);
    }
}

void GetPoints::onCollisionBegin(const Collision& collision) {
    GameObject* other = collision.gameObject;
    if (!other) return;
    const std::string& tag = other->tag();
    if (tag == "football") {
        scored(*other, 10, foot);
    } else if (tag == "bottlePref") {
        leaveEffect(bottleprefab, "bottleprefab", *other);
        other->setActive(false);
        scored(*other, 20, tri);
    } else if (tag == "bottle") {
        scored(*other, 10, tri);
    } else if (tag == "plan" || tag == "coca" || tag == "box" || tag == "egg") {
        scored(*other, 20, tri);
    } else if (tag == "block") {
        scored(*other, 10, foot);
    }
}

void GetPoints::scored(GameObject& item, int points, const Ref<GameObject>& indicator) {
    // The new tag matches no branch in either handler, so an item that stays in contact is not
    // paid again.
    item.setTag("Untagged");
    if (GameObject* shown = indicator.get()) shown->setActive(true);
    score += points;
    startRoutine(hideIndicators());
}

void GetPoints::leaveEffect(const std::string& effect, std::string_view field, GameObject& item) {
    // A missing effect name costs only the effect: the error is logged and the caller still pays
    // the points.
    if (effect.empty()) {
        engine().log().error(describe(*this) + ": " + std::string(field) + " is not set");
        return;
    }
    if (GameObject* source = engine().resources().loadTemplate(effect))
        engine().instantiate(*source, item.transform().position(), Quat{});
}

// Hides both indicators, as it is not told which one scored has shown.
Routine GetPoints::hideIndicators() {
    co_await WaitSeconds{kIndicatorSeconds};
    if (GameObject* f = foot.get()) f->setActive(false);
    if (GameObject* t = tri.get()) t->setActive(false);
}

}  // namespace zb
