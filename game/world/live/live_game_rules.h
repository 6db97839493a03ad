// The game rules the orders, bases and corps call (IGameRules), answered by the officer,
// order, base and corps rules (game/world/rules/). The program installs it with the other
// live contracts; tests of the callers install a recording double instead.
#pragma once

#include "game/world/game_rules.h"
#include "game/world/rules/officers/bushou_growth.h"

#include <vector>

class CLiveGameRules final : public IGameRules {
 public:
  void EndMeirei(CMeirei* order) override;
  void EndMeireiNow(CMeirei* order) override;
  void AttachMeirei(CMeirei* order) override;
  void TransferBushouFromMeirei(CMeirei* from, CMeirei* to) override;
  void MoveKyotenToGundan(CKyoten* base, CGundan* corps, bool quiet) override;
  void MergeGundanInto(CGundan* corps, CGundan* destination) override;
  void TakeBushouFromClan(CBushou* officer, CSeiryoku* clan, std::int32_t mode) override;
  void StopButai(CButai* unit) override;
  void RefreshKyotenPosts(CKyoten* base) override;
  void TellLordNewCastleLord(CKyoten* base) override;
  void RefreshWorld() override;
  void DamageBuilding(CShisetsuObj* building, std::int32_t amount) override;
  void GiveBushouExp(CBushou* officer, std::int32_t ability, std::int32_t amount,
                     std::int32_t kind) override;
  void GiveSeichouExp(CBushou* officer, std::int32_t amount, std::int32_t kind) override;
  void GiveSeichouExpReported(CBushou* officer, std::int32_t amount, std::int32_t kind,
                              bool report) override;
  void BeginGrowthResults() override;
  void ShowGrowthResults() override;
  void AttachBushouToKyoten(CKyoten* base, CBushou* officer) override;
  void TakeBushouFromButai(CButai* unit, CKyoten* base) override;
  void CreateStayOrder(CBushou* officer, CMapObject* from, CKyoten* base) override;
  void LeaveCurrentOrder(CBushou* officer) override;
  void ReleaseDevelopmentPost(CBushou* officer) override;
  void MoveBushou(CBushou* officer, CGundan* corps) override;
  void RefreshCastleLord(CMapObject* place) override;
  void UpdateBushouStanding(CBushou* officer, CSeiryoku* clan, bool changedClan) override;
  void RefreshGundanLinks(CGundan* corps) override;
  void ReturnButaiHome(CButai* unit) override;
  bool CanBeTaught(const CBushou* officer) override;
  void LearnTokusei(CBushou* officer, std::int32_t tokusei) override;

 private:
  LearnedTokuseiLists PendingLearned() {
    if (!collecting_) return {};
    return {&learnedOfficers_, &learnedTraits_};
  }

  // Inside a batch: the traits learned through grants, in order, until ShowGrowthResults
  // reports them.
  bool collecting_ = false;
  std::vector<CBushou*> learnedOfficers_;
  std::vector<const CTokusei*> learnedTraits_;
};
