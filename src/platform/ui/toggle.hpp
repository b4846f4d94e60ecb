#pragma once
// An on/off switch; a click flips it. The graphic, when set, is active exactly while the toggle
// is on. setIsOn raises onValueChanged when the state changes; reflected writes (scene data,
// copies, set-field) change the state and the graphic quietly.

#include "platform/ui/property.hpp"
#include "platform/ui/selectable.hpp"

namespace zb {

class Toggle : public Selectable {
    ZB_COMPONENT(Toggle)
public:
    Event onValueChanged;
    Ref<GameObject> graphic;

    bool isOn() const { return isOn_; }
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);

    void onEnable() override { showGraphic(); }

    static void reflect(TypeBuilder<Toggle>& t);

protected:
    void activate(UiSystem&) override { setIsOn(!isOn_); }

private:
    void showGraphic();
    void writeIsOn(bool on) { setIsOnWithoutNotify(on); }

    bool isOn_ = false;
    Property<bool> isOnField{this, &Toggle::isOn, &Toggle::writeIsOn};
};

}  // namespace zb
