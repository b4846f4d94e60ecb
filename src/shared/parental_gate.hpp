#pragma once
// The grown-up's gate in front of every link that leaves the game (rating, more games, the
// privacy page), in both flows: a question a young child cannot answer by guessing. It asks to hold its button
// for a number of seconds written in words ("three"), a new number each time, and opens the
// link only when the button is let go within that second; a tap, a hold too short or too long,
// or closing it opens nothing.
//
// Screens ask through ParentalGate::Ask; the gate is a panel of the scene, inactive until asked.

#include <random>
#include <string>

#include "platform/engine/object.hpp"
#include "shared/screen_support.hpp"

namespace zb {

class Button;
class Text;

class ParentalGate : public Component {
    ZB_COMPONENT(ParentalGate)
public:
    Ref<Text> question;
    Ref<Button> holdButton;
    int seconds = 3;  // the number asked for; each opening draws a new one

    static constexpr int kFewest = 2, kMost = 6;

    static void reflect(TypeBuilder<ParentalGate>& t);

    // Opens the gate of the scene in front of the link; without one the link stays closed and
    // an error line says why. False when no gate was there.
    static bool Ask(Engine& engine, const std::string& link);

    void open(const std::string& link);
    // For a button bound in the scene with the link as its argument.
    void Open(std::string link) { open(link); }
    // The hold button going down and up (watched every frame; public for the driver and tests).
    void HoldDown();
    void HoldUp();
    void Close();
    const std::string& pending() const { return pending_; }

    void onUpdate() override;
    void onDisable() override;

private:
    void showQuestion();

    std::string pending_;
    bool holding_ = false;
    bool wasPressed_ = false;
    double heldSince_ = 0;
    std::minstd_rand random_{std::random_device{}()};
    SceneRefs refs_{*this};
};

// "two" ... "six": how the gate writes its number.
const char* numberWord(int n);

}  // namespace zb
