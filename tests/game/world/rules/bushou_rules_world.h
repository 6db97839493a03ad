// A small two-clan world for the officer rule tests: clan 1 (lord 90) with corps 10 (slot 0,
// base 100) and corps 11 (slot 1, base 101); clan 2 (lord 91) with corps 20 (slot 0, base
// 200). Today is 1560-05-10. The hooks double logs what the rules asked of the rules built
// elsewhere.
#pragma once

#include "fixtures/world/test_world.h"
#include "game/save/system_config.h"
#include "game/world/orders/meirei.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/rules/officers/bushou_transfer.h"
#include "tests/game/world/rules/bushou_rule_hooks_double.h"

#include <cstdint>

namespace rules_test {

// A task order that keeps its officers in their base, or a move order that takes them away.
class RulesTestOrder final : public CMeirei {
 public:
  explicit RulesTestOrder(bool keepsInBase) : keepsInBase_(keepsInBase) {}
  MapPoint GetMapPosition() const override { return {}; }
  std::int32_t GetKind() const override { return 99; }
  bool KeepsOfficersInBase() const override { return keepsInBase_; }
  std::int32_t Step() override { return 1; }
  CMeirei* Cancel() override {
    ++cancels;
    return nullptr;
  }
  MapPoint GetOrigin() const override { return {}; }
  MapPoint GetDeparturePoint() const override { return {}; }
  std::int32_t GetTotalDays() const override { return 0; }
  std::int32_t GetElapsedDays() const override { return 0; }
  void SetOrigin(MapPoint) override {}
  void AddTarget(const CEntityRef&) override {}
  void PushFrontTarget(const CEntityRef&) override {}
  void PopTarget() override {}

  std::int32_t cancels = 0;

 private:
  bool keepsInBase_;
};

class BushouRulesWorld {
 public:
  // realRegistry: the program's order registry (orders made by the rules register there)
  // instead of the test registry.
  explicit BushouRulesWorld(bool realRegistry = false) {
    if (realRegistry) InstallMeireiManager();
    world_.World().Clear();
    world_.StartGame(CGameDate{}.Set(1560, 5, 10, 8));
    wideMaidens_ = Options().Get(CWorld::kOptionUnwedWide);
    option51_ = Options().Get(51);
    Options().Set(CWorld::kOptionUnwedWide, 0);
    clanA = &world_.Seiryoku(1);
    clanB = &world_.Seiryoku(2);
    world_.MakeSeiryokuValid(clanA, &world_.Bushou(90));
    world_.MakeSeiryokuValid(clanB, &world_.Bushou(91));
    corpsA = MakeCorps(10, clanA);
    corpsA2 = MakeCorps(11, clanA);
    corpsB = MakeCorps(20, clanB);
    baseA = MakeBase(100, corpsA);
    baseA2 = MakeBase(101, corpsA2);
    baseB = MakeBase(200, corpsB);
    Serve(&world_.Bushou(90), baseA);
    Serve(&world_.Bushou(91), baseB);
    corpsA->SetCommander(&world_.Bushou(90));
    corpsB->SetCommander(&world_.Bushou(91));
  }
  ~BushouRulesWorld() {
    Options().Set(CWorld::kOptionUnwedWide, wideMaidens_);
    Options().Set(51, option51_);
  }
  BushouRulesWorld(const BushouRulesWorld&) = delete;
  BushouRulesWorld& operator=(const BushouRulesWorld&) = delete;

  static CSystemOptions& Options() { return CSystemConfig::GetInstance().GetOptions(); }

  CGundan* MakeCorps(std::int32_t id, CSeiryoku* clan) {
    CGundan* corps = world_.World().GetGundan(id);
    world_.MakeGundanValid(corps, clan);
    corps->SetActive(true);
    clan->AddGundan(corps, false);
    return corps;
  }
  CKyoten* MakeBase(std::int32_t id, CGundan* corps) {
    CKyoten* base = world_.PlaceKyoten(id, corps->GetSeiryoku());
    base->SetGundan(corps);
    corps->AddMemberBase(base);
    world_.World().AddKyoten(base);
    return base;
  }
  // A serving officer resident at the base, in the base's corps.
  CBushou* Serve(CBushou* officer, CKyoten* base) {
    officer->SetStatus(BushouStatus::General);
    SetBushouGundan(officer, base->GetGundan());
    officer->SetLocationKyoten(base);
    base->AddResident(0, officer);
    world_.World().AddBushou(officer);
    return officer;
  }
  CBushou* Serve(std::int32_t id, CKyoten* base) { return Serve(&world_.Bushou(id), base); }
  // A ronin at the base (no corps).
  CBushou* Ronin(std::int32_t id, CKyoten* base) {
    CBushou* officer = &world_.Bushou(id);
    officer->SetStatus(BushouStatus::Ronin);
    officer->SetLocationKyoten(base);
    base->AddResident(2, officer);
    return officer;
  }
  static CEntityRef At(CKyoten* base) {
    CEntityRef ref;
    ref.SetKyoten(base);
    return ref;
  }
  static CEntityRef At(CSeiryoku* clan) {
    CEntityRef ref;
    ref.SetSeiryoku(clan);
    return ref;
  }
  static bool Holds(const GameList<CBushou*>& list, const CBushou* officer) {
    for (const CBushou* entry : list) {
      if (entry == officer) return true;
    }
    return false;
  }
  // The categories 0..3 of the base's resident lists that hold the officer, as digits.
  static std::string CategoriesAt(const CKyoten* base, const CBushou* officer) {
    std::string out;
    for (std::int32_t c = 0; c < CKyoten::kResidentCategories; ++c) {
      if (Holds(*base->Residents(c), officer)) out += static_cast<char>('0' + c);
    }
    return out;
  }

  fixtures::TestWorld world_;
  BushouRuleHooksDouble hooks_;
  CSeiryoku* clanA = nullptr;
  CSeiryoku* clanB = nullptr;
  CGundan* corpsA = nullptr;
  CGundan* corpsA2 = nullptr;
  CGundan* corpsB = nullptr;
  CKyoten* baseA = nullptr;
  CKyoten* baseA2 = nullptr;
  CKyoten* baseB = nullptr;

 private:
  std::int32_t wideMaidens_ = 0;
  std::int32_t option51_ = 0;
};

}  // namespace rules_test
