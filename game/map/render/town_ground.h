// The ground of the castle towns: every district has a ground code and the ground under a
// building takes one from the building. Far from the camera the codes go into the terrain's
// cells (one per cell, batched per frame); the towns nearest the camera's focus, at most six,
// get a ground patch in which every texel belongs to a cell and takes its code.
//
// The town display owns one object and calls it as its buildings and districts change; the
// renderer's update runs UpdateTownDisplay and UpdateDetailTowns once a frame.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "engine/math/matrix_builders.h"
#include "game/map/render/town_entry.h"
#include "game/map/render/town_ground_patches.h"

class CKyoten;
class CSceneryTable;
class CStageCastleModelPool;
class CTerrainHeightField;
struct STownLayoutEntry;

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

  // The renderer's side; an empty function takes the default named on it.
  // The base on a map node (default: the world's map node, occupant of kind 3).
  std::function<CKyoten*(std::uint32_t node)> baseOfNode;
  // Whether a base is on the map (default: its active test).
  std::function<bool(const CKyoten& base)> isActiveBase;
  // Recomputes terrain cell (x, z)'s blending from its neighbours' ground codes (default:
  // the terrain's own cell rebuild).
  std::function<void(std::int32_t x, std::int32_t z)> recalcTerrainCell;
  // Rebuilds the meshes of terrain block (column, row) (default: nothing).
  std::function<void(std::uint32_t column, std::uint32_t row)> rebuildTerrainBlock;
  // The point the detail towns gather around: the map camera's move destination while it
  // moves, else its look-at point (default: none, UpdateDetailTowns does nothing).
  std::function<std::optional<Vector4>()> cameraFocus;
  // The stage camera's view test of eight points (x, y, z, 1) (default: in view).
  std::function<bool(const std::array<Vector4, 8>& points)> boxInFrustum;
  // The renderer's display mode; detail towns are chosen only in mode 0 (default: 0).
  std::function<std::int32_t()> displayMode;
  // The world centre of a base's map cell (default: the base's world position).
  std::function<std::optional<Vector4>(const CKyoten& base)> baseFocus;
  // The minimum and maximum x and z of a building footprint at (x, z) with the angle in
  // radians and the shape code (default: none, a cell's code paints all of its texels).
  std::function<std::optional<TownWorldRect>(float x, float z, float angle, std::int32_t shape)>
      footprintBounds;
};

// The most a candidate's squared distance (all four components) from the focus may be.
inline constexpr float kDetailTownReachSquared = 90000.0f;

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
  // A cell's code: into its detail town's patch, or pending for the terrain.
  void RegisterGround(std::int32_t castleModel, std::int32_t cell, std::int32_t code);
  void MarkTerrainGround(std::int32_t castleModel, std::int32_t cell, std::int32_t code);
  void MarkFacilityTerrain(std::int32_t castleModel, std::int32_t facilityInstance,
                           TownGroundSource source, std::int32_t district);
  void PaintDetailGround(std::int32_t castleModel, std::int32_t cell, std::int32_t code);
  void PaintFacilityDetail(std::int32_t castleModel, std::int32_t facilityInstance,
                           TownGroundSource source, std::int32_t district);

  // The patch slot of a detail town, -1 for a model without one.
  std::int32_t DetailSlotOf(std::int32_t castleModel) const;
  // The texel ids of a detail town's patch from the base record's cells and districts.
  void BuildDetailGrid(std::uint32_t node, std::int32_t slot);
  // At most six towns near the focus (x, y, z, 1) get patches; with the frustum flag a town
  // out of the frame is left out.
  void SelectDetailTowns(const Vector4& focus, bool frustum);
  // A patch for the town of the castle model, its texel ids and its ground.
  void AddDetailTown(std::int32_t castleModel);
  // The codes of the town's cell buildings go back to the terrain.
  void RestoreTerrainGround(std::int32_t castleModel);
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
  // Null without a world, the node or a base on it.
  CKyoten* BaseOfNode(std::uint32_t node) const;
  bool IsActiveBase(const CKyoten& base) const;
  // The alive castle model standing on the node, -1 none.
  std::int32_t CastleModelOfNode(std::uint32_t node) const;
  // The node of an alive castle model, kTownNoNode without one.
  std::uint32_t NodeOfModel(std::int32_t castleModel) const;
  CKyotenTownEntry* EntryOf(std::uint32_t node) const;
  const SceneryEntry* Instance(std::int32_t id) const;
  std::int32_t SourceCode(std::uint32_t node, std::int32_t instance, TownGroundSource source,
                          std::int32_t district) const;
  // Pending under the terrain cell of the world point.
  void MarkTerrainAt(float x, float z, std::int32_t code);
  void MarkDirty(std::int32_t castleModel);
  void ApplyDetailGround(std::int32_t castleModel);

  TownGroundLinks links_;
  std::map<std::int32_t, std::uint8_t> pendingGround_;
  std::map<std::int32_t, std::int32_t> detailSlots_;
  std::vector<std::int32_t> dirtyDetail_;
  std::int32_t updatesSuspended_ = 0;
  // The flush's work: cell and block bits and lists, kept between frames.
  std::vector<std::uint8_t> flushCellBits_;
  std::vector<std::uint8_t> flushBlockBits_;
  std::vector<std::array<std::uint32_t, 2>> flushCells_;
  std::vector<std::array<std::uint32_t, 2>> flushBlocks_;
};
