// The officers' speech balloons on the toolkit frame's manual clock: lines without a text or
// a speaker, one balloon per officer restarted by a second line, the pool's 65th line, the
// three seconds, a source leaving play, the right click with option 43, the badge's size for
// one and two lines, a balloon that nothing anchors, the anchor's place, the 32-bit clock's
// wrap between a line's start and now, option 40 in a running field battle; the lines of
// engagements, army units' reports and field-battle officers, and the balloons on the map plates.
#include "game/screens/guide/gaikou_hentou_manager.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/screens/map_plate_world.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/army/unit_reports.h"
#include "game/battle/kaisen_scene.h"
#include "game/battle/scene/kaisen_battle_view_answers.h"
#include "game/battle/scene/kaisen_map_view.h"
#include "game/save/system_config.h"
#include "game/screens/guide/fukidashi_widget.h"
#include "game/screens/mapplate/map_plate_manager.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/elements/image_element.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/rules/clans/clan_ties.h"
#include "platform/os/clock.h"
#include "tests/game/screens/mapplate/map_plate_test_host.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace {

// An army unit's stand-in: on the map until it is taken off.
class BalloonSource final : public CMapObject {
 public:
  // The one answer the tests vary: once it turns false, the manager's next pass frees the balloon
  // that names this object as its source. The other overrides are fixed values that only make the
  // class concrete.
  bool IsOnMap() const override { return onMap; }
  bool IsKyoten() const override { return false; }
  bool IsKokujinSide() const override { return false; }
  bool IsKokujinButai() const override { return false; }
  const GameList<CBushou*>& GetResidents() const override { return none_; }
  std::int32_t GetIndex() const override { return 0; }
  MapPoint GetPosition() const override { return {}; }

  bool onMap = true;

 private:
  GameList<CBushou*> none_;
};

// Runs the manager without a game view: tests put lines in with ShowBalloon, move time with Pass
// and read the result back from the pool. The manager and the options are shared by the whole
// process, so each test gets a new manager, and the right-click option is put back afterwards.
class SpeechBalloonsTest : public toolkit_test::ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    // A failed ASSERT or a skip in the base SetUp only returns from that function, so it has to be
    // asked for here before the toolkit is used.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(CGaikouHentouManager::Create());
    manager_ = CGaikouHentouManager::Instance();
    ASSERT_NE(manager_, nullptr);
    // Saved because the right-click test overwrites it; TearDown writes it back for the tests that
    // follow.
    rightClick_ = Options().Get(fukidashi::kRightClickOption);
  }
  void TearDown() override {
    Options().Set(fukidashi::kRightClickOption, rightClick_);
    CGaikouHentouManager::Destroy();
    ToolkitFrameTest::TearDown();
  }
  static CSystemOptions& Options() { return CSystemConfig::GetInstance().GetOptions(); }
  // Time passes, then one pass of the manager as the game view runs it.
  void Pass(std::uint64_t ms) {
    // The clock moves first, so Update judges each balloon's age at the new time. PostUpdate
    // follows, so what a test reads afterwards reflects the balloons that survived.
    plat::os::AdvanceTestClockMs(ms);
    manager_->Update();
    manager_->PostUpdate();
  }

  CGaikouHentouManager* manager_ = nullptr;
  // One officer more than the pool has balloons: the last one is the speaker who finds no room.
  std::array<CBushou, fukidashi::kPoolSize + 1> officers_{};
  int32_t rightClick_ = 0;
};

// A free balloon has a null speaker, so a lookup for a null officer must answer false instead of
// matching one of the free balloons.
TEST_F(SpeechBalloonsTest, ALineWithoutTextOrSpeakerShowsNothing) {
  manager_->ShowBalloon(nullptr, &officers_[0], nullptr);
  manager_->ShowBalloon("Forward!", nullptr, nullptr);
  EXPECT_EQ(manager_->CountActive(), 0);
  EXPECT_EQ(manager_->ListedCount(), 0u);
  EXPECT_FALSE(manager_->HasBalloon(nullptr));
  EXPECT_FALSE(manager_->IsBalloonShown(nullptr));
}

// The first line starts at 0 ms and the second at 2,000. At 4,000 the balloon is 2,000 ms old by
// its second start, though 4,000 by its first, so it stays; at 5,001 its age is 3,001 and it goes.
TEST_F(SpeechBalloonsTest, TheSameOfficerAgainKeepsOneBalloonRestartedWithTheNewText) {
  manager_->ShowBalloon("Forward!", &officers_[0], nullptr);
  CFukidashiWidget* first = manager_->FindBalloon(&officers_[0]);
  ASSERT_NE(first, nullptr);
  // With the whole pool free, the first line takes index 0; the map plate test further down relies
  // on the same filling order.
  EXPECT_EQ(first, manager_->GetBalloon(0));
  Pass(2000);
  manager_->ShowBalloon("Hold the line!", &officers_[0], nullptr);
  EXPECT_EQ(manager_->FindBalloon(&officers_[0]), first);
  EXPECT_STREQ(first->GetText(), "Hold the line!");
  EXPECT_EQ(manager_->CountActive(), 1);
  EXPECT_EQ(manager_->ListedCount(), 1u);
  Pass(2000);
  EXPECT_TRUE(manager_->HasBalloon(&officers_[0])) << "restarted 2,000 ms ago";
  Pass(1001);
  EXPECT_FALSE(manager_->HasBalloon(&officers_[0]));
}

// A full pool drops the new line and evicts nobody. The second loop checks speaker and text of
// each balloon, because the count alone would not notice one that was overwritten.
TEST_F(SpeechBalloonsTest, The65thLineIsDroppedAndNoBalloonChanges) {
  for (int32_t i = 0; i < fukidashi::kPoolSize; ++i)
    manager_->ShowBalloon("Charge!", &officers_[std::size_t(i)], nullptr);
  EXPECT_EQ(manager_->CountActive(), fukidashi::kPoolSize);
  manager_->ShowBalloon("Me too!", &officers_[fukidashi::kPoolSize], nullptr);
  EXPECT_FALSE(manager_->HasBalloon(&officers_[fukidashi::kPoolSize]));
  EXPECT_EQ(manager_->CountActive(), fukidashi::kPoolSize);
  for (int32_t i = 0; i < fukidashi::kPoolSize; ++i) {
    EXPECT_EQ(manager_->GetBalloon(i)->GetSpeaker(), &officers_[std::size_t(i)]);
    EXPECT_STREQ(manager_->GetBalloon(i)->GetText(), "Charge!");
  }
  // Indexes just outside the pool, one past the end and -1, answer null, so a caller can probe
  // without a range check of its own.
  EXPECT_EQ(manager_->GetBalloon(fukidashi::kPoolSize), nullptr);
  EXPECT_EQ(manager_->GetBalloon(-1), nullptr);
}

TEST_F(SpeechBalloonsTest, ABalloonIsFreedAtTheFirstUpdateAfterThreeSeconds) {
  manager_->ShowBalloon("Forward!", &officers_[0], nullptr);
  // The pointer stays good after the balloon is freed, because freeing returns it to the pool and
  // does not delete it; the checks below read it in both states.
  CFukidashiWidget* balloon = manager_->FindBalloon(&officers_[0]);
  // The limit is strict: an age of 3,000 ms keeps the balloon and 3,001 frees it.
  Pass(3000);
  EXPECT_EQ(balloon->GetSpeaker(), &officers_[0]) << "3,000 ms is not more than 3,000";
  Pass(1);
  EXPECT_EQ(balloon->GetSpeaker(), nullptr);
  // Freeing also puts the balloon back at the free position, so its next speaker does not inherit
  // the old place.
  EXPECT_EQ(CPoint(balloon->x, balloon->y), fukidashi::kFreePosition);
  EXPECT_EQ(manager_->CountActive(), 0);
  // Pool and list are cleared in two steps: the speaker is gone at 3,001 ms, while the list entry
  // lasts until the update at 3,017. Code that walks the list can therefore meet a balloon without
  // a speaker.
  EXPECT_EQ(manager_->ListedCount(), 1u) << "a freed balloon leaves the list at the next update";
  Pass(16);
  EXPECT_EQ(manager_->ListedCount(), 0u);
}

// Both balloons are only 32 ms old at the end, so age cannot be what frees the first. The second
// has no source, which must not be taken for a source that left play.
TEST_F(SpeechBalloonsTest, ASourceLeavingPlayFreesItsBalloonAtOnce) {
  BalloonSource unit;
  manager_->ShowBalloon("Forward!", &officers_[0], &unit);
  manager_->ShowBalloon("Steady.", &officers_[1], nullptr);
  Pass(16);
  EXPECT_TRUE(manager_->HasBalloon(&officers_[0]));
  unit.onMap = false;
  Pass(16);
  EXPECT_FALSE(manager_->HasBalloon(&officers_[0]));
  EXPECT_TRUE(manager_->HasBalloon(&officers_[1]));
}

TEST_F(SpeechBalloonsTest, ARightClickFreesEveryBalloonUnderItOnlyWithOption43) {
  image_element anchor(-1);
  anchor.SetPosition(100.0f, 200.0f);
  manager_->ShowBalloon("Forward!", &officers_[0], nullptr);
  manager_->ShowBalloon("Onward!", &officers_[1], nullptr);
  manager_->ShowBalloon("Far away.", &officers_[2], nullptr);
  // Two balloons on the same anchor lie on top of each other, so one click can show that the
  // search goes on after its first hit.
  manager_->SetAnchor(&anchor, &officers_[0]);
  manager_->SetAnchor(&anchor, &officers_[1]);
  Pass(16);
  const CFukidashiWidget* balloon = manager_->FindBalloon(&officers_[0]);
  ASSERT_EQ(CPoint(balloon->x, balloon->y), CPoint(154, 203)) << "the anchor plus (54, 3)";
  // One pixel in from the top left corner, (155, 204), which both anchored balloons cover whatever
  // the width of their text.
  const CPoint inside(balloon->x + 1, balloon->y + 1);
  // The same click is made with the option off and then on, so the option is the only difference
  // between the two results.
  Options().Set(fukidashi::kRightClickOption, 0);
  manager_->OnRightClick(inside);
  EXPECT_EQ(manager_->CountActive(), 3) << "option 43 off";
  Options().Set(fukidashi::kRightClickOption, 1);
  manager_->OnRightClick(inside);
  EXPECT_FALSE(manager_->HasBalloon(&officers_[0]));
  EXPECT_FALSE(manager_->HasBalloon(&officers_[1]));
  EXPECT_TRUE(manager_->HasBalloon(&officers_[2])) << "not under the point";
}

// The width follows the measured text: one 60 pixels wide gives a badge of 60 + 12 = 72. The
// second line adds 8 to the height and moves the label down by 4, from -5 to -1.
TEST_F(SpeechBalloonsTest, TheBadgeIs32HighForOneLineAnd40ForTwoAndAsWideAsTheText) {
  struct Case {
    const char* text;
    int32_t height;
    CPoint labelAt;
  };
  const Case cases[] = {{"Forward!", 32, {-12, -5}}, {"Forward!\nFor the clan!", 40, {-12, -1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Both cases use the same officer, so the second lays out the same balloon again; a height or
    // label place left over from the one-line text would show here.
    manager_->ShowBalloon(c.text, &officers_[0], nullptr);
    const CFukidashiWidget* balloon = manager_->FindBalloon(&officers_[0]);
    ASSERT_NE(balloon, nullptr);
    const picture_widget* badge = balloon->GetBadge();
    TextSize size;
    od3d_app::GetInstance()->MeasureText(c.text, &size, 1);
    EXPECT_EQ(CPoint(badge->x, badge->y), CPoint(-21, -3));
    EXPECT_EQ(badge->height, c.height);
    EXPECT_EQ(badge->width, size.cx + 12);
    // The balloon takes the size of its badge, so a change to the badge also changes the balloon's
    // own extent.
    EXPECT_EQ(CSize(balloon->width, balloon->height), CSize(badge->width, badge->height));
    EXPECT_EQ(CPoint(balloon->GetLabel()->x, balloon->GetLabel()->y), c.labelAt);
    EXPECT_FALSE(badge->HasState(widget_state::kHidden));
    // Badge and plain frame exclude each other; a line without a source uses the badge.
    EXPECT_TRUE(balloon->GetFrame()->HasState(widget_state::kHidden));
  }
}

// Three separate reasons hide a balloon: no anchor, a hidden anchor, and suppression. None of them
// stops the clock: after three passes of 16 ms and one of 3,000 the age is 3,048, and both
// balloons are freed.
TEST_F(SpeechBalloonsTest, ABalloonNothingAnchorsStaysHiddenAndIsNotDrawnButCountsDown) {
  image_element anchor(-1);
  manager_->ShowBalloon("Forward!", &officers_[0], nullptr);
  manager_->ShowBalloon("Onward!", &officers_[1], nullptr);
  manager_->SetAnchor(&anchor, &officers_[1]);
  Pass(16);
  EXPECT_FALSE(manager_->IsBalloonShown(&officers_[0]));
  // A loose balloon is one its speaker holds but nothing carries; the attachment test below shows
  // the answer turning false once a parent is set.
  EXPECT_TRUE(manager_->HasLooseBalloon(&officers_[0]));
  EXPECT_TRUE(manager_->IsBalloonShown(&officers_[1]));
  anchor.SetHidden(true);
  Pass(16);
  EXPECT_FALSE(manager_->IsBalloonShown(&officers_[1])) << "its anchor is hidden";
  // Suppression is set before the anchor is shown again, so in the next pass it is the only thing
  // left that can hide the balloon.
  manager_->SetSuppressed(&officers_[1], true);
  anchor.SetHidden(false);
  Pass(16);
  EXPECT_FALSE(manager_->IsBalloonShown(&officers_[1])) << "suppressed";
  Pass(3000);
  EXPECT_EQ(manager_->CountActive(), 0);
}

TEST_F(SpeechBalloonsTest, InARunningFieldBattleOption40HidesEveryBalloonThatStillCountsDown) {
  image_element anchor(-1);
  manager_->ShowBalloon("Forward!", &officers_[0], nullptr);
  manager_->SetAnchor(&anchor, &officers_[0]);
  // The fixture puts back only the right-click option, so this one is saved here and restored at
  // the end, together with the scene's state. The checks are EXPECTs, which do not leave the test
  // early, so the restore is reached even when one fails.
  const int32_t hideInBattle = Options().Get(fukidashi::kHideInBattleOption);
  constexpr int32_t kRunningBattleState = 3;
  CKaisenScene::Get().SetState(kRunningBattleState);
  // Option 0 must leave the balloon visible in the running battle, which shows that the battle
  // state alone hides nothing.
  for (const int32_t option : {0, 1}) {
    Options().Set(fukidashi::kHideInBattleOption, option);
    Pass(16);
    EXPECT_EQ(manager_->IsBalloonShown(&officers_[0]), option == 0) << option;
  }
  // The age is 16 + 16 + 3,000 = 3,032 ms, part of it spent hidden.
  Pass(3000);
  EXPECT_EQ(manager_->CountActive(), 0) << "its three seconds ran on while hidden";
  CKaisenScene::Get().SetState(0);
  Options().Set(fukidashi::kHideInBattleOption, hideInBattle);
}

TEST_F(SpeechBalloonsTest, ACounterWrappingBetweenStartAndNowKeepsAFreshBalloon) {
  // The toolkit's clock is 1,000 ms short of its 32-bit wrap.
  const std::uint32_t now = GetUiHost().NowMs();
  // Moves the clock to UINT32_MAX - 999, that is 1,000 ms before the counter returns to 0.
  plat::os::AdvanceTestClockMs(std::uint64_t(UINT32_MAX - now) - 999);
  manager_->ShowBalloon("Forward!", &officers_[0], nullptr);
  ASSERT_GT(manager_->FindBalloon(&officers_[0])->GetStartTime(), UINT32_MAX - 1000);
  // The clock stands 900 ms before the wrap, while start + 3,000 has already wrapped to 2,000. A
  // test of the form now > start + 3,000 would free the balloon at an age of 100 ms; the unsigned
  // difference now - start gives the right 100.
  Pass(100);
  EXPECT_TRUE(manager_->HasBalloon(&officers_[0])) << "start + 3,000 wrapped below now";
  // Now the clock reads 500 and the start is still close to the maximum; the unsigned difference
  // is 1,500, so the balloon stays.
  Pass(1400);
  ASSERT_LT(GetUiHost().NowMs(), 1000u) << "the counter wrapped";
  EXPECT_TRUE(manager_->HasBalloon(&officers_[0]));
  // The clock reads 2,001 and the age is 100 + 1,400 + 1,501 = 3,001, the first value over the
  // limit on this side of the wrap.
  Pass(1501);
  EXPECT_FALSE(manager_->HasBalloon(&officers_[0]));
}

TEST_F(SpeechBalloonsTest, AttachedBalloonsFollowTheirParentAndLeaveItHidden) {
  widget plate(nullptr, 300, 400, 200, 40, 1);
  plate.Initialize();
  manager_->ShowBalloon("Forward!", &officers_[0], nullptr);
  // Attaching turns the screen place into one relative to the plate: (54, 3) under a parent at
  // (300, 400) becomes (-246, -397). The balloon counts as shown at once, without an anchor and
  // without a pass of the manager.
  manager_->AttachTo(&plate, &officers_[0]);
  CFukidashiWidget* balloon = manager_->FindBalloon(&officers_[0]);
  EXPECT_EQ(balloon->GetParent(), &plate);
  EXPECT_EQ(balloon->GetAbsolutePosition(), fukidashi::kFreePosition) << "its screen place kept";
  EXPECT_FALSE(manager_->HasLooseBalloon(&officers_[0]));
  EXPECT_TRUE(manager_->IsBalloonShown(&officers_[0]));
  // Detaching clears the parent and hides the balloon again, since nothing carries it any more.
  manager_->DetachFrom(&plate);
  EXPECT_EQ(balloon->GetParent(), nullptr);
  EXPECT_FALSE(manager_->IsBalloonShown(&officers_[0]));
  // Unlike expiry, which leaves the list entry until the next update, ResetAll empties the list at
  // once. The plate is a local object and must have no balloon among its children when it goes out
  // of scope.
  manager_->ResetAll();
  EXPECT_EQ(manager_->ListedCount(), 0u);
  EXPECT_EQ(plate.ChildCount(), 0);
}

// The engagements' spoken lines reach the balloons through the program's engagement view while
// the manager lives.
TEST_F(SpeechBalloonsTest, AnEngagementLineBecomesTheSpeakersBalloon) {
  GetKaisenMapView().Speak(nullptr, 1, &officers_[0], nullptr);
  EXPECT_TRUE(manager_->HasBalloon(&officers_[0]));
  // A line number without a text ends before a balloon is taken, so the speaker stays free.
  GetKaisenMapView().Speak(nullptr, 99, &officers_[1], nullptr);
  EXPECT_FALSE(manager_->HasBalloon(&officers_[1])) << "no line 99";
  // With the manager gone, a spoken line must be dropped quietly: it neither fails nor creates a
  // new manager.
  CGaikouHentouManager::Destroy();
  GetKaisenMapView().Speak(nullptr, 1, &officers_[1], nullptr);
  EXPECT_EQ(CGaikouHentouManager::Instance(), nullptr);
  // Destroy left manager_ pointing at a dead object, so a new manager is made and the pointer
  // renewed before the fixture's TearDown.
  ASSERT_TRUE(CGaikouHentouManager::Create());
  manager_ = CGaikouHentouManager::Instance();
}

// The manager also answers the units' reports, and the reporting unit becomes the balloon's
// source, so the balloon goes when the unit leaves the map. The report is shown even though the
// view says the unit has no figure there.
TEST_F(SpeechBalloonsTest, AnArmyUnitsReportBecomesItsSpeakersBalloonOverTheUnit) {
  fixtures::TestWorld world;
  CButai* unit = world.PlaceButai(4, &world.Seiryoku(1));
  CBushou* speaker = &world.Bushou(40);
  IButaiReportView* view = GetButaiReportView();
  ASSERT_NE(view, nullptr) << "the manager answers the units' reports";
  EXPECT_FALSE(view->IsShownOnMap(*unit)) << "a unit without a shown figure";
  view->ShowReport(*unit, 0, kReportMessageIds[0], speaker, CEntityRef{});
  const CFukidashiWidget* balloon = manager_->FindBalloon(speaker);
  ASSERT_NE(balloon, nullptr);
  EXPECT_EQ(balloon->GetSource(), unit);
  view->ShowReport(*unit, 0, kReportMessageIds[0], nullptr, CEntityRef{});
  EXPECT_EQ(manager_->CountActive(), 1) << "a report without a speaker shows nothing";
  CGaikouHentouManager::Destroy();
  // Only the pointer values are compared; the old view died with its manager and must not be
  // called.
  EXPECT_NE(GetButaiReportView(), view) << "the view goes with the manager";
  ASSERT_TRUE(CGaikouHentouManager::Create());
  manager_ = CGaikouHentouManager::Instance();
}

TEST_F(SpeechBalloonsTest, AFieldBattleOfficersLineBecomesHisBalloon) {
  // The recording view is a local object, so the previous view has to be set again before the test
  // ends, or the global would point at a dead one. Installing the program's view over it sends the
  // officer's line to the balloons.
  CRecordingBattleView before;
  ISimBattleView* previous = SetSimBattleView(&before);
  InstallKaisenProgramBattleView();
  GetSimBattleView().ShowSpeechBalloon("For the clan!", &officers_[2], nullptr);
  RemoveKaisenProgramBattleView();
  SetSimBattleView(previous);
  // The balloon belongs to the manager, so it outlives the battle view that passed the line on.
  ASSERT_TRUE(manager_->HasBalloon(&officers_[2]));
  EXPECT_STREQ(manager_->FindBalloon(&officers_[2])->GetText(), "For the clan!");
  EXPECT_EQ(manager_->FindBalloon(&officers_[2])->GetSource(), nullptr);
}

// The balloons over the map: a speaking commander's balloon hangs at his unit plate's portrait
// frame; each rebuild holds every balloon back and lets go those of units in view; the badge
// tells the source's side, and a base speaks in the plain frame.
class BalloonPlatesTest : public SpeechBalloonsTest {
 protected:
  // The plates talk to the balloons through the manager's PlateAnswers, so the base SetUp has to
  // create the manager first.
  void SetUp() override {
    SpeechBalloonsTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    plates_.SetHost(&host_);
    plates_.SetBalloons(&CGaikouHentouManager::PlateAnswers());
    plates_.Reset();
    plates_.mode = kBalloonPlatesMode;
  }
  // Group 4 at zoom 1: unit plates of category 19 (crest, digits, portrait).
  static constexpr std::int32_t kBalloonPlatesMode = 25;

  fixtures::MapPlateWorld world_;
  fixtures::CountingAllocator allocator_{8 * 1024 * 1024};
  mapplate_test::PlateHostDouble host_;
  // Declared last, so it is destroyed first: the allocator and the host it uses are still alive at
  // that moment.
  CMapPlateManager plates_{&allocator_};
};

TEST_F(BalloonPlatesTest, ABalloonFollowsItsUnitsPlateAndIsHeldBackWhenTheUnitLeavesTheView) {
  // A line whose source leaves play takes pool balloon 0 and frees it: the two commanders'
  // balloons lie at pool 1 and 2 behind a free one.
  BalloonSource gone;
  // Three lines take pool indexes 0, 1 and 2 in order. Freeing index 0 leaves two active balloons
  // at 1 and 2, so a loop that ran only up to CountActive() = 2 would visit 0 and 1 and miss the
  // last.
  manager_->ShowBalloon("Farewell.", &officers_[0], &gone);
  CButai* inView = world_.PlaceUnit(0, &world_.Player(), MapPoint{200, 0}, 1000);
  CButai* leaving = world_.PlaceUnit(1, &world_.Player(), MapPoint{120, 0}, 1000);
  for (CButai* unit : {inView, leaving}) unit->GetCommander()->SetKaoId(5);
  manager_->ShowBalloon("Forward!", inView->GetCommander(), inView);
  manager_->ShowBalloon("Across the river,\nthen rest.", leaving->GetCommander(), leaving);
  ASSERT_EQ(manager_->FindBalloon(leaving->GetCommander()), manager_->GetBalloon(2));
  gone.onMap = false;
  Pass(16);
  ASSERT_EQ(manager_->CountActive(), 2);

  // The rebuild hangs each balloon at its plate's frame, and the pass after it moves the balloon
  // there; without that pass the place checked below would be out of date.
  plates_.Rebuild();
  Pass(16);
  for (const CButai* unit : {inView, leaving}) {
    const CMapPlate* plate = plates_.FindPlate(unit);
    ASSERT_NE(plate, nullptr);
    const draw_element* frame = plate->Element(butai_plate::kPortraitFrame);
    const CFukidashiWidget* balloon = manager_->FindBalloon(unit->GetCommander());
    // The anchor is the element inside the plate, not the plate or the unit, so the balloon moves
    // with the portrait frame.
    EXPECT_EQ(balloon->GetAnchor(), frame);
    EXPECT_EQ(plate->ImageOf(butai_plate::kPortraitFrame), butai_plate::kFrameOwnBalloon);
    EXPECT_TRUE(balloon->IsActive());
    EXPECT_EQ(CPoint(balloon->x, balloon->y),
              CPoint(std::int32_t(frame->GetX()) + fukidashi::kFreePosition.x,
                     std::int32_t(frame->GetY()) + fukidashi::kFreePosition.y));
  }
  // A two-line badge makes the portrait frame tall, moved up; a one-line badge leaves it.
  EXPECT_EQ(plates_.FindPlate(leaving)->Slots()[butai_plate::kPortraitFrame].extra,
            CPoint(0, -butai_plate::kFrameShift));
  // The one-line case guards against a shift given to each plate with a balloon; the two-line
  // plate above is the one moved up.
  EXPECT_EQ(plates_.FindPlate(inView)->Slots()[butai_plate::kPortraitFrame].extra, CPoint(0, 0));

  // The left edge at 150 leaves the unit at x = 120 outside and the one at x = 200 inside the
  // view.
  host_.frustumLeft = 150.0f;
  plates_.Rebuild();
  Pass(16);
  EXPECT_EQ(plates_.FindPlate(leaving), nullptr);
  // Held back is not freed: the speaker still has his balloon, which is merely inactive, and his
  // plate is gone.
  EXPECT_FALSE(manager_->FindBalloon(leaving->GetCommander())->IsActive())
      << "held back although it lies behind CountActive() in the pool";
  EXPECT_TRUE(manager_->FindBalloon(inView->GetCommander())->IsActive());

  plates_.ReleasePools();
  EXPECT_EQ(manager_->CountActive(), 0) << "releasing the plates frees every balloon";
}

// The choice goes by the relation to the player's clan: his own, an ally or no clan at all, and
// the rest. The other clan is asked before and after the alliance, so the changed answer comes
// from the tie alone.
TEST_F(BalloonPlatesTest, TheBadgeTellsTheSourcesSideAndABaseSpeaksInThePlainFrame) {
  CSeiryoku* player = &world_.Player();
  CSeiryoku* other = &world_.Other();
  EXPECT_EQ(FukidashiBadgeFor(player), fukidashi::kOwnBadge);
  EXPECT_EQ(FukidashiBadgeFor(nullptr), fukidashi::kFriendBadge) << "a source without a clan";
  EXPECT_EQ(FukidashiBadgeFor(other), fukidashi::kOtherBadge);
  SetAllianceBoth(player, other, 6);
  EXPECT_EQ(FukidashiBadgeFor(other), fukidashi::kFriendBadge) << "an ally";

  // The unit belongs to the clan that has just become an ally. Which badge it gets was settled
  // above; here it matters only that a unit uses the badge and not the plain frame.
  CButai* unit = world_.PlaceUnit(0, other, MapPoint{100, 0}, 1000);
  manager_->ShowBalloon("Forward!", unit->GetCommander(), unit);
  const CFukidashiWidget* unitBalloon = manager_->FindBalloon(unit->GetCommander());
  EXPECT_FALSE(unitBalloon->GetBadge()->HasState(widget_state::kHidden));
  EXPECT_TRUE(unitBalloon->GetFrame()->HasState(widget_state::kHidden));
  CKyoten* base = world_.PlaceBase(1, *player, MapPoint{300, 300});
  // The base belongs to the player, yet its balloon shows no badge: the kind of source is what
  // picks the plain frame.
  manager_->ShowBalloon("The gates hold.", &officers_[0], base);
  const CFukidashiWidget* baseBalloon = manager_->FindBalloon(&officers_[0]);
  EXPECT_TRUE(baseBalloon->GetBadge()->HasState(widget_state::kHidden));
  EXPECT_FALSE(baseBalloon->GetFrame()->HasState(widget_state::kHidden));
}

}  // namespace
