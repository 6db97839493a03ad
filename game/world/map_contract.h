// What the clan rules, the hostility predicates, the relation cache and the placed
// buildings need of the map-side records that live elsewhere: map objects (bases, tribes
// and army units), roads, provinces, timed orders, facility kinds, the game state's pact
// table, and the rule hooks they call (attack consequences, the unification ending, the
// building state rule and the building display).
//
// The records themselves install an implementation while a map exists; tests install
// small doubles. Every query is asked only for non-null objects unless stated; a missing
// contract makes the callers answer empty, null or false.
#pragma once

#include "game/core/map_point.h"
#include "game/world/world_contract.h"

#include <cstdint>
#include <type_traits>

class CChihou;
class CMapGraphElement;
class CMapGraphVertex;

// One entry of the game state's pact table (250 entries): the index of the clan whose
// stratagem bound an officer, and the count; in force while the count is at least 1.
struct PactEntry {
  std::uint8_t seiryoku = 0;
  std::int16_t count = 0;
};
inline constexpr std::int32_t kPactEntryCount = 250;
inline constexpr std::uint8_t kNoPact = 255;

// One of a tribe's 64 clan-support entries: the clan (null for none) and the support.
struct KokujinSupport {
  CSeiryoku* seiryoku = nullptr;
  std::int8_t support = 0;
};
inline constexpr std::int32_t kKokujinSupportSlots = 64;

// The vertices under which a unit is registered in the near-node index (at most two).
struct ButaiNearNodes {
  CMapGraphVertex* vertices[2] = {nullptr, nullptr};
  std::int32_t count = 0;
};

// What the placed buildings read of a facility kind.
struct ShisetsuKindInfo {
  std::int32_t id = -1;
  std::int32_t category = -1;
  std::int32_t durability = 0;
  std::int32_t width = 1;
  std::int32_t height = 1;
  std::uint8_t flags = 0;
  std::int16_t mapValue = 0;
  const char* name = "";
};

// The display forms of a placed building on the map.
enum class BuildingDisplayForm : std::int32_t {
  Empty,
  PartOfBase,
  StandAlone,
  Intact,
  Damaged,
};

// The world's lists of live records that the rules walk, in list order.
enum class WorldList : std::int32_t {
  SeiryokuInPlay,  // CSeiryoku*
  Kyoten,          // CMapObject* (bases)
  Kokujin,         // CMapObject* (tribes)
  Butai,           // CMapObject* (army units)
  Meirei,          // CMeirei* (every registered order)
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
  virtual bool IsKyoten(const CMapObject* object) = 0;
  virtual bool IsKokujinSide(const CMapObject* object) = 0;
  virtual bool IsKokujinButai(const CMapObject* object) = 0;
  // The tribe that fielded a unit; null for bases and tribes.
  virtual CMapObject* GetKokujin(const CMapObject* object) = 0;
  // The member officers (CBushou*) in list order.
  virtual void VisitMembers(const CMapObject* object, ContractVisitor visit, void* context) = 0;
  virtual MapPoint GetMapPoint(const CMapObject* object) = 0;
  // Province of the node the object stands on, or null.
  virtual CKuni* GetKuni(const CMapObject* object) = 0;
  // The map object's state test, and its owner record (a tribe unit's tribe), or null.
  virtual bool TestMapObjectState(const CMapObject* object) = 0;
  virtual CMapObject* GetOwnerRecord(const CMapObject* object) = 0;
  // Soldier count shown to the player.
  virtual std::int32_t GetDisplayedSoldiers(const CMapObject* object) = 0;

  // ---- tribes
  // The map object of a tribe record.
  virtual CMapObject* KokujinAsMapObject(const CKokujin* tribe) = 0;
  virtual KokujinSupport GetKokujinSupport(const CMapObject* tribe, std::int32_t slot) = 0;
  // Tribe index 0..255.
  virtual std::int32_t GetKokujinIndex(const CMapObject* tribe) = 0;

  // ---- bases
  virtual CMapObject* GetKyotenObject(std::int32_t kyotenId) = 0;
  // The map object of a base record.
  virtual CMapObject* KyotenAsMapObject(const CKyoten* base) = 0;
  // Map node index of a base (-1 for none).
  virtual std::int32_t GetKyotenNodeIndex(const CMapObject* base) = 0;
  // The base's main building is of a main-castle kind.
  virtual bool IsKyotenHonjou(const CMapObject* base) = 0;
  virtual std::int32_t GetMaxTaikyuu(const CMapObject* base) = 0;
  virtual void GetKyotenFootprint(const CMapObject* base, std::int32_t& width,
                                  std::int32_t& height) = 0;
  // Marks a base for the main tick's deferred refresh (bit 28 of its flag word).
  virtual void SetKyotenRefreshPending(CMapObject* base) = 0;
  // The map-network element a base stands on followed by the elements linked to it
  // (CMapGraphElement*), and the map objects registered at one element.
  virtual void VisitKyotenElements(const CMapObject* base, ContractVisitor visit,
                                   void* context) = 0;
  virtual void VisitElementObjects(const CMapGraphElement* element, ContractVisitor visit,
                                   void* context) = 0;
  // Sum of the innovation bytes of the base's built districts that have a facility kind.
  virtual std::int32_t SumKyotenFacilityInnovation(const CMapObject* base) = 0;
  // Number of member bases of a corps, or with honjouOnly of those that are main castles.
  virtual std::int32_t CountGundanKyoten(const CGundan* gundan, bool honjouOnly) = 0;

  // ---- army units
  virtual std::int32_t GetButaiIndex(const CMapObject* unit) = 0;
  virtual CKaidou* GetButaiRoad(const CMapObject* unit) = 0;
  // The vertex the unit stands at (null when not at a node), and its current vertex.
  virtual CMapGraphVertex* GetButaiVertex(const CMapObject* unit) = 0;
  virtual CMapGraphVertex* GetButaiCurrentVertex(const CMapObject* unit) = 0;
  virtual ButaiNearNodes* GetButaiNearNodes(CMapObject* unit) = 0;
  virtual std::uint32_t GetButaiFlags(const CMapObject* unit) = 0;
  virtual void SetButaiFlags(CMapObject* unit, std::uint32_t flags) = 0;
  virtual std::uint8_t GetButaiNodeSlot(const CMapObject* unit) = 0;
  virtual void SetButaiNodeSlot(CMapObject* unit, std::uint8_t slot) = 0;
  virtual bool HasFirstObjectList(const CMapObject* unit) = 0;
  // Objects of the unit's second object list, in order.
  virtual void VisitSecondObjectList(const CMapObject* unit, ContractVisitor visit,
                                     void* context) = 0;
  virtual std::uint8_t GetButaiMode(const CMapObject* unit) = 0;
  virtual CMapObject* GetButaiGoal(const CMapObject* unit) = 0;
  virtual CBushou* GetButaiCommander(const CMapObject* unit) = 0;
  // The base standing at a vertex, or null.
  virtual CMapObject* GetVertexKyoten(const CMapGraphVertex* vertex) = 0;

  // ---- roads and provinces
  virtual CKaidou* GetKaidou(std::int32_t index) = 0;
  // The road record's validity test.
  virtual bool IsKaidouValid(const CKaidou* road) = 0;
  virtual std::int32_t GetKaidouIndex(const CKaidou* road) = 0;
  virtual MapPoint GetKaidouMapPoint(const CKaidou* road) = 0;
  // The graph vertex of the road's first (end 0) or second (end 1) node; null for none.
  virtual CMapGraphVertex* GetKaidouEndVertex(const CKaidou* road, std::int32_t end) = 0;
  virtual const char* GetKaidouEndName(const CKaidou* road, std::int32_t end) = 0;
  virtual const char* GetVertexNodeName(const CMapGraphVertex* vertex) = 0;
  virtual std::int32_t GetKuniIndex(const CKuni* kuni) = 0;
  // The provinces (CKuni*) linked to a province, and the bases (CMapObject*) of one.
  virtual void VisitLinkedKuni(const CKuni* kuni, ContractVisitor visit, void* context) = 0;
  virtual void VisitKuniKyoten(const CKuni* kuni, ContractVisitor visit, void* context) = 0;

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

  // ---- corps
  // Stock value i (0 gold, 1..3 the further stocks) of a corps.
  virtual std::int32_t GetGundanStock(const CGundan* gundan, std::int32_t i) = 0;
  // The byte field of a corps that the clan's main-corps accessors write and read.
  virtual std::uint8_t GetGundanByte(const CGundan* gundan) = 0;
  virtual void SetGundanByte(CGundan* gundan, std::uint8_t value) = 0;
  // A base's soldiers plus the soldiers of the units kept at it.
  virtual std::int32_t GetKyotenSoldiersWithGarrison(const CMapObject* base) = 0;
  // The base's per-index value n.
  virtual std::int32_t GetKyotenSlotValue(const CMapObject* base, std::int32_t n) = 0;
  // The corps' per-base sum with two arguments.
  virtual std::int32_t SumGundanBaseValue(const CGundan* gundan, std::int32_t a,
                                          std::int32_t b) = 0;

  // ---- provinces
  // The region of a province; null when it has none.
  virtual CChihou* GetKuniChihou(const CKuni* kuni) = 0;

  // ---- treasures
  virtual std::int32_t GetKahouInnovation(const CKahou* kahou) = 0;
  // The treasure's state byte.
  virtual std::uint8_t GetKahouState(const CKahou* kahou) = 0;

  // ---- coalitions
  // The first member of a coalition's member list (its leader), or null.
  virtual CSeiryoku* GetRengouLeader(const CRengou* rengou) = 0;

  // ---- world lists and game state
  virtual void VisitList(WorldList list, ContractVisitor visit, void* context) = 0;
  // Pact entry of an index, null for 250 or more.
  virtual PactEntry* GetPactEntry(std::int32_t index) = 0;
  // The game state's flag under which records and achievements are not updated.
  virtual bool IsRecordKeepingBlocked() = 0;
  // Reports a trait whose value rose for the player clan to the achievement record.
  virtual void ReportTokuseiAchievement(std::int32_t tokusei) = 0;
  // System option 51: no unification ending for the statuses 3 and 4.
  virtual bool GetOption51() = 0;

  // ---- facility kinds and building display
  virtual ShisetsuKindInfo GetShisetsuInfo(const CShisetsu* kind) = 0;
  virtual void SetBuildingDisplay(CShisetsuObj* building, BuildingDisplayForm form,
                                  CMapObject* base) = 0;

  // ---- rules the records call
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

template <class T, class F>
void ForEachInList(WorldList list, F&& f) {
  if (IMapContract* map = GetMapContract()) {
    using Fn = std::remove_reference_t<F>;
    map->VisitList(list, MakeVisitor<T, Fn>(), &f);
  }
}

template <class F>
void ForEachMember(const CMapObject* object, F&& f) {
  if (IMapContract* map = GetMapContract(); map != nullptr && object != nullptr) {
    using Fn = std::remove_reference_t<F>;
    map->VisitMembers(object, MakeVisitor<CBushou, Fn>(), &f);
  }
}
