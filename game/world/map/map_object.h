// CMapObject: the common base of the records that stand on the strategy map and take part
// in contact, siege and combat: bases (CKyoten), tribes (CKokujin) and army units (CButai).
//
// It holds what every map object has (movement targets, owning corps, soldiers, contact
// lists) and the operations through which the rest of the game asks a map object for its
// owner, leader, position, residents and soldiers, and through which the per-step combat
// pass drives contacts without knowing which kind of object it holds. Each concrete class
// also carries the record interface of CWorldRecord, whose validity is its IsOnMap test.
#pragma once

#include "game/core/map_point.h"
#include "game/core/node_pool.h"
#include "game/world/entity_ref.h"

#include <concepts>
#include <cstddef>
#include <cstdint>

class CArchive;
class CBushou;
class CButai;
class CGundan;
class CKokujin;
class CKuni;
class CKyoten;
class CSeiryoku;
struct WorldPoint;

class CMapObject {
 public:
  CMapObject() = default;
  virtual ~CMapObject() = default;
  CMapObject(const CMapObject&) = delete;
  CMapObject& operator=(const CMapObject&) = delete;

  // The object exists on the map and takes part in play.
  virtual bool IsOnMap() const = 0;
  virtual bool IsKyoten() const = 0;
  virtual bool IsButai() const { return false; }
  // Belongs to a tribe: a tribe, or an army unit a tribe raised.
  virtual bool IsKokujinSide() const = 0;
  // An army unit a tribe raised.
  virtual bool IsKokujinButai() const = 0;
  // A tribe itself: on the tribe side and not one of its army units.
  bool IsKokujin() const { return IsKokujinSide() && !IsKokujinButai(); }
  // The tribe-unit flag of an army unit; false for bases and tribes.
  virtual bool HasKokujinFlag() const { return false; }
  // Bit 30 of the object's flag word; only bases carry a flag word, so false for others.
  virtual bool IsFlag30() const { return false; }
  // The tribe the object belongs to; null by default.
  virtual CKokujin* GetKokujin() const { return nullptr; }
  // The object's officers: a base's category-0 residents, a tribe's and a unit's own list.
  virtual const GameList<CBushou*>& GetResidents() const = 0;
  // The owning clan; by default the owning corps' clan, null without a corps.
  virtual CSeiryoku* GetSeiryoku() const;
  // Owned by the player's clan.
  virtual bool IsPlayerClan() const;
  // The officer who leads the object; null by default.
  virtual CBushou* GetLeader() const { return nullptr; }
  // The base the object belongs to: a base itself, a unit's home base; null by default.
  virtual CKyoten* GetHomeKyoten() const { return nullptr; }
  // An officer joins or leaves the object (a base's category-1 residents, a unit's
  // members); tribes take none.
  virtual void AddMember(CBushou*) {}
  virtual void RemoveMember(CBushou*) {}
  // The province of the node the object stands on; null by default.
  virtual CKuni* GetKuni() const { return nullptr; }
  // The greatest worth (effective intelligence), leadership and valour among the object's
  // officers (a base's serving officers, a tribe's head); 0 by default. The fourth ability
  // slot is always 0.
  virtual std::int32_t GetMaxResidentWorth() const { return 0; }
  virtual std::int32_t GetMaxResidentTousotsu() const { return 0; }
  virtual std::int32_t GetMaxResidentBuyuu() const { return 0; }
  std::int32_t GetMaxResidentSeiji() const { return 0; }
  // The record id in the object's own table.
  virtual std::int32_t GetIndex() const = 0;
  // Position in map units.
  virtual MapPoint GetPosition() const { return {}; }
  // The object has a visible model on the 3D map; false by default.
  virtual bool IsDisplayed() const { return false; }
  // The object's position in the 3D world; false (out untouched) when it has none.
  virtual bool GetWorldPosition(WorldPoint& out) const {
    static_cast<void>(out);
    return false;
  }

  // ---- spatial grid of map objects
  // Half size of the object's square in the grid: 1 by default (bases and tribes).
  virtual std::int32_t GetGridHalfSize() const { return 1; }
  // The square of half size h around the position.
  MapBounds GetGridRect(std::int32_t h) const;
  // The grid node that holds the object, written only by the grid; -1 before the first
  // insertion.
  std::int32_t GetGridNode() const { return gridNode_; }
  void SetGridNode(std::int32_t node) { gridNode_ = node; }
  // Enters the object in the grid as it comes onto the map (refused while the grid is down
  // or when its pool is full), and takes it out as it leaves.
  virtual void RegisterInGrid();
  virtual void UnregisterFromGrid();

  // The object's entry in the engagement registry's listings, written only by the registry
  // (which checks that the entry still names the object); -1 before the first listing.
  // Outlives a reset of the record, as the registry's listings of it do.
  std::int32_t GetKaisenListing() const { return kaisenListing_; }
  void SetKaisenListing(std::int32_t entry) { kaisenListing_ = entry; }

  // ---- soldiers: each class bounds them its own way; the defaults only keep them >= 0.
  std::int32_t GetSoldiers() const { return soldiers_; }
  virtual std::int32_t SetSoldiers(std::int32_t n);
  virtual std::int32_t SubtractSoldiers(std::int32_t n);
  virtual std::int32_t AddSoldiers(std::int32_t n);

  // ---- contacts of the per-step combat pass
  // Start of a step: empties the neighbours; objects other than bases and tribes proper
  // also forget their hostile contacts.
  virtual void ClearContacts();
  // Lists both contact lists anew from the spatial grid (empty when the grid is not ready):
  // every object whose contact circle overlaps the scan circle is a hostile contact (army
  // units that are not a tribe's) or a neighbour (a tribe's unit only when not on exactly
  // the same spot). Army units use this default; bases have their own.
  virtual void ScanContacts();
  // Forgets an object that left the map: every entry of it, and every null or inactive
  // entry, leaves both contact lists.
  virtual void DropContact(const CMapObject* object);
  // After a load and before an autosave: null and inactive hostile contacts are removed.
  void PruneHostileContacts();
  std::int32_t AddPendingLoss(std::int32_t n) {
    pendingLoss_ += n;
    return n;
  }
  std::int32_t GetPendingLoss() const { return pendingLoss_; }
  void ClearPendingLoss() { pendingLoss_ = 0; }
  // Centre of the contact tests, and the three radii (contact, scan, outer).
  virtual MapPoint GetCenter() const { return GetPosition(); }
  virtual std::int32_t GetContactRadius() const { return 1; }
  virtual std::int32_t GetScanRadius() const { return 1; }
  virtual std::int32_t GetOuterRadius() const { return 1; }
  // The square of half-width r around the centre.
  MapBounds GetBounds(std::int32_t r) const;
  GameList<CButai*>& HostileContacts() { return hostileContacts_; }
  const GameList<CButai*>& HostileContacts() const { return hostileContacts_; }
  GameList<CMapObject*>& Neighbours() { return neighbours_; }
  const GameList<CMapObject*>& Neighbours() const { return neighbours_; }

  // The object it engages (its combat target, else its siege target), the object it
  // fights and the base it besieges; only army units have them, null by default.
  virtual CMapObject* GetEngageTarget() const { return nullptr; }
  virtual CMapObject* GetCombatTarget() const { return nullptr; }
  virtual CKyoten* GetSiegeTarget() const { return nullptr; }

  CGundan* GetGundan() const { return gundan_; }
  void SetGundan(CGundan* gundan) { gundan_ = gundan; }
  CEntityRef& Destination() { return destination_; }
  const CEntityRef& Destination() const { return destination_; }
  CEntityRef& Goal() { return goal_; }
  const CEntityRef& Goal() const { return goal_; }
  void ClearDestination() { destination_.Release(); }
  void ClearGoal() { goal_.Release(); }

 protected:
  // The map-object part back to its state at construction (references released).
  void ResetMapObject();
  // The saved map-object part: destination, goal, corps id, soldiers, hostile-contact unit
  // ids; true when the archive has counted no error.
  bool SerializeMapObject(CArchive& archive);
  void StoreSoldiers(std::int32_t n) { soldiers_ = n; }

 private:
  CEntityRef destination_;
  CEntityRef goal_;
  CGundan* gundan_ = nullptr;
  std::int32_t soldiers_ = 0;
  GameList<CButai*> hostileContacts_;
  std::int32_t pendingLoss_ = 0;
  GameList<CMapObject*> neighbours_;
  std::int32_t gridNode_ = -1;
  std::int32_t kaisenListing_ = -1;
};

// Null-safe active test: false for null, else the object's IsOnMap. Taking the caller's own
// type lets a call on a final class skip the virtual dispatch.
template <std::derived_from<CMapObject> T>
bool IsActiveMapObject(const T* object) {
  return object != nullptr && object->IsOnMap();
}
constexpr bool IsActiveMapObject(std::nullptr_t) { return false; }

// A tribe itself, not one of its army units.
inline bool IsKokujinProper(const CMapObject* object) {
  return object != nullptr && object->IsKokujinSide() && !object->HasKokujinFlag();
}

// The supplies of the object's owning corps; 0 without corps.
std::int32_t GetGundanSupplies(const CMapObject* object);

// The soldiers another clan is told of: factor (key mod 3) of the game state's estimate
// factors applied, then rounded to 1,000s (at least 1,000) from 4,000 up, else down to
// 500s (at least 500).
std::int32_t EstimateSoldiers(std::int32_t value, std::int32_t key);
// The soldiers the player is shown of any map object; *exact (when given) tells whether
// the figure is exact. 0 for null.
std::int32_t GetDisplayedSoldiers(const CMapObject* object, std::int32_t* exact);
// The maximum soldiers the player is shown of a base; 0 for anything else.
std::int32_t GetDisplayedMaxSoldiers(const CMapObject* object, std::int32_t* exact);
// The squared distance from a's centre to b's position is below (ra + rb) squared, in
// 64-bit integers; false for null.
bool CirclesOverlap(const CMapObject* a, std::int32_t ra, const CMapObject* b, std::int32_t rb);
// The same test between a centre and a position.
bool CirclesOverlap(MapPoint p, std::int32_t ra, MapPoint q, std::int32_t rb);
