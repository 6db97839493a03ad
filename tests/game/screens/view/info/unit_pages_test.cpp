// The army unit and field-battle unit pages: the enemy unit whose state bit hides its
// provisions and strength, the tribe's unit, the frame that grows with the effect icons (and
// never holds more than twelve, also for twenty effects), the hidden page without a leader,
// and the durability of a base the battle is fought over on the base pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "game/screens/hud/widgets/effect_icon.h"
#include "game/screens/view/info/info_page_butai.h"
#include "game/screens/view/info/info_page_kyoten.h"
#include "game/screens/view/info/info_page_kyoten_other.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/lists/list_cell_elements.h"
#include "tests/game/battle/units/battle_field.h"
#include "tests/game/screens/view/info/info_pages_fixture.h"

namespace {

using namespace info_pages_test;
using namespace info_test;
namespace bp = butai_page;
namespace kbp = kaisen_butai_page;

using UnitPagesTest = InfoPagesTest;

// The expected days text pads the number to three columns, so 45 days reads " 45 days" with a
// leading space. A label that drops the padding fails here.
TEST_F(UnitPagesTest, OwnUnitShowsItsProvisionDaysAndSoldiersInTheFirstBar) {
  auto* page = MakePage<CInfoPageButai>();
  CButai* unit = Fixture().Unit(kPlayerUnit);
  const CEntityRef ref = UnitRef(unit);
  page->SetSubject(&ref);
  ASSERT_TRUE(page->IsShown());
  EXPECT_EQ(Text(*page, bp::kNameLabel), unit->GetName());
  char days[16];
  std::snprintf(days, sizeof days, "%3d days", unit->GetProvisions());
  EXPECT_EQ(Text(*page, bp::kProvisionsLabel), days);
  EXPECT_EQ(Style(*page, bp::kProvisionsLabel), bp::kExactStyle);
  EXPECT_EQ(Text(*page, bp::kSoldiersLabel), "1500");
  EXPECT_EQ(Style(*page, bp::kSoldiersLabel), bp::kExactStyle);
  // A strength shown exactly fills the first bar with the real count and leaves the second at 0;
  // an estimated one does the reverse, as the enemy test checks.
  const GaugeValues bar = ValuesOf(*page->Gauge(0));
  EXPECT_EQ(bar.first, 1500);
  EXPECT_EQ(bar.second, 0);
  EXPECT_TRUE(page->UsesAltBarImages(0));
  EXPECT_EQ(page->Picture(bp::kCrestPicture)->GetImageId(),
            Fixture().Player()->GetKamonPictureId(0));
}

// The unit comes from the fixture with the state bit already set. The second half clears the bit
// to show that it alone caused the estimate.
TEST_F(UnitPagesTest, EnemyUnitWithTheStateBitShows120DaysAndOnlyTheSecondBar) {
  auto* page = MakePage<CInfoPageButai>();
  CButai* unit = Fixture().Unit(kEnemyUnit);
  const CEntityRef ref = UnitRef(unit);
  page->SetSubject(&ref);
  ASSERT_TRUE(page->IsShown());
  EXPECT_EQ(Text(*page, bp::kProvisionsLabel), "120 Days");
  EXPECT_EQ(Style(*page, bp::kProvisionsLabel), bp::kEstimateStyle);
  const GaugeValues bar = ValuesOf(*page->Gauge(0));
  EXPECT_EQ(bar.first, 0);
  // The second bar stands at its limit whatever the real strength is, so its length tells the
  // player nothing about the unit.
  EXPECT_EQ(bar.second, bar.limit);
  // The limit is never below 1, so a unit that began with 0 soldiers still has a bar limit of 1.
  EXPECT_EQ(bar.limit, std::max<std::int32_t>(unit->GetInitialSoldiers(), 1));

  // Only this one bit is cleared and the other flags stay. The same reference is then set again,
  // because the checks need the page to read the unit anew.
  unit->SetFlags(unit->GetFlags() & ~bp::kConcealedFlag);
  page->SetSubject(&ref);
  EXPECT_NE(Text(*page, bp::kProvisionsLabel), "120 Days");
  EXPECT_EQ(ValuesOf(*page->Gauge(0)).first, unit->GetSoldiers());
}

// The tribe's picture needs the flag as well as the owner. The last step clears the flag while the
// owner set earlier is not touched, and the crest disappears.
TEST_F(UnitPagesTest, TribesUnitShowsNoProvisionsAndTheTribesPicture) {
  auto* page = MakePage<CInfoPageButai>();
  fixtures::TestWorld& world = Fixture().World();
  CKokujin* tribe = world.PlaceKokujin(4, nullptr);
  CButai* unit = world.PlaceButai(3, nullptr);
  unit->SetFlags(unit->GetFlags() | CButai::kFlagTribeUnit);
  world.SetUnitOwner(unit, tribe);
  ASSERT_EQ(unit->GetKokujin(), tribe);
  const CEntityRef ref = UnitRef(unit);
  page->SetSubject(&ref);
  ASSERT_TRUE(page->IsShown());
  EXPECT_EQ(Text(*page, bp::kProvisionsLabel), "-");
  EXPECT_TRUE(Shown(page->Picture(bp::kCrestPicture)));
  EXPECT_EQ(page->Picture(bp::kCrestPicture)->GetImageId(), TribeCrestPictureId(tribe));

  unit->SetFlags(unit->GetFlags() & ~CButai::kFlagTribeUnit);
  page->SetSubject(&ref);
  EXPECT_FALSE(Shown(page->Picture(bp::kCrestPicture))) << "neither a clan nor a tribe";
}

// The page is shown first, so the later check proves that leaving the map hid it. The reference
// still names the same unit, now inactive.
TEST_F(UnitPagesTest, UnitThatLeftTheMapHidesThePage) {
  auto* page = MakePage<CInfoPageButai>();
  CButai* unit = Fixture().Unit(kPlayerUnit);
  const CEntityRef ref = UnitRef(unit);
  page->SetSubject(&ref);
  ASSERT_TRUE(page->IsShown());
  Fixture().World().SetInactive(unit);
  page->SetSubject(&ref);
  EXPECT_FALSE(page->IsShown());
}

// Adds a battle field with one placed unit to the information fixture. Tests change the unit's
// fields directly and then call Show, which sets the subject again so that the page reads the new
// values.
class BattleUnitPageTest : public InfoPagesTest {
 protected:
  void SetUp() override {
    InfoPagesTest::SetUp();
    // A failed assertion or a skip in the base SetUp returns only from that function, so it has to
    // be checked here before the field is built.
    if (IsSkipped() || HasFatalFailure()) return;
    field_.emplace();
    ASSERT_TRUE(field_->Up());
    leader_ = Fixture().World().World().GetBushou(kFirstSpareOfficer + 60);
    std::snprintf(leader_->familyName, sizeof leader_->familyName, "Field");
    std::snprintf(leader_->givenName, sizeof leader_->givenName, "Leader");
    unit_ = &field_->Place({.index = 0, .officers = {leader_}});
    // 12345 of 20000 tells the two displays apart: the label drops the last two digits (123) while
    // the gauge keeps the full count.
    unit_->troops = 12345;
    unit_->maxTroops = 20000;
    page_ = MakePage<CInfoPageKaisenButai>();
  }
  void TearDown() override {
    // The field goes before the base fixture, since its unit is led by an officer of the fixture's
    // world. After this unit_ must not be used.
    field_.reset();
    InfoPagesTest::TearDown();
  }
  void Show() {
    CEntityRef ref;
    ref.SetBattleUnit(unit_);
    page_->SetSubject(&ref);
  }
  // Counts the visible icon widgets over all slots, independently of the page's own count, so an
  // icon left over from an earlier subject would show up as a difference.
  std::int32_t ShownIcons() const {
    std::int32_t n = 0;
    for (std::int32_t i = 0; i < kbp::kIconCount; ++i) n += Shown(page_->Icon(i)) ? 1 : 0;
    return n;
  }

  // Optional, so that the field is built only after the base SetUp and can be destroyed before the
  // base TearDown.
  std::optional<battle_test::BattleField> field_;
  CBushou* leader_ = nullptr;
  CKaisenButai* unit_ = nullptr;
  CInfoPageKaisenButai* page_ = nullptr;
};

TEST_F(BattleUnitPageTest, NamesTheLeadersUnitAndShowsTheStrengthInHundreds) {
  Show();
  ASSERT_TRUE(page_->IsShown());
  // The hex escape ends before the "s", which is no hex digit, so the literal is that single byte
  // followed by "s Unit".
  EXPECT_EQ(Text(*page_, kbp::kNameLabel),
            std::string(BushouNameOrNewText(*leader_)) + "\xD6s Unit");
  EXPECT_EQ(Text(*page_, kbp::kStrengthLabel), "123");
  // The values run limit, first bar, second bar. For the concealed unit below, the first falls to
  // 0 and the second rises to the limit of 20000, not to the real 12345.
  EXPECT_EQ(ValuesOf(*page_->Gauge(0)), (GaugeValues{20000, 12345, 0, 0}));
  EXPECT_FALSE(Shown(page_->Picture(kbp::kStatePicture)));
  unit_->side = 1;
  unit_->flags |= kUnitConcealed;
  Show();
  EXPECT_EQ(ValuesOf(*page_->Gauge(0)), (GaugeValues{20000, 0, 20000, 0}));
}

TEST_F(BattleUnitPageTest, FrameGrowsWithTheIconsAndHoldsTwelveAtMost) {
  struct Case {
    std::int32_t effects;
    std::int32_t icons;
    std::int32_t frame;
  };
  // No icons give 126, a first row of one to six gives 170 and a second row 204. 6 and 7 sit on
  // either side of the row change, 12 and 20 on either side of the cap.
  const Case cases[] = {{0, 0, 126}, {1, 1, 170},   {6, 6, 170},
                        {7, 7, 204}, {12, 12, 204}, {20, 12, 204}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.effects);
    // The unit is shared by all the cases, so the effects of the previous one are cleared before
    // new ones are given.
    std::fill(std::begin(unit_->effectTotal), std::end(unit_->effectTotal), 0);
    GiveBattleEffects(*unit_, c.effects);
    Show();
    EXPECT_EQ(page_->ShownIcons(), c.icons);
    EXPECT_EQ(ShownIcons(), c.icons);
    EXPECT_EQ(page_->FrameHeight(), c.frame);
    EXPECT_EQ(page_->FramePart()->height, c.frame);
    EXPECT_EQ(page_->height, c.frame - kbp::kPlacementInset) << "the placement's height";
    EXPECT_EQ(Shown(page_->Picture(kbp::kSeparatorPicture)), c.icons != 0);
  }
  // The icons run in effect order, two rows of six.
  EXPECT_EQ(page_->Icon(0)->Effect(), kIconEffects[0]);
  // The unit still has the 20 effects of the last case here, so slot 11 is filled and holds the
  // twelfth effect; the remaining eight get no icon.
  EXPECT_EQ(page_->Icon(11)->Effect(), kIconEffects[11]);
  // Icon 6 opens the second row: the same x as icon 0, one pitch lower.
  EXPECT_EQ(page_->Icon(6)->GetAbsolutePosition() - page_->Icon(0)->GetAbsolutePosition(),
            CPoint(0, kbp::kIconPitch));
}

// Confusion comes from panicTime and not from the effect totals. It adds one icon to the two given
// effects, making three, and moves the first effect to slot 1.
TEST_F(BattleUnitPageTest, ConfusionTakesTheFirstIcon) {
  GiveBattleEffects(*unit_, 2);
  unit_->panicTime = 10;
  Show();
  EXPECT_EQ(page_->ShownIcons(), 3);
  EXPECT_EQ(page_->Icon(0)->Effect(), effect_icon::kConfusionEffect);
  EXPECT_EQ(page_->Icon(1)->Effect(), kIconEffects[0]);
}

TEST_F(BattleUnitPageTest, ABesiegedBaseShowsTheBattlesDurabilityOnItsPages) {
  CKyoten* base = Fixture().Base(kScoutedBase);
  auto* own = MakePage<CInfoPageKyoten>();
  auto* other = MakePage<CInfoPageKyotenOther>();
  CKaisenButaiManager& battle = field_->Manager();
  battle.site = base;
  // Shown in hundreds, rounded down: 123456 gives 1234, padded to five columns in the label but a
  // plain number in the gauge.
  battle.castleStrength = 123456;
  // The scene state and the battle's site are both set before the subjects, because the pages take
  // the durability during SetSubject.
  CKaisenScene::Get().SetState(1);
  const CEntityRef ref = BaseRef(base);
  own->SetSubject(&ref);
  other->SetSubject(&ref);
  // The scene is shared by the whole process, so its state is put back before the checks. The
  // labels and the gauge already hold their values by then.
  CKaisenScene::Get().SetState(0);
  battle.site = nullptr;
  EXPECT_EQ(Text(*own, kyoten_page::kDurabilityLabel), " 1234");
  EXPECT_EQ(Text(*other, kyoten_other_page::kDurabilityLabel), " 1234");
  EXPECT_EQ(ValuesOf(*other->Gauge(kyoten_other_page::kDurabilityGauge)).first, 1234);
}

TEST_F(BattleUnitPageTest, UnitWithoutALeaderHidesThePage) {
  Show();
  ASSERT_TRUE(page_->IsShown());
  // The leader is taken away by clearing the officer of every block in the field; the unit itself
  // stays placed.
  for (CKaisenSubUnit* block : field_->SubUnits()) block->officer = nullptr;
  Show();
  EXPECT_FALSE(page_->IsShown());
}

}  // namespace
