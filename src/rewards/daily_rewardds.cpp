/*
 * Runs the daily claim as a loop over two stored values, the streak day and the last claim's time.
 * UpdateRewardsState() compares that time with the clock, sets canClaimReward and passes on to
 * UpdateRewardsUI(), which redraws the status line, the indicator and the cards. ClaimReward()
 * pays the current day, stores the new time and streak and runs the same update again. The cards
 * are built once at start, before the first refresh, and a card's position in rewardCards is its
 * 0-based day.
 */
#include "rewards/daily_rewardds.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>

#include "foundation/progress_keys.hpp"
#include "foundation/sfx_manager.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/routine.hpp"
#include "platform/prefs/prefs.hpp"
#include "platform/services/text.hpp"
#include "rewards/claim_reward_panel.hpp"
#include "rewards/manager_for_rewards.hpp"

namespace zb {

namespace {

using Hours = std::chrono::duration<double, std::ratio<3600>>;

// Rewards and menus sit side by side, so the home menu is reached through the type registry and
// neither library links the other. Null, with the reason, when there is no screen to open.
GameObject* homeMenuDailyRewardsScreen(Engine& engine, std::string& problem) {
    const TypeInfo* menu = Registry::global().find("MenuScript");
    if (!menu) {
        problem = "no MenuScript type is registered";
        return nullptr;
    }
    // A static "instance" field decides alone: if it holds nothing, no search follows. Only a type
    // without such a field is looked up among the engine's components.
    Component* script = nullptr;
    if (const FieldInfo* f = menu->field("instance"); f && f->isStatic) {
        Value held = f->get(nullptr);
        if (auto ref = held.as<Ref<Component>>()) script = ref->get();
    } else {
        script = engine.findFirst(*menu);
    }
    if (!script) {
        problem = "MenuScript.instance is not set";
        return nullptr;
    }
    const FieldInfo* field = menu->field("dailyRewardsScreen");
    // A missing field leaves an empty Value, so it ends in the same "not set" problem as an empty
    // reference.
    Value held = field ? field->get(static_cast<const Component*>(script)) : Value{};
    auto screen = held.as<Ref<GameObject>>();
    if (!screen || !screen->get()) {
        problem = "MenuScript.dailyRewardsScreen is not set";
        return nullptr;
    }
    return screen->get();
}

}  // namespace

Ref<DailyRewardds> DailyRewardds::instance;
bool DailyRewardds::canClaimReward = false;

void DailyRewardds::reflect(TypeBuilder<DailyRewardds>& t) {
    t.field("status", &DailyRewardds::status);
    t.field("rewardPref", &DailyRewardds::rewardPref);
    t.field("rewardsGrid", &DailyRewardds::rewardsGrid);
    t.field("rewardds", &DailyRewardds::rewardds);
    t.field("claimRewardPanel", &DailyRewardds::claimRewardPanel);
    t.field("claimrewardIndicator", &DailyRewardds::claimrewardIndicator);
    t.field("maxStreakCount", &DailyRewardds::maxStreakCount);
    t.field("claimCoolDown", &DailyRewardds::claimCoolDown);
    t.field("claimDeadLine", &DailyRewardds::claimDeadLine);
    t.field("rewardCards", &DailyRewardds::rewardCards);
    t.staticField("instance", &DailyRewardds::instance);
    t.staticField("canClaimReward", &DailyRewardds::canClaimReward);
    t.op("ClaimReward", &DailyRewardds::ClaimReward);
    t.op("UpdateRewardsState", &DailyRewardds::UpdateRewardsState);
    t.op("UpdateRewardsUI", &DailyRewardds::UpdateRewardsUI);
}

void DailyRewardds::onCreate() {
    instance = refTo(this);
}

void DailyRewardds::onDestroy() {
    // Cleared only while it still points here, so that destroying an old component does not drop a
    // newer one's registration.
    if (instance.get() == this) instance = {};
}

// The cards come first because the refresh fills them in. started_ is set last and lets later
// onEnable() calls restart the refresh.
void DailyRewardds::onStart() {
    buildCards();
    refresh_ = startRoutine(refreshEverySecond());
    started_ = true;
}

void DailyRewardds::onEnable() {
    // Closing the screen deactivates this object, which ends the refresh; a reopened screen
    // would otherwise show a frozen countdown and never offer the next claim.
    if (!started_) return;
    // Stopped before the new start, so that two refresh loops never run side by side.
    stopRoutine(refresh_);
    refresh_ = startRoutine(refreshEverySecond());
}

// Evaluates at once and then after each wait of a second, so a reopened screen is brought up to
// date without a delay.
Routine DailyRewardds::refreshEverySecond() {
    for (;;) {
        UpdateRewardsState();
        co_await WaitSeconds{1.0f};
    }
}

// Without a template or a grid no card is built, but the refresh still runs and card() then gives
// null. Too few rewards are only reported: the cards are built all the same, and ClaimReward()
// refuses the days that have none.
void DailyRewardds::buildCards() {
    rewardCards.clear();
    if (!rewardPref || !rewardsGrid) {
        engine().log().error(
            fmt::format("DailyRewardds on {}: rewardPref and rewardsGrid must both be "
                        "set to build the reward cards",
                        gameObject().path()));
        return;
    }
    if (rewardds.size() < size_t(std::max(maxStreakCount, 0)))
        engine().log().error(
            fmt::format("DailyRewardds on {}: rewardds holds {} rewards, fewer than "
                        "maxStreakCount {}; the days without one cannot be claimed",
                        gameObject().path(), rewardds.size(), maxStreakCount));
    for (int d = 0; d < maxStreakCount; ++d) {
        GameObject* copy = engine().instantiate(rewardPref->gameObject(), rewardsGrid.get());
        // A copy without a RewardPref still adds an empty reference, which keeps the index equal
        // to the day.
        rewardCards.push_back(refTo(copy ? copy->getComponent<RewardPref>() : nullptr));
    }
}

int DailyRewardds::currentStreak() const {
    return engine().prefs().getInt(keys::kCurrentStreak, 0);
}

void DailyRewardds::setCurrentStreak(int day) {
    engine().prefs().setInt(keys::kCurrentStreak, day);
}

std::optional<TimePoint> DailyRewardds::lastClaimTime() {
    std::string text = engine().prefs().getString(keys::kLastClaimedTime);
    if (text.empty()) return std::nullopt;
    if (auto t = parseInvariantDateTime(text)) {
        // Kept within 50 years of now, so the differences taken from it fit the clock's ticks
        // (which end in 1677 and 2262): a claim stored centuries ago is simply long ago.
        const TimePoint now = engine().clock().utcNow();
        const auto years50 = std::chrono::hours(24 * 365 * 50);
        return std::clamp(*t, now - years50, now + years50);
    }
    // Remembers the text it complained about, so the refresh stays quiet until a different bad
    // value turns up.
    if (text != reportedBadTime_) {
        reportedBadTime_ = text;
        engine().log().error(
            fmt::format("DailyRewardds: \"{}\" holds \"{}\", which is not a date and time "
                        "like 12/23/2026 06:00:00; treated as no claim on record",
                        keys::kLastClaimedTime, text));
    }
    return std::nullopt;
}

void DailyRewardds::setLastClaimTime(std::optional<TimePoint> utc) {
    if (utc)
        engine().prefs().setString(keys::kLastClaimedTime, invariantDateTime(*utc));
    else
        engine().prefs().deleteKey(keys::kLastClaimedTime);
}

// Gives a day that is safe to index by. With maxStreakCount 8 the stored values 0 to 7 pass
// unchanged, while 8 or -1 gives 0. The stored value itself is left alone until a claim or a lost
// streak overwrites it.
int DailyRewardds::streakDay() {
    int day = currentStreak();
    if (day >= 0 && day < maxStreakCount) return day;
    if (reportedBadStreak_ != day) {
        reportedBadStreak_ = day;
        engine().log().error(
            fmt::format("DailyRewardds: \"{}\" holds {}, outside 0 to {}; shown and "
                        "claimed as day 1",
                        keys::kCurrentStreak, day, maxStreakCount - 1));
    }
    return 0;
}

// Null for a day outside the built cards as well as for an empty reference, so callers test only
// the pointer.
RewardPref* DailyRewardds::card(int day) const {
    return day >= 0 && size_t(day) < rewardCards.size() ? rewardCards[size_t(day)].get() : nullptr;
}

// With the limits at 24 and 48 hours, a claim 10 hours old blocks the next one, and one 30 hours
// old allows it and keeps the streak. At 49 hours both stored values are reset and day 1 can be
// claimed at once. Both comparisons are strict, so exactly 24 hours already allows a claim and
// exactly 48 still keeps the streak. A last claim in the future gives a negative age and blocks as
// well.
void DailyRewardds::UpdateRewardsState() {
    canClaimReward = true;
    if (auto last = lastClaimTime()) {
        double elapsed = Hours(engine().clock().utcNow() - *last).count();
        if (elapsed > claimDeadLine) {
            setLastClaimTime(std::nullopt);
            setCurrentStreak(0);
        } else if (elapsed < claimCoolDown) {
            canClaimReward = false;
        }
    }
    UpdateRewardsUI();
}

void DailyRewardds::openDailyRewardsScreen() {
    std::string problem;
    if (GameObject* screen = homeMenuDailyRewardsScreen(engine(), problem)) {
        screen->setActive(true);
        // A success arms the report again, so a menu that goes missing later is logged once more.
        reportedNoMenu_ = false;
    } else if (!reportedNoMenu_) {
        reportedNoMenu_ = true;
        engine().log().error("DailyRewardds: cannot open the daily rewards screen: " + problem);
    }
}

// Draws from canClaimReward as it stands and does not work it out, so UpdateRewardsState() has to
// run first for a current picture.
void DailyRewardds::UpdateRewardsUI() {
    int day = streakDay();
    RewardPref* current = card(day);
    Button* claim = current ? current->claimButton.get() : nullptr;
    if (canClaimReward) {
        if (Text* line = status.get()) line->text = "Claim Your Reward! ";
        if (claimrewardIndicator) claimrewardIndicator->setActive(true);
        openDailyRewardsScreen();
        if (claim) {
            claim->gameObject().setActive(true);
            claim->interactable = true;
        }
    } else {
        // Only the hours of the day count: a clock set back by more than a day shows less.
        std::optional<TimePoint> last = lastClaimTime();
        auto coolDown = std::chrono::duration_cast<TimePoint::duration>(Hours(claimCoolDown));
        auto remaining = std::chrono::duration_cast<std::chrono::seconds>(
            last ? *last + coolDown - engine().clock().utcNow() : TimePoint::duration{});
        long long s = remaining.count();
        // 5025 seconds left show as 01:23:45: 5025 / 3600 is 1, 5025 / 60 is 83 and leaves 23, and
        // 5025 % 60 is 45.
        if (Text* line = status.get())
            line->text = fmt::format("Come back in {:02}:{:02}:{:02} for Your Next Reward ",
                                     s / 3600 % 24, s / 60 % 60, s % 60);
        if (claimrewardIndicator) claimrewardIndicator->setActive(false);
        if (claim) {
            claim->gameObject().setActive(false);
            claim->interactable = false;
        }
    }
    // Only the current day's card offers a claim: a button left from before a lost streak would
    // claim the wrong day.
    for (size_t d = 0; d < rewardCards.size(); ++d) {
        RewardPref* c = rewardCards[d].get();
        if (!c) continue;
        if (int(d) != day)
            if (Button* other = c->claimButton.get()) other->gameObject().setActive(false);
        // A card whose day has no reward is not filled in and keeps the look of the template.
        if (d < rewardds.size()) c->SetRewardData(int(d), day, rewardds[d]);
    }
}

// Each check that can refuse comes before the first write, so a refused claim leaves the balance,
// the time and the streak as they were.
void DailyRewardds::ClaimReward() {
    if (!canClaimReward) return;
    int day = streakDay();
    // With maxStreakCount 0 streakDay() still gives 0; the first test then stops the claim before
    // the modulo by maxStreakCount further down.
    if (day >= maxStreakCount || size_t(day) >= rewardds.size()) {
        engine().log().error(
            fmt::format("DailyRewardds: day {} has no reward in rewardds ({} listed); "
                        "nothing claimed",
                        day + 1, rewardds.size()));
        return;
    }
    ManagerForRewards* wallet = ManagerForRewards::instance.get();
    if (!wallet) {
        engine().log().error(
            "DailyRewardds: no ManagerForRewards to pay the reward into; nothing claimed");
        return;
    }
    const Rewardd reward = rewardds[size_t(day)];
    // The coins, the claim time and the streak are stored together: never paid twice for a day.
    PrefsTransaction claimed(engine().prefs());
    if (reward.type == RewardType::CASH)
        wallet->AddCash(reward.value);
    else if (reward.type == RewardType::GOLD)
        wallet->AddGold(reward.value);
    if (claimRewardPanel) claimRewardPanel->setActive(true);
    if (ClaimRewardPanel* panel = ClaimRewardPanel::instance.get())
        panel->Show(reward);
    else
        engine().log().error("DailyRewardds: no ClaimRewardPanel to show the claimed reward on");
    setLastClaimTime(engine().clock().utcNow());
    // Of 8 days, day index 3 moves on to 4, and the last, 7, wraps round to 0.
    setCurrentStreak((day + 1) % maxStreakCount);
    // The claim just stored is younger than the cool-down, so this clears canClaimReward and a
    // second tap returns at the top.
    UpdateRewardsState();
    if (SFXManager::instance) {
        SFXManager::instance->PlayClick();
        SFXManager::instance->PlayReward();
    }
}

}  // namespace zb
