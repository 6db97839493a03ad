// The map plate manager over a fixture world with a camera double: which objects get plates
// and in which order, the detail allotment, the highlight lists' one rebuild, the far-zoom
// anchors, the hit queries and the rebuild's allocations; and what the unit, base and tribe
// plates show.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/checks/save_anatomy.h"
#include "fixtures/world/screens/map_plate_world.h"
#include "game/screens/command/wizard/wizard_map_input_markers.h"
#include "game/screens/mapplate/map_plate_manager.h"
#include "game/ui/elements/draw_element.h"
#include "game/world/map/kaidou.h"
#include "game/world/map/map_node.h"
#include "game/world/turn/game_state.h"
#include "tests/game/screens/mapplate/map_plate_test_host.h"

namespace {

using mapplate_test::PlateHostDouble;
namespace bpl = butai_plate;
namespace kpl = kyoten_plate;

// Group 4 at zoom 1: bases 10/0, units 19/0, tribes 23/0.
constexpr std::int32_t kUnitsAndBases = 25;
// Group 6 at zoom 0: bases 4/0, tribes 25/0, units 22/0.
constexpr std::int32_t kTribesDetailed = 36;
// Group 11: bases of category -1, units 22.
constexpr std::int32_t kNoCategoryGroup = 66;

// SetUp gives the manager its host, resets it and then picks the mode, and the tests that build a
// manager of their own keep that order. From there a test places objects, changes the host
// double's answers and calls Rebuild or Update to see what the plates became.
class MapPlateManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    manager_.SetHost(&host_);
    manager_.Reset();
    manager_.mode = kUnitsAndBases;
  }

  // Keeps the order of the active list, in which the last plate is drawn on top. The plates belong
  // to the manager's pools and may stand for another object after the next Rebuild, so a result
  // should not be kept across one unless the test is about that.
  std::vector<CMapPlate*> Plates(std::int32_t kind) const {
    std::vector<CMapPlate*> out;
    for (CMapPlate* plate : manager_.ActivePlates())
      if (plate->Kind() == kind) out.push_back(plate);
    return out;
  }

  // Members are destroyed in reverse order, so the manager goes first, while the host and the
  // allocator it points to and the world its plates refer to still exist. Moving manager_ up would
  // break this.
  fixtures::MapPlateWorld world_;
  fixtures::CountingAllocator allocator_{8 * 1024 * 1024};
  PlateHostDouble host_;
  CMapPlateManager manager_{&allocator_};
};

TEST_F(MapPlateManagerTest, TheNearestTwentyUnitsWithAClanGetTheirPortraits) {
  struct Case {
    std::int32_t units;
    // When set, the nearest unit has no clan, so it is the first in line for a portrait and yet
    // may have to go without.
    bool firstWithoutClan;
    std::int32_t detailed;
  };
  // The farthest unit is placed first: the allotment goes by distance, not by list order.
  const Case cases[] = {{20, true, 20}, {21, false, 20}, {22, true, 20}};
  for (const Case& c : cases) {
    // A world and a manager of its own for each case, so no unit or plate of the case before is
    // counted. Host and allocator are shared with the fixture.
    fixtures::MapPlateWorld world;
    CMapPlateManager manager{&allocator_};
    manager.SetHost(&host_);
    manager.Reset();
    manager.mode = kUnitsAndBases;
    std::vector<CButai*> units;
    for (std::int32_t i = 0; i < c.units; ++i) {
      // The rank falls as i rises, which sets distance against list order. Of 21 units, unit 0 has
      // rank 20 and stands at x 300, while unit 20 has rank 0 and stands at x 100. So units.back()
      // is the nearest and units.front() the farthest.
      const std::int32_t rank = c.units - 1 - i;
      CSeiryoku* clan = c.firstWithoutClan && rank == 0 ? nullptr : &world.Player();
      units.push_back(world.PlaceUnit(i, clan, MapPoint{100 + rank * 10, 0}, 1000));
    }
    manager.Rebuild();
    // Every unit gets a plate whatever the allotment decides; only the detail on it is limited.
    ASSERT_EQ(manager.UnitPlateCount(), c.units);
    std::int32_t detailed = 0;
    for (CMapPlate* plate : manager.ActivePlates())
      if (plate->Kind() == map_plate::kUnitKind && plate->detail) ++detailed;
    // With 22 units the nearest has no clan and is passed over, the next 20 get their detail and
    // the farthest goes without: 1 + 20 + 1.
    EXPECT_EQ(detailed, c.detailed) << c.units;
    const CMapPlate* nearest = manager.FindPlate(units.back());
    const CMapPlate* farthest = manager.FindPlate(units.front());
    ASSERT_NE(nearest, nullptr);
    ASSERT_NE(farthest, nullptr);
    // Up to the limit nothing has to be shared out, so the clan is not asked for. Above it a unit
    // without a clan loses its portrait however near it is.
    if (c.units <= map_plate::kDetailLimit) {
      EXPECT_TRUE(nearest->detail) << "with 20 or fewer every plate, even without a clan";
    } else {
      EXPECT_EQ(nearest->detail, !c.firstWithoutClan) << c.units;
      // With 21 units the farthest misses out by one place, and with 22 the place given up by the
      // clanless unit goes to the next nearest, not to this one.
      EXPECT_FALSE(farthest->detail) << c.units;
    }
  }
}

TEST_F(MapPlateManagerTest, ObjectsOutOfViewOrHiddenGetNoPlate) {
  host_.zoom = 0;
  // One unit for each reason: 150 is near enough and shown, 250 lies beyond the 200 allowed at
  // this zoom, -50 falls left of the frustum's edge at 0, and the one at 50 would pass but is
  // hidden by the host.
  world_.PlaceUnit(0, &world_.Player(), MapPoint{150, 0}, 1000);
  world_.PlaceUnit(1, &world_.Player(), MapPoint{250, 0}, 1000);
  world_.PlaceUnit(2, &world_.Player(), MapPoint{-50, 0}, 1000);
  CButai* hidden = world_.PlaceUnit(3, &world_.Player(), MapPoint{50, 0}, 1000);
  host_.hiddenUnits.insert(hidden);
  host_.frustumLeft = 0.0f;
  // A mode is the group times 6 plus the sub-level, so 24 is group 4 at sub-level 0, which matches
  // the zoom set above.
  manager_.mode = 24;
  manager_.Rebuild();
  ASSERT_EQ(Plates(map_plate::kUnitKind).size(), 1u) << "200 units at zoom 0, in the frustum";
  EXPECT_EQ(Plates(map_plate::kUnitKind)[0]->Target(), world_.Test().World().GetButai(0));
}

TEST_F(MapPlateManagerTest, CandidatesHighlightForOneRebuild) {
  CKyoten* base = world_.PlaceBase(1, world_.Player(), MapPoint{300, 300});
  CKyoten* bases[] = {base};
  // Each of these lists serves the next Rebuild only. A caller that wants the mark to stay has to
  // set the list again before every Rebuild.
  manager_.SetCandidates(bases);
  manager_.SetFlagged(bases);
  manager_.Rebuild();
  CMapPlate* plate = manager_.FindPlate(base);
  ASSERT_NE(plate, nullptr);
  EXPECT_TRUE(plate->candidate);
  EXPECT_TRUE(plate->flagged);
  manager_.Rebuild();
  // Looked up again because a Rebuild hands the plates out anew.
  plate = manager_.FindPlate(base);
  ASSERT_NE(plate, nullptr);
  EXPECT_FALSE(plate->candidate) << "the panel assigns its list again every frame";
  EXPECT_FALSE(plate->flagged);
}

// The army plan panels' marks as the map marker state holds them, taken at every Update: the
// first list as candidates, the second as the marked frame, the focused base as the emphasised
// ring and the help-request bases as the flag; emptied, they mark nothing at the next frame.
TEST_F(MapPlateManagerTest, ThePlanPanelsMarksReachTheBasePlatesEveryFrame) {
  CKyoten* candidate = world_.PlaceBase(1, world_.Player(), MapPoint{300, 300});
  CKyoten* planned = world_.PlaceBase(2, world_.Player(), MapPoint{400, 300});
  CKyoten* plain = world_.PlaceBase(3, world_.Player(), MapPoint{500, 300});
  CKyoten* requested = world_.PlaceBase(4, world_.Other(), MapPoint{600, 300});
  // A reference to state that outlives the test, so what is written here would be seen by later
  // tests; the copy taken next is put back at the end.
  MapMarkerState& marks = GetMapMarkerState();
  const MapMarkerState before = marks;
  // planned stands in both lists and is the focus as well, so one plate has to carry three marks
  // at once. plain is in none of them and shows that the marks do not spread.
  marks.candidates = {candidate, planned};
  marks.secondMarked = {planned};
  marks.focused = planned;
  marks.provinceBases = {requested};
  host_.commandPanel = true;
  // Outside the strategy scene every base of category 8 shows the highlight frames.
  host_.strategyScene = false;
  // The flags a base's plate should have. Three of them are also compared with the picture they
  // switch on, so a flag that is set but not drawn fails too.
  struct Expected {
    const CKyoten* base;
    bool candidate, marked, emphasised, flagged;
  };
  const Expected shown[] = {{candidate, true, false, false, false},
                            {planned, true, true, true, false},
                            {plain, false, false, false, false},
                            {requested, false, false, false, true}};
  // A single frame would not be enough: a Rebuild uses the lists up, so the second Update passes
  // only if it takes the marks from the state again.
  for (std::int32_t frame = 0; frame < 2; ++frame) {
    manager_.Update();
    for (const Expected& e : shown) {
      SCOPED_TRACE(testing::Message() << "frame " << frame << " base " << e.base->GetIndex());
      const CMapPlate* plate = manager_.FindPlate(e.base);
      ASSERT_NE(plate, nullptr);
      EXPECT_EQ(plate->candidate, e.candidate);
      EXPECT_EQ(plate->marked, e.marked);
      EXPECT_EQ(plate->IsShown(kpl::kMarkedFrame), e.marked);
      EXPECT_EQ(plate->emphasised, e.emphasised);
      EXPECT_EQ(plate->IsShown(kpl::kRing), e.emphasised);
      EXPECT_EQ(plate->flagged, e.flagged);
      EXPECT_EQ(plate->IsShown(kpl::kFlaggedMarker), e.flagged);
    }
  }
  // Update also hands the focused base on to the manager itself, not only to the plate.
  EXPECT_EQ(manager_.focusObject, planned);
  // With the state emptied, the next Update must find nothing to mark, so no highlight may be
  // carried over from the frame before.
  marks = MapMarkerState{};
  manager_.Update();
  for (const Expected& e : shown) {
    const CMapPlate* plate = manager_.FindPlate(e.base);
    ASSERT_NE(plate, nullptr);
    EXPECT_FALSE(plate->candidate || plate->marked || plate->emphasised || plate->flagged)
        << e.base->GetIndex();
  }
  marks = before;
}

TEST_F(MapPlateManagerTest, ARowWithoutCategoryStillMakesPlatesThatShowNothing) {
  CKyoten* base = world_.PlaceBase(1, world_.Player(), MapPoint{300, 300});
  manager_.mode = kNoCategoryGroup;
  manager_.Rebuild();
  CMapPlate* plate = manager_.FindPlate(base);
  ASSERT_NE(plate, nullptr);
  // The row's category of -1 does not stop the plate from being made and found; it only leaves it
  // without anything to show.
  EXPECT_EQ(plate->Category(), -1);
  for (std::int32_t i = 0; i < plate->PartCount(); ++i) EXPECT_FALSE(plate->IsShown(i)) << i;
}

TEST_F(MapPlateManagerTest, MainCastlePlatesMoveToTheirProvinceAnchorsFromDistance3500) {
  constexpr std::int32_t kProvince = 5;
  // Only this base is a main castle. The second one belongs to the same province and is there to
  // pull the anchor away from the castle's own place.
  CKyoten* castle = world_.PlaceBase(1, world_.Player(), MapPoint{400, 200}, kProvince, true);
  world_.PlaceBase(2, world_.Player(), MapPoint{600, 400}, kProvince, false);
  CKyoten* branch = world_.Test().World().GetKyoten(2);
  Vector4 a, b;
  // The two positions come from the function that places plates, so the expected anchor is worked
  // out in the same world coordinates as the manager's.
  ASSERT_TRUE(PlateWorldPosition(host_, castle, &a));
  ASSERT_TRUE(PlateWorldPosition(host_, branch, &b));
  const Vector4 anchor = manager_.GetProvinceAnchor(kProvince);
  EXPECT_FLOAT_EQ(anchor.x, (a.x + b.x) / 2) << "the middle of the province's bases";
  EXPECT_FLOAT_EQ(anchor.z, (a.z + b.z) / 2);
  struct Case {
    float distance;
    CPoint at;
  };
  // The limit itself belongs to the far side: at 3499 the plate stands at the castle, at 3500 at
  // the province's anchor.
  const Case cases[] = {{3499.0f, host_.WorldToScreen(a)}, {3500.0f, host_.WorldToScreen(anchor)}};
  for (const Case& c : cases) {
    host_.distance = c.distance;
    manager_.Rebuild();
    const CMapPlate* plate = manager_.FindPlate(castle);
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->PlatePoint(), c.at) << c.distance;
  }
}

TEST_F(MapPlateManagerTest, HitQueriesAnswerOnlyForPlateKindsAndLivePlates) {
  CKyoten* base = world_.PlaceBase(1, world_.Player(), MapPoint{300, 300});
  // Placed on the same point as the first base, so one cursor position lies on both plates.
  CKyoten* faded = world_.PlaceBase(2, world_.Player(), MapPoint{300, 300});
  manager_.Rebuild();
  const CMapPlate* plate = manager_.FindPlate(base);
  ASSERT_NE(plate, nullptr);
  const draw_element* background = plate->Element(kpl::kBackground);
  ASSERT_TRUE(plate->IsShown(kpl::kBackground));
  // One pixel in from the background's corner, so the result does not depend on whether the edge
  // itself counts as a hit.
  const CPoint inside(std::int32_t(background->GetX()) + 1, std::int32_t(background->GetY()) + 1);
  // Kinds 0 to 4 are accepted and 5 is the first one refused, even for an object whose plate lies
  // under the point.
  for (std::int32_t kind = 0; kind < 5; ++kind)
    EXPECT_TRUE(manager_.HitTestObjectPlate(base, kind, inside)) << kind;
  EXPECT_FALSE(manager_.HitTestObjectPlate(base, 5, inside));
  EXPECT_FALSE(manager_.HitTestObjectPlate(nullptr, 1, inside));
  EXPECT_FALSE(manager_.HitTestObjectPlate(base, 1, CPoint(0, 0)));

  // The subject is added after the Rebuild and is skipped at once, without a new one. Its plate is
  // still there, which is why the query for plates below counts two.
  manager_.AddSubject(faded);
  GameList<CMapObject*> objects;
  manager_.CollectHitObjects(objects, inside);
  EXPECT_EQ(std::vector<CMapObject*>(objects.begin(), objects.end()),
            std::vector<CMapObject*>{base})
      << "the faded base is skipped";
  GameList<CMapPlate*> plates;
  manager_.CollectHitPlates(plates, inside);
  EXPECT_EQ(plates.size(), 2u);
  // The plates of the last Rebuild still exist at this point, so the answer comes from the switch
  // and not from an empty list.
  manager_.enabled = false;
  EXPECT_FALSE(manager_.HitTestObjectPlate(base, 1, inside));
}

TEST_F(MapPlateManagerTest, TheHoveredPlateCarriesBit31AndIsDrawnLast) {
  // The far base is placed first and the near one second, and without a hovered object the nearer
  // plate must come last in the list.
  CKyoten* far = world_.PlaceBase(1, world_.Player(), MapPoint{900, 900});
  CKyoten* near = world_.PlaceBase(2, world_.Player(), MapPoint{100, 100});
  manager_.Rebuild();
  ASSERT_EQ(manager_.ActivePlates().size(), 2u);
  EXPECT_EQ(manager_.ActivePlates().back()->Target(), near) << "nearer plates on top";
  host_.hovered = far;
  manager_.Rebuild();
  const CMapPlate* last = manager_.ActivePlates().back();
  EXPECT_EQ(last->Target(), far);
  // As the top bit of the sort key it outweighs the distance held below it, so the far base's
  // plate now sorts behind the nearer one.
  EXPECT_NE(last->sortKey & map_plate::kKeyHovered, 0u);
  EXPECT_EQ(manager_.ActivePlates().front()->sortKey & map_plate::kKeyHovered, 0u);
}

TEST_F(MapPlateManagerTest, RebuildsTakeNothingFromTheHeapAfterThePools) {
  world_.FillCrowdedMap(8000);
  // Read before the first Rebuild of this test. The five blocks were therefore taken during
  // set-up, and filling the world adds none.
  const std::int32_t requests = allocator_.Requests();
  EXPECT_EQ(requests, 5) << "one block per pool";
  EXPECT_TRUE(allocator_.AllTagged(43, 0));
  // The clock moves on by 16 each time, so work that depends on the time passed gets its turn as
  // well as the plain rebuild.
  for (std::int32_t i = 0; i < 100; ++i) {
    host_.now += 16;
    manager_.Rebuild();
  }
  // A hundred rebuilds of a crowded map leave the count of requests at five, so a Rebuild lives on
  // the pools alone.
  EXPECT_EQ(allocator_.Requests(), requests);
  // The crowded map has more units than the pool has plates. The surplus units go without a plate
  // instead of asking for more memory.
  EXPECT_EQ(manager_.UnitPlateCount(), map_plate::kUnitPoolSize) << "a full pool stops the walk";
  manager_.ReleasePools();
  EXPECT_EQ(allocator_.LiveBlocks(), 0);
  // Once the pools are gone a lookup has to answer null and must not reach into the released
  // plates.
  EXPECT_EQ(manager_.FindPlate(world_.Test().World().GetKyoten(0)), nullptr);
}

// Drawing never changes the game: what a save would write is the same after many frames of
// plates over every kind of object, highlighted, hovered and faded.
TEST_F(MapPlateManagerTest, RebuildsLeaveTheSavedWorldAsItWas) {
  world_.FillCrowdedMap(8000);
  // The first capture starts the action log's saved form; the second is the one to compare.
  fixtures::CaptureWorldBody();
  const fixtures::WorldBodyImage before = fixtures::CaptureWorldBody();
  CWorld& world = world_.Test().World();
  CKyoten* bases[] = {world.GetKyoten(0), world.GetKyoten(1)};
  // Each mode brings other rows and with them other plates and contents. 84 and 96 are groups 14
  // and 16 at sub-level 0.
  for (const std::int32_t mode : {kUnitsAndBases, kTribesDetailed, kNoCategoryGroup, 84, 96}) {
    manager_.mode = mode;
    // Set anew for each mode because the first of the five frames uses the list up. The remaining
    // four draw without candidates, so both looks are covered.
    manager_.SetCandidates(bases);
    manager_.SetMarkedStrong(bases);
    manager_.AddSubject(world.GetButai(3));
    host_.hovered = world.GetKyoten(0);
    // The command panel is open for one of the modes only, so drawing is covered with it and
    // without it.
    host_.commandPanel = mode == kTribesDetailed;
    for (std::int32_t frame = 0; frame < 5; ++frame) {
      host_.now += 16;
      manager_.Rebuild();
      manager_.Draw();
    }
  }
  manager_.HideButaiPlates();
  // Keeps the comparison from passing for nothing: without plates there would have been nothing
  // that could touch the world.
  ASSERT_FALSE(manager_.ActivePlates().empty());
  const fixtures::WorldBodyImage after = fixtures::CaptureWorldBody();
  // The summary is empty when the two captures agree. Otherwise the failure message shows what
  // differs.
  EXPECT_EQ(fixtures::SummarizeBodyDifferences(before, after), "");
}

TEST_F(MapPlateManagerTest, NothingIsBuiltWhileSuspendedDisabledOrInABattle) {
  CKyoten* base = world_.PlaceBase(1, world_.Player(), MapPoint{300, 300});
  manager_.Rebuild();
  ASSERT_EQ(manager_.ActivePlates().size(), 1u);
  // Suspension is tried together with a battle, which by itself would clear the plates. The plate
  // staying shows that suspension is looked at first.
  manager_.suspended = true;
  host_.battle = true;
  manager_.Rebuild();
  EXPECT_EQ(manager_.ActivePlates().size(), 1u) << "suspended: the last state stays";
  manager_.suspended = false;
  // Now only the battle is left, and the list is emptied.
  manager_.Rebuild();
  EXPECT_TRUE(manager_.ActivePlates().empty());
  host_.battle = false;
  // The battle is switched off in the same step, so this time only the disabled manager can be the
  // reason for the empty list.
  manager_.enabled = false;
  manager_.Rebuild();
  EXPECT_TRUE(manager_.ActivePlates().empty());
  EXPECT_EQ(manager_.FindPlate(base), nullptr);
}

TEST_F(MapPlateManagerTest, TheBattleScenesDeploymentAndCameraReturnShowNoPlates) {
  CKyoten* base = world_.PlaceBase(1, world_.Player(), MapPoint{300, 300});
  // The scene's still states outside the running battle: only 2 and 7 take the plates away.
  const struct {
    // The state as the host reports it, followed by whether the base keeps its plate in it.
    std::int32_t state;
    bool plates;
  } cases[] = {{0, true}, {1, true}, {2, false}, {7, false}, {8, true}, {9, true}};
  // The order lets the plates go and come back: 8 follows 7 on the same manager, so a state that
  // took them away must not keep them away.
  for (const auto& c : cases) {
    host_.battleScene = c.state;
    manager_.Rebuild();
    EXPECT_EQ(manager_.FindPlate(base) != nullptr, c.plates) << "state " << c.state;
  }
}

TEST_F(MapPlateManagerTest, AFieldBattlesStartTakesTheUnitPlatesDetailAwayOnce) {
  CButai* unit = world_.PlaceUnit(0, &world_.Player(), MapPoint{100, 0}, 1000);
  manager_.Rebuild();
  // Kept over the rebuilds below on purpose. The plate lies in the manager's pool, so it can still
  // be read in a battle, when the active list is empty.
  CMapPlate* plate = manager_.FindPlate(unit);
  ASSERT_NE(plate, nullptr);
  ASSERT_TRUE(plate->detail);
  // The change from no battle to battle is what counts: the first Rebuild that sees it clears the
  // detail and hides the portrait with its frame.
  host_.battle = true;
  manager_.Rebuild();
  EXPECT_FALSE(plate->detail) << "the battle's first rebuild";
  EXPECT_FALSE(plate->IsShown(bpl::kPortrait));
  EXPECT_FALSE(plate->IsShown(bpl::kPortraitFrame));
  // Set by hand while the battle goes on. If the next Rebuild cleared it again, the detail would
  // be going at each frame of the battle and not just at its start.
  plate->detail = true;
  manager_.Rebuild();
  EXPECT_TRUE(plate->detail) << "only the start hides them";
  host_.battle = false;
  manager_.Rebuild();
  // The unit must have got the same pool slot again, otherwise the check on the old pointer would
  // say nothing about this unit.
  ASSERT_EQ(manager_.FindPlate(unit), plate);
  EXPECT_TRUE(plate->detail) << "after the battle the allotment gives it back";
}

TEST_F(MapPlateManagerTest, TheSubLevelFollowsTheZoom) {
  host_.zoom = 5;
  manager_.mode = kUnitsAndBases;
  // Update keeps the group and replaces the sub-level by the zoom: group 4 gives 4 x 6 + 5 = 29 at
  // zoom 5 and 4 x 6 + 0 = 24 at zoom 0.
  manager_.Update();
  EXPECT_EQ(manager_.mode, 29);
  host_.zoom = 0;
  manager_.Update();
  EXPECT_EQ(manager_.mode, 24);
}

// Group 9 at sub-level 1: its rows hold the road plates of category 3.
constexpr std::int32_t kRoadsShown = 55;

TEST_F(MapPlateManagerTest, RoadsOfTheMarkSetThatAreOpenGetARoadPlateWithTheirGradesIcon) {
  // The mark set is one object for the whole program, so the test creates it here and destroys it
  // in its last line.
  ASSERT_TRUE(CKaidouMarkSet::Create());
  CKaidouMarkSet& marks = *CKaidouMarkSet::Get();
  // Each road stands for one case. The last argument, false for closedForGood and unjoined, leaves
  // a road unjoined; the others are joined.
  CKaidou* open = world_.PlaceRoad(3, MapPoint{400, 300}, 2);
  CKaidou* unmarked = world_.PlaceRoad(4, MapPoint{500, 300}, 1);
  CKaidou* closed = world_.PlaceRoad(5, MapPoint{600, 300}, 1);
  closed->SetClosed();
  CKaidou* closedForGood = world_.PlaceRoad(6, MapPoint{700, 300}, 0, false);
  closedForGood->SetClosedForGood(true);
  CKaidou* unjoined = world_.PlaceRoad(7, MapPoint{800, 300}, 0, false);
  // This road is not added to the set, so it must be missing from every result below. The cast
  // only uses the variable so that the compiler does not warn.
  static_cast<void>(unmarked);
  manager_.mode = kRoadsShown;
  manager_.Rebuild();
  EXPECT_TRUE(Plates(map_plate::kRoadKind).empty()) << "an empty mark set: no road plate";

  // The closed road and the unjoined one are added as well, so that their missing plates come from
  // the state of the road and not from the set.
  for (CKaidou* road : {open, closed, closedForGood, unjoined}) marks.AddUnique(road);
  manager_.mode = kUnitsAndBases;
  manager_.Rebuild();
  EXPECT_TRUE(Plates(map_plate::kRoadKind).empty()) << "a mode without road rows";
  manager_.mode = kRoadsShown;
  manager_.Rebuild();
  std::vector<const CKaidou*> roads;
  const CKaidouMarker* plate = nullptr;
  for (CMapPlate* each : Plates(map_plate::kRoadKind)) {
    // The cast holds because Plates returned road plates only.
    const auto* road = static_cast<CKaidouMarker*>(each);
    roads.push_back(road->Target());
    if (road->Target() == open) plate = road;
  }
  // The active list follows the drawing order, which is not the point here, so the roads are put
  // in order of their index before they are compared.
  std::sort(roads.begin(), roads.end(),
            [](const CKaidou* a, const CKaidou* b) { return a->GetIndex() < b->GetIndex(); });
  // Two of the four marked roads remain. closedForGood is unjoined too and gets its plate only
  // because it is closed for good, which is what sets it apart from unjoined.
  EXPECT_EQ(roads, (std::vector<const CKaidou*>{open, closedForGood}))
      << "joined or closed for good, and not closed";
  ASSERT_NE(plate, nullptr);
  // The road was placed with grade 2, and the grade is the index into the icon table.
  EXPECT_EQ(plate->ShownIcon().image, kaidou_marker::kGradeIcons[2]);
  EXPECT_TRUE(plate->IsIconShown());
  EXPECT_FALSE(plate->IsShown(0)) << "the road's name plate waits for the open flag";
  for (CMapPlate* each : Plates(map_plate::kRoadKind))
    if (each != plate) EXPECT_FALSE(each->IsShown(1)) << "an unjoined road shows no icon";
  host_.selectedRoad = open;
  manager_.Rebuild();
  // The selected look is a fixed step added to the picture of the road's grade, so the grade can
  // still be told while the road is selected.
  EXPECT_EQ(plate->ShownIcon().image, kaidou_marker::kGradeIcons[2] + kaidou_marker::kSelectedState)
      << "the road the information panels are about";
  host_.selectedRoad = nullptr;
  manager_.Rebuild();

  // The plate is centred on the road's point; the icon stands at its corner.
  const CPoint corner(400 - kaidou_marker::kPlateSize.cx / 2,
                      300 - kaidou_marker::kPlateSize.cy / 2);
  // Half the plate's size is taken off the road's point 400, 300 in both directions, so the plate
  // point is the upper left corner.
  EXPECT_EQ(plate->PlatePoint(), corner);

  // The joined road leaves the set: its pool slot goes to the unjoined one, which shows no
  // icon of the road before it.
  marks.Clear();
  // closedForGood is now the only road in the set, so it takes the slot that had held a road with
  // an icon.
  marks.AddUnique(closedForGood);
  manager_.Rebuild();
  ASSERT_EQ(Plates(map_plate::kRoadKind).size(), 1u);
  EXPECT_FALSE(Plates(map_plate::kRoadKind)[0]->IsShown(1));

  marks.Clear();
  manager_.Rebuild();
  EXPECT_TRUE(Plates(map_plate::kRoadKind).empty()) << "the command's close takes them away";
  CKaidouMarkSet::Destroy();
}

TEST_F(MapPlateManagerTest, TheRunningQuestsTargetNodesCarryNodePlatesWhereTheModeShowsThem) {
  CWorld& world = world_.Test().World();
  CKyoten* base = world_.PlaceBase(1, world_.Player(), MapPoint{300, 300});
  // A node counts only if it has a name, so the helper gives it one along with its point. Node 9,
  // used below, is left without a name for that reason.
  const auto placeNode = [&world](std::int32_t id, MapPoint at) {
    CMapNode* node = world.GetMapNode(id);
    std::strcpy(node->name, "Node");
    node->SetPoint(at);
    return node;
  };
  CMapNode* occupied = placeNode(5, MapPoint{2048, 2048});
  occupied->SetOccupantKyoten(base);
  CMapNode* empty = placeNode(6, MapPoint{3072, 2048});
  // This node is complete, with a name and a place, so only its position behind the end of the
  // list keeps it from getting a plate.
  placeNode(7, MapPoint{4096, 2048});
  std::int32_t* targets = world_.Test().GameState().QuestTargetNodes;
  // The list is read up to the first -1. Entry 2 is skipped without ending it, entry 3 ends it,
  // and entry 4 is no longer reached, which leaves nodes 5 and 6.
  targets[0] = 5;
  targets[1] = 6;
  targets[2] = 9;  // a node without a name is no node
  targets[3] = -1;
  targets[4] = 7;  // past the list's end
  const auto nodes = [this] {
    std::vector<const CMapNode*> out;
    for (CMapPlate* plate : Plates(map_plate::kNodeKind))
      out.push_back(static_cast<CMapNodeMarker*>(plate)->Node());
    // Sorted by address, as the expected pair is below, so the comparison does not depend on the
    // order in which the plates are drawn.
    std::sort(out.begin(), out.end());
    return out;
  };
  std::vector<const CMapNode*> both{occupied, empty};
  std::sort(both.begin(), both.end());

  manager_.Rebuild();  // group 4: its node row holds outside the first group
  ASSERT_EQ(nodes(), both);
  for (CMapPlate* plate : Plates(map_plate::kNodeKind)) {
    const auto* marker = static_cast<CMapNodeMarker*>(plate);
    // Part 1 is the icon: node 5 has the base as its occupant and shows it, node 6 is empty and
    // does not. Part 0, the sprite, is off for both.
    EXPECT_EQ(plate->IsShown(1), marker->Node() == occupied) << "an icon only over an occupant";
    EXPECT_FALSE(plate->IsShown(0)) << "the sprite waits for the highlight";
  }

  // The first group: the targets beside the war council's panel or with no panel open, or,
  // with no command context, under an information value other than 0 and 2.
  struct Case {
    // The command the host reports as open, or one of its two special values, and then the
    // information value it reports beside it.
    std::int32_t command;
    std::int32_t info;
    bool shown;
  };
  // Only the first three cases depend on the information value. With no open command the nodes
  // show even at 0, beside the war council they show even at 2, and command 9 hides them although
  // 1 would allow them.
  const Case cases[] = {
      {IMapPlateHost::kNoCommandContext, 1, true},  {IMapPlateHost::kNoCommandContext, 0, false},
      {IMapPlateHost::kNoCommandContext, 2, false}, {IMapPlateHost::kNoOpenCommand, 0, true},
      {map_plate::kWarCouncilCommand, 2, true},     {9, 1, false}};
  for (const Case& c : cases) {
    host_.openCommand = c.command;
    host_.info = c.info;
    // Mode 1 is group 0 at sub-level 1, the first group, where the node row has its condition.
    manager_.mode = 1;
    manager_.Rebuild();
    EXPECT_EQ(nodes().size(), c.shown ? 2u : 0u) << c.command << " " << c.info;
  }
}

// ---- the plates' contents

class MapPlateContentsTest : public MapPlateManagerTest {};

TEST_F(MapPlateContentsTest, SoldierDigitsTellExactnessAndRelationAndCentreTheRow) {
  EXPECT_EQ(world_.Player().IsPlayer(), true);
  std::array<std::int32_t, bpl::kDigitCount> pictures{};
  // The pictures run from the highest digit down, each one the set's first picture plus the digit:
  // 300 gives 30970 + 3 and then 30970 twice.
  ASSERT_EQ(SoldierDigitPictures(300, bpl::kDigitsEstimate, pictures), 3);
  EXPECT_EQ(pictures[0], 30973);
  EXPECT_EQ(pictures[1], 30970);
  EXPECT_EQ(pictures[2], 30970);
  // No soldiers give no digit at all, not a single 0.
  EXPECT_EQ(SoldierDigitPictures(0, bpl::kDigitsOwn, pictures), 0);

  struct Case {
    CSeiryoku* clan;
    std::int32_t soldiers;
    bool estimated;
    // The picture of the digit 0 in the set the case should use; the other digits follow it
    // directly.
    std::int32_t first;
  };
  // The same number of soldiers for three owners: only the picture set may differ between own,
  // other and no clan. The last case has an estimate, which uses its own set even though the clan
  // is the same as in the second.
  const Case cases[] = {{&world_.Player(), 12345, false, 30980},
                        {&world_.Other(), 12345, false, 30950},
                        {nullptr, 12345, false, 30960},
                        {&world_.Other(), 2000, true, 30970}};
  std::int32_t id = 0;
  for (const Case& c : cases) {
    CButai* unit = world_.PlaceUnit(id++, c.clan, MapPoint{100, 100}, c.soldiers, c.estimated);
    manager_.Rebuild();
    auto* plate = static_cast<CButaiPlate*>(manager_.FindPlate(unit));
    ASSERT_NE(plate, nullptr);
    ASSERT_EQ(plate->Category(), bpl::kDigitsPortrait);
    const std::int32_t n = plate->DigitsShown();
    ASSERT_GT(n, 0);
    for (std::int32_t i = 0; i < n; ++i) {
      const std::int32_t picture = plate->ImageOf(bpl::kFirstDigit + i);
      // A set has ten pictures, so a digit of the right set lies from first up to first + 9. This
      // holds for the estimate too, whose digits are not predicted here.
      EXPECT_GE(picture, c.first) << c.soldiers;
      EXPECT_LT(picture, c.first + 10) << c.soldiers;
      // The row is centred for four digits and moves by 4 pixels for each one more or less: five
      // digits give (4 - 5) x 4 = -4, three would give +4.
      EXPECT_EQ(plate->Slots()[std::size_t(bpl::kFirstDigit + i)].extra, CPoint((4 - n) * 4, 0));
    }
    // The exact cases all show 12345, so digit i is i + 1 and its picture first + 1 + i. The crest
    // moves by the same 4 pixels as the five digits, which keeps the two together.
    if (!c.estimated) {
      for (std::int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(plate->ImageOf(bpl::kFirstDigit + i), c.first + 1 + i);
      EXPECT_EQ(plate->Slots()[bpl::kCrest].extra, CPoint(-4, 0));
    }
    // All the units stand on the same point, so each is taken out before the next is placed.
    world_.Test().SetInactive(unit);
  }
}

TEST_F(MapPlateContentsTest, CategoriesWithoutContentsShowNothing) {
  CButai* unit = world_.PlaceUnit(0, &world_.Player(), MapPoint{100, 100}, 5000);
  CKyoten* base = world_.PlaceBase(1, world_.Player(), MapPoint{300, 300});
  // Plates made by hand rather than by a Rebuild, so the test itself chooses the category and the
  // detail flag, and Refresh fills the parts from the target.
  CButaiPlate unitPlate;
  unitPlate.SetTarget(unit);
  unitPlate.SetCategory(bpl::kNothing);
  // The detail flag is on, so a missing portrait can only come from the category.
  unitPlate.detail = true;
  unitPlate.Refresh(manager_);
  CKyotenPlate basePlate;
  basePlate.SetTarget(base);
  // A base plate does not accept category 11. Set all the same, it must lead to a plate without
  // any part and not to the contents of another category.
  basePlate.SetCategory(11);
  EXPECT_FALSE(basePlate.AcceptsCategory(11));
  basePlate.Refresh(manager_);
  for (std::int32_t i = 0; i < unitPlate.PartCount(); ++i) EXPECT_FALSE(unitPlate.IsShown(i)) << i;
  for (std::int32_t i = 0; i < basePlate.PartCount(); ++i) EXPECT_FALSE(basePlate.IsShown(i)) << i;
  // The icon-only category shows the own direct corps' icon alone.
  unitPlate.SetCategory(bpl::kIconOnly);
  // The plate that showed nothing is refreshed once more, so the icon has to come from the new
  // category alone.
  unitPlate.Refresh(manager_);
  EXPECT_TRUE(unitPlate.IsShown(bpl::kRelationIcon));
  EXPECT_EQ(unitPlate.ImageOf(bpl::kRelationIcon), bpl::kIconOwnDirect);
  EXPECT_FALSE(unitPlate.IsShown(bpl::kFirstDigit));
}

TEST_F(MapPlateContentsTest, ThePortraitNeedsTheDetailFlagAndAFace) {
  // One unit serves all the cases, and only its commander's face and the plate's flag change
  // between them.
  CButai* unit = world_.PlaceUnit(0, &world_.Player(), MapPoint{100, 100}, 5000);
  CBushou* commander = unit->GetCommander();
  ASSERT_NE(commander, nullptr);
  CButaiPlate plate;
  plate.SetTarget(unit);
  plate.SetCategory(bpl::kDigitsPortrait);
  struct Case {
    bool detail;
    std::int16_t face;
    bool shown;
  };
  // The portrait needs both conditions, a detail flag and a face other than -1. The last case
  // follows the one that shows it on the same plate, so Refresh also has to take a portrait away
  // again.
  for (const Case& c : {Case{true, -1, false}, Case{true, 5, true}, Case{false, 5, false}}) {
    commander->SetKaoId(c.face);
    plate.detail = c.detail;
    plate.Refresh(manager_);
    EXPECT_EQ(plate.IsShown(bpl::kPortrait), c.shown) << c.detail << " " << c.face;
    EXPECT_EQ(plate.IsShown(bpl::kPortraitFrame), c.shown) << c.detail << " " << c.face;
    if (c.shown) EXPECT_EQ(plate.ImageOf(bpl::kPortraitFrame), bpl::kFrameOwn);
    EXPECT_TRUE(plate.IsShown(bpl::kFirstDigit)) << "the digits show either way";
  }
}

TEST_F(MapPlateContentsTest, ATribeWithoutAnEntryForThePlayerShowsZeroPercent) {
  CKokujin* tribe = world_.PlaceTribe(3, 2, MapPoint{200, 100});
  manager_.mode = kTribesDetailed;
  manager_.Rebuild();
  auto* plate = static_cast<CKokujinPlate*>(manager_.FindPlate(tribe));
  ASSERT_NE(plate, nullptr);
  EXPECT_EQ(plate->Category(), kokujin_plate::kDetailed);
  // The tribe is new and holds nothing about the player, which counts as no support and must not
  // leave the text empty.
  EXPECT_STREQ(plate->PercentageText(), "0%");
  EXPECT_TRUE(plate->IsShown(kokujin_plate::kCaption));
  EXPECT_EQ(plate->ImageOf(kokujin_plate::kKindPicture), 29026);
  EXPECT_FALSE(plate->IsShown(kokujin_plate::kSupportMark));
  // Given to the player's clan, the tribe counts as fully won, and the support mark, off until
  // now, comes with it.
  tribe->GiveToClan(&world_.Player());
  manager_.Rebuild();
  // Fetched again after the Rebuild, because the plates have been handed out anew.
  plate = static_cast<CKokujinPlate*>(manager_.FindPlate(tribe));
  EXPECT_STREQ(plate->PercentageText(), "100%");
  EXPECT_TRUE(plate->IsShown(kokujin_plate::kSupportMark));
}

TEST_F(MapPlateContentsTest, MarkersTellThePlayersSecretTalksWithTheBasesResidents) {
  CKyoten* base = world_.PlaceBase(1, world_.Other(), MapPoint{30, 30});
  CBushou& resident = world_.Test().Bushou(40);
  // The marker is found by going from the base to its resident, from the resident's pact index to
  // slot 7, and from the slot to the plotting clan and the kind of talks.
  base->AddResident(0, &resident);
  CKeiryakuSlot* slot = world_.Test().GameState().GetPactSlot(7);
  ASSERT_NE(slot, nullptr);
  // The slot keeps its clan as an index in one byte, hence the cast.
  slot->plottingClan = std::uint8_t(world_.Player().GetIndex());
  slot->kind = kpl::kMarkerBTalks;
  resident.SetPactIndex(7);
  CKyotenPlate plate;
  plate.SetTarget(base);
  // Both categories show the same markers and the crest. The name is the only difference, and it
  // shows in the named category alone.
  for (const std::int32_t category : {kpl::kMarkerCategory, kpl::kNamedMarkerCategory}) {
    plate.SetCategory(category);
    plate.Refresh(manager_);
    EXPECT_FALSE(plate.IsShown(kpl::kMarkerA)) << category;
    EXPECT_TRUE(plate.IsShown(kpl::kMarkerB)) << category;
    EXPECT_FALSE(plate.IsShown(kpl::kMarkerC)) << category;
    EXPECT_EQ(plate.Slots()[kpl::kMarkerB].offset.y, 2) << "marker B stands 2 pixels lower";
    EXPECT_TRUE(plate.IsShown(kpl::kCrest));
    EXPECT_EQ(plate.IsShown(kpl::kName), category == kpl::kNamedMarkerCategory);
  }
  // Only the kind changes. The plate has to drop marker B and show marker C for the same resident
  // and the same slot.
  slot->kind = kpl::kMarkerCTalks;
  plate.SetCategory(kpl::kMarkerCategory);
  plate.Refresh(manager_);
  EXPECT_FALSE(plate.IsShown(kpl::kMarkerB));
  EXPECT_TRUE(plate.IsShown(kpl::kMarkerC));
  // 255 is the index for no pact. The slot still holds the player's talks, but nothing leads to it
  // any more, so the marker goes.
  resident.SetPactIndex(255);
  plate.Refresh(manager_);
  EXPECT_FALSE(plate.IsShown(kpl::kMarkerC)) << "no record, no marker";
}

TEST_F(MapPlateContentsTest, ThePulseRestartsEachSecondAndStaysVisibleUntilItsEnd) {
  BasePlatePulse pulse;
  // The first call starts the cycle at whatever time it is given, so the start values are expected
  // at 1000.
  pulse.Advance(1000);
  EXPECT_FLOAT_EQ(pulse.delta, -14.0f);
  EXPECT_EQ(pulse.alpha, kpl::kPulseAlpha);
  pulse.Advance(1014);
  EXPECT_FLOAT_EQ(pulse.delta, -14.0f) << "within 15 ms nothing moves";
  // 15 ms after the start is the first time that moves the pulse; 14 ms, tried just before, was
  // too early.
  pulse.Advance(1015);
  EXPECT_GT(pulse.delta, -14.0f);
  // Steps of 15 ms are the smallest that count, so this takes the pulse through the cycle in its
  // finest steps, up to 1990.
  for (std::uint32_t now = 1030; now < 2000; now += 15) {
    pulse.Advance(now);
    EXPECT_GT(pulse.alpha, 0) << now;
  }
  BasePlatePulse late;
  late.Advance(1000);
  // One long step to 999 of the 1,000 ms: the picture is almost gone but not quite, and its size
  // is near the end of its range.
  late.Advance(1999);
  EXPECT_GT(late.alpha, 0) << "never 0 before the cycle's end";
  EXPECT_LT(late.alpha, 10);
  EXPECT_GT(late.delta, 35.0f);
  // The second is over at 2000, yet this call comes 14 ms after the last one that counted and is
  // ignored. At 2014 the 15 ms are reached and the new cycle starts.
  late.Advance(2013);
  EXPECT_GT(late.delta, 35.0f) << "within 15 ms of the last advance";
  late.Advance(2014);
  EXPECT_FLOAT_EQ(late.delta, -14.0f) << "a new cycle once 1,000 ms have passed";
  EXPECT_EQ(late.alpha, kpl::kPulseAlpha);
  EXPECT_FLOAT_EQ(late.x, 7.0f);
  EXPECT_FLOAT_EQ(late.y, 9.0f);
}

TEST_F(MapPlateContentsTest, AFadedBaseIsFaintAndUntinted) {
  CKyoten* base = world_.PlaceBase(1, world_.Other(), MapPoint{300, 300});
  // With a panel open that is picking its target, a base that is no candidate would be tinted
  // dark. The base being faded as a subject has to win over that.
  host_.commandPanel = true;
  host_.targetSelection = true;
  manager_.AddSubject(base);
  manager_.Rebuild();
  const CMapPlate* plate = manager_.FindPlate(base);
  ASSERT_NE(plate, nullptr);
  // Counts the parts that were looked at, so the test cannot pass on a plate that shows nothing.
  std::int32_t shown = 0;
  for (std::int32_t i = 0; i < plate->PartCount(); ++i) {
    if (!plate->IsShown(i)) continue;
    ++shown;
    EXPECT_EQ(plate->Element(i)->GetAlpha(), map_plate::kFadedAlpha) << i;
    // The mask leaves the lower 24 bits of both colours. The top byte stays out, since a
    // difference there would hide a tint that was applied all the same.
    EXPECT_NE(plate->Element(i)->GetColour() & 0xFFFFFFu, kpl::kDimTint & 0xFFFFFFu) << i;
  }
  EXPECT_GT(shown, 0);
  // Everything else stays as it was, so the dark tint that now appears was held back by the fading
  // alone.
  manager_.ClearFaded();
  manager_.Rebuild();
  plate = manager_.FindPlate(base);
  ASSERT_TRUE(plate->IsShown(kpl::kBackground));
  EXPECT_EQ(plate->Element(kpl::kBackground)->GetColour(), kpl::kDimTint)
      << "no candidate while a panel picks its target";
}

TEST_F(MapPlateContentsTest, TheClanChoiceFramesTheChosenCrestsBasesAndDimsTheClansNotOffered) {
  CKyoten* own = world_.PlaceBase(1, world_.Player(), MapPoint{300, 300});
  CKyoten* other = world_.PlaceBase(2, world_.Other(), MapPoint{400, 300});
  // The two clans start with different crests. The cases change the second one, since the choice
  // goes by the crest and not by the clan.
  world_.Player().SetKamon(7);
  world_.Other().SetKamon(9);
  // Highlights that would show outside the choice: the subject's marked frame and the ring.
  manager_.subject = other;
  manager_.focusObject = own;
  const std::array<CKyoten*, 1> emphasised{own};
  // The value tells whether a clan is offered: the player's 0 leaves its crest plain, the other's
  // 1 gets it dimmed.
  const std::map<const CSeiryoku*, std::uint8_t> table{{&world_.Player(), 0}, {&world_.Other(), 1}};
  struct Case {
    std::int32_t mode;
    const CSeiryoku* clan;
    const CKyoten* base;
    std::int32_t otherKamon;
    bool ownFramed;
    bool otherFramed;
  };
  // Bases are framed by the chosen clan's crest: once the other clan also has 7, its base is
  // framed with the player's. A crest of -1 matches nothing, not even for the chosen clan itself,
  // and without a clan no base is framed. In base mode the given base is framed and the chosen
  // clan is not looked at.
  const Case cases[] = {
      {PlateClanChoice::kClanMode, &world_.Player(), nullptr, 9, true, false},
      {PlateClanChoice::kClanMode, &world_.Player(), nullptr, 7, true, true},
      {PlateClanChoice::kClanMode, &world_.Other(), nullptr, -1, false, false},
      {PlateClanChoice::kClanMode, nullptr, nullptr, 9, false, false},
      {PlateClanChoice::kBaseMode, &world_.Player(), other, 9, false, true},
  };
  // Group 0 (own bases of category 8, others 5: no hover frame) and group 4 (category 10).
  for (const std::int32_t mode : {0, kUnitsAndBases}) {
    for (const Case& c : cases) {
      // Set in each case, because the cases change it and the next one must not start from the
      // crest left behind.
      world_.Other().SetKamon(c.otherKamon);
      host_.clanChoice = PlateClanChoice{&table, true, c.mode, c.clan, c.base};
      // Given again before each Rebuild, which uses it up. Otherwise the missing ring would prove
      // nothing about the choice.
      manager_.SetEmphasised(emphasised);
      manager_.mode = mode;
      manager_.Rebuild();
      const CMapPlate* ownPlate = manager_.FindPlate(own);
      const CMapPlate* otherPlate = manager_.FindPlate(other);
      ASSERT_NE(ownPlate, nullptr);
      ASSERT_NE(otherPlate, nullptr);
      // The difference gives the number of the case. It works only because c is a reference into
      // the array; a copy would have an address of its own.
      const std::string at =
          "mode " + std::to_string(mode) + " case " + std::to_string(&c - cases) + ": ";
      EXPECT_EQ(ownPlate->IsShown(kpl::kMarkedFrame), c.ownFramed) << at;
      EXPECT_EQ(otherPlate->IsShown(kpl::kMarkedFrame), c.otherFramed) << at;
      EXPECT_FALSE(ownPlate->IsShown(kpl::kRing)) << at << "no ring while choosing";
      if (c.ownFramed) {
        // The frame of the choice stands 2 pixels out from the corner and is 24 wide. The ordinary
        // marked frame, checked at the end, stands 3 pixels out, so the two can be told apart.
        EXPECT_EQ(ownPlate->Slots()[kpl::kMarkedFrame].offset, CPoint(-2, -2)) << at;
        EXPECT_EQ(ownPlate->Element(kpl::kMarkedFrame)->GetWidth(), 24) << at;
      }
      EXPECT_EQ(ownPlate->Element(kpl::kCrest)->GetColour(), kpl::kPlainTint) << at;
      // The dimming does not depend on the frame: in the second and the last case the other base
      // is framed and its crest is dark all the same.
      EXPECT_EQ(otherPlate->Element(kpl::kCrest)->GetColour(), kpl::kDimTint)
          << at << "a clan the table does not offer";
    }
  }
  // Outside the set-up: the highlights as ever, no tint of the table.
  host_.clanChoice = {};
  manager_.SetEmphasised(emphasised);
  manager_.mode = 0;
  manager_.Rebuild();
  const CMapPlate* ownPlate = manager_.FindPlate(own);
  const CMapPlate* otherPlate = manager_.FindPlate(other);
  EXPECT_TRUE(ownPlate->IsShown(kpl::kRing));
  EXPECT_TRUE(otherPlate->IsShown(kpl::kMarkedFrame)) << "the subject's frame";
  EXPECT_EQ(otherPlate->Slots()[kpl::kMarkedFrame].offset, CPoint(-3, -3));
  EXPECT_EQ(otherPlate->Element(kpl::kCrest)->GetColour(), kpl::kPlainTint);
}

}  // namespace
