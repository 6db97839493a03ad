// The strategy map's ground as the simulation reads it: the heights and water of the
// strategy map's terrain file (data file 596) in a height field of their own, loaded whether
// or not a stage draws the map, and the map conversions' installable ground-height query
// answered from it (its surface, the higher of ground and water). The program and the
// headless runner install it alike through the seam table, so that both play on the same
// ground.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "game/map/terrain/terrain_height_field.h"
#include "game/world/map/ground/stage_terrain_file.h"

class CMapGroundData {
 public:
  CMapGroundData() = default;
  CMapGroundData(const CMapGroundData&) = delete;
  CMapGroundData& operator=(const CMapGroundData&) = delete;

  // Reads a strategy-map "STAG" file and builds the height field over it; a refused file
  // leaves what was loaded before. The arrays (some 30 MB for the map) are made for the first
  // file taken: a program whose data holds no usable terrain never fills them.
  StageTerrainFault Load(std::span<const std::uint8_t> file);
  bool IsLoaded() const { return loaded_; }
  const CTerrainHeightField& Terrain() const { return field_; }

 private:
  std::optional<StageTerrainStorage> storage_;
  CTerrainHeightField field_;
  bool loaded_ = false;
};

// Loads data file 596 into the process's ground unless one is loaded, and installs
// MapGroundSurfaceHeight. Without the file (no archives open, an absent entry, a refused
// file: all but the first written to the process log) the ground stays flat at 0.
void InstallMapGround();
// Takes the query out when it is still the installed one, and frees the ground.
void RemoveMapGround();
// Whether MapGroundSurfaceHeight is the installed query.
bool MapGroundAnswers();
// The installed query: the surface of the process's ground at world (x, z), 0 without one.
float MapGroundSurfaceHeight(float worldX, float worldZ);
// The process's ground; null while none is loaded.
const CMapGroundData* GetMapGround();
// Why the last InstallMapGround loaded no ground; empty after a load.
const std::string& MapGroundFault();
