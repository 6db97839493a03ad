// CMapTownDisplay: the towns of the bases on the strategy map. One record per base, keyed by
// the base's map-node id, holds what the display placed from the world's town layout: the
// scenery table's instances of the cell buildings, filler houses, decorations and facility
// models, the cells a facility model covers, and the district boundary and plot lines in the
// road layer's dynamic slots. The ground under the towns is its CTownGround's.
//
// The base records drive it (game/world/bases/town_display.h) as buildings, districts and
// facilities change; a base without a layout entry, a castle model on the map or a display
// record is not drawn and every call for it does nothing. Main thread only.
//
// The town effects (a finished or grown building, a placed or upgraded facility) and their
// sound go through TownEffectHooks so that tests can hear them; the renderer binds the map
// effect manager, the sound manager and the base nearest the camera.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>

#include "engine/math/matrix_builders.h"
#include "game/map/geometry/geometry_2d.h"
#include "game/map/render/town_entry.h"
#include "game/map/render/town_ground.h"
#include "game/map/scenery/scenery_instances.h"
#include "game/world/bases/town_display.h"

class CKukaku;
class CKyoten;
class CMapEffect;
class CMapEffectManager;
class CRoadLayer;
class CSceneryTable;
class CStageCastleModelPool;
class CTerrainHeightField;
class CTownGroundPatches;
struct SceneryEntry;

// Effect ids of the town: a building finished or a facility upgraded, a facility placed, a
// building grown; and the sound of the first and last.
inline constexpr std::int32_t kTownEffectBuilt = 0;
inline constexpr std::int32_t kTownEffectFacility = 1;
inline constexpr std::int32_t kTownEffectGrown = 40;
inline constexpr std::int32_t kTownEffectSound = 50;
// Instance kinds the display places beside the cell buildings 0..2 and the facility models.
inline constexpr std::int32_t kTownFillerKind = 54;
inline constexpr std::int32_t kTownDecorKindA = 55;
inline constexpr std::int32_t kTownDecorKindB = 56;
// The widths the road layer draws district boundaries and plot lines with.
inline constexpr float kTownBoundaryLineWidth = 0.39999998f;
inline constexpr float kTownPlotLineWidth = 0.19999999f;
// The interface's highlight of a facility model: the scenery table's fifth tint.
inline constexpr std::uint8_t kTownHighlightFlag = kSceneryFlagTint5;

struct TownEffectHooks {
  // Starts the effect with the transform for the owner; the instance or null.
  std::function<CMapEffect*(std::int32_t id, const Matrix44& transform, const void* owner)> play;
  // The instance has not finished and still plays the effect id.
  std::function<bool(const CMapEffect* effect, std::int32_t id)> stillPlays;
  // A positional sound effect; its handle, -1 for none.
  std::function<std::int32_t(std::int32_t sound, float x, float y, float z)> playSound;
  std::function<bool(std::int32_t handle)> soundPlaying;
  // The base nearest to the camera's focus; null for none.
  std::function<const CKyoten*()> focusBase;
};
// The map effect manager's effects, the sound manager's positional sounds and the focus.
TownEffectHooks StageTownEffectHooks(CMapEffectManager& effects,
                                     std::function<const CKyoten*()> focusBase);

// What the stage does for the world's terrain and model refresh requests.
struct TownStageHooks {
  std::function<void(const CKyoten&)> refreshTerrain;
  std::function<void(const CKyoten&)> rebuildTerrainRect;
  std::function<void(const CKyoten&)> refreshBaseModel;
  std::function<void()> markMainViewForRefresh;
};

struct MapTownDisplayLinks {
  CSceneryTable* instances = nullptr;
  CStageCastleModelPool* castles = nullptr;
  CTownGroundPatches* patches = nullptr;
  CTerrainHeightField* terrain = nullptr;
  // The district lines go to its dynamic polylines.
  CRoadLayer* lines = nullptr;
  // The model boxes a facility's covered cells are measured with; none measures every
  // model as its position.
  SceneryTypeBounds typeBounds;
  TownEffectHooks effects;
  TownStageHooks stage;
  // The renderer's side of the ground (block rebuilds, camera focus, frustum, display
  // mode, a base's map cell); its member pointers are the display's own and are set by Bind.
  TownGroundLinks ground;
};

// A district for the interface: the base and the district index.
struct TownDistrictTarget {
  const CKyoten* base = nullptr;
  std::int32_t district = -1;
};

class CMapTownDisplay final : public ITownDisplay {
 public:
  using Entries = std::map<std::uint32_t, CKyotenTownEntry>;

  CMapTownDisplay() = default;
  CMapTownDisplay(const CMapTownDisplay&) = delete;
  CMapTownDisplay& operator=(const CMapTownDisplay&) = delete;

  // The links and the ground bound to the entries and the same members.
  void Bind(const MapTownDisplayLinks& links);
  // The renderer's build: effects on, the ground's per-frame update running.
  void ResetTownDisplayFlags();
  // The renderer's reset: every record, pending ground code, detail town and playing town
  // effect forgotten without releasing anything (the renderer has released the instances,
  // lines and effects).
  void ClearTownDisplay();
  // Once a frame: the ground's pending codes and patches, then (with detailTowns) the detail
  // towns.
  void Update(bool detailTowns);

  // ---- what the base records call
  bool IsDeferring() const override;
  void OnCellBuilt(const CKyoten& base, std::int32_t cell) override;
  void OnCellStageChanged(const CKyoten& base, std::int32_t cell) override;
  void OnCellCleared(const CKyoten& base, std::int32_t cell) override;
  void PlaceDistrictFacility(const CKyoten& base, std::int32_t district) override;
  void RemoveDistrictFacility(const CKyoten& base, std::int32_t district) override;
  void PlaceSpecialFacility(const CKyoten& base, std::int32_t district) override;
  void OnFacilityUpgraded(const CKyoten& base, std::int32_t district) override;
  void ReleaseTownInstances(const CKyoten& base) override;
  void PlaceFillerHouses(const CKyoten& base, std::span<const std::int32_t> cells) override;
  void SetDistrictGroundCode(const CKyoten& base, std::int32_t district,
                             std::int32_t code) override;
  void ApplyDistrictGroundCode(const CKyoten& base, std::int32_t district, std::int32_t code,
                               std::int32_t percent) override;
  void RemoveDetailTownOf(const CKyoten& base) override;
  void ClearDetailTowns() override;
  void FocusDetailTownsOnPlayer() override;
  void ShowDistrictLines(const CKyoten& base, std::int32_t district) override;
  void HideDistrictLines(const CKyoten& base, std::int32_t district) override;
  void RemoveTownLines(const CKyoten& base) override;
  void OnTownLayoutsLoaded() override;
  void RebuildTown(const CKyoten& base) override;
  void SetTownEffectsEnabled(bool enabled) override;
  void RefreshTerrainForNode(const CKyoten& base) override;
  void RebuildTerrainRect(const CKyoten& base) override;
  void RefreshBaseModel(const CKyoten& base) override;
  void MarkMainViewForRefresh() override;
  // Counts the calls of the base records above, each of which may change what the map shows
  // (the game view draws the map again when the count moved).
  std::uint32_t Changes() const { return changes_; }

  // ---- buildings (map_town_buildings.cpp)
  // Replaces the cell's building by one of the kind and stage (a filler house: kind 54);
  // a house of kind 0 gets a decoration inside its footprint.
  void PlaceCellBuilding(const CKyoten& base, std::int32_t cell, std::int32_t kind,
                         std::int32_t stage);
  // The cell's building and decoration released; an uncovered cell's ground goes back to
  // its district's code.
  void RemoveCellBuilding(const CKyoten& base, std::int32_t cell, std::int32_t district);
  // The district's covered bits from its facility and special models' bounds.
  void UpdateCoveredCells(const CKyoten& base, std::int32_t district);
  // Covered buildings hidden, uncovered hidden ones shown again.
  void ApplyCoveredCells(const CKyoten& base, std::int32_t district);
  // The facility's ground mark on its share of the district's buildings, none on the rest.
  void ApplyFacilityCellFlags(const CKyoten& base, std::int32_t district);
  // The effect at (x, z) unless the base's previous one still plays; sound 50 for a
  // building finished or grown at the focus base unless the previous sound still plays.
  void PlayTownEffect(const CKyoten& base, std::int32_t effect, float x, float z, float size);

  // ---- lines and the interface (map_town_lines.cpp)
  void RebuildDistrictLines(const CKyoten& base);
  // Bit 5 of the district's facility model on or off unless the model is hidden.
  void HighlightDistrictFacility(const TownDistrictTarget& target, bool on);
  // The district record, null without a base or for an index outside 0..9.
  const CKukaku* GetTargetDistrict(const TownDistrictTarget& target) const;

  // ---- queries
  // The base's map-node id, 0xFFFF for none.
  static std::uint32_t GetMapObjectNodeId(const CKyoten* base);
  // The castle pool's slot of the model standing for the node's base; -1 for none.
  std::int32_t CastleModelOf(std::uint32_t node) const;
  CKyotenTownEntry* FindEntry(std::uint32_t node);
  const Entries& TownEntries() const { return entries_; }
  Entries& TownEntries() { return entries_; }
  CTownGround& Ground() { return ground_; }
  bool EffectsEnabled() const { return effectsEnabled_ != 0; }

 private:
  // A base the display draws: on the map, with a castle model and a record.
  struct Town {
    std::uint32_t node = 0;
    std::int32_t castle = -1;
    CKyotenTownEntry* entry = nullptr;
  };
  struct TownEffectRecord {
    std::int32_t id = 0;
    CMapEffect* effect = nullptr;
  };
  std::optional<Town> TownOf(const CKyoten& base);
  SceneryEntry* InstanceOf(std::int32_t id) const;
  void ReleaseInstance(std::int32_t& id);
  void PlaceDecoration(const Town& town, std::int32_t cell, const SceneryEntry& house);
  // The corners of the instance's model in the ground plane.
  Quad2 InstanceBounds(SceneryEntry& instance) const;
  void RemoveLines(CKyotenTownEntry& entry);
  void MarkTownLines(std::uint32_t node);
  void SetDistrictLinesShown(const CKyoten& base, std::int32_t district, bool shown);

  MapTownDisplayLinks links_;
  Entries entries_;
  CTownGround ground_;
  std::int32_t effectsEnabled_ = 1;
  std::map<const void*, TownEffectRecord> effectRegistry_;
  std::int32_t soundHandle_ = -1;
  std::uint32_t changes_ = 0;
};
