// CLiveWorldContract: the program's answers to the questions the officer and clan rules ask
// through the world contract, read from the real records: the march trails, the tribes,
// the districts, the army units' holding elements, the world's map objects, the running
// orders and their registry, the clans' relation entries and the officers' traits; the
// diplomacy, court, secret-talk and portrait questions are answered by their own rules.
// The officer information list's column value is the one question without its subsystem: it
// gets the answer the callers give while no contract is installed (0).
#pragma once

#include "game/world/world_contract.h"

class CLiveWorldContract final : public IWorldContract {
 public:
  // ---- officers and traits
  void RemoveFromMarchTrails(const CBushou* bushou) override;
  bool IsTokuseiTemporary(const CTokusei* tokusei) override;
  bool IsCustomKaoInUse(std::int32_t kaoId) override;

  // ---- tribes, districts and map objects
  std::int32_t GetKokujinStatusId(const CMapObject* tribe, std::int32_t variant) override;
  CMapObject* GetButaiHoldingKyoten(const CMapObject* unit) override;
  CKaisen* FindCommonKaisen(const CMapObject* a, const CMapObject* b) override;
  bool IsInKaisen(const CMapObject* object) override;
  void CollectKaisenPartners(const CMapObject* object, GameList<CMapObject*>& out) override;
  bool IsFrontLineCached(const CKyoten* base) override;
  std::int32_t GetMapObjectCount() override;
  CMapObject* GetMapObjectAt(std::int32_t index) override;
  std::int32_t GetAreaDistance(const CMapObject* object, MapPoint point) override;

  // ---- running orders
  bool MeireiKeepsOfficersInBase(const CMeirei* order) override;
  const CEntityRef* GetMeireiFirstTarget(const CMeirei* order) override;
  const GameList<CBushou*>* GetMeireiOfficerList(const CMeirei* order) override;
  const GameList<CMeirei*>* GetGundanMeireiList(const CGundan* gundan) override;
  bool IsMeireiKind(const CMeirei* order, std::int32_t kind) override;
  bool HasMeireiLinks(const CMeirei* order) override;

  // ---- diplomacy, trait and treasure rules
  std::int32_t CalcKokuryoku(const CSeiryoku* clan) override;
  std::int32_t GetFriendship(const CSeiryoku* a, const CSeiryoku* b) override;
  std::int32_t GetAttitudeToPlayer(const CSeiryoku* clan, const CSeiryoku* player) override;
  std::int32_t ProjectCourtStanding(const CSeiryoku* clan, const CBushou* bushou,
                                    std::int32_t flag) override;
  std::int32_t ProjectAttitude(const CSeiryoku* clan, const CSeiryoku* other, const CBushou* bushou,
                               std::int32_t attitude, std::int32_t flag) override;
  std::int32_t CalcMitsudanChance(const CBushou* a, const CBushou* b, std::int32_t flag) override;
  CMeirei* FindOrderTargeting(const CGundan* corps, const CBushou* bushou) override;
  bool CanLearnTokusei(const CBushou* bushou, std::int32_t tokusei, std::int32_t flag) override;
  bool CanReceiveRankTrait(const CBushou* bushou, std::int32_t tokusei) override;
  bool CanGrantOffice(const CSeiryoku* clan, std::int32_t tokusei, std::int32_t flag,
                      std::int32_t context) override;
  std::int32_t CountBetterKahou(const CBushou* bushou, std::int32_t threshold,
                                bool allClans) override;

 private:
  // The last answer of GetGundanMeireiList; valid until the next call.
  GameList<CMeirei*> gundanOrders_;
};
