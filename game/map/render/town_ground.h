// The ground of the castle towns: every district has a ground code and the ground under a
// building takes one from the building. Far from the camera the codes go into the terrain's
// cells (one per cell, batched per frame); the towns nearest the camera's focus, at most six,
// get a ground patch in which every texel belongs to a cell and takes its code.
//
// The town display owns one object and calls it as its buildings and districts change; the
// renderer's update runs UpdateTownDisplay and UpdateDetailTowns once a frame.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "game/map/render/town_entry.h"

class CKyoten;
class CSceneryTable;
class CStageCastleModelPool;
class CTerrainHeightField;
class CTownGroundPatches;

// Whose code a cell takes: its building instance's or its district's.
enum class TownGroundSource : std::uint8_t { kInstance, kDistrict };

// What the ground reads and writes; every pointer may be null in a test that does not need
// it (the operations that need a missing one do nothing).
struct TownGroundLinks {
  // The display's entries by map-node id.
  std::map<std::uint32_t, CKyotenTownEntry>* entries = nullptr;
  CSceneryTable* instances = nullptr;
  CStageCastleModelPool* castles = nullptr;
  CTownGroundPatches* patches = nullptr;
  CTerrainHeightField* terrain = nullptr;
};

class CTownGround {
 public:
  void Bind(const TownGroundLinks& links);

  // The district's code (nothing / 0 when the entry or the record is missing).
  void SetDistrictGroundCode(std::uint32_t node, std::int32_t district, std::int32_t code);
  std::int32_t GetDistrictGroundCode(std::uint32_t node, std::int32_t district) const;
  // The district's first cells up to percent of them take the code, the rest 0.
  void ApplyDistrictGroundCode(std::uint32_t node, std::int32_t district, std::int32_t code,
                               std::int32_t percent);
  void RegisterCellGround(std::int32_t castleModel, std::int32_t cell, TownGroundSource source,
                          std::int32_t district);
  void RegisterFacilityGround(std::int32_t castleModel, std::int32_t facilityInstance,
                              TownGroundSource source, std::int32_t district);

  // The patch slot of a detail town, -1 for a model without one.
  std::int32_t DetailSlotOf(std::int32_t castleModel) const;
  // The texel ids of a detail town's patch from the base record's cells and districts.
  void BuildDetailGrid(std::uint32_t node, std::int32_t slot);
  void RemoveDetailTown(std::int32_t castleModel);
  void RemoveDetailTownOf(const CKyoten& base);
  void ClearDetailTowns();

  // Once a frame, in this order.
  void UpdateTownDisplay();
  void UpdateDetailTowns(bool frustum);
  void FocusDetailTownsOnPlayer();
  void FlushPendingGround();
  void SetUpdatesSuspended(bool suspended) { updatesSuspended_ = suspended ? 1 : 0; }

  // Empties the pending codes, the detail slots and the dirty list without releasing
  // anything (the renderer has released the patches).
  void Clear();

  // Terrain cell key z | (x << 16) -> code waiting for the next flush.
  const std::map<std::int32_t, std::uint8_t>& PendingGround() const { return pendingGround_; }
  const std::map<std::int32_t, std::int32_t>& DetailSlots() const { return detailSlots_; }

 private:
  TownGroundLinks links_;
  std::map<std::int32_t, std::uint8_t> pendingGround_;
  std::map<std::int32_t, std::int32_t> detailSlots_;
  std::vector<std::int32_t> dirtyDetail_;
  std::int32_t updatesSuspended_ = 0;
};
