// Defection: the share rule, defections from a unit and from a base, the engagement pass
// that re-evaluates once, the case without a base of the plotting clan, and the messages.
#include "game/world/stratagems/negaeri.h"

#include "fixtures/world/doubles/game_rules_double.h"
#include "fixtures/world/test_world.h"
#include "game/army/butai_services.h"
#include "game/core/param_table.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/stratagems/keiryaku.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The engagement registry's side of the army units' services: one engagement whose
// participants the test lists, and a count of its re-evaluations.
class NegaeriButaiServices final : public IButaiServices {
 public:
  // The engagement pass is driven through the participant list and observed through the refresh
  // count. The other overrides do nothing or give a neutral answer such as null, false or -1, so a
  // result here cannot depend on them.
  void DetachBushou(CBushou*) override {}
  void RefreshMarchModifiers(CButai*) override {}
  void RefreshTraitFlags(CButai*, bool) override {}
  CKaisen* FindKaisenOf(const CButai*) override { return nullptr; }
  // Counting instead of re-evaluating lets a test prove that a pass with two defectors asks for
  // this once.
  void RefreshKaisen(CKaisen*) override { ++refreshes; }
  // The engagement argument is ignored, which is why the tests can pass a null engagement and
  // still have participants. The list is returned by value, so changes a caller makes to it do not
  // reach the field.
  std::vector<CMapObject*> GetKaisenParticipants(const CKaisen*) override { return participants; }
  void SetBattleKaisen(CKaisen*) override {}
  void StartFieldBattle(CKaisen*, std::int32_t) override {}
  bool IsModalOpen() override { return false; }
  std::int32_t GetCurrentSceneKind() override { return -1; }
  void CreateDisplay(CButai*) override {}
  void DestroyDisplay(CButai*) override {}
  void RegisterUiObject(CButai*) override {}
  void UnregisterUiObject(CButai*) override {}
  void RefreshFieldBattleUnits() override {}
  void OrderMove(CButai*, MapPoint, CMapGraphElement*, CMapGraphElement*) override {}
  void RaiseApproachAlert(CKyoten*, CButai*) override {}
  void BeforeGoalChange(CButai*) override {}
  void AfterGoalChange(CButai*) override {}
  void EnterObject(CButai*, CMapObject*, bool) override {}
  void RegisterAtNode(CButai*, CMapGraphElement*) override {}
  void SetButaiCurrentElement(CButai*, CMapGraphElement*) override {}
  void RegisterButaiCurrentElement(CButai*) override {}
  void SetButaiRoad(CButai*, CKaidou*) override {}
  void RegisterButaiRoad(CButai*) override {}
  void SetButaiStationElement(CButai*, CMapGraphElement*) override {}
  void RegisterButaiStationElement(CButai*) override {}
  void NoteUnitMoved(CButai*) override {}
  void PlaceDisplayAnew(CButai*) override {}
  bool IsSiegeLifted(const std::vector<CMapObject*>&, const std::vector<CMapObject*>&) override {
    return false;
  }

  // Non-owning pointers to bases and units of the test world. A test sets the list before the call
  // that looks for a receiving unit.
  std::vector<CMapObject*> participants;
  std::int32_t refreshes = 0;
};

// Writes the calls to one text list in the order they arrive, so a test can check the first or
// last step of a defection. Nothing is carried out: after a recorded "move" the officer is still
// in his old unit or base list.
class RecordingNegaeriServices final : public INegaeriServices {
 public:
  // One switch answers for whichever engagement is asked about, a null one included.
  bool IsFoughtAsFieldBattle(const CKaisen*) override { return fieldBattle; }
  // The officer is dereferenced for his index, so he must not be null; the clan is left out of the
  // record.
  void PostBattleEvent(std::int32_t kind, CBushou* officer, CSeiryoku*) override {
    calls.push_back("event " + std::to_string(kind) + " " + std::to_string(officer->GetIndex()));
  }
  bool IsBattleUnitHeldBack(const CButai*) override { return false; }
  // Neither unit nor the officer is recorded, just the number of soldiers and whether the unit
  // goes as a whole: 0 soldiers with the flag set gives "shift 0 whole".
  void ShiftBattleUnit(CButai*, CButai*, CBushou*, std::int32_t taken, bool whole) override {
    calls.push_back("shift " + std::to_string(taken) + (whole ? " whole" : ""));
  }
  void MoveBushouTo(CBushou* officer, CMapObject* destination) override {
    // Anything that is not a base is written as "unit", and so is a null destination.
    calls.push_back("move " + std::to_string(officer->GetIndex()) + " " +
                    (destination != nullptr && destination->IsKyoten() ? "base" : "unit"));
  }
  void PlayEffectAt(CMapObject*, std::int32_t effect, float) override {
    calls.push_back("effect " + std::to_string(effect));
  }

  bool fieldBattle = false;
  std::vector<std::string> calls;
};

class NegaeriTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The parameter table is global and the tests overwrite entries in it, so it is copied before
    // anything else and put back in TearDown.
    saved_ = GetParamTable();
    previousButai_ = SetButaiServices(&butai_);
    previousNegaeri_ = SetNegaeriServices(&negaeri_);
    world_.SetSeiryokuInPlay({&C(1), &C(2)});
    CGameDate today;
    today.Set(1560, 4, 10, 20);
    world_.StartGame(today);
  }
  void TearDown() override {
    // The registered doubles are members of this fixture. The previous services must be back in
    // place before the members are destroyed, or the globals would keep pointing at dead objects.
    SetButaiServices(previousButai_);
    SetNegaeriServices(previousNegaeri_);
    GetParamTable() = saved_;
  }

  CSeiryoku& C(std::int32_t id) { return world_.Seiryoku(id); }
  // Builds a serving general with no stratagem on him. The slot index is set to kNoSlot explicitly
  // because 0 is a valid slot. The leadership given here is the weight the share rule uses.
  CBushou& Officer(std::int32_t id, std::int32_t clan, std::int32_t leadership) {
    CBushou& officer = world_.Bushou(id);
    officer.SetStatus(BushouStatus::General);
    officer.SetGundan(world_.CorpsOf(&C(clan)));
    officer.SetTousotsu(leadership);
    officer.SetPactIndex(keiryaku::kNoSlot);
    return officer;
  }
  // The order of the officers matters: the first one gets the commander's bonus in the share rule.
  // This fills Officers() but not Members(), which the engagement pass test fills itself.
  CButai* Unit(std::int32_t id, std::int32_t clan, std::vector<CBushou*> officers,
               std::int32_t soldiers) {
    CButai* unit = world_.PlaceButai(id, &C(clan));
    for (CBushou* officer : officers) unit->Officers().push_back(officer);
    unit->SetSoldiers(soldiers);
    return unit;
  }
  // An armed defection of the officer towards clan 1.
  void Arm(CBushou& officer) {
    SetKeiryakuNegaeri(&officer, world_.CorpsOf(&C(1)), 0, false);
    // A limit above 0 is what makes the defection armed for the engagement pass; setting it back
    // to 0 disarms it.
    GetKeiryakuSlot(&officer)->activeLimit = 3;
  }
  // Searches the game rules' calls, not those recorded in negaeri_, for an exact match at any
  // position.
  bool Called(const std::string& call) const {
    return std::find(rules_.calls.begin(), rules_.calls.end(), call) != rules_.calls.end();
  }

  fixtures::TestWorld world_;
  fixtures::GameRulesDouble rules_;
  NegaeriButaiServices butai_;
  RecordingNegaeriServices negaeri_;
  IButaiServices* previousButai_ = nullptr;
  INegaeriServices* previousNegaeri_ = nullptr;
  CParamTable saved_;
};

TEST_F(NegaeriTest, ShareRuleOfLeadership) {
  CBushou& a = Officer(10, 2, 40);
  CBushou& b = Officer(11, 2, 60);
  CBushou& c = Officer(12, 2, 100);
  const GameList<CBushou*> officers = {&a, &b, &c};
  // The leaderships add up to 200, so 40 is 20 percent, and 20 percent of 100 soldiers is 20.
  EXPECT_EQ(CalcRespondShare(&a, false, officers, 100, 0, 100, 0), 20);
  // The share of 20 percent is raised to the minimum of 30.
  EXPECT_EQ(CalcRespondShare(&a, false, officers, 100, 30, 100, 0), 30);
  // The bonus is added after the minimum is applied: 20 becomes 30, then 40. Adding it first would
  // give 30.
  EXPECT_EQ(CalcRespondShare(&a, true, officers, 100, 30, 100, 10), 40);
  EXPECT_EQ(CalcRespondShare(&a, true, officers, 5000, 30, 100, 10), 2000);
  EXPECT_EQ(CalcRespondShare(&c, false, officers, 5000, 0, 40, 0), 2000);  // 50 capped at 40
  // An empty list shares nothing.
  EXPECT_EQ(CalcRespondShare(&a, true, {}, 5000, 30, 100, 10), 0);
}

TEST_F(NegaeriTest, DefectingSoldiersUseTheUnitsOfficersAndTheCommanderBonus) {
  SetParam(ParamId::KEIRYAKU_H07ZV_RESPOND_RATIO_MIN, 30);
  SetParam(ParamId::KEIRYAKU_H07ZV_RESPOND_RATIO_MAX, 100);
  SetParam(ParamId::KEIRYAKU_H07ZV_RESPOND_RATIO_TAISHOU_HOSEI, 10);
  CBushou& a = Officer(10, 2, 40);
  CBushou& b = Officer(11, 2, 60);
  CBushou& c = Officer(12, 2, 100);
  CButai* unit = Unit(5, 2, {&a, &b, &c}, 5000);
  // He is first in the unit, so he counts as its commander: 20 percent is raised to 30, plus 10
  // makes 40 percent of 5000.
  EXPECT_EQ(CalcDefectingSoldiers(&a, unit), 2000);
  // 60 of 200 is 30 percent, already at the minimum and without the bonus, so 1500.
  EXPECT_EQ(CalcDefectingSoldiers(&b, unit), 1500);
  CButai* empty = Unit(6, 2, {}, 5000);
  // With no officers there is no leadership total to divide by, so the answer is 0.
  EXPECT_EQ(CalcDefectingSoldiers(&a, empty), 0);
}

TEST_F(NegaeriTest, ALoneOfficerOutsideAFieldBattleTakesTheWholeUnitOver) {
  CKyoten* base = world_.PlaceKyoten(400, &C(1));
  CBushou& defector = Officer(10, 2, 50);
  CButai* unit = Unit(5, 2, {&defector}, 3000);
  Arm(defector);
  defector.SetHanshin(100);
  EXPECT_EQ(DefectFromUnit(nullptr, &defector, unit, &C(1)), negaeri::kWholeUnit);
  EXPECT_TRUE(Called("TakeBushouFromButai " + std::to_string(unit->GetIndex()) + " " +
                     std::to_string(base->GetIndex())));
  // The unit changes sides as a whole, so no share is split off and its strength stays the same.
  EXPECT_EQ(unit->GetSoldiers(), 3000);
  // The defection uses up both his disloyalty and his stratagem slot.
  EXPECT_EQ(defector.hanshin, 0);
  EXPECT_EQ(defector.pactIndex, keiryaku::kNoSlot);
  EXPECT_NE(std::find(negaeri_.calls.begin(), negaeri_.calls.end(), "effect 299"),
            negaeri_.calls.end());
}

TEST_F(NegaeriTest, InAFieldBattleTheLoneOfficerIsHandedToTheBattle) {
  negaeri_.fieldBattle = true;
  CBushou& defector = Officer(10, 2, 50);
  CButai* unit = Unit(5, 2, {&defector}, 3000);
  Arm(defector);
  // No base of the plotting clan is needed: the battle hands the unit over.
  EXPECT_EQ(DefectFromUnit(nullptr, &defector, unit, &C(1)), negaeri::kWholeUnit);
  // The event has to come before the hand-over. The soldier count is 0 because the flag for the
  // whole unit says what moves.
  EXPECT_EQ(negaeri_.calls.front(), "event 1 10");
  EXPECT_EQ(negaeri_.calls.back(), "shift 0 whole");
}

TEST_F(NegaeriTest, WithTwoOfficersOnlyHisShareLeaves) {
  CKyoten* base = world_.PlaceKyoten(400, &C(1));
  CBushou& defector = Officer(10, 2, 50);
  CBushou& stays = Officer(11, 2, 50);
  CButai* unit = Unit(5, 2, {&stays, &defector}, 4000);
  CBushou& enemy = Officer(20, 1, 50);
  CButai* receiver = Unit(6, 1, {&enemy}, 1000);
  butai_.participants = {unit, receiver};
  // A range of 0 to 100 leaves the plain share unclamped: 50 of 100 leadership is half of 4000, so
  // 2000 leave and the receiver grows from 1000 to 3000.
  SetParam(ParamId::KEIRYAKU_H07ZV_RESPOND_RATIO_MIN, 0);
  SetParam(ParamId::KEIRYAKU_H07ZV_RESPOND_RATIO_MAX, 100);
  // The defector was never armed: DefectFromUnit carries the defection out, while the engagement
  // pass decides who is due.
  EXPECT_EQ(DefectFromUnit(nullptr, &defector, unit, &C(1)), negaeri::kJoinedUnit);
  EXPECT_EQ(unit->GetSoldiers(), 2000);
  EXPECT_EQ(receiver->GetSoldiers(), 3000);
  EXPECT_EQ(negaeri_.calls.front(), "move 10 unit");
  // The rest of the unit, with the officer who stays, is sent home.
  EXPECT_TRUE(Called("ReturnButaiHome " + std::to_string(unit->GetIndex())));
  (void)base;
}

TEST_F(NegaeriTest, WithoutABaseOfThePlottingClanTheReceivingUnitTakesHimOrNothingHappens) {
  CBushou& defector = Officer(10, 2, 50);
  CBushou& stays = Officer(11, 2, 50);
  CButai* unit = Unit(5, 2, {&stays, &defector}, 4000);
  Arm(defector);
  defector.SetHanshin(90);
  butai_.participants = {unit};
  // No base and no receiving unit: skipped, nothing changed.
  EXPECT_EQ(DefectFromUnit(nullptr, &defector, unit, &C(1)), -1);
  // The missing destination must be noticed before soldiers, disloyalty or slot are touched, since
  // the same officer is tried again below.
  EXPECT_EQ(unit->GetSoldiers(), 4000);
  EXPECT_EQ(defector.hanshin, 90);
  EXPECT_NE(defector.pactIndex, keiryaku::kNoSlot);
  // A lone officer outside a field battle has no base to take his unit to either.
  CBushou& lone = Officer(12, 2, 50);
  CButai* alone = Unit(7, 2, {&lone}, 1000);
  EXPECT_EQ(DefectFromUnit(nullptr, &lone, alone, &C(1)), -1);
  EXPECT_TRUE(rules_.calls.empty());

  // With a receiving unit the defection happens without a base.
  CBushou& enemy = Officer(20, 1, 50);
  CButai* receiver = Unit(6, 1, {&enemy}, 1000);
  butai_.participants = {unit, receiver};
  // Same officer and unit as in the refused call; the receiving unit in the list is the
  // difference.
  EXPECT_EQ(DefectFromUnit(nullptr, &defector, unit, &C(1)), negaeri::kJoinedUnit);
}

TEST_F(NegaeriTest, TwoDefectorsOfOneEngagementCauseOneReevaluation) {
  world_.PlaceKyoten(400, &C(1));
  CBushou& a = Officer(10, 2, 50);
  CBushou& b = Officer(11, 2, 50);
  CButai* first = Unit(5, 2, {&a}, 1000);
  CButai* second = Unit(6, 2, {&b}, 1000);
  CBushou& enemy = Officer(20, 1, 50);
  CBushou& enemy2 = Officer(21, 1, 50);
  CBushou& enemy3 = Officer(22, 1, 50);
  CButai* attacker = Unit(7, 1, {&enemy, &enemy2, &enemy3}, 1000);
  Arm(a);
  Arm(b);
  // The pass needs the officers in Members() as well, and Unit() does not put them there.
  first->Members().push_back(&a);
  second->Members().push_back(&b);
  butai_.participants = {first, second, attacker};
  // The result is the number of defections. Each defector is alone in his unit, so the base placed
  // above is where the units can go.
  EXPECT_EQ(CheckNegaeriInKaisen(nullptr, nullptr), 2);
  EXPECT_EQ(butai_.refreshes, 1);
  // Unarmed or excluded participants do not defect; no re-evaluation without one.
  Arm(a);
  // The first pass cleared his slot, so he is armed anew and then disarmed, which leaves a slot
  // that is present but not active.
  GetKeiryakuSlot(&a)->activeLimit = 0;
  Arm(b);
  // The engagement step excludes the participants it had before the step.
  CKaisenScratchList before;
  ASSERT_TRUE(before.Add(second));
  // One officer is unarmed and the other's unit is in the excluded list, so nobody defects and the
  // refresh count stays at 1.
  EXPECT_EQ(CheckNegaeriInKaisen(nullptr, &before), 0);
  EXPECT_EQ(butai_.refreshes, 1);
  EXPECT_NE(GetKeiryakuSlot(&b), nullptr);  // still armed: it was not his meeting
}

TEST_F(NegaeriTest, TheMessagesOfEachCodeAndSide) {
  struct Case {
    std::int32_t code;
    bool playerIsNew;
    bool noReceiver;
    DefectionMessages expected;
  };
  // The expected values are in the order speech, second speech, log title, log text, battle. In
  // the two rows for code 3 with playerIsNew false, noReceiver changes just the speech and the log
  // text. A -1 means there is no message of that sort.
  const Case cases[] = {
      {0, true, false, {15700, 15716, 17212, 17214, 16723}},
      {0, false, false, {15701, 15789, 17213, 17215, 16724}},
      {3, true, true, {15740, 15719, 17220, 17292, 16727}},
      {3, false, true, {15741, 15791, 17221, 17293, 16728}},
      {3, false, false, {15705, 15791, 17221, 17223, 16728}},
      {5, false, false, {15712, 15794, 17237, 17239, -1}},
  };
  for (const Case& c : cases) {
    const DefectionMessages m = GetDefectionMessages(c.code, c.playerIsNew, c.noReceiver);
    EXPECT_EQ(m.speech, c.expected.speech) << c.code;
    EXPECT_EQ(m.secondSpeech, c.expected.secondSpeech) << c.code;
    EXPECT_EQ(m.logTitle, c.expected.logTitle) << c.code;
    EXPECT_EQ(m.logText, c.expected.logText) << c.code;
    EXPECT_EQ(m.battle, c.expected.battle) << c.code;
  }
  // A code outside the table yields -1 instead of a message number.
  EXPECT_EQ(GetDefectionMessages(6, true, false).speech, -1);
}

TEST_F(NegaeriTest, AMinorOfficerLeavingABaseCostsItAndJoinsAUnit) {
  // The range starts at 0, so the building loss may be nothing; that is why the check below
  // accepts an unchanged value.
  SetParam(ParamId::KEIRYAKU_H07ZV_DECREASE_TAIKYUU_MIN, 0);
  SetParam(ParamId::KEIRYAKU_H07ZV_DECREASE_TAIKYUU_MAX, 100);
  world_.PlaceKyoten(400, &C(1));
  CKyoten* base = world_.PlaceKyoten(401, &C(2));
  CBushou& lord = Officer(10, 2, 50);
  CBushou& defector = Officer(11, 2, 50);
  // The order sets the roles: the first resident stands for the lord, the second for the minor
  // officer who leaves.
  base->Residents(0)->push_back(&lord);
  base->Residents(0)->push_back(&defector);
  CBushou& enemy = Officer(20, 1, 50);
  CButai* receiver = Unit(6, 1, {&enemy}, 1000);
  // The receiving unit is found among the participants, as it is for a defection from a unit.
  butai_.participants = {base, receiver};
  const std::int32_t before = base->GetPendingBuildingLoss();
  EXPECT_EQ(DefectFromBase(nullptr, &defector, base, &C(1)), negaeri::kBaseToUnit);
  EXPECT_GE(base->GetPendingBuildingLoss(), before);
  EXPECT_EQ(negaeri_.calls.front(), "move 11 unit");
  EXPECT_TRUE(Called("RefreshKyotenPosts " + std::to_string(base->GetIndex())));

  negaeri_.fieldBattle = true;
  // Here -1 again means that no defection took place. The base still lists both residents, because
  // the double only records the earlier move.
  EXPECT_EQ(DefectFromBase(nullptr, &lord, base, &C(1)), -1);
}

}  // namespace
