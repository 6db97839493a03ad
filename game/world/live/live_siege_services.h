// CLiveSiegeServices: the program's answers to what a base's siege and fall ask of the
// engagement registry, the army units and their reports, the hostility test, the clans'
// reinforcement tables and tribe counters, the officers' loyalty values, the AI's strength
// estimates, the base posts and the game state. Where no rule decides (the route test of
// a siege, the owner among a delegated winner's corps, the support of a taken base, the
// silenced announcements) the answer is the one the siege assumes without services.
#pragma once

#include "game/world/bases/kyoten_siege.h"

class CLiveSiegeServices final : public ISiegeServices {
 public:
  // ---- the engagement registry
  CKaisen* FindKaisenOf(const CKyoten* base) override;
  bool IsKaisenLive(const CKaisen* kaisen) override;
  bool IsKaisenSiege(const CKaisen* kaisen) override;
  std::vector<CMapObject*> GetKaisenParticipants(const CKaisen* kaisen) override;
  std::int32_t GetKaisenStepCount(const CKaisen* kaisen) override;
  bool AreFighting(const CMapObject* a, const CMapObject* b) override;
  void CloseKaisenOf(CKyoten* base) override;
  std::vector<CMapObject*> CollectEngagementPartners(const CKyoten* base) override;

  // ---- army units
  CButai* GetLeadingUnit(CMapObject* participant) override;
  bool HasNoSiegeFlag(const CButai* unit) override;
  CMapObject* GetEngageTarget(const CButai* unit) override;
  std::int32_t GetCurrentOrderKind(const CButai* unit) override;
  bool PassesStormingTest(const CButai* unit) override;
  bool HasRouteToKaisen(const CKyoten* base, const CKaisen* kaisen) override;
  std::vector<CButai*> CollectUnitsOfBase(const CKyoten* base) override;
  void RemoveButai(CButai* unit) override;
  void EnterKyoten(CButai* unit, CKyoten* base) override;

  // ---- hostility, clans, strengths
  bool IsHostile(const CKyoten* base, const CMapObject* object) override;
  bool IsInPerClanBase1(const CSeiryoku* clan, const CKyoten* base) override;
  const CSeiryoku* FindHostileBase2Holder(const CKyoten* base, const CSeiryoku* baseClan) override;
  std::int32_t CountClanTribesOfKind8(const CSeiryoku* clan) override;
  std::int32_t GetBaseStrength(const CKyoten* base) override;
  std::int32_t GetAimingUnitsStrength(const CKyoten* base) override;
  std::int32_t GetSurrenderValue(const CBushou* lord) override;
  std::int32_t GetStatus3(const CBushou* lord) override;
  void ClearSiegeValue(CBushou* officer) override;

  // ---- after a fall
  CBushou* ChooseCastleLord(CKyoten* base) override;
  CGundan* ChooseFallOwner(CGundan* winner, CKyoten* base, CGundan* lordCorps) override;
  std::int32_t GetPostCaptureSupport(const CKyoten* base) override;
  bool PassesQuestTest(const CSeiryoku* clan) override;
  void RaiseQuestEvent(std::int32_t event) override;
  void RaiseKeyBaseSecondEvent() override;

  // ---- notices
  void AnnounceUnitEvent(CButai* unit, std::int32_t event) override;
  bool AreAnnouncementsSuppressed() override;

  // ---- the threat warning
  bool IsInSomePerClanBase2(const CKyoten* base, const CSeiryoku* baseClan) override;
  bool IsAnyQuestRunning() override;
  std::vector<CMapObject*> CollectObjectsAtVertex(const CKyoten* base) override;
  bool IsUnitBoundFor(const CMapObject* unit, const CKyoten* base) override;
};
