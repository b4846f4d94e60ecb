/*
 * Runs the home menu and checks the name prompt, the stored name, the coin label and the buttons
 * that lead elsewhere. MenuRig only wires the objects; a test then sets preferences or swaps
 * references and calls start(), which activates the panel and lets a frame pass. kNameSet decides
 * whether the prompt opens. Confirming carries the typed text into prefs, the label and
 * menu->theName together, and saves the store.
 */
#include "menus/menu_script.hpp"

#include "foundation/progress_keys.hpp"
#include "menus_fixture.hpp"
#include "platform/ui/input_field.hpp"

namespace zb {
namespace {

// A home menu with its name prompt (an input field whose text child is the typed name), exit
// dialog, daily rewards screen, labels and links. Nothing runs until start().
struct MenuRig : ::testing::Test, test::MenusWorld {
    GameObject* menuPanel = make("HomeMenu", nullptr, false);
    MenuScript* menu = menuPanel->addComponent<MenuScript>();
    GameObject* prompt = make("NamePrompt", nullptr, false);
    GameObject* fieldObj = make("NameField", prompt);
    InputField* field = fieldObj->addComponent<InputField>();
    // The text sits under the field object because the menu is handed this child and has to find
    // the input field from it.
    Text* typed = text("Text", fieldObj);
    Text* nameLabel = text("NameLabel", menuPanel);
    Text* coins = text("Coins", menuPanel);

    MenuRig() {
        field->textComponent = refTo(typed);
        menu->playerNameInputDialogue = refTo(prompt);
        // Refers to the text child and not to the object that holds the InputField. A later test
        // passes the field object itself, and both have to work.
        menu->playerNameInputField = refTo(&typed->gameObject());
        menu->nameToShowOnMainMenu = refTo(nameLabel);
        menu->totalEarningTxt = refTo(coins);
        menu->quitScreen = refTo(make("QuitDialog", nullptr, false));
        menu->dailyRewardsScreen = refTo(make("DailyRewards", nullptr, false));
        menu->rateUsLink = "market://details?id=com.zembrala.game";
        menu->moreGamesLink = "market://search?q=pub:Zembrala";
        menu->privacyPolicyLink = "https://zembrala.github.io/zembrala/privacy.html";
    }
    void start() {
        menuPanel->setActive(true);
        frames(1);
    }
};

TEST_F(MenuRig, FirstRunStoresPlayerAndOpensThePromptWithItTyped) {
    engine().setTimeScale(0);  // as a race left paused would
    start();
    EXPECT_TRUE(prompt->activeSelf());
    EXPECT_EQ(prefs.getString(keys::kPlayerName), "Player");
    EXPECT_EQ(prefs.getInt(keys::kFirstPlay), 1);
    // Storing the default name doesn't confirm it: kNameSet stays 0 until the player presses OK.
    EXPECT_EQ(prefs.getInt(keys::kNameSet), 0);
    EXPECT_EQ(nameLabel->text, "Player");
    EXPECT_EQ(menu->theName, "Player");
    EXPECT_EQ(field->text(), "Player");
    EXPECT_EQ(engine().timeScale(), 1);
    EXPECT_EQ(MenuScript::instance.get(), menu);
    ASSERT_TRUE(design("UI_Navigation:Main_Menu_Screen:Screen_Opened"));
    // This event carries no value at all, unlike the level and bike choices, which carry 0.
    EXPECT_FALSE(design("UI_Navigation:Main_Menu_Screen:Screen_Opened")->value);
}

// kFirstPlay is still missing here, yet the first run must not replace a confirmed name with
// Player.
TEST_F(MenuRig, AConfirmedNameIsShownAndThePromptStaysShut) {
    prefs.setInt(keys::kNameSet, 1);
    prefs.setString(keys::kPlayerName, "Mia");
    start();
    EXPECT_FALSE(prompt->activeSelf());
    EXPECT_EQ(nameLabel->text, "Mia");
    EXPECT_EQ(prefs.getString(keys::kPlayerName), "Mia");
    EXPECT_EQ(prefs.getInt(keys::kFirstPlay), 1);
}

TEST_F(MenuRig, ConfirmingStoresTheTypedNameAsItIsOrPlayerWhenEmpty) {
    // Only an empty text is replaced. Spaces at either end and letters outside ASCII are stored
    // untouched.
    struct Case {
        std::string typed, stored;
    } cases[] = {{"", "Player"}, {"Mia", "Mia"}, {"  Zoë 7 ", "  Zoë 7 "}, {"Player", "Player"}};
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE("typed \"" + c.typed + "\"");
        // Each confirmation shuts the prompt, so it has to be opened again for the next name.
        menu->ChangePlayerName();
        ASSERT_TRUE(prompt->activeSelf());
        field->setText(c.typed);
        // Taken just before OK, so the check below counts exactly one save for the confirmation
        // and none from the start of the menu.
        int saves = prefs.saves;
        menu->PlayerNameOKButton();
        EXPECT_EQ(prefs.getString(keys::kPlayerName), c.stored);
        EXPECT_EQ(nameLabel->text, c.stored);
        EXPECT_EQ(menu->theName, c.stored);
        EXPECT_EQ(field->text(), c.stored) << "an emptied field is filled with Player again";
        EXPECT_EQ(prefs.getInt(keys::kNameSet), 1);
        EXPECT_EQ(prefs.saves, saves + 1) << "the store is saved at once";
        EXPECT_FALSE(prompt->activeSelf());
    }
}

TEST_F(MenuRig, TheInputFieldObjectItselfAlsoServesAsTheNameField) {
    menu->playerNameInputField = refTo(fieldObj);
    start();
    EXPECT_EQ(field->text(), "Player");
    field->setText("Ann");
    menu->PlayerNameOKButton();
    EXPECT_EQ(prefs.getString(keys::kPlayerName), "Ann");
}

// A missing field is not the same as an empty one: the stored name stays Mia and does not fall
// back to Player.
TEST_F(MenuRig, WithoutANameFieldConfirmingKeepsTheStoredName) {
    prefs.setInt(keys::kNameSet, 1);
    prefs.setString(keys::kPlayerName, "Mia");
    menu->playerNameInputField = {};
    start();
    menu->PlayerNameOKButton();
    EXPECT_EQ(prefs.getString(keys::kPlayerName), "Mia");
    EXPECT_TRUE(loggedError("MenuScript on /HomeMenu: playerNameInputField is not set"));
}

// The balance is written straight to prefs without telling the menu, so the label can only be
// right if the menu reads it again in the next frame.
TEST_F(MenuRig, TheCoinLabelFollowsTheBalanceEveryFrame) {
    start();
    for (int balance : {0, 1500, 123456}) {
        prefs.setInt(keys::kTotalEarning, balance);
        frames(1);
        EXPECT_EQ(coins->text, std::to_string(balance) + " $ ");
    }
}

TEST_F(MenuRig, LinksDialogsAndQuitReachTheirTargets) {
    prefs.setInt(keys::kNameSet, 1);
    start();
    // The handlers are held as member pointers, so a button wired to another button's link fails
    // in its own row.
    struct Case {
        void (MenuScript::*op)();
        std::string link;
    } links_[] = {{&MenuScript::RateUsButton, menu->rateUsLink},
                  {&MenuScript::MoreGamesButton, menu->moreGamesLink},
                  {&MenuScript::PrivacyPolicyButton, menu->privacyPolicyLink}};
    for (const auto& c : links_) {
        (menu->*c.op)();
        // Checked straight after its own call, since only the last link opened can be asked for.
        EXPECT_EQ(links.lastOpened(), c.link);
    }
    menu->DailyRewardsButton();
    EXPECT_TRUE(menu->dailyRewardsScreen->activeSelf());
    EXPECT_TRUE(menuPanel->activeSelf()) << "the rewards screen opens over the menu";
    // Opening the dialog and declining must not request a quit. Only YesButton() does, with exit
    // status 0.
    menu->Exitbtn();
    EXPECT_TRUE(menu->quitScreen->activeSelf());
    menu->NoButton();
    EXPECT_FALSE(menu->quitScreen->activeSelf());
    EXPECT_FALSE(quit.requested());
    menu->YesButton();
    EXPECT_TRUE(quit.requested());
    EXPECT_EQ(quit.status(), 0);
}

}  // namespace
}  // namespace zb
