// The live formula-object resolver on the real world: the value opcodes read map objects,
// army units and bases through it from their records.
#include "game/world/live/live_formula_objects.h"

#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/doubles/map_double.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/live/live_map_contract.h"
#include "game/world/live/live_world_contract.h"
#include "game/world/map/relation_cache.h"

#include <gtest/gtest.h>

namespace {

// Each test gets its own world, with the live resolver and world contract installed globally over
// it. The constructor body runs once the members exist, and the previous pair is kept so that it
// can be put back.
class LiveFormulaObjectsTest : public ::testing::Test {
 protected:
  LiveFormulaObjectsTest() {
    CGameDate today;
    today.Set(1560, 5, 10, 8);
    world_.StartGame(today);
    previousObjects_ = SetFormulaObjects(&live_);
    previousContract_ = SetWorldContract(&contract_);
  }
  // This body runs before the members are destroyed. The slots are emptied first, so none keeps a
  // pointer into a world about to go, and both globals stop pointing at live_ and contract_ while
  // those still exist.
  ~LiveFormulaObjectsTest() override {
    ResetFormulaArgs();
    SetWorldContract(previousContract_);
    SetFormulaObjects(previousObjects_);
  }

  // Value opcode n on slot 0 holding the object.
  static std::int32_t Read(std::int32_t n, CMapObject* object) {
    // Clears what an earlier read left in the other slots, so the opcode sees this object alone.
    ResetFormulaArgs();
    GetFormulaArgs()[0].ref.SetMapObject(object);
    // The table is indexed by opcode, and the entry receives the slot number 0, not the object; it
    // has to find the object through the installed resolver.
    return GetFormulaValueTable()[n](0);
  }

  // Declared first because map_ is built on it; members are destroyed in reverse order, so the
  // world outlives the rest.
  fixtures::TestWorld world_;
  fixtures::MapDouble map_{world_};
  CLiveFormulaObjects live_;
  CLiveWorldContract contract_;
  IFormulaObjects* previousObjects_ = nullptr;
  IWorldContract* previousContract_ = nullptr;
};

TEST_F(LiveFormulaObjectsTest, AnyMapObjectGivesItsClanCorpsTribeSoldiersAndDestination) {
  CKyoten* base = world_.PlaceKyoten(30, &world_.Seiryoku(1));
  CKokujin* tribe = world_.PlaceKokujin(7, &world_.Seiryoku(1));
  CButai* tribeUnit = world_.PlaceButai(50, nullptr);
  // The unit was placed without a clan, so the tribe is its owner. It reads 0 for the player's
  // clan although the tribe itself reads 1.
  world_.SetUnitOwner(tribeUnit, tribe);
  tribeUnit->SetFlags(tribeUnit->GetFlags() | CButai::kFlagTribeUnit);
  CButai* unit = world_.PlaceButai(51, &world_.Seiryoku(2));
  unit->SetSoldiers(2345);
  CEntityRef destination;
  destination.SetKyoten(base);
  unit->Destination() = destination;
  world_.Seiryoku(1).SetPlayer(true);
  // The base's corps becomes both a corps of clan 1 and the player's corps. That gives the base 1
  // for opcodes 3 and 4, while the tribe, in the same clan, has 1 and 0.
  world_.Seiryoku(1).AddGundan(base->GetGundan(), false);
  world_.GameState().SetPlayerGundan(base->GetGundan());
  struct Case {
    CMapObject* object;
    std::int32_t playerClan, lordCorps, tribe, inKaisen, soldiers, hasDestination;
  };
  // The columns after the object follow opcodes 3 to 8 in order. The tribe's unit never had
  // soldiers set, hence its 0.
  for (const Case& c : {Case{base, 1, 1, 0, 0, base->GetSoldiers(), 0},
                        Case{tribe, 1, 0, 1, 0, tribe->GetSoldiers(), 0},
                        Case{tribeUnit, 0, 0, 1, 0, 0, 0}, Case{unit, 0, 0, 0, 0, 2345, 1}}) {
    EXPECT_EQ(Read(3, c.object), c.playerClan) << c.object->GetIndex();
    EXPECT_EQ(Read(4, c.object), c.lordCorps) << c.object->GetIndex();
    EXPECT_EQ(Read(5, c.object), c.tribe) << c.object->GetIndex();
    EXPECT_EQ(Read(6, c.object), c.inKaisen) << c.object->GetIndex();
    EXPECT_EQ(Read(7, c.object), c.soldiers) << c.object->GetIndex();
    EXPECT_EQ(Read(8, c.object), c.hasDestination) << c.object->GetIndex();
  }
  // An empty slot resolves to nothing.
  ResetFormulaArgs();
  // Goes to the table directly, since Read would fill the slot again. Without the reset, slot 0
  // would still hold the last unit and give its 2345 soldiers.
  EXPECT_EQ(GetFormulaValueTable()[7](0), 0);
}

TEST_F(LiveFormulaObjectsTest, AnArmyUnitGivesItsActionsCountersRoadElementAndModeFromItsRecord) {
  CKyoten* base = world_.PlaceKyoten(31, &world_.Seiryoku(2));
  CButai* unit = world_.PlaceButai(52, &world_.Seiryoku(1));
  // The order of the three calls matters: 1200 + 300 = 1500 is what opcode 11 gives, and the loss
  // of 500 leaves it there, while opcode 72 follows the current strength down to 1000.
  unit->SetSoldiers(1200);
  unit->AddSoldiers(300);
  unit->SubtractSoldiers(500);
  unit->SetProvisions(44);
  // A negative value shows that the sign survives the record and the opcode: 35 must give -12.
  unit->SetMarchModifier(-12);
  unit->SetPosture(2);
  CEntityRef target;
  target.SetKyoten(base);
  // The action kind 4 and the value 77 come back through opcodes 9 and 10; the base as target is
  // what opcode 58 depends on below.
  ASSERT_TRUE(unit->Actions().Push(4, target, 77));
  map_.AddVertex(80, {0, 0});
  unit->SetCurrentElement(map_.AddVertex(81, {50, 0}));
  unit->SetCurrentRoad(world_.World().GetKaidou(17));
  struct Case {
    std::int32_t opcode;
    std::int32_t value;
  };
  for (const Case& c :
       {Case{9, 4}, Case{10, 77}, Case{11, 1500}, Case{14, 44}, Case{15, CButai::kNoMission},
        Case{35, -12}, Case{48, 1}, Case{58, 1}, Case{59, 0}, Case{60, 0}, Case{62, 17},
        Case{63, 1}, Case{64, 2}, Case{67, 1}, Case{71, 1}, Case{72, 1000}, Case{73, 0}}) {
    EXPECT_EQ(Read(c.opcode, unit), c.value) << c.opcode;
  }
  // The objective goes when the base leaves the map.
  world_.SetInactive(base);
  EXPECT_EQ(Read(58, unit), 0);
}

TEST_F(LiveFormulaObjectsTest, AMarchingUnitSeesAFriendlyUnitAmongItsContacts) {
  CButai* unit = world_.PlaceButai(53, &world_.Seiryoku(1));
  CButai* friendUnit = world_.PlaceButai(54, &world_.Seiryoku(1));
  CEntityRef nowhere;
  // The action has an empty target, so the 1 expected later can come from the contact alone.
  ASSERT_TRUE(unit->Actions().Push(2, nowhere, 0));
  EXPECT_EQ(Read(57, unit), 0);
  CEntityRef contact;
  contact.SetButai(friendUnit);
  unit->Contacts().push_back(contact);
  EXPECT_EQ(Read(57, unit), 1);
  // The test leaves the contact in the list, so the 0 that follows means that a listed unit no
  // longer in play does not count.
  world_.SetInactive(friendUnit);
  EXPECT_EQ(Read(57, unit), 0);
}

TEST_F(LiveFormulaObjectsTest, ABaseGivesItsBuildingResidentsUnitsAndFlagsFromItsRecord) {
  CKyoten* base = world_.PlaceKyoten(32, &world_.Seiryoku(1));
  base->AddResident(0, &world_.Bushou(80));
  base->AddResident(0, &world_.Bushou(81));
  CButai* a = world_.PlaceButai(55, &world_.Seiryoku(1));
  CButai* b = world_.PlaceButai(56, &world_.Seiryoku(1));
  // Different strengths make the sum telling: 700 + 900 = 1600 for opcode 81. Opcode 80 gives the
  // base's own soldiers, and 79 the two together.
  a->SetSoldiers(700);
  b->SetSoldiers(900);
  base->AddButai(a);
  base->AddButai(b);
  base->SetFlag(5, 1);
  base->SetLevel(2);
  // The higher level raises the durability the main building needs to stand.
  world_.RepairMainBuilding(base);
  // Read after the level change and the repair, as either may alter it; a value taken earlier
  // could differ from what opcode 75 finds.
  const std::int32_t durability = base->GetMainBuilding()->GetTaikyuu();
  struct Case {
    std::int32_t opcode;
    std::int32_t value;
  };
  for (const Case& c :
       {Case{74, CalcMaxTaikyuu(base)}, Case{75, durability}, Case{76, 2}, Case{77, 2}, Case{78, 1},
        Case{79, base->GetSoldiers() + 1600}, Case{80, base->GetSoldiers()}, Case{81, 1600},
        Case{85, 1}, Case{86, 0}, Case{87, 1}, Case{88, 0}, Case{118, 2}}) {
    EXPECT_EQ(Read(c.opcode, base), c.value) << c.opcode;
  }
  // A unit is no base.
  EXPECT_EQ(Read(76, a), 0);
}

TEST_F(LiveFormulaObjectsTest, ABaseGivesItsDevelopmentValuesSupportAndBusyStateInRecordOrder) {
  CKyoten* base = world_.PlaceKyoten(33, &world_.Seiryoku(1));
  // The values set here differ from one another, so an opcode that reads a neighbouring field
  // fails its case.
  base->SetJinkou(45678);
  base->SetShougyou(1100);
  base->SetKokudaka(1200);
  base->SetHeishitsu(1300);
  base->SetShougyouMax(2100);
  base->SetKokudakaMax(2200);
  // Set above the current yield on purpose: opcode 113 gives min(2500, 1200) = 1200, taking the
  // yield of 1200 and not its maximum of 2200.
  base->SetHeishitsuMax(2500);
  base->SetDefence(3300);
  base->SetRecruitCounter(444);
  base->SetTamichuu(66);
  base->SetNodeIndex(77);
  struct Case {
    std::int32_t opcode;
    std::int32_t value;
  };
  // Reads the base anew on each call, so the same opcode can be checked again after its state
  // changes.
  const auto check = [&](std::initializer_list<Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(Read(c.opcode, base), c.value) << c.opcode;
  };
  // The troop-quality maximum is capped by the rice yield (113).
  check({Case{94, 0}, Case{108, 1100}, Case{109, 1200}, Case{110, 1300}, Case{111, 2100},
         Case{112, 2200}, Case{113, 1200}, Case{114, 45678}, Case{115, 66}, Case{116, 3300},
         Case{117, 444}, Case{119, 77}});
  // The busy state's high bits bar domestic work.
  base->SetBusyCounter(3);
  // A counter of 3 alone still leaves opcode 94 at 0; it takes the second state, set next, to turn
  // it to 1.
  check({Case{94, 0}});
  base->SetBusyState2(1);
  check({Case{94, 1}});
}

// Units at one node form a group under the relation cache's lead unit: the group test, the
// group sums and the chain test read it, and the node slot is the unit's byte of two 4-bit
// fields.
TEST_F(LiveFormulaObjectsTest, AUnitsMergeGroupIsItsGroupAtTheNode) {
  // The cache is a singleton that takes its memory from this local allocator, so it must be
  // released before the test returns.
  fixtures::CountingAllocator allocator{8 * 1024 * 1024};
  RelationCache& cache = RelationCache::GetInstance();
  ASSERT_EQ(cache.Init(&allocator), 1);
  cache.Reset();
  CLiveMapContract liveMap;
  IMapContract* previousMap = SetMapContract(&liveMap);
  CKyoten* base = world_.PlaceKyoten(34, &world_.Seiryoku(2));
  CMapGraphVertex* node = map_.AddVertex(90, {0, 0});
  CButai* lead = world_.PlaceButai(58, &world_.Seiryoku(1));
  // Placed after the lead but with the lower index, 57 against 58, so the order of placing cannot
  // explain who leads.
  CButai* follower = world_.PlaceButai(57, &world_.Seiryoku(1));
  // Never appended to the node, so it counts as a group of one and as its own lead.
  CButai* alone = world_.PlaceButai(59, &world_.Seiryoku(1));
  lead->SetSoldiers(800);
  follower->SetSoldiers(300);
  alone->SetSoldiers(450);
  lead->Officers().push_back(&world_.Bushou(90));
  follower->Officers().push_back(&world_.Bushou(91));
  // Both sides are needed: the unit's current element and the cache's unit list for node 90, the
  // index the vertex was added under.
  for (CButai* unit : {lead, follower}) {
    unit->SetCurrentElement(node);
    cache.MutableNodeUnits().Append(ToPoolValue(unit), 90);
  }
  // Equal priorities: the higher table index leads.
  cache.ArrangeNode(90);
  ASSERT_EQ(lead->GetGroupHead(), lead);
  ASSERT_EQ(follower->GetGroupHead(), lead);
  struct Case {
    CButai* unit;
    std::int32_t opcode;
    std::int32_t value;
  };
  // Each of the two has one officer. The lone unit has none, so its sum is 0 although it has 450
  // soldiers.
  const std::int32_t groupTousotsu = lead->GetTousotsu() + follower->GetTousotsu();
  for (const Case& c :
       {Case{lead, 71, 1}, Case{follower, 71, 0}, Case{alone, 71, 1}, Case{lead, 72, 1100},
        Case{follower, 72, 1100}, Case{alone, 72, 450}, Case{lead, 73, groupTousotsu},
        Case{follower, 73, groupTousotsu}, Case{alone, 73, 0}, Case{lead, 69, 0},
        Case{follower, 69, 1}, Case{follower, 70, 0}, Case{follower, 61, 0}}) {
    EXPECT_EQ(Read(c.opcode, c.unit), c.value) << c.unit->GetIndex() << " " << c.opcode;
  }
  // The chain test follows the follower to its lead, whose siege decides.
  CEntityRef target;
  target.SetKyoten(base);
  // The follower gets the siege action first and by itself, so the 0 shows that its own action is
  // not enough.
  ASSERT_TRUE(follower->Actions().Push(6, target, 0));
  EXPECT_EQ(Read(20, follower), 0);
  ASSERT_TRUE(lead->Actions().Push(6, target, 0));
  EXPECT_EQ(Read(20, follower), 1);
  // A bystander's slot carries the mark in its high four bits.
  follower->SetNodeSlot(static_cast<std::uint8_t>(kNodeSlotBystander | 2));
  EXPECT_EQ(Read(69, follower), 2);
  EXPECT_EQ(Read(70, follower), 1);
  // The fixture does not look after the map contract, so it is put back here, before liveMap goes
  // out of scope.
  SetMapContract(previousMap);
  cache.Release();
}

TEST_F(LiveFormulaObjectsTest, FieldBattleUnitsDoNotResolveYet) {
  CEntityRef ref;
  // The reference carries a null battle unit; both lookups, called on the resolver directly, must
  // answer with null.
  ref.SetBattleUnit(nullptr);
  EXPECT_EQ(live_.GetKaisenButai(ref), nullptr);
  EXPECT_EQ(live_.GetBattleUnitBushou(ref), nullptr);
}

}  // namespace
