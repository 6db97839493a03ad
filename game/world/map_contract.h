// What the clan rules, the hostility predicates, the relation cache and the placed
// buildings ask of the map-side records and rules whose subsystems come later: the
// positions, provinces, soldiers and extents of map objects, the movement state of army
// units, road positions, running orders, a few corps and base values, the map part of
// facility kinds, and the rule hooks they call (attack consequences, the unification
// ending, the building state rule and the building display). Everything the world and its
// records answer is asked of them directly.
//
// Those subsystems install an implementation as they exist; tests install doubles. Every
// query is asked only for non-null objects unless stated; while none is installed the
// callers answer empty, null or false.
#pragma once

#include "game/core/map_point.h"
#include "game/world/record_table.h"

#include <cstdint>
#include <type_traits>

class CChihou;
class CMapGraphElement;
class CMapGraphVertex;
class CMapObject;
class CMeirei;

// The vertices under which a unit is registered in the near-node index (at most two).
struct ButaiNearNodes {
  CMapGraphVertex* vertices[2] = {nullptr, nullptr};
  std::int32_t count = 0;
};

// What the placed buildings read of a facility kind on the map: its footprint in cells,
// its flag byte (bit 0: ruined at durability 0) and a value the map reads.
struct ShisetsuMapInfo {
  std::int32_t width = 1;
  std::int32_t height = 1;
  std::uint8_t flags = 0;
  std::int16_t mapValue = 0;
};

// The display forms of a placed building on the map.
enum class BuildingDisplayForm : std::int32_t {
  Empty,
  PartOfBase,
  StandAlone,
  Intact,
  Damaged,
};

// Unit flag bits the relation cache reads and writes.
inline constexpr std::uint32_t kButaiFlagNodeLead = 0x800;
inline constexpr std::uint32_t kButaiFlagsLowPriority = 0x400030;
// Node slot byte: ordinal in the low four bits; the high four bits set mark a bystander.
inline constexpr std::uint8_t kNodeSlotBystander = 0xF0;

// Called for each element of a walk; returning false stops the walk.
using ContractVisitor = bool (*)(void* context, void* element);

class IMapContract {
 public:
  // ---- map objects
  virtual MapPoint GetMapPoint(const CMapObject* object) = 0;
  // Province of the node the object stands on, or null.
  virtual CKuni* GetKuni(const CMapObject* object) = 0;
  // The map object's state test, and its owner record (a tribe unit's tribe), or null.
  virtual bool TestMapObjectState(const CMapObject* object) = 0;
  virtual CMapObject* GetOwnerRecord(const CMapObject* object) = 0;
  // Soldier count shown to the player.
  virtual std::int32_t GetDisplayedSoldiers(const CMapObject* object) = 0;

  // ---- map network
  // The map objects registered at one element.
  virtual void VisitElementObjects(const CMapGraphElement* element, ContractVisitor visit,
                                   void* context) = 0;

  // ---- army units
  virtual CKaidou* GetButaiRoad(const CMapObject* unit) = 0;
  // The vertex the unit stands at (null when not at a node), and its current vertex.
  virtual CMapGraphVertex* GetButaiVertex(const CMapObject* unit) = 0;
  virtual CMapGraphVertex* GetButaiCurrentVertex(const CMapObject* unit) = 0;
  virtual ButaiNearNodes* GetButaiNearNodes(CMapObject* unit) = 0;
  virtual std::uint8_t GetButaiNodeSlot(const CMapObject* unit) = 0;
  virtual void SetButaiNodeSlot(CMapObject* unit, std::uint8_t slot) = 0;
  virtual bool HasFirstObjectList(const CMapObject* unit) = 0;
  // Objects of the unit's second object list, in order.
  virtual void VisitSecondObjectList(const CMapObject* unit, ContractVisitor visit,
                                     void* context) = 0;
  virtual std::uint8_t GetButaiMode(const CMapObject* unit) = 0;
  virtual CMapObject* GetButaiGoal(const CMapObject* unit) = 0;

  // ---- roads and provinces
  virtual MapPoint GetKaidouMapPoint(const CKaidou* road) = 0;
  // The provinces (CKuni*) linked to a province.
  virtual void VisitLinkedKuni(const CKuni* kuni, ContractVisitor visit, void* context) = 0;

  // ---- timed orders
  virtual bool IsMeireiValid(const CMeirei* order) = 0;
  virtual bool IsMeireiKind(const CMeirei* order, std::int32_t kind) = 0;
  // The first target as a road (null when it is none) and the target map node index
  // (-1 when the order has no target node).
  virtual CKaidou* GetMeireiTargetRoad(const CMeirei* order) = 0;
  virtual std::int32_t GetMeireiTargetNode(const CMeirei* order) = 0;
  virtual CSeiryoku* GetMeireiClan(const CMeirei* order) = 0;
  // The paying corps is slot 0 of a player-controlled clan.
  virtual bool IsMeireiMainCorps(const CMeirei* order) = 0;
  virtual CBushou* GetMeireiFirstOfficer(const CMeirei* order) = 0;
  // The order's abort operation followed by its finish.
  virtual void AbortMeirei(CMeirei* order) = 0;

  // ---- corps, treasures and facility kinds
  // The byte field of a corps that the clan's main-corps accessors write and read.
  virtual std::uint8_t GetGundanByte(const CGundan* gundan) = 0;
  virtual void SetGundanByte(CGundan* gundan, std::uint8_t value) = 0;
  // The corps' per-base sum with two arguments.
  virtual std::int32_t SumGundanBaseValue(const CGundan* gundan, std::int32_t a,
                                          std::int32_t b) = 0;
  virtual std::int32_t GetKahouInnovation(const CKahou* kahou) = 0;
  virtual ShisetsuMapInfo GetShisetsuMapInfo(const CShisetsu* kind) = 0;

  // ---- records and achievements
  // The game state's flag under which records and achievements are not updated.
  virtual bool IsRecordKeepingBlocked() = 0;
  // Reports a trait whose value rose for the player clan to the achievement record.
  virtual void ReportTokuseiAchievement(std::int32_t tokusei) = 0;

  // ---- rules the records call
  virtual void SetBuildingDisplay(CShisetsuObj* building, BuildingDisplayForm form,
                                  CMapObject* base) = 0;
  // Relation and agreement changes of an attack of one clan on another.
  virtual void ApplyAttackConsequences(CSeiryoku* attacker, CSeiryoku* attacked) = 0;
  // The player side's follow-up for a player base that enemy units moved against.
  virtual void RunAttackedBaseFollowUp(CMapObject* base) = 0;
  // Stores a building's state and runs its state rule (refreshing its display).
  virtual void SetShisetsuObjState(CShisetsuObj* building, std::int32_t state) = 0;
  // Plays the unification ending for the leading clan.
  virtual void StartTenkaEnding(CSeiryoku* leader) = 0;

 protected:
  ~IMapContract() = default;
};

// The installed map contract, or null while there is none.
IMapContract* GetMapContract();
// Installs a contract (null removes it); returns the previous one.
IMapContract* SetMapContract(IMapContract* contract);

// Walks a contract list with a callable taking the element pointer cast to T*; the
// callable returns void (walk everything) or bool (false stops).
template <class T, class F>
ContractVisitor MakeVisitor() {
  return [](void* context, void* element) -> bool {
    F& f = *static_cast<F*>(context);
    if constexpr (std::is_same_v<decltype(f(static_cast<T*>(element))), bool>) {
      return f(static_cast<T*>(element));
    } else {
      f(static_cast<T*>(element));
      return true;
    }
  };
}
