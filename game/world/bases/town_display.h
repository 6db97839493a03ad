// The town display of the strategy map as the base records drive it: the buildings of the
// cells, the facility and special facility models, ground codes, district lines, the
// filler houses the world drew, and the deferral while the display is rebuilt. The map side
// installs its display; until then (and in headless games and tests without one) the
// records change only their own data. The town layout itself is the world's
// (game/world/bases/town_layout.h).
//
// Requests that arrive while the display defers are queued here, each once, and replayed
// by the flushes that the stage renderer runs from its frame.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

class CKyoten;

class ITownDisplay {
 public:
  virtual ~ITownDisplay() = default;
  // True while the display is rebuilt: facility and category requests are queued.
  virtual bool IsDeferring() const = 0;

  // Buildings, facility models and decorations.
  virtual void OnCellBuilt(const CKyoten& base, std::int32_t cell) = 0;
  virtual void OnCellStageChanged(const CKyoten& base, std::int32_t cell) = 0;
  virtual void OnCellCleared(const CKyoten& base, std::int32_t cell) = 0;
  virtual void PlaceDistrictFacility(const CKyoten& base, std::int32_t district) = 0;
  virtual void RemoveDistrictFacility(const CKyoten& base, std::int32_t district) = 0;
  virtual void PlaceSpecialFacility(const CKyoten& base, std::int32_t district) = 0;
  virtual void OnFacilityUpgraded(const CKyoten& base, std::int32_t district) = 0;
  virtual void ReleaseTownInstances(const CKyoten& base) = 0;
  // The filler houses the world's draws chose (one draw per cell of the districts filled,
  // a draw below 20 places one): each listed cell gets a filler house.
  virtual void PlaceFillerHouses(const CKyoten& base, std::span<const std::int32_t> cells) = 0;

  // Ground codes and the detail towns.
  virtual void SetDistrictGroundCode(const CKyoten& base, std::int32_t district,
                                     std::int32_t code) = 0;
  virtual void ApplyDistrictGroundCode(const CKyoten& base, std::int32_t district,
                                       std::int32_t code, std::int32_t percent) = 0;
  virtual void RemoveDetailTownOf(const CKyoten& base) = 0;
  virtual void ClearDetailTowns() = 0;
  virtual void FocusDetailTownsOnPlayer() = 0;

  // District lines.
  virtual void ShowDistrictLines(const CKyoten& base, std::int32_t district) = 0;
  virtual void HideDistrictLines(const CKyoten& base, std::int32_t district) = 0;
  virtual void RemoveTownLines(const CKyoten& base) = 0;

  // The layouts were (re)read: every instance and line of all entries is released, the line
  // layer cleared and the display's entries emptied.
  virtual void OnTownLayoutsLoaded() = 0;
  // The display's share of rebuilding a town from the world's entry of the base's node
  // (line records, instance vectors sized, covered bits cleared, the detail grid); the
  // world's filler draws follow through PlaceFillerHouses.
  virtual void RebuildTown(const CKyoten& base) = 0;
  // While off, no town effect or sound plays (around a rebuild of every town).
  virtual void SetTownEffectsEnabled(bool enabled) = 0;

  // The stage: the terrain over the base's town refreshed (queued while loading), rebuilt
  // over its town rectangle, the base's own model refreshed, the main view redrawn.
  virtual void RefreshTerrainForNode(const CKyoten& base) = 0;
  virtual void RebuildTerrainRect(const CKyoten& base) = 0;
  virtual void RefreshBaseModel(const CKyoten& base) = 0;
  virtual void MarkMainViewForRefresh() = 0;
};

// Installs the display (null removes it); returns the previous one.
ITownDisplay* SetTownDisplay(ITownDisplay* display);
ITownDisplay* GetTownDisplay();

// The queues of requests made while the display defers: base id x 65536 + district index
// for facilities, base id x 65536 + category for cell categories.
class TownRequestQueue {
 public:
  // Appends unless the request is queued already.
  void Add(std::uint32_t request);
  const std::vector<std::uint32_t>& Requests() const { return requests_; }
  void Clear() { requests_.clear(); }

 private:
  std::vector<std::uint32_t> requests_;
};

TownRequestQueue& DeferredFacilityRequests();
TownRequestQueue& DeferredCategoryRequests();

// The display defers: it exists and reports so.
bool IsTownDisplayDeferring();
// For every queued facility request whose base is on the map and whose district is below
// 10: the facility model removed and, when the slot holds a facility, placed again; then
// the queue is emptied.
void FlushDeferredFacilities();
// The cell sync of every queued category whose base is on the map; then the queue is
// emptied.
void FlushDeferredCategories();
