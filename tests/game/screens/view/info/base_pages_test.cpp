// The own base, foreign base, base name and corps relations pages over the information
// fixture world: the texts, styles, bars and pictures each shows for its base, the resident
// slots (bounded for a long list), the development bars the base domestic page shows alike,
// and the corps page's labels and placement.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "game/save/system_config.h"
#include "game/screens/view/info/info_page_kyoten.h"
#include "game/screens/view/info/info_page_kyoten_naisei.h"
#include "game/screens/view/info/info_page_kyoten_other.h"
#include "game/ui/controls/part_widget.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kuni.h"
#include "game/world/info/base_info.h"
#include "tests/game/screens/view/info/info_pages_fixture.h"

namespace {

using namespace info_pages_test;
using namespace info_test;
namespace kp = kyoten_page;
namespace kop = kyoten_other_page;
namespace gkp = gundan_kankei_page;

// A system option set for one test.
class PageTestOption {
 public:
  // The initializer list reads the old value before the body writes the new one. Swapping the two
  // would make the destructor keep the test's value.
  PageTestOption(std::int32_t option, std::int32_t value)
      : option_(option), previous_(CSystemConfig::GetInstance().GetOptions().Get(option)) {
    CSystemConfig::GetInstance().GetOptions().Set(option, value);
  }
  // Only this one option goes back, so other options a test changes stay changed. Two objects on
  // the same option must end in reverse order of their making, as locals do, for the first value
  // to return.
  ~PageTestOption() { CSystemConfig::GetInstance().GetOptions().Set(option_, previous_); }

 private:
  std::int32_t option_;
  std::int32_t previous_;
};

// The resident list shown: option 55 on and the commands' flag raised, for one test.
class ResidentListOn {
 public:
  // The member option_ is built before this body runs, so the option is already 1 when the flag
  // goes up.
  ResidentListOn() { CInfoPageKyoten::SetResidentListFlag(true); }
  // The flag is lowered first and the option restored after it, when option_ is destroyed. The
  // flag goes to false whatever it was before, so two of these must not overlap: the first to end
  // would switch the list off for the other.
  ~ResidentListOn() { CInfoPageKyoten::SetResidentListFlag(false); }

 private:
  PageTestOption option_{kp::kResidentOption, 1};
};

// The tests make a page, prepare the base and only then call Show. After a later change to the
// base they call Show again, so that the page is filled from the new values.
class BasePagesTest : public InfoPagesTest {
 protected:
  void Show(CInfoPageBase& page, CKyoten* base) {
    const CEntityRef ref = BaseRef(base);
    page.SetSubject(&ref);
  }
  // Adds officers from the spare ones until the base holds n residents.
  void FillResidents(CKyoten* base, std::int32_t n) {
    // Starts 20 past the first spare officer and takes one index after another. The loop goes by
    // the list's size, so a base that already holds n residents gets none: with 5 present and n =
    // 40, 35 officers are added.
    std::int32_t spare = kFirstSpareOfficer + 20;
    while (std::int32_t(base->Residents(0)->size()) < n) {
      CBushou* officer = Fixture().World().World().GetBushou(spare++);
      // A failed ASSERT leaves only this helper. The test that called it goes on with too few
      // residents, though it is already marked as failed.
      ASSERT_NE(officer, nullptr);
      // Corps and location are set to match the base before the officer enters its list, so that
      // the officer's own data and the resident list agree.
      officer->SetGundan(base->GetGundan());
      officer->SetLocationKyoten(base);
      base->AddResident(0, officer);
    }
  }
};

TEST_F(BasePagesTest, OwnBaseShowsItsNameProvinceValuesAndOfficers) {
  // The option is pinned to 0 so that the result does not depend on the settings the test run
  // started with.
  const PageTestOption noResidents(kp::kResidentOption, 0);
  auto* page = MakePage<CInfoPageKyoten>();
  CKyoten* base = Fixture().Base(kHqBase);
  Show(*page, base);
  ASSERT_TRUE(page->IsShown());
  EXPECT_EQ(Text(*page, kp::kNameLabel), base->GetName());
  EXPECT_EQ(Text(*page, kp::kProvinceLabel), base->GetKuni()->GetName());
  EXPECT_EQ(page->Picture(kp::kCrestPicture)->GetImageId(), GetMapObjectCrestId(base));
  char crops[16];
  // The label is padded to four places: crops of 85 are expected as two spaces and "85", so
  // std::to_string would not match here as it does for the soldiers.
  std::snprintf(crops, sizeof crops, "%4d", base->GetKokudaka());
  EXPECT_EQ(Text(*page, kp::kFirstValueLabel), crops);
  EXPECT_EQ(Text(*page, kp::kSoldiersLabel), std::to_string(GetDisplayedSoldiers(base, nullptr)));
  // The captions have consecutive label numbers, so the loop covers them from the first one on.
  for (std::int32_t k = 0; k < kp::kIconCaptionCount; ++k)
    EXPECT_FALSE(Shown(page->Label(kp::kFirstIconCaption + k))) << "behind its icon";
  EXPECT_FALSE(Shown(page->Picture(kp::kUnusedPicture)));
  EXPECT_FALSE(Shown(page->ResidentMarker())) << "no resident list outside the commands";
  EXPECT_EQ(page->height, kp::kLayout.height);
}

TEST_F(BasePagesTest, OutsideTheResidentListThePageKeepsItsStandardHeight) {
  // Option 55 alone does not list residents: the page stays as tall as its frame, so that it
  // is placed right above its base.
  const PageTestOption residentOption(kp::kResidentOption, 1);
  auto* page = MakePage<CInfoPageKyoten>();
  Show(*page, Fixture().Base(kResidentsBase));
  EXPECT_EQ(page->height, kp::kLayout.height);
  EXPECT_TRUE(Shown(page->FrameRecord().frame));
  // The page's bottom edge stands 15 pixels above the anchor. A page that grew for the resident
  // list would have to start higher, so this checks the height a second time.
  EXPECT_EQ(page->GetAbsolutePosition().y, environment_.fixed.anchor.y - kp::kLayout.height - 15);
}

TEST_F(BasePagesTest, DomesticPopularityStylesAgainstTheLimit) {
  auto* page = MakePage<CInfoPageKyotenNaisei>();
  CKyoten* base = Fixture().Base(kResidentsBase);
  // The cases below count on this limit. If the fixture's province had another one, 59 and 60
  // would no longer lie on either side of it.
  ASSERT_EQ(GetEffectivePopularityLimit(base), kProvincePopularityLimit);
  struct Case {
    std::int32_t popularity;
    std::int32_t style;
  };
  // Below 40 always the low style; at the limit (60) the full style; between them plain.
  for (const Case c : {Case{39, 2}, Case{40, 0}, Case{59, 0}, Case{60, 14}}) {
    // The page is shown anew for each value, and 39/40 and 59/60 sit directly on both sides of the
    // two borders.
    base->SetTamichuu(c.popularity);
    Show(*page, base);
    EXPECT_EQ(Style(*page, kyoten_naisei_page::kPopularity), c.style) << c.popularity;
  }
  // Popularity 40 at a limit of 40.
  fixtures::ParamOverride limit40;
  // The limit parameters of the provinces follow one another, so the first id plus p reaches each
  // of them. Setting them all spares the test from knowing which province the base lies in.
  for (std::int32_t p = 0; p < fixtures::kPlayableProvinceCount; ++p)
    limit40.Set(ParamId(std::int32_t(ParamId::TAMICHUU_H07_KUNI_EZO) + p), 40);
  ASSERT_EQ(GetEffectivePopularityLimit(base), 40);
  // The same 40 got the plain style 0 under the limit of 60. Now it gets 14, which shows that the
  // full style follows the limit and not a fixed number.
  base->SetTamichuu(40);
  Show(*page, base);
  EXPECT_EQ(Style(*page, kyoten_naisei_page::kPopularity), 14);
}

TEST_F(BasePagesTest, BaseWithoutBuiltDistrictShowsDashesWhileTheBarsKeepTheValues) {
  auto* page = MakePage<CInfoPageKyoten>();
  CKyoten* base = Fixture().Base(kBareBase);
  // The dashes depend on this count being 0. The crafts values set next are there to show that the
  // bar does not follow the label.
  ASSERT_EQ(CountBuiltDistricts(base), 0);
  base->SetShougyouMax(400);
  base->SetShougyou(120);
  Show(*page, base);
  for (std::int32_t c = 0; c < 3; ++c) EXPECT_EQ(Text(*page, kp::kFirstValueLabel + c), "-") << c;
  // Crafts: stored 120 of 400, no development running, so the second bar holds it.
  EXPECT_EQ(ValuesOf(*page->Gauge(1)), (GaugeValues{400, 0, 120, 0}));
  // Maximum crops 0 still gives the bar a limit of 1, on the domestic page too.
  EXPECT_EQ(page->Gauge(0)->range, 1);
  // The domestic page gets the same base with the same values, and its labels for districts and
  // conscripts must turn into dashes too.
  auto* domestic = MakePage<CInfoPageKyotenNaisei>();
  Show(*domestic, base);
  EXPECT_EQ(domestic->Gauge(0)->range, 1);
  for (std::int32_t label : {kyoten_naisei_page::kDistricts, kyoten_naisei_page::kCrops,
                             kyoten_naisei_page::kCrafts, kyoten_naisei_page::kConscripts})
    EXPECT_EQ(Text(*domestic, label), "-") << label;
}

TEST_F(BasePagesTest, DevelopmentBarsAgreeWithTheDomesticPage) {
  auto* own = MakePage<CInfoPageKyoten>();
  auto* domestic = MakePage<CInfoPageKyotenNaisei>();
  CKyoten* base = Fixture().Base(kHqBase);
  // One development runs and one does not, so both ways of filling a bar are compared. The third
  // keeps the flag the fixture gave it, as the two pages must agree either way.
  base->SetKaihatsuFlag(0, true);  // crops developing
  base->SetKaihatsuFlag(1, false);
  Show(*own, base);
  Show(*domestic, base);
  // Maps each development to its gauge on the domestic page. The numbers are equal at present; a
  // domestic page with its gauges in another order needs a change only here.
  const std::array<std::int32_t, 3> domesticGauges = {0, 1, 2};
  for (std::int32_t c = 0; c < 3; ++c) {
    const GaugeValues mine = ValuesOf(*own->Gauge(c));
    const GaugeValues theirs = ValuesOf(*domestic->Gauge(domesticGauges[std::size_t(c)]));
    EXPECT_EQ(mine, theirs) << "development " << c;
  }
  // Equal bars alone would also pass if both pages were wrong in the same way, so the own page's
  // bars are checked against the base itself.
  EXPECT_EQ(ValuesOf(*own->Gauge(0)).first, base->GetKokudaka()) << "running: the first bar";
  EXPECT_EQ(ValuesOf(*own->Gauge(1)).second, base->GetShougyou()) << "other: the second bar";
}

TEST_F(BasePagesTest, FiveResidentsFillThreeSlotsAndTheFourthSaysTwoOther) {
  const ResidentListOn list;
  auto* page = MakePage<CInfoPageKyoten>();
  CKyoten* base = Fixture().Base(kResidentsBase);
  Show(*page, base);
  EXPECT_TRUE(page->ResidentMarker()->IsActive());
  // The slots follow the order of the base's resident list, so the iterator and the slot number
  // advance together.
  const GameList<CBushou*>& residents = *base->Residents(0);
  auto it = residents.begin();
  for (std::int32_t slot = 0; slot < 3; ++slot, ++it) {
    EXPECT_EQ(Text(*page, kp::kFirstResidentLabel + slot), (*it)->GetNameTwoLines()) << slot;
    EXPECT_TRUE(page->ResidentFace(slot)->IsActive()) << "built and shown";
    EXPECT_EQ(page->ResidentFace(slot)->GetImageId(), (*it)->GetKaoPictureId(0));
  }
  // Five residents less the three named ones leave 2. The fourth slot holds this text alone,
  // without a face.
  EXPECT_EQ(Text(*page, kp::kFirstResidentLabel + 3), "2 Other");
  EXPECT_FALSE(Shown(page->ResidentFace(3)));
  // Five residents: frame index min(3 + 2, 6) = 5, the tallest frame in place.
  EXPECT_EQ(page->height, 212);
  EXPECT_FALSE(Shown(page->FrameRecord().frame)) << "the standard frame gives way";
  EXPECT_TRUE(Shown(page->FramePart())) << "its part still carries the pictures";
  EXPECT_TRUE(Shown(page->TallFrame(1)));
  EXPECT_FALSE(Shown(page->TallFrame(0)));
}

TEST_F(BasePagesTest, FortyResidentsStayInTheFourSlots) {
  const ResidentListOn list;
  auto* page = MakePage<CInfoPageKyoten>();
  CKyoten* base = Fixture().Base(kResidentsBase);
  // The base starts with five residents, so this adds 35. The fourth slot then counts 40 - 3 = 37,
  // and the frame index min(3 + 37, 6) stops at 6, the last height read here.
  FillResidents(base, 40);
  Show(*page, base);
  EXPECT_EQ(Text(*page, kp::kFirstResidentLabel + 3), "37 Other");
  EXPECT_EQ(page->height, kp::kResidentHeights[6]);
}

TEST_F(BasePagesTest, ForeignBarsFillOnlyForScoutedBasesWhileTheNumbersShow) {
  auto* own = MakePage<CInfoPageKyoten>();
  auto* other = MakePage<CInfoPageKyotenOther>();
  struct Case {
    std::int32_t base;
    bool known;
  };
  // One base of each kind goes through both pages, and the same page objects are used again. A bar
  // filled for the scouted base must therefore be emptied for the unscouted one.
  for (const Case c : {Case{kScoutedBase, true}, Case{kUnscoutedBase, false}}) {
    SCOPED_TRACE(c.base);
    CKyoten* base = Fixture().Base(c.base);
    Show(*own, base);
    const std::int32_t soldiers = GetDisplayedSoldiers(base, nullptr);
    EXPECT_EQ(Text(*own, kp::kSoldiersLabel), std::to_string(soldiers));
    // The label above shows the soldiers in both cases; only the bar tells whether the base is
    // scouted.
    EXPECT_EQ(ValuesOf(*own->Gauge(kp::kSoldiersGauge)).first, c.known ? soldiers : 0);
    EXPECT_EQ(ValuesOf(*own->Gauge(kp::kDurabilityGauge)).first != 0, c.known);
    // Just checked to be present, since the durability number is shown for an unscouted base as
    // well.
    EXPECT_NE(Text(*own, kp::kDurabilityLabel), "");

    Show(*other, base);
    const GaugeValues bar = ValuesOf(*other->Gauge(kop::kSoldiersGauge));
    EXPECT_EQ(bar.first, c.known ? soldiers : 0);
    EXPECT_EQ(bar.second, c.known ? 0 : bar.limit) << "an unknown garrison shows a full second bar";
    EXPECT_EQ(Style(*other, kop::kSoldiersLabel), c.known ? kop::kExactStyle : kop::kEstimateStyle);
    EXPECT_EQ(Text(*other, kop::kNameLabel), base->GetNameTwoLines());
    EXPECT_EQ(Text(*other, kop::kBlockadeLabel), GetDefenceGradeText(base, DefenceKind::Blockade));
  }
}

TEST_F(BasePagesTest, PactMarksFollowTheKindsOfThePlayersPactsWithTheOfficers) {
  auto* page = MakePage<CInfoPageKyotenOther>();
  CKyoten* base = Fixture().Base(kScoutedBase);
  const GameList<CBushou*>& officers = *base->Residents(0);
  // The loop below takes the first two officers without looking for the end of the list, so both
  // must exist.
  ASSERT_GE(officers.size(), 2u);
  CGameState& state = Fixture().World().GameState();
  // A pact is linked from both sides: the table slot names the officer and the player's clan, and
  // the officer holds the slot's number. Setting one side alone would leave the pact half made.
  const auto pact = [&](std::int32_t slot, CBushou* officer, std::uint8_t kind) {
    CKeiryakuSlot& entry = state.PactTable[slot];
    entry.target = std::int16_t(officer->GetIndex());
    entry.plottingClan = std::uint8_t(Fixture().Player()->GetIndex());
    entry.kind = kind;
    officer->SetPactIndex(std::uint8_t(slot));
  };
  struct Case {
    std::uint8_t first, second;
    std::int32_t picture2, picture3;
  };
  // The last case shows that the pictures go by kind and not by officer: the first officer has
  // kind 1 and the second kind 2, yet kind 2 takes the first picture. A kind that stands alone
  // takes the first picture, whichever it is.
  const Case cases[] = {
      {0, 0, -1, -1},
      {1, 0, kop::kPactKind1Image, -1},
      {2, 0, kop::kPactKind2Image, -1},
      {1, 2, kop::kPactKind2Image, kop::kPactKind1Image},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.first) << "/" << int(c.second));
    auto it = officers.begin();
    CBushou* a = *it++;
    CBushou* b = *it;
    // The cases share two officers and two slots, so the links and the entries are reset first.
    // Otherwise a pact from an earlier case or from the fixture could show in this one.
    for (CBushou* o : {a, b}) o->SetPactIndex(255);
    state.PactTable[0] = CKeiryakuSlot{};
    state.PactTable[1] = CKeiryakuSlot{};
    if (c.first != 0) pact(0, a, c.first);
    if (c.second != 0) pact(1, b, c.second);
    Show(*page, base);
    const auto shown = [&](std::int32_t p) {
      // A hidden picture counts as -1 whatever image it still carries, so the cases can write -1
      // for "not shown".
      return Shown(page->Picture(p)) ? page->Picture(p)->GetImageId() : -1;
    };
    EXPECT_EQ(shown(kop::kFirstPactPicture), c.picture2);
    EXPECT_EQ(shown(kop::kSecondPactPicture), c.picture3);
    EXPECT_FALSE(Shown(page->Picture(kop::kUnusedPicture)));
  }
}

TEST_F(BasePagesTest, NamePageShowsNameAndProvinceAndNeverItsPicture) {
  auto* page = MakePage<CInfoPageKyotenName>();
  CKyoten* base = Fixture().Base(kPactBase);
  Show(*page, base);
  EXPECT_EQ(Text(*page, 0), base->GetName());
  EXPECT_EQ(Text(*page, 1), base->GetKuni()->GetName());
  EXPECT_FALSE(Shown(page->Picture(0)));
}

TEST_F(BasePagesTest, PagesHideForABaseThatLeftTheMap) {
  auto* own = MakePage<CInfoPageKyoten>();
  auto* other = MakePage<CInfoPageKyotenOther>();
  auto* name = MakePage<CInfoPageKyotenName>();
  auto* corps = MakePage<CInfoPageGundanKankei>();
  CKyoten* base = Fixture().Base(kHqBase);
  // The base is taken off the map before any page sees it, so each page must refuse it on its
  // first Show.
  Fixture().World().SetInactive(base);
  // The list's type is written out because the four pointers have different types, from which no
  // common element type could be deduced.
  for (CInfoPageBase* page : std::initializer_list<CInfoPageBase*>{own, other, name, corps}) {
    Show(*page, base);
    EXPECT_FALSE(page->IsShown());
  }
}

TEST_F(BasePagesTest, CorpsPageNamesTheTargetAndAssistedCorps) {
  auto* page = MakePage<CInfoPageGundanKankei>();
  CKyoten* base = Fixture().Base(kHqBase);
  CGundan* corps = Fixture().HqCorps();
  Show(*page, base);
  ASSERT_TRUE(page->IsShown());
  EXPECT_EQ(Text(*page, gkp::kNameLabel), corps->GetName());
  EXPECT_EQ(Text(*page, gkp::kBasesLabel), std::to_string(corps->CountKyoten(false)));
  EXPECT_EQ(Text(*page, gkp::kOfficersLabel), std::to_string(corps->CountResidents(0)));
  EXPECT_EQ(Text(*page, gkp::kUnitTotalLabel), std::to_string(corps->SumUnitSoldiers()))
      << "the soldiers of the units its bases keep";
  // The target is a corps, but the page names it by its clan's caption and shows that clan's
  // crest.
  EXPECT_EQ(Text(*page, gkp::kTargetLabel),
            corps->GetRivalCorps()->GetSeiryoku()->GetClanCaption());
  EXPECT_EQ(page->Picture(gkp::kTargetPicture)->GetImageId(),
            corps->GetRivalCorps()->GetSeiryoku()->GetKamonPictureId(0));
  EXPECT_EQ(Text(*page, gkp::kAssistLabel),
            corps->GetCooperatingCorps()->GetSeiryoku()->GetClanCaption())
      << "an assisted corps of another clan is named by its clan";
  EXPECT_EQ(page->Face()->GetImageId(), corps->GetCommander()->GetKaoPictureId(gkp::kFaceSize));
}

TEST_F(BasePagesTest, CorpsWithoutTargetOrAssistLeavesThemEmptyAndCentresAboveTheBase) {
  auto* page = MakePage<CInfoPageGundanKankei>();
  CKyoten* base = Fixture().Base(kHqBase);
  // Both links are cleared, as either one could otherwise fill its fields and move the page away
  // from its place above the base.
  Fixture().HqCorps()->SetRivalCorps(nullptr);
  Fixture().HqCorps()->SetCooperatingCorps(nullptr);
  environment_.fixed.anchor = CPoint(640, 400);
  Show(*page, base);
  EXPECT_EQ(Text(*page, gkp::kTargetLabel), "");
  EXPECT_EQ(Text(*page, gkp::kAssistLabel), "");
  EXPECT_EQ(page->Picture(gkp::kTargetPicture)->GetImageId(), -1);
  EXPECT_EQ(page->Picture(gkp::kAssistPicture)->GetImageId(), -1);
  // The page is 543 by 160. Half the width is 271 in whole numbers, so it starts at (369, 225),
  // with its bottom edge 15 above the anchor.
  EXPECT_EQ(page->GetAbsolutePosition(), CPoint(640 - 543 / 2, 400 - 160 - 15));
}

// Needs no fixture: the start point follows from the anchor, the page size and the marks alone.
TEST(GundanKankeiPlacement, StartsAwayFromTheMarkedQuadrants) {
  using namespace gundan_kankei_page;
  const CPoint anchor(640, 400);
  const CSize page(543, 160);
  // The normal place, (369, 225): centred on the anchor, 160 + 15 above it.
  const CPoint above(640 - 271, 400 - 175);
  // The sideways shift is 286. To the right the page starts at 369 + 286 = 655, 15 past the
  // anchor; to the left it starts at 83 and ends at 626, just short of it.
  const std::int32_t step = 271 + 15;
  struct Case {
    std::uint32_t marks;
    CPoint start;
  };
  // A mark only below leaves the page above, and a mark only above sends it below, where it starts
  // level with the anchor at y 400. Marks on both heights also push it sideways: left above with
  // right below gives (655, 225). With three marks the page goes to the one free quadrant.
  const Case cases[] = {
      {0, above},
      {kLeftBelow, above},
      {kLeftAbove, {above.x, 400}},
      {kRightAbove, {above.x, 400}},
      {kLeftAbove | kRightBelow, {above.x + step, 400 - 175}},
      {kLeftAbove | kRightAbove, {above.x, 400}},
      {kLeftAbove | kLeftBelow, {above.x + step, 400}},
      {kRightAbove | kRightBelow, {above.x - step, 400}},
      {kLeftAbove | kRightAbove | kLeftBelow, {above.x + step, 400}},
      {kLeftAbove | kRightAbove | kRightBelow, {above.x - step, 400}},
      {kRightAbove | kLeftBelow, {above.x - step, 400 - 175}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StartAwayFrom(anchor, page, c.marks), c.start) << "marks " << c.marks;
  // Y grows downwards, so (600, 300) lies left of and above the anchor (640, 400), and (700, 500)
  // right of and below it.
  EXPECT_EQ(QuadrantOf(anchor, {600, 300}), std::uint32_t(kLeftAbove));
  EXPECT_EQ(QuadrantOf(anchor, {700, 500}), std::uint32_t(kRightBelow));
}

TEST_F(BasePagesTest, CorpsPageMovesBelowWhenItsTargetLiesAboveLeft) {
  auto* page = MakePage<CInfoPageGundanKankei>();
  CGundan* corps = Fixture().HqCorps();
  // Without an assisted corps only the target can mark a quadrant, so the expected place has a
  // single cause.
  corps->SetCooperatingCorps(nullptr);
  // The target corps is placed on the map where its commander is, and the environment looks
  // anchors up by that object.
  const CMapObject* target = corps->GetRivalCorps()->GetCommander()->GetLocationObject();
  ASSERT_TRUE(IsActiveMapObject(target));
  environment_.fixed.anchor = CPoint(640, 300);
  // The target lies 140 left of and 100 above the base's anchor, which marks the left quadrant
  // above. The page, which would start at y 300 - 175 = 125, therefore goes below and starts at
  // (369, 300).
  environment_.anchors[target] = CPoint(500, 200);
  Show(*page, Fixture().Base(kHqBase));
  EXPECT_EQ(page->GetAbsolutePosition(), CPoint(640 - 271, 300));
}

}  // namespace
