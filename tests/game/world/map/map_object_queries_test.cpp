// Engagement queries through the world contract's registry, and the unit clusters the
// officer choice counts.
#include "game/world/map/map_object_queries.h"

#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/doubles/map_double.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/map/map_node.h"
#include "game/world/map/map_object_grid.h"
#include "game/world/map_contract.h"
#include "game/world/officers/bushou.h"
#include "game/world/sim_presentation.h"
#include "game/world/tribes/kokujin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

class MapObjectQueriesTest : public ::testing::Test {
 protected:
  // An idle lead unit of clan 3 at a position.
  CButai& Lead(std::int32_t id, MapPoint at, CMapObject* group = nullptr) {
    CButai& unit = *world_.PlaceButai(id, &world_.Seiryoku(3));
    unit.SetFlags(unit.GetFlags() | kButaiFlagNodeLead);
    unit.SetPosition(at);
    unit.SetGroupLink(group);
    list_.push_back(&unit);
    return unit;
  }

  fixtures::TestWorld world_;
  GameList<CMapObject*> list_;
};

TEST_F(MapObjectQueriesTest, EngagementsComeFromTheRegistry) {
  CKyoten* base = world_.PlaceKyoten(50, &world_.Seiryoku(2));
  CButai* a = world_.PlaceButai(1, &world_.Seiryoku(3));
  CButai* b = world_.PlaceButai(2, &world_.Seiryoku(4));
  CButai* idle = world_.PlaceButai(3, &world_.Seiryoku(4));
  world_.Contract().JoinKaisen(base, 1);
  world_.Contract().JoinKaisen(a, 1);
  world_.Contract().JoinKaisen(b, 1);
  world_.Contract().JoinKaisen(b, 2);
  EXPECT_TRUE(IsInKaisen(base));
  EXPECT_TRUE(IsInKaisen(b));
  EXPECT_FALSE(IsInKaisen(idle));
  EXPECT_FALSE(IsInKaisen(nullptr));
  EXPECT_TRUE(FindEngagementWith(a, b));
  EXPECT_FALSE(FindEngagementWith(a, idle));
  // A null other is the engage target; a base and a unit without one have none.
  EXPECT_FALSE(FindEngagementWith(base, nullptr));
  EXPECT_FALSE(FindEngagementWith(a, nullptr));

  GameList<CMapObject*> partners{idle};
  EXPECT_EQ(CollectEngagementPartners(a, partners), 2);
  EXPECT_EQ(partners, (GameList<CMapObject*>{base, b}));
  EXPECT_EQ(CollectEngagementPartners(idle, partners), 0);
  EXPECT_TRUE(partners.empty());
}

TEST_F(MapObjectQueriesTest, KeyDistanceIsTakenOnHalvedCoordinatesAndCapped) {
  struct Case {
    MapPoint a, b;
    std::int32_t distance;
  };
  for (const Case& c :
       {Case{{0, 0}, {3, 4}, 5}, Case{{100, 100}, {100, 100}, 0}, Case{{0, 0}, {32766, 0}, 32766},
        Case{{0, 0}, {32767, 0}, 32766}, Case{{0, 0}, {20000, 20000}, 28284},
        Case{{0, 0}, {40000, 0}, 32767}, Case{{-5, 0}, {7, 0}, 12}}) {
    SCOPED_TRACE(c.b.x);
    EXPECT_EQ(ClusterKeyDistance(c.a, c.b), c.distance);
  }
  // One halving keeps the root within the lost low bits.
  const std::int32_t d = ClusterKeyDistance({1, 1}, {40001, 30001});
  EXPECT_NEAR(d, 32767, 1);
}

TEST_F(MapObjectQueriesTest, ClustersCountLoneUnitsAndGroupsOnce) {
  EXPECT_EQ(CountButaiClusters(list_), 0);
  Lead(10, {0, 0});
  Lead(11, {959, 0});   // within 960 of the first
  Lead(12, {5000, 0});  // alone
  EXPECT_EQ(CountButaiClusters(list_), 2);
  // Within reach of the second only: the second's own cluster holds the first, counted
  // already, but the fourth's cluster (the second and the fourth) counts again, through the
  // second, whose key (id 11) is the smaller.
  Lead(13, {1918, 0});
  EXPECT_EQ(CountButaiClusters(list_), 3);
  Lead(14, {0, 960});  // exactly 960 away from the first: not within reach
  EXPECT_EQ(CountButaiClusters(list_), 4);
}

TEST_F(MapObjectQueriesTest, ClustersSkipOtherGroupsAndIneligibleEntries) {
  CKyoten* groupA = world_.PlaceKyoten(60, &world_.Seiryoku(3));
  CKyoten* groupB = world_.PlaceKyoten(61, &world_.Seiryoku(3));
  Lead(20, {0, 0}, groupA);
  Lead(21, {100, 0}, groupB);  // another group: not a neighbour
  EXPECT_EQ(CountButaiClusters(list_), 2);
  Lead(22, {50, 0});  // no group: neighbour of both
  EXPECT_EQ(CountButaiClusters(list_), 2);

  GameList<CMapObject*> others;
  CButai& follower = *world_.PlaceButai(30, &world_.Seiryoku(3));  // no lead flag
  CButai& tribeUnit = Lead(31, {0, 0});
  tribeUnit.SetFlags(tribeUnit.GetFlags() | CButai::kFlagTribeUnit);
  others = {nullptr, groupA, world_.PlaceKokujin(3, nullptr), &follower, &tribeUnit};
  EXPECT_EQ(CountButaiClusters(others), 0);
}

// A marker that tells when it is destroyed.
class CountingKyotenDisplay final : public IKyotenDisplay {
 public:
  explicit CountingKyotenDisplay(int* destroyed) : destroyed_(destroyed) {}
  ~CountingKyotenDisplay() override { ++*destroyed_; }
  void Bind(CKyoten* base, MapPoint cell) override {
    boundTo = base;
    boundCell = cell;
  }
  CKyoten* boundTo = nullptr;
  MapPoint boundCell{-1, -1};

 private:
  int* destroyed_;
};

// Objects on the headless map view, which sees nothing until a test says so.
class MapObjectViewTest : public ::testing::Test {
 protected:
  void SetUp() override { View().Clear(); }
  void TearDown() override { View().Clear(); }
  static CRecordingMapView& View() { return GetHeadlessMapView(); }

  // A displayed base of the clan whose main building stands at a site point (64 site units
  // to a 1,024-unit cell).
  CKyoten& DisplayedBase(std::int32_t id, CSeiryoku* clan, MapPoint site) {
    CKyoten& base = *world_.PlaceKyoten(id, clan);
    CShisetsuObj* building = base.GetMainBuilding();
    building->Place(building->GetShisetsu(), site, 0, CShisetsuObj::kStateStanding, false);
    world_.RepairMainBuilding(&base);
    base.RefreshPosition();
    base.SetDisplay(std::make_unique<CountingKyotenDisplay>(&destroyed_));
    View().visibleCells.push_back(base.GetDisplayCell());
    return base;
  }

  fixtures::TestWorld world_;
  int destroyed_ = 0;
};

TEST_F(MapObjectViewTest, ABasesMarkerIsBoundToItsCellAndReplacedMarkersAreDestroyed) {
  CKyoten& base = *world_.PlaceKyoten(40, &world_.Seiryoku(2));
  CShisetsuObj* building = base.GetMainBuilding();
  building->Place(building->GetShisetsu(), {192, 640}, 0, CShisetsuObj::kStateStanding, false);
  base.RefreshPosition();
  EXPECT_FALSE(base.IsDisplayed());  // no marker
  auto first = std::make_unique<CountingKyotenDisplay>(&destroyed_);
  CountingKyotenDisplay* marker = first.get();
  base.SetDisplay(std::move(first));
  EXPECT_EQ(marker->boundTo, &base);
  EXPECT_EQ(marker->boundCell, (MapPoint{3, 10}));  // 3,072 / 1,024 and 10,240 / 1,024
  EXPECT_FALSE(base.IsDisplayed());                 // its cell is not visible
  View().visibleCells.push_back({3, 10});
  EXPECT_TRUE(base.IsDisplayed());
  base.SetDisplay(std::make_unique<CountingKyotenDisplay>(&destroyed_));
  EXPECT_EQ(destroyed_, 1);
  base.Reset();
  EXPECT_EQ(destroyed_, 2);
  EXPECT_EQ(base.GetDisplay(), nullptr);
}

TEST_F(MapObjectViewTest, WorldPositionsOfBasesTribesAndUnits) {
  WorldPoint at;
  EXPECT_FALSE(world_.World().GetKyoten(7)->GetWorldPosition(at));  // no main building
  CKyoten& base = DisplayedBase(40, &world_.Seiryoku(2), {64, 128});
  ASSERT_TRUE(base.GetWorldPosition(at));
  EXPECT_EQ(at, (WorldPoint{1024.0f, 0.0f, 2048.0f, 1.0f}));

  CKokujin* tribe = world_.PlaceKokujin(5, nullptr);
  EXPECT_FALSE(tribe->GetWorldPosition(at));  // no building
  CShisetsuObj* site = world_.World().GetShisetsuObj(300);
  tribe->SetBuilding(site);
  EXPECT_FALSE(tribe->IsDisplayed());  // no model
  BuildingModelInfo model;
  model.position = {5.0f, 6.0f, 7.0f, 1.0f};
  View().buildingModels.push_back({site, model});
  EXPECT_TRUE(tribe->IsDisplayed());
  ASSERT_TRUE(tribe->GetWorldPosition(at));
  EXPECT_EQ(at, model.position);

  CButai* unit = world_.PlaceButai(9, &world_.Seiryoku(2));
  unit->SetPosition({300, 400});
  ASSERT_TRUE(unit->GetWorldPosition(at));  // no display object: its map position
  EXPECT_EQ(at, (WorldPoint{300.0f, 0.0f, 400.0f, 1.0f}));
  EXPECT_FALSE(unit->IsDisplayed());
  View().unitDisplays.push_back({unit, true, 55.0f, {1.0f, 2.0f, 3.0f, 1.0f}});
  EXPECT_TRUE(unit->IsDisplayed());
  ASSERT_TRUE(unit->GetWorldPosition(at));
  EXPECT_EQ(at, (WorldPoint{1.0f, 2.0f, 3.0f, 1.0f}));
}

TEST_F(MapObjectViewTest, CameraDistanceIsFarForInvalidAndUndisplayedObjects) {
  constexpr float kFar = std::numeric_limits<float>::max();
  EXPECT_EQ(GetCameraDistance(nullptr), kFar);
  CKyoten& base = DisplayedBase(40, &world_.Seiryoku(2), {0, 192});  // (0, 0, 3072)
  View().camera = {0.0f, 4096.0f, 0.0f, 1.0f};
  EXPECT_FLOAT_EQ(GetCameraDistance(&base), 5120.0f);
  View().visibleCells.clear();
  EXPECT_EQ(GetCameraDistance(&base), kFar);
  CButai* unit = world_.PlaceButai(9, &world_.Seiryoku(2));
  View().unitDisplays.push_back({unit, true, 77.0f, {}});
  EXPECT_FLOAT_EQ(GetCameraDistance(unit), 77.0f);  // the distance its display keeps
  unit->SetActive(false);
  EXPECT_EQ(GetCameraDistance(unit), kFar);
}

TEST_F(MapObjectViewTest, EffectsPlayWithinTheCameraDistance) {
  CKyoten& base = DisplayedBase(40, &world_.Seiryoku(2), {0, 192});
  View().camera = {0.0f, 4096.0f, 0.0f, 1.0f};  // 5,120 away
  struct Case {
    float maxDistance;
    bool plays;
  };
  for (const Case& c :
       {Case{5120.0f, true}, Case{5119.0f, false}, Case{0.0f, true}, Case{-1.0f, true}}) {
    SCOPED_TRACE(c.maxDistance);
    View().effects.clear();
    PlayEffectAt(&base, 17, c.maxDistance);
    ASSERT_EQ(View().effects.size(), c.plays ? 1u : 0u);
    if (c.plays) {
      EXPECT_EQ(View().effects[0].id, 17);
      EXPECT_FALSE(View().effects[0].hasDirection);
    }
  }
  View().effects.clear();
  View().visibleCells.clear();
  PlayEffectAt(&base, 17, 0.0f);
  PlayPositionalSound(&base, 3);
  EXPECT_TRUE(View().effects.empty());
  EXPECT_TRUE(View().positionalSounds.empty());
}

TEST_F(MapObjectViewTest, AnEffectTowardAnotherObjectIsTurnedHorizontally) {
  CKyoten& from = DisplayedBase(40, &world_.Seiryoku(2), {0, 0});
  CKyoten& east = DisplayedBase(41, &world_.Seiryoku(2), {192, 256});  // (3072, 0, 4096)
  CKyoten& same = DisplayedBase(42, &world_.Seiryoku(2), {0, 0});
  PlayEffectToward(&from, &east, 4, 0.0f);
  ASSERT_EQ(View().effects.size(), 1u);
  ASSERT_TRUE(View().effects[0].hasDirection);
  EXPECT_FLOAT_EQ(View().effects[0].direction[0], 0.6f);
  EXPECT_FLOAT_EQ(View().effects[0].direction[1], 0.8f);
  PlayEffectToward(&from, &same, 4, 0.0f);
  ASSERT_EQ(View().effects.size(), 2u);
  EXPECT_FALSE(View().effects[1].hasDirection);  // closer than the least direction
  // Without a valid other: the effect at the object, no farther than 300 from the camera.
  View().camera = {0.0f, 301.0f, 0.0f, 1.0f};
  PlayEffectToward(&from, nullptr, 4, 0.0f);
  EXPECT_EQ(View().effects.size(), 2u);
  View().camera = {0.0f, 300.0f, 0.0f, 1.0f};
  PlayEffectToward(&from, nullptr, 4, 0.0f);
  EXPECT_EQ(View().effects.size(), 3u);
}

TEST_F(MapObjectViewTest, SoundsTellWhetherThePlayersClanIsFriendly) {
  CSeiryoku& player = world_.Seiryoku(2);
  CSeiryoku& enemy = world_.Seiryoku(3);
  player.SetDaimyou(&world_.Bushou(2));
  enemy.SetDaimyou(&world_.Bushou(3));
  CKyoten& own = DisplayedBase(40, &player, {0, 0});
  CKyoten& hostile = DisplayedBase(41, &enemy, {64, 0});
  PlaySoundAt(&own, 8, 0.0f);  // no player clan yet
  player.SetPlayer(true);
  world_.GameState().SetPlayerGundan(own.GetGundan());
  PlaySoundAt(&own, 8, 0.0f);
  PlaySoundAt(&hostile, 9, 0.0f);
  ASSERT_EQ(View().sounds.size(), 3u);
  EXPECT_FALSE(View().sounds[0].friendly);
  EXPECT_TRUE(View().sounds[1].friendly);
  EXPECT_FALSE(View().sounds[2].friendly);
  EXPECT_EQ(View().sounds[2].id, 9);
  EXPECT_EQ(View().sounds[2].at, (WorldPoint{1024.0f, 0.0f, 0.0f, 1.0f}));
}

TEST_F(MapObjectViewTest, MapEventVoicesPickTheirPairs) {
  CKyoten& base = DisplayedBase(40, &world_.Seiryoku(2), {64, 0});
  CBushou& officer = world_.Bushou(70);
  officer.SetFamilyName("Sanada");
  PlayMapEventVoice({1, &officer, &base});
  PlayMapEventVoice({2, nullptr, &base});  // no lord: nothing
  base.SetJoushu(&officer);
  PlayMapEventVoice({2, nullptr, &base});
  PlayMapEventVoice({3, nullptr, nullptr});
  PlayMapEventVoice({4, nullptr, nullptr});
  PlayMapEventVoice({1, nullptr, &base});  // no officer: nothing
  PlayMapEventVoice({9, &officer, &base});
  const std::vector<CRecordingMapView::Voice>& v = View().voices;
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[0].officer, &officer);
  // Each event's cue draws one line of its pair.
  EXPECT_EQ(v[0].line / 2, 6 / 2);
  EXPECT_EQ(v[0].at, (WorldPoint{1024.0f, 0.0f, 0.0f, 1.0f}));
  EXPECT_EQ(v[1].line / 2, 20 / 2);
  EXPECT_EQ(v[2].officer, nullptr);
  EXPECT_EQ(v[2].line / 2, 12 / 2);
  EXPECT_FALSE(v[2].hasPoint);
  EXPECT_EQ(v[3].line / 2, 10 / 2);
}

// A tribe's scan over the spatial grid: clan 1 owns the tribe, clan 2 is at war with it,
// clan 3 is allied.
class TribeScanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(GetMapObjectGrid().Init(&allocator_));
    for (int id = 1; id <= 3; ++id) world_.Seiryoku(id).SetDaimyou(&world_.Bushou(id));
    world_.Seiryoku(1).SetDoumeiMonths(&world_.Seiryoku(3), 12);
    world_.Seiryoku(3).SetDoumeiMonths(&world_.Seiryoku(1), 12);
    tribe_ = world_.PlaceKokujin(4, &world_.Seiryoku(1));
    CShisetsuObj* site = world_.World().GetShisetsuObj(320);
    site->Place(site->GetShisetsu(), {640, 640}, 0, CShisetsuObj::kStateStanding, false);
    tribe_->SetBuilding(site);
    ASSERT_TRUE(GetMapObjectGrid().Insert(tribe_));
  }
  void TearDown() override { GetMapObjectGrid().Release(); }

  // A unit of the clan one map unit east of the tribe (or on its spot), in the grid.
  CButai* UnitNear(std::int32_t id, std::int32_t clan, bool samePlace = false) {
    CButai* unit = world_.PlaceButai(id, &world_.Seiryoku(clan));
    const MapPoint p = tribe_->GetPosition();
    unit->SetPosition({p.x + (samePlace ? 0 : 1), p.y});
    EXPECT_TRUE(GetMapObjectGrid().Insert(unit));
    return unit;
  }

  fixtures::TestWorld world_;
  fixtures::CountingAllocator allocator_;
  CKokujin* tribe_ = nullptr;
};

TEST_F(TribeScanTest, HostileUnitsAndNeighboursAreSortedOut) {
  CButai* enemy = UnitNear(1, 2);
  CButai* ally = UnitNear(2, 3);
  CButai* enemyTribeUnit = UnitNear(3, 2);
  enemyTribeUnit->SetFlags(enemyTribeUnit->GetFlags() | CButai::kFlagTribeUnit);
  world_.SetUnitOwner(enemyTribeUnit, world_.PlaceKokujin(5, &world_.Seiryoku(2)));
  CButai* ownTribeUnitOnTheSpot = UnitNear(4, 1, true);
  ownTribeUnitOnTheSpot->SetFlags(ownTribeUnitOnTheSpot->GetFlags() | CButai::kFlagTribeUnit);
  world_.SetUnitOwner(ownTribeUnitOnTheSpot, tribe_);
  EXPECT_TRUE(IsHostileMapObject(tribe_, enemyTribeUnit));
  EXPECT_FALSE(IsHostileMapObject(tribe_, ownTribeUnitOnTheSpot));
  CButai* far = world_.PlaceButai(5, &world_.Seiryoku(2));
  // Just beyond the tribe's scan radius plus the unit's contact radius.
  const std::int32_t reach = tribe_->GetScanRadius() + far->GetContactRadius();
  far->SetPosition({tribe_->GetPosition().x + reach + 1, tribe_->GetPosition().y});
  ASSERT_TRUE(GetMapObjectGrid().Insert(far));
  EXPECT_TRUE(IsHostileMapObject(tribe_, enemy));
  EXPECT_FALSE(IsHostileMapObject(tribe_, ally));

  tribe_->ScanContacts();
  EXPECT_EQ(tribe_->HostileContacts(), (GameList<CButai*>{enemy}));
  EXPECT_EQ(tribe_->Neighbours(), (GameList<CMapObject*>{ally}));
  // A tribe proper keeps its hostile contacts over the start of the next step.
  tribe_->ClearContacts();
  EXPECT_EQ(tribe_->HostileContacts().size(), 1u);
  EXPECT_TRUE(tribe_->Neighbours().empty());
}

// Army units scan at every step without emptying their lists first: a scan lists both anew
// whatever the last one left in them.
TEST_F(TribeScanTest, AScanListsTheContactsAnewOverWhatTheLastOneLeft) {
  CButai* enemy = UnitNear(1, 2);
  CButai* ally = UnitNear(2, 3);
  CButai* gone = world_.PlaceButai(6, &world_.Seiryoku(2));  // not in the grid
  tribe_->HostileContacts() = {gone, gone};
  tribe_->ScanContacts();
  EXPECT_EQ(tribe_->HostileContacts(), (GameList<CButai*>{enemy}));
  EXPECT_EQ(tribe_->Neighbours(), (GameList<CMapObject*>{ally}));
  tribe_->ScanContacts();
  EXPECT_EQ(tribe_->HostileContacts(), (GameList<CButai*>{enemy}));
  EXPECT_EQ(tribe_->Neighbours(), (GameList<CMapObject*>{ally}));
  // With the grid down nothing is found, and nothing of the last scan stays.
  GetMapObjectGrid().Release();
  tribe_->ScanContacts();
  EXPECT_TRUE(tribe_->HostileContacts().empty());
  EXPECT_TRUE(tribe_->Neighbours().empty());
}

TEST_F(TribeScanTest, NothingIsFoundWhileTheGridIsDown) {
  UnitNear(1, 2);
  GetMapObjectGrid().Release();
  tribe_->ScanContacts();
  EXPECT_TRUE(tribe_->HostileContacts().empty());
  EXPECT_TRUE(tribe_->Neighbours().empty());
}

TEST_F(MapObjectQueriesTest, AUnitsProvinceAndWorthComeFromItsNodeAndCommander) {
  fixtures::MapDouble map(world_);
  CButai* unit = world_.PlaceButai(6, &world_.Seiryoku(3));
  const CMapObject& object = *unit;
  EXPECT_EQ(object.GetKuni(), nullptr);
  EXPECT_EQ(object.GetMaxResidentWorth(), 0);
  CMapGraphVertex* vertex = map.AddVertex(33, {0, 0});
  map.Of(unit).currentVertex = vertex;
  CKuni* kuni = world_.World().GetKuni(9);
  world_.World().GetMapNode(33)->SetKuni(kuni);
  EXPECT_EQ(object.GetKuni(), kuni);
  unit->Officers() = {nullptr};
  EXPECT_EQ(object.GetMaxResidentWorth(), 0);  // no valid commander
  CBushou& commander = world_.Bushou(80);
  commander.SetFamilyName("Mori");
  commander.SetChiryaku(71);
  unit->Officers() = {&commander, &world_.Bushou(81)};
  EXPECT_EQ(object.GetMaxResidentWorth(), commander.GetChiryaku());
  EXPECT_GT(object.GetMaxResidentWorth(), 0);
}

}  // namespace
