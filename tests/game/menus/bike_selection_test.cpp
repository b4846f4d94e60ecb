/*
 * Drives the bike selection screen through the handlers its buttons call, then checks what it
 * shows, what it writes to the progress store and what it charges. The fixture builds the panel
 * inactive and points the script's fields at plain objects; open() activates it, and from then on
 * a test presses buttons or edits the store and lets frames run. The bike shown is a static index
 * that outlives a test, and entering the screen sets it back to 0. A test that wants another bike
 * therefore picks it after open().
 */
#include "ads/ad_manager.hpp"
#include "foundation/progress_keys.hpp"
#include "menus/bike_info.hpp"
#include "menus/bike_selection_script.hpp"
#include "menus_fixture.hpp"
#include "support/sound_probe.hpp"

namespace zb {
namespace {

// The order matches the braces in kBikes, so {1000, 60, 60, 55, 60} costs 1000 and has handling
// 60, top speed 60, acceleration 55 and brakes 60. Moving a field would silently give the bikes
// other stats, since they are all ints.
struct BikeStats {
    int price, handling, topSpeed, acceleration, brakes;
};
// The tests below repeat these numbers as literals, such as the price in "UNLOCK IN 2500$" or the
// 55 % handling of bike 0, so a change here needs the same change there.
constexpr BikeStats kBikes[] = {
    {0, 55, 45, 40, 50}, {1000, 60, 60, 55, 60}, {2500, 70, 75, 70, 70}, {5000, 85, 95, 90, 85}};

// A four-bike screen with no ad manager; the one test that needs a manager makes its own. Members
// are initialised in the order written, so panel has to stay above s, which is added to it.
struct BikesTest : ::testing::Test, test::MenusWorld {
    GameObject* loadingPanel = make("Loading", nullptr, false);
    GameObject* menuPanel = make("HomeMenu", nullptr, false);
    GameObject* modes = make("ModeSelection", nullptr, false);
    GameObject* panel = make("BikeSelection", nullptr, false);
    BikeSelectionScript* s = panel->addComponent<BikeSelectionScript>();

    // Makes a child of the panel and stores the reference in the given script field in one step,
    // so a part cannot be created and left unwired.
    GameObject* part(Ref<GameObject>& field, const char* name, bool active = false) {
        field = refTo(make(name, panel, active));
        return field.get();
    }
    BikesTest() {
        s->menuScreen = refTo(menuPanel);
        s->nextScreen = refTo(modes);
        s->loadingScreen = refTo(loadingPanel);
        s->loadingBar = refTo(slider("Bar", loadingPanel));
        s->loadingText = refTo(text("Percent", loadingPanel));
        // Parts that entering has to hide for an owned first bike, such as the price, lock image,
        // buy button and left arrow, start active. Were they inactive from the start, the checks
        // after open() would pass without the script doing anything.
        part(s->price, "Price", true);
        part(s->lockedImage, "LockedImage", true);
        part(s->insufficientCashPanel, "InsufficientCashPanel");
        part(s->unlockPanel, "UnlockPanel");
        part(s->buyButton, "BuyButton", true);
        part(s->leftArrow, "LeftArrow", true);
        part(s->rightArrow, "RightArrow", true);
        part(s->rewardedCashAdDialogue, "FreeCashDialog");
        part(s->rewardedBikeAdDialogue, "FreeBikeDialog");
        part(s->rewardedBikeAdButton, "RewardBikeButton", true);
        s->Cash = refTo(text("Cash", s->price.get()));
        s->Earning = refTo(text("Earning", panel));
        s->rewardedBikeAdText = refTo(text("AdsLabel", s->rewardedBikeAdButton.get()));
        s->handlingBar = refTo(slider("HandlingBar", panel));
        s->topSpeedBar = refTo(slider("TopSpeedBar", panel));
        s->accelerationBar = refTo(slider("AccelerationBar", panel));
        s->brakesBar = refTo(slider("BrakesBar", panel));
        s->handlingText = refTo(text("HandlingText", panel));
        s->topSpeedText = refTo(text("TopSpeedText", panel));
        s->accelerationText = refTo(text("AccelerationText", panel));
        s->brakesText = refTo(text("BrakesText", panel));
        for (size_t i = 0; i < std::size(kBikes); ++i) {
            // Just bike 0 starts active, and the order in which bikes are pushed is the index that
            // vehicleIndex and bikeOwned() count in.
            GameObject* b = make("Bike" + std::to_string(i), panel, i == 0);
            auto* info = b->addComponent<BikeInfo>();
            info->price = kBikes[i].price;
            info->handling = kBikes[i].handling;
            info->topSpeed = kBikes[i].topSpeed;
            info->acceleration = kBikes[i].acceleration;
            info->brakes = kBikes[i].brakes;
            s->bikes.push_back(refTo(b));
        }
    }
    // Activating the panel is what makes the script enter the screen, and the frame after it gives
    // the script a chance to run before a test looks.
    void open() {
        panel->setActive(true);
        frames(1);
    }
    bool shown(const Ref<GameObject>& o) const { return o->activeSelf(); }
    // Returns the index of the one active bike, -1 when none is active and -2 when several are.
    // Once found is -2 it stays so, because a further active bike no longer meets -1. A match with
    // a real index thus also proves that the other models are hidden.
    int activeBike() const {
        int found = -1;
        for (size_t i = 0; i < s->bikes.size(); ++i)
            if (s->bikes[i]->activeSelf()) found = found == -1 ? int(i) : -2;
        return found;
    }
    // Writes the index directly instead of pressing the arrows, so the arrows' own work is not
    // part of what the caller checks.
    void showBike(int index) {
        BikeSelectionScript::vehicleIndex = index;
        s->NO();  // closes the (closed) prompt and refreshes the locks for that bike
    }
};

TEST_F(BikesTest, EnteringShowsTheFirstBikeOwnedWithTheArrowsReset) {
    BikeSelectionScript::vehicleIndex = 3;  // left over from an earlier visit
    open();
    EXPECT_EQ(BikeSelectionScript::vehicleIndex, 0);
    EXPECT_EQ(activeBike(), 0);
    EXPECT_EQ(prefs.getInt(keys::bikeOwned(0)), 1);
    // The stored selection counts from 1, so bike 0 is stored as 1 and bike 1 as 2.
    EXPECT_EQ(prefs.getInt(keys::kSelectedVehicle), 1);
    EXPECT_FALSE(shown(s->leftArrow));
    EXPECT_TRUE(shown(s->rightArrow));
    EXPECT_FALSE(shown(s->lockedImage));
    EXPECT_FALSE(shown(s->buyButton));
    EXPECT_FALSE(shown(s->price));
    EXPECT_FALSE(shown(s->rewardedBikeAdButton)) << "bike -1 is never owned";
    EXPECT_TRUE(design("UI_Navigation:Bike_Selection_Screen:Screen_Opened"));
    // The bars and their labels are read after 0.6 seconds rather than at once, which leaves them
    // time to reach bike 0's values.
    seconds(0.6f);
    EXPECT_EQ(s->handlingBar->value(), 55);
    EXPECT_EQ(s->topSpeedBar->value(), 45);
    EXPECT_EQ(s->accelerationBar->value(), 40);
    EXPECT_EQ(s->brakesBar->value(), 50);
    EXPECT_EQ(s->handlingText->text, "55 %");
    EXPECT_EQ(s->brakesText->text, "50 %");
    EXPECT_EQ(s->Earning->text, "0$");
}

// The lock and the free-bike offer follow different rules. A stored ownership of 0 locks the bike;
// the offer also needs the bike before it to read 1. Bike 1 with predecessor 1 and own value 0 is
// locked and offered, while bike 2 with predecessor 0 is locked without an offer.
TEST_F(BikesTest, TheLockRefreshFollowsOwnershipOfTheBikeAndItsPredecessor) {
    struct Case {
        int index, previous, owned, ads;
        bool offer, locked;
        const char* label;
    } cases[] = {
        {0, 0, 1, 0, false, false, "0 / 3"},
        {1, 1, 0, 2, true, true, "2 / 3"},
        {1, 1, 1, 3, false, false, "3 / 3"},
        {2, 0, 0, 0, false, true, "0 / 3"},   // free bikes come in order
        {2, 2, 0, 1, false, true, "1 / 3"},   // the predecessor must read exactly 1
        {3, 1, 5, 7, false, false, "7 / 3"},  // any value but 0 shows the bike as owned
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE("bike " + std::to_string(c.index));
        // All three keys are written for each case, so none of them carries over from the case
        // before. For bike 0 this line writes the key of bike -1, the predecessor looked up there.
        prefs.setInt(keys::bikeOwned(c.index - 1), c.previous);
        prefs.setInt(keys::bikeOwned(c.index), c.owned);
        prefs.setInt(keys::bikeAdsShown(c.index), c.ads);
        showBike(c.index);
        EXPECT_EQ(shown(s->rewardedBikeAdButton), c.offer);
        EXPECT_EQ(shown(s->lockedImage), c.locked);
        EXPECT_EQ(shown(s->buyButton), c.locked);
        EXPECT_EQ(shown(s->price), c.locked);
        EXPECT_EQ(s->rewardedBikeAdText->text, c.label);
    }
}

// The steps walk right to bike 3, press once more, walk back to bike 0 and press once more. The
// extra presses must not wrap round: right at 3 stays 3, left at 0 stays 0.
TEST_F(BikesTest, ArrowsStopAtBothEndsAndPriceTheBikeShown) {
    open();
    struct Step {
        bool right;
        int index;
        // Here left means that the left arrow shows after the step; which button is pressed is
        // told by right.
        bool left, rightShown;
        const char* cash;
    } steps[] = {
        {true, 1, true, true, "UNLOCK IN 1000$"},  {true, 2, true, true, "UNLOCK IN 2500$"},
        {true, 3, true, false, "UNLOCK IN 5000$"}, {true, 3, true, false, "UNLOCK IN 5000$"},
        {false, 2, true, true, "UNLOCK IN 2500$"}, {false, 1, true, true, "UNLOCK IN 1000$"},
        {false, 0, false, true, "UNLOCK IN 0$"},   {false, 0, false, true, "UNLOCK IN 0$"},
    };
    for (const auto& st : steps) {
        st.right ? s->RightButtonFun() : s->LeftButtonFun();
        SCOPED_TRACE("at bike " + std::to_string(st.index));
        EXPECT_EQ(BikeSelectionScript::vehicleIndex, st.index);
        EXPECT_EQ(activeBike(), st.index);
        EXPECT_EQ(shown(s->leftArrow), st.left);
        EXPECT_EQ(shown(s->rightArrow), st.rightShown);
        EXPECT_EQ(s->Cash->text, st.cash);
    }
    // The walk ended at bike 0, so this press reaches bike 1, whose top speed is 60.
    s->RightButtonFun();
    seconds(0.6f);
    EXPECT_EQ(s->topSpeedBar->value(), 60);
    EXPECT_EQ(s->topSpeedText->text, "60 %");
}

// A balance equal to the price is enough: 1000 - 1000 leaves 0, while 999 is refused and left
// untouched. Through the prompt, 1500 leaves 500.
TEST_F(BikesTest, APurchaseNeedsTheWholePriceAndNeverChargesForAnOwnedBike) {
    struct Case {
        const char* what;
        int balance;
        bool ownedBefore, throughPrompt;
        int balanceAfter;
        bool notice, buyShown, lockShown;
    } cases[] = {
        {"one coin short", 999, false, false, 999, true, true, true},
        {"exactly enough", 1000, false, false, 0, false, false, true},  // locks wait for a refresh
        {"through the prompt", 1500, false, true, 500, false, false, false},
        {"owned while the prompt was open", 5000, true, true, 5000, false, false, false},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prefs.setInt(keys::bikeOwned(1), 0);
        prefs.setInt(keys::kTotalEarning, c.balance);
        showBike(1);
        // A notice opened by the case before would otherwise still be showing and be taken for
        // this one's.
        s->insufficientCashPanel->setActive(false);
        if (c.throughPrompt) {
            s->Next();
            ASSERT_TRUE(shown(s->unlockPanel));
            // Ownership arrives between the prompt opening and the answer, so Yes() has to look at
            // the store again; going by what Next() saw would take 1000 of the 5000 coins.
            if (c.ownedBefore) prefs.setInt(keys::bikeOwned(1), 1);
            s->Yes();
            EXPECT_FALSE(shown(s->unlockPanel));
        } else {
            s->BuyButton();
        }
        EXPECT_EQ(prefs.getInt(keys::kTotalEarning), c.balanceAfter);
        EXPECT_EQ(prefs.getInt(keys::bikeOwned(1)), c.notice ? 0 : 1);
        EXPECT_EQ(shown(s->insufficientCashPanel), c.notice);
        EXPECT_EQ(shown(s->buyButton), c.buyShown);
        EXPECT_EQ(shown(s->lockedImage), c.lockShown);
        // A purchase that took coins must update the label at once. In the other cases the test
        // has just written a new balance, which the label need not show until the wait below is
        // over.
        if (!c.notice && !c.ownedBefore) {
            EXPECT_EQ(s->Earning->text, std::to_string(c.balanceAfter) + "$") << "set at once";
        }
        seconds(0.5f);
        EXPECT_EQ(s->Earning->text, std::to_string(c.balanceAfter) + "$");
    }
    s->OK();
    EXPECT_FALSE(shown(s->insufficientCashPanel));
}

TEST_F(BikesTest, APurchasePlaysItsStingerOnlyWhenCoinsChangeHands) {
    test::SoundProbe probe(engine());
    open();
    struct Case {
        const char* what;
        int balance;
        bool owned;
        size_t stingers;
    };
    for (const Case& c : {Case{"one coin short", 999, false, 0}, Case{"bought", 1000, false, 1},
                          Case{"owned already", 5000, true, 0}}) {
        SCOPED_TRACE(c.what);
        prefs.setInt(keys::bikeOwned(1), c.owned ? 1 : 0);
        prefs.setInt(keys::kTotalEarning, c.balance);
        showBike(1);
        // The probe's totals run on from case to case, so the difference across BuyButton() is
        // what this press played.
        const size_t clicks = probe.played("click"), before = probe.played("purchase");
        s->BuyButton();
        EXPECT_EQ(probe.played("purchase") - before, c.stingers);
        EXPECT_EQ(probe.played("click") - clicks, 1u) << "the button's own click";
    }
}

// A price below 0 in the scene would pay the buyer for the bike; it is never covered.
TEST_F(BikesTest, ABikePricedBelowZeroIsNeverBoughtAndPaysNothing) {
    open();
    prefs.setInt(keys::bikeOwned(1), 0);
    prefs.setInt(keys::kTotalEarning, 50);
    showBike(1);
    // 50 is more than -100, so a plain comparison would let this purchase through and leave 50 -
    // (-100) = 150 coins.
    s->bikes[1]->getComponent<BikeInfo>()->price = -100;
    s->BuyButton();
    EXPECT_EQ(prefs.getInt(keys::kTotalEarning), 50);
    EXPECT_EQ(prefs.getInt(keys::bikeOwned(1)), 0);
    EXPECT_TRUE(shown(s->insufficientCashPanel));
}

TEST_F(BikesTest, NextGoesOnWithAnOwnedBikeAndOffersALockedOne) {
    open();
    prefs.setInt(keys::bikeOwned(1), 1);
    s->RightButtonFun();
    s->RightButtonFun();
    s->Next();
    EXPECT_TRUE(shown(s->unlockPanel));
    // The event name takes the index counted from 0, unlike the stored selection. The ASSERT keeps
    // the next line from dereferencing a missing event.
    ASSERT_TRUE(design("UI_Navigation:Bike_Selection_Screen:Selected_Bike_2"));
    EXPECT_EQ(design("UI_Navigation:Bike_Selection_Screen:Selected_Bike_2")->value, 0.0f);
    s->NO();
    EXPECT_FALSE(shown(s->unlockPanel));

    s->LeftButtonFun();
    s->Next();
    EXPECT_EQ(prefs.getInt(keys::kSelectedVehicle), 2);
    EXPECT_EQ(activeBike(), -1) << "every bike model is hidden";
    EXPECT_TRUE(loadingPanel->activeSelf());
    // Next() shows the loading panel first; the mode screen has to have replaced this one by the
    // end of these 5.1 seconds.
    seconds(5.1f);
    EXPECT_TRUE(modes->activeSelf());
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(BikeSelectionScript::vehicleIndex, 1) << "kept for the race";
    EXPECT_TRUE(design("UI_Navigation:Bike_Selection_Screen:Screen_Closed"));
}

TEST_F(BikesTest, RewardedVideosPayCoinsAndCountTowardsTheBikeShownWhileEnabled) {
    // The ad manager is active before open(), so it is there to be subscribed to when the screen
    // is entered.
    GameObject* adsObj = make("Ads", nullptr, false);
    AdManager* ads = adsObj->addComponent<AdManager>();
    adsObj->setActive(true);
    open();
    EXPECT_EQ(ads->onRewardedAdComplete.listenerCount(), 2u);
    s->RightButtonFun();
    s->FreeCashButton();
    EXPECT_TRUE(shown(s->rewardedCashAdDialogue));

    const char* labels[] = {"1 / 3", "2 / 3", "3 / 3"};
    // Each event reaches both listeners, so it pays 300 coins and also counts one video for bike
    // 1. After the third the balance is 900 and the count 3, which is when ownership turns from 0
    // to 1.
    for (int paid = 1; paid <= 3; ++paid) {
        ads->onRewardedAdComplete.invoke(f.log);
        EXPECT_EQ(prefs.getInt(keys::kTotalEarning), 300 * paid);
        EXPECT_EQ(prefs.getInt(keys::bikeAdsShown(1)), paid);
        EXPECT_EQ(prefs.getInt(keys::bikeOwned(1)), paid == 3 ? 1 : 0);
        EXPECT_EQ(s->rewardedBikeAdText->text, labels[paid - 1]);
        EXPECT_FALSE(shown(s->rewardedCashAdDialogue));
    }
    EXPECT_FALSE(shown(s->rewardedBikeAdButton));
    EXPECT_FALSE(shown(s->lockedImage));

    // Leaving must take both listeners off, or the event below would raise the balance from 900 to
    // 1200 while the screen is closed.
    panel->setActive(false);
    EXPECT_EQ(ads->onRewardedAdComplete.listenerCount(), 0u);
    ads->onRewardedAdComplete.invoke(f.log);
    EXPECT_EQ(prefs.getInt(keys::kTotalEarning), 900);
    EXPECT_EQ(prefs.getInt(keys::bikeAdsShown(1)), 3);
}

TEST_F(BikesTest, TheFreeBikeOfferClosesOnceThreeVideosHaveBeenCredited) {
    open();
    s->RightButtonFun();
    // With 2 credited another video is still due, so agreeing leaves the dialogue up; with 3 it
    // closes. The No handler ends each pass with the dialogue shut, so the next one has to open it
    // afresh.
    for (int credited : {2, 3}) {
        prefs.setInt(keys::bikeAdsShown(1), credited);
        s->RewardBikeButton();
        EXPECT_TRUE(shown(s->rewardedBikeAdDialogue));
        s->YesShowRewardedAdForFreeBike();
        EXPECT_EQ(shown(s->rewardedBikeAdDialogue), credited < 3) << credited << " credited";
        s->NoShowRewardedAdForFreeBike();
    }
    EXPECT_TRUE(f.logged("Cannot Find Object of TYpe AdManager")) << "no ad manager: no video";
}

TEST_F(BikesTest, AnIndexPastTheBikesIsReportedAndChangesNothing) {
    open();
    prefs.setInt(keys::kTotalEarning, 9000);
    // Set after open(), which would put it back to 0. The balance of 9000 would cover any of the
    // four prices, so it staying whole is not for lack of coins.
    BikeSelectionScript::vehicleIndex = 7;
    s->BuyButton();
    s->SpecsChecker();
    EXPECT_EQ(prefs.getInt(keys::kTotalEarning), 9000);
    EXPECT_EQ(prefs.getInt(keys::bikeOwned(7)), 0);
    EXPECT_TRUE(loggedError("bikes has no element 7 (it holds 4)"));
    // The left arrow steps down by one here, from 7 to 6, and does not pull the index back into
    // the range 0 to 3.
    s->LeftButtonFun();
    EXPECT_EQ(BikeSelectionScript::vehicleIndex, 6);
}

}  // namespace
}  // namespace zb
