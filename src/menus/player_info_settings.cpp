/*
 * Lets the player pick one item from each of two rows and remembers both picks. A Row bundles
 * references to one row's members, so avatars and countries share the same select(),
 * storedChoice() and focus(). onCreate() restores the stored picks through select(), which also
 * sets the index that onEnable() later scrolls to. SelectAvatar() and SelectCountry() take the
 * same path but also store the pick.
 */
#include "menus/player_info_settings.hpp"

#include "foundation/progress_keys.hpp"
#include "platform/engine/engine.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/tween/tween_animation.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/scroll_focus.hpp"
#include "platform/ui/scroll_view.hpp"

namespace zb {

void PlayerInfoSettings::reflect(TypeBuilder<PlayerInfoSettings>& t) {
    t.field("avatarImgs", &PlayerInfoSettings::avatarImgs);
    t.field("countryImgs", &PlayerInfoSettings::countryImgs);
    t.field("avatarNo", &PlayerInfoSettings::avatarNo);
    t.field("countryNo", &PlayerInfoSettings::countryNo);
    t.field("avatar", &PlayerInfoSettings::avatar);
    t.field("country", &PlayerInfoSettings::country);
    t.field("avatarScrollRect", &PlayerInfoSettings::avatarScrollRect);
    t.field("countryScrollRect", &PlayerInfoSettings::countryScrollRect);
    t.op("SelectAvatar", &PlayerInfoSettings::SelectAvatar);
    t.op("SelectCountry", &PlayerInfoSettings::SelectCountry);
}

PlayerInfoSettings::Row PlayerInfoSettings::avatars() {
    return {avatarImgs, "avatarImgs", avatar, "avatar", keys::kAvatar, avatarNo, true};
}

PlayerInfoSettings::Row PlayerInfoSettings::countries() {
    return {countryImgs, "countryImgs", country, "country", keys::kCountry, countryNo, false};
}

// Returns the stored index if it lies inside the row, otherwise -1. With 5 choices a stored 4
// comes back as 4, while 5 or -2 is reported and gives -1. An empty row has no valid index, so it
// gives -1 too.
int PlayerInfoSettings::storedChoice(const Row& row) {
    int stored = engine().prefs().getInt(row.key);
    if (stored >= 0 && size_t(stored) < row.choices.size()) return stored;
    refs_.error(std::string("\"") + row.key + "\" holds " + std::to_string(stored) + ", outside " +
                row.field + " (" + std::to_string(row.choices.size()) +
                " choices); showing choice 0 and keeping the stored value");
    return -1;
}

void PlayerInfoSettings::onCreate() {
    for (Row row : {avatars(), countries()}) {
        int stored = storedChoice(row);
        // A rejected value selects choice 0 with store false, so the preference isn't overwritten
        // by the fallback.
        select(row, stored < 0 ? 0 : stored, stored >= 0);
    }
}

void PlayerInfoSettings::onEnable() {
    focus(countryScrollRect, "countryScrollRect", countries());
    focus(avatarScrollRect, "avatarScrollRect", avatars());
}

void PlayerInfoSettings::focus(const Ref<ScrollView>& view, const char* field, const Row& row) {
    ScrollView* v = refs_.need(view, field);
    // The index is checked again because select() leaves it unchanged when it finds no choice. In
    // an empty row it can still be the default 0, which fails the size test and gives no item.
    GameObject* item = row.chosen >= 0 && size_t(row.chosen) < row.choices.size()
                           ? row.choices[size_t(row.chosen)].get()
                           : nullptr;
    if (!v || !item) return;
    ScrollFocus::start(*v, *item, kFocusSpeed);
}

void PlayerInfoSettings::SelectAvatar(int avatarIndex) {
    select(avatars(), avatarIndex, true);
}

void PlayerInfoSettings::SelectCountry(int countryIndex) {
    select(countries(), countryIndex, true);
}

void PlayerInfoSettings::select(const Row& row, int index, bool store) {
    GameObject* choice = refs_.at(row.choices, index, row.field);
    if (!choice) return;  // nothing past the row is ever chosen or stored
    // Showing and storing are one step because the two rows run it at different moments: avatars
    // before the loop over the row, countries after it.
    auto showChoice = [&] {
        choice->setActive(true);
        if (store) engine().prefs().setInt(row.key, index);
    };
    if (row.activateFirst) showChoice();
    // The loop also whitens the chosen item and restarts its "Down". The yellow tint and "Up" must
    // therefore come afterwards, or the choice would look like the others. Empty references are
    // skipped.
    for (auto& ref : row.choices) {
        GameObject* other = ref.get();
        if (!other) continue;
        if (auto* image = other->getComponent<Image>()) image->color = kWhite;
        TweenAnimation::restartById(*other, "Down");
    }
    if (!row.activateFirst) showChoice();
    auto* picture = choice->getComponent<Image>();
    if (!picture) refs_.error(choice->path() + " has no Image to show");
    if (Image* frame = refs_.need(row.frame, row.frameField); frame && picture)
        frame->sprite = picture->sprite;
    if (picture) picture->color = kYellow;
    TweenAnimation::restartById(*choice, "Up");
    // Row is const here, but chosen is a reference, so this writes avatarNo or countryNo itself.
    row.chosen = index;
}

}  // namespace zb
