// CSnowCoverTable: winter snow on the strategy map's terrain. File 723 lists, per terrain
// cell (one level-of-detail cell of the height field), up to four provinces and one prepared
// snow tile per subset of them; in winter the tile table gives every cell the snow picture
// of its snowed provinces, a bit per cell remembers which cells show snow, and the terrain
// quads around the bases of snowed provinces get the snow-area mark. A season change or the
// return from a field battle rebuilds the cells whose snow changed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace obgl {
class CDX9GraphicsDevice;
class CDX9TexContext;
struct S_DX9_GD_TEX_RECORD;
}  // namespace obgl
class CMapGraph;
class CTerrainHeightField;
class CWorld;
class CKuni;

inline constexpr std::uint32_t kSnowCellFileId = 723;
inline constexpr std::size_t kSnowCellRecordBytes = 34;
inline constexpr std::uint32_t kSnowBaseTileFileId = 1241;
inline constexpr std::uint32_t kSnowVariantTileFileId = 1242;
inline constexpr std::int32_t kWinterSeason = 3;
// The snapshots of the cell bits cover at most this grid (index x x 24 + z).
inline constexpr std::uint32_t kSnowGridColumns = 48;
inline constexpr std::uint32_t kSnowGridRows = 24;
inline constexpr std::int32_t kSnowProvinceCapacity = 76;
// Bit 14 of a terrain quad's flag word: the land around a snowed province's base.
inline constexpr std::uint16_t kCellFlagSnowArea = 0x4000;

// One 34-byte record of file 723: up to four province ids ending at the first 0xFF, then 15
// little-endian snow tile numbers by province subset (entry m - 1 for mask m), the usable
// ones before the first 0xFFFF.
class SnowCellRecord {
 public:
  explicit SnowCellRecord(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint32_t ProvinceCount() const;
  std::uint8_t Province(std::uint32_t k) const { return bytes_[k]; }
  std::uint32_t UsableSubsets() const;
  std::uint16_t Entry(std::uint32_t i) const {
    return std::uint16_t(bytes_[4 + 2 * i] | bytes_[5 + 2 * i] << 8);
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

// Where the snow steps get their textures: the material set's loader.
class ISnowTileSource {
 public:
  virtual ~ISnowTileSource() = default;
  // The archive file as a texture context, without level skipping; null when missing.
  virtual obgl::CDX9TexContext* LoadTiles(std::uint32_t fileId) = 0;
  // A context of `count` empty entries, to point at other contexts' textures.
  virtual obgl::CDX9TexContext* CreateTable(std::uint32_t count) = 0;
  // Drops one reference of the context (null: nothing).
  virtual void Release(obgl::CDX9TexContext* context) = 0;
};

// Tile files loaded on the device from the resource archives.
class CArchiveSnowTileSource final : public ISnowTileSource {
 public:
  explicit CArchiveSnowTileSource(obgl::CDX9GraphicsDevice& device);
  obgl::CDX9TexContext* LoadTiles(std::uint32_t fileId) override;
  obgl::CDX9TexContext* CreateTable(std::uint32_t count) override;
  void Release(obgl::CDX9TexContext* context) override;

 private:
  obgl::CDX9GraphicsDevice* device_;
};

// What the snow steps read of and ask from the renderer and its material set.
class ISnowCoverHost {
 public:
  virtual ~ISnowCoverHost() = default;
  // 0 on the strategy map, 1 in a field battle.
  virtual std::int32_t MapMode() const = 0;
  virtual std::int32_t Season() const = 0;
  // The indices of the snowed provinces (at most kSnowProvinceCapacity).
  virtual std::vector<std::int32_t> SnowedProvinces() = 0;
  // The world (x, z) of every base node standing on a map node of one of the provinces.
  virtual std::vector<std::array<float, 2>> SnowBasePoints(
      std::span<const std::int32_t> provinces) = 0;
  // Rebuilds terrain cell (x, z) (its blend layers) and lets the renderer refresh its mesh.
  virtual void RecalcTerrainCell(std::int32_t x, std::int32_t z) = 0;
  // The main terrain's reduced-detail cells rebind their cell textures.
  virtual void BindReducedCellTextures() = 0;
};

// The material set's tile slots that the snow steps fill, and its deferred-refresh flag.
class ISnowTileSlots {
 public:
  virtual ~ISnowTileSlots() = default;
  virtual bool SnowPending() const = 0;
  // Stores the three contexts, each with its one reference, releasing the old ones first.
  virtual void StoreTileTextures(obgl::CDX9TexContext* tiles, obgl::CDX9TexContext* snowBase,
                                 obgl::CDX9TexContext* snowVariants) = 0;
  virtual void ReleaseTileTextures() = 0;
};

// The three contexts a winter tile table is made of.
struct SnowTileContexts {
  obgl::CDX9TexContext* tileTextures = nullptr;
  obgl::CDX9TexContext* snowBaseTextures = nullptr;
  obgl::CDX9TexContext* snowVariantTextures = nullptr;
};

// A province counts as snowed when its flag byte is 4 (heavy snow alone) or its condition
// byte is 2.
bool IsProvinceSnowed(const CKuni& province);
// The indices of the snowed provinces of the world's province list, at most `capacity`.
std::vector<std::int32_t> CollectSnowedProvinces(const CWorld& world, std::int32_t capacity);
// The world positions of the graph's vertices whose map node lies in one of the provinces.
std::vector<std::array<float, 2>> CollectSnowBasePoints(const CMapGraph& graph, const CWorld& world,
                                                        std::span<const std::int32_t> provinces);
// The radius of snow around a base at world (x, z): 10 to 49.6, drawn from its position.
float SnowAreaRadius(float x, float z);
// sRGB on, address U and V clamp on every texture of the context.
void SetTileSampling(obgl::CDX9TexContext* context);

class CSnowCoverTable {
 public:
  CSnowCoverTable() = default;
  CSnowCoverTable(const CSnowCoverTable&) = delete;
  CSnowCoverTable& operator=(const CSnowCoverTable&) = delete;

  // Reads file 723 and clears the bits; the table stays empty when the file is missing.
  bool Load();
  // The same from bytes already read (file 723's contents).
  void LoadRecords(std::span<const std::uint8_t> file);
  void Release();
  bool IsLoaded() const { return !records_.empty(); }
  std::size_t RecordCount() const { return records_.size() / kSnowCellRecordBytes; }
  std::span<const std::uint8_t> CellBits() const { return bits_; }

  // The terrain whose cells the table addresses. Refused (false, none kept) when its cell
  // grid exceeds the 48 x 24 snapshot.
  bool AttachTerrain(CTerrainHeightField* terrain);
  std::uint32_t CellsX() const { return cellsX_; }
  std::uint32_t CellsZ() const { return cellsZ_; }

  // Cells past the records read as clear and ignore writes.
  bool IsCellSnowed(std::uint32_t x, std::uint32_t z) const;
  void SetCellSnowed(std::uint32_t x, std::uint32_t z, bool on);

  // The winter tile table for the snowed provinces: loads 1241 and 1242, points entry t of a
  // new table at the snow variant of the cell's snowed subset or the base texture t, and sets
  // the bits of the snowed cells. False, nothing stored, when a file is missing or no terrain
  // is attached.
  bool BuildSnowTileTable(ISnowTileSource& source, std::span<const std::int32_t> provinces,
                          SnowTileContexts& out);
  // Clears the snow-area mark on every quad, then marks the dry quads whose centre lies
  // within SnowAreaRadius of a base point.
  void MarkSnowAreas(std::span<const std::array<float, 2>> basePoints);
  void ClearSnowAreas();

  // The winter tile step of the material set's Load and season reload on the strategy map:
  // with snowed provinces and both tile files, stores the table and marks the snow areas.
  // False leaves the ordinary tiles to the set.
  bool LoadWinterTiles(ISnowCoverHost& host, ISnowTileSource& source, ISnowTileSlots& slots);
  // Before a season reload: on the strategy map in winter, the bits go to the first snapshot
  // and are cleared; then, always, the snow-area marks are cleared.
  void BeforeSeasonReload(ISnowCoverHost& host);
  // After it: when the strategy map was or is in winter, every cell snowed before or now is
  // rebuilt.
  void AfterSeasonReload(ISnowCoverHost& host);
  // The deferred winter refresh, run on the return from a field battle while the set's
  // snowPending is up (the set clears it).
  void ApplyPendingSnowCover(ISnowCoverHost& host, ISnowTileSource& source, ISnowTileSlots& slots);

 private:
  using Snapshot = std::array<std::uint8_t, kSnowGridColumns * kSnowGridRows>;
  void SnapshotAndClear(Snapshot& snapshot);
  void RebuildChanged(ISnowCoverHost& host, const Snapshot& snapshot);
  bool CellIndex(std::uint32_t x, std::uint32_t z, std::size_t* index) const;

  std::vector<std::uint8_t> records_;
  std::vector<std::uint8_t> bits_;
  CTerrainHeightField* terrain_ = nullptr;
  std::uint32_t cellsX_ = 0;
  std::uint32_t cellsZ_ = 0;
  Snapshot reloadSnapshot_{};
  bool reloadFromWinter_ = false;
  Snapshot pendingSnapshot_{};
};
