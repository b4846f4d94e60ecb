/*
 * Keeps a field's string and the Text that shows it in step, and edits the string while the field
 * has focus. Setting, typing, deleting and reflected writes all pass through change, which takes
 * in outside writes, stores the new text and then shows it. Gaining or losing focus is also
 * reported to the UiSystem.
 */
#include "platform/ui/input_field.hpp"

#include "platform/engine/engine.hpp"
#include "platform/ui/ui_system.hpp"

namespace zb {

namespace {

// UTF-8 bytes after a character's first have the form 10xxxxxx.
bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

size_t utf8Length(std::string_view s) {
    size_t n = 0;
    for (char c : s)
        if (!isContinuation(c)) ++n;
    return n;
}

std::string InputField::limited(std::string_view s) const {
    if (characterLimit <= 0) return std::string(s);
    size_t chars = 0, i = 0;
    // Stops at the first byte of the character over the limit, so none is split: with limit 2,
    // "aéb" keeps three bytes, "aé".
    for (; i < s.size(); ++i) {
        if (isContinuation(s[i])) continue;
        if (chars == size_t(characterLimit)) break;
        ++chars;
    }
    return std::string(s.substr(0, i));
}

void InputField::sync() const {
    Text* shown = textComponent.get();
    if (shown) {
        // shown_ is empty until the first write, so the first sync overwrites the Text's content
        // instead of adopting it.
        if (shown_ && shown->text != *shown_) text_ = shown->text;  // written from outside
        shown->text = text_;
        shown_ = text_;
    }
    if (Text* p = placeholder.get()) p->setEnabled(text_.empty());
}

const std::string& InputField::text() const {
    sync();
    return text_;
}

void InputField::change(std::string next, bool notify) {
    // Without this first sync, the one below would mistake an earlier outside write for a newer
    // one and discard next.
    sync();
    bool changed = next != text_;
    text_ = std::move(next);
    sync();
    if (changed && notify) onValueChanged.invoke(engine().log());
}

void InputField::setText(std::string_view s) {
    change(limited(s), true);
}

void InputField::focus() {
    if (focused_ || !isActiveAndEnabled() || !isInteractable()) return;
    if (auto* ui = engine().system<UiSystem>()) ui->focusChanging(this);
    focused_ = true;
    sync();
}

void InputField::insertText(std::string_view utf8) {
    if (!focused_ || !isInteractable()) return;
    std::string typed;
    // The cast keeps multi-byte characters: as signed chars their bytes would be negative and fall
    // below 0x20.
    for (char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) typed += c;
    if (typed.empty()) return;
    change(limited(text() + typed), true);
}

void InputField::backspace() {
    if (!focused_ || !isInteractable()) return;
    std::string s = text();
    if (s.empty()) return;
    // Steps back to the last character's first byte: in "aé", i goes from 2 to 1 and "a" remains.
    size_t i = s.size() - 1;
    while (i > 0 && isContinuation(s[i])) --i;
    s.erase(i);
    change(std::move(s), true);
}

void InputField::endEdit() {
    if (!focused_) return;
    // Cleared before the callbacks, so an endEdit call from a listener returns at once.
    focused_ = false;
    if (auto* ui = engine().system<UiSystem>()) ui->focusChanging(nullptr, this);
    onEndEdit.invoke(engine().log());
}

void InputField::onDisable() {
    Selectable::onDisable();
    if (!focused_) return;
    // A field that goes away stops taking keys; nobody confirmed the text, so no onEndEdit.
    focused_ = false;
    if (auto* ui = engine().system<UiSystem>()) ui->focusChanging(nullptr, this);
}

void InputField::reflect(TypeBuilder<InputField>& t) {
    t.base<Selectable>();
    t.field("textComponent", &InputField::textComponent);
    t.field("placeholder", &InputField::placeholder);
    t.field("characterLimit", &InputField::characterLimit);
    t.field("text", &InputField::textField);
    t.field("onValueChanged", &InputField::onValueChanged);
    t.field("onEndEdit", &InputField::onEndEdit);
}

}  // namespace zb
