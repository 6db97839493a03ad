// Placed-building rules: creation, removal, damage, completion, moves between bases, a
// tribe's camp and the special sites copied between bases.
#include "game/world/bases/shisetsu_obj_rules.h"

#include "fixtures/world/doubles/map_double.h"
#include "fixtures/world/test_world.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/map/map_node.h"
#include "game/world/sim_presentation.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

using ViewRequest = ISimPresentation::ViewRequest;

// Runs the building rules against a real test world and a map double. What the rules show or play
// is collected by the headless presentation and map view, which the tests then read.
class ShisetsuObjRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both recorders outlive a single test, so they are emptied before and after each one.
    // Otherwise requests from another test would be counted here.
    GetHeadlessPresentation().Clear();
    GetHeadlessMapView().Clear();
    // Only these kinds are filled in, with a build amount of 200 that becomes the full durability
    // in the tests. Kind 75 is left out, and creating it by number must fail.
    for (std::int32_t id : {0, 3, 52, 54, 56, 60}) {
      CShisetsu* kind = world_.Record<CShisetsu>(id);
      std::snprintf(kind->Name, sizeof kind->Name, "Kind%d", id);
      std::strcpy(kind->SubName, " ");
      kind->Category = 6;
      kind->BuildAmount = 200;
    }
    baseKind_ = world_.Record<CShisetsu>(3);
    // Has to follow the loop, which gives each of the kinds category 6. Category 0 makes kind 3
    // the base kind of the damage cases.
    baseKind_->Category = 0;
    otherKind_ = world_.Record<CShisetsu>(60);
  }
  void TearDown() override {
    GetHeadlessPresentation().Clear();
    GetHeadlessMapView().Clear();
  }

  // Replaces the whole map info of the kind, so fields other than the flags return to their
  // defaults. In these tests bit 1 lets a building be destroyed and bit 2 gives it an effect on
  // completion.
  void SetKindFlags(CShisetsu* kind, std::uint8_t flags) {
    ShisetsuMapInfo info;
    info.flags = flags;
    map_.SetShisetsuMapInfo(kind, info);
  }
  // Compares addresses only, so it can still be asked about a building after its removal: the
  // record stays in its table and is merely cleared.
  static bool InWorldList(const CShisetsuObj* building) {
    const auto& list = GetWorld()->GetShisetsuObjList();
    return std::find(list.begin(), list.end(), building) != list.end();
  }
  static std::int32_t CountViewRequests(ViewRequest kind) {
    const auto& all = GetHeadlessPresentation().viewRequests;
    return static_cast<std::int32_t>(
        std::count_if(all.begin(), all.end(), [&](const auto& r) { return r.kind == kind; }));
  }

  fixtures::TestWorld world_;
  // Built from world_, so it must stay declared after it.
  fixtures::MapDouble map_{world_};
  CShisetsu* baseKind_ = nullptr;
  CShisetsu* otherKind_ = nullptr;
};

TEST_F(ShisetsuObjRulesTest, CreatedBuildingsStartFromTheirStateAndShowOnTheMap) {
  // The site is given in units of 64 to a cell, so {640, 320} is cell (10, 5). The last argument
  // is the state: 2 is standing and 1 is under construction.
  CShisetsuObj* standing = CreateShisetsuObj(otherKind_, {640, 320}, 3, 2);
  ASSERT_NE(standing, nullptr);
  EXPECT_TRUE(InWorldList(standing));
  EXPECT_EQ(standing->GetTaikyuu(), 200);  // standing: complete from the start
  EXPECT_EQ(standing->GetCell(), (MapPoint{10, 5}));
  EXPECT_FALSE(map_.displays.empty());
  EXPECT_EQ(map_.displays.back().first, standing);

  CShisetsuObj* site = CreateShisetsuObjByKind(60, {64, 64}, 0, 1);
  ASSERT_NE(site, nullptr);
  EXPECT_EQ(site->GetTaikyuu(), 0);  // under construction: nothing built yet
  EXPECT_EQ(site->GetBuildState(), 1);

  EXPECT_EQ(CreateShisetsuObjByKind(75, {0, 0}, 0, 2), nullptr);  // no such kind
}

TEST_F(ShisetsuObjRulesTest, InitShowsTheBuildingOnlyInItsVisibleForm) {
  CShisetsuObj* record = GetWorld()->GetShisetsuObj(700);
  // The list is emptied so that the checks below see only what the two Init calls display.
  map_.displays.clear();
  InitShisetsuObj(record, otherKind_, {0, 0}, 0, 2);
  EXPECT_TRUE(map_.displays.empty());
  EXPECT_EQ(record->GetTaikyuu(), 200);
  // The same record is initialised a second time. Exactly one display must now be listed, which
  // shows that the first form added none.
  InitShisetsuObjVisible(record, otherKind_, {0, 0}, 0, 2);
  EXPECT_EQ(map_.displays.size(), 1u);
}

TEST_F(ShisetsuObjRulesTest, AFullTableCreatesNothing) {
  const std::int32_t count = GetRecordTableCount(RecordTable::ShisetsuObj);
  // Only records that are not yet valid are filled, so buildings the world already holds are left
  // as they are.
  for (std::int32_t id = 0; id < count; ++id)
    if (!GetWorld()->GetShisetsuObj(id)->IsValid())
      InitShisetsuObj(GetWorld()->GetShisetsuObj(id), otherKind_, {0, 0}, 0, 2);
  EXPECT_EQ(CreateShisetsuObj(otherKind_, {0, 0}, 0, 2), nullptr);
}

TEST_F(ShisetsuObjRulesTest, RemovalClearsTheRecordAndRedrawsTheBaseNode) {
  CKyoten* base = world_.PlaceKyoten(5, &world_.Seiryoku(3));
  CShisetsuObj* building = CreateShisetsuObj(otherKind_, {0, 0}, 0, 2);
  ASSERT_NE(building, nullptr);
  // Creating the building has already caused displays of its own. Both recorders are emptied so
  // that the exact counts below belong to the removal alone.
  GetHeadlessPresentation().Clear();
  map_.displays.clear();
  EXPECT_EQ(RemoveShisetsuObj(building, base), 0);
  EXPECT_FALSE(InWorldList(building));
  EXPECT_EQ(building->GetBuildState(), CShisetsuObj::kStateFree);
  EXPECT_EQ(building->GetShisetsu(), nullptr);
  ASSERT_EQ(map_.displays.size(), 1u);
  EXPECT_EQ(map_.displays[0].second, BuildingDisplayForm::Empty);
  const auto& requests = GetHeadlessPresentation().viewRequests;
  // The order matters to the two checks that follow: first the game view, then the stage node of
  // the base that was passed in. The size is asserted because the entries are then read by index.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].kind, ViewRequest::kRefreshGameView);
  EXPECT_EQ(requests[1].kind, ViewRequest::kRefreshStageNode);
  EXPECT_EQ(requests[1].value, base->GetNodeIndex());

  // A building under construction is no part of the game view's buildings.
  CShisetsuObj* site = CreateShisetsuObj(otherKind_, {0, 0}, 0, 1);
  GetHeadlessPresentation().Clear();
  // Without a base there is no node to redraw, and a site under construction does not touch the
  // game view, so no request is left at all.
  RemoveShisetsuObj(site, nullptr);
  EXPECT_TRUE(GetHeadlessPresentation().viewRequests.empty());
}

TEST_F(ShisetsuObjRulesTest, DamageRuinsOrRemovesDestroyedBuildingsByKind) {
  struct Case {
    const char* what;
    bool baseKind;
    std::uint8_t flags;
    std::uint8_t state;
    std::int32_t damage;
    bool removed;
    bool gameViewRefreshed;  // only a standing or ruined building is in the game view
  };
  // Each building starts at 100. Damage of 500 brings it to 0, and then kind, flags and state
  // decide its fate; damage of 50 leaves 50 and nothing else happens. The first two rows differ
  // only in kind: the base kind becomes a ruin before it is removed, which is why only that row
  // refreshes the game view.
  const Case cases[] = {
      {"base kind under construction is ruined first", true, 1, 1, 500, true, true},
      {"other kind under construction is removed as it is", false, 1, 1, 500, true, false},
      {"other kind standing stays at 0", false, 1, 2, 500, false, false},
      {"indestructible kind stays at 0", false, 0, 1, 500, false, false},
      {"damage short of 0 leaves it", true, 1, 2, 50, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CShisetsu* kind = c.baseKind ? baseKind_ : otherKind_;
    SetKindFlags(kind, c.flags);
    CShisetsuObj* building = CreateShisetsuObj(kind, {64, 64}, 0, c.state);
    ASSERT_NE(building, nullptr);
    // Puts all cases on the same durability, since a standing building starts at 200 and one under
    // construction at 0.
    building->SetTaikyuuQuiet(100);
    // Must come after the setup and directly before the damage, so that only requests caused by
    // the damage are counted.
    GetHeadlessPresentation().Clear();
    DamageShisetsuObj(building, c.damage, false);
    EXPECT_EQ(!InWorldList(building), c.removed);
    EXPECT_EQ(building->GetBuildState() == CShisetsuObj::kStateFree, c.removed);
    EXPECT_EQ(CountViewRequests(ViewRequest::kRefreshGameView), c.gameViewRefreshed ? 1 : 0);
    EXPECT_TRUE(GetHeadlessPresentation().effects.empty());
    // Survivors are removed so that no case leaves its building behind for the next one on the
    // same site.
    if (!c.removed) RemoveShisetsuObj(building, nullptr);
  }
}

TEST_F(ShisetsuObjRulesTest, DamageEffectsPlayAtTheBuildingWithTheFlag) {
  CShisetsuObj* building = CreateShisetsuObj(otherKind_, {64, 128}, 0, 2);
  GetHeadlessPresentation().Clear();
  // The flag asks for the effect and the sound. They arrive in different recorders: the effect in
  // the presentation, the positional sound in the map view.
  DamageShisetsuObj(building, 10, true);
  EXPECT_EQ(building->GetTaikyuu(), 190);
  ASSERT_EQ(GetHeadlessPresentation().effects.size(), 1u);
  EXPECT_EQ(GetHeadlessPresentation().effects[0].id, 40);
  ASSERT_EQ(GetHeadlessMapView().positionalSounds.size(), 1u);
  EXPECT_EQ(GetHeadlessMapView().positionalSounds[0].id, 82);
}

TEST_F(ShisetsuObjRulesTest, ATribesCampLeavesTheMapAndItsSite) {
  CKokujin* tribe = world_.PlaceKokujin(4, nullptr);
  CMapGraphVertex* vertex = map_.AddVertex(30, {0, 0});
  CShisetsuObj* camp = CreateShisetsuObj(otherKind_, {0, 0}, 0, 2);
  tribe->SetNode(vertex);
  tribe->SetBuilding(camp);
  // The occupant is set on map node 30 but asked for through the vertex, and the node number joins
  // the two. The assertion after it makes sure there is an occupant to lose.
  GetWorld()->GetMapNode(30)->SetOccupantKokujin(tribe);
  ASSERT_TRUE(HasKokujinOccupant(vertex));
  RemoveKokujinCamp(tribe);
  EXPECT_EQ(tribe->GetBuilding(), nullptr);
  EXPECT_FALSE(HasKokujinOccupant(vertex));
  EXPECT_FALSE(InWorldList(camp));

  // Without a site nothing happens.
  CShisetsuObj* other = CreateShisetsuObj(otherKind_, {0, 0}, 0, 2);
  // With no node the call must return before touching anything: the tribe keeps its building and
  // the building stays in the world list.
  tribe->SetNode(nullptr);
  tribe->SetBuilding(other);
  RemoveKokujinCamp(tribe);
  EXPECT_EQ(tribe->GetBuilding(), other);
  EXPECT_TRUE(InWorldList(other));
}

TEST_F(ShisetsuObjRulesTest, StateAndCompletionShowTheEffectOnlyForKindsThatHaveIt) {
  // Only kind 60 gets the effect bit; kind 52 stays without it and serves as the counterexample.
  SetKindFlags(otherKind_, 2);
  CShisetsuObj* with = CreateShisetsuObj(otherKind_, {64, 64}, 0, 1);
  CShisetsuObj* without = CreateShisetsuObj(world_.Record<CShisetsu>(52), {64, 64}, 0, 1);
  GetHeadlessPresentation().Clear();
  SetBuildingState(without, 2);
  EXPECT_TRUE(GetHeadlessPresentation().effects.empty());
  // The effect bit alone is not enough: going to state 3 shows nothing, and only the change to
  // state 2 does.
  SetBuildingState(with, 3);
  EXPECT_TRUE(GetHeadlessPresentation().effects.empty());
  SetBuildingState(with, 2);
  ASSERT_EQ(GetHeadlessPresentation().effects.size(), 1u);
  EXPECT_EQ(GetHeadlessPresentation().effects[0].id, 0);
  EXPECT_EQ(with->GetBuildState(), 2);

  SetKindFlags(world_.Record<CShisetsu>(56), 2);
  CShisetsuObj* tower = CreateShisetsuObj(world_.Record<CShisetsu>(56), {64, 64}, 0, 1);
  CShisetsuObj* fort = CreateShisetsuObj(otherKind_, {64, 64}, 0, 1);
  GetHeadlessPresentation().Clear();
  // The fort's kind 60 still has the effect bit. Had this call completed it, the final count of
  // effects would be 2 instead of 1.
  CompleteBuilding(fort);  // not of kind 56 or 57
  EXPECT_EQ(fort->GetBuildState(), 1);
  EXPECT_EQ(fort->GetTaikyuu(), 0);
  // Completion does three things at once: it sets the standing state, fills the durability to the
  // build amount of 200 and plays the effect.
  CompleteBuilding(tower);
  EXPECT_EQ(tower->GetBuildState(), 2);
  EXPECT_EQ(tower->GetTaikyuu(), 200);
  EXPECT_EQ(GetHeadlessPresentation().effects.size(), 1u);
}

TEST_F(ShisetsuObjRulesTest, OnlyFacilityKinds53To57MoveBetweenBases) {
  CKyoten* from = world_.PlaceKyoten(5, &world_.Seiryoku(3));
  CKyoten* to = world_.PlaceKyoten(6, &world_.Seiryoku(3));
  CShisetsuObj* tower = CreateShisetsuObj(world_.Record<CShisetsu>(54), {0, 0}, 0, 2);
  CShisetsuObj* post = CreateShisetsuObj(world_.Record<CShisetsu>(52), {0, 0}, 0, 2);
  // Both buildings start out tied to the first base from both sides, as owner and in its list, and
  // both are then asked to move. The kind number alone decides which one does.
  for (CShisetsuObj* building : {tower, post}) {
    building->SetOwnerKyoten(from);
    from->AddShisetsu(building);
    AttachShisetsuToKyoten(building, to);
  }
  EXPECT_EQ(tower->GetKyoten(), to);
  // The count must be exactly 1 at the new base and 0 at the old one, so a move neither enters the
  // building twice nor leaves it behind.
  EXPECT_EQ(std::count(to->Shisetsu().begin(), to->Shisetsu().end(), tower), 1);
  EXPECT_EQ(std::count(from->Shisetsu().begin(), from->Shisetsu().end(), tower), 0);
  EXPECT_EQ(post->GetKyoten(), from);  // kind 52 stays
  EXPECT_EQ(std::count(from->Shisetsu().begin(), from->Shisetsu().end(), post), 1);

  // A null target only detaches: the building loses its owner and leaves the list of the base it
  // stood at.
  AttachShisetsuToKyoten(tower, nullptr);
  EXPECT_EQ(tower->GetKyoten(), nullptr);
  EXPECT_TRUE(to->Shisetsu().empty());
}

TEST_F(ShisetsuObjRulesTest, SpecialSitesAreCopiedWhereBothDistrictsAreValid) {
  CKyoten* source = world_.PlaceKyoten(5, &world_.Seiryoku(3));
  CKyoten* target = world_.PlaceKyoten(6, &world_.Seiryoku(3));
  for (CKyoten* base : {source, target}) {
    base->SetDistrictCount(3);
    for (std::int32_t d = 0; d < 3; ++d) {
      base->District(d).Reset(base, d);
      // A district counts as valid through its cells, so each gets two here and one of the
      // target's is set back to 0 below.
      base->District(d).cellCount = 2;
    }
  }
  target->District(1).cellCount = 0;  // not valid
  for (std::int32_t d = 0; d < 3; ++d) {
    CKukaku& k = source->District(d);
    // Kinds 66 to 68 and x values 100 to 102 differ by district, so a copy into the wrong district
    // would show.
    k.specialKind = static_cast<std::int16_t>(66 + d);
    k.specialRotation = 2;
    k.specialShown = 1;
    k.specialX = static_cast<std::int16_t>(100 + d);
    k.specialY = 7;
  }
  CopyKukakuSpecial(source, target);
  EXPECT_EQ(target->District(0).specialKind, 66);
  EXPECT_EQ(target->District(0).specialX, 100);
  EXPECT_EQ(target->District(0).specialY, 7);
  EXPECT_EQ(target->District(0).specialShown, 1);
  EXPECT_EQ(target->District(0).specialRotation, 2);
  // The skipped district keeps -1, meaning no special site. The others are matched by index and do
  // not move up: district 2 still receives kind 68 from the source's district 2.
  EXPECT_EQ(target->District(1).specialKind, -1);
  EXPECT_EQ(target->District(2).specialKind, 68);
}

}  // namespace
