/*
 * Copies the sprite of one of the profile's avatar objects to the menu image, reading the stored
 * index again on enable and on each update, so a new choice appears without a notification.
 */
#include "menus/chosen_avatar.hpp"

#include "foundation/progress_keys.hpp"
#include "menus/player_info_settings.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/reflection.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/ui/image.hpp"

namespace zb {

void ChosenAvatar::reflect(TypeBuilder<ChosenAvatar>& t) {
    t.field("profile", &ChosenAvatar::profile);
    t.field("picture", &ChosenAvatar::picture);
}

void ChosenAvatar::show() {
    PlayerInfoSettings* settings = refs_.need(profile, "profile");
    Image* shown = refs_.need(picture, "picture");
    if (!settings || !shown || settings->avatarImgs.empty()) return;
    int stored = engine().prefs().getInt(keys::kAvatar);
    // The sign is tested before the cast, since -1 as size_t would be huge. With six pictures, -1
    // and 6 both give 0, which exists because an empty row has already returned.
    size_t index = stored >= 0 && size_t(stored) < settings->avatarImgs.size() ? size_t(stored) : 0;
    GameObject* choice = settings->avatarImgs[index].get();
    if (const Image* image = choice ? choice->getComponent<Image>() : nullptr) shown->sprite = image->sprite;
}

}  // namespace zb
