#pragma once
// Opens and closes an overlay from a button: the profile panel over the home menu and its
// close button. The click goes through the sound-effect player like every live-flow button.

#include "shared/screen_support.hpp"
#include "platform/engine/object.hpp"

namespace zb {

class PanelSwitch : public Component {
    ZB_COMPONENT(PanelSwitch)
public:
    Ref<GameObject> panel;

    static void reflect(TypeBuilder<PanelSwitch>& t);

    void Show();
    void Hide();

private:
    SceneRefs refs_{*this};
};

}  // namespace zb
