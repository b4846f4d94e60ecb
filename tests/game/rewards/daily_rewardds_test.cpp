/*
 * Drives the daily reward screen with a settable clock and a readable preference store, then
 * compares the balance, the streak, the stored claim time and the cards. Two keys carry the state:
 * "currentStreak" is the zero-based index of the day on offer, and "lastClaimedTime" is written by
 * a claim. Each update works out from these and the clock whether a claim is open. Some tests set
 * the keys before open() to see how the screen starts with them; others change them later and
 * either call UpdateRewardsState or let time run.
 */
#include <gtest/gtest.h>

#include "rewards_fixture.hpp"
#include "support/sound_probe.hpp"

namespace zb {
namespace {

using test::hms;

struct DailyRewarddsTest : ::testing::Test, test::RewardsWorld {};

// With nothing stored the streak reads as 0, so card 0 is on offer. A card's index is one less
// than the day number it shows.
TEST_F(DailyRewarddsTest, FreshInstallOffersDayOneAndOpensTheHomeMenusScreen) {
    open();
    EXPECT_TRUE(DailyRewardds::canClaimReward);
    EXPECT_EQ(statusText(), "Claim Your Reward! ");
    // Stricter than activeSelf, which other tests use: the parents must be active as well.
    EXPECT_TRUE(daily->claimrewardIndicator->activeInHierarchy());
    EXPECT_TRUE(menuPanel->activeSelf()) << "MenuScript.instance.dailyRewardsScreen is opened";
    ASSERT_EQ(daily->rewardCards.size(), 8u);
    EXPECT_TRUE(claimShown(0));
    EXPECT_TRUE(card(0).claimButton->interactable);
    for (size_t d = 1; d < 8; ++d) EXPECT_FALSE(claimShown(d)) << "day " << d + 1;
    EXPECT_EQ(card(0).dayText->text, "Day 1");
    EXPECT_EQ(card(7).dayText->text, "Day 8");
    EXPECT_EQ(card(7).rewardValue->text, std::to_string(daily->rewardds[7].value));
}

// Hours since the last claim decide: before 24 h cooling down, from 24 h up to and including
// 48 h a claim with the streak kept, past 48 h the streak lost.
TEST_F(DailyRewarddsTest, TimeSinceTheLastClaimDecidesClaimStreakAndStatus) {
    // Each row starts from a streak of 3. A claim 23:59:59 ago leaves one second, hence 00:00:01
    // in the text. At 48:00:00 the streak is still 3; one second later it is 0 and the stored time
    // is erased, yet a claim is open.
    struct Case {
        std::chrono::system_clock::duration ago;
        bool claim;
        int streakAfter;
        bool recordKept;
        const char* status;
    } cases[] = {
        {hms(0, 0, 1), false, 3, true, "Come back in 23:59:59 for Your Next Reward "},
        {hms(23, 59, 59), false, 3, true, "Come back in 00:00:01 for Your Next Reward "},
        {hms(24, 0, 0), true, 3, true, "Claim Your Reward! "},
        {hms(47, 59, 59), true, 3, true, "Claim Your Reward! "},
        {hms(48, 0, 0), true, 3, true, "Claim Your Reward! "},
        {hms(48, 0, 1), true, 0, false, "Claim Your Reward! "},
        // A clock set back: 50 h remain, and only the hours of the day show.
        {-hms(26, 0, 0), false, 3, true, "Come back in 02:00:00 for Your Next Reward "},
    };
    open();
    // On a whole second, so the stored text (whole seconds) is exactly that long ago.
    clock.set(*parseIso8601("2026-03-02T12:00:00Z"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // Set again for each row, because the row past the deadline leaves the streak at 0 and
        // removes the stored time.
        prefs.setInt("currentStreak", 3);
        claimedAgo(c.ago);
        daily->UpdateRewardsState();
        EXPECT_EQ(DailyRewardds::canClaimReward, c.claim);
        EXPECT_EQ(prefs.getInt("currentStreak"), c.streakAfter);
        EXPECT_EQ(prefs.hasKey("lastClaimedTime"), c.recordKept);
        EXPECT_EQ(statusText(), c.status);
        EXPECT_EQ(daily->claimrewardIndicator->activeSelf(), c.claim);
        // The streak after the update picks the card: index 3, or index 0 once the streak is lost.
        EXPECT_EQ(claimShown(size_t(c.streakAfter)), c.claim);
        EXPECT_EQ(card(size_t(c.streakAfter)).claimButton->interactable, c.claim);
        // The same cards serve all rows, so a button left showing from an earlier row would be
        // caught here.
        for (size_t d = 0; d < 8; ++d) {
            if (d != size_t(c.streakAfter)) {
                EXPECT_FALSE(claimShown(d)) << "day " << d + 1;
            }
        }
    }
}

TEST_F(DailyRewarddsTest, ClaimingDayOnePaysStoresTheTimeAndCountsDownEverySecond) {
    open();
    // Read from the screen's own list, so the test holds when the reward amounts change.
    int value = daily->rewardds[0].value;
    card(0).ClaimRewardButton();
    // The store starts empty, so the balance equals this one reward.
    EXPECT_EQ(prefs.getInt("TotalEarning"), value);
    EXPECT_EQ(prefs.getInt("currentStreak"), 1);
    EXPECT_EQ(prefs.getString("lastClaimedTime"), invariantDateTime(clock.utcNow()));
    EXPECT_FALSE(DailyRewardds::canClaimReward);
    EXPECT_EQ(statusText(), "Come back in 23:59:59 for Your Next Reward ");
    EXPECT_FALSE(daily->claimrewardIndicator->activeSelf());
    EXPECT_FALSE(claimShown(0)) << "the claimed card hides its own button";
    EXPECT_FALSE(claimShown(1));
    EXPECT_TRUE(daily->claimRewardPanel->activeSelf());
    EXPECT_EQ(ClaimRewardPanel::instance->rewardValue->text,
              "Got " + std::to_string(value) + " " + daily->rewardds[0].name);

    seconds(1);
    EXPECT_EQ(statusText(), "Come back in 23:59:58 for Your Next Reward ");
    seconds(2);
    EXPECT_EQ(statusText(), "Come back in 23:59:56 for Your Next Reward ");
    // The highlight follows the streak and not the claim: card 1 is marked current while it still
    // has to wait, and card 0 goes back to its default colour.
    EXPECT_EQ(card(1).background->color, card(1).currentStreakColor);
    EXPECT_EQ(card(0).background->color, card(0).defaultColor);
}

TEST_F(DailyRewarddsTest, AClaimPlaysTheRewardStingerBesideItsClickAndACoolingDownOneNeither) {
    // Made before the screen opens so that no sound is missed.
    test::SoundProbe probe(*engine);
    open();
    daily->ClaimReward();
    EXPECT_EQ(probe.played("reward"), 1u);
    EXPECT_EQ(probe.played("click"), 1u);
    seconds(1);
    // The second attempt falls in the cooling down period, so both counts must stay at 1.
    daily->ClaimReward();
    EXPECT_EQ(probe.played("reward"), 1u);
    EXPECT_EQ(probe.played("click"), 1u);
}

TEST_F(DailyRewarddsTest, AClaimWhileCoolingDownPaysNothing) {
    open();
    daily->ClaimReward();
    std::string stored = prefs.getString("lastClaimedTime");
    int balance = prefs.getInt("TotalEarning");
    seconds(1);
    card(1).claimButton->gameObject().setActive(true);  // a press before the refresh hid it
    // The button was just forced back on, so the refusal must come from the claim itself and not
    // from a hidden button.
    card(1).ClaimRewardButton();
    EXPECT_EQ(prefs.getInt("TotalEarning"), balance);
    EXPECT_EQ(prefs.getInt("currentStreak"), 1);
    EXPECT_EQ(prefs.getString("lastClaimedTime"), stored);
    EXPECT_FALSE(claimShown(1)) << "the card hides its button whether or not the claim paid";
}

TEST_F(DailyRewarddsTest, TheEighthDayWrapsToDayOne) {
    // 7 is the last valid index for eight days. The claim pays that day's reward and the streak
    // then goes from 7 to 0 instead of 8.
    prefs.setInt("currentStreak", 7);
    open();
    EXPECT_TRUE(claimShown(7));
    daily->ClaimReward();
    EXPECT_EQ(prefs.getInt("currentStreak"), 0);
    EXPECT_EQ(prefs.getInt("TotalEarning"), daily->rewardds[7].value);
    clock.advance(std::chrono::hours(24));
    // No explicit update here: the screen has to notice by itself, within a second, that 24 hours
    // have passed.
    seconds(1);
    EXPECT_TRUE(claimShown(0));
    EXPECT_EQ(card(0).background->color, card(0).currentStreakColor);
}

TEST_F(DailyRewarddsTest, ReopeningTheScreenKeepsTheStateCurrent) {
    open();
    daily->ClaimReward();
    screen->setActive(false);  // the player closes the screen
    clock.advance(std::chrono::hours(24));
    seconds(2);
    screen->setActive(true);
    // A single frame is enough, so the state must be refreshed on reopening and not after a
    // further second of waiting.
    frames(1);
    EXPECT_EQ(statusText(), "Claim Your Reward! ");
    EXPECT_TRUE(claimShown(1));
    daily->ClaimReward();
    // One and a half seconds hold a single step, from 23:59:59 to 23:59:58, so a countdown running
    // at another rate after the reopening would show.
    seconds(1.5);
    EXPECT_EQ(statusText(), "Come back in 23:59:58 for Your Next Reward ")
        << "one step a second again";
}

TEST_F(DailyRewarddsTest, AStoredTimeThatDoesNotParseCountsAsNoRecord) {
    // Year first, with dashes and no seconds, unlike the form the screen stores, such as
    // "01/01/1678 00:00:00".
    prefs.setString("lastClaimedTime", "2026-03-01 06:00");
    prefs.setInt("currentStreak", 4);
    open();
    // Long enough for several updates, which gives the "reported once" check below its meaning.
    seconds(3);
    EXPECT_TRUE(DailyRewardds::canClaimReward);
    EXPECT_EQ(statusText(), "Claim Your Reward! ");
    EXPECT_TRUE(claimShown(4)) << "the streak is kept";
    EXPECT_EQ(prefs.getString("lastClaimedTime"), "2026-03-01 06:00")
        << "left as stored until a claim";
    EXPECT_EQ(errorsContaining("\"lastClaimedTime\" holds \"2026-03-01 06:00\""), 1u)
        << "reported once";
    daily->ClaimReward();
    EXPECT_EQ(prefs.getString("lastClaimedTime"), invariantDateTime(clock.utcNow()));
    // The claim counts as a continued streak, 4 + 1 = 5, and replaces the unreadable text with a
    // valid time.
    EXPECT_EQ(prefs.getInt("currentStreak"), 5);
}

// Times at the ends of what the clock holds: centuries ago is past the deadline, far ahead is
// still cooling down, and neither overflows the clock's arithmetic.
TEST_F(DailyRewarddsTest, AClaimCenturiesAwayResetsOrWaitsWithoutOverflow) {
    open();
    clock.set(*parseIso8601("2026-03-02T12:00:00Z"));
    prefs.setInt("currentStreak", 3);
    // Where the clock is a 64-bit count of nanoseconds it spans about 292 years either side of
    // 1970. This date fits, but the 348 years from it to 2026 do not, so a plain subtraction would
    // overflow.
    prefs.setString("lastClaimedTime", "01/01/1678 00:00:00");
    daily->UpdateRewardsState();
    EXPECT_TRUE(DailyRewardds::canClaimReward);
    EXPECT_EQ(prefs.getInt("currentStreak"), 0);
    EXPECT_FALSE(prefs.hasKey("lastClaimedTime"));

    // The first half reset the streak and erased the time, so both are stored anew.
    prefs.setInt("currentStreak", 3);
    prefs.setString("lastClaimedTime", "04/01/2262 00:00:00");
    daily->UpdateRewardsState();
    EXPECT_FALSE(DailyRewardds::canClaimReward);
    EXPECT_EQ(prefs.getInt("currentStreak"), 3);
}

TEST_F(DailyRewarddsTest, AStoredStreakOutsideTheDaysIsShownAndClaimedAsDayOne) {
    prefs.setInt("currentStreak", 12);
    open();
    seconds(2);
    EXPECT_EQ(errorsContaining("\"currentStreak\" holds 12, outside 0 to 7"), 1u);
    EXPECT_TRUE(claimShown(0));
    daily->ClaimReward();
    EXPECT_EQ(prefs.getInt("TotalEarning"), daily->rewardds[0].value);
    // The claim counts on from day one and gives 1, not 13.
    EXPECT_EQ(prefs.getInt("currentStreak"), 1);
}

TEST_F(DailyRewarddsTest, DaysWithoutARewardAreReportedAndCannotBeClaimed) {
    // The list is cut to five while eight days remain configured, and the shortfall is reported by
    // the time open() returns. Cards are still made for all eight days.
    open([](DailyRewardds& d) { d.rewardds.resize(5); });
    EXPECT_EQ(errorsContaining("rewardds holds 5 rewards, fewer than maxStreakCount 8"), 1u);
    ASSERT_EQ(daily->rewardCards.size(), 8u);
    EXPECT_EQ(card(4).dayText->text, "Day 5");

    // Index 6 is day 7, beyond the five rewards listed. Its button still shows; the refusal comes
    // at the claim and leaves balance, streak and stored time untouched.
    prefs.setInt("currentStreak", 6);
    daily->UpdateRewardsState();
    EXPECT_TRUE(claimShown(6));
    daily->ClaimReward();
    EXPECT_EQ(errorsContaining("day 7 has no reward in rewardds (5 listed); nothing claimed"), 1u);
    EXPECT_EQ(prefs.getInt("TotalEarning"), 0);
    EXPECT_EQ(prefs.getInt("currentStreak"), 6);
    EXPECT_FALSE(prefs.hasKey("lastClaimedTime"));
}

// Passing false builds the same world without the home menu, so there is no MenuScript instance to
// open the screen through.
struct NoMenuTest : ::testing::Test, test::RewardsWorld {
    NoMenuTest() : RewardsWorld(false) {}
};

TEST_F(NoMenuTest, WithoutAHomeMenuTheStreakStillRunsAndSaysWhyOnce) {
    open();
    // Several updates pass, yet the missing menu may be reported only once.
    seconds(3);
    EXPECT_EQ(
        errorsContaining("cannot open the daily rewards screen: MenuScript.instance is not set"),
        1u);
    EXPECT_EQ(statusText(), "Claim Your Reward! ");
    daily->ClaimReward();
    EXPECT_EQ(prefs.getInt("currentStreak"), 1);
}

}  // namespace
}  // namespace zb
