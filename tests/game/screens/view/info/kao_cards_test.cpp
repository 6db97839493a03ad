// The commander portrait cards beside the corps relations page: whom each card shows by its
// mode, the hidden card of a corps without a target, and how the cards keep clear of the
// page and of each other.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/screens/view/info/info_page_kao.h"
#include "game/screens/view/info/info_page_kyoten_other.h"
#include "game/screens/view/info/info_page_table.h"
#include "tests/game/screens/view/info/info_pages_fixture.h"

namespace {

using namespace info_pages_test;
using namespace info_test;
namespace kap = kao_page;

// The corps relations page and its two portrait cards are built around one array, indexed by page
// slot, which the card factories receive. SetUp makes the page first, then the target card, then
// the assist card, and enters each in its slot. ShowAll() gives all three the same base in that
// order, and the tests then compare the officers shown and the rectangles on the screen. A test
// that changes a mode, a corps or the anchor does so before ShowAll().
class KaoCardsTest : public InfoPagesTest {
 protected:
  void SetUp() override {
    InfoPagesTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    page_ = MakePage<CInfoPageGundanKankei>();
    // The page is entered before the cards are made, because MakeCard() passes this array to the
    // factories.
    built_[std::size_t(InfoPageSlot::kGundanKankei)] = page_;
    first_ = MakeCard(&MakeKaoTargetCard, InfoPageSlot::kKaoTarget);
    second_ = MakeCard(&MakeKaoAssistCard, InfoPageSlot::kKaoAssist);
  }
  CInfoPageKao* MakeCard(InfoPageFactory make, InfoPageSlot slot) {
    // The cast is unchecked, so the factory must return a CInfoPageKao. The card's own slot is
    // still null at this point and is filled only after Initialize().
    auto* card = static_cast<CInfoPageKao*>(make(root_, built_));
    card->SetEnvironment(&environment_);
    card->Initialize();
    built_[std::size_t(slot)] = card;
    return card;
  }
  void ShowAll(CKyoten* base) {
    const CEntityRef ref = BaseRef(base);
    for (CInfoPageBase* page :
         {static_cast<CInfoPageBase*>(page_), static_cast<CInfoPageBase*>(first_),
          static_cast<CInfoPageBase*>(second_)})
      page->SetSubject(&ref);
  }
  // Right and bottom are one past the last pixel: a card 120 wide at x 100 spans 100 to 220.
  static CRect RectOf(const widget& w) {
    const CPoint at = w.GetAbsolutePosition();
    return CRect(at.x, at.y, at.x + w.width, at.y + w.height);
  }
  // Rectangles that only touch count as apart: one ending at x 220 and one starting at 220 share
  // no pixel.
  static bool Apart(const widget& a, const widget& b) {
    const CRect r = RectOf(a);
    const CRect s = RectOf(b);
    return r.right <= s.left || s.right <= r.left || r.bottom <= s.top || s.bottom <= r.top;
  }

  // Value-initialised, so slots that no test fills hold null.
  InfoPageArray built_{};
  CInfoPageGundanKankei* page_ = nullptr;
  CInfoPageKao* first_ = nullptr;
  CInfoPageKao* second_ = nullptr;
};

TEST_F(KaoCardsTest, TheCardsShowTheCommandersOfTheTargetAndAssistedCorps) {
  EXPECT_EQ(first_->GetMode(), kap::KaoMode::kTarget);
  EXPECT_EQ(second_->GetMode(), kap::KaoMode::kAssist);
  CGundan* corps = Fixture().HqCorps();
  ShowAll(Fixture().Base(kHqBase));
  ASSERT_TRUE(first_->IsShown());
  ASSERT_TRUE(second_->IsShown());
  // The expected officers are read from the headquarters corps: the commander of its rival corps
  // for the first card, of its cooperating corps for the second.
  const CBushou* target = corps->GetRivalCorps()->GetCommander();
  const CBushou* assist = corps->GetCooperatingCorps()->GetCommander();
  EXPECT_EQ(first_->ShownOfficer(), target);
  EXPECT_EQ(second_->ShownOfficer(), assist);
  EXPECT_EQ(Text(*first_, 0), target->GetNameTwoLines());
  EXPECT_EQ(first_->Face()->GetImageId(), target->GetKaoPictureId(kap::kRelatedFaceSize));
  EXPECT_EQ(CSize(first_->Face()->width, first_->Face()->height), CSize(120, 70));
}

TEST_F(KaoCardsTest, ModeZeroShowsTheBasesOwnCommanderAtTheLargerSize) {
  // The mode is changed before the base is shown again, so the next ShowAll() picks the officer
  // and the face size by the new mode.
  first_->SetMode(kap::KaoMode::kOwn);
  ShowAll(Fixture().Base(kHqBase));
  const CBushou* commander = Fixture().HqCorps()->GetCommander();
  ASSERT_TRUE(first_->IsShown());
  EXPECT_EQ(first_->ShownOfficer(), commander);
  EXPECT_EQ(first_->Face()->GetImageId(), commander->GetKaoPictureId(kap::kOwnFaceSize));
  first_->SetMode(kap::KaoMode::kNone);
  ShowAll(Fixture().Base(kHqBase));
  EXPECT_FALSE(first_->IsShown()) << "a card without a mode shows nobody";
}

TEST_F(KaoCardsTest, ACorpsWithoutATargetHidesTheFirstCard) {
  // Only the rival is removed; the cooperating corps stays, so the second card must still appear.
  Fixture().HqCorps()->SetRivalCorps(nullptr);
  ShowAll(Fixture().Base(kHqBase));
  EXPECT_FALSE(first_->IsShown());
  EXPECT_TRUE(second_->IsShown());
}

TEST_F(KaoCardsTest, OnOneSpotTheFirstCardGoesAboveThePageAndTheSecondAwayFromTheFirst) {
  // Everything anchors at one point, the page's and the cards', low enough on the screen
  // that no card fits below the page.
  environment_.fixed.anchor = CPoint(640, 600);
  ShowAll(Fixture().Base(kHqBase));
  ASSERT_TRUE(page_->IsShown() && first_->IsShown() && second_->IsShown());
  const CRect page = RectOf(*page_);
  EXPECT_EQ(RectOf(*first_).bottom, page.top - kap::kGap) << "the first card above the page";
  EXPECT_TRUE(Apart(*first_, *page_));
  EXPECT_TRUE(Apart(*second_, *first_));
  // The first card ends one gap above the page, so one gap below it is the page's own top: the
  // second card starts level with the page.
  EXPECT_EQ(RectOf(*second_).top, RectOf(*first_).bottom + kap::kGap) << "below the first";
  // Overlaps() is asked about a trial position, not the card's present one: moved down to the
  // page's top at its own x, the card would cover the page.
  EXPECT_TRUE(first_->Overlaps(*page_, first_->GetAbsolutePosition().x, page.top));
}

TEST_F(KaoCardsTest, FitTestsKeepTheMargins) {
  ShowAll(Fixture().Base(kHqBase));
  // The page's top is at 291 here and at 292 in the next try. The card needs the larger value, so
  // room that is exactly enough does not count as fitting.
  page_->MoveToScreenPosition(CPoint(100, 150 + 121 + 20));
  EXPECT_FALSE(first_->FitsAbove(*page_)) << "exactly 150 px left above";
  page_->MoveToScreenPosition(CPoint(100, 150 + 121 + 21));
  EXPECT_TRUE(first_->FitsAbove(*page_));
  // The same edge below: a top at 399 leaves too little room under the page, and one pixel higher,
  // at 398, the card fits.
  page_->MoveToScreenPosition(CPoint(100, 720 - 20 - 20 - 121 - 160));
  EXPECT_FALSE(first_->FitsBelow(*page_));
  page_->MoveToScreenPosition(CPoint(100, 720 - 20 - 20 - 121 - 161));
  EXPECT_TRUE(first_->FitsBelow(*page_));
}

}  // namespace
