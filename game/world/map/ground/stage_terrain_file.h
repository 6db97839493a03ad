// The stage terrain file ("STAG"): a terrain's vertex records, its cell entries and its
// coarse (water) bytes, for the strategy map (data file 596), the second terrain (597) and
// the field-battle grounds. Little-endian:
//   0 "STAG", 4 format "1002" or "0002", 8 W (cells in x), 12 H (cells in z);
//   16 (W + 1) x (H + 1) vertex records of 8 bytes, column by column;
//   then W x H cell entries, column by column: b0 b1 b2, or for "0002" a coarse byte first;
//   then for "1002" (W / 4) x (H / 4) coarse bytes, column by column.
// A cell entry becomes the cell record flags = b0 x 8, material (byte 16) = b1, overlay code
// (byte 17) = b2, the rest zero. A "0002" file carries each coarse byte in the entry of the
// cell at (4 qx, 4 qz).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "game/world/map/ground/terrain_records.h"

inline constexpr std::uint32_t kStageTerrainMagic = 0x47415453;  // "STAG"
// The format field as a little-endian word.
enum class StageTerrainFormat : std::uint32_t {
  kNone = 0,
  // Three bytes per cell entry, the coarse bytes in a block of their own at the end.
  kCoarseBlock = 0x32303031,  // "1002"
  // Four bytes per cell entry, the coarse byte first.
  kCoarseInCells = 0x32303030,  // "0002"
};
inline constexpr std::size_t kStageTerrainHeaderBytes = 16;
inline constexpr std::size_t kStageTerrainVertexBytes = 8;
// Data file ids of the strategy map's and the second terrain's files.
inline constexpr std::uint32_t kStrategyTerrainFileId = 596;
inline constexpr std::uint32_t kSecondTerrainFileId = 597;

// Why a file was refused.
enum class StageTerrainFault : std::uint8_t {
  kNone,
  kBadMagic,
  kBadFormat,
  kWrongSize,  // W or H other than the target's (or, for the second terrain, W below it)
  kTruncated,  // shorter than its W and H imply
};
std::string DescribeStageTerrainFault(StageTerrainFault fault);

struct StageTerrainHeader {
  StageTerrainFormat format = StageTerrainFormat::kNone;
  std::uint32_t cellsX = 0;
  std::uint32_t cellsZ = 0;
};

// The header of a file with a known magic and format; W and H as stored.
StageTerrainFault ReadStageTerrainHeader(std::span<const std::uint8_t> file,
                                         StageTerrainHeader* header);
// The bytes a file of this header has, the coarse block included.
std::size_t StageTerrainFileBytes(const StageTerrainHeader& header);

// Whether ReadStageTerrainFile would take the file for a target of cellsX x cellsZ cells (the
// fault it would give, kNone when it takes it), without a target's arrays: a reader that
// allocates its arrays only for a file it can use. `header` gets the file's header when its
// magic and format are known.
StageTerrainFault CheckStageTerrainFile(std::span<const std::uint8_t> file, std::uint32_t cellsX,
                                        std::uint32_t cellsZ, bool dropLeadingColumns,
                                        StageTerrainHeader* header = nullptr);

// Fills the target's arrays from the file. The file's H must equal the target's cellsZ; its W
// equals the target's cellsX, or with `dropLeadingColumns` may exceed it, the first
// W - cellsX columns then being dropped. The whole layout must be present; a refused file
// leaves the arrays as they were. The border vertices get the upward normal and tangent.
StageTerrainFault ReadStageTerrainFile(std::span<const std::uint8_t> file,
                                       const StageTerrainArrays& target, bool dropLeadingColumns,
                                       StageTerrainHeader* header = nullptr);

// One terrain set's arrays in storage of their own, zeroed, for the loaders and the map's
// ground data (until the renderer's arena carves them).
class StageTerrainStorage {
 public:
  StageTerrainStorage(std::uint32_t cellsX, std::uint32_t cellsZ);
  StageTerrainArrays Arrays();

 private:
  std::uint32_t cellsX_;
  std::uint32_t cellsZ_;
  std::vector<TerrainVertex> vertices_;
  std::vector<TerrainCell> cells_;
  std::vector<std::uint8_t> coarse_;
};
