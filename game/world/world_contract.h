// What the officer and clan rules ask of the rules, orders and records whose subsystems
// come later: the diplomacy and trait rules, the running orders, the tribes, the
// engagements, the map objects' extents, the information-list columns and
// the portrait store. Everything the world container and its records answer is asked of
// them directly.
//
// Those subsystems install an implementation as they exist; tests install doubles. While
// none is installed, every caller answers empty, null, 0 or false.
#pragma once

#include "game/core/map_point.h"
#include "game/core/node_pool.h"
#include "game/world/record_table.h"

#include <cstdint>

class CEntityRef;
class CKaisen;
class CMapObject;
class CMeirei;

class IWorldContract {
 public:
  // ---- officers and traits
  // Takes an officer off every march trail.
  virtual void RemoveFromMarchTrails(const CBushou* bushou) = 0;
  // A trait held only for a time.
  virtual bool IsTokuseiTemporary(const CTokusei* tokusei) = 0;
  // Whether the custom portrait of face id 10000..12999 has its slot in use.
  virtual bool IsCustomKaoInUse(std::int32_t kaoId) = 0;

  // ---- tribes, districts and map objects
  // A tribe's status picture id of a variant.
  virtual std::int32_t GetKokujinStatusId(const CMapObject* tribe, std::int32_t variant) = 0;
  // The base that a unit's holding object yields; null when there is none.
  virtual CMapObject* GetButaiHoldingKyoten(const CMapObject* unit) = 0;
  // The engagement in which both map objects take part, or null.
  virtual CKaisen* FindCommonKaisen(const CMapObject* a, const CMapObject* b) = 0;
  // The map object is listed among the participants of a current engagement.
  virtual bool IsInKaisen(const CMapObject* object) = 0;
  // Appends the map objects that share an engagement with the object (the object itself
  // not included), in the registry's order.
  virtual void CollectKaisenPartners(const CMapObject* object, GameList<CMapObject*>& out) = 0;
  // The AI's cached front-line test of a base (recomputed when its dirty bit is set).
  virtual bool IsFrontLineCached(const CKyoten* base) = 0;
  // The map's list of map objects (bases, tribes and army units), in list order.
  virtual std::int32_t GetMapObjectCount() = 0;
  virtual CMapObject* GetMapObjectAt(std::int32_t index) = 0;
  // The distance of the object's area from a point: the gap outside its extents along each
  // axis, summed.
  virtual std::int32_t GetAreaDistance(const CMapObject* object, MapPoint point) = 0;

  // ---- running orders (never asked for null)
  // The order keeps its officers in their base.
  virtual bool MeireiKeepsOfficersInBase(const CMeirei* order) = 0;
  // The order's first target, or null when its target list is empty.
  virtual const CEntityRef* GetMeireiFirstTarget(const CMeirei* order) = 0;
  // The officers taking part in the order.
  virtual const GameList<CBushou*>* GetMeireiOfficerList(const CMeirei* order) = 0;
  // Every order of a corps, in its order cursor's order (null when it has none).
  virtual const GameList<CMeirei*>* GetGundanMeireiList(const CGundan* gundan) = 0;
  // An order's kind test (true for its own kind; kind 7: officers travelling to a base),
  // and whether both of its two links are set.
  virtual bool IsMeireiKind(const CMeirei* order, std::int32_t kind) = 0;
  virtual bool HasMeireiLinks(const CMeirei* order) = 0;

  // ---- diplomacy, trait and treasure rules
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
  // The secret-talk chance of officer a with officer b.
  virtual std::int32_t CalcMitsudanChance(const CBushou* a, const CBushou* b,
                                          std::int32_t flag) = 0;
  // The first of the corps's base orders that passes its kind query 16 and targets the
  // officer, or null.
  virtual CMeirei* FindOrderTargeting(const CGundan* corps, const CBushou* bushou) = 0;
  // Trait learning test, and the rank-trait test (no category-7 trait held, or one of a
  // lower tier).
  virtual bool CanLearnTokusei(const CBushou* bushou, std::int32_t tokusei, std::int32_t flag) = 0;
  virtual bool CanReceiveRankTrait(const CBushou* bushou, std::int32_t tokusei) = 0;
  // The court command's office test: whether the clan may be granted the office trait with
  // the flag and context.
  virtual bool CanGrantOffice(const CSeiryoku* clan, std::int32_t tokusei, std::int32_t flag,
                              std::int32_t context) = 0;
  // Number of treasures (of the officer's clan, or of all clans) worth more to the officer
  // than his own; 0 for a clan lord.
  virtual std::int32_t CountBetterKahou(const CBushou* bushou, std::int32_t threshold,
                                        bool allClans) = 0;

 protected:
  ~IWorldContract() = default;
};

// The installed contract, or null while there is none.
IWorldContract* GetWorldContract();
// Installs a contract (null removes it); returns the previous one.
IWorldContract* SetWorldContract(IWorldContract* contract);
