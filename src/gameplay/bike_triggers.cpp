/*
 * Turns a bike's trigger and collision contacts into effects, sounds, floating texts and calls on
 * the game manager, choosing the case by the tag of the object touched. Crashes and the finish
 * share the isDestroyed flag on GameManager::instance, so a crashed bike can neither crash again
 * nor finish while it is set. BikeTriggers::onStart prepares the static template and canvas that
 * PoppTextScript needs before it can show a text. Each text is a copy that removes itself after
 * its animation. Separately, the finish animation picks the model to show from the game manager's
 * bike index.
 */
#include "gameplay/bike_triggers.hpp"

#include "foundation/sfx_manager.hpp"
#include "gameplay/game_manager.hpp"
#include "platform/anim/animator.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/resources.hpp"
#include "platform/physics/collider.hpp"
#include "platform/physics/collision.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/ui/text.hpp"
#include "platform/vehicle/bike_controller.hpp"

namespace zb {

void BikeTriggers::reflect(TypeBuilder<BikeTriggers>& t) {
    t.field("count", &BikeTriggers::count);
    t.field("coinParticles", &BikeTriggers::coinParticles);
    t.field("checkpointParticles", &BikeTriggers::checkpointParticles);
    t.field("cubeParticles", &BikeTriggers::cubeParticles);
}

void BikeTriggers::onStart() {
    PoppTextScript::Initialize(engine());
    // A bike the riding assist put back says so, so the jump back does not puzzle the rider.
    if (auto* bike = gameObject().getComponent<BikeController>())
        bike->onPutBack.addCallback(*this, "putBack", [this] {
            PoppTextScript::Createfloatingtext(engine(), "Back on track!");
        });
}

// The shift is added to z without being turned by the object's rotation: with -1.5, an object at z
// 10 gets its effect at z 8.5. An unset effect is skipped.
void BikeTriggers::spawn(const Ref<GameObject>& effect, const GameObject& at, float zShift) {
    if (!effect) return;
    Vec3 p = at.transform().position() + Vec3{0, 0, zShift};
    engine().instantiate(*effect, p, at.transform().rotation());
}

// Taking the operation as a member pointer lets one null test cover the sounds of this file;
// without a manager the contact still has its other results.
static void play(void (SFXManager::*sound)()) {
    if (SFXManager::instance) (SFXManager::instance->*sound)();
}

// One crash can touch several "GameOver" objects, as triggers and as solid bodies. The flag makes
// only the first contact count: life goes from 3 to 2 once, and later contacts return early while
// it stays set.
void BikeTriggers::crash() {
    GameManager* gm = GameManager::instance;
    if (!gm || gm->isDestroyed) return;
    gm->isDestroyed = true;
    gm->life -= 1;
    gm->LevelFailed();
}

void BikeTriggers::onTriggerEnter(GameObject& other) {
    GameManager* gm = GameManager::instance;
    const std::string& tag = other.tag();
    if (tag == "Checkpoint") {
        other.setActive(false);
        ++count;
        // Replaces the spawn pose that GameManager::onStart stored there. The checkpoint touched
        // last wins, even if it lies earlier on the track.
        if (gm && gm->checkpointPositionSaver)
            gm->checkpointPositionSaver->transform().setPositionAndRotation(
                other.transform().position(), other.transform().rotation());
        spawn(checkpointParticles, other, -1.5f);
        if (auto* c = other.getComponent<Collider>()) c->setEnabled(false);
        PoppTextScript::Createfloatingtext(engine(), "CheckPoint");
        play(&SFXManager::PlayCheckpoint);
    } else if (tag == "Star") {
        // It sparkles as it goes, like a coin; it still pays and counts nothing.
        spawn(coinParticles, other, 0);
        other.setActive(false);
    } else if (tag == "coca") {
        other.setActive(false);
        spawn(cubeParticles, other, -1.5f);
    } else if (tag == "EndPoint") {
        // A crashed bike rolling on over the line has not finished: the gate stays unlit.
        if (gm && gm->isDestroyed) return;
        // The gate lights up even without a game manager; only the completion call needs one.
        if (GameObject* shown = other.child(1)) shown->setActive(true);
        if (gm) gm->LevelCompleted();
    } else if (tag == "GameOver") {
        crash();
    } else if (tag == "coin") {
        spawn(coinParticles, other, 0);
        other.setActive(false);
        play(&SFXManager::PlayCoin);
    } else if (tag == "football") {
        // Turning the trigger off makes the ball solid, and ending kinematic mode lets physics
        // move it, so it can be pushed from then on.
        if (auto* c = other.getComponent<Collider>()) c->setTrigger(false);
        if (auto* body = other.getComponent<RigidBody>()) body->setKinematic(false);
    }
}

void BikeTriggers::onCollisionBegin(const Collision& collision) {
    GameObject* other = collision.gameObject;
    if (!other) return;
    // The same tag is handled in onTriggerEnter, so an obstacle crashes the bike whether its
    // collider is solid or a trigger.
    if (other->tag() == "GameOver") {
        crash();
    } else if (other->tag() == "coca") {
        play(&SFXManager::Playcoca);
        spawn(cubeParticles, *other, -1.5f);
        other->setActive(false);
    }
}

Ref<GameObject> PoppTextScript::popText;
Ref<GameObject> PoppTextScript::canvas;

void PoppTextScript::reflect(TypeBuilder<PoppTextScript>& t) {
    t.staticField("popText", &PoppTextScript::popText);
    t.staticField("canvas", &PoppTextScript::canvas);
}

void PoppTextScript::Initialize(Engine& engine) {
    // The canvas is looked up on every call, so a reference from an earlier scene is replaced,
    // while the template is loaded only when none is held.
    canvas = refTo(engine.find("CANVAS"));
    if (!popText) {
        GameObject* t = engine.resources().loadTemplate("Prefab/PoppingText");
        // A template without AnimPopText is refused because its copies could neither take a text
        // nor remove themselves.
        if (t && !t->getComponent<AnimPopText>()) {
            engine.log().error("Prefab/PoppingText has no AnimPopText");
            t = nullptr;
        }
        popText = refTo(t);
    }
}

void PoppTextScript::Createfloatingtext(Engine& engine, const std::string& text) {
    if (!popText || !canvas) {
        engine.log().error("cannot show \"" + text + "\": no pop-up template or no CANVAS");
        return;
    }
    GameObject* copy = engine.instantiate(*popText);
    if (!copy) return;
    copy->setParent(canvas.get(), false);
    // Beneath every screen of the canvas: the pause screen and the race's panels cover it.
    copy->setSiblingIndex(0);
    if (auto* pop = copy->getComponent<AnimPopText>()) pop->SetPopText(text);
}

void AnimPopText::reflect(TypeBuilder<AnimPopText>& t) {
    t.field("animator", &AnimPopText::animator);
    t.field("popupText", &AnimPopText::popupText);
    t.op("RemoveAfterAnimation", &AnimPopText::RemoveAfterAnimation);
}

void AnimPopText::onEnable() {
    // The delay is the clip's own length, so a clip of 1.5 removes the text after 1.5. Without an
    // animator the delay is 0.
    invoke(&AnimPopText::RemoveAfterAnimation, animator ? animator->currentClipLength() : 0.0f);
    popupText = animator ? refTo(animator->gameObject().getComponent<Text>()) : Ref<Text>();
}

void AnimPopText::RemoveAfterAnimation() { gameObject().destroy(); }

void AnimPopText::SetPopText(std::string text) {
    if (!animator) return;
    // Looks the text up again instead of using popupText, so it does not depend on onEnable having
    // run.
    if (auto* t = animator->gameObject().getComponent<Text>()) t->text = std::move(text);
}

void FinishAnimations::reflect(TypeBuilder<FinishAnimations>& t) {
    t.field("bikes", &FinishAnimations::bikes);
}

void FinishAnimations::onEnable() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    size_t i = size_t(gm->currentBikeIndex);
    // The signed test comes first because -1 cast to size_t is a huge number; the size test then
    // guards bikes[i], and an empty slot shows nothing.
    if (gm->currentBikeIndex >= 0 && i < bikes.size() && bikes[i]) bikes[i]->setActive(true);
}

}  // namespace zb
