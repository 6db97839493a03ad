/*
 * Turns a terrain file's bytes into a caller's vertex, cell and coarse arrays, or says why it will
 * not. Control runs from the header through the size tests to the copying, so the arrays are
 * touched only once each test has passed. Vertices are copied as raw bytes and then patched along
 * the border, while cell entries are widened into larger records. Both sections lie column by
 * column, which makes dropping leading columns a plain offset into each. The free functions share
 * no state; the storage class only owns arrays of the right sizes.
 */
#include "game/world/map/ground/stage_terrain_file.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/little_endian.h"

namespace {

// Bytes 1..6 of a border vertex: the normal straight up, the tangent along -z.
constexpr std::uint8_t kBorderNormalBytes[6] = {0x7F, 0xFF, 0x7F, 0x7F, 0x7F, 0x00};

std::uint64_t CellEntryBytes(StageTerrainFormat format) {
  return format == StageTerrainFormat::kCoarseInCells ? 4 : 3;
}

// One vertex more than cells each way: 4 x 4 cells have 25 vertices, 200 bytes.
std::uint64_t VertexBlockBytes(std::uint64_t cellsX, std::uint64_t cellsZ) {
  return (cellsX + 1) * (cellsZ + 1) * kStageTerrainVertexBytes;
}

// Needs the vertices in place already, since it replaces only their six middle bytes and keeps
// height and water cover. Both loops run to the cell count inclusive because the last vertex has
// that index; the four corners are written twice with the same bytes.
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

// The factor 8 moves the byte to bits 3..10, so 0x04 becomes 0x20, the dark flag. The largest
// result is 0x7F8, so the district flag 0x2000 cannot come from an entry.
TerrainCell CellOfEntry(const std::uint8_t* entry) {
  TerrainCell cell{};
  cell.flags = std::uint16_t(entry[0] * 8);
  cell.material = entry[1];
  cell.overlayCode = entry[2];
  return cell;
}

// The cell records of `count` three-byte entries, written in place (no record is read). They
// are several times the entries' bytes: where the processor has streaming stores, groups of
// eight records (144 bytes, nine 16-byte blocks, each made in a register) go straight to
// memory without the cache first reading the destination in.
void WriteCellRecords(TerrainCell* cells, const std::uint8_t* entries, std::size_t count) {
  std::size_t i = 0;
#if defined(__SSE2__)
  static_assert(sizeof(TerrainCell) == 18 && offsetof(TerrainCell, material) == 16 &&
                offsetof(TerrainCell, overlayCode) == 17);
  const auto offset = std::size_t(reinterpret_cast<std::uintptr_t>(cells) % 16);
  // A record is 18 bytes, so each step moves the address by 2 modulo 16. From an odd address no
  // record would ever start on a 16-byte boundary, and the plain loop at the end does all the
  // work.
  if (offset % 2 == 0) {
    // Record i starts 18 i bytes in: the first whose start is on a 16-byte boundary.
    const std::size_t head = std::min(count, (16 - offset) % 16 / 2);
    // The streaming store needs an aligned address, so the first records are written singly. At
    // offset 10 there are 3 of them: 10 + 3 x 18 = 64.
    for (; i < head; ++i) cells[i] = CellOfEntry(entries + 3 * i);
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= count; i += 8) {
      const std::uint8_t* e = entries + 3 * i;
      // Of record k of the group: its flags word (word 9 k) and its material and overlay
      // bytes (word 9 k + 8); block b holds words 8 b .. 8 b + 7.
      auto f = [e](int k) { return int(e[3 * k] * 8); };
      // Material in the low byte and overlay code in the high one, which little-endian storage
      // puts at bytes 16 and 17.
      auto m = [e](int k) { return int(e[3 * k + 1] | e[3 * k + 2] << 8); };
      auto* to = reinterpret_cast<__m128i*>(cells + i);
      // The last argument of an insert is the word's lane in its block. Record 3 has its flags in
      // word 27 (block 3, lane 3) and its material and overlay in word 35 (block 4, lane 3). The
      // words left zero are the tile and variant fields, so all 144 bytes get written.
      _mm_stream_si128(to + 0, _mm_insert_epi16(zero, f(0), 0));
      _mm_stream_si128(to + 1, _mm_insert_epi16(_mm_insert_epi16(zero, m(0), 0), f(1), 1));
      _mm_stream_si128(to + 2, _mm_insert_epi16(_mm_insert_epi16(zero, m(1), 1), f(2), 2));
      _mm_stream_si128(to + 3, _mm_insert_epi16(_mm_insert_epi16(zero, m(2), 2), f(3), 3));
      _mm_stream_si128(to + 4, _mm_insert_epi16(_mm_insert_epi16(zero, m(3), 3), f(4), 4));
      _mm_stream_si128(to + 5, _mm_insert_epi16(_mm_insert_epi16(zero, m(4), 4), f(5), 5));
      _mm_stream_si128(to + 6, _mm_insert_epi16(_mm_insert_epi16(zero, m(5), 5), f(6), 6));
      _mm_stream_si128(to + 7, _mm_insert_epi16(_mm_insert_epi16(zero, m(6), 6), f(7), 7));
      _mm_stream_si128(to + 8, _mm_insert_epi16(zero, m(7), 7));
    }
    // Streaming stores are weakly ordered; the fence makes them visible before any store that
    // follows.
    _mm_sfence();
  }
#endif
  // Takes the up to 7 records left after the groups, or all of them when the block above did not
  // run.
  for (; i < count; ++i) cells[i] = CellOfEntry(entries + 3 * i);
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
  // Reached only by a value outside the enumeration.
  return "refused";
}

StageTerrainFault ReadStageTerrainHeader(std::span<const std::uint8_t> file,
                                         StageTerrainHeader* header) {
  // The length is tested first, so the loads here and below stay inside the file. A file that is
  // too short is reported as bad magic.
  if (file.size() < kStageTerrainHeaderBytes || plat::LoadLe32(file.data()) != kStageTerrainMagic)
    return StageTerrainFault::kBadMagic;
  const auto format = StageTerrainFormat(plat::LoadLe32(file.data() + 4));
  if (format != StageTerrainFormat::kCoarseBlock && format != StageTerrainFormat::kCoarseInCells)
    return StageTerrainFault::kBadFormat;
  // Written only after both tests, so a refusal leaves the caller's header alone.
  header->format = format;
  header->cellsX = plat::LoadLe32(file.data() + 8);
  header->cellsZ = plat::LoadLe32(file.data() + 12);
  return StageTerrainFault::kNone;
}

std::size_t StageTerrainFileBytes(const StageTerrainHeader& h) {
  // Widened before multiplying, as the products can exceed 32 bits. For 4 x 4 cells, "1002" gives
  // 16 + 200 + 48 + 1 = 265 bytes and "0002" gives 16 + 200 + 64 = 280.
  const std::uint64_t x = h.cellsX;
  const std::uint64_t z = h.cellsZ;
  std::uint64_t bytes =
      kStageTerrainHeaderBytes + VertexBlockBytes(x, z) + x * z * CellEntryBytes(h.format);
  if (h.format == StageTerrainFormat::kCoarseBlock) bytes += (x / 4) * (z / 4);
  // Where size_t is narrower, the cap keeps a huge layout from being cut down to a small number
  // that a short file would satisfy.
  return std::size_t(std::min<std::uint64_t>(bytes, SIZE_MAX));
}

StageTerrainFault CheckStageTerrainFile(std::span<const std::uint8_t> file, std::uint32_t cellsX,
                                        std::uint32_t cellsZ, bool dropLeadingColumns,
                                        StageTerrainHeader* headerOut) {
  StageTerrainHeader h;
  if (const StageTerrainFault fault = ReadStageTerrainHeader(file, &h);
      fault != StageTerrainFault::kNone)
    return fault;
  // Handed out before the size tests, so a caller told of a wrong size or a truncated file can
  // still see the stored W and H.
  if (headerOut != nullptr) *headerOut = h;
  const bool widthFits = dropLeadingColumns ? h.cellsX >= cellsX : h.cellsX == cellsX;
  if (!widthFits || h.cellsZ != cellsZ) return StageTerrainFault::kWrongSize;
  // Nothing is copied from a file that does not hold its whole layout.
  if (file.size() < StageTerrainFileBytes(h)) return StageTerrainFault::kTruncated;
  return StageTerrainFault::kNone;
}

StageTerrainFault ReadStageTerrainFile(std::span<const std::uint8_t> file,
                                       const StageTerrainArrays& target, bool dropLeadingColumns,
                                       StageTerrainHeader* headerOut) {
  StageTerrainHeader local;
  StageTerrainHeader& h = headerOut != nullptr ? *headerOut : local;
  if (const StageTerrainFault fault =
          CheckStageTerrainFile(file, target.cellsX, target.cellsZ, dropLeadingColumns, &h);
      fault != StageTerrainFault::kNone)
    return fault;

  // Cannot go below zero: the check has established that the file is at least as wide as the
  // target.
  const std::size_t skip = h.cellsX - target.cellsX;
  const std::size_t cellsZ = target.cellsZ;
  const std::uint8_t* vertices = file.data() + kStageTerrainHeaderBytes;
  // With W = 12 and a target of 8, skip is 4 and vertex columns 4..12 are taken, the 9 that 8
  // cells need.
  std::memcpy(static_cast<void*>(target.vertices), vertices + skip * (cellsZ + 1) * 8,
              (std::size_t(target.cellsX) + 1) * (cellsZ + 1) * kStageTerrainVertexBytes);
  // Has to follow the copy, which would overwrite it. After dropped columns the target's left edge
  // is a column that lay inside the file's grid.
  SetBorderNormals(target);

  const std::size_t entryBytes = std::size_t(CellEntryBytes(h.format));
  const std::uint8_t* entries = vertices + VertexBlockBytes(h.cellsX, h.cellsZ);
  const std::uint8_t* kept = entries + skip * cellsZ * entryBytes;
  const std::size_t cellCount = std::size_t(target.cellsX) * cellsZ;
  const std::size_t coarseZ = cellsZ / 4;
  if (h.format == StageTerrainFormat::kCoarseInCells) {
    // The coarse byte sits in front of the three entry bytes, hence entry + 1 for the cell. With
    // cellsZ = 16, cell (8, 4) fills coarse byte 2 x 4 + 1 = 9. With 10 columns, cell column 8 is
    // skipped, because 8 / 4 is not below 10 / 4 = 2.
    for (std::size_t x = 0; x < target.cellsX; ++x) {
      for (std::size_t z = 0; z < cellsZ; ++z) {
        const std::uint8_t* entry = kept + (x * cellsZ + z) * 4;
        target.cells[x * cellsZ + z] = CellOfEntry(entry + 1);
        // A side that is no multiple of 4 ends in cells of no whole square.
        if (x % 4 == 0 && z % 4 == 0 && x / 4 < target.cellsX / 4 && z / 4 < coarseZ)
          target.coarse[(x / 4) * coarseZ + z / 4] = entry[0];
      }
    }
  } else {
    WriteCellRecords(target.cells, kept, cellCount);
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

// The pointers lead into this object's vectors, so they must not be used after it is destroyed.
StageTerrainArrays StageTerrainStorage::Arrays() {
  return {cellsX_, cellsZ_, vertices_.data(), cells_.data(), coarse_.data()};
}
