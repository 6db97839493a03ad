// Siege and fall of a base on a scripted engagement: who takes the base, in which order the
// rules run, when the garrison holds, and when it surrenders.
#include "game/world/bases/kyoten_siege.h"

#include "fixtures/world/game_rules_double.h"
#include "fixtures/world/test_world.h"
#include "game/world/orders/meirei_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// A scripted engagement over one base: its participants, who fights whom, and the clan
// tables the fall reads. Every object not of the base's clan is hostile to it.
class SiegeServicesDouble final : public ISiegeServices {
 public:
  SiegeServicesDouble() { previous_ = SetSiegeServices(this); }
  ~SiegeServicesDouble() { SetSiegeServices(previous_); }

  CKaisen* FindKaisenOf(const CKyoten*) override { return hasKaisen ? Kaisen() : nullptr; }
  bool IsKaisenLive(const CKaisen*) override { return true; }
  bool IsKaisenSiege(const CKaisen*) override { return true; }
  std::vector<CMapObject*> GetKaisenParticipants(const CKaisen*) override { return participants; }
  std::int32_t GetKaisenStepCount(const CKaisen*) override { return steps; }
  bool AreFighting(const CMapObject* a, const CMapObject* b) override {
    return fighting.count({a, b}) != 0 || fighting.count({b, a}) != 0;
  }
  void CloseKaisenOf(CKyoten*) override { Log("CloseKaisen"); }
  std::vector<CMapObject*> CollectEngagementPartners(const CKyoten*) override {
    return participants;
  }
  CButai* GetLeadingUnit(CMapObject* participant) override {
    return participant->IsButai() ? static_cast<CButai*>(participant) : nullptr;
  }
  bool HasNoSiegeFlag(const CButai*) override { return false; }
  CMapObject* GetEngageTarget(const CButai*) override { return target; }
  std::int32_t GetCurrentOrderKind(const CButai*) override { return orderKind; }
  bool PassesStormingTest(const CButai*) override { return storming; }
  bool HasRouteToKaisen(const CKyoten*, const CKaisen*) override { return true; }
  std::vector<CButai*> CollectUnitsOfBase(const CKyoten*) override { return unitsOfBase; }
  void RemoveButai(CButai* unit) override { Log("RemoveButai " + Id(unit)); }
  void EnterKyoten(CButai* unit, CKyoten*) override { Log("EnterKyoten " + Id(unit)); }
  bool IsHostile(const CKyoten* base, const CMapObject* object) override {
    return object->GetSeiryoku() != base->GetSeiryoku();
  }
  bool IsInPerClanBase1(const CSeiryoku* clan, const CKyoten*) override {
    return base1Holders.count(clan) != 0;
  }
  const CSeiryoku* FindHostileBase2Holder(const CKyoten*, const CSeiryoku*) override {
    return base2Holder;
  }
  std::int32_t CountClanTribesOfKind8(const CSeiryoku*) override { return 2; }
  std::int32_t GetBaseStrength(const CKyoten*) override { return 100; }
  std::int32_t GetAimingUnitsStrength(const CKyoten*) override { return aimingStrength; }
  std::int32_t GetSurrenderValue(const CBushou*) override { return 0; }
  std::int32_t GetStatus3(const CBushou*) override { return status3; }
  void ClearSiegeValue(CBushou*) override {}
  CBushou* ChooseCastleLord(CKyoten*) override { return newLord; }
  void OfferDisloyalAfterFall(CKyoten*, CSeiryoku* clan) override {
    Log("OfferDisloyal " + Id(clan));
  }

  std::vector<CMapObject*> participants;
  std::set<std::pair<const CMapObject*, const CMapObject*>> fighting;
  std::set<const CSeiryoku*> base1Holders;
  std::vector<CButai*> unitsOfBase;
  const CSeiryoku* base2Holder = nullptr;
  CMapObject* target = nullptr;
  CBushou* newLord = nullptr;
  bool hasKaisen = true;
  bool storming = false;
  std::int32_t orderKind = -1;
  std::int32_t steps = 40;
  std::int32_t status3 = 0;
  std::int32_t aimingStrength = 0;
  std::vector<std::string>* log = nullptr;

 private:
  CKaisen* Kaisen() { return reinterpret_cast<CKaisen*>(&kaisenStandIn_); }
  template <class T>
  static std::string Id(const T* record) {
    return std::to_string(RecordIdOf(record));
  }
  void Log(const std::string& call) {
    if (log != nullptr) log->push_back(call);
  }
  int kaisenStandIn_ = 0;
  ISiegeServices* previous_ = nullptr;
};

class KyotenSiegeTest : public ::testing::Test {
 protected:
  KyotenSiegeTest() {
    InstallMeireiManager();
    world_.World().Clear();
    CGameDate today;
    today.Set(1560, 5, 10, 8);
    world_.StartGame(today);
    for (std::int32_t id : {1, 2, 3}) {
      CSeiryoku& clan = world_.Seiryoku(id);
      world_.MakeSeiryokuValid(&clan);
      clan.AddGundan(world_.CorpsOf(&clan), false);
      world_.MakeGundanValid(world_.CorpsOf(&clan), &clan);
    }
    base_ = world_.PlaceKyoten(100, &world_.Seiryoku(1));
    // Room for a garrison.
    base_->SetJinkou(50000);
    base_->SetTamichuu(100);
    base_->SetHeishitsuMax(5000);
    base_->SetKokudaka(5000);
    base_->SetHeishitsu(5000);
    world_.PlaceKyoten(101, &world_.Seiryoku(1));  // the defender keeps a second base
    siege_.log = &rules_.calls;
    siege_.target = base_;
  }

  CButai* Attacker(std::int32_t id, std::int32_t clan, std::int32_t soldiers) {
    CButai* unit = world_.PlaceButai(id, &world_.Seiryoku(clan));
    unit->SetSoldiers(soldiers);
    siege_.participants.push_back(unit);
    return unit;
  }
  CSeiryoku* OwnerAfterFall() { return base_->GetSeiryoku(); }

  fixtures::TestWorld world_;
  fixtures::GameRulesDouble rules_;
  SiegeServicesDouble siege_;
  CKyoten* base_ = nullptr;
};

TEST_F(KyotenSiegeTest, AGarrisonReducedToZeroWhileBesiegedFallsInTheSameStep) {
  Attacker(0, 2, 3000);
  base_->SetSoldiers(500);
  base_->AddPendingLoss(800);
  ASSERT_TRUE(ResolveKyotenCombatStep(base_));
  EXPECT_EQ(base_->GetSoldiers(), 0);
  EXPECT_EQ(OwnerAfterFall(), &world_.Seiryoku(2));
  EXPECT_FALSE(base_->TestFlag(kyoten_siege::kBitBesieged));
  // The rules run in the order of the fall; no officers ride in the unit.
  const std::vector<std::string> expected = {
      "ShowGrowthResults",
      "EnterKyoten 0",
      "RefreshKyotenPosts 100",
      "RefreshWorld",
      "MoveKyotenToGundan 100 " + std::to_string(RecordIdOf(world_.CorpsOf(&world_.Seiryoku(2)))),
      "RefreshWorld",
      "CloseKaisen"};
  EXPECT_EQ(rules_.calls, expected);
}

TEST_F(KyotenSiegeTest, AFriendlyNeighbourThatFightsEveryAttackerHoldsTheBase) {
  CButai* attacker = Attacker(0, 2, 3000);
  CButai* friendUnit = world_.PlaceButai(1, &world_.Seiryoku(1));
  base_->Neighbours().push_back(friendUnit);
  siege_.fighting.insert({friendUnit, attacker});
  base_->SetSoldiers(0);
  EXPECT_FALSE(ResolveKyotenCombatStep(base_));
  EXPECT_EQ(OwnerAfterFall(), &world_.Seiryoku(1));
  EXPECT_TRUE(base_->TestFlag(kyoten_siege::kBitBesieged));

  // Once the neighbour stops fighting one attacker the base falls.
  siege_.fighting.clear();
  EXPECT_TRUE(ResolveKyotenCombatStep(base_));
  EXPECT_EQ(OwnerAfterFall(), &world_.Seiryoku(2));
}

TEST_F(KyotenSiegeTest, NoFallWithoutSiegeOrWhileTheGarrisonStands) {
  Attacker(0, 2, 3000);
  ASSERT_EQ(base_->SetSoldiers(400), 400);
  base_->SetDefence(500);
  EXPECT_FALSE(ResolveKyotenCombatStep(base_));  // soldiers and defence left
  siege_.target = nullptr;                       // the unit engages something else
  base_->SetSoldiers(0);
  EXPECT_FALSE(ResolveKyotenCombatStep(base_));
  EXPECT_FALSE(base_->TestFlag(kyoten_siege::kBitBesieged));
  EXPECT_EQ(OwnerAfterFall(), &world_.Seiryoku(1));
}

TEST_F(KyotenSiegeTest, SiegeBitsFollowTheBesiegersOrder) {
  Attacker(0, 2, 3000);
  siege_.orderKind = 7;
  UpdateSiegeState(base_);
  EXPECT_TRUE(base_->TestFlag(kyoten_siege::kBitRazing));
  EXPECT_FALSE(base_->TestFlag(kyoten_siege::kBitStorming));
  siege_.orderKind = 3;
  siege_.storming = true;
  UpdateSiegeState(base_);
  EXPECT_FALSE(base_->TestFlag(kyoten_siege::kBitRazing));
  EXPECT_TRUE(base_->TestFlag(kyoten_siege::kBitStorming));
  // The siege lifted: the surrender bit goes too.
  base_->SetFlag(kyoten_siege::kBitSurrender, 1);
  siege_.hasKaisen = false;
  const SiegeState state = UpdateSiegeState(base_);
  EXPECT_EQ(state.kaisen, nullptr);
  EXPECT_FALSE(base_->TestFlag(kyoten_siege::kBitBesieged));
  EXPECT_FALSE(base_->TestFlag(kyoten_siege::kBitSurrender));
}

TEST_F(KyotenSiegeTest, TheClanWhoseUnitCameIntoContactFirstTakesTheBase) {
  CButai* early = Attacker(0, 3, 1000);
  CButai* strong = Attacker(1, 2, 9000);
  base_->HostileContacts().push_back(early);
  base_->HostileContacts().push_back(strong);
  ASSERT_TRUE(FallKyoten(base_));
  EXPECT_EQ(OwnerAfterFall(), &world_.Seiryoku(3));
}

TEST_F(KyotenSiegeTest, ClansAreRankedByTheirRealSoldierSums) {
  struct SumCase {
    std::int32_t clan2;
    std::int32_t clan3;
    std::int32_t winner;
  };
  // A packed 16-bit sum would wrap 70,000 to 4,464 and give the base to clan 3.
  const SumCase cases[] = {{70000, 65000, 2}, {65000, 70000, 3}, {40000, 40000, 2}};
  for (const SumCase& c : cases) {
    siege_.participants.clear();
    base_->HostileContacts().clear();
    rules_.MoveKyotenToGundan(base_, world_.CorpsOf(&world_.Seiryoku(1)));
    Attacker(0, 2, c.clan2);
    Attacker(1, 3, c.clan3);
    ASSERT_TRUE(FallKyoten(base_));
    EXPECT_EQ(OwnerAfterFall(), &world_.Seiryoku(c.winner)) << c.clan2 << " " << c.clan3;
  }
  EXPECT_LT((FallClanKey{1, 0, 65000, -3}), (FallClanKey{1, 0, 70000, -2}));
}

TEST_F(KyotenSiegeTest, AClanHoldingTheBaseInItsFirstTableRanksBelowOthers) {
  Attacker(0, 2, 9000);
  Attacker(1, 3, 1000);
  siege_.base1Holders.insert(&world_.Seiryoku(2));
  ASSERT_TRUE(FallKyoten(base_));
  EXPECT_EQ(OwnerAfterFall(), &world_.Seiryoku(3));
}

TEST_F(KyotenSiegeTest, TheFallOfTheLastBaseClearsItsUnitsAndOrders) {
  world_.SetInactive(world_.World().GetKyoten(101));
  Attacker(0, 2, 3000);
  CButai* garrison = world_.PlaceButai(5, &world_.Seiryoku(1));
  siege_.unitsOfBase = {garrison};
  CMeirei* order = CreateAndRegisterMeirei(0);
  order->SetKyoten(base_);
  order->AddOfficer(&world_.Bushou(50));
  ASSERT_TRUE(FallKyoten(base_));
  const std::vector<std::string> head(rules_.calls.begin(), rules_.calls.begin() + 4);
  EXPECT_EQ(head, (std::vector<std::string>{"ShowGrowthResults", "StopButai 5", "RemoveButai 5",
                                            "EndMeireiNow " + std::to_string(order->GetId())}));
  EXPECT_TRUE(order->IsFinished());
}

TEST_F(KyotenSiegeTest, NoQualifiedAttackerNoFall) {
  Attacker(0, 2, 0);                                        // no soldiers
  CButai* own = world_.PlaceButai(1, &world_.Seiryoku(1));  // not hostile
  own->SetSoldiers(500);
  siege_.participants.push_back(own);
  EXPECT_FALSE(FallKyoten(base_));
  EXPECT_EQ(OwnerAfterFall(), &world_.Seiryoku(1));
  EXPECT_TRUE(rules_.calls.empty());
}

TEST_F(KyotenSiegeTest, ALordWithTrait57NeverSurrenders) {
  CBushou& lord = world_.Bushou(60);
  lord.SetLocationKyoten(base_);
  base_->SetJoushu(&lord);
  lord.SetGundan(world_.CorpsOf(&world_.Seiryoku(1)));
  siege_.aimingStrength = 1000000000;
  base_->SetFlag(kyoten_siege::kBitBesieged, 1);
  ASSERT_TRUE(CheckSurrender(base_));
  siege_.steps = 35;
  EXPECT_FALSE(CheckSurrender(base_));
  siege_.steps = 36;
  siege_.base2Holder = &world_.Seiryoku(3);
  EXPECT_FALSE(CheckSurrender(base_));
  siege_.base2Holder = nullptr;
  siege_.status3 = 4;
  EXPECT_FALSE(CheckSurrender(base_));
  siege_.status3 = 0;
  siege_.aimingStrength = 0;
  EXPECT_FALSE(CheckSurrender(base_));
  siege_.aimingStrength = 1000000000;
  lord.SetTokusei(57, 1);
  EXPECT_FALSE(CheckSurrender(base_));
  CheckSurrenderAll();
  EXPECT_FALSE(base_->TestFlag(kyoten_siege::kBitSurrender));
  lord.SetTokusei(57, 0);
  CheckSurrenderAll();
  EXPECT_TRUE(base_->TestFlag(kyoten_siege::kBitSurrender));
}

}  // namespace
