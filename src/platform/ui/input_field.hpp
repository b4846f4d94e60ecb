#pragma once
// A single-line text entry. Its text is mirrored into textComponent, the Text that shows it;
// game code that writes that Text directly is writing the field: the field takes the Text's
// content as its own the next time it is read or edited. The placeholder Text is enabled while
// the field is empty.
//
// characterLimit (0: none) counts characters, not bytes, and applies to setText and typing.
// setText and typing raise onValueChanged when the text changes; endEdit raises onEndEdit.
// Reflected writes (scene data, copies, set-field) set the text quietly.
//
// Keyboard entry for the windowed client: a click focuses the field (UiSystem), then
// insertText / backspace / endEdit. The caret stays at the end.

#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/property.hpp"
#include "platform/ui/selectable.hpp"
#include "platform/ui/text.hpp"

namespace zb {

class InputField : public Selectable {
    ZB_COMPONENT(InputField)
public:
    Ref<Text> textComponent;
    Ref<Text> placeholder;
    int characterLimit = 0;
    Event onValueChanged;
    Event onEndEdit;

    const std::string& text() const;
    void setText(std::string_view s);

    bool isFocused() const { return focused_; }
    void focus();
    // Typed text at the caret; control characters are dropped (the field is one line). Only
    // while focused and interactable.
    void insertText(std::string_view utf8);
    void backspace();  // removes the last character
    void endEdit();    // drops the focus and raises onEndEdit

    void onEnable() override { sync(); }
    void onDisable() override;

    static void reflect(TypeBuilder<InputField>& t);

protected:
    void activate(UiSystem&) override { focus(); }

private:
    friend class UiSystem;
    std::string limited(std::string_view s) const;
    void change(std::string next, bool notify);
    void sync() const;
    void writeText(std::string s) { change(limited(s), false); }

    mutable std::string text_;
    mutable std::optional<std::string> shown_;  // what we last wrote into textComponent
    bool focused_ = false;
    Property<std::string> textField{this, &InputField::text, &InputField::writeText};
};

// Characters (UTF-8 code points) in s.
size_t utf8Length(std::string_view s);

}  // namespace zb
