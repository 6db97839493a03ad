// The army-unit tray over a test world: a concealed enemy unit's estimates and hidden target,
// a tribe's unit with its crest and no provisions, an own unit's deputies and target, and the
// HUD switching to it from the castle tray.
#include "game/screens/hud/trays/unit_tray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "game/army/butai.h"
#include "game/resource/get_msg.h"
#include "game/resource/text_measure.h"
#include "game/save/system_config.h"
#include "game/screens/hud/main_hud_screen.h"
#include "game/screens/hud/trays/castle_tray.h"
#include "game/screens/hud/widgets/label_widgets.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/gauge_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/lists/list_cell_elements.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/entity_ref.h"
#include "game/world/officers/bushou.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/turn/player_view.h"
#include "platform/win/window.h"
#include "tests/game/screens/hud/trays/tray_test_fixture.h"

namespace {

namespace win = plat::win;

namespace ut = unit_tray;

// The player's clan and the enemy's must differ, because concealment depends on whose unit is
// shown.
constexpr std::int32_t kUnitTestPlayer = 1;
constexpr std::int32_t kUnitTestEnemy = 2;
// Flag bit 8 of a unit; the tests set it on top of the existing flags to turn the tray to its
// estimates.
constexpr std::uint32_t kUnitTestConcealed = 1u << 8;

// The world holds one unit of the player with a leader and two deputies, and one enemy unit with a
// leader alone. Tests change a unit, its goal or the options and call SetSubject again to see the
// result. The system options are global, so they are saved at the end of SetUp and put back in
// TearDown.
class UnitTrayTest : public tray_test::TrayTest {
 protected:
  void SetUp() override {
    TrayTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    world_.MakeSeiryokuValid(&world_.Seiryoku(kUnitTestPlayer));
    world_.MakeSeiryokuValid(&world_.Seiryoku(kUnitTestEnemy));
    // The tray compares a unit with the player's side, so the player's clan and corps are set
    // before any unit is shown.
    SetPlayerSeiryoku(&world_.Seiryoku(kUnitTestPlayer), true);
    world_.GameState().PlayerGundan = world_.CorpsOf(&world_.Seiryoku(kUnitTestPlayer));
    own_ = world_.PlaceButai(1, &world_.Seiryoku(kUnitTestPlayer));
    enemy_ = world_.PlaceButai(2, &world_.Seiryoku(kUnitTestEnemy));
    // The order matters: 500 becomes the leader, and 501 and 502 are deputies 0 and 1.
    Officers(own_, {500, 501, 502});
    Officers(enemy_, {510});
    own_->SetSoldiers(3000);
    own_->SetProvisions(45);
    enemy_->SetSoldiers(2000);
    tray_ = GetMainHud().UnitTray();
    ASSERT_NE(tray_, nullptr);
    options_ = CSystemConfig::GetInstance().GetOptions();
  }
  void TearDown() override {
    // Restored here because the option tests write to the shared configuration, which would
    // otherwise carry their value into later tests.
    CSystemConfig::GetInstance().SetOptions(options_);
    TrayTest::TearDown();
  }
  // Officers are appended in the order given, the first one being the leader when the unit was
  // empty. The id as given name makes each name unique, so a text check can tell two officers
  // apart.
  void Officers(CButai* unit, std::initializer_list<std::int32_t> ids) {
    for (std::int32_t id : ids) {
      CBushou& officer = world_.Bushou(id);
      std::snprintf(officer.familyName, sizeof officer.familyName, "Unit");
      std::snprintf(officer.givenName, sizeof officer.givenName, "%d", id);
      unit->Officers().push_back(&officer);
    }
  }
  // Works on a copy of the options and stores it whole, so the other settings stay as they were.
  // Reading the value back proves that setting 14 is the one GetOption4 reports; without that, the
  // target checks could pass or fail for the wrong reason.
  void SetOption4(std::int32_t value) {
    CSystemOptions options = CSystemConfig::GetInstance().GetOptions();
    options.SetSetting2(14, value);
    CSystemConfig::GetInstance().SetOptions(options);
    ASSERT_EQ(CSystemConfig::GetInstance().GetOption4(), value);
  }
  std::string Text(std::int32_t index) const { return tray_->Value(index)->GetText(); }
  std::string TargetText() const { return tray_->Target()->LabelText()->GetText(); }

  CButai* own_ = nullptr;
  CButai* enemy_ = nullptr;
  CMainInfoTrayUnit* tray_ = nullptr;
  CSystemOptions options_;
};

TEST_F(UnitTrayTest, IsBuiltDisabledAndTheHudShowsAUnitWhoseButtonOpensItsList) {
  EXPECT_TRUE(tray_->HasState(widget_state::kHidden)) << "disabled until a unit comes";
  EXPECT_EQ(tray_->x, 1280 - 232);
  EXPECT_EQ(tray_->y, 156);
  EXPECT_EQ(CSize(tray_->width, tray_->height), CSize(212, 472));
  ASSERT_TRUE(GetMainHud().ShowUnitTray(own_));
  EXPECT_EQ(GetMainHud().TrayKind(), tray_kind::kUnit);
  EXPECT_TRUE(tray_->IsTrayShown());
  EXPECT_TRUE(tray_->IsRunning()) << "it slides in";
  EXPECT_EQ(tray_->Subject(), own_);
  CEntityRef ref;
  GetMainHud().GetSelectedTarget(ref);
  EXPECT_EQ(ref.GetButaiRaw(), own_);
  EXPECT_STRNE(tray_->Button()->GetTooltip(), "");
  tray_->Button()->sig_click(tray_->Button());
  ASSERT_EQ(actions_.lists.size(), 1u);
  EXPECT_EQ(actions_.lists[0].list, TrayList::kCategoryData);
  EXPECT_EQ(actions_.lists[0].subject, static_cast<CWorldRecord*>(own_));
  EXPECT_EQ(actions_.lists[0].mode, ut::kListMode);
  // A unit that has become inactive is refused by the refresh and by the HUD, but the tray keeps
  // its former subject rather than dropping to null.
  world_.SetInactive(own_);
  EXPECT_FALSE(tray_->RefreshSubject());
  EXPECT_EQ(tray_->Subject(), own_) << "an unusable unit changes nothing";
  EXPECT_FALSE(GetMainHud().ShowUnitTray(own_));
}

TEST_F(UnitTrayTest, AnOwnUnitShowsItsProvisionsDeputiesAndTarget) {
  CKyoten* goal = world_.PlaceKyoten(12, &world_.Seiryoku(kUnitTestEnemy));
  CEntityRef destination;
  destination.SetKyoten(goal);
  own_->UnitGoal() = destination;
  tray_->SetSubject(own_);
  EXPECT_EQ(Text(ut::kNameText), own_->GetNameTwoLines());
  EXPECT_EQ(Text(ut::kSoldiersText), "3000");
  EXPECT_EQ(tray_->ValueStyle(ut::kSoldiersText), 0);
  EXPECT_EQ(Text(ut::kProvisionsText), "  45 days");
  EXPECT_EQ(tray_->ValueStyle(ut::kProvisionsText), 0);
  // The gauge has two bars: value4 carries the known soldiers and value3 the estimate, so a unit
  // that is fully known leaves value3 at 0.
  EXPECT_EQ(tray_->Gauge()->value4, 3000);
  EXPECT_EQ(tray_->Gauge()->value3, 0);
  // The leader is officer 500 and takes no deputy row, so row k belongs to officer 501 + k.
  for (std::int32_t k = 0; k < ut::kDeputyCount; ++k) {
    ASSERT_FALSE(tray_->Deputy(k)->HasState(widget_state::kHidden)) << k;
    EXPECT_EQ(std::string(tray_->Deputy(k)->LabelText()->GetText()),
              world_.Bushou(501 + k).GetNameTwoLines());
  }
  EXPECT_EQ(TargetText(), goal->GetNameTwoLines());
  EXPECT_FALSE(tray_->Target()->HasState(widget_state::kHidden));

  // Removing the last officer leaves the leader and deputy 501. Showing the same unit again must
  // hide the second row and empty the target text, not keep what the first call put there.
  own_->Officers().pop_back();
  own_->UnitGoal().Clear();
  tray_->SetSubject(own_);
  EXPECT_FALSE(tray_->Deputy(0)->HasState(widget_state::kHidden));
  EXPECT_TRUE(tray_->Deputy(1)->HasState(widget_state::kHidden)) << "no second deputy";
  EXPECT_EQ(TargetText(), "") << "no destination";
}

// The same enemy goes through three stages, plain, concealed, and concealed with option 4 set, so
// that each change in the tray can be tied to a single cause.
TEST_F(UnitTrayTest, AConcealedEnemyShowsEstimatesAndWithOption4NoTarget) {
  CEntityRef destination;
  destination.SetButai(own_);
  enemy_->UnitGoal() = destination;
  // Set explicitly so that the first two stages don't depend on the options the test run started
  // with.
  SetOption4(0);
  tray_->SetSubject(enemy_);
  EXPECT_EQ(tray_->ValueStyle(ut::kProvisionsText), 0) << "not concealed yet";
  // The estimate's text must not show while the unit is still plain; otherwise the equal check
  // after concealment would prove nothing.
  EXPECT_NE(Text(ut::kProvisionsText), "120 Days");
  EXPECT_EQ(TargetText(), own_->GetNameTwoLines());

  enemy_->SetFlags(enemy_->GetFlags() | kUnitTestConcealed);
  tray_->SetSubject(enemy_);
  EXPECT_EQ(Text(ut::kProvisionsText), "120 Days");
  EXPECT_EQ(tray_->ValueStyle(ut::kProvisionsText), ut::kEstimateStyle);
  EXPECT_EQ(tray_->ValueStyle(ut::kSoldiersText), ut::kEstimateStyle);
  EXPECT_EQ(tray_->Gauge()->value4, 0) << "a gauge full of the estimate bar";
  // The estimate bar fills the whole range, so the gauge gives no hint of the 2000 soldiers.
  EXPECT_EQ(tray_->Gauge()->value3, tray_->Gauge()->range);
  EXPECT_EQ(TargetText(), own_->GetNameTwoLines()) << "option 4 clear: the target shows";

  SetOption4(1);
  tray_->SetSubject(enemy_);
  EXPECT_EQ(TargetText(), "-");

  // Option 4 is still set and the own unit now carries the same flag, so its plain values can come
  // from nothing but its belonging to the player.
  own_->SetFlags(own_->GetFlags() | kUnitTestConcealed);
  tray_->SetSubject(own_);
  EXPECT_NE(Text(ut::kProvisionsText), "120 Days") << "the player's own units are never concealed";
  EXPECT_EQ(tray_->ValueStyle(ut::kSoldiersText), 0);
}

TEST_F(UnitTrayTest, ATribesUnitShowsNoProvisionsAndTheTribesOrItsClansCrest) {
  CKokujin* tribe = world_.PlaceKokujin(4, nullptr);
  CButai* unit = world_.PlaceButai(3, nullptr);
  Officers(unit, {520});
  // The unit has no clan; it takes both the flag and the owner link to make it a tribe's unit, and
  // the assertion below confirms that the tribe can be reached from it.
  unit->SetFlags(unit->GetFlags() | CButai::kFlagTribeUnit);
  world_.SetUnitOwner(unit, tribe);
  ASSERT_EQ(unit->GetKokujin(), tribe);
  tray_->SetSubject(unit);
  EXPECT_EQ(Text(ut::kProvisionsText), "-");
  EXPECT_EQ(tray_->ShownPicture(ut::kCrestPart), TribeCrestPictureId(tribe));

  CSeiryoku& clan = world_.Seiryoku(kUnitTestEnemy);
  // Giving the tribe an owner changes the crest but not the unit, so the tray has to look through
  // the tribe to its clan each time a subject is set.
  tribe->SetOwner(&clan);
  tray_->SetSubject(unit);
  EXPECT_EQ(tray_->ShownPicture(ut::kCrestPart), clan.GetKamonPictureId(0))
      << "a tribe with a clan shows the clan's crest";

  // Going back to a clan's unit checks that the crest of the tribe's unit doesn't stay behind.
  tray_->SetSubject(own_);
  EXPECT_EQ(tray_->ShownPicture(ut::kCrestPart),
            world_.Seiryoku(kUnitTestPlayer).GetKamonPictureId(0));
}

TEST_F(UnitTrayTest, RatingsWithoutEffectsShowThePlainValueAndNoPips) {
  tray_->SetSubject(own_);
  for (std::int32_t r = 0; r < 3; ++r) {
    // Each rating owns three consecutive pip parts, so rating 1, pip 2 is part kFirstPipPart + 5.
    for (std::int32_t pip = 0; pip < 3; ++pip)
      EXPECT_FALSE(tray_->Parts()->IsPartVisible(tray_layout::kFirstPipPart + 3 * r + pip))
          << r << " " << pip;
    EXPECT_FALSE(Text(ut::kFirstRatingText + r).empty()) << r;
  }
  EXPECT_TRUE(tray_->Indicator(0)->HasState(widget_state::kHidden))
      << "the leader's own valor is the unit's";
  EXPECT_TRUE(tray_->Indicator(2)->HasState(widget_state::kHidden)) << "no trait effect 6";
  EXPECT_TRUE(tray_->Indicator(3)->HasState(widget_state::kHidden));
  // Indicators 3 and 4 follow the unit's flags; bits 4 and 22 together show both, and the hint
  // test below gets the same two with bits 4 and 5.
  own_->SetFlags(own_->GetFlags() | (1u << 4) | (1u << 22));
  tray_->SetSubject(own_);
  EXPECT_FALSE(tray_->Indicator(3)->HasState(widget_state::kHidden));
  EXPECT_FALSE(tray_->Indicator(4)->HasState(widget_state::kHidden));
}

TEST_F(UnitTrayTest, TheTargetRowWrapsALongNameIntoItsTwoLines) {
  EXPECT_TRUE(tray_->Target()->Wraps());
  CKyoten* goal = world_.PlaceKyoten(12, &world_.Seiryoku(kUnitTestEnemy));
  goal->GetNameRecord()->SetName("Mmmmmmmm Wwwwwwwwwww");
  goal->GetNameRecord()->SetSuffix("Fort");
  // A precondition of the test: at size 18 the name has to exceed the row's 184 pixels, or no
  // wrapping would be needed and the checks below would be meaningless.
  ASSERT_GT(MeasureTextBlock(goal->GetNameRecord()->name, 18), 184) << "wider than the row's text";
  CEntityRef destination;
  destination.SetKyoten(goal);
  own_->UnitGoal() = destination;
  tray_->SetSubject(own_);
  const std::string shown = TargetText();
  // Nine characters are compared, the eight of the first word and the line break that replaces the
  // space.
  EXPECT_EQ(shown.substr(0, 9), "Mmmmmmmm\n");
  EXPECT_LE(MeasureTextBlock(shown.c_str(), 18), 184) << "every line fits the row";
}

// A plain TEST without the fixture, since the lookup is a static function that needs neither a
// tray nor a world. The message depends on number and picture together: indicators 0 to 2 have two
// pictures each, 3 and 4 have one. Numbers outside 0 to 4 give -1 even with a picture that is
// otherwise known.
TEST(UnitTrayHints, EachIndicatorHasTheMessageOfThePictureItShows) {
  struct Case {
    std::int32_t number, image, message;
  };
  for (const Case& c :
       {Case{0, 30330, 18941}, Case{0, 30331, 18973}, Case{1, 30332, 18942}, Case{1, 30333, 18975},
        Case{2, 30334, 18982}, Case{2, 30335, 18983}, Case{3, 30336, 18971}, Case{4, 30337, 18970},
        Case{5, 30330, -1}, Case{-1, 30330, -1}})
    EXPECT_EQ(CMainInfoTrayUnit::IndicatorHintMessage(c.number, c.image), c.message)
        << c.number << " " << c.image;
}

// The hints through the pointer: the tray on a map screen, whose tooltip the hints use.
class UnitTrayHintTest : public UnitTrayTest {
 protected:
  // The base SetUp calls this while attaching the HUD, so screen_ is already set when a test body
  // starts. It has to be a HUD screen because the hints appear in that screen's tooltip.
  widget* MakeHudParent() override { return screen_ = MakeScreen<CMainHudScreen>(); }
  CMainHudScreen* screen_ = nullptr;
};

TEST_F(UnitTrayHintTest, HoveringAnIndicatorShowsItsHintAndLeavingHidesIt) {
  own_->SetFlags(own_->GetFlags() | (1u << 4) | (1u << 5));
  ASSERT_TRUE(GetMainHud().ShowUnitTray(own_));
  CMainInfoTrayUnit& tray = *GetMainHud().UnitTray();
  // The tray slides in, so its transition is ended first; an indicator's position taken during the
  // slide would be out of date by the time the pointer gets there.
  tray.FinishTransition();
  Frame();
  const auto centre = [](const widget& w) {
    return w.GetAbsolutePosition() + CPoint(w.width / 2, w.height / 2);
  };
  ASSERT_FALSE(tray.Indicator(3)->HasState(widget_state::kHidden));
  const CPoint third = centre(*tray.Indicator(3));
  // The tray's corner is at 1048, 156; the indicator's offset of 179, 120 and half its size, 14
  // and 12, put the centre at 1241, 288.
  EXPECT_EQ(third, CPoint(1280 - 232 + 179 + 14, 156 + 120 + 12));
  PostMouse(win::WM_MOUSEMOVE, third.x, third.y);
  Frame(250);
  EXPECT_EQ(screen_->GetTooltip()->GetText(), GetMsg(18971));
  EXPECT_FALSE(screen_->GetTooltip()->HasState(widget_state::kHidden));
  // The pointer goes straight from one indicator to the next, so the tooltip has to change its
  // text without a stop outside.
  const CPoint fourth = centre(*tray.Indicator(4));
  PostMouse(win::WM_MOUSEMOVE, fourth.x, fourth.y);
  Frame(250);
  EXPECT_EQ(screen_->GetTooltip()->GetText(), GetMsg(18970)) << "the next indicator's hint";
  // This point is well left of the tray, which begins at x 1048.
  PostMouse(win::WM_MOUSEMOVE, 600, 300);
  // Several short frames give the tooltip time to go away after the pointer has left.
  for (int i = 0; i < 6; ++i) Frame(20);
  EXPECT_TRUE(screen_->GetTooltip()->HasState(widget_state::kHidden)) << "leaving hides it";
  // The hidden indicator still has a position, so the pointer can be put exactly where it would
  // be. The tooltip was hidden just before, which means that a visible one afterwards could come
  // from this indicator alone.
  ASSERT_TRUE(tray.Indicator(0)->HasState(widget_state::kHidden));
  const CPoint first = centre(*tray.Indicator(0));
  PostMouse(win::WM_MOUSEMOVE, first.x, first.y);
  Frame(250);
  EXPECT_TRUE(screen_->GetTooltip()->HasState(widget_state::kHidden))
      << "a hidden indicator shows nothing";
}

TEST_F(UnitTrayTest, AUnitSelectedWhileTheCastleTrayShowsReplacesItAtOnce) {
  CKyoten* base = world_.PlaceKyoten(10, &world_.Seiryoku(kUnitTestPlayer));
  ASSERT_TRUE(GetMainHud().ShowBaseTray(base));
  // The castle tray gets a frame of its own before the unit is selected, so the test covers
  // replacing a tray that is really showing.
  Frame(250);
  ASSERT_TRUE(GetMainHud().CastleTray()->IsTrayShown());
  ASSERT_TRUE(GetMainHud().ShowUnitTray(own_));
  // No frame runs between the request and these checks, so the old tray must be gone within the
  // call itself, while the new one is shown and still sliding.
  EXPECT_FALSE(GetMainHud().CastleTray()->IsTrayShown()) << "disabled at once";
  EXPECT_TRUE(tray_->IsTrayShown());
  EXPECT_TRUE(tray_->IsRunning()) << "the unit tray slides in";
  EXPECT_EQ(GetMainHud().CurrentTray(), tray_);
}

}  // namespace
