// The fall of a base besieged by 20 army units of three clans: attackers collected and
// ranked, the winners chosen and the rules of the fall run (against recording doubles).
#include "game/world/bases/kyoten_siege.h"

#include "fixtures/world/doubles/game_rules_double.h"
#include "fixtures/world/test_world.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Every participant is an attacker of a clan other than the base's; nothing else happens.
class SiegeBenchServices final : public ISiegeServices {
 public:
  // Installing the double yields the services that were set before; the destructor puts them back,
  // so a scope of this object leaves the global setting as it found it.
  SiegeBenchServices() { previous_ = SetSiegeServices(this); }
  ~SiegeBenchServices() { SetSiegeServices(previous_); }
  // No CKaisen is handed out for any base. The methods that take one ignore the argument and give
  // fixed answers or the same attackers list.
  CKaisen* FindKaisenOf(const CKyoten*) override { return nullptr; }
  bool IsKaisenLive(const CKaisen*) override { return true; }
  bool IsKaisenSiege(const CKaisen*) override { return true; }
  std::vector<CMapObject*> GetKaisenParticipants(const CKaisen*) override { return attackers; }
  std::int32_t GetKaisenStepCount(const CKaisen*) override { return 0; }
  bool AreFighting(const CMapObject*, const CMapObject*) override { return false; }
  void CloseKaisenOf(CKyoten*) override {}
  std::vector<CMapObject*> CollectEngagementPartners(const CKyoten*) override { return attackers; }
  // The downcast is unchecked. It holds because the benchmark puts only CButai objects into
  // attackers.
  CButai* GetLeadingUnit(CMapObject* p) override { return static_cast<CButai*>(p); }
  bool HasNoSiegeFlag(const CButai*) override { return false; }
  CMapObject* GetEngageTarget(const CButai*) override { return nullptr; }
  std::int32_t GetCurrentOrderKind(const CButai*) override { return -1; }
  bool PassesStormingTest(const CButai*) override { return false; }
  bool HasRouteToKaisen(const CKyoten*, const CKaisen*) override { return true; }
  std::vector<CButai*> CollectUnitsOfBase(const CKyoten*) override { return {}; }
  void RemoveButai(CButai*) override {}
  void EnterKyoten(CButai*, CKyoten*) override {}
  // Compares clan pointers, so the answer follows the base's current owner: once the base changes
  // hands, units of its new clan no longer count as hostile.
  bool IsHostile(const CKyoten* base, const CMapObject* object) override {
    return object->GetSeiryoku() != base->GetSeiryoku();
  }
  bool IsInPerClanBase1(const CSeiryoku*, const CKyoten*) override { return false; }
  const CSeiryoku* FindHostileBase2Holder(const CKyoten*, const CSeiryoku*) override {
    return nullptr;
  }
  std::int32_t CountClanTribesOfKind8(const CSeiryoku*) override { return 0; }
  std::int32_t GetBaseStrength(const CKyoten*) override { return 0; }
  std::int32_t GetAimingUnitsStrength(const CKyoten*) override { return 0; }
  std::int32_t GetSurrenderValue(const CBushou*) override { return 0; }
  std::int32_t GetStatus3(const CBushou*) override { return 0; }
  void ClearSiegeValue(CBushou*) override {}
  CBushou* ChooseCastleLord(CKyoten*) override { return nullptr; }
  // Returns the corps the caller passes in, so the double makes no choice of its own.
  CGundan* ChooseFallOwner(CGundan*, CKyoten*, CGundan* lordCorps) override { return lordCorps; }
  std::int32_t GetPostCaptureSupport(const CKyoten*) override { return 30; }
  bool PassesQuestTest(const CSeiryoku*) override { return false; }
  void RaiseQuestEvent(std::int32_t) override {}
  void RaiseKeyBaseSecondEvent() override {}
  void AnnounceUnitEvent(CButai*, std::int32_t) override {}
  bool AreAnnouncementsSuppressed() override { return false; }
  bool IsInSomePerClanBase2(const CKyoten*, const CSeiryoku*) override { return false; }
  bool IsAnyQuestRunning() override { return false; }
  std::vector<CMapObject*> CollectObjectsAtVertex(const CKyoten*) override { return {}; }
  bool IsUnitBoundFor(const CMapObject*, const CKyoten*) override { return false; }

  // Filled before the timed loop. The getters return it by value, so each call copies the whole
  // list.
  std::vector<CMapObject*> attackers;

 private:
  ISiegeServices* previous_ = nullptr;
};

void BM_FallKyotenWith20Attackers(benchmark::State& state) {
  fixtures::TestWorld world;
  fixtures::GameRulesDouble rules;
  // Declared after the world and the rules, so it is destroyed first and the previous services are
  // back before either of them goes.
  SiegeBenchServices services;
  // Clan 1 will own the base and clans 2 to 4 supply the attackers; each is made valid and given
  // its corps before anything is placed for it.
  for (std::int32_t id = 1; id <= 4; ++id) {
    CSeiryoku& clan = world.Seiryoku(id);
    world.MakeSeiryokuValid(&clan);
    clan.AddGundan(world.CorpsOf(&clan), false);
  }
  CKyoten* base = world.PlaceKyoten(100, &world.Seiryoku(1));
  // A second base for clan 1, so that losing base 100 does not take its only one.
  world.PlaceKyoten(101, &world.Seiryoku(1));
  for (std::int32_t i = 0; i < 20; ++i) {
    // Deals the units to clans 2, 3 and 4 in turn, which gives them 7, 7 and 6 units.
    CButai* unit = world.PlaceButai(i, &world.Seiryoku(2 + i % 3));
    // Strengths run from 1,000 to 1,703 with no two equal. The clan totals differ too: 9,331 for
    // clan 2, 9,590 for clan 3 and 8,109 for clan 4.
    unit->SetSoldiers(1000 + 37 * i);
    services.attackers.push_back(unit);
    // Each unit is entered twice, in the services' list and among the base's own hostile contacts.
    base->HostileContacts().push_back(unit);
  }
  CGundan* home = world.CorpsOf(&world.Seiryoku(1));
  for (auto _ : state) {
    benchmark::DoNotOptimize(FallKyoten(base));
    // The reset is kept out of the measured time. Clearing the recorded calls stops them piling up
    // over the iterations, and moving the base back to clan 1's corps lets the next fall start
    // with the same owner.
    state.PauseTiming();
    rules.calls.clear();
    rules.MoveKyotenToGundan(base, home, false);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FallKyotenWith20Attackers)->Unit(benchmark::kMicrosecond);

}  // namespace
