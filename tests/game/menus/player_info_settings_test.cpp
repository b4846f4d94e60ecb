/*
 * Checks the two rows of the profile panel, avatars and countries. On opening, the stored number
 * picks an item, which turns yellow, plays its Up tween, lends its sprite to the frame and is
 * scrolled to, while the others turn white and play Down. A number outside the row is handled by
 * where it comes from: a stored one shows the first item, a selected one is refused, and in both
 * cases the stored value stays.
 */
#include "menus/player_info_settings.hpp"

#include "foundation/progress_keys.hpp"
#include "menus_fixture.hpp"
#include "platform/tween/tween_animation.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/scroll_view.hpp"

namespace zb {
namespace {

// The rows differ in length so that a mix-up of their bounds shows: 8 is past the avatars but a
// valid country.
constexpr int kAvatars = 8;
constexpr int kCountries = 12;

struct ProfileTest : ::testing::Test, test::MenusWorld {
    GameObject* canvas = make("Canvas");
    // Inactive until a test opens it, so prefs can be set before the profile reads them.
    GameObject* panel = make("PlayerProfile", canvas, false);
    PlayerInfoSettings* profile = panel->addComponent<PlayerInfoSettings>();

    // A narrow row of choices 100 wide, 120 apart, so each chosen item scrolls differently.
    ScrollView* row(const char* name, const char* sprite, int count,
                    std::vector<Ref<GameObject>>& out) {
        GameObject* view = make(name, panel);
        view->rect() = test::rectAt({0, 0}, {100, 120});
        auto* sv = view->addComponent<ScrollView>();
        sv->vertical = false;
        GameObject* content = make("Content", view);
        RectSpec r;
        r.anchorMin = {0, 0};
        r.anchorMax = {0, 1};
        r.pivot = {0, 0.5f};
        // The width is 20 plus 120 per item, 980 for 8 avatars and 1460 for 12 flags, far more
        // than the 100-wide view, so there is room to scroll.
        r.size = {20 + count * 120.0f, 0};
        content->rect() = r;
        sv->content = refTo(content);
        for (int i = 0; i < count; ++i) {
            GameObject* item = make(sprite + std::to_string(i), content);
            // Anchor and pivot both sit at the middle of the left side, so item i starts at 20 +
            // 120 * i: 380 for item 3, 1220 for item 10.
            item->rect() = test::rectAt({20 + i * 120.0f, 0}, {100, 100}, {0, 0.5f}, {0, 0.5f});
            item->addComponent<Image>()->sprite = sprite + std::to_string(i);
            // Both tweens have the same type and are told apart by id alone. Autoplay is off, so
            // one that plays was started by the script.
            for (const char* id : {"Up", "Down"}) {
                auto* t = item->addComponent<TweenAnimation>();
                t->id = id;
                t->property = "scale";
                t->from = {1, 1, 1};
                // The id is a const char*, so it is wrapped in std::string to compare text and not
                // pointers. Down runs from 1 to 1 and leaves the scale as it is, so only isPlaying
                // tells whether it was started.
                t->to = id == std::string("Up") ? std::vector<float>{1.2f, 1.2f, 1}
                                                : std::vector<float>{1, 1, 1};
                t->duration = 0.25f;
                t->autoplay = false;
            }
            // Items are appended in index order, so an item's place in the list equals the number
            // in its name.
            out.push_back(refTo(item));
        }
        return sv;
    }

    ProfileTest() {
        canvas->addComponent<Canvas>();
        profile->avatarScrollRect =
            refTo(row("AvatarRow", "avatar", kAvatars, profile->avatarImgs));
        profile->countryScrollRect =
            refTo(row("CountryRow", "flag", kCountries, profile->countryImgs));
        profile->avatar = refTo(make("AvatarFrame", panel)->addComponent<Image>());
        profile->country = refTo(make("FlagFrame", panel)->addComponent<Image>());
    }

    Color tint(const Ref<GameObject>& o) { return o->getComponent<Image>()->color; }
    // Walks all components because a lookup by type could not choose between Up and Down; an item
    // without the id counts as not playing.
    bool playing(const Ref<GameObject>& o, const char* id) {
        for (auto& c : o->components())
            if (auto* t = dynamic_cast<TweenAnimation*>(c.get()); t && t->id == id)
                return t->isPlaying();
        return false;
    }
    // Call this right after the choice, with no frames in between, while the 0.25 s tweens are
    // still under way. It checks the whole row, so an earlier choice left highlighted fails too.
    void expectChosen(const std::vector<Ref<GameObject>>& row, int chosen, Image* frame,
                      const char* sprite) {
        for (int i = 0; i < int(row.size()); ++i) {
            SCOPED_TRACE(std::string(sprite) + std::to_string(i));
            EXPECT_EQ(tint(row[size_t(i)]),
                      i == chosen ? PlayerInfoSettings::kYellow : PlayerInfoSettings::kWhite);
            EXPECT_EQ(playing(row[size_t(i)], "Up"), i == chosen);
            EXPECT_EQ(playing(row[size_t(i)], "Down"), i != chosen);
        }
        EXPECT_EQ(frame->sprite, sprite + std::to_string(chosen));
    }
};

TEST_F(ProfileTest, AFreshInstallChoosesTheFirstAvatarAndCountry) {
    panel->setActive(true);
    EXPECT_EQ(profile->avatarNo, 0);
    EXPECT_EQ(profile->countryNo, 0);
    EXPECT_EQ(prefs.getInt(keys::kAvatar), 0);
    EXPECT_EQ(prefs.getInt(keys::kCountry), 0);
    expectChosen(profile->avatarImgs, 0, profile->avatar.get(), "avatar");
    expectChosen(profile->countryImgs, 0, profile->country.get(), "flag");
    // Pins the exact tint, whose green is 235/255 and blue 4/255, not a pure yellow.
    EXPECT_EQ(PlayerInfoSettings::kYellow, (Color{1, 235 / 255.0f, 4 / 255.0f, 1}));
}

TEST_F(ProfileTest, ChoosingStoresAndShowsTheChoiceAndReopeningScrollsBackToIt) {
    panel->setActive(true);
    profile->SelectAvatar(3);
    profile->SelectCountry(10);
    EXPECT_EQ(prefs.getInt(keys::kAvatar), 3);
    EXPECT_EQ(prefs.getInt(keys::kCountry), 10);
    EXPECT_EQ(profile->avatarNo, 3);
    expectChosen(profile->avatarImgs, 3, profile->avatar.get(), "avatar");
    expectChosen(profile->countryImgs, 10, profile->country.get(), "flag");

    panel->setActive(false);
    // Both rows are moved back to the start while the panel is closed, so a centred item
    // afterwards can only come from reopening.
    profile->avatarScrollRect->setContentPosition({0, 0});
    profile->countryScrollRect->setContentPosition({0, 0});
    panel->setActive(true);
    auto* avatars = profile->avatarScrollRect.get();
    auto* countries = profile->countryScrollRect.get();
    EXPECT_FLOAT_EQ(avatars->contentPosition().x,
                    avatars->positionCentring(*profile->avatarImgs[3]).x);
    EXPECT_FLOAT_EQ(countries->contentPosition().x,
                    countries->positionCentring(*profile->countryImgs[10]).x);
    // Without this, a centring position of 0 would let a row that never scrolled pass.
    EXPECT_NE(avatars->contentPosition().x, 0);
}

TEST_F(ProfileTest, AStoredChoiceOutsideItsRowShowsTheFirstAndKeepsTheStoredValue) {
    // 8 and 12 are just past their rows, -1 and -7 lie below them, and 7 and 11 are the last valid
    // items. The four cases should log 1, 2, 2 and 0 errors.
    struct Case {
        int avatar, country;
        int avatarShown, countryShown;
    } cases[] = {{kAvatars, 5, 0, 5}, {99, kCountries, 0, 0}, {-1, -7, 0, 0}, {7, 11, 7, 11}};
    for (const auto& c : cases) {
        SCOPED_TRACE("stored " + std::to_string(c.avatar) + ", " + std::to_string(c.country));
        prefs.setInt(keys::kAvatar, c.avatar);
        prefs.setInt(keys::kCountry, c.country);
        // Each case gets a new component with no earlier choice. It borrows the fixture's items
        // and frames, and its scroll references stay unset.
        GameObject* fresh = make("Profile2", canvas, false);
        auto* p = fresh->addComponent<PlayerInfoSettings>();
        p->avatarImgs = profile->avatarImgs;
        p->countryImgs = profile->countryImgs;
        p->avatar = profile->avatar;
        p->country = profile->country;
        // The log still holds the lines of earlier cases, so only the growth from here on belongs
        // to this one.
        int before = errorsContaining("keeping the stored value");
        fresh->setActive(true);
        EXPECT_EQ(p->avatarNo, c.avatarShown);
        EXPECT_EQ(p->countryNo, c.countryShown);
        expectChosen(p->avatarImgs, c.avatarShown, p->avatar.get(), "avatar");
        expectChosen(p->countryImgs, c.countryShown, p->country.get(), "flag");
        EXPECT_EQ(prefs.getInt(keys::kAvatar), c.avatar);
        EXPECT_EQ(prefs.getInt(keys::kCountry), c.country);
        int outside = (c.avatar != c.avatarShown) + (c.country != c.countryShown);
        EXPECT_EQ(errorsContaining("keeping the stored value") - before, outside);
        fresh->destroy();
        frames(1);
    }
}

TEST_F(ProfileTest, ChoosingPastTheRowIsReportedAndChangesNothing) {
    panel->setActive(true);
    // Starting from 2 and not 0 shows that a refused choice keeps the current one and does not
    // fall back to the first.
    profile->SelectAvatar(2);
    profile->SelectAvatar(kAvatars);
    profile->SelectCountry(-1);
    EXPECT_EQ(prefs.getInt(keys::kAvatar), 2);
    EXPECT_EQ(profile->avatarNo, 2);
    EXPECT_EQ(prefs.getInt(keys::kCountry), 0);
    expectChosen(profile->avatarImgs, 2, profile->avatar.get(), "avatar");
    EXPECT_TRUE(loggedError("avatarImgs has no element 8 (it holds 8)"));
    EXPECT_TRUE(loggedError("countryImgs has no element -1 (it holds 12)"));
}

}  // namespace
}  // namespace zb
