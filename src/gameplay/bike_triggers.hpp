#pragma once
// On each bike: turns contacts with tagged objects into race events for the race controller.

#include "platform/engine/object.hpp"

namespace zb {

class BikeTriggers : public Component {
    ZB_COMPONENT(BikeTriggers)
public:
    int count = 0;  // checkpoints passed
    Ref<GameObject> coinParticles;
    Ref<GameObject> checkpointParticles;
    Ref<GameObject> cubeParticles;

    static void reflect(TypeBuilder<BikeTriggers>& t);

    void onStart() override;
    void onTriggerEnter(GameObject& other) override;
    void onCollisionBegin(const Collision& collision) override;

private:
    void crash();
    void spawn(const Ref<GameObject>& effect, const GameObject& at, float zShift);
};

// Floating texts over the interface ("CheckPoint").
class PoppTextScript : public Component {
    ZB_COMPONENT(PoppTextScript)
public:
    static Ref<GameObject> popText;  // the template's root, which carries AnimPopText
    static Ref<GameObject> canvas;   // the interface root "CANVAS"

    static void reflect(TypeBuilder<PoppTextScript>& t);
    static void Initialize(Engine& engine);
    static void Createfloatingtext(Engine& engine, const std::string& text);
};

class Animator;
class Text;

// A floating text: removes its object when its animation ends.
class AnimPopText : public Component {
    ZB_COMPONENT(AnimPopText)
public:
    Ref<Animator> animator;
    Ref<Text> popupText;

    static void reflect(TypeBuilder<AnimPopText>& t);
    void onEnable() override;
    void SetPopText(std::string text);
    void RemoveAfterAnimation();
};

// On the finish animation: shows the model of the bike that was ridden.
class FinishAnimations : public Component {
    ZB_COMPONENT(FinishAnimations)
public:
    std::vector<Ref<GameObject>> bikes;

    static void reflect(TypeBuilder<FinishAnimations>& t);
    void onEnable() override;
};

}  // namespace zb
