// The battle ground as the simulation reads it: for battle type t, the ground and water of
// the terrain file 727 + 5t at the battle height scale, the placed objects of the
// placement file 728 + 5t that the layout 726 + 5t keeps (and at a castle the castle's
// parts), the map's unit scale and the weather of the battle site's region. It is loaded from
// the game's files whether or not a screen draws the battle, so that a battle is the same
// whatever draws it; what changes a placed object also tells the stage (GetKaisenStage()),
// which only shows it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/math/matrix_builders.h"
#include "game/battle/terrain_grid.h"
#include "game/world/map/ground/battle_stage_layout.h"
#include "game/world/map/ground/castle_part_rules.h"
#include "game/world/map/ground/scenery_placement_file.h"
#include "game/world/map/ground/stage_terrain_file.h"
#include "game/world/map/ground/terrain_heights.h"

class CMapObject;

inline constexpr std::size_t kKaisenPlacedObjectCapacity = 4096;
inline constexpr std::int32_t kKaisenBattleTypes = 5;
// The battle grounds' terrain size in cells, and world units per cell (the stage's).
inline constexpr std::uint32_t kKaisenFieldCells = 256;
inline constexpr float kKaisenFieldCellSize = 2.5f;
// Flag bit of a placed object that is shown.
inline constexpr std::uint8_t kKaisenObjectShown = 0x02;
// The layout's groups of a battle without a choice: every group of the first run of eight.
inline constexpr BattleGroupSelection kKaisenAllLayoutGroups{0, 3, 3, 1, 1};

// One placed object: the placement file's record as the stage places it (model variants 2
// and above are not drawn). The table keeps the records of the kinds a placement file places
// that the layout keeps, in file order, then the castle's parts; an object's index in it is
// how the structures and the stage name it.
struct KaisenPlacedObject {
  std::int32_t type = 0;
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float rotation = 0.0f;  // radians about the vertical axis
  std::uint8_t variant = 0;
  std::uint8_t flags = kKaisenObjectShown;
  float scale[3] = {1.0f, 1.0f, 1.0f};
};

// The files of one battle ground.
struct KaisenFieldFiles {
  std::span<const std::uint8_t> terrain;
  std::span<const std::uint8_t> placements;
  std::span<const std::uint8_t> layout;  // empty: no layout, every object stays
};

class CKaisenField final : public IKaisenStageTerrain {
 public:
  CKaisenField();
  CKaisenField(const CKaisenField&) = delete;
  CKaisenField& operator=(const CKaisenField&) = delete;

  // Data file ids of battle type t's terrain, placements and layout.
  static constexpr std::uint32_t TerrainFileId(std::int32_t type) { return 727 + 5 * type; }
  static constexpr std::uint32_t PlacementFileId(std::int32_t type) { return 728 + 5 * type; }
  static constexpr std::uint32_t LayoutFileId(std::int32_t type) { return 726 + 5 * type; }

  // Loads battle type 0..4 from the data files; false, with the reason in Fault() and the
  // field cleared, for a type of 5 or more, a missing or refused terrain or a refused
  // placement file (a missing placement or layout file leaves no objects or filters none).
  bool Load(std::int32_t battleType, const BattleGroupSelection& groups = kKaisenAllLayoutGroups);
  // The same from the files' bytes.
  bool LoadFromBytes(std::int32_t battleType, const KaisenFieldFiles& files,
                     const BattleGroupSelection& groups = kKaisenAllLayoutGroups);
  // No ground (every height 0), no objects, no site region. A load (refused or not)
  // replaces the ground and objects and keeps the site region.
  void Clear();
  bool IsLoaded() const { return loaded_; }
  std::int32_t BattleType() const { return battleType_; }
  const std::string& Fault() const { return fault_; }

  // ---- heights, at the battle height scale (IKaisenStageTerrain)
  float GroundHeight(float worldX, float worldZ) override;
  float WaterHeight(float worldX, float worldZ) override;
  // The cell triangle's height; false outside the ground.
  bool TriangleHeight(float worldX, float worldZ, float* height) override;
  // The pointer's pick belongs to the stage.
  bool PickMouseWorldPoint(Vector4* world) override;
  // The higher of ground and water.
  float SurfaceHeight(float worldX, float worldZ) const;
  const TerrainHeightGrid& Grid() const { return grid_; }

  // ---- placed objects (at most kKaisenPlacedObjectCapacity)
  std::size_t ObjectCount() const { return objects_.size(); }
  const KaisenPlacedObject& Object(std::size_t index) const { return objects_[index]; }
  // Null past the table.
  KaisenPlacedObject* ObjectAt(std::size_t index);
  // The indices of the objects of a type, in table order (the stage's listing order).
  std::vector<std::int32_t> ObjectsOfType(std::int32_t type) const;
  bool IsShown(std::size_t index) const;
  // Changes the record and tells the stage; an index past the table does nothing.
  void SetShown(std::size_t index, bool shown);
  void MoveObject(std::size_t index, const Vector4& world, float rotation);
  // Appends an object; false when the table is full.
  bool AddObject(const KaisenPlacedObject& object);

  // ---- the castle
  // Builds the castle of `castleBase` on the ground's castle site (the first object of kinds
  // 85..103) from its part poses by the castle-part rules, as the stage builds its models:
  // the parts join the table (until it is full) and the site is hidden. The number of parts
  // placed; 0 without a site or a base.
  std::size_t AddCastleParts(const CMapObject* castleBase, std::span<const CastlePartPose> pose);

  // ---- the map's values
  // The map's integer unit scale (map units per map square).
  std::int32_t UnitScale() const;
  // The battle site's region's weather (0 clear .. 3 snow); 0 without a region.
  std::int32_t Weather() const;
  void SetSiteRegion(std::int32_t regionIndex) { siteRegion_ = regionIndex; }
  // The region of the site's province (a base's, an army unit's or a node's); none without.
  void FromSite(const CMapObject* site);
  std::int32_t SiteRegion() const { return siteRegion_; }

 private:
  void ClearGround();
  bool Refuse(std::string fault);

  StageTerrainStorage storage_;
  TerrainHeightGrid grid_{};
  std::vector<KaisenPlacedObject> objects_;
  std::int32_t battleType_ = -1;
  std::int32_t siteRegion_ = -1;
  bool loaded_ = false;
  std::string fault_;
};
