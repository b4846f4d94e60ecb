/*
 * Runs the home menu through its button handlers and checks the player name, the coin label, the
 * dialogs, the quit request and the links that leave the game. A test first fills the store, then
 * calls start(), since what is stored at that moment decides whether the name prompt opens. A link
 * button just opens the parental gate, and the link itself is opened when a hold of the right
 * length ends. Saves, opened links and quit requests are recorded by the fixture, so a test can
 * read them back.
 */
#include "menus/menu_script.hpp"

#include <algorithm>

#include "foundation/progress_keys.hpp"
#include "shared/parental_gate.hpp"
#include "menus_fixture.hpp"
#include "platform/ui/input_field.hpp"

namespace zb {
namespace {

// A home menu with its name prompt (an input field whose text child is the typed name), exit
// dialog, daily rewards screen, labels and links behind the parental gate. Nothing runs until
// start().
struct MenuRig : ::testing::Test, test::MenusWorld {
    // Made inactive so that the script does not run before the constructor has set its fields.
    // Members are initialised in this order, so each parent has to stay above its children.
    GameObject* menuPanel = make("HomeMenu", nullptr, false);
    MenuScript* menu = menuPanel->addComponent<MenuScript>();
    GameObject* prompt = make("NamePrompt", nullptr, false);
    GameObject* fieldObj = make("NameField", prompt);
    InputField* field = fieldObj->addComponent<InputField>();
    Text* typed = text("Text", fieldObj);
    Text* nameLabel = text("NameLabel", menuPanel);
    Text* coins = text("Coins", menuPanel);
    GameObject* gatePanel = make("ParentalGate", nullptr, false);
    // The rig sets no field of the menu to the gate, so the link buttons have to reach this
    // inactive panel by themselves.
    ParentalGate* gate = gatePanel->addComponent<ParentalGate>();

    MenuRig() {
        field->textComponent = refTo(typed);
        menu->playerNameInputDialogue = refTo(prompt);
        // The menu is pointed at the text child rather than at the object holding the InputField,
        // so it has to get from the one to the other.
        menu->playerNameInputField = refTo(&typed->gameObject());
        menu->nameToShowOnMainMenu = refTo(nameLabel);
        menu->totalEarningTxt = refTo(coins);
        menu->quitScreen = refTo(make("QuitDialog", nullptr, false));
        menu->dailyRewardsScreen = refTo(make("DailyRewards", nullptr, false));
        menu->rateUsLink = "market://details?id=com.zembrala.game";
        menu->moreGamesLink = "market://search?q=pub:Zembrala";
        menu->privacyPolicyLink = "https://zembrala.github.io/zembrala/privacy.html";
        gate->question = refTo(text("Question", gatePanel));
    }
    // Holds the gate's button for the number of seconds asked, plus a little.
    void passGate() {
        // The extra 0.4 keeps the release inside the second the gate accepts: when n is asked, the
        // hold ends at n + 0.4, after n and before n + 1. Call this after a menu button has opened
        // the gate.
        gate->HoldDown();
        seconds(float(gate->seconds) + 0.4f);
        gate->HoldUp();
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
    // Storing the default name does not count as choosing one, so kNameSet stays 0 while the
    // prompt is open.
    EXPECT_EQ(prefs.getInt(keys::kNameSet), 0);
    EXPECT_EQ(nameLabel->text, "Player");
    EXPECT_EQ(menu->theName, "Player");
    EXPECT_EQ(field->text(), "Player");
    EXPECT_EQ(engine().timeScale(), 1);
    EXPECT_EQ(MenuScript::instance.get(), menu);
    ASSERT_TRUE(design("UI_Navigation:Main_Menu_Screen:Screen_Opened"));
    EXPECT_FALSE(design("UI_Navigation:Main_Menu_Screen:Screen_Opened")->value);
}

// kNameSet decides about the prompt: at 1 it stays shut and the stored name is left alone, though
// kFirstPlay is still written.
TEST_F(MenuRig, AConfirmedNameIsShownAndThePromptStaysShut) {
    prefs.setInt(keys::kNameSet, 1);
    prefs.setString(keys::kPlayerName, "Mia");
    start();
    EXPECT_FALSE(prompt->activeSelf());
    EXPECT_EQ(nameLabel->text, "Mia");
    EXPECT_EQ(prefs.getString(keys::kPlayerName), "Mia");
    EXPECT_EQ(prefs.getInt(keys::kFirstPlay), 1);
}

// Nothing is trimmed or refused: the outer spaces and the non-ASCII letter come back unchanged,
// and just the empty string turns into Player.
TEST_F(MenuRig, ConfirmingStoresTheTypedNameAsItIsOrPlayerWhenEmpty) {
    struct Case {
        std::string typed, stored;
    } cases[] = {{"", "Player"}, {"Mia", "Mia"}, {"  Zoë 7 ", "  Zoë 7 "}, {"Player", "Player"}};
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE("typed \"" + c.typed + "\"");
        // Confirming closes the prompt, so each case opens it again through the menu.
        menu->ChangePlayerName();
        ASSERT_TRUE(prompt->activeSelf());
        field->setText(c.typed);
        // Counted after the text is set, so the single save expected below belongs to the OK
        // button.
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

// Here the reference names the object that holds the InputField itself, not its text child as in
// the rig; filling the field and reading it back must work the same way.
TEST_F(MenuRig, TheInputFieldObjectItselfAlsoServesAsTheNameField) {
    menu->playerNameInputField = refTo(fieldObj);
    start();
    EXPECT_EQ(field->text(), "Player");
    field->setText("Ann");
    menu->PlayerNameOKButton();
    EXPECT_EQ(prefs.getString(keys::kPlayerName), "Ann");
}

TEST_F(MenuRig, WithoutANameFieldConfirmingKeepsTheStoredName) {
    prefs.setInt(keys::kNameSet, 1);
    prefs.setString(keys::kPlayerName, "Mia");
    // A missing field gives no typed text, and that must not be taken for an empty name, which
    // would replace Mia with Player.
    menu->playerNameInputField = {};
    start();
    menu->PlayerNameOKButton();
    EXPECT_EQ(prefs.getString(keys::kPlayerName), "Mia");
    EXPECT_TRUE(loggedError("MenuScript on /HomeMenu: playerNameInputField is not set"));
}

// No handler is called between the change in the store and the check, so one frame must be enough
// for the label to pick up the balance. The spaces around the sign are part of the text, as in
// "1500 $ ".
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
    // The three links differ, so finding c.link as the last one opened proves that this button
    // opened it and not the one before.
    struct Case {
        void (MenuScript::*op)();
        std::string link;
    } links_[] = {{&MenuScript::RateUsButton, menu->rateUsLink},
                  {&MenuScript::MoreGamesButton, menu->moreGamesLink},
                  {&MenuScript::PrivacyPolicyButton, menu->privacyPolicyLink}};
    for (const auto& c : links_) {
        std::string before = links.lastOpened();
        (menu->*c.op)();
        EXPECT_TRUE(gatePanel->activeSelf()) << c.link;
        EXPECT_EQ(links.lastOpened(), before) << "nothing leaves the game before the gate";
        passGate();
        EXPECT_EQ(links.lastOpened(), c.link);
        EXPECT_FALSE(gatePanel->activeSelf());
    }
    menu->DailyRewardsButton();
    EXPECT_TRUE(menu->dailyRewardsScreen->activeSelf());
    EXPECT_TRUE(menuPanel->activeSelf()) << "the rewards screen opens over the menu";
    menu->Exitbtn();
    EXPECT_TRUE(menu->quitScreen->activeSelf());
    menu->NoButton();
    EXPECT_FALSE(menu->quitScreen->activeSelf());
    // Checked between the two answers, so the request seen afterwards can come from Yes alone.
    EXPECT_FALSE(quit.requested());
    menu->YesButton();
    EXPECT_TRUE(quit.requested());
    EXPECT_EQ(quit.status(), 0);
}

// The gate answers only a hold of the asked number of seconds, let go within that second.
TEST_F(MenuRig, TheParentalGateOpensTheLinkOnlyForTheAskedHold) {
    prefs.setInt(keys::kNameSet, 1);
    start();
    struct Case {
        const char* what;
        float extra;  // seconds beyond (or short of) the number asked
        bool opens;
    } cases[] = {{"a tap", -100, false},
                 {"half a second short", -0.5f, false},
                 {"just over", 0.2f, true},
                 {"almost a second over", 0.9f, true},
                 {"a second and a half over", 1.5f, false}};
    int n = 0;
    for (const auto& c : cases) {
        // A link of its own for each case, so an earlier case's opening cannot pass for this one.
        menu->rateUsLink = "https://zembrala.github.io/zembrala/rate-" + std::to_string(++n);
        menu->RateUsButton();
        ASSERT_TRUE(gatePanel->activeSelf()) << c.what;
        // Kept because a wrong answer replaces gate->seconds, while the hold length and the last
        // comparison both need the number first asked.
        int asked = gate->seconds;
        EXPECT_GE(asked, ParentalGate::kFewest);
        EXPECT_LE(asked, ParentalGate::kMost);
        EXPECT_NE(gate->question->text.find(numberWord(asked)), std::string::npos)
            << gate->question->text;
        gate->HoldDown();
        // The tap's -100 is clamped to a hold of 0, for which no time passes between pressing and
        // letting go.
        float held = std::max(0.0f, float(asked) + c.extra);
        if (held > 0) seconds(held);
        gate->HoldUp();
        EXPECT_EQ(links.lastOpened() == menu->rateUsLink, c.opens) << c.what;
        EXPECT_EQ(gatePanel->activeSelf(), !c.opens) << c.what;
        // A wrong answer leaves the gate open with another number, so the test closes it before
        // the next case opens it again.
        if (!c.opens) {
            EXPECT_NE(gate->seconds, asked) << c.what << ": a wrong answer asks a new number";
            gate->Close();
            EXPECT_FALSE(gatePanel->activeSelf());
            // Closed, the pending link is gone: a later hold opens nothing.
            gate->HoldDown();
            gate->HoldUp();
            EXPECT_NE(links.lastOpened(), menu->rateUsLink) << c.what;
        }
    }
}

}  // namespace
}  // namespace zb
