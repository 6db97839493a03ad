// The base domestic page over the pages' fixture world: its tables against their
// transcription, and what it shows of a base (texts, styles, gauges and icons read back).
#include "game/screens/view/info/info_page_kyoten_naisei.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/gauge_widgets.h"
#include "game/ui/controls/text_widget.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/info/base_info.h"
#include "game/world/map/map_object.h"
#include "tests/game/screens/view/info/info_page_csv.h"
#include "tests/game/screens/view/info/info_screen_fixture.h"

namespace {

namespace kn = kyoten_naisei_page;

// Holds the page's layout to a CSV and then works the live page in a loop of three steps: a case
// changes a base in the fixture world, Show makes that base the page's subject, and the labels,
// gauges and pictures are read back. A change to a base has to come before Show, because the
// checks read what that refresh left in the widgets. The CSV is included in the middle of this
// declaration, so it must itself be a string literal that the semicolon below can close.
constexpr const char* kKyotenNaiseiCsv =
#include "tests/game/screens/view/info/kyoten_naisei_page.csv"
    ;

TEST(KyotenNaiseiPageTables, MatchTheirTranscription) {
  info_test::ExpectLayoutMatchesTranscription(kn::kLayout, kKyotenNaiseiCsv);
  EXPECT_EQ(kn::kLayout.altBarGauges, 0u) << "no gauge takes the alternative bars";
}

// Each case starts with a fresh page that has no subject yet, so a case calls Show before it reads
// a widget.
class KyotenNaiseiPageTest : public info_test::InfoScreenTest {
 protected:
  // A failed ASSERT in the base's SetUp returns from that function alone, so the skip and failure
  // test here is what keeps a page from being made over a half-built fixture.
  void SetUp() override {
    InfoScreenTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    page_ = MakePage<CInfoPageKyotenNaisei>();
  }
  // The reference is a local of this call, so its address means nothing once Show has returned.
  // Calling Show again for the same base is how a case makes the page read changed values.
  void Show(std::int32_t base) {
    const CEntityRef ref = BaseRef(base);
    page_->SetSubject(&ref);
  }
  std::string Text(std::int32_t label) const { return page_->Label(label)->GetText(); }
  bool Shown(std::int32_t picture) const {
    return !page_->Picture(picture)->HasState(widget_state::kHidden);
  }
  CInfoPageKyotenNaisei* page_ = nullptr;
};

TEST_F(KyotenNaiseiPageTest, ShowsTheBasesDomesticValuesInTheirFormats) {
  CKyoten* base = world_.Base(info_test::kHqBase);
  // The numbers below need at least one built district, since a base without any shows dashes in
  // four of these labels.
  ASSERT_GT(CountBuiltDistricts(base), 0);
  base->SetKokudakaMax(900);
  base->SetKokudaka(450);
  base->SetShougyouMax(800);
  base->SetShougyou(123);
  base->SetHeishitsuMax(500);
  base->SetHeishitsu(77);
  base->SetJinkou(21000);
  Show(info_test::kHqBase);
  EXPECT_TRUE(page_->IsShown());
  EXPECT_EQ(Text(kn::kName), base->GetNameTwoLines());
  EXPECT_EQ(Text(kn::kDistrictCaption), "District");
  char districts[8];
  std::snprintf(districts, sizeof districts, "%d", CountBuiltDistricts(base));
  EXPECT_EQ(Text(kn::kDistricts), districts);
  // Crops, crafts and conscripts are padded to four characters: 450 gets one leading space and 77
  // gets two.
  EXPECT_EQ(Text(kn::kCrops), " 450");
  EXPECT_EQ(Text(kn::kCrafts), " 123");
  EXPECT_EQ(Text(kn::kConscripts), "  77");
  EXPECT_EQ(Text(kn::kPopulation), "21000");
  // Popularity is not set in this case, so 40 comes from the fixture world; it is padded to three
  // characters.
  EXPECT_EQ(Text(kn::kPopularity), " 40");
  char soldiers[16];
  std::snprintf(soldiers, sizeof soldiers, "%5d", base->GetSoldiers());
  EXPECT_EQ(Text(kn::kSoldiers), soldiers);
  const gauge_widget& crops = *page_->Gauge(kn::kCropsGauge);
  EXPECT_EQ(crops.range, 900);
  EXPECT_EQ(crops.value3, 0) << "no clearing runs: the value is in the second bar";
  EXPECT_EQ(crops.value4, 450);
  const gauge_widget& soldierBar = *page_->Gauge(kn::kSoldiersGauge);
  EXPECT_EQ(soldierBar.value4, base->GetSoldiers()) << "the player's own base is exact";
  EXPECT_FALSE(Shown(kn::kUnusedIcon)) << "hidden at every refresh";
}

// The same 450 of 900 crops as in the case above moves from value4 to value3 once flag 0 is set.
// The two bars exchange the value and do not share it, so the other one must read 0.
TEST_F(KyotenNaiseiPageTest, ARunningDevelopmentFillsTheFirstBar) {
  CKyoten* base = world_.Base(info_test::kHqBase);
  base->SetKokudakaMax(900);
  base->SetKokudaka(450);
  base->SetKaihatsuFlag(0, true);
  Show(info_test::kHqBase);
  EXPECT_EQ(page_->Gauge(kn::kCropsGauge)->value3, 450);
  EXPECT_EQ(page_->Gauge(kn::kCropsGauge)->value4, 0);
  EXPECT_EQ(page_->Gauge(kn::kCraftsGauge)->value3, 0) << "crafts are not developing";
}

TEST_F(KyotenNaiseiPageTest, ABaseWithoutBuiltDistrictsShowsDashesAndKeepsItsBars) {
  CKyoten* bare = world_.Base(info_test::kBareBase);
  ASSERT_EQ(CountBuiltDistricts(bare), 0);
  // A stored value of 100 tells the two outputs apart: the crafts label shows a dash while the
  // crafts bar still gets 100.
  bare->SetShougyouMax(300);
  bare->SetShougyou(100);
  Show(info_test::kBareBase);
  for (std::int32_t label : {kn::kDistricts, kn::kCrops, kn::kCrafts, kn::kConscripts})
    EXPECT_EQ(Text(label), "-") << label;
  EXPECT_EQ(page_->Gauge(kn::kCropsGauge)->range, 1) << "maximum crops 0 gives a maximum of 1";
  EXPECT_EQ(page_->Gauge(kn::kCraftsGauge)->value4, 100) << "the bars keep the stored values";
}

// Three styles are told apart: 2 below 40, 14 at the effective limit, and 0 between the two. At 40
// the residents base takes style 14 when its limit is lowered to 40, while the headquarters with
// its limit of 100 takes style 0.
TEST_F(KyotenNaiseiPageTest, PopularityStylesFollowTheLowMarkAndTheLimit) {
  CKyoten* residents = world_.Base(info_test::kResidentsBase);
  // A design that lowers the limit of 60 to 40.
  CKaishuuDesign* low = world_.World().World().GetKaishuuDesign(2);
  std::snprintf(low->name, sizeof low->name, "%s", "Ruin");
  std::snprintf(low->name2, sizeof low->name2, "%s", " ");
  // The design's value is added to the base's limit: 60 + (-20) = 40.
  low->stat10 = -20;
  struct Case {
    std::int32_t base;
    std::int32_t popularity;
    bool lowered;
    std::int32_t style;
  };
  for (const Case& c :
       {Case{info_test::kResidentsBase, 39, false, 2},
        Case{info_test::kResidentsBase, 40, true, 14},
        Case{info_test::kResidentsBase, 60, false, 14},
        Case{info_test::kResidentsBase, 59, false, 0}, Case{info_test::kHqBase, 40, false, 0},
        Case{info_test::kHqBase, 100, false, 14}}) {
    SCOPED_TRACE(testing::Message() << c.base << " at " << c.popularity);
    // Passing null takes the design off again. Without that the lowered limit of the second case
    // would stay for the third, which expects 60.
    residents->SetDesign(0, c.lowered ? low : nullptr);
    world_.Base(c.base)->SetTamichuu(c.popularity);
    Show(c.base);
    // Checking the limit itself shows whether a wrong style comes from the limit or from the
    // page's choice of style.
    EXPECT_EQ(GetEffectivePopularityLimit(world_.Base(c.base)), c.base == info_test::kHqBase ? 100
                                                                : c.lowered                  ? 40
                                                                                             : 60);
    EXPECT_EQ(page_->Label(kn::kPopularity)->GetTextStyle(), c.style);
  }
}

TEST_F(KyotenNaiseiPageTest, AnUnscoutedEnemyBaseShowsAnEstimateOverAnEmptyBar) {
  Show(info_test::kUnscoutedBase);
  // Starts at 1 so that the 0 expected below can only have been written by the call.
  std::int32_t exact = 1;
  const std::int32_t shown = GetDisplayedSoldiers(world_.Base(info_test::kUnscoutedBase), &exact);
  EXPECT_EQ(exact, 0);
  char text[16];
  // The expected text is built from a second call to the same function, so the comparison needs
  // the estimate to stay the same between two calls.
  std::snprintf(text, sizeof text, "%5d", shown);
  EXPECT_EQ(Text(kn::kSoldiers), text);
  EXPECT_EQ(page_->Gauge(kn::kSoldiersGauge)->value4, 0);
  Show(info_test::kScoutedBase);
  EXPECT_EQ(page_->Gauge(kn::kSoldiersGauge)->value4,
            GetDisplayedSoldiers(world_.Base(info_test::kScoutedBase), nullptr))
      << "a scouted base fills its bar";
}

TEST_F(KyotenNaiseiPageTest, TheConscriptMarkerFollowsTheEffectiveLimit) {
  CKyoten* base = world_.Base(info_test::kHqBase);
  base->SetHeishitsuMax(500);
  struct Case {
    std::int32_t crops;
    std::int32_t marker;
  };
  // The effective limit is the smaller of the maximum and the crops.
  for (const Case& c : {Case{200, 200}, Case{900, 0}, Case{0, 1}}) {
    SCOPED_TRACE(c.crops);
    base->SetKokudakaMax(1000);
    base->SetKokudaka(c.crops);
    Show(info_test::kHqBase);
    EXPECT_EQ(page_->Gauge(kn::kConscriptsGauge)->value0, c.marker);
  }
}

TEST_F(KyotenNaiseiPageTest, TheStateIconsFollowTheFlagTheBusyLevelAndTheExpansionTest) {
  CKyoten* base = world_.Base(info_test::kHqBase);
  Show(info_test::kHqBase);
  // Both icons must be hidden first, so that their appearance below is due to the flag and the
  // busy level.
  EXPECT_FALSE(Shown(kn::kUnrestIcon));
  EXPECT_FALSE(Shown(kn::kBusyIcon));
  base->SetFlag(kn::kUnrestFlagBit, 1);
  base->SetBusyState2(1);
  Show(info_test::kHqBase);
  EXPECT_TRUE(Shown(kn::kUnrestIcon));
  EXPECT_TRUE(Shown(kn::kBusyIcon));
  EXPECT_FALSE(Shown(kn::kExpandableIcon)) << "never beside the unrest or the busy icon";
}

TEST_F(KyotenNaiseiPageTest, AnInactiveBaseHidesThePageAndAnOwnerlessOneLeavesIt) {
  Show(info_test::kHqBase);
  // The name is remembered from a valid base. After the residents base loses its clan, the same
  // text shows that the refresh stopped before it wrote the labels.
  const std::string name = Text(kn::kName);
  world_.World().SetMapObjectSeiryoku(world_.Base(info_test::kResidentsBase), nullptr);
  Show(info_test::kResidentsBase);
  EXPECT_TRUE(page_->IsShown());
  EXPECT_EQ(Text(kn::kName), name) << "a base without a valid clan leaves the page as it was";
  world_.World().SetInactive(world_.Base(info_test::kScoutedBase));
  Show(info_test::kScoutedBase);
  EXPECT_TRUE(page_->HasState(widget_state::kHidden));
}

}  // namespace
