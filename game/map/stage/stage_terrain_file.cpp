/*
 * Checks a terrain file and unpacks it into arrays that the caller supplies. The file holds a
 * header, the vertices, then the cell entries, with the coarse bytes either inside the entries or
 * in a block behind them. Everything runs column by column (x * depth + z), so leading columns can
 * be dropped with a single offset. Header, dimensions and length are checked before the first
 * copy, so a fault leaves the target arrays untouched.
 */
#include "game/map/stage/stage_terrain_file.h"

#include <algorithm>
#include <cstring>

#include "platform/little_endian.h"

namespace {

// Bytes 1..6 of a border vertex: the normal straight up, the tangent along -z.
constexpr std::uint8_t kBorderNormalBytes[6] = {0x7F, 0xFF, 0x7F, 0x7F, 0x7F, 0x00};

std::uint64_t CellEntryBytes(StageTerrainFormat format) {
  return format == StageTerrainFormat::kCoarseInCells ? 4 : 3;
}

// A grid has one more vertex than cells along each axis: 4 x 2 cells need 5 x 3 = 15 vertices.
std::uint64_t VertexBlockBytes(std::uint64_t cellsX, std::uint64_t cellsZ) {
  return (cellsX + 1) * (cellsZ + 1) * kStageTerrainVertexBytes;
}

// Must run after the vertices are copied, since the copy would overwrite these bytes. The four
// corners are set twice, to the same values.
void SetBorderNormals(const StageTerrainArrays& t) {
  const std::size_t column = std::size_t(t.cellsZ) + 1;
  auto setUp = [&t, column](std::size_t x, std::size_t z) {
    std::memcpy(t.vertices[x * column + z].stageBytes, kBorderNormalBytes, 6);
  };
  for (std::size_t x = 0; x <= t.cellsX; ++x) {
    setUp(x, 0);
    setUp(x, t.cellsZ);
  }
  for (std::size_t z = 0; z <= t.cellsZ; ++z) {
    setUp(0, z);
    setUp(t.cellsX, z);
  }
}

TerrainCell CellOfEntry(const std::uint8_t* entry) {
  TerrainCell cell{};
  // The file's flag byte moves up three bits, 0x21 becoming 0x108; the largest result, 255 * 8 =
  // 2040, needs the 16-bit field.
  cell.flags = std::uint16_t(entry[0] * 8);
  cell.material = entry[1];
  cell.overlayCode = entry[2];
  return cell;
}

}  // namespace

std::string DescribeStageTerrainFault(StageTerrainFault fault) {
  switch (fault) {
    case StageTerrainFault::kNone:
      return "loaded";
    case StageTerrainFault::kBadMagic:
      return "not a terrain file (no \"STAG\")";
    case StageTerrainFault::kBadFormat:
      return "an unknown terrain format";
    case StageTerrainFault::kWrongSize:
      return "a terrain of another size";
    case StageTerrainFault::kTruncated:
      return "shorter than its size implies";
  }
  return "refused";
}

StageTerrainFault ReadStageTerrainHeader(std::span<const std::uint8_t> file,
                                         StageTerrainHeader* header) {
  // The length is tested first so that the loads stay inside the file; a file too short for a
  // header therefore reports kBadMagic too.
  if (file.size() < kStageTerrainHeaderBytes || plat::LoadLe32(file.data()) != kStageTerrainMagic)
    return StageTerrainFault::kBadMagic;
  const auto format = StageTerrainFormat(plat::LoadLe32(file.data() + 4));
  if (format != StageTerrainFormat::kCoarseBlock && format != StageTerrainFormat::kCoarseInCells)
    return StageTerrainFault::kBadFormat;
  header->format = format;
  header->cellsX = plat::LoadLe32(file.data() + 8);
  header->cellsZ = plat::LoadLe32(file.data() + 12);
  return StageTerrainFault::kNone;
}

std::size_t StageTerrainFileBytes(const StageTerrainHeader& h) {
  const std::uint64_t x = h.cellsX;
  const std::uint64_t z = h.cellsZ;
  std::uint64_t bytes =
      kStageTerrainHeaderBytes + VertexBlockBytes(x, z) + x * z * CellEntryBytes(h.format);
  // One byte for each whole tile of 4 x 4 cells: 10 x 8 cells add 2 * 2 = 4 bytes.
  if (h.format == StageTerrainFormat::kCoarseBlock) bytes += (x / 4) * (z / 4);
  // Clamped rather than cut off: where size_t has 32 bits, a total above 4 GiB still compares as
  // longer than the file instead of turning into a small number.
  return std::size_t(std::min<std::uint64_t>(bytes, SIZE_MAX));
}

StageTerrainFault ReadStageTerrainFile(std::span<const std::uint8_t> file,
                                       const StageTerrainArrays& target, bool dropLeadingColumns,
                                       StageTerrainHeader* headerOut) {
  StageTerrainHeader h;
  if (const StageTerrainFault fault = ReadStageTerrainHeader(file, &h);
      fault != StageTerrainFault::kNone)
    return fault;
  // Handed out before the size checks, so a caller that gets kWrongSize or kTruncated can still
  // see the file's dimensions.
  if (headerOut != nullptr) *headerOut = h;
  const bool widthFits = dropLeadingColumns ? h.cellsX >= target.cellsX : h.cellsX == target.cellsX;
  if (!widthFits || h.cellsZ != target.cellsZ) return StageTerrainFault::kWrongSize;
  // Nothing is copied from a file that does not hold its whole layout.
  if (file.size() < StageTerrainFileBytes(h)) return StageTerrainFault::kTruncated;

  // Cannot go below zero after the width check. With 12 file columns and 8 wanted, skip is 4: the
  // vertex copy starts at column 4 and takes 9 columns, up to the file's last, column 12.
  const std::size_t skip = h.cellsX - target.cellsX;
  const std::size_t cellsZ = target.cellsZ;
  const std::uint8_t* vertices = file.data() + kStageTerrainHeaderBytes;
  std::memcpy(static_cast<void*>(target.vertices), vertices + skip * (cellsZ + 1) * 8,
              (std::size_t(target.cellsX) + 1) * (cellsZ + 1) * kStageTerrainVertexBytes);
  SetBorderNormals(target);

  const std::size_t entryBytes = std::size_t(CellEntryBytes(h.format));
  const std::uint8_t* entries = vertices + VertexBlockBytes(h.cellsX, h.cellsZ);
  const std::uint8_t* kept = entries + skip * cellsZ * entryBytes;
  const std::size_t cellCount = std::size_t(target.cellsX) * cellsZ;
  const std::size_t coarseZ = cellsZ / 4;
  if (h.format == StageTerrainFormat::kCoarseInCells) {
    for (std::size_t x = 0; x < target.cellsX; ++x) {
      for (std::size_t z = 0; z < cellsZ; ++z) {
        const std::uint8_t* entry = kept + (x * cellsZ + z) * 4;
        target.cells[x * cellsZ + z] = CellOfEntry(entry + 1);
        // Only the first cell of each 4 x 4 tile supplies the tile's coarse byte. With 16 cells
        // along z, cell (4, 8) fills coarse[1 * 4 + 2], which is index 6.
        if (x % 4 == 0 && z % 4 == 0) target.coarse[(x / 4) * coarseZ + z / 4] = entry[0];
      }
    }
  } else {
    // Cleared in one sweep, then the three fields of each record set.
    std::memset(static_cast<void*>(target.cells), 0, cellCount * sizeof(TerrainCell));
    TerrainCell* cells = target.cells;
    for (std::size_t i = 0; i < cellCount; ++i) {
      const std::uint8_t* entry = kept + i * 3;
      cells[i].flags = std::uint16_t(entry[0] * 8);
      cells[i].material = entry[1];
      cells[i].overlayCode = entry[2];
    }
    // The block directly after the entries of all columns, its first columns taken.
    std::memcpy(target.coarse, entries + std::size_t(h.cellsX) * cellsZ * 3,
                std::size_t(target.cellsX / 4) * coarseZ);
  }
  return StageTerrainFault::kNone;
}

StageTerrainStorage::StageTerrainStorage(std::uint32_t cellsX, std::uint32_t cellsZ)
    : cellsX_(cellsX),
      cellsZ_(cellsZ),
      vertices_((std::size_t(cellsX) + 1) * (std::size_t(cellsZ) + 1)),
      cells_(std::size_t(cellsX) * cellsZ),
      coarse_(std::size_t(cellsX / 4) * (cellsZ / 4)) {}

// The pointers lead into this storage and pass no ownership, so the storage must outlive their
// use.
StageTerrainArrays StageTerrainStorage::Arrays() {
  return {cellsX_, cellsZ_, vertices_.data(), cells_.data(), coarse_.data()};
}
