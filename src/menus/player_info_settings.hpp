#pragma once
// The player profile: an avatar and a country flag picked from two scrollable rows. The chosen
// pictures fill the profile's frames, the chosen item is tinted yellow and animated "Up", the
// others white and "Down", and both choices are stored at once.

#include <vector>

#include "shared/screen_support.hpp"
#include "platform/engine/object.hpp"

namespace zb {

class Image;
class ScrollView;

class PlayerInfoSettings : public Component {
    ZB_COMPONENT(PlayerInfoSettings)
public:
    static constexpr Color kWhite{1, 1, 1, 1};
    static constexpr Color kYellow{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
    static constexpr float kFocusSpeed = 1.5f;

    // Each choice carries an Image (the picture) and TweenAnimations "Up" and "Down".
    std::vector<Ref<GameObject>> avatarImgs;
    std::vector<Ref<GameObject>> countryImgs;
    int avatarNo = 0;
    int countryNo = 0;
    Ref<Image> avatar;
    Ref<Image> country;
    Ref<ScrollView> avatarScrollRect;
    Ref<ScrollView> countryScrollRect;

    static void reflect(TypeBuilder<PlayerInfoSettings>& t);

    void onCreate() override;
    void onEnable() override;

    void SelectAvatar(int avatarIndex);
    void SelectCountry(int countryIndex);

private:
    struct Row {
        std::vector<Ref<GameObject>>& choices;
        const char* field;
        Ref<Image>& frame;
        const char* frameField;
        const char* key;
        int& chosen;
        bool activateFirst;  // the avatar row shows its choice before tinting the others
    };
    Row avatars();
    Row countries();
    // A stored index outside its row shows choice 0 and leaves the stored value alone.
    int storedChoice(const Row& row);
    void select(const Row& row, int index, bool store);
    void focus(const Ref<ScrollView>& view, const char* field, const Row& row);

    SceneRefs refs_{*this};
};

}  // namespace zb
