#pragma once
// The home menu, the first screen of the scene "Home": the name prompt on the very first run,
// the player's name and coin balance, the daily rewards screen, the exit dialog, three outside
// links, and Play, which leads on to bike selection through the loading transition.

#include <optional>
#include <string>

#include "shared/screen_support.hpp"
#include "platform/engine/object.hpp"

namespace zb {

class InputField;
class Slider;
class Text;

class MenuScript : public Component {
    ZB_COMPONENT(MenuScript)
public:
    Ref<GameObject> playerNameInputDialogue;
    Ref<GameObject> dailyRewardsScreen;
    Ref<GameObject> nextScreen;
    Ref<GameObject> loadingScreen;
    Ref<GameObject> quitScreen;
    Ref<Slider> loadingBar;
    Ref<Text> loadingText;
    Ref<Text> totalEarningTxt;
    std::string rateUsLink;
    std::string moreGamesLink;
    std::string privacyPolicyLink;
    std::string theName = "Player";
    // The object whose Text holds what is typed in the name prompt (the input field's text).
    Ref<GameObject> playerNameInputField;
    Ref<Text> nameToShowOnMainMenu;

    static Ref<MenuScript> instance;

    static void reflect(TypeBuilder<MenuScript>& t);

    void onCreate() override;
    void onStart() override;
    void onEnable() override;
    void onDisable() override;
    void onUpdate() override;

    void ChangePlayerName();
    void PlayerNameOKButton();
    void Exitbtn();
    void YesButton();
    void NoButton();
    void DailyRewardsButton();
    void PlayButton();
    void RateUsButton();
    void MoreGamesButton();
    void PrivacyPolicyButton();
    void DoloadingScreenAnimation(GameObject* gameObjectToActivate);

private:
    // The text typed in the name prompt, and the input field that shows it when there is one:
    // writes go through both so they agree even before the field has shown anything.
    struct NameEntry {
        Text* text = nullptr;
        InputField* field = nullptr;
        std::string get() const;
        void set(const std::string& name) const;
    };
    std::optional<NameEntry> nameEntry();
    void showStoredName();
    void openLink(const std::string& link, std::string_view field);

    SceneRefs refs_{*this};
};

}  // namespace zb
