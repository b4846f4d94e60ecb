#pragma once
// The home menu's profile button shows the avatar chosen in the profile: the picture of the
// profile's choice that "Avatar" names, from the first frame and while the profile is open over
// the menu. A stored index outside the profile's row shows its first choice, as the profile does.

#include "shared/screen_support.hpp"
#include "platform/engine/object.hpp"

namespace zb {

class Image;
class PlayerInfoSettings;

class ChosenAvatar : public Component {
    ZB_COMPONENT(ChosenAvatar)
public:
    Ref<PlayerInfoSettings> profile;  // its avatarImgs hold the pictures
    Ref<Image> picture;               // the image that shows the chosen one

    static void reflect(TypeBuilder<ChosenAvatar>& t);

    void onEnable() override { show(); }
    void onUpdate() override { show(); }

private:
    void show();

    SceneRefs refs_{*this};
};

}  // namespace zb
