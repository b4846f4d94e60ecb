/*
 * Runs the home panel around one stored player name; theName, the menu label and the prompt's text
 * are copies that onCreate and PlayerNameOKButton bring in line with it. The prompt comes up on
 * creation as long as kNameSet is 0, and only a confirmed prompt sets that mark. Each update
 * redraws the coin balance and fills the loading bar, which the transition started by Play waits
 * for. The three link buttons share openLink, which hands the address to the parental gate instead
 * of opening it directly.
 */
#include "menus/menu_script.hpp"

#include "ads/ad_manager.hpp"
#include "foundation/progress_keys.hpp"
#include "shared/game_pause.hpp"
#include "shared/wallet.hpp"
#include "menus/loading_transition.hpp"
#include "shared/parental_gate.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/time.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/services/links.hpp"
#include "platform/services/quit.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/slider.hpp"
#include "platform/ui/text.hpp"

namespace zb {

namespace {
constexpr const char* kDefaultName = "Player";
}

Ref<MenuScript> MenuScript::instance;

void MenuScript::reflect(TypeBuilder<MenuScript>& t) {
    t.field("playerNameInputDialogue", &MenuScript::playerNameInputDialogue);
    t.field("dailyRewardsScreen", &MenuScript::dailyRewardsScreen);
    t.field("nextScreen", &MenuScript::nextScreen);
    t.field("loadingScreen", &MenuScript::loadingScreen);
    t.field("quitScreen", &MenuScript::quitScreen);
    t.field("loadingBar", &MenuScript::loadingBar);
    t.field("loadingText", &MenuScript::loadingText);
    t.field("totalEarningTxt", &MenuScript::totalEarningTxt);
    t.field("rateUsLink", &MenuScript::rateUsLink);
    t.field("moreGamesLink", &MenuScript::moreGamesLink);
    t.field("privacyPolicyLink", &MenuScript::privacyPolicyLink);
    t.field("theName", &MenuScript::theName);
    t.field("playerNameInputField", &MenuScript::playerNameInputField);
    t.field("nameToShowOnMainMenu", &MenuScript::nameToShowOnMainMenu);
    t.staticField("instance", &MenuScript::instance);
    t.op("ChangePlayerName", &MenuScript::ChangePlayerName);
    t.op("PlayerNameOKButton", &MenuScript::PlayerNameOKButton);
    t.op("Exitbtn", &MenuScript::Exitbtn);
    t.op("YesButton", &MenuScript::YesButton);
    t.op("NoButton", &MenuScript::NoButton);
    t.op("DailyRewardsButton", &MenuScript::DailyRewardsButton);
    t.op("PlayButton", &MenuScript::PlayButton);
    t.op("RateUsButton", &MenuScript::RateUsButton);
    t.op("MoreGamesButton", &MenuScript::MoreGamesButton);
    t.op("PrivacyPolicyButton", &MenuScript::PrivacyPolicyButton);
    t.op("DoloadingScreenAnimation", &MenuScript::DoloadingScreenAnimation);
}

// text is used here and in set without a null check because nameEntry returns no entry without
// one; field may be null.
std::string MenuScript::NameEntry::get() const {
    return field ? field->text() : text->text;
}

void MenuScript::NameEntry::set(const std::string& name) const {
    text->text = name;
    if (field) field->setText(name);
}

// Accepts an object that carries the input field, or one that carries the Text the field displays.
// A Text with no matching field still gives an entry, with field left null. Without any Text the
// result is nullopt and an error is logged.
std::optional<MenuScript::NameEntry> MenuScript::nameEntry() {
    GameObject* obj = refs_.need(playerNameInputField, "playerNameInputField");
    if (!obj) return std::nullopt;
    // Either the input field's text object or the input field's own object.
    if (auto* field = obj->getComponent<InputField>(); field && field->textComponent)
        return NameEntry{field->textComponent.get(), field};
    Text* text = obj->getComponent<Text>();
    if (!text) {
        refs_.error("playerNameInputField " + obj->path() + " has no Text");
        return std::nullopt;
    }
    InputField* owner = nullptr;
    // The field may sit on the object itself or on its parent, which can be null. It counts only
    // if its textComponent is this very Text, so an unrelated field nearby is not written to. If
    // both match, the parent's field is used.
    for (GameObject* o : {obj, obj->parent()})
        if (auto* f = o ? o->getComponent<InputField>() : nullptr; f && f->textComponent == text)
            owner = f;
    return NameEntry{text, owner};
}

void MenuScript::showStoredName() {
    if (Text* label = refs_.need(nameToShowOnMainMenu, "nameToShowOnMainMenu"))
        label->text = engine().prefs().getString(keys::kPlayerName);
}

void MenuScript::onCreate() {
    // The static reference follows the menu created last, so it points to the new one after the
    // home scene is loaded again.
    instance = refTo(this);
    Prefs& prefs = engine().prefs();
    // This mark is set before the early return below, so it is also written for players who
    // already have a name.
    if (prefs.getInt(keys::kFirstPlay) == 0) prefs.setInt(keys::kFirstPlay, 1);
    if (prefs.getInt(keys::kNameSet) != 0) return;

    // The order matters: the default is stored, showStoredName copies it to the label, and only
    // then is theName read from the label. Read earlier, the label would still hold the text it
    // has in the scene.
    prefs.setString(keys::kPlayerName, kDefaultName);
    showStoredName();
    // The label's text, or the stored name when the scene has no label.
    Text* label = nameToShowOnMainMenu.get();
    theName = label ? label->text : prefs.getString(keys::kPlayerName);
    // The prompt is filled in before it is shown, so pressing OK without typing confirms the
    // default name.
    if (auto typed = nameEntry()) typed->set(theName);
    refs_.show(playerNameInputDialogue, "playerNameInputDialogue", true);
}

void MenuScript::onStart() {
    if (auto* ads = AdManager::Instance(engine())) ads->RequestBannerAdMainMenu();
    // A race left paused may have frozen time.
    setGameTimeScale(engine(), 1);
}

void MenuScript::onEnable() {
    showStoredName();
    if (Slider* bar = refs_.need(loadingBar, "loadingBar")) bar->setValue(0);
    designEvent(engine(), "UI_Navigation:Main_Menu_Screen:Screen_Opened");
}

void MenuScript::onDisable() {
    designEvent(engine(), "UI_Navigation:Main_Menu_Screen:Screen_Closed");
}

void MenuScript::onUpdate() {
    // The balance is read from the stored data on each update, so coins paid by another screen
    // show up here without a notification.
    if (Text* coins = refs_.need(totalEarningTxt, "totalEarningTxt"))
        coins->text = std::to_string(Wallet(engine().prefs()).balance()) + " $ ";
    loading::refresh(refs_.need(loadingBar, "loadingBar"), refs_.need(loadingText, "loadingText"),
                     engine().time().deltaTime);
}

void MenuScript::ChangePlayerName() {
    playClick(*this);
    refs_.show(playerNameInputDialogue, "playerNameInputDialogue", true);
}

// Confirms the prompt: an empty entry falls back to the default name, anything else is stored
// exactly as typed. In both cases the store, theName and the label end up with the same text, and
// the empty case also writes the default back into the prompt.
void MenuScript::PlayerNameOKButton() {
    playClick(*this);
    auto typed = nameEntry();
    if (!typed) return;  // nothing to read: keep the stored name and the prompt
    Prefs& prefs = engine().prefs();
    std::string name = typed->get();
    if (name.empty()) {
        prefs.setString(keys::kPlayerName, kDefaultName);
        showStoredName();
        Text* label = nameToShowOnMainMenu.get();
        theName = label ? label->text : prefs.getString(keys::kPlayerName);
        typed->set(theName);
    } else {
        theName = name;
        prefs.setString(keys::kPlayerName, theName);
        if (Text* label = refs_.need(nameToShowOnMainMenu, "nameToShowOnMainMenu"))
            label->text = theName;
    }
    // This mark keeps the prompt from opening on the next creation. It is set after the name, and
    // the single save that follows covers both.
    prefs.setInt(keys::kNameSet, 1);
    prefs.save();
    refs_.show(playerNameInputDialogue, "playerNameInputDialogue", false);
}

void MenuScript::Exitbtn() {
    playClick(*this);
    refs_.show(quitScreen, "quitScreen", true);
}

void MenuScript::YesButton() {
    playClick(*this);
    engine().quit().request(0);
}

void MenuScript::NoButton() {
    playClick(*this);
    refs_.show(quitScreen, "quitScreen", false);
}

void MenuScript::DailyRewardsButton() {
    playClick(*this);
    refs_.show(dailyRewardsScreen, "dailyRewardsScreen", true);
}

void MenuScript::PlayButton() {
    showInterstitial(engine());
    playStartClick(*this);
    refs_.show(loadingScreen, "loadingScreen", true);
    // The bar has been filling since the menu opened, so loading::start puts it back to its
    // minimum before waiting. If nextScreen is not set, it hides the loading panel shown above and
    // the menu stays in use.
    DoloadingScreenAnimation(refs_.need(nextScreen, "nextScreen"));
}

// The click sounds even when the link is empty, but then the gate is not asked. The field argument
// serves only to name the setting in the error line.
void MenuScript::openLink(const std::string& link, std::string_view field) {
    playClick(*this);
    if (link.empty()) {
        refs_.error(std::string(field) + " is empty");
        return;
    }
    // Links leave the game: a grown-up opens them, through the gate.
    ParentalGate::Ask(engine(), link);
}

void MenuScript::RateUsButton() {
    openLink(rateUsLink, "rateUsLink");
}
void MenuScript::MoreGamesButton() {
    openLink(moreGamesLink, "moreGamesLink");
}
void MenuScript::PrivacyPolicyButton() {
    openLink(privacyPolicyLink, "privacyPolicyLink");
}

// When the bar is full the next screen is activated first and this menu is deactivated after it,
// which also sends the closing event from onDisable.
void MenuScript::DoloadingScreenAnimation(GameObject* gameObjectToActivate) {
    // Play has shown the loading panel already.
    loading::start(*this, loadingBar, loadingScreen, gameObjectToActivate, false);
}

}  // namespace zb
