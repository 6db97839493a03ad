// The town display of the strategy map as the base records drive it: cell, facility and
// resource-site models, district styles and groups, and the deferral while the display is
// rebuilt. The map side installs its display; until then (and in tests without one) the
// records change only their own data.
//
// Requests that arrive while the display defers are queued here, each once, and replayed
// by the flushes that the stage renderer runs from its frame.
#pragma once

#include <cstdint>
#include <vector>

class CKyoten;

class ITownDisplay {
 public:
  virtual ~ITownDisplay() = default;
  // True while the display is rebuilt: facility and category requests are queued.
  virtual bool IsDeferring() const = 0;
  virtual void CreateCellModel(const CKyoten& base, std::int32_t cell) = 0;
  virtual void UpdateCellModel(const CKyoten& base, std::int32_t cell) = 0;
  virtual void RemoveCellModel(const CKyoten& base, std::int32_t cell) = 0;
  virtual void PlaceFacilityModel(const CKyoten& base, std::int32_t district) = 0;
  virtual void RemoveFacilityModel(const CKyoten& base, std::int32_t district) = 0;
  // Places or removes the district's resource-site model by its kind and shown flag.
  virtual void UpdateSpecialModelDisplay(const CKyoten& base, std::int32_t district) = 0;
  virtual void SetDistrictStyle(const CKyoten& base, std::int32_t district, std::int32_t style) = 0;
  // The district's first cells up to percent of them take the style, the rest style 0.
  virtual void SetDistrictCellsStyle(const CKyoten& base, std::int32_t district, std::int32_t style,
                                     std::int32_t percent) = 0;
  virtual void ClearDistrictDisplay(const CKyoten& base, std::int32_t district) = 0;
  virtual void ApplyDistrictGroups(const CKyoten& base, std::int32_t district) = 0;
  virtual void RefreshDistrictGroups(const CKyoten& base, std::int32_t district) = 0;
  virtual bool HasTownEntry(const CKyoten& base) const = 0;
  // Resets the base's entry; the empty-plot models of a district's cells and whether the
  // display shows them; the ready flag of the whole display.
  virtual void ReleaseTownEntry(const CKyoten& base) = 0;
  virtual bool ArePlotModelsShown() const = 0;
  virtual void PlacePlotModels(const CKyoten& base, std::int32_t district) = 0;
  virtual void SetReady(bool ready) = 0;
  // The town layout (data file 725): loaded once, copied onto a base (cell positions and
  // plot bytes, district site positions and angles), the base's entry reset, the base's
  // town rectangle {left, top, right, bottom} in map units, the preparation finished, and
  // the stage's terrain refreshed over a base's town.
  virtual void LoadTownLayout() = 0;
  virtual void ApplyTownLayoutToBase(CKyoten& base) = 0;
  virtual void ResetTownEntry(const CKyoten& base) = 0;
  virtual void GetTownRect(const CKyoten& base, std::int32_t (&rect)[4]) const = 0;
  virtual void FinishTownLayout() = 0;
  virtual void RefreshTerrainForNode(const CKyoten& base) = 0;
  virtual void RemoveTownModels(const CKyoten& base) = 0;
  // The stage renderer rebuilds its terrain over the base's town rectangle, and the
  // display refreshes the base's own model.
  virtual void RebuildTerrainRect(const CKyoten& base) = 0;
  virtual void RefreshBaseModel(const CKyoten& base) = 0;
  // The main game view redraws at its next frame.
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
