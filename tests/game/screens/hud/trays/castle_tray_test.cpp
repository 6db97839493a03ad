// The castle tray and the HUD's tray switch on the toolkit frame at 1,280 x 720, over a test
// world: what the tray reads from a base (texts, styles, gauges, icons, buttons), its
// refusal of unusable bases, and the HUD's switch between subjects, the event log giving way,
// the suppression, the field battle's places and the selected target.
#include "game/screens/hud/trays/castle_tray.h"
#include "game/screens/hud/hud_root_layer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "fixtures/world/sim_test_messages.h"
#include "fixtures/world/test_world.h"
#include "game/battle/kaisen_scene.h"
#include "game/core/scene_types.h"
#include "game/screens/hud/hud_root_layer.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/trays/tray_actions.h"
#include "game/ui/controls/gauge_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/elements/image_element.h"
#include "game/ui/elements/text_element.h"
#include "game/world/info/base_info.h"
#include "game/world/turn/player_view.h"
#include "game/world/turn/turn_predicates.h"
#include "tests/game/screens/hud/trays/tray_test_fixture.h"

namespace {

namespace ct = castle_tray;

// Clan ids. The tests also build on them: the player clan's lord is officer 3000 + kPlayer, that
// is 3001.
constexpr std::int32_t kPlayer = 1;
constexpr std::int32_t kEnemy = 2;

// Two valid clans with one base each, the first being the player's. Tests that call SetSubject on
// the tray check only what it reads from a base; those that go through GetMainHud() also check the
// HUD's choice of tray, its slides and its refusals.
class CastleTrayTest : public tray_test::TrayTest {
 protected:
  void SetUp() override {
    TrayTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    world_.MakeSeiryokuValid(&world_.Seiryoku(kPlayer));
    world_.MakeSeiryokuValid(&world_.Seiryoku(kEnemy));
    own_ = world_.PlaceKyoten(10, &world_.Seiryoku(kPlayer));
    // Being the player takes two settings, the clan's own flag and the player corps in the game
    // state. The corps is looked up after the clan's base is placed.
    SetPlayerSeiryoku(&world_.Seiryoku(kPlayer), true);
    world_.GameState().PlayerGundan = world_.CorpsOf(&world_.Seiryoku(kPlayer));
    enemy_ = world_.PlaceKyoten(11, &world_.Seiryoku(kEnemy));
    world_.RepairMainBuilding(own_);
    world_.RepairMainBuilding(enemy_);
    tray_ = GetMainHud().CastleTray();
    ASSERT_NE(tray_, nullptr);
  }
  std::string Text(std::int32_t index) const { return tray_->Value(index)->GetText(); }
  bool PartShown(std::int32_t part) const { return tray_->Parts()->IsPartVisible(part); }
  std::int32_t PartImage(std::int32_t part) const { return tray_->ShownPicture(part); }

  CKyoten* own_ = nullptr;
  CKyoten* enemy_ = nullptr;
  CMainInfoTrayCastle* tray_ = nullptr;
};

TEST_F(CastleTrayTest, IsBuiltDisabledAtTheRightEdgeAndShowsABaseFromTheHud) {
  EXPECT_TRUE(tray_->HasState(widget_state::kHidden)) << "disabled until a base comes";
  // 1280 - 232 is 1048. With a width of 212 this leaves 20 free at the right edge.
  EXPECT_EQ(tray_->x, 1280 - 232);
  EXPECT_EQ(tray_->y, 156);
  EXPECT_EQ(CSize(tray_->width, tray_->height), CSize(212, 460));
  ASSERT_TRUE(GetMainHud().ShowBaseTray(own_));
  EXPECT_EQ(GetMainHud().TrayKind(), tray_kind::kCastle);
  EXPECT_TRUE(tray_->IsTrayShown());
  EXPECT_TRUE(tray_->IsRunning()) << "it slides in";
  EXPECT_EQ(tray_->Subject(), own_);
  // 250 ms are enough for the slide in; the tray then rests at its home position.
  Frame(250);
  EXPECT_FALSE(tray_->IsRunning());
  EXPECT_EQ(tray_->GetAbsolutePosition(), CPoint(1048, 156));
}

// Opening a command drops the tray for good: the HUD does not remember the base to bring it back
// afterwards.
TEST_F(CastleTrayTest, AWizardCommandOpeningEmptiesTheTrayAndItsClosingLeavesItEmpty) {
  ASSERT_TRUE(GetMainHud().ShowBaseTray(own_));
  Frame(250);
  GetMainHud().SetCommandOpen(true);
  EXPECT_EQ(GetMainHud().TrayKind(), tray_kind::kNone);
  GetMainHud().SetCommandOpen(false);
  EXPECT_EQ(GetMainHud().TrayKind(), tray_kind::kNone);
  EXPECT_FALSE(GetMainHud().IsCommandOpen());
}

// A castle clicked in a command's map pick goes to the map's selection too, which asks the HUD
// for its tray: while the command is open no tray comes, whichever pick step it is in, and once
// it closes a click shows the tray again.
TEST_F(CastleTrayTest, NoTrayOpensWhileAWizardCommandIsOpen) {
  GetMainHud().SetCommandOpen(true);
  // True means that the request was taken, not that a tray is on screen. An unusable base gives
  // false instead, so callers can tell the two apart.
  EXPECT_TRUE(GetMainHud().ShowBaseTray(enemy_));
  Frame(250);
  EXPECT_EQ(GetMainHud().TrayKind(), tray_kind::kNone);
  EXPECT_FALSE(tray_->IsTrayShown());
  EXPECT_TRUE(GetMainHud().ShowClanTray(&world_.Seiryoku(kPlayer)));
  EXPECT_EQ(GetMainHud().CurrentTray(), nullptr);
  GetMainHud().SetCommandOpen(false);
  ASSERT_TRUE(GetMainHud().ShowBaseTray(enemy_));
  EXPECT_EQ(GetMainHud().TrayKind(), tray_kind::kCastle);
  EXPECT_TRUE(tray_->IsTrayShown());
}

// The lord counts among the residents, so he and officer 100 make the two in "2/2". Texts 9 to 11
// depend on built districts, and the assertion makes sure that there are none.
TEST_F(CastleTrayTest, TextsNameTheBaseClanLordAndOfficersAndShowDashesWithoutDistricts) {
  CBushou& lord = world_.Bushou(3000 + kPlayer);
  std::strcpy(lord.familyName, "Lord");
  std::strcpy(lord.givenName, "Of The Castle");
  own_->SetJoushu(&lord);
  own_->AddResident(0, &lord);
  own_->AddResident(0, &world_.Bushou(100));
  ASSERT_EQ(CountBuiltDistricts(own_), 0);
  tray_->SetSubject(own_);
  EXPECT_EQ(Text(0), own_->GetNameText());
  EXPECT_EQ(Text(1), world_.Seiryoku(kPlayer).GetName());
  EXPECT_EQ(Text(2), lord.GetNameTwoLines());
  EXPECT_EQ(Text(ct::kOfficersText), "2/2");
  for (std::int32_t text : {9, 10, 11}) EXPECT_EQ(Text(text), "-") << text;
  // The range never falls below 1 here, even with no district behind the gauge.
  for (std::int32_t gauge = 1; gauge < 4; ++gauge)
    EXPECT_GE(tray_->Gauge(gauge)->range, 1) << "the gauges still take their values";
  EXPECT_TRUE(PartShown(ct::kPortraitPart));
  EXPECT_EQ(PartImage(ct::kClassPart), ct::kMainCastleIcon);
  EXPECT_FALSE(PartShown(ct::kRelationPart)) << "an own base has no relation icon";
  // The tray showed a lord a moment ago, so this also checks that the old name and portrait are
  // cleared.
  own_->SetJoushu(nullptr);
  tray_->SetSubject(own_);
  EXPECT_EQ(Text(2), "");
  EXPECT_FALSE(PartShown(ct::kPortraitPart));
}

TEST_F(CastleTrayTest, PopularityStyleFollowsTheLowMarkAndTheLimit) {
  const std::int32_t limit = GetEffectivePopularityLimit(own_);
  // The plain case uses 50, which must lie below the limit, or it would get the limit's style and
  // fail for the wrong reason.
  ASSERT_GT(limit, 50) << "the fixture's base";
  struct Case {
    std::int32_t popularity;
    std::int32_t style;
  };
  // The plain value comes last, after both special styles, so a style left over from the case
  // before would show up.
  for (const Case& c :
       {Case{39, ct::kLowPopularityStyle}, Case{limit, ct::kPopularityAtLimitStyle}, Case{50, 0}}) {
    own_->SetTamichuu(c.popularity);
    SCOPED_TRACE(c.popularity);
    tray_->SetSubject(own_);
    EXPECT_EQ(tray_->ValueStyle(ct::kPopularityText), c.style);
  }
}

// With the flag at 0 the estimate goes into value3 and the exact value4 stays 0. With the flag at
// 1 value3 is 0 again.
TEST_F(CastleTrayTest, AnUnknownEnemyBaseShowsAnEstimateOnTheFullThirdBar) {
  enemy_->SetFlag(CKyoten::kFlagSoldiersKnown, 0);
  tray_->SetSubject(enemy_);
  EXPECT_EQ(tray_->ValueStyle(ct::kSoldiersText), ct::kEstimateStyle);
  const gauge_widget& soldiers = *tray_->Gauge(0);
  EXPECT_EQ(soldiers.value4, 0);
  // The range equals the estimate, which fills the bar; the 1 covers an estimate of zero.
  EXPECT_EQ(soldiers.range, std::max(soldiers.value3, 1));
  enemy_->SetFlag(CKyoten::kFlagSoldiersKnown, 1);
  tray_->SetSubject(enemy_);
  EXPECT_EQ(tray_->ValueStyle(ct::kSoldiersText), 0);
  EXPECT_EQ(tray_->Gauge(0)->value3, 0);
  tray_->SetSubject(own_);
  EXPECT_EQ(tray_->ValueStyle(ct::kSoldiersText), 0) << "the player's own figure is exact";
}

// The ties pile up and are not replaced: the ceasefire still runs when the alliance comes, and
// both do when the enemy becomes the player's vassal. Each step thus proves which icon wins, not
// just that it can appear.
TEST_F(CastleTrayTest, RelationIconsFollowTheirOrderAndWatchModeShowsNone) {
  CSeiryoku& player = world_.Seiryoku(kPlayer);
  CSeiryoku& enemy = world_.Seiryoku(kEnemy);
  tray_->SetSubject(enemy_);
  EXPECT_FALSE(PartShown(ct::kRelationPart)) << "no tie";
  player.SetTeisenMonths(&enemy, 2);
  tray_->SetSubject(enemy_);
  EXPECT_EQ(PartImage(ct::kRelationPart), ct::kCeasefireIcon);
  player.SetDoumeiMonths(&enemy, 1);
  tray_->SetSubject(enemy_);
  EXPECT_EQ(PartImage(ct::kRelationPart), ct::kAllianceIcon) << "alliance before ceasefire";
  // The enemy's suzerain is the player, so the vassal here is the enemy.
  enemy.SetSuzerain(&player);
  tray_->SetSubject(enemy_);
  EXPECT_TRUE(PartShown(ct::kRelationPart));
  EXPECT_EQ(PartImage(ct::kRelationPart), ct::kVassalIcon) << "suzerainty first";
  // Watch mode needs both player settings undone. All three ties still exist, so only the missing
  // player can hide the icon.
  SetPlayerSeiryoku(&player, false);
  world_.GameState().PlayerGundan = nullptr;
  tray_->SetSubject(enemy_);
  EXPECT_FALSE(PartShown(ct::kRelationPart)) << "watch mode";
  enemy.SetSuzerain(nullptr);
}

TEST_F(CastleTrayTest, TheAddButtonFollowsTheJumpListAndButtonsReachTheirLists) {
  tray_->SetSubject(own_);
  image_button& add = *tray_->Button(ct::kJumpListButton);
  EXPECT_FALSE(add.IsEnabled()) << "a full jump list";
  EXPECT_STREQ(add.GetTooltip(), "") << "a disabled button shows no tooltip";
  EXPECT_STRNE(tray_->Button(0)->GetTooltip(), "");
  actions_.jumpListHasRoom = true;
  // The base was given to the tray directly, so the HUD has no tray open yet and leaves the button
  // alone although there is room now.
  GetMainHud().UpdateTrayButtons();
  EXPECT_FALSE(add.IsEnabled()) << "only a shown tray's buttons are updated";
  ASSERT_TRUE(GetMainHud().ShowBaseTray(own_));
  GetMainHud().UpdateTrayButtons();
  EXPECT_TRUE(add.IsEnabled());
  // The click signals are raised directly, without the mouse. Of the three buttons two ask for a
  // list, with mode 1 and then mode 0, and one sends the base to the jump list.
  for (std::int32_t button : {0, 1, 2}) tray_->Button(button)->sig_click(tray_->Button(button));
  ASSERT_EQ(actions_.lists.size(), 2u);
  EXPECT_EQ(actions_.lists[0].mode, 1);
  EXPECT_EQ(actions_.lists[1].mode, 0);
  // The action keeps a pointer to the record base class, so the base is cast to it before the two
  // are compared.
  EXPECT_EQ(actions_.lists[0].subject, static_cast<CWorldRecord*>(own_));
  ASSERT_EQ(actions_.jumped.size(), 1u);
  EXPECT_EQ(actions_.jumped[0], own_);
}

// Three steps stay apart for a base gone inactive: a refresh returns false and touches nothing,
// CloseTrayIfStale takes the tray away, and a new request for the base is refused.
TEST_F(CastleTrayTest, UnusableBasesDisableTheTrayAndRefreshKeepsItsSubject) {
  ASSERT_TRUE(GetMainHud().ShowBaseTray(own_));
  Frame(250);
  const std::string name = Text(0);
  world_.SetInactive(own_);
  EXPECT_FALSE(tray_->RefreshSubject());
  EXPECT_EQ(Text(0), name) << "nothing changed";
  EXPECT_TRUE(tray_->IsTrayShown());
  GetMainHud().CloseTrayIfStale();
  EXPECT_TRUE(tray_->IsRunning()) << "a stale tray slides out";
  // 100 ms end the slide out; the tray counts as shown until then.
  Frame(100);
  EXPECT_FALSE(tray_->IsTrayShown());
  // The refusal does not clear the subject, so it still points at the inactive base.
  tray_->SetSubject(own_);
  EXPECT_FALSE(tray_->IsTrayShown());
  EXPECT_EQ(tray_->Subject(), own_) << "the old subject stays";
  EXPECT_FALSE(GetMainHud().ShowBaseTray(own_));
}

// ---- the HUD's switch

TEST_F(CastleTrayTest, TheSameBaseTwiceStartsOneSlideAndAnotherBaseSlidesInAgain) {
  ASSERT_TRUE(GetMainHud().ShowBaseTray(own_));
  Frame(250);
  // The first slide must be over, or the check after the second request could not tell an old
  // slide from a new one.
  ASSERT_FALSE(tray_->IsRunning());
  ASSERT_TRUE(GetMainHud().ShowBaseTray(own_));
  EXPECT_FALSE(tray_->IsRunning()) << "the same base changes nothing";
  ASSERT_TRUE(GetMainHud().ShowBaseTray(enemy_));
  EXPECT_TRUE(tray_->IsRunning());
  EXPECT_EQ(tray_->Subject(), enemy_);
}

TEST_F(CastleTrayTest, TheLogGivesWayAndComesBackOnlyWhenTheTrayHadHiddenIt) {
  // A plain widget stands in for the event log; registering it in the log's slot is what lets the
  // HUD hide it.
  auto* log = new widget(GetMainHud().Root(), 0, 0, 10, 10, 1);
  log->Initialize();
  GetMainHud().RegisterPart(HudSlot::kLogWidget, log);
  ASSERT_TRUE(GetMainHud().ShowBaseTray(own_));
  EXPECT_TRUE(log->HasState(widget_state::kHidden));
  EXPECT_TRUE(GetMainHud().IsLogHiddenForTray());
  // The log is back at once, while the tray is still sliding out.
  GetMainHud().CloseTray();
  EXPECT_FALSE(log->HasState(widget_state::kHidden));
  Frame(100);
  EXPECT_FALSE(tray_->IsTrayShown());
  // Hidden before the tray came: it stays hidden.
  log->SetDisabled(true);
  // The log was hidden already, so the HUD does not note it as its own doing and must not show it
  // on closing.
  ASSERT_TRUE(GetMainHud().ShowBaseTray(own_));
  EXPECT_FALSE(GetMainHud().IsLogHiddenForTray());
  GetMainHud().CloseTray();
  EXPECT_TRUE(log->HasState(widget_state::kHidden));
}

// No frame runs between the request and the check: the castle tray goes without a slide, so two
// trays never overlap.
TEST_F(CastleTrayTest, AUnitSelectionDisablesTheCastleTrayAtOnce) {
  ASSERT_TRUE(GetMainHud().ShowBaseTray(own_));
  CButai* unit = world_.PlaceButai(20, &world_.Seiryoku(kPlayer));
  ASSERT_TRUE(GetMainHud().ShowUnitTray(unit));
  EXPECT_FALSE(tray_->IsTrayShown());
  EXPECT_EQ(GetMainHud().TrayKind(), tray_kind::kUnit);
}

// Suppression freezes the trays both ways: a request to show is taken but has no effect, and a
// request to close leaves the open tray standing.
TEST_F(CastleTrayTest, SuppressedTraysIgnoreEveryRequest) {
  GetMainHud().SetTraysSuppressed(true);
  EXPECT_TRUE(GetMainHud().ShowBaseTray(own_));
  EXPECT_FALSE(tray_->IsTrayShown());
  EXPECT_EQ(GetMainHud().TrayKind(), tray_kind::kNone);
  GetMainHud().SetTraysSuppressed(false);
  ASSERT_TRUE(GetMainHud().ShowBaseTray(own_));
  GetMainHud().SetTraysSuppressed(true);
  GetMainHud().CloseTray();
  EXPECT_TRUE(tray_->IsTrayShown()) << "the tray on screen stays";
  GetMainHud().SetTraysSuppressed(false);
}

TEST_F(CastleTrayTest, TheSelectedTargetIsTheShownBase) {
  CEntityRef ref;
  GetMainHud().GetSelectedTarget(ref);
  EXPECT_TRUE(ref.IsEmpty());
  ASSERT_TRUE(GetMainHud().ShowBaseTray(own_));
  GetMainHud().GetSelectedTarget(ref);
  EXPECT_EQ(ref.GetKyotenRaw(), own_);
  // No frame is needed before the check, whereas CloseTray needs time for its slide.
  GetMainHud().CloseTrayAtOnce();
  EXPECT_FALSE(tray_->IsTrayShown()) << "closed without a slide";
  GetMainHud().GetSelectedTarget(ref);
  EXPECT_TRUE(ref.IsEmpty());
}

TEST_F(CastleTrayTest, DuringAFieldBattleTraysSitHigherByScreenWidth) {
  CKaisenScene::Get().SetState(3);
  ASSERT_TRUE(IsKaisenRunning());
  // The start of a battle does not move the tray by itself in this test; PlaceAtHome works out the
  // position again, 48 from the top instead of 156.
  tray_->PlaceAtHome();
  EXPECT_EQ(tray_->y, 48);
  // On a screen 1,024 wide the battle's top bar leaves the trays room lower down.
  struct NarrowScreen final : IUiHost {
    // Reports only another screen size, which is all that the placing needs to change.
    CSize GetScreenSize() override { return CSize(1024, 768); }
  } narrow;
  IUiHost* previous = SetUiHost(&narrow);
  tray_->PlaceAtHome();
  // The old host goes back before the checks, because narrow is a local object and must not stay
  // installed after the test.
  SetUiHost(previous);
  // The distance of 232 from the right edge holds at this width too, so x is 792; only the height
  // differs.
  EXPECT_EQ(CPoint(tray_->x, tray_->y), CPoint(1024 - 232, 116));
  tray_->PlaceAtHome();
  tray_->ShowHide(tray_show::kSlideOutQuick);
  EXPECT_FALSE(tray_->IsRunning()) << "a disabled tray does not slide out";
}

TEST_F(CastleTrayTest, AMapClickOnABaseShowsItsTrayAndOnNothingClosesIt) {
  CEntityRef ref;
  ref.SetKyoten(own_);
  GetMainHud().OnMapClick(ref);
  EXPECT_TRUE(tray_->IsTrayShown());
  // An empty reference stands for a click on nothing. The tray slides out, hence the frame before
  // the check.
  GetMainHud().OnMapClick(CEntityRef());
  Frame(100);
  EXPECT_FALSE(tray_->IsTrayShown());
}

// Needs no world or HUD. The count depends on the size of the gap, not its direction: 9 gives no
// pip, 10 one, 30 two and 50 three.
TEST(TrayRatingPips, CountAndPictureFollowTheDifference) {
  struct Case {
    std::int32_t m, p, pips;
  };
  for (const Case& c : {Case{59, 50, 0}, Case{60, 50, 1}, Case{20, 50, 2}, Case{100, 50, 3},
                        Case{41, 50, 0}, Case{40, 50, 1}, Case{0, 50, 3}})
    EXPECT_EQ(RatingPipCount(c.m, c.p), c.pips) << c.m << " against " << c.p;
  part_widget parts(nullptr, 0, 0, 10, 10);
  // Seven parts reach index 6, the last pip of row 0, which is the only row used here.
  for (std::int32_t i = 0; i < 7; ++i) parts.AddPart(new image_element(-1), nullptr, true, true);
  // Pips fill from the last part backwards. A gap of 10 is one pip, so only part 6 shows.
  SetRatingPips(parts, 0, 60, 50);
  EXPECT_FALSE(parts.IsPartVisible(4));
  EXPECT_FALSE(parts.IsPartVisible(5));
  EXPECT_TRUE(parts.IsPartVisible(6)) << "the last pip shows";
  // A gap of 40 is two pips, parts 5 and 6. Part 5 was hidden by the call before and must come
  // back.
  SetRatingPips(parts, 0, 10, 50);
  EXPECT_FALSE(parts.IsPartVisible(4));
  EXPECT_TRUE(parts.IsPartVisible(5));
  EXPECT_TRUE(parts.IsPartVisible(6));
  // The picture carries the direction that the count leaves out. Equal ratings take the picture
  // for above, though with a gap of 0 no pip is shown.
  EXPECT_EQ(RatingPipPicture(49, 50), tray_layout::kPipBelow);
  EXPECT_EQ(RatingPipPicture(50, 50), tray_layout::kPipAbove);
}

}  // namespace
