// The district page and the district construction page over the information fixture world:
// the district page's three forms (work, plain, detail) with the grade letters and yields, an
// undiscovered resource, the hide on nulls and its fixed place; the construction page's views
// (a running construction without officer, none found, a detached district) and its single
// placement when shown for the same district every frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "game/command/domestic/kakuchou_order.h"
#include "game/resource/text_format.h"
#include "game/resource/text_tables.h"
#include "game/screens/view/info/info_page_kukaku.h"
#include "game/screens/view/info/info_page_kukaku_kenchiku.h"
#include "game/ui/controls/gauge_widgets.h"
#include "game/ui/controls/part_widget.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/game_rules.h"
#include "game/world/info/base_info.h"
#include "game/world/live/live_game_rules.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/world.h"
#include "tests/game/screens/view/info/info_fixture_world.h"
#include "tests/game/screens/view/info/info_pages_fixture.h"

namespace {

using namespace info_pages_test;
namespace kkp = kukaku_page;
namespace kkk = kukaku_kenchiku_page;

// A district facility kind and a resource kind the tests give names.
constexpr std::int32_t kPageFacilityKind = 9;
// Kind given to the district as its specialKind; its record supplies the resource name and the
// producer icons.
constexpr std::int32_t kPageResourceKind = 66;

// Both pages are tested against the first district of the headquarters base, with game rules owned
// by the fixture and two kind records given known names.
class DistrictPagesTest : public InfoPagesTest {
 protected:
  void SetUp() override {
    InfoPagesTest::SetUp();
    // A fatal failure or skip in the base SetUp does not stop this function by itself, so it must
    // leave before it touches the fixture world.
    if (IsSkipped() || HasFatalFailure()) return;
    // The call returns the rules that were active, and they are kept for TearDown. The installed
    // object is a member of this fixture, so it must be taken out again before the fixture is
    // destroyed.
    previousRules_ = SetGameRules(&rules_);
    base_ = Fixture().Base(info_test::kHqBase);
    district_ = &base_->District(0);
    ASSERT_TRUE(district_->IsValid());
    CWorld& world = Fixture().World().World();
    CShisetsu* facility = world.GetShisetsu(kPageFacilityKind);
    std::snprintf(facility->Name, sizeof facility->Name, "%s", "Paddy");
    facility->SubName[0] = ' ';
    CShisetsu* resource = world.GetShisetsu(kPageResourceKind);
    std::snprintf(resource->Name, sizeof resource->Name, "%s", "Gold Mine");
    resource->SubName[0] = ' ';
    resource->Param10 = 0x2 | 0x8;  // crops and conscripts
  }
  void TearDown() override {
    // Undone in reverse: the rules went in after the base SetUp, so they come out before the base
    // TearDown.
    SetGameRules(previousRules_);
    InfoPagesTest::TearDown();
  }
  // Each call takes the next spare officer, so two calls in one test never return the same one.
  // Status, Gundan, location and the base's resident list are set together, so that officer and
  // base agree about where he is.
  CBushou* StationedOfficer() {
    CBushou* officer = Fixture().World().World().GetBushou(spare_++);
    officer->SetStatus(BushouStatus::General);
    officer->SetGundan(base_->GetGundan());
    officer->SetLocationKyoten(base_);
    base_->AddResident(0, officer);
    return officer;
  }

  CLiveGameRules rules_;
  IGameRules* previousRules_ = nullptr;
  CKyoten* base_ = nullptr;
  CKukaku* district_ = nullptr;
  // Starts 80 past the first spare officer and counts up with each StationedOfficer call.
  std::int32_t spare_ = info_test::kFirstSpareOfficer + 80;
  // Passed to ShowDistrict by address; the tests only vary whether the pointer is null, which
  // hides the page.
  int second_ = 1;
};

TEST_F(DistrictPagesTest, ThePlainFormShowsTheYieldLinesAndTheResource) {
  fixtures::ParamOverride params;
  // Pins the parameter to 30, so the expected yield can be worked out by hand: with level 4 and no
  // bonus it is 5 * 30 = 150 a cell, and a district of 4 cells would show "+600".
  params.Set(ParamId::NAISEI_H07_SHISETSU_IKICHI, 30);
  district_->SetLevel(0, 4);
  district_->SetBonus(0, 0);
  district_->specialKind = kPageResourceKind;
  // With specialKind set but specialShown 0 the district has a resource that the page must not
  // name yet.
  district_->specialShown = 0;
  auto* page = MakePage<CInfoPageKukaku>();
  // The null last argument asks for the plain form, as long as no work is running on the district.
  page->ShowDistrict(district_, &second_, base_, nullptr);
  ASSERT_TRUE(page->IsShown());
  EXPECT_EQ(page->width, kkp::kPlainSize.cx);
  EXPECT_EQ(page->height, kkp::kPlainSize.cy);
  EXPECT_EQ(Text(*page, kkp::kNameLabel), GetDistrictName(0, district_->GetUse()));
  EXPECT_EQ(Text(*page, kkp::kFirstYieldCaption), "Crops");
  EXPECT_EQ(Text(*page, kkp::kFirstYieldCaption + 1), "D") << "grade 4";
  EXPECT_EQ(Text(*page, kkp::kFirstYieldCaption + 2),
            "+" + std::to_string(5 * 30 * district_->cellCount));
  // An undiscovered resource: "Unknown" and no producer icons.
  EXPECT_EQ(Text(*page, kkp::kResourceLabel), "Unknown");
  for (std::int32_t k = 0; k < 3; ++k)
    EXPECT_FALSE(Shown(page->Picture(kkp::kFirstProducerIcon + k))) << k;
  // Discovered: its name and the producer icons by the district's cell kind.
  district_->specialShown = 1;
  // The page is not watching the district; the changed flag is tested by showing the same district
  // again.
  page->ShowDistrict(district_, &second_, base_, nullptr);
  EXPECT_EQ(Text(*page, kkp::kResourceLabel), "Gold Mine");
  // The three image numbers below hold for category 0, so the category is asserted first; a
  // different one would make the icon failures misleading.
  ASSERT_EQ(district_->GetCategory(), 0);
  EXPECT_EQ(page->Picture(kkp::kFirstProducerIcon)->GetImageId(), 30581);
  EXPECT_EQ(page->Picture(kkp::kFirstProducerIcon + 1)->GetImageId(), 30579);
  EXPECT_EQ(page->Picture(kkp::kFirstProducerIcon + 2)->GetImageId(), 30574);
  // Walks from the first work label to the end of the label table, so a label added at the end is
  // covered too.
  for (std::int32_t label = kkp::kFirstWorkLabel; label < kkp::kLabelCount; ++label)
    EXPECT_FALSE(Shown(page->Label(label))) << label;
}

TEST_F(DistrictPagesTest, TheDetailFormShowsTheCellKindsYieldAgainstItsCapacity) {
  auto* page = MakePage<CInfoPageKukaku>();
  // This is the number after the slash; the number before it is the yield summed over the base's
  // cells, so the text ends in "/480".
  district_->capacity[0] = 480;
  const int detail = 1;
  // A non-null last argument selects the detail form, which differs from the plain one in size and
  // content.
  page->ShowDistrict(district_, &second_, base_, &detail);
  EXPECT_EQ(page->width, kkp::kDetailSize.cx);
  EXPECT_EQ(page->height, kkp::kDetailSize.cy);
  EXPECT_EQ(Text(*page, kkp::kFirstYieldCaption), "Crops");
  EXPECT_EQ(Text(*page, kkp::kDetailLabel),
            std::to_string(CKukaku::SumCellYield(base_, 0, 0)) + "/480");
  // The label just after the first yield line is blank, because the detail form shows a single
  // yield.
  EXPECT_EQ(Text(*page, kkp::kFirstYieldCaption + 3), "");
}

TEST_F(DistrictPagesTest, AnExpansionShowsItsMarkDaysAndOfficer) {
  // The officer is stationed at the base before the order is made, since the order is created for
  // him there.
  CBushou* officer = StationedOfficer();
  GameList<CBushou*> officers;
  // The arguments hold only a pointer to this list, so it has to stay alive until the order has
  // been created.
  officers.push_back(officer);
  KukakuWorkArgs args;
  args.district = 2;
  // Development kind 2 is what leads to the "Military District" and "Conscripts" texts expected
  // below.
  args.developmentKind = 2;
  args.officers = &officers;
  ASSERT_NE(CreateKakuchouOrder(args), nullptr);
  CKukaku* site = &base_->District(2);
  auto* page = MakePage<CInfoPageKukaku>();
  // The last argument is null as for the plain form; the running order alone brings up the work
  // form.
  page->ShowDistrict(site, &second_, base_, nullptr);
  ASSERT_TRUE(page->IsShown());
  EXPECT_TRUE(page->IsExpansionShown());
  EXPECT_EQ(page->width, kkp::kWorkSize.cx);
  EXPECT_EQ(page->Picture(kkp::kWorkMark)->GetImageId(), kkp::kExpansionMark);
  EXPECT_EQ(Text(*page, kkp::kWorkKindLabel), "Military District");
  EXPECT_EQ(Text(*page, kkp::kOfficerLabel), officer->GetName());
  // The days are taken from the same lookup by district number, so the check does not depend on
  // how long the work takes.
  const kkp::DistrictWork work = kkp::FindDistrictWork(*base_, 2);
  EXPECT_EQ(Text(*page, kkp::kDaysLabel), DaysText(work.remaining));
  EXPECT_EQ(Text(*page, kkp::kWorkYieldCaption), "Conscripts");
  EXPECT_FALSE(Shown(page->Label(kkp::kNameLabel)));
}

TEST_F(DistrictPagesTest, NullsHideTheDistrictPageAndItStandsAtItsFixedPlace) {
  auto* page = MakePage<CInfoPageKukaku>();
  page->ShowDistrict(district_, &second_, base_, nullptr);
  ASSERT_TRUE(page->IsShown());
  // Needs the page's size, which depends on the form, so it is worked out after the page has been
  // shown.
  const CPoint expected =
      kkp::DistrictPagePoint(CSize(page->width, page->height), environment_.ScreenFacts().screen);
  // Wherever the mouse is, the page goes by the fixed point.
  EXPECT_EQ(page->GetAbsolutePosition().x, expected.x - page->width / 2);
  page->ShowDistrict(nullptr, &second_, base_, nullptr);
  EXPECT_FALSE(page->IsShown());
  // The page is already hidden here, so this checks that a null second argument does not bring it
  // back even with a valid district.
  page->ShowDistrict(district_, nullptr, base_, nullptr);
  EXPECT_FALSE(page->IsShown());
  // The left edge: 504 left of the centre on a wide screen, 2.5 % of it on a narrow one.
  EXPECT_EQ(kkp::DistrictPagePoint(CSize(100, 50), CSize(1280, 720)).x, 640 - 504 + 50);
  EXPECT_EQ(kkp::DistrictPagePoint(CSize(100, 50), CSize(800, 600)).x, 20 + 50);
  // Vertically 300 is half the screen height, and the sum is 456. The page's full height of 50
  // goes in here, whereas x takes only half the width.
  EXPECT_EQ(kkp::DistrictPagePoint(CSize(100, 50), CSize(800, 600)).y, 50 + 300 + 106);
}

TEST_F(DistrictPagesTest, TheConstructionPageOfAPartWithoutOrderOrOfficer) {
  auto* page = MakePage<CInfoPageKukakuKenchiku>();
  // A reference into the district, so later changes of part.state are seen through the entity
  // reference made below without rebuilding it.
  CKukakuShisetsu& part = district_->facility;
  part.kind = std::uint8_t(kPageFacilityKind);
  part.state = 0;
  CEntityRef ref;
  ref.SetKukakuPart(&part);
  page->SetSubject(&ref);
  ASSERT_TRUE(page->IsShown());
  CInfoPageKukakuKenchikuBody* body = page->Body();
  EXPECT_EQ(body->Mode(), kkk::kConstructionMode);
  // No running order: 0 days and an empty bar of limit 0 (taken as 1).
  EXPECT_EQ(body->Label(kkk::kDaysLabel)->GetText(), std::string(DaysText(0)));
  EXPECT_EQ(body->Gauge()->value3, 0);
  EXPECT_FALSE(Shown(body->Label(kkk::kOfficerLabel)));
  EXPECT_FALSE(Shown(page->FramePart())) << "the body draws the frame";

  // A complete facility: the facility view; a detached district always so.
  part.state = CKukakuShisetsu::kStateComplete;
  // The body chooses its view when the subject is set, so the test sets it again after changing
  // the state.
  page->SetSubject(&ref);
  EXPECT_EQ(body->Mode(), kkk::kPlainMode);
  EXPECT_EQ(body->Label(kkk::kNameLabel)->GetText(), std::string("Paddy"));
  CEntityRef detached;
  detached.SetDetachedKukaku(district_);
  // Back to the unfinished state that gave the construction view above, so the detached view can
  // only come from the kind of reference.
  part.state = 0;
  page->SetSubject(&detached);
  EXPECT_EQ(body->Mode(), kkk::kDetachedMode);
  EXPECT_FALSE(Shown(body->Label(kkk::kWorkDescription)));
}

TEST_F(DistrictPagesTest, ShownForTheSameDistrictEveryFrameThePageIsPlacedOnce) {
  auto* page = MakePage<CInfoPageKukakuKenchiku>();
  district_->facility.kind = std::uint8_t(kPageFacilityKind);
  // Any state other than complete would count as building; the page is hidden at the end by
  // switching to kStateComplete.
  district_->facility.state = 1;
  // The first call only marks the page as pending; it becomes visible in the Update that follows
  // the next call.
  page->ShowForDistrict(district_);
  EXPECT_TRUE(page->IsPending());
  EXPECT_FALSE(page->IsShown());
  std::int32_t moves = 0;
  // Taken before the first Update, so the initial placement counts as a move.
  CPoint last = page->GetAbsolutePosition();
  for (int frame = 0; frame < 3; ++frame) {
    page->ShowForDistrict(district_);
    page->Update();
    if (page->GetAbsolutePosition() != last) ++moves;
    last = page->GetAbsolutePosition();
    EXPECT_TRUE(page->IsShown()) << frame;
    EXPECT_TRUE(page->IsPlaced());
  }
  // One move is allowed for the first placement, and none if the page already stood there. A page
  // placed anew each frame could follow the pointer or flicker.
  EXPECT_LE(moves, 1);
  // A district with nothing being built hides the page and forgets the placement.
  district_->facility.state = CKukakuShisetsu::kStateComplete;
  // Hiding also drops the placed flag, so the next district shown gets a placement of its own.
  page->ShowForDistrict(district_);
  EXPECT_FALSE(page->IsShown());
  EXPECT_FALSE(page->IsPlaced());
}

}  // namespace
