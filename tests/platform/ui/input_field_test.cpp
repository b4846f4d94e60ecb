/*
 * Tests a text field together with the Text that shows its content, the placeholder, the focus and
 * the edit events. Text enters by four routes: setText(), typing through insertText() while
 * focused, a direct write to the Text element, and reflection. The tests check that the field and
 * its Text agree after each and that the change event is raised just for the first two.
 * ui.typeText() does a whole edit in one call.
 */
#include "platform/ui/input_field.hpp"

#include "ui_fixture.hpp"

namespace zb {
namespace {

using test::rectAt;

// A name prompt: the field spans screen x 440..840, y 330..390; its Text and placeholder are
// children; an OK button sits elsewhere.
struct InputFieldTest : test::UiFixture {
    GameObject* root = canvas();
    GameObject* box = panel("Name", root, rectAt({0, 0}, {400, 60}));
    InputField* field = box->addComponent<InputField>();
    Text* shown = f.make("Text", box)->addComponent<Text>();
    Text* hint = f.make("Placeholder", box)->addComponent<Text>();
    int ok = 0;
    Button* okButton = button("OK", root, rectAt({0, -200}, {200, 80}), &ok);
    int changes = 0, ends = 0;

    InputFieldTest() {
        // Links the field to its children; the initialisers above only create the objects.
        field->textComponent = refTo(shown);
        field->placeholder = refTo(hint);
        field->onValueChanged.addCallback(*field, "count", [this] { ++changes; });
        field->onEndEdit.addCallback(*field, "count", [this] { ++ends; });
    }
};

TEST_F(InputFieldTest, TheTextIsMirroredIntoItsTextAndOutsideWritesAreAdopted) {
    field->setText("Player");
    EXPECT_EQ(shown->text, "Player");
    EXPECT_FALSE(hint->enabled()) << "the placeholder hides once there is text";
    EXPECT_EQ(changes, 1);
    field->setText("Player");
    EXPECT_EQ(changes, 1) << "same text, no event";

    shown->text = "Biker";  // game code fills the text element directly
    // Reading the field picks up what was written to its Text element, without counting as a
    // change.
    EXPECT_EQ(field->text(), "Biker");
    field->focus();
    field->insertText("99");
    EXPECT_EQ(shown->text, "Biker99") << "typing goes on from what the text element showed";

    field->type().field("text")->set(field, Value(std::string()));
    EXPECT_EQ(shown->text, "") << "set-field mirrors too";
    EXPECT_TRUE(hint->enabled());
    // In total: one for the first setText(), none for the repeat or the outside write, one for the
    // typing.
    EXPECT_EQ(changes, 2) << "one change for the typing; the reflected write raises nothing";
}

TEST_F(InputFieldTest, CharacterLimitCountsCharactersNotBytes) {
    field->characterLimit = 3;
    // The accented letter takes two bytes, so the three characters kept below are four bytes long.
    // A limit on bytes would have stopped one letter earlier.
    field->setText("h\xC3\xA9llo");  // héllo
    EXPECT_EQ(field->text(), "h\xC3\xA9l");
    EXPECT_EQ(utf8Length(field->text()), 3u);
    field->focus();
    field->insertText("x");
    EXPECT_EQ(field->text(), "h\xC3\xA9l") << "full";
    // The first call removes the l, the second both bytes of the accented letter. Removing one
    // byte would leave broken UTF-8.
    field->backspace();
    field->backspace();
    EXPECT_EQ(field->text(), "h") << "backspace removes a whole character";
    // One character is present and the limit is 3, so there is room for two more. The newline and
    // the tab must not use up that room, or the exclamation mark would be lost.
    field->insertText("\n\xE2\x82\xAC\t!");  // control characters are dropped: €!
    EXPECT_EQ(field->text(), "h\xE2\x82\xAC!");
}

TEST_F(InputFieldTest, AClickFocusesTheFieldAndTouchingElsewhereEndsTheEdit) {
    field->insertText("ignored");
    EXPECT_EQ(field->text(), "") << "keys reach only a focused field";
    clickAt({640, 360});
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(ui.focusedField(), field);
    field->insertText("Ann");
    // A single click does two things: it takes the focus away, which raises the end event, and it
    // presses OK.
    clickAt(ui.screenRect(okButton->gameObject())->center());
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(ok, 1) << "the touch that ended the edit still clicks what it landed on";
    EXPECT_EQ(shown->text, "Ann");

    field->interactable = false;
    clickAt({640, 360});
    EXPECT_FALSE(field->isFocused());
}

TEST_F(InputFieldTest, TypeSetsTheTextOfAnInteractableFieldAndEndsTheEdit) {
    // The search for a field starts at the given object and goes up through its parents. No frame
    // is needed: text, change and end event are complete when the call returns, and an empty
    // result means success.
    EXPECT_EQ(ui.typeText(shown->gameObject(), "Zoe"), std::nullopt) << "through its text child";
    EXPECT_EQ(shown->text, "Zoe");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(field->isFocused());

    field->interactable = false;
    auto problem = ui.typeText(*box, "Max");
    ASSERT_TRUE(problem);
    EXPECT_EQ(*problem, "cannot type into /Canvas/Name: it is not interactable");
    EXPECT_EQ(shown->text, "Zoe");
    box->setActive(false);
    // The field is still not interactable here, so this also fixes which reason is reported first.
    EXPECT_EQ(ui.typeText(*box, "Max"), "cannot type into /Canvas/Name: it is inactive");
    // The canvas contains the field, but the search does not go down into children.
    EXPECT_EQ(ui.typeText(*root, "Max"), "/Canvas has no InputField, nor lies inside one");
}

}  // namespace
}  // namespace zb
