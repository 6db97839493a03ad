// The field-battle unit tray on a test battle field's units: its height by the effect icons
// used, confusion taking the first icon and dividing the shown ratings, troops of a unit out
// of play, the hidden target of the other side with option 4, and the HUD's battle switches
// showing, hiding and refreshing it.
#include "game/screens/hud/trays/battle_unit_tray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "game/battle/units/kaisen_butai.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/screens/hud/widgets/effect_icon.h"
#include "game/screens/hud/widgets/label_widgets.h"
#include "game/ui/controls/gauge_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/elements/text_element.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou.h"
#include "tests/game/battle/units/battle_field.h"
#include "tests/game/screens/hud/trays/tray_test_fixture.h"

namespace {

namespace bt = battle_unit_tray;

// The unit under test belongs to field_ and its officers to world_, so the pointers here own
// nothing. Officer 600 leads, 601 and 602 are the deputies, and the unit starts on side 0. The
// tray reads the unit only when told to, so a test that changes unit_ has to call SetSubject, or
// the HUD's refresh, before it checks anything.
class BattleUnitTrayTest : public tray_test::TrayTest {
 protected:
  void SetUp() override {
    TrayTest::SetUp();
    // A skip or fatal failure in the base SetUp ends only that function, so it is tested here
    // before the field and the HUD are used.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(field_.Up());
    unit_ = &field_.Place({.index = 0, .officers = {Officer(600), Officer(601), Officer(602)}});
    unit_->troops = 12345;
    unit_->maxTroops = 20000;
    // Each rating equals its base, so the tray starts with no pips and any pip seen later comes
    // from what the test changed.
    unit_->defenceBase = unit_->defence = 80;
    unit_->combatBase = unit_->attack = 90;
    unit_->mobilityBase = unit_->mobility = 70;
    tray_ = GetMainHud().BattleUnitTray();
    ASSERT_NE(tray_, nullptr);
    options_ = CSystemConfig::GetInstance().GetOptions();
  }
  void TearDown() override {
    // The system configuration is one instance shared by the whole test program, so an option
    // changed here would otherwise reach later tests.
    CSystemConfig::GetInstance().SetOptions(options_);
    TrayTest::TearDown();
  }
  // Puts the id in the given name, so officers 601 and 602 get different labels and a swapped
  // deputy would be noticed.
  CBushou* Officer(std::int32_t id) {
    CBushou& officer = world_.Bushou(id);
    std::snprintf(officer.familyName, sizeof officer.familyName, "Field");
    std::snprintf(officer.givenName, sizeof officer.givenName, "%d", id);
    return &officer;
  }
  // Makes each kind active with 25 of its 100 elapsed. It only adds: kinds set earlier stay active
  // until their effectTotal is zero again.
  void Effects(std::initializer_list<std::int32_t> kinds) {
    for (std::int32_t k : kinds) {
      unit_->effectTotal[k] = 100;
      unit_->effectElapsed[k] = 25;
    }
  }
  std::string Text(std::int32_t index) const { return tray_->Value(index)->GetText(); }
  // Each row owns three consecutive parts, so row 1 starts three after kFirstPipPart. Row 0 is
  // defence and row 1 attack.
  std::int32_t ShownPips(std::int32_t row) const {
    std::int32_t shown = 0;
    for (std::int32_t i = 0; i < 3; ++i)
      shown += tray_->Parts()->IsPartVisible(tray_layout::kFirstPipPart + 3 * row + i) ? 1 : 0;
    return shown;
  }
  bool IconEnabled(std::int32_t index) const {
    return !tray_->EffectIcon(index)->HasState(widget_state::kHidden);
  }

  battle_test::BattleField field_;
  CKaisenButai* unit_ = nullptr;
  CMainInfoTrayUnitKaisen* tray_ = nullptr;
  CSystemOptions options_;
};

// One row holds six icons and the seventh opens the second row. The last case sets fifteen kinds
// but only twelve icons come up, so the tray grows no further.
TEST_F(BattleUnitTrayTest, ItsHeightFollowsTheEffectIconsUsed) {
  struct Case {
    std::initializer_list<std::int32_t> effects;
    std::int32_t icons;
    std::int32_t height;
  };
  // Effect 10 has no icon: it is skipped without taking a place.
  const Case cases[] = {
      {{}, 0, bt::kHeightNoIcons},
      {{3}, 1, bt::kHeightOneRow},
      {{10, 3}, 1, bt::kHeightOneRow},
      {{0, 1, 2, 3, 4, 5}, 6, bt::kHeightOneRow},
      {{0, 1, 2, 3, 4, 5, 6}, 7, bt::kHeightTwoRows},
      {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 16, 21}, 12, bt::kHeightTwoRows},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.icons);
    // The cases share one unit, so the effects of the case before must go first. A zero total
    // alone switches an effect off; the elapsed time may stay.
    std::fill(std::begin(unit_->effectTotal), std::end(unit_->effectTotal), 0);
    Effects(c.effects);
    // The same unit is passed every time, and the tray still reads it afresh.
    tray_->SetSubject(unit_);
    EXPECT_EQ(tray_->UsedIcons(), c.icons);
    EXPECT_EQ(tray_->height, c.height);
    EXPECT_EQ(tray_->Parts()->GetPart(0)->GetHeight(), c.height) << "the frame follows";
    // The icons in use are filled from the first without gaps, and the rest are hidden.
    for (std::int32_t i = 0; i < bt::kEffectIcons; ++i) EXPECT_EQ(IconEnabled(i), i < c.icons) << i;
  }
  // From twelve icons straight down to one: the tray must hide icons it used before, not just show
  // new ones.
  std::fill(std::begin(unit_->effectTotal), std::end(unit_->effectTotal), 0);
  Effects({3});
  tray_->SetSubject(unit_);
  EXPECT_EQ(tray_->EffectIcon(0)->Effect(), 3);
  EXPECT_FALSE(IconEnabled(1));
}

// Confusion comes from panicTime, not from the effect arrays, so it is set apart from Effects and
// moves the other icons one place on.
TEST_F(BattleUnitTrayTest, ConfusionTakesTheFirstIconAndDividesBothRatingsByThree) {
  tray_->SetSubject(unit_);
  EXPECT_EQ(ShownPips(0), 0);
  EXPECT_EQ(ShownPips(1), 0);
  EXPECT_EQ(tray_->UsedIcons(), 0);

  unit_->panicTime = 10;
  Effects({3});
  tray_->SetSubject(unit_);
  EXPECT_EQ(tray_->UsedIcons(), 2);
  EXPECT_EQ(tray_->EffectIcon(0)->Effect(), bt::kConfusionEffect);
  EXPECT_FALSE(tray_->EffectIcon(0)->Parts()->HasState(widget_state::kHidden))
      << "the confusion shows its picture";
  EXPECT_EQ(tray_->EffectIcon(1)->Effect(), 3);
  EXPECT_STREQ(CMainInfoTrayUnitKaisen::EffectHintText(bt::kConfusionEffect), "Confuse");
  // Defense 80 shown as 26: 54 below; attack 80 shown as 26 too.
  EXPECT_EQ(ShownPips(0), 3);
  // 80 / 3 is 26 in whole numbers. The gap of 54 is past the 50 that already gives all three pips.
  EXPECT_EQ(ShownPips(1), 3);
  // Read from the parameter table, so the expected text follows the table when the value is tuned.
  const std::int32_t bonus = GetParam(ParamId::ATTACK_DAMAGE_PARAM);
  EXPECT_EQ(Text(bt::kDefenseText), std::to_string(80 - bonus)) << "the text keeps the plain value";
  EXPECT_EQ(Text(bt::kAttackText), std::to_string(80 - bonus));
  // Effect 3 is still active here, so the pips going away shows that confusion alone lowered the
  // ratings.
  unit_->panicTime = 0;
  tray_->SetSubject(unit_);
  EXPECT_EQ(ShownPips(0), 0);
}

TEST_F(BattleUnitTrayTest, TroopsNameAndDeputiesAndAnOutOfPlayUnitInStyle2) {
  tray_->SetSubject(unit_);
  // The text counts in hundreds and drops the rest: 12345 gives 123. The gauge below takes the
  // exact number.
  EXPECT_EQ(Text(bt::kTroopsText), "123");
  EXPECT_EQ(tray_->ValueStyle(bt::kTroopsText), 0);
  // The hex escape ends at the s, which is no hex digit. A letter from a to f in its place would
  // be read as part of the escape.
  EXPECT_EQ(Text(bt::kNameText),
            std::string(BushouNameOrNewText(world_.Bushou(600))) + "\xD6s Unit");
  EXPECT_EQ(tray_->Gauge()->value4, 12345);
  EXPECT_EQ(tray_->Gauge()->range, 20000);
  for (std::int32_t k = 0; k < bt::kDeputyCount; ++k)
    EXPECT_EQ(std::string(tray_->Deputy(k)->LabelText()->GetText()),
              world_.Bushou(601 + k).GetNameTwoLines());
  EXPECT_TRUE(tray_->Button()->HasState(widget_state::kHidden)) << "no army unit behind it";
  unit_->flags |= kUnitOutOfPlay;
  tray_->SetSubject(unit_);
  EXPECT_EQ(tray_->ValueStyle(bt::kTroopsText), bt::kOutOfPlayStyle);
}

// The unit is first shown on side 0 with the option already set, which proves that the option
// alone does not hide the target. Moving the same unit to side 1 does.
TEST_F(BattleUnitTrayTest, TheOtherSidesUnitShowsNoTargetWhileOption4IsSet) {
  CSystemOptions options = CSystemConfig::GetInstance().GetOptions();
  options.SetSetting2(14, 1);
  CSystemConfig::GetInstance().SetOptions(options);
  tray_->SetSubject(unit_);
  EXPECT_NE(std::string(tray_->Target()->LabelText()->GetText()), "-") << "side 0";
  unit_->side = 1;
  tray_->SetSubject(unit_);
  EXPECT_EQ(std::string(tray_->Target()->LabelText()->GetText()), "-");
}

// A refused unit hides the tray but leaves Subject() as it was, so Subject() alone does not tell
// what is on screen; ask IsTrayShown() too.
TEST_F(BattleUnitTrayTest, AUnitWithoutLeaderDisablesTheTrayAndKeepsTheOldUnit) {
  tray_->SetSubject(unit_);
  ASSERT_TRUE(tray_->IsTrayShown());
  // Placed without officers, so it has no leader.
  CKaisenButai& other = field_.Place({.index = 1, .side = 1});
  tray_->SetSubject(&other);
  EXPECT_FALSE(tray_->IsTrayShown());
  EXPECT_EQ(tray_->Subject(), unit_);
  tray_->SetSubject(nullptr);
  EXPECT_EQ(tray_->Subject(), unit_);
}

TEST_F(BattleUnitTrayTest, TheHudsBattleSwitchesShowHideAndRefreshIt) {
  // The battle state comes before the trays are built, because their home position depends on a
  // battle running.
  CKaisenScene::Get().SetState(3);
  GetMainHud().BuildBattleTrays();
  EXPECT_EQ(tray_->y, tray_layout::kBattleHomeYWide) << "the battle place at 1,280 wide";
  ASSERT_TRUE(GetMainHud().ShowBattleUnitTray(unit_));
  EXPECT_EQ(GetMainHud().TrayKind(), tray_kind::kBattleUnit);
  EXPECT_TRUE(tray_->IsTrayShown());
  CEntityRef ref;
  GetMainHud().GetSelectedTarget(ref);
  EXPECT_EQ(ref.GetRaw<CKaisenButai>(EntityKind::BattleUnit), unit_);
  // A battle unit is not handed out as a world record; callers reach it through the entity
  // reference above.
  EXPECT_EQ(tray_->GetSubjectRecord(), nullptr);

  GetMainHud().ShowBattleTrays(false);
  EXPECT_FALSE(tray_->IsTrayShown());
  EXPECT_EQ(GetMainHud().CurrentTray(), tray_) << "hidden, not closed";
  GetMainHud().ShowBattleTrays(true);
  EXPECT_TRUE(tray_->IsTrayShown());

  unit_->troops = 5000;
  GetMainHud().RefreshBattleTrays();
  EXPECT_EQ(Text(bt::kTroopsText), "50") << "a battle step re-reads the unit";
  // The first officer slot is the leader's. The refresh finds it empty and closes the tray instead
  // of keeping the old texts.
  unit_->officerSlots[0]->officer = nullptr;
  GetMainHud().RefreshBattleTrays();
  EXPECT_EQ(GetMainHud().TrayKind(), tray_kind::kNone) << "a unit without leader closes the tray";
  EXPECT_EQ(GetMainHud().CurrentTray(), nullptr);
  GetMainHud().DestroyBattleWidgets();
}

// Unlike a refused unit, removal also clears the subject, so nothing keeps pointing at a unit of
// the ended battle. No frame runs before the checks, which rules out a slide.
TEST_F(BattleUnitTrayTest, RemovingTheBattlePartsClosesTheTrayAndForgetsItsUnit) {
  CKaisenScene::Get().SetState(3);
  GetMainHud().BuildBattleTrays();
  ASSERT_TRUE(GetMainHud().ShowBattleUnitTray(unit_));
  GetMainHud().RemoveBattleTrays();
  EXPECT_FALSE(tray_->IsTrayShown()) << "at once";
  EXPECT_EQ(tray_->Subject(), nullptr);
  EXPECT_EQ(GetMainHud().CurrentTray(), nullptr);
  EXPECT_EQ(GetMainHud().ForceGauge(0), nullptr);
  // With no subject left, a refresh reports false and does nothing else.
  EXPECT_FALSE(tray_->RefreshSubject());
}

}  // namespace
