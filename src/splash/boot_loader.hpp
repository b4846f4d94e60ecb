#pragma once
// Moves the first scene on to the scene with build index 1 (the splash) once the objects that
// must outlive it, the ad manager's, have been created. On a launch where the player has never
// answered the consent question it shows `consentDialog` instead; the answer moves on.

#include "platform/engine/object.hpp"

namespace zb {

class BootLoader : public Component {
    ZB_COMPONENT(BootLoader)
public:
    int nextSceneIndex = 1;
    Ref<GameObject> consentDialog;

    static void reflect(TypeBuilder<BootLoader>& t);

    void onStart() override;
};

}  // namespace zb
