/*
 * Checks what the rewards screen shows and how it takes touches. Tests open the screen, then
 * compare its labels, icons and colours with the reward list, or take an object's screen rectangle
 * and hit-test or click its centre. Starting values go into prefs before open, because the screen
 * fills itself from them as it starts.
 */
#include <gtest/gtest.h>

#include "rewards_fixture.hpp"

namespace zb {
namespace {

struct RewardScreenTest : ::testing::Test, test::RewardsWorld {};

// Both kinds pay into the one balance, and both labels show it with thousands separators.
TEST(WalletTest, GoldAndCashRewardsRaiseTheOneBalance) {
    for (RewardType type : {RewardType::GOLD, RewardType::CASH}) {
        SCOPED_TRACE(int(type));
        // A world of its own for each type, so the balance and claim time of the first pass do not
        // reach the second.
        test::RewardsWorld w;
        w.prefs.setInt("TotalEarning", 12450);
        // Replaces the reward of day 1 before the screen starts, so the claim adds exactly 50:
        // 12450 becomes 12500.
        w.open([type](DailyRewardds& d) { d.rewardds[0] = Rewardd{type, 50, "Coins", 1}; });
        ManagerForRewards* wallet = ManagerForRewards::instance.get();
        ASSERT_NE(wallet, nullptr);
        EXPECT_EQ(wallet->goldText->text, "12,450") << "labels are filled at the wallet's start";
        w.daily->ClaimReward();
        EXPECT_EQ(w.prefs.getInt("TotalEarning"), 12500);
        EXPECT_EQ(wallet->goldText->text, "12,500");
        EXPECT_EQ(wallet->cashText->text, "12,500");
        EXPECT_EQ(ClaimRewardPanel::instance->rewardIcon->sprite,
                  type == RewardType::GOLD ? ClaimRewardPanel::instance->rewardGold
                                           : ClaimRewardPanel::instance->rewardDiamond);
    }
}

TEST_F(RewardScreenTest, ABalanceNearTheTopDoesNotWrap) {
    // Adding 100 would pass the largest 32-bit int by 53, so the balance stops at 2147483647.
    prefs.setInt("TotalEarning", 2147483600);
    open();
    ManagerForRewards::instance->AddCash(100);
    EXPECT_EQ(prefs.getInt("TotalEarning"), 2147483647);
}

TEST_F(RewardScreenTest, CardsShowTheirDayAmountIconAndOnlyTheCurrentDayIsHighlighted) {
    // A streak of 2 makes day 3, at index 2, the highlighted card.
    prefs.setInt("currentStreak", 2);
    open();
    for (size_t d = 0; d < 8; ++d) {
        SCOPED_TRACE(d);
        const Rewardd& r = daily->rewardds[d];
        RewardPref& c = card(d);
        EXPECT_EQ(c.dayText->text, "Day " + std::to_string(d + 1));
        EXPECT_EQ(c.rewardValue->text, std::to_string(r.value));
        EXPECT_EQ(c.rewardIcon->sprite,
                  r.type == RewardType::GOLD ? c.rewardGold : c.rewardDiamond);
        EXPECT_EQ(c.background->color, d == 2 ? c.currentStreakColor : c.defaultColor);
    }
    // If the two colours were equal, the highlight check in the loop would prove nothing.
    EXPECT_NE(card(0).defaultColor, card(0).currentStreakColor) << "the template tells them apart";
}

TEST_F(RewardScreenTest, TheClaimPanelTakesTouchesOnlyWhileShown) {
    open();
    ClaimRewardPanel* panel = ClaimRewardPanel::instance.get();
    ASSERT_NE(panel, nullptr) << "created with the screen, before any claim";
    EXPECT_FALSE(panel->gameObject().activeSelf()) << "hidden at its first start";
    EXPECT_FALSE(panel->cg->blocksRaycasts);

    daily->ClaimReward();
    frames(1);
    EXPECT_TRUE(panel->gameObject().activeInHierarchy());
    EXPECT_TRUE(panel->cg->blocksRaycasts);
    auto box = ui->screenRect(*find("/Canvas/DailyRewards/Screen/ClaimPanel/Box/Close"));
    ASSERT_TRUE(box);
    // The hit must be the button itself, which shows that nothing in front of it takes the touch.
    EXPECT_EQ(ui->hitTest(box->center()), find("/Canvas/DailyRewards/Screen/ClaimPanel/Box/Close"));

    // Clicks at a screen position and calls no handler, so the button's wiring is tested too.
    ui->click(box->center());
    frames(1);
    EXPECT_FALSE(panel->gameObject().activeSelf());
    EXPECT_FALSE(panel->cg->blocksRaycasts);
}

TEST_F(RewardScreenTest, TheCopiedCardsSitInAGridOfFourColumns) {
    open();
    std::vector<Rect> rects;
    for (size_t d = 0; d < 8; ++d) {
        auto r = ui->screenRect(card(d).gameObject());
        ASSERT_TRUE(r) << d;
        rects.push_back(*r);
    }
    // Four 200-wide cells with gaps of 20 need 860 across, and two rows of 230 need 480 down;
    // every card has to lie inside the grid's rectangle.
    auto grid = ui->screenRect(*daily->rewardsGrid);
    ASSERT_TRUE(grid);
    for (size_t d = 0; d < 8; ++d) {
        SCOPED_TRACE(d);
        const Rect& r = rects[d];
        EXPECT_EQ(r.w, 200);
        EXPECT_EQ(r.h, 230);
        EXPECT_GE(r.x, grid->x);
        EXPECT_LE(r.x + r.w, grid->x + grid->w);
        EXPECT_GE(r.y, grid->y);
        EXPECT_LE(r.y + r.h, grid->y + grid->h);
        // The first card of a row has no left neighbour to compare with. The steps are 200 + 20 =
        // 220 across and 230 + 20 = 250 down.
        if (d % 4) {
            EXPECT_EQ(r.y, rects[d - 1].y) << "same row";
            EXPECT_EQ(r.x, rects[d - 1].x + 220) << "cell and spacing to the right";
        }
        if (d >= 4) {
            EXPECT_EQ(r.y, rects[d - 4].y + 250) << "the row below";
        }
    }
    // The claim button of day 1 can be reached through hit testing.
    auto claim = ui->screenRect(card(0).claimButton->gameObject());
    ASSERT_TRUE(claim);
    EXPECT_EQ(ui->hitTest(claim->center()), &card(0).claimButton->gameObject());
}

TEST_F(RewardScreenTest, TheCloseButtonHidesTheScreen) {
    open();
    GameObject* close = find("/Canvas/DailyRewards/Screen/Close");
    ASSERT_NE(close, nullptr);
    auto r = ui->screenRect(*close);
    ASSERT_TRUE(r);
    ui->click(r->center());
    frames(1);
    // Looks at the screen's own flag, so a parent switched off instead would not pass.
    EXPECT_FALSE(screen->activeSelf());
}

}  // namespace
}  // namespace zb
