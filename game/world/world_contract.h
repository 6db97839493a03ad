// What the officer and shared records need of the world container and the services
// around it: the record tables, the game state, the order registry, the links between
// records of other tables, the resolution of location references, and a few services
// (message lookup, achievements, portrait slots).
//
// The world container implements this interface and installs itself while it exists;
// tests install a small world. Records reach everything here through GetWorldContract,
// so that they never depend on how the container stores its tables.
#pragma once

#include "game/core/map_point.h"
#include "game/core/node_pool.h"

#include <cstddef>
#include <cstdint>

class CBushou;
class CButai;
class CEntityRef;
class CGameState;
class CGundan;
class CKahou;
class CKaisen;
class CKaidou;
class CKokujin;
class CKuni;
class CKukaku;
class CKyoten;
class CKyotenName;
class CMapObject;
class CMeirei;
class CQuest;
class CRengou;
class CSeiryoku;
class CSeisaku;
class CSenpou;
class CSenpouGroup;
class CSenpouKouka;
class CShisetsu;
class CShisetsuObj;
class CTokusei;

// The world's record tables, each in id order.
enum class RecordTable : std::int32_t {
  Bushou,
  ShisetsuObj,
  Kyoten,
  Seiryoku,
  Gundan,
  Kahou,
  Kuni,
  Senpou,
  SenpouGroup,
  SenpouKouka,
  Tokusei,
  Quest,
  Kokujin,
  Seisaku,
  Rengou,
  Shisetsu,
  Butai,
  KyotenName,
  Kaidou,
  Count,
};

// Where a table's records lie: `count` records of `stride` bytes from `base`. A record's
// id is (address - base) / stride.
struct RecordTableView {
  const std::byte* base = nullptr;
  std::size_t stride = 0;
  std::int32_t count = 0;

  // The record of id, or null for a negative id or one at or beyond the count.
  void* At(std::int32_t id) const {
    if (base == nullptr || id < 0 || id >= count) return nullptr;
    return const_cast<std::byte*>(base + static_cast<std::size_t>(id) * stride);
  }
  // The id of a record of this table, or -1 for null or an address outside it.
  std::int32_t IdOf(const void* record) const {
    const auto* p = static_cast<const std::byte*>(record);
    if (p == nullptr || base == nullptr || stride == 0 || p < base) return -1;
    const std::size_t offset = static_cast<std::size_t>(p - base);
    if (offset % stride != 0 || offset / stride >= static_cast<std::size_t>(count)) return -1;
    return static_cast<std::int32_t>(offset / stride);
  }
};

class IWorldContract {
 public:
  // ---- tables
  virtual RecordTableView GetTable(RecordTable table) const = 0;
  // The record's own validity test; false for null.
  virtual bool IsRecordValid(RecordTable table, const void* record) const = 0;

  // ---- game state and order registry
  // The game state while a game is loaded, else null.
  virtual CGameState* GetGameState() = 0;
  // The running order of a registry id, or null.
  virtual CMeirei* FindMeirei(std::int32_t registryId) = 0;
  // The registry id of an order, or -1 for null.
  virtual std::int32_t GetMeireiId(const CMeirei* order) = 0;

  // ---- links held by records of other tables
  virtual CSeiryoku* GetGundanSeiryoku(const CGundan* gundan) = 0;
  virtual CBushou* GetGundanLeader(const CGundan* gundan) = 0;
  virtual CBushou* GetSeiryokuDaimyou(const CSeiryoku* seiryoku) = 0;
  // Corps slot 0..10 of a clan (slot 0 is the lord's corps), or null.
  virtual CGundan* GetSeiryokuGundan(const CSeiryoku* seiryoku, std::int32_t slot) = 0;
  // The castle lord and the development officer of a base; null for other map objects.
  virtual CBushou* GetJoushuOf(const CMapObject* object) = 0;
  virtual CBushou* GetKaihatsuBushouOf(const CMapObject* object) = 0;
  // Takes an officer off every march trail.
  virtual void RemoveFromMarchTrails(const CBushou* bushou) = 0;
  virtual std::int32_t GetTokuseiCategory(const CTokusei* tokusei) = 0;
  virtual bool IsTokuseiTemporary(const CTokusei* tokusei) = 0;

  // ---- location references
  // The map object a reference stands for (a base, a unit, an officer's location...).
  virtual CMapObject* GetMapObjectOf(const CEntityRef& ref) = 0;
  virtual MapPoint GetMapPositionOf(const CEntityRef& ref) = 0;
  // The map object of base 0, the fallback location of hostages.
  virtual CMapObject* GetBaseZero() = 0;
  // The owner object of the usable army unit a reference resolves to; null when the
  // reference names no usable unit or the unit has no owner.
  virtual CMapObject* GetUsableUnitOwner(const CEntityRef& ref) = 0;
  // The clan that owns a map object, or null.
  virtual CSeiryoku* GetMapObjectSeiryoku(const CMapObject* object) = 0;
  // A clan's crest picture id and a tribe's status id of a variant.
  virtual std::int32_t GetSeiryokuCrestPictureId(const CSeiryoku* seiryoku,
                                                 std::int32_t variant) = 0;
  virtual std::int32_t GetKokujinStatusId(const CMapObject* tribe, std::int32_t variant) = 0;
  // The level of a district in one attribute.
  virtual std::int32_t GetKukakuLevel(const CKukaku* kukaku, std::int32_t attribute) = 0;
  // A map object's active test and a district's own test (never asked for null).
  virtual bool IsMapObjectActive(const CMapObject* object) = 0;
  virtual bool IsKukakuTestTrue(const CKukaku* kukaku) = 0;

  // ---- lists the record cursors walk (null when the record keeps no such list)
  // A corps' member bases, in list order.
  virtual const GameList<CKyoten*>* GetGundanKyotenList(const CGundan* gundan) = 0;
  // A base's own resident list of a category 0..3 (null outside), without its units.
  virtual const GameList<CBushou*>* GetKyotenResidentList(const CKyoten* base,
                                                          std::int32_t category) = 0;
  // A base's first object list (its orders that keep their officers in the base) and its
  // second object list (its orders whose officers are away on the map).
  virtual const GameList<CMeirei*>* GetKyotenFirstObjectList(const CKyoten* base) = 0;
  virtual const GameList<CMeirei*>* GetKyotenSecondObjectList(const CKyoten* base) = 0;
  // The army units stationed at a base.
  virtual const GameList<CButai*>* GetKyotenButaiList(const CKyoten* base) = 0;
  // A unit's officers, and its one further officer list.
  virtual const GameList<CBushou*>* GetButaiOfficerList(const CButai* unit) = 0;
  virtual const GameList<CBushou*>* GetButaiFurtherOfficerList(const CButai* unit) = 0;

  // ---- running orders (never asked for null)
  // The assignment test: the order keeps its officers in their base.
  virtual bool MeireiKeepsOfficersInBase(const CMeirei* order) = 0;
  // The order's first target, or null when its target list is empty.
  virtual const CEntityRef* GetMeireiFirstTarget(const CMeirei* order) = 0;
  // The officers taking part in the order.
  virtual const GameList<CBushou*>* GetMeireiOfficerList(const CMeirei* order) = 0;

  // ---- services
  // Message msgId expanded with up to two officer arguments, in a scratch buffer.
  virtual const char* FormatBushouMessage(std::int32_t msgId, const CBushou* first,
                                          const CBushou* second) = 0;
  // Achievement item 0..54 of the system configuration: false while locked.
  virtual bool IsAchievementUnlocked(std::int32_t item) = 0;
  // Whether the custom portrait of face id 10000..12999 has its slot in use.
  virtual bool IsCustomKaoInUse(std::int32_t kaoId) = 0;

  // ---- what the officer relation questions read of units, engagements, traits and the map
  // The usable army unit a reference resolves to (kind 4 directly; kind 16 the army unit
  // behind a present, usable field-battle unit while a field battle runs), or null.
  virtual CMapObject* GetUsableUnitObject(const CEntityRef& ref) = 0;
  // The base that a unit's holding object yields, and the base the unit itself reports;
  // null when there is none.
  virtual CMapObject* GetButaiHoldingKyoten(const CMapObject* unit) = 0;
  virtual CMapObject* GetButaiOwnKyoten(const CMapObject* unit) = 0;
  // The engagement in which both map objects take part, or null.
  virtual CKaisen* FindCommonKaisen(const CMapObject* a, const CMapObject* b) = 0;
  // Effect value i (0..31) of a trait; 0 for any other i.
  virtual std::int32_t GetTokuseiValue(const CTokusei* tokusei, std::int32_t index) = 0;
  // The world's list of map objects (bases, tribes and army units), in list order.
  virtual std::int32_t GetMapObjectCount() = 0;
  virtual CMapObject* GetMapObjectAt(std::int32_t index) = 0;
  // A branch-castle base; false for every other map object.
  virtual bool IsKyotenShijou(const CMapObject* object) = 0;
  // The distance of the object's area from a point: the gap outside its extents along each
  // axis, summed.
  virtual std::int32_t GetAreaDistance(const CMapObject* object, MapPoint point) = 0;

  // ---- what the officer list orders and builders ask of the diplomacy, order, trait and
  // treasure rules and of the corps and base records
  // National power of a clan.
  virtual std::int32_t CalcKokuryoku(const CSeiryoku* clan) = 0;
  // Current friendship of clan a toward clan b, and a clan's attitude toward the player clan.
  virtual std::int32_t GetFriendship(const CSeiryoku* a, const CSeiryoku* b) = 0;
  virtual std::int32_t GetAttitudeToPlayer(const CSeiryoku* clan, const CSeiryoku* player) = 0;
  // The clan's court standing (0..100) projected after the officer's court work.
  virtual std::int32_t ProjectCourtStanding(const CSeiryoku* clan, const CBushou* bushou,
                                            std::int32_t flag) = 0;
  // The clan's attitude toward the other clan projected after the officer's mission.
  virtual std::int32_t ProjectAttitude(const CSeiryoku* clan, const CSeiryoku* other,
                                       const CBushou* bushou, std::int32_t attitude,
                                       std::int32_t flag) = 0;
  // The two officers of clan a's exchange entry for clan b, or null.
  virtual CBushou* GetExchangeOfficerA(const CSeiryoku* a, const CSeiryoku* b) = 0;
  virtual CBushou* GetExchangeOfficerB(const CSeiryoku* a, const CSeiryoku* b) = 0;
  // The secret-talk chance of officer a with officer b.
  virtual std::int32_t CalcMitsudanChance(const CBushou* a, const CBushou* b,
                                          std::int32_t flag) = 0;
  // The first of the corps's base orders that passes its kind query 16 and targets the
  // officer, or null.
  virtual CMeirei* FindOrderTargeting(const CGundan* corps, const CBushou* bushou) = 0;
  // Travel days between two points at a speed (a speed below 1 counts as 1).
  virtual std::int32_t CalcTravelTime(MapPoint from, MapPoint to, std::int32_t speed) = 0;
  // Trait learning test, and the rank-trait test (no category-7 trait held, or one of a
  // lower tier).
  virtual bool CanLearnTokusei(const CBushou* bushou, std::int32_t tokusei, std::int32_t flag) = 0;
  virtual bool CanReceiveRankTrait(const CBushou* bushou, std::int32_t tokusei) = 0;
  // Number of treasures (of the officer's clan, or of all clans) worth more to the officer
  // than his own; 0 for a clan lord.
  virtual std::int32_t CountBetterKahou(const CBushou* bushou, std::int32_t threshold,
                                        bool allClans) = 0;
  // Game option 60: bride candidates only among maidens and women at active bases.
  virtual bool IsBrideChoiceLimited() = 0;
  // Stores a base's development officer (null clears it); ignored for other map objects.
  virtual void SetKaihatsuBushouOf(CMapObject* object, CBushou* bushou) = 0;
  // The base id of a map object; -1 for every other map object.
  virtual std::int32_t GetKyotenIdOf(const CMapObject* object) = 0;
  // The owning corps of a map object, or null.
  virtual CGundan* GetMapObjectGundan(const CMapObject* object) = 0;
  // Every order of a corps, in its order cursor's order (null when it has none).
  virtual const GameList<CMeirei*>* GetGundanMeireiList(const CGundan* gundan) = 0;
  // An order's kind test (true for its own kind; kind 7: officers travelling to a base),
  // and whether both of its two links are set.
  virtual bool IsMeireiKind(const CMeirei* order, std::int32_t kind) = 0;
  virtual bool HasMeireiLinks(const CMeirei* order) = 0;

  // ---- what the kinship and ability-sum rules read of the corps and the information list
  // A corps' own officer list (its members), in list order; null when it keeps none.
  virtual const GameList<CBushou*>* GetGundanBushouList(const CGundan* gundan) = 0;
  // An officer's value in a column of the officer information list, with the list's
  // display rules: 14..17 the effective abilities, 18..21 the stored abilities.
  virtual std::int32_t GetBushouColumnValue(const CBushou* bushou, std::int32_t column) = 0;

 protected:
  ~IWorldContract() = default;
};

// The installed world, or null while there is none.
IWorldContract* GetWorldContract();
// Installs a world (null removes it); returns the previous one.
IWorldContract* SetWorldContract(IWorldContract* world);

// Table of each record class, chosen by overload on a pointer of the class.
constexpr RecordTable TableOf(const CBushou*) { return RecordTable::Bushou; }
constexpr RecordTable TableOf(const CShisetsuObj*) { return RecordTable::ShisetsuObj; }
constexpr RecordTable TableOf(const CKyoten*) { return RecordTable::Kyoten; }
constexpr RecordTable TableOf(const CSeiryoku*) { return RecordTable::Seiryoku; }
constexpr RecordTable TableOf(const CGundan*) { return RecordTable::Gundan; }
constexpr RecordTable TableOf(const CKahou*) { return RecordTable::Kahou; }
constexpr RecordTable TableOf(const CKuni*) { return RecordTable::Kuni; }
constexpr RecordTable TableOf(const CSenpou*) { return RecordTable::Senpou; }
constexpr RecordTable TableOf(const CSenpouGroup*) { return RecordTable::SenpouGroup; }
constexpr RecordTable TableOf(const CSenpouKouka*) { return RecordTable::SenpouKouka; }
constexpr RecordTable TableOf(const CTokusei*) { return RecordTable::Tokusei; }
constexpr RecordTable TableOf(const CQuest*) { return RecordTable::Quest; }
constexpr RecordTable TableOf(const CKokujin*) { return RecordTable::Kokujin; }
constexpr RecordTable TableOf(const CSeisaku*) { return RecordTable::Seisaku; }
constexpr RecordTable TableOf(const CRengou*) { return RecordTable::Rengou; }
constexpr RecordTable TableOf(const CShisetsu*) { return RecordTable::Shisetsu; }
constexpr RecordTable TableOf(const CButai*) { return RecordTable::Butai; }
constexpr RecordTable TableOf(const CKyotenName*) { return RecordTable::KyotenName; }
constexpr RecordTable TableOf(const CKaidou*) { return RecordTable::Kaidou; }

// The view of a table; empty while no world is installed.
RecordTableView GetRecordTable(RecordTable table);

// The record of a table by id; null for -1, an id beyond the table, or no world.
template <class T>
T* LookupRecord(std::int32_t id) {
  return static_cast<T*>(GetRecordTable(TableOf(static_cast<const T*>(nullptr))).At(id));
}

// The id of a record; -1 for null or a record outside its table.
template <class T>
std::int32_t RecordIdOf(const T* record) {
  return GetRecordTable(TableOf(static_cast<const T*>(nullptr))).IdOf(record);
}

// Number of records in the table of T.
template <class T>
std::int32_t RecordCountOf() {
  return GetRecordTable(TableOf(static_cast<const T*>(nullptr))).count;
}
