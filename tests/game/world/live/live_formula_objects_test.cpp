// The live formula-object resolver on the real world: the value opcodes read map objects,
// army units and bases through it from their records.
#include "game/world/live/live_formula_objects.h"

#include "fixtures/world/map_double.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai.h"
#include "game/world/bases/kyoten_formulas.h"
#include "game/world/live/live_world_contract.h"

#include <gtest/gtest.h>

namespace {

class LiveFormulaObjectsTest : public ::testing::Test {
 protected:
  LiveFormulaObjectsTest() {
    CGameDate today;
    today.Set(1560, 5, 10, 8);
    world_.StartGame(today);
    previousObjects_ = SetFormulaObjects(&live_);
    previousContract_ = SetWorldContract(&contract_);
  }
  ~LiveFormulaObjectsTest() override {
    ResetFormulaArgs();
    SetWorldContract(previousContract_);
    SetFormulaObjects(previousObjects_);
  }

  // Value opcode n on slot 0 holding the object.
  static std::int32_t Read(std::int32_t n, CMapObject* object) {
    ResetFormulaArgs();
    GetFormulaArgs()[0].ref.SetMapObject(object);
    return GetFormulaValueTable()[n](0);
  }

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
  world_.SetUnitOwner(tribeUnit, tribe);
  tribeUnit->SetFlags(tribeUnit->GetFlags() | CButai::kFlagTribeUnit);
  CButai* unit = world_.PlaceButai(51, &world_.Seiryoku(2));
  unit->SetSoldiers(2345);
  CEntityRef destination;
  destination.SetKyoten(base);
  unit->Destination() = destination;
  world_.Seiryoku(1).SetPlayer(true);
  world_.Seiryoku(1).AddGundan(base->GetGundan(), false);
  world_.GameState().SetPlayerGundan(base->GetGundan());
  struct Case {
    CMapObject* object;
    std::int32_t playerClan, lordCorps, tribe, inKaisen, soldiers, hasDestination;
  };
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
  EXPECT_EQ(GetFormulaValueTable()[7](0), 0);
}

TEST_F(LiveFormulaObjectsTest, AnArmyUnitGivesItsActionsCountersRoadElementAndModeFromItsRecord) {
  CKyoten* base = world_.PlaceKyoten(31, &world_.Seiryoku(2));
  CButai* unit = world_.PlaceButai(52, &world_.Seiryoku(1));
  unit->SetSoldiers(1200);
  unit->AddSoldiers(300);
  unit->SubtractSoldiers(500);
  unit->SetProvisions(44);
  unit->SetMarchModifier(-12);
  unit->SetPosture(2);
  CEntityRef target;
  target.SetKyoten(base);
  ASSERT_TRUE(unit->Actions().Push(4, target, 77));
  map_.AddVertex(80, {0, 0});
  unit->SetCurrentElement(map_.AddVertex(81, {50, 0}));
  unit->SetCurrentRoad(world_.World().GetKaidou(17));
  struct Case {
    std::int32_t opcode;
    std::int32_t value;
  };
  for (const Case& c :
       {Case{9, 4}, Case{10, 77}, Case{11, 1500}, Case{14, 44}, Case{15, CButai::kMarchStateReset},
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
  ASSERT_TRUE(unit->Actions().Push(2, nowhere, 0));
  EXPECT_EQ(Read(57, unit), 0);
  CEntityRef contact;
  contact.SetButai(friendUnit);
  unit->Contacts().push_back(contact);
  EXPECT_EQ(Read(57, unit), 1);
  world_.SetInactive(friendUnit);
  EXPECT_EQ(Read(57, unit), 0);
}

TEST_F(LiveFormulaObjectsTest, ABaseGivesItsBuildingResidentsUnitsAndFlagsFromItsRecord) {
  CKyoten* base = world_.PlaceKyoten(32, &world_.Seiryoku(1));
  base->AddResident(0, &world_.Bushou(80));
  base->AddResident(0, &world_.Bushou(81));
  CButai* a = world_.PlaceButai(55, &world_.Seiryoku(1));
  CButai* b = world_.PlaceButai(56, &world_.Seiryoku(1));
  a->SetSoldiers(700);
  b->SetSoldiers(900);
  base->AddButai(a);
  base->AddButai(b);
  base->SetFlag(5, 1);
  base->SetLevel(2);
  // The higher level raises the durability the main building needs to stand.
  world_.RepairMainBuilding(base);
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

TEST_F(LiveFormulaObjectsTest, FieldBattleUnitsDoNotResolveYet) {
  CEntityRef ref;
  ref.SetBattleUnit(nullptr);
  EXPECT_EQ(live_.GetKaisenButai(ref), nullptr);
  EXPECT_EQ(live_.GetBattleUnitBushou(ref), nullptr);
}

}  // namespace
