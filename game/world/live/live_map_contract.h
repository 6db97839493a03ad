// CLiveMapContract: the program's answers to what the clan rules, the hostility
// predicates, the relation cache and the placed buildings ask through the map contract,
// read from the real map objects, army units, roads, provinces, orders and buildings, with
// the attack consequences and the attacked base's follow-up left to the diplomacy rules.
// Questions whose subsystem does not exist yet get the answer the callers give while no
// contract is installed (empty, null, 0, false or nothing done); each says which
// subsystem owns it.
#pragma once

#include "game/world/map_contract.h"

// The map's display of placed buildings: the strategy map's model binding while a stage
// exists. Without one the buildings show nothing, as in the headless game; the display only
// keeps the building's model index, which no save holds.
class IBuildingDisplaySink {
 public:
  virtual void ShowBuilding(CShisetsuObj& building, BuildingDisplayForm form, CMapObject* base) = 0;

 protected:
  ~IBuildingDisplaySink() = default;
};

class CLiveMapContract final : public IMapContract {
 public:
  // The building display SetBuildingDisplay hands to (null: none); returns the previous one.
  IBuildingDisplaySink* SetBuildingDisplaySink(IBuildingDisplaySink* sink) {
    IBuildingDisplaySink* previous = displaySink_;
    displaySink_ = sink;
    return previous;
  }
  IBuildingDisplaySink* BuildingDisplaySink() const { return displaySink_; }

  // ---- map objects
  MapPoint GetMapPoint(const CMapObject* object) override;
  CKuni* GetKuni(const CMapObject* object) override;
  bool TestMapObjectState(const CMapObject* object) override;
  CMapObject* GetOwnerRecord(const CMapObject* object) override;
  std::int32_t GetDisplayedSoldiers(const CMapObject* object) override;

  // ---- map network
  void VisitElementObjects(const CMapGraphElement* element, ContractVisitor visit,
                           void* context) override;

  // ---- army units
  CKaidou* GetButaiRoad(const CMapObject* unit) override;
  CMapGraphVertex* GetButaiVertex(const CMapObject* unit) override;
  CMapGraphVertex* GetButaiCurrentVertex(const CMapObject* unit) override;
  ButaiNearNodes* GetButaiNearNodes(CMapObject* unit) override;
  std::uint8_t GetButaiNodeSlot(const CMapObject* unit) override;
  void SetButaiNodeSlot(CMapObject* unit, std::uint8_t slot) override;
  bool HasFirstObjectList(const CMapObject* unit) override;
  void VisitSecondObjectList(const CMapObject* unit, ContractVisitor visit, void* context) override;
  std::uint8_t GetButaiMode(const CMapObject* unit) override;
  CMapObject* GetButaiGoal(const CMapObject* unit) override;

  // ---- roads and provinces
  MapPoint GetKaidouMapPoint(const CKaidou* road) override;
  void VisitLinkedKuni(const CKuni* kuni, ContractVisitor visit, void* context) override;

  // ---- timed orders
  bool IsMeireiValid(const CMeirei* order) override;
  bool IsMeireiKind(const CMeirei* order, std::int32_t kind) override;
  CKaidou* GetMeireiTargetRoad(const CMeirei* order) override;
  std::int32_t GetMeireiTargetNode(const CMeirei* order) override;
  CSeiryoku* GetMeireiClan(const CMeirei* order) override;
  bool IsMeireiMainCorps(const CMeirei* order) override;
  CBushou* GetMeireiFirstOfficer(const CMeirei* order) override;
  void AbortMeirei(CMeirei* order) override;

  // ---- corps, treasures and facility kinds
  std::uint8_t GetGundanByte(const CGundan* gundan) override;
  void SetGundanByte(CGundan* gundan, std::uint8_t value) override;
  std::int32_t SumGundanBaseValue(const CGundan* gundan, std::int32_t a, std::int32_t b) override;
  std::int32_t GetKahouInnovation(const CKahou* kahou) override;
  ShisetsuMapInfo GetShisetsuMapInfo(const CShisetsu* kind) override;

  // ---- records and achievements
  bool IsRecordKeepingBlocked() override;
  void ReportTokuseiAchievement(std::int32_t tokusei) override;

  // ---- rules the records call
  void SetBuildingDisplay(CShisetsuObj* building, BuildingDisplayForm form,
                          CMapObject* base) override;
  void ApplyAttackConsequences(CSeiryoku* attacker, CSeiryoku* attacked) override;
  void RunAttackedBaseFollowUp(CMapObject* base) override;
  void SetShisetsuObjState(CShisetsuObj* building, std::int32_t state) override;
  void StartTenkaEnding(CSeiryoku* leader) override;

 private:
  IBuildingDisplaySink* displaySink_ = nullptr;
};
