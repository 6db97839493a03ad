// The march-route overlay over the route overlay's road map, on a scripted game view and a
// recording route renderer: the pick machine and its clicks, the route cache and what a
// frame draws, and a unit's pick-move through the program's battle view.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "fixtures/map/route_overlay_doubles.h"
#include "fixtures/world/map/route_overlay_world.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/army/butai_commands.h"
#include "game/army/route_pool.h"
#include "game/battle/scene/kaisen_battle_view_answers.h"
#include "game/map/route/route_cache.h"
#include "game/map/route/route_overlay.h"
#include "game/screens/command/panels/military/military_plan_cmd_ctrl.h"
#include "game/screens/command/wizard/wizard_map_input_markers.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/sim_presentation.h"
#include "tests/game/map/view/view_test_stage.h"

namespace route_overlay_test {

using Site = fixtures::RouteOverlayWorld::Site;
using Call = fixtures::RecordingRouteRenderer::Call;
namespace ro = route_overlay;

// Plays march-route picks and route drawing against a scripted host, which supplies pointer, panel
// and zoom, and a recording renderer. A pick goes from mode 1 at the request to mode 2 at the next
// update, where clicks are taken, then to mode 3 while it is confirmed, and back to 0; -1 means
// that the overlay has no screen. Drawing computes units' routes into the route cache and sends
// them from there to the renderer. The overlay and the cache are single instances that the fixture
// creates and destroys around each test, in an order that matters.
CEntityRef BaseRef(CKyoten* base) {
  CEntityRef ref;
  ref.SetKyoten(base);
  return ref;
}

// The road map is built over world_ and declared after it, so it is destroyed first. Tests steer
// the overlay by setting fields of host_ and read the results from host_, renderer_ and the
// overlay itself.
class RouteOverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    roads_ = std::make_unique<fixtures::RouteOverlayWorld>(world_);
    // The cache comes before the overlay and goes after it, because the overlay fills it when
    // drawing and empties it in Release.
    CRouteCache::Create();
    CRouteOverlay::Create();
    // Stands for the sub-panel the view had before a pick. A pick puts its handler there and must
    // give this one back at its end.
    host_.panel = &previousPanel_;
    Overlay().SetScreen(&host_, &renderer_);
  }
  void TearDown() override {
    // Must come while the cache still exists. Tests that released the overlay themselves pass
    // through here a second time.
    Overlay().Release();
    CRouteOverlay::Destroy();
    CRouteCache::Destroy();
  }

  CRouteOverlay& Overlay() { return *CRouteOverlay::Instance(); }
  CRoutePickHandler& Handler() { return Overlay().Handler(); }
  CKyoten* Base(Site site) { return roads_->Base(site); }

  // A pick for the unit, in mode 2.
  void StartPick(CButai* unit, std::int32_t option = 0) {
    // The request alone leaves mode 1 with no pick unit; the update moves on to mode 2, in which
    // clicks count. Option 1 limits destinations to the player's own bases.
    Overlay().BeginPick(unit, option);
    Overlay().Update();
  }
  void Click(CKyoten* base, bool shift) {
    host_.shift = shift;
    host_.picked = BaseRef(base);
    // The release alone makes the pick, with no press before it. The point does not matter, since
    // the scripted host answers with `picked`.
    Handler().OnLButtonUp({});
    // Put back so that later pointer moves are not taken as adding a stop.
    host_.shift = false;
  }
  std::vector<CKyoten*> StopBases() {
    std::vector<CKyoten*> out;
    for (const CEntityRef& stop : Handler().Stops()) out.push_back(RouteRefBase(stop));
    return out;
  }

  viewtest::StandardSquareSize square_;
  fixtures::TestWorld world_;
  std::unique_ptr<fixtures::RouteOverlayWorld> roads_;
  fixtures::ScriptedRouteHost host_;
  fixtures::RecordingRouteRenderer renderer_;
  CGameViewSubPanel previousPanel_;
};

TEST_F(RouteOverlayTest, APickRunsFromRequestToConfirmationAndEndsOnTheEleventhUpdate) {
  CButai* unit = roads_->AddIdleUnit(Site::kA);
  Overlay().BeginPick(unit, 0);
  EXPECT_EQ(Overlay().ModeValue(), 1);
  EXPECT_EQ(host_.panel, &Handler());
  // The unit is known to the pick only from the first update on.
  EXPECT_EQ(Overlay().GetPickUnit(), nullptr);
  Overlay().Update();
  EXPECT_EQ(Overlay().ModeValue(), 2);
  EXPECT_EQ(Overlay().GetPickUnit(), unit);

  Click(Base(Site::kC), false);
  EXPECT_EQ(Overlay().ModeValue(), 3);
  EXPECT_EQ(host_.sounds, (std::vector<std::int32_t>{ro::kConfirmSound, ro::kPickedSound}));
  EXPECT_GT(Handler().PickRoute().size(), 2u);
  EXPECT_EQ(Handler().PickRoute().back(), roads_->Element(Site::kC));
  // The confirmation lasts through kConfirmFrames updates, and the one after them ends the pick.
  for (int i = 0; i < ro::kConfirmFrames; ++i) Overlay().Update();
  EXPECT_EQ(Overlay().ModeValue(), 3);
  Overlay().Update();
  EXPECT_EQ(Overlay().ModeValue(), 0);
  EXPECT_EQ(host_.panel, &previousPanel_);
  EXPECT_EQ(host_.cursor, ro::kPickCursor);

  CEntityRef destination;
  std::array<CEntityRef, 8> stops;
  // Starts at a value no pick gives, so the 0 below must have been written by the call. The stops
  // and the destination can still be read after the pick is over.
  std::int32_t count = -1;
  Overlay().GetPickStops(destination, stops, count);
  EXPECT_EQ(RouteRefBase(destination), Base(Site::kC));
  EXPECT_EQ(count, 0);
}

TEST_F(RouteOverlayTest, APickEndsAtOnceWhenItsUnitGoesOrAnotherSubPanelTakesTheView) {
  CButai* unit = roads_->AddIdleUnit(Site::kA);
  StartPick(unit);
  // Making the unit inactive does not end the pick by itself; the next update notices it and goes
  // straight to 0 without a confirmation.
  world_.SetInactive(unit);
  Overlay().Update();
  EXPECT_EQ(Overlay().ModeValue(), 0);

  CButai* other = roads_->AddIdleUnit(Site::kA);
  StartPick(other);
  CGameViewSubPanel another;
  // Another panel in the handler's place also ends the pick at the next update.
  host_.panel = &another;
  Overlay().Update();
  EXPECT_EQ(Overlay().ModeValue(), 0);
}

TEST_F(RouteOverlayTest, ARightReleaseNearItsPressCancelsThePick) {
  struct Case {
    std::int32_t dx, dy;
    bool cancels;
  };
  // 24 squared pixels is no sum of two squares: 20 is the farthest that cancels.
  const Case cases[] = {{0, 0, true}, {2, 4, true}, {4, 2, true}, {3, 4, false}, {5, 0, false}};
  CButai* unit = roads_->AddIdleUnit(Site::kA);
  for (const Case& c : cases) {
    StartPick(unit);
    host_.sounds.clear();
    // The clears add up over the cases, so each case compares with the count before it.
    const std::int32_t clears = host_.targetClears;
    Handler().OnRButtonDown({100, 100});
    Handler().OnRButtonUp({100 + c.dx, 100 + c.dy});
    // The squared distance decides: (2, 4) gives 4 + 16 = 20 and cancels, while (3, 4) and (5, 0)
    // both give 25 and leave the pick in mode 2.
    EXPECT_EQ(Overlay().ModeValue(), c.cancels ? 0 : 2) << c.dx << "," << c.dy;
    EXPECT_EQ(host_.targetClears, clears + (c.cancels ? 1 : 0));
    EXPECT_EQ(host_.sounds, c.cancels ? std::vector<std::int32_t>{ro::kCancelSound}
                                      : std::vector<std::int32_t>{});
    // The press point is forgotten at the release whether or not it cancelled.
    EXPECT_EQ(Handler().PressPoint(), (CPoint{-1, -1}));
    // A pick that was not cancelled still runs and is ended here, so that the next case starts
    // from none.
    if (!c.cancels) Overlay().EndPick();
  }
}

TEST_F(RouteOverlayTest, ShiftClicksAddAtMostEightStopsAndNoBaseTwiceInARow) {
  StartPick(roads_->AddIdleUnit(Site::kA));
  Click(Base(Site::kB), true);
  // The same base as the last stop: not added, and no sound either.
  Click(Base(Site::kB), true);
  EXPECT_EQ(StopBases(), (std::vector<CKyoten*>{Base(Site::kB)}));
  // Eight clicks that alternate C and B, starting with C. Together with the first B, the seventh
  // fills the eight places with a C, and the eighth, a B, is refused. The same base may come again
  // as long as another lies between.
  for (int i = 1; i < 9; ++i) Click(Base(i % 2 == 0 ? Site::kB : Site::kC), true);
  EXPECT_EQ(Handler().Stops().size(), 8u);
  EXPECT_EQ(StopBases().back(), Base(Site::kC));
  // One sound per stop added: the repeated click and the one beyond the limit are silent.
  EXPECT_EQ(host_.sounds, std::vector<std::int32_t>(8, ro::kStopSound));
  EXPECT_EQ(Overlay().ModeValue(), 2);
  // The route passes every stop on its way to the last one.
  EXPECT_EQ(Handler().PickRoute().back(), roads_->Element(Site::kC));
}

TEST_F(RouteOverlayTest, ADestinationAtTheLastStopsBaseDropsThatStop) {
  StartPick(roads_->AddIdleUnit(Site::kA));
  Click(Base(Site::kC), true);
  Click(Base(Site::kB), true);
  // B is already the last stop. Kept there, it would be passed as a stop and reached as the
  // destination at the same place, so it goes and C stays.
  Click(Base(Site::kB), false);
  EXPECT_EQ(StopBases(), (std::vector<CKyoten*>{Base(Site::kC)}));
  EXPECT_EQ(RouteRefBase(Handler().Destination()), Base(Site::kB));
  EXPECT_EQ(Overlay().ModeValue(), 3);
}

TEST_F(RouteOverlayTest, AFailedSearchSpeaksAndClearsTheDestinationAndTheStops) {
  StartPick(roads_->AddIdleUnit(Site::kA));
  Click(Base(Site::kB), true);
  host_.sounds.clear();
  // No route leads to this base. The failure also drops the stop at B, which was reachable, and
  // the pick still moves on to its confirmation, now with an empty destination.
  Click(Base(Site::kZ), false);
  EXPECT_EQ(host_.messages, std::vector<std::int32_t>{ro::kRouteSearchFailedMessage});
  EXPECT_EQ(host_.sounds, std::vector<std::int32_t>{ro::kRefusedSound});
  EXPECT_TRUE(Handler().Destination().IsEmpty());
  EXPECT_TRUE(Handler().Stops().empty());
  EXPECT_TRUE(Handler().PickRoute().empty());
  EXPECT_EQ(Overlay().ModeValue(), 3);

  // A stop no route reaches confirms the pick in the same way.
  StartPick(roads_->AddIdleUnit(Site::kA));
  // A reachable stop would have left the pick in mode 2; this one ends the choosing, although
  // Shift was held.
  Click(Base(Site::kZ), true);
  EXPECT_EQ(host_.messages.size(), 2u);
  EXPECT_TRUE(Handler().Stops().empty());
  EXPECT_EQ(Overlay().ModeValue(), 3);
}

TEST_F(RouteOverlayTest, WithOptionOneOnlyTheOwnBasesAreDestinations) {
  StartPick(roads_->AddIdleUnit(Site::kA), 1);
  // D is not one of the player's bases: the click is ignored and the pick goes on, so C can still
  // be chosen below.
  Click(Base(Site::kD), false);
  EXPECT_EQ(Overlay().ModeValue(), 2);
  EXPECT_TRUE(Handler().Destination().IsEmpty());
  Click(Base(Site::kC), false);
  EXPECT_EQ(Overlay().ModeValue(), 3);
}

TEST_F(RouteOverlayTest, APickMoveThroughTheProgramsBattleViewIsPickedOnTheMap) {
  CRecordingBattleView headless;
  CKaisenProgramBattleView view(headless);
  // The view is a local object, so the one installed before is kept and put back at the end of the
  // test.
  ISimBattleView* previous = SetSimBattleView(&view);
  CButai* unit = roads_->AddIdleUnit(Site::kA);
  CButaiCommandSlot slot;
  // Starting a move opens the pick on the map through the installed view. The recorder notes no
  // picking of its own, because the overlay has taken it.
  slot.Begin(unit, static_cast<std::int32_t>(ButaiCommand::kMove), nullptr);
  EXPECT_EQ(Overlay().ModeValue(), 1);
  EXPECT_EQ(host_.panel, &Handler());
  EXPECT_EQ(host_.hudRefreshes, 1);
  EXPECT_TRUE(view.startedPickings.empty());
  Overlay().Update();
  Click(Base(Site::kB), true);
  Click(Base(Site::kD), false);
  // While the map pick is still being confirmed, Confirm changes nothing and the command stays in
  // its slot.
  slot.Confirm();
  EXPECT_EQ(slot.Index(), static_cast<std::int32_t>(ButaiCommand::kMove));
  // With <= this makes kConfirmFrames + 1 updates, the number that brings the mode to 0.
  for (int i = 0; i <= ro::kConfirmFrames; ++i) Overlay().Update();
  ASSERT_EQ(view.PickingMode(), 0);
  // Now the order goes through: the slot is freed (-1) and the unit receives the destination and
  // the stop from the pick.
  slot.Confirm();
  EXPECT_EQ(slot.Index(), -1);
  EXPECT_EQ(RouteRefBase(unit->RequestedDestination()), Base(Site::kD));
  ASSERT_EQ(unit->RequestedWaypoints().size(), 1u);
  EXPECT_EQ(RouteRefBase(unit->RequestedWaypoints().front()), Base(Site::kB));
  // The order's own end of the pick leaves the view's sub-panel as the pick gave it back.
  EXPECT_EQ(host_.panel, &previousPanel_);
  // Its route is recomputed for the cache at the next frame.
  EXPECT_EQ(Overlay().StaleUnits(), (GameList<CButai*>{unit}));
  SetSimBattleView(previous);
}

// The picking kind is the starting command's (1 attack, 0 move) while its pick runs on the
// map, and no attack once the pick has ended: the move button's state reads it.
TEST_F(RouteOverlayTest, ThePickingKindIsTheStartingCommandsWhileItsPickRuns) {
  CRecordingBattleView headless;
  CKaisenProgramBattleView view(headless);
  CButai* unit = roads_->AddIdleUnit(Site::kA);
  struct Case {
    std::int32_t kind;
  };
  // For kind 1 the value visibly falls back to 0 after the cancel; for kind 0 it reads the same
  // during the pick and after it.
  for (const Case c : {Case{1}, Case{0}}) {
    SCOPED_TRACE(c.kind);
    view.StartPicking(unit, c.kind);
    EXPECT_EQ(view.PickingKind(), c.kind);
    view.CancelPicking();
    EXPECT_EQ(view.PickingKind(), 0);
  }
}

TEST_F(RouteOverlayTest, HeadlessThePicksKeepTheRecordersAnswers) {
  // Takes the screen from the overlay. With the mode at -1 the view cannot pick on the map and
  // answers from the recorder it is built on.
  Overlay().Release();
  CRecordingBattleView headless;
  CKaisenProgramBattleView view(headless);
  CButai* unit = roads_->AddIdleUnit(Site::kA);
  view.StartPicking(unit, 1);
  EXPECT_EQ(view.PickingMode(), 1);
  EXPECT_EQ(view.PickingKind(), 1);
  ASSERT_EQ(view.startedPickings.size(), 1u);
  // Starting a picking must not wake the overlay.
  EXPECT_EQ(Overlay().ModeValue(), -1);
  view.EndPicking(unit);
  EXPECT_EQ(view.endedPickings.size(), 1u);
}

TEST_F(RouteOverlayTest, HoveringABaseBuildsThePreviewsOfThePickUnitAndTheSelection) {
  CButai* unit = roads_->AddIdleUnit(Site::kA);
  CButai* other = roads_->AddIdleUnit(Site::kB);
  host_.selection = {unit, other};
  StartPick(unit);
  host_.hovered = BaseRef(Base(Site::kC));
  Handler().OnMouseMove({});
  // The pick unit is in the selection as well but gets one preview, not two. Its preview comes
  // first, and those of the other selected units follow.
  ASSERT_EQ(Handler().PreviewCount(), 2);
  EXPECT_EQ(Handler().Preview(0).front(), roads_->Element(Site::kA));
  EXPECT_EQ(Handler().Preview(0).back(), roads_->Element(Site::kC));
  EXPECT_EQ(Handler().Preview(1).front(), roads_->Element(Site::kB));
  // Over something to pick the arrow replaces the pick cursor.
  EXPECT_EQ(host_.cursor, ro::kArrowCursor);

  // With Shift a unit under the pointer gives no preview.
  host_.shift = true;
  host_.hovered.SetButai(other);
  Handler().OnMouseMove({});
  EXPECT_TRUE(Overlay().IsAddingStop());
  EXPECT_EQ(Handler().PreviewCount(), 0);
  // Nothing under the pointer: the pick cursor again.
  host_.hovered.Release();
  Handler().OnMouseMove({});
  EXPECT_EQ(host_.cursor, ro::kPickCursor);
}

// The war council's planned routes, and what it is handed to keep.
class CouncilRoutes final : public IWarCouncilRoutes {
 public:
  // Writes into the caller's span and returns how many elements are valid; `planned` must be no
  // longer than that span.
  std::int32_t PlannedRoute(const CButai&, std::span<const CMapGraphElement*> nodes) override {
    for (std::size_t i = 0; i < planned.size(); ++i) nodes[i] = planned[i];
    return std::int32_t(planned.size());
  }
  void KeepRoute(const CButai&, std::span<const CMapGraphElement* const> nodes) override {
    // Copies the pointers, because the span refers to storage that belongs to the caller.
    kept.assign(nodes.begin(), nodes.end());
  }
  std::vector<const CMapGraphElement*> planned;
  std::vector<const CMapGraphElement*> kept;
};

TEST_F(RouteOverlayTest, WhileTheWarCouncilIsOpenItsPlannedRoutesAreShownAndNewOnesKept) {
  CouncilRoutes council;
  Overlay().SetCouncilRoutes(&council);
  CButai* unit = roads_->AddMarchingUnit();
  // No pick runs here; the command and the selected unit alone decide which route is shown.
  host_.panel = nullptr;
  host_.command = ro::kWarCouncilCommand;
  host_.selected = unit;
  // No planned route: the unit's own is drawn and handed to the council.
  Overlay().Draw();
  ASSERT_FALSE(council.kept.empty());
  EXPECT_EQ(council.kept.back(), roads_->Element(Site::kC));
  // A planned route A-D is drawn instead of the unit's.
  council.planned = {roads_->Element(Site::kA), roads_->Element(Site::kB),
                     roads_->Element(Site::kD)};
  // Drops the records of the first frame, so the last segment below comes from the planned route.
  renderer_.Forget();
  Overlay().Draw();
  ASSERT_FALSE(renderer_.segments.empty());
  EXPECT_EQ(renderer_.segments.back().to, roads_->Element(Site::kD));
  // The council is a local object, so the overlay must let go of it before the test ends.
  Overlay().SetCouncilRoutes(nullptr);
}

// The plan panels' route display is the overlay unless a test installs another: their
// planned units join its shown list, and a running pick is the overlay's.
TEST_F(RouteOverlayTest, ThePlanPanelsShowTheirUnitsThroughTheOverlayByDefault) {
  // The call returns the display that was installed before, so null shows that the overlay serves
  // as the default and not as a leftover of another test.
  ASSERT_EQ(SetPlanRouteDisplay(nullptr), nullptr) << "no display installed";
  IPlanRouteDisplay* display = GetPlanRouteDisplay();
  ASSERT_NE(display, nullptr);
  CButai* unit = roads_->AddMarchingUnit();
  display->ShowUnitRoute(unit);
  EXPECT_EQ(Overlay().ShownUnits(), (GameList<CButai*>{unit}));
  display->ClearShownRoutes();
  EXPECT_TRUE(Overlay().ShownUnits().empty());
  EXPECT_FALSE(display->IsPicking());
  Overlay().BeginPick(roads_->AddIdleUnit(Site::kA), 0);
  // A pick counts as running from the request on, before any update.
  EXPECT_TRUE(display->IsPicking());
  display->EndPick();
  EXPECT_FALSE(Overlay().IsPickActive());
}

class RouteOverlayDrawTest : public RouteOverlayTest {
 protected:
  void SetUp() override {
    RouteOverlayTest::SetUp();
    // No sub-panel is open, unlike in the base fixture, so the routes of the units are what is
    // drawn.
    host_.panel = nullptr;
    // The top bar's state that shows every route.
    host_.commandState = 1;
  }
};

TEST_F(RouteOverlayDrawTest, AFullCacheLeavesTheHundredAndFirstUnitUncachedYetDrawnWhenShown) {
  std::vector<CButai*> units;
  // One unit more than the cache has entries.
  for (int i = 0; i < kRouteCacheEntries + 1; ++i) units.push_back(roads_->AddMarchingUnit());
  Overlay().Draw();
  EXPECT_TRUE(Overlay().IsCacheFilled());
  EXPECT_EQ(CRouteCache::Instance()->UsedCount(), kRouteCacheEntries);
  // The last unit found no place, yet the cache counts as filled and the others are drawn.
  EXPECT_EQ(CRouteCache::Instance()->Find(units.back()), nullptr);
  EXPECT_EQ(renderer_.Count(Call::kBeginRoute), kRouteCacheEntries);
  // Every cached route A-B-C carries its stop B.
  ASSERT_FALSE(renderer_.stopMarkers.empty());
  EXPECT_EQ(renderer_.stopMarkers.front().base, Base(Site::kB));

  renderer_.Forget();
  // A shown unit is drawn even without an entry, which makes one route more than the cache holds.
  // The shown list is emptied by that frame, so it has to be filled again for each frame.
  Overlay().ShowUnitRoute(units.back());
  Overlay().Draw();
  EXPECT_EQ(renderer_.Count(Call::kBeginRoute), kRouteCacheEntries + 1);
  EXPECT_TRUE(Overlay().ShownUnits().empty());
}

TEST_F(RouteOverlayDrawTest, AtTheFarZoomLevelsNothingIsDrawnAndTheRendererIsCleared) {
  roads_->AddMarchingUnit();
  for (std::int32_t zoom : {4, 5}) {
    renderer_.Forget();
    host_.zoom = zoom;
    // Drawn twice to show that each frame clears the renderer and starts no frame of its own.
    Overlay().Draw();
    Overlay().Draw();
    EXPECT_EQ(renderer_.clears, 2) << zoom;
    EXPECT_EQ(renderer_.frames, 0) << zoom;
  }
  host_.zoom = 3;
  Overlay().Draw();
  EXPECT_EQ(renderer_.frames, 1);
}

TEST_F(RouteOverlayDrawTest, TheTimeRunningSceneShowsNoAllRoutesAndEmptiesTheCache) {
  CButai* unit = roads_->AddMarchingUnit();
  Overlay().Draw();
  ASSERT_EQ(CRouteCache::Instance()->UsedCount(), 1);
  host_.scene = ro::kTimeRunningScene;
  EXPECT_FALSE(Overlay().ShowsAllRoutes());
  renderer_.Forget();
  // The scene change alone leaves the cache as it is; the next frame empties it.
  Overlay().Draw();
  EXPECT_EQ(CRouteCache::Instance()->UsedCount(), 0);
  EXPECT_TRUE(Overlay().CachedUnits().empty());
  EXPECT_FALSE(Overlay().IsCacheFilled());
  // The hovered unit's route still shows there.
  host_.hovered.SetButai(unit);
  Overlay().Draw();
  // The frame before drew no route, so the single one counted since Forget is the hovered unit's.
  EXPECT_EQ(renderer_.Count(Call::kBeginRoute), 1);
}

TEST_F(RouteOverlayDrawTest, TheDetailStepFollowsTheDistinctRouteElements) {
  // One long route is 1,016 elements, two are above 1,024, three above 2,048.
  const std::int32_t steps[] = {1, 2, 3};
  for (std::int32_t road = 0; road < fixtures::RouteOverlayWorld::kLongRoads; ++road) {
    CButai* unit = roads_->AddLongRouteUnit(road);
    // Puts the new unit on the stale list, whose units the next frame computes into the cache; the
    // earlier units stay there and add to the total.
    Overlay().InvalidateUnitRoute(unit);
    Overlay().Draw();
    EXPECT_EQ(Overlay().DetailStep(), steps[road]) << road + 1 << " routes";
  }
  const RouteCacheEntry* entry = CRouteCache::Instance()->Find(Overlay().CachedUnits().front());
  ASSERT_NE(entry, nullptr);
  // The entry holds the whole route even at step 3: the step thins what is drawn, not what is
  // stored.
  EXPECT_EQ(entry->nodeCount, fixtures::RouteOverlayWorld::kLongRouteElements);
}

TEST_F(RouteOverlayDrawTest, ARouteIsCachedOnceFoundPastFreedEntriesAndReleaseEmptiesTheCache) {
  CRouteCache& cache = *CRouteCache::Instance();
  CButai* first = roads_->AddMarchingUnit();
  CButai* second = roads_->AddMarchingUnit();
  ASSERT_TRUE(cache.Fill(*first));
  ASSERT_TRUE(cache.Fill(*second));
  // A unit already in the cache keeps its entry, so the count stays at 2.
  ASSERT_TRUE(cache.Fill(*first));
  EXPECT_EQ(cache.UsedCount(), 2);
  // Leaves a gap in front of the second unit's entry; the lookup must go past it and not stop at
  // the first free one.
  cache.ZeroEntry(0);
  ASSERT_NE(cache.Find(second), nullptr);
  EXPECT_EQ(cache.Find(second)->unit, second);
  Overlay().Draw();
  Overlay().Release();
  EXPECT_EQ(cache.UsedCount(), 0);
  EXPECT_EQ(Overlay().ModeValue(), -1);
}

TEST_F(RouteOverlayDrawTest, StaleUnitsAreRecomputedAndGoneUnitsLeaveTheCache) {
  CButai* unit = roads_->AddMarchingUnit();
  CButai* gone = roads_->AddMarchingUnit();
  Overlay().Draw();
  ASSERT_EQ(Overlay().CachedUnits().size(), 2u);
  CEntityRef destination = BaseRef(Base(Site::kD));
  // The cached route still leads to the old destination until the unit is marked as stale.
  unit->SetDestination(destination);
  Overlay().InvalidateUnitRoute(unit);
  // Nobody reports this unit as stale; the frame itself finds it inactive and drops it.
  world_.SetInactive(gone);
  Overlay().Draw();
  EXPECT_EQ(Overlay().CachedUnits(), (GameList<CButai*>{unit}));
  EXPECT_TRUE(Overlay().StaleUnits().empty());
  const RouteCacheEntry* entry = CRouteCache::Instance()->Find(unit);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->Nodes().back(), roads_->Element(Site::kD));
}

TEST_F(RouteOverlayDrawTest, DrawingTheRoutesLeavesTheRoutePoolAndTheUnitsAsTheyWere) {
  CButai* unit = roads_->AddMarchingUnit();
  // Finding a route may borrow from this pool, so equal counts before and after show that
  // everything was given back.
  const std::int32_t freeIds = GetRoadRoutePool().FreeIdCount();
  const std::int32_t freeCells = GetRoadRoutePool().FreeCellCount();
  host_.commandState = 0;
  host_.selected = unit;
  // The unit's route is shown first because it is selected, then through the display of all
  // routes, which covers both ways.
  Overlay().Draw();
  host_.commandState = 1;
  Overlay().Draw();
  EXPECT_GT(renderer_.Count(Call::kSegment), 0);
  EXPECT_EQ(GetRoadRoutePool().FreeIdCount(), freeIds);
  EXPECT_EQ(GetRoadRoutePool().FreeCellCount(), freeCells);
  EXPECT_EQ(unit->RequestedWaypoints().size(), 1u);
  // Showing a route must not hand it to the unit: its stop is still just requested, and it has no
  // route of its own.
  EXPECT_FALSE(unit->GetRoute().IsValid());
}

TEST_F(RouteOverlayDrawTest, APicksMarkersHighlightTheOwnBasesAndTheHoveredOne) {
  host_.commandState = 0;
  StartPick(roads_->AddIdleUnit(Site::kA), 1);
  host_.hoveredElement = roads_->Element(Site::kB);
  Overlay().Draw();
  EXPECT_EQ(host_.routeMarkerFlags, 1);
  ASSERT_EQ(renderer_.pickMarkers.size(), 5u);
  for (const auto& marker : renderer_.pickMarkers) {
    // The test takes D as the one base that is not the player's; with option 1 the others are
    // highlighted.
    const bool own = marker.element != roads_->Element(Site::kD);
    EXPECT_EQ(marker.highlighted, own);
    EXPECT_EQ(marker.hovered, marker.element == roads_->Element(Site::kB));
    // Zoom level 2 keeps the plain size.
    EXPECT_EQ(marker.sizeClass, 0);
  }
}

// While a pick's markers show, the bases the player's clan was asked to help at (for each
// asking clan its reinforcement target, else the base to defend) replace the map marker
// state's province bases, and only when there are any; however the pick ends, the list it
// replaced is emptied, so that the plates flag none of them after it. A pick that found none
// leaves the list before as it was.
TEST_F(RouteOverlayDrawTest, APickFlagsTheHelpRequestBasesUntilItEnds) {
  host_.commandState = 0;
  // A reference to the program-wide list itself, so the checks below see what the overlay puts
  // there.
  std::vector<CKyoten*>& flagged = GetMapMarkerState().provinceBases;
  // Z is asked for by no clan, so its presence or absence tells whether the list was replaced.
  flagged = {Base(Site::kZ)};
  CButai* unit = roads_->AddIdleUnit(Site::kA);
  StartPick(unit);
  Overlay().Draw();
  EXPECT_EQ(flagged, std::vector<CKyoten*>{Base(Site::kZ)}) << "nobody asked for help";
  Overlay().EndPick();
  EXPECT_EQ(flagged, std::vector<CKyoten*>{Base(Site::kZ)}) << "not the pick's list";

  roads_->player->SetEngunTarget(3, Base(Site::kD));
  roads_->player->SetEngunDefence(3, Base(Site::kC));
  roads_->player->SetEngunDefence(7, Base(Site::kB));
  // Clan 3 has both a target and a base to defend, and the target D wins, so C does not appear.
  // Clan 7 has only B to defend.
  const std::vector<CKyoten*> requested = {Base(Site::kD), Base(Site::kB)};
  enum class Ending { kConfirmed, kRightClick, kByCommand, kViewClosed };
  const struct {
    const char* how;
    Ending ending;
  } endings[] = {
      {"confirmed and timed out", Ending::kConfirmed},
      {"cancelled by a right click", Ending::kRightClick},
      {"ended by its command", Ending::kByCommand},
      {"its view closed", Ending::kViewClosed},
  };
  for (const auto& c : endings) {
    SCOPED_TRACE(c.how);
    // After Release the overlay has no screen and could not pick. That ending stands last in the
    // table, and this keeps the table free to be reordered.
    if (Overlay().ModeValue() < 0) Overlay().SetScreen(&host_, &renderer_);
    // Filled again for each ending, since the pick before left the list empty.
    flagged = {Base(Site::kZ)};
    StartPick(unit);
    Overlay().Draw();
    EXPECT_EQ(flagged, requested);
    switch (c.ending) {
      case Ending::kConfirmed:
        Click(Base(Site::kC), false);
        Overlay().Draw();
        EXPECT_EQ(flagged, requested) << "kept while the pick is confirmed";
        // One update more than the confirmation lasts, so the pick ends by itself.
        for (int i = 0; i <= ro::kConfirmFrames; ++i) Overlay().Update();
        break;
      case Ending::kRightClick:
        Handler().OnRButtonDown({10, 10});
        // Released on the point where it was pressed: a distance of 0 cancels.
        Handler().OnRButtonUp({10, 10});
        break;
      case Ending::kByCommand:
        Overlay().EndPick();
        break;
      case Ending::kViewClosed:
        Overlay().Release();
        break;
    }
    EXPECT_FALSE(Overlay().IsPickActive());
    // Emptied, not set back to Z: what the list held before the pick is gone once it has been
    // replaced.
    EXPECT_TRUE(flagged.empty());
  }
}

}  // namespace route_overlay_test
