// The garrison and corps pages over the information fixture world: their layouts against
// their transcriptions, the enticed officers' rows and frames, the soldiers' and durability
// bars, the loyalty mark counts in both modes, the page's height with option 55, the plot
// marks, and the corps page's values, target and assisted corps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "game/command/diplomacy/keiryaku_orders.h"
#include "game/save/system_config.h"
#include "game/screens/view/info/info_page_garrison.h"
#include "game/screens/view/info/info_page_values.h"
#include "game/ui/controls/gauge_widgets.h"
#include "game/ui/controls/part_widget.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/game_rules.h"
#include "game/world/live/live_game_rules.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/turn/game_state.h"
#include "lib/owinsys/text/text_buffer_ring.h"
#include "tests/game/screens/view/info/info_page_csv.h"
#include "tests/game/screens/view/info/info_pages_fixture.h"

namespace {

using namespace info_pages_test;
using namespace info_test;
namespace gp = garrison_page;
namespace gdp = gundan_page;

// The include expands inside the initializer, so the CSV file must itself form a valid C++ string
// literal, and the constant holds its whole text. The same goes for the corps page's file below.
constexpr const char* kGarrisonPageCsv =
#include "tests/game/screens/view/info/info_page_garrison.csv"
    ;
constexpr const char* kGundanPageCsv =
#include "tests/game/screens/view/info/info_page_gundan.csv"
    ;

// Each layout is compared with its own transcription. The bars' alternative images are compared
// for the garrison page only.
TEST(GarrisonPageLayouts, EqualTheirTranscriptions) {
  {
    // The inner block ends this trace before the corps trace starts, so a failure in the second
    // half isn't labelled "garrison" as well.
    SCOPED_TRACE("garrison");
    ExpectLayoutMatchesTranscription(gp::kPage, kGarrisonPageCsv);
    ExpectAltBarsMatch(gp::kPage, kGarrisonPageCsv);
  }
  SCOPED_TRACE("corps");
  ExpectLayoutMatchesTranscription(gdp::kPage, kGundanPageCsv);
}

// A system option set for one test.
class GarrisonOption {
 public:
  // The old value is read in the initializer list, before the body overwrites it, and the
  // destructor writes it back. The object therefore has to be a named local: the option holds
  // exactly as long as that variable's scope.
  GarrisonOption(std::int32_t option, std::int32_t value)
      : option_(option), previous_(CSystemConfig::GetInstance().GetOptions().Get(option)) {
    CSystemConfig::GetInstance().GetOptions().Set(option, value);
  }
  ~GarrisonOption() { CSystemConfig::GetInstance().GetOptions().Set(option_, previous_); }

 private:
  std::int32_t option_;
  std::int32_t previous_;
};

// Tests work on one page at a time: they change the world through Station, Entice or Plot, call
// Show to make the page read it again, then inspect labels, gauges and pictures. A change made
// after the last Show isn't expected on the page.
class GarrisonPagesTest : public InfoPagesTest {
 protected:
  void SetUp() override {
    InfoPagesTest::SetUp();
    // A fatal failure or skip in the base SetUp only returns from that function, so it has to be
    // checked here before the fixture world is used.
    if (IsSkipped() || HasFatalFailure()) return;
    foreign_ = Fixture().Base(kUnscoutedBase);
    // Several tests need a base of another clan; this stops them early if the fixture world ever
    // hands it to the player.
    ASSERT_NE(foreign_->GetSeiryoku(), Fixture().Player());
    previousRules_ = SetGameRules(&rules_);
  }
  void TearDown() override {
    // The rules object is a member of this fixture, so the global pointer has to go back to the
    // previous rules before the fixture is destroyed.
    SetGameRules(previousRules_);
    InfoPagesTest::TearDown();
  }
  void Show(CInfoPageBase& page, CKyoten* base) {
    const CEntityRef ref = BaseRef(base);
    page.SetSubject(&ref);
  }
  // A spare officer serving the base's corps there.
  CBushou* Station(CKyoten* base) {
    // Each call uses up one officer record, so no two calls return the same officer. The numbers
    // start at 140, clear of the ones from 100 upward that the fixture world takes for its
    // residents.
    CBushou* officer = Fixture().World().World().GetBushou(spare_++);
    officer->SetStatus(BushouStatus::General);
    // The link is made on both sides: the officer names his corps and his base, and the base lists
    // him as a resident.
    officer->SetGundan(base->GetGundan());
    officer->SetLocationKyoten(base);
    base->AddResident(0, officer);
    return officer;
  }
  // Secret talks of the player's corps, led from its headquarters, on the officer.
  void Entice(CBushou* target) {
    // The order is registered on creation, so the manager's order count rises with each call; the
    // enticement test uses that count to pick its next target.
    auto* order = static_cast<CMeireiKeiryaku*>(CreateAndRegisterMeirei(CMeireiKeiryaku::kKind));
    ASSERT_NE(order, nullptr);
    KeiryakuArgs args;
    args.target = target;
    // The officer who carries out the talks is a fresh one placed at the headquarters, so each
    // call also adds a resident there but none at the target's base.
    args.officers.push_back(Station(Fixture().Base(kHqBase)));
    ASSERT_TRUE(order->Setup(args));
  }
  // The player's plot of the kind on the officer, in slot `slot`.
  void Plot(CBushou* officer, std::int32_t slot, std::uint8_t kind) {
    // The record is written straight into the slot, without an order. Record and officer refer to
    // each other by number, so the slot must fit in 8 bits, and two plots in one test need
    // different slots or the second overwrites the first.
    CKeiryakuSlot* record = Fixture().World().GameState().GetPactSlot(slot);
    ASSERT_NE(record, nullptr);
    record->target = std::int16_t(officer->GetIndex());
    record->kind = kind;
    record->plottingClan = std::uint8_t(Fixture().Player()->GetIndex());
    officer->SetPactIndex(std::uint8_t(slot));
  }
  // The order is range, value3, value4, value0; the expected values in the tests are written in
  // the same order.
  static GaugeValues Bars(const CInfoPageBase& page, std::int32_t gauge) {
    const gauge_widget* g = page.Gauge(gauge);
    return {g->range, g->value3, g->value4, g->value0};
  }

  // The orders join their bases' lists as in the program.
  CLiveGameRules rules_;
  IGameRules* previousRules_ = nullptr;
  CKyoten* foreign_ = nullptr;
  std::int32_t spare_ = kFirstSpareOfficer + 40;
};

TEST_F(GarrisonPagesTest, EnticedOfficersFillTheRowsAndChooseTheFrame) {
  auto* page = MakePage<CInfoPageKyotenBushou>();
  std::vector<CBushou*> targets;
  for (int i = 0; i < 5; ++i) targets.push_back(Station(foreign_));
  struct Case {
    int enticed;
    bool mainFrame, frame0, frame1;
  };
  // Orders pile up from case to case and none is removed, so the cases must run in ascending order
  // of enticed officers.
  for (const Case c :
       {Case{0, true, false, false}, Case{1, false, true, false}, Case{3, false, false, true}}) {
    SCOPED_TRACE(c.enticed);
    // The order count doubles as the index of the next target: going from 1 to 3 entices
    // targets[1] and targets[2].
    while (GetMeireiManager()->GetOrderCount() < c.enticed)
      Entice(targets[std::size_t(GetMeireiManager()->GetOrderCount())]);
    Show(*page, foreign_);
    ASSERT_TRUE(page->IsShown());
    EXPECT_EQ(Shown(page->FrameRecord().frame), c.mainFrame);
    EXPECT_EQ(Shown(page->ExtraFrame(0)), c.frame0);
    EXPECT_EQ(Shown(page->ExtraFrame(1)), c.frame1);
  }
  // The loop has already enticed the first three, so these two bring the total to five.
  Entice(targets[3]);
  Entice(targets[4]);
  Show(*page, foreign_);
  // Five: three officers, then the rest counted in the last row, which has no portrait.
  for (std::int32_t row = 0; row < 3; ++row) {
    // The test doesn't fix which officer stands in which row. It looks the officer up by the name
    // shown and then requires the portrait in that row to be his.
    const std::string name = Text(*page, gp::kFirstEnticingLabel + row);
    const auto target = std::find_if(targets.begin(), targets.end(), [&](const CBushou* t) {
      return t->GetNameTwoLines() == name;
    });
    ASSERT_NE(target, targets.end()) << row << ": " << name;
    EXPECT_EQ(page->Portrait(row)->GetImageId(), (*target)->GetKaoPictureId(gp::kPortraitSize));
  }
  // Five enticed less the three named rows leaves 2.
  EXPECT_EQ(Text(*page, gp::kFirstEnticingLabel + 3), "2 Other");
  EXPECT_EQ(page->Portrait(3)->GetImageId(), -1);
  EXPECT_TRUE(Shown(page->ExtraFrame(1)));
  EXPECT_FALSE(Shown(page->CastleLordIcon())) << "no castle lord among them";
}

TEST_F(GarrisonPagesTest, SoldiersBarOfAnUnscoutedBaseIsItsFullCapacity) {
  auto* page = MakePage<CInfoPageKyotenBushou>();
  Show(*page, Fixture().Base(kUnscoutedBase));
  const std::int32_t capacity = OneIfZero(BaseSoldierLimit(*Fixture().Base(kUnscoutedBase)));
  EXPECT_EQ(Style(*page, gp::kSoldiersLabel), gp::kEstimateStyle);
  // Without scouting the whole capacity goes to value3 and value4 stays 0. For the scouted base
  // below it is the other way round: value3 is 0 and value4 carries the soldiers.
  EXPECT_EQ(Bars(*page, gp::kSoldiersGauge), (GaugeValues{capacity, capacity, 0, 0}));

  CKyoten* scouted = Fixture().Base(kScoutedBase);
  Show(*page, scouted);
  std::int32_t exact = 0;
  // The call needs somewhere to write its second result, which this test doesn't check.
  const std::int32_t soldiers = GetDisplayedSoldiers(scouted, &exact);
  EXPECT_EQ(Text(*page, gp::kSoldiersLabel), std::to_string(soldiers));
  EXPECT_EQ(Bars(*page, gp::kSoldiersGauge),
            (GaugeValues{OneIfZero(BaseSoldierLimit(*scouted)), 0, soldiers, 0}));
}

// A base stands on the map only with its main building: without one it has left the map
// and the page hides rather than show a durability of -1.
TEST_F(GarrisonPagesTest, ABaseWithoutAMainBuildingHidesThePage) {
  auto* page = MakePage<CInfoPageKyotenBushou>();
  Show(*page, foreign_);
  ASSERT_TRUE(page->IsShown());
  // The expected durability is taken while the main building still stands; it is removed further
  // down.
  const BaseDurability durability = DurabilityOf(*foreign_);
  // The number is padded on the left to five places, so 800 would read as two spaces and 800.
  EXPECT_EQ(Text(*page, gp::kDurabilityLabel), ScratchPrintf("%5d", durability.value));
  EXPECT_EQ(Bars(*page, gp::kDurabilityGauge),
            (GaugeValues{OneIfZero(durability.maximum), 0, durability.value, 0}));
  // Taking the building away is followed by another Show, because the page is expected to decide
  // on hiding when it gets its subject.
  foreign_->SetMainBuilding(nullptr);
  Show(*page, foreign_);
  EXPECT_FALSE(page->IsShown());
}

TEST_F(GarrisonPagesTest, Option55GrowsThePageWithTheOfficersPresent) {
  auto* page = MakePage<CInfoPageKyotenBushou>();
  CKyoten* base = Fixture().Base(kResidentsBase);
  const std::int32_t officers = CountPresentOfficers(*base);
  // The first case below adds nobody, so it relies on the base starting with exactly five
  // officers.
  ASSERT_EQ(officers, kResidentCount);
  {
    // The block ends the override before the next one begins, so the second object saves the
    // option's original value and not this 0.
    const GarrisonOption off(gp::kGrowOption, 0);
    Show(*page, base);
    EXPECT_EQ(page->height, 156);
    EXPECT_EQ(page->GetLayoutRect().width, 324);
  }
  // Worked through with whole-number division: 6 officers give 7 / 2 + 2 = 5, the same row as 5
  // officers, hence 260. 7 give 8 / 2 + 2 = 6, hence 284, and 12 give 8, which is capped at 6. One
  // row is 24 high.
  const GarrisonOption on(gp::kGrowOption, 1);
  struct Case {
    std::int32_t officers, height;
  };
  // Row min((n + 1) / 2 + 2, 6): 5 officers row 5, 9 and more row 6.
  for (const Case c : {Case{5, 260}, Case{6, 260}, Case{7, 284}, Case{12, 284}}) {
    while (CountPresentOfficers(*base) < c.officers) Station(base);
    // Officers are only ever added, so the cases have to rise; each needs a new Show before the
    // height is read.
    Show(*page, base);
    EXPECT_EQ(page->height, c.height) << c.officers;
  }
}

TEST_F(GarrisonPagesTest, LoyaltyMarksCountByDiscontentInEitherMode) {
  fixtures::ParamOverride params;
  // With the borders at -1000 and 1000 every mark falls between them, so only the choice of
  // officers affects the counts.
  params.Set(ParamId::KEIRYAKU_H07ZV_FUSEN_HANSHIN_COST, 60)
      .Set(ParamId::CHUUSEI_H07ZV_RED_BORDER, -1000)
      .Set(ParamId::CHUUSEI_H07ZV_BLUE_BORDER, 1000);
  auto* page = MakePage<CInfoPageKyotenBushou>();
  CKyoten* base = Fixture().Base(kBareBase);
  // The base must start empty, or officers with unknown discontent would join the counts.
  ASSERT_EQ(CountPresentOfficers(*base), 0);
  for (const std::int32_t discontent : {59, 60, 100})
    Station(base)->SetHanshin(std::int8_t(discontent));
  CBushou* plotted = Station(base);
  // A discontent of 99 would qualify in both modes, being at least 60 and below 100. If the
  // plotted officer weren't left out, both counts would be 3 instead of 2.
  plotted->SetHanshin(99);
  Plot(plotted, 3, 1);
  struct Case {
    bool stratagem;
    std::int32_t middle;
  };
  // Every mark is the middle one (the borders lie far apart) and the player's plotted
  // officer never counts: the pledge's threshold (60) counts 60 and 100; the stratagem mode
  // counts every officer short of 100 (59 and 60).
  for (const Case c : {Case{false, 2}, Case{true, 2}}) {
    page->SetStratagemMode(c.stratagem);
    // The count takes the base as an argument and is called before any Show, so it doesn't depend
    // on the page's subject.
    const CInfoPageKyotenBushou::LoyaltyCounts counts = page->CountLoyaltyIcons(*base);
    EXPECT_EQ(counts.middle, c.middle) << c.stratagem;
    EXPECT_EQ(counts.lowest, 0) << c.stratagem;
  }
  // The labels below are expected in the pledge mode, where the officers at 60 and 100 count.
  page->SetStratagemMode(false);

  // Every mark the lowest one: the page's labels count them.
  params.Set(ParamId::CHUUSEI_H07ZV_RED_BORDER, 1000);
  Show(*page, base);
  EXPECT_EQ(Text(*page, gp::kMiddleLoyaltyLabel), "0");
  EXPECT_EQ(Text(*page, gp::kLowestLoyaltyLabel), "2");
}

TEST_F(GarrisonPagesTest, PlotMarksOfBothKindsShowTheSecondKindFirst) {
  auto* page = MakePage<CInfoPageKyotenBushou>();
  Show(*page, foreign_);
  // Both pictures stay hidden while no officer of the base is plotted against, so the marks seen
  // later come from the plots.
  EXPECT_FALSE(Shown(page->Picture(gp::kFirstPlotPicture)));
  EXPECT_FALSE(Shown(page->Picture(gp::kSecondPlotPicture)));
  Plot(Station(foreign_), 5, 2);
  Show(*page, foreign_);
  EXPECT_EQ(page->Picture(gp::kFirstPlotPicture)->GetImageId(), kPlotKind2Mark);
  EXPECT_FALSE(Shown(page->Picture(gp::kSecondPlotPicture)));
  // A new officer and a new slot leave the first plot in place, so the base now carries both
  // kinds. The kind 1 mark goes to the second picture and doesn't displace the other.
  Plot(Station(foreign_), 6, 1);
  Show(*page, foreign_);
  EXPECT_EQ(page->Picture(gp::kFirstPlotPicture)->GetImageId(), kPlotKind2Mark);
  EXPECT_EQ(page->Picture(gp::kSecondPlotPicture)->GetImageId(), kPlotKind1Mark);
}

TEST_F(GarrisonPagesTest, CorpsPageShowsItsCorpsWithTargetAndAssist) {
  auto* page = MakePage<CInfoPageGundan>();
  CKyoten* hq = Fixture().Base(kHqBase);
  CGundan* corps = Fixture().HqCorps();
  // The four amounts all differ, so a label that reads the wrong stock fails. Stocks 0 to 3 belong
  // to gold, supply, muskets and horses in that order.
  corps->SetStock(0, 1234);
  corps->SetStock(1, 567);
  corps->SetStock(2, 89);
  corps->SetStock(3, 10);
  Show(*page, hq);
  ASSERT_TRUE(page->IsShown());
  EXPECT_EQ(Text(*page, gdp::kCommanderLabel), corps->GetCommander()->GetName());
  EXPECT_EQ(Text(*page, gdp::kBasesLabel), std::to_string(corps->CountKyoten(false)));
  EXPECT_EQ(Text(*page, gdp::kSoldiersLabel), std::to_string(corps->SumTotalSoldiers()));
  EXPECT_EQ(Text(*page, gdp::kGoldLabel), "1234");
  EXPECT_EQ(Text(*page, gdp::kSupplyLabel), "567");
  EXPECT_EQ(Text(*page, gdp::kMusketsLabel), "89");
  EXPECT_EQ(Text(*page, gdp::kHorsesLabel), "10");
  // The target is named by its clan; the assisted corps of another clan too.
  const CGundan* target = corps->GetRivalCorps();
  EXPECT_EQ(Text(*page, gdp::kTargetLabel), target->GetSeiryoku()->GetName());
  EXPECT_EQ(page->Picture(gdp::kTargetPicture)->GetImageId(),
            target->GetSeiryoku()->GetKamonPictureId(0));
  const CGundan* assist = corps->GetCooperatingCorps();
  // The expectation on the clan's name only makes sense for a corps outside the player's clan, so
  // that is checked first.
  ASSERT_FALSE(assist->IsPlayerClan());
  EXPECT_EQ(Text(*page, gdp::kAssistLabel), assist->GetSeiryoku()->GetName());

  // An assisted corps of the player's clan is named by its commander.
  CGundan* own = Fixture().Base(kResidentsBase)->GetGundan();
  ASSERT_TRUE(own->IsPlayerClan());
  // Only the assisted corps changes here, so the different label comes from the clan it belongs
  // to.
  corps->SetCooperatingCorps(own);
  Show(*page, hq);
  EXPECT_EQ(Text(*page, gdp::kAssistLabel), own->GetCommander()->GetName());

  // Neither: two empty rows without crests.
  corps->SetRivalCorps(nullptr);
  corps->SetCooperatingCorps(nullptr);
  Show(*page, hq);
  EXPECT_EQ(Text(*page, gdp::kTargetLabel), "");
  EXPECT_EQ(Text(*page, gdp::kAssistLabel), "");
  EXPECT_FALSE(Shown(page->Picture(gdp::kTargetPicture)));
  EXPECT_FALSE(Shown(page->Picture(gdp::kAssistPicture)));
}

TEST_F(GarrisonPagesTest, CorpsPageHidesForABaseWithoutAValidCorps) {
  auto* page = MakePage<CInfoPageGundan>();
  // A page starts out hidden, so it is shown once with a valid corps first; the hiding below is
  // then due to the missing corps.
  Show(*page, Fixture().Base(kHqBase));
  ASSERT_TRUE(page->IsShown());
  CKyoten* base = Fixture().Base(kHqBase);
  CGundan* corps = base->GetGundan();
  base->SetGundan(nullptr);
  Show(*page, base);
  EXPECT_FALSE(page->IsShown());
  // The corps goes back so that the base leaves the test linked as it was.
  base->SetGundan(corps);
}

}  // namespace
