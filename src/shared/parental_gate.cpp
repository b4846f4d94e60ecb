/*
 * Puts a hold-the-button question in front of a link. Ask finds the scene's gate, and open stores
 * the link, draws a number and shows the panel. From then on onUpdate turns changes of the
 * button's pressed state into HoldDown and HoldUp, and HoldUp either opens the link or draws
 * another number. pending_ carries the link throughout and is emptied by closing or disabling the
 * gate.
 */
#include "shared/parental_gate.hpp"

#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/time.hpp"
#include "platform/services/links.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"
#include "shared/screen_support.hpp"

namespace zb {

void ParentalGate::reflect(TypeBuilder<ParentalGate>& t) {
    t.field("question", &ParentalGate::question);
    t.field("holdButton", &ParentalGate::holdButton);
    t.field("seconds", &ParentalGate::seconds);
    t.op("HoldDown", &ParentalGate::HoldDown);
    t.op("HoldUp", &ParentalGate::HoldUp);
    t.op("Close", &ParentalGate::Close);
    t.op("Open", &ParentalGate::Open);
}

const char* numberWord(int n) {
    static const char* kWords[] = {"zero", "one", "two", "three", "four", "five", "six", "seven"};
    return n >= 0 && n < int(std::size(kWords)) ? kWords[n] : "three";
}

bool ParentalGate::Ask(Engine& engine, const std::string& link) {
    auto* gate = engine.findFirst<ParentalGate>(true);
    if (!gate) {
        engine.log().error("parental gate: this scene has no ParentalGate, so " + link +
                           " stays closed");
        return false;
    }
    gate->open(link);
    return true;
}

void ParentalGate::open(const std::string& link) {
    pending_ = link;
    holding_ = false;
    // The remainder by 6 - 2 + 1 = 5 is 0 to 4, so the number drawn is 2 to 6, both ends included.
    seconds = kFewest + int(random_() % unsigned(kMost - kFewest + 1));
    gameObject().setActive(true);
    // A finger still down from the button that asked is not the start of a hold.
    wasPressed_ = holdButton && holdButton->pressed();
    showQuestion();
}

void ParentalGate::showQuestion() {
    if (Text* q = refs_.need(question, "question"))
        q->text = std::string("Grown-ups: hold the button for ") + numberWord(seconds) +
                  " seconds, then let go.";
}

void ParentalGate::onUpdate() {
    showQuestion();
    // A button that stops being interactable counts as let go, so the hold ends there and is
    // judged by its length so far.
    bool pressed = holdButton && holdButton->pressed() && holdButton->isInteractable();
    if (pressed && !wasPressed_) HoldDown();
    if (!pressed && wasPressed_) HoldUp();
    wasPressed_ = pressed;
}

void ParentalGate::HoldDown() {
    holding_ = true;
    // Unscaled time keeps running while a pause holds the time scale at 0.
    heldSince_ = engine().time().unscaledTime;
}

void ParentalGate::HoldUp() {
    // Letting go of a press that began before the gate opened arrives here with no hold started;
    // it must not count as a wrong answer.
    if (!holding_) return;
    holding_ = false;
    double held = engine().time().unscaledTime - heldSince_;
    // When asked for 3 seconds, a hold of 3.0 up to just under 4.0 passes, while 2.9 and 4.0 both
    // fail.
    if (held >= seconds && held < seconds + 1 && !pending_.empty()) {
        // Close() empties pending_, so the link is copied first.
        std::string link = pending_;
        Close();
        engine().links().open(link);
        return;
    }
    // A wrong answer asks again with another number, so counting up from a guess gets nowhere.
    int before = seconds;
    while (seconds == before) seconds = kFewest + int(random_() % unsigned(kMost - kFewest + 1));
    showQuestion();
}

void ParentalGate::Close() {
    playClick(*this);
    pending_.clear();
    holding_ = false;
    gameObject().setActive(false);
}

void ParentalGate::onDisable() {
    pending_.clear();
    holding_ = false;
    wasPressed_ = false;
}

}  // namespace zb
