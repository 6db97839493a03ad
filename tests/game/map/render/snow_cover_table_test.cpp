// Winter snow cover on a 64 x 64-quad terrain (2 x 2 cells of 32 quads) over the recording
// device: the tile table by snowed province subset, the cells past file 723's records, the
// refused grid, the snow-area marks around a base, and the season steps.
#include "game/map/render/snow_cover_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/input_stream.h"
#include "engine/gfx/texture.h"
#include "fixtures/gfx/texture_file_builder.h"
#include "fixtures/map/snow_cover_data.h"
#include "fixtures/map/stage_fixture_data.h"
#include "fixtures/map/terrain_builder.h"
#include "game/map/terrain/terrain_height_field.h"
#include "game/world/bases/kuni.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "tests/engine/gfx/device_fixture.h"
#include "tests/lib/owinsys/support/temp_dir.h"

namespace snow_cover_table_test {

using fixtures::SnowCellEntry;

// Province numbers are bytes in the cell records, while the host hands its snowed provinces over
// as 32-bit integers.
constexpr std::uint8_t kA = 5;
constexpr std::uint8_t kB = 6;

// Cell 0 lists A and B with all three subsets, cell 1 A and B with only the first usable,
// cell 2 nothing, cell 3 B alone with a tile number past the variants.
std::vector<SnowCellEntry> TestCells() {
  // An entry's position is the subset mask less one. The first province listed is bit 0 and the
  // second is bit 1, so in cell 0 A alone (mask 1) gives 10, B alone (mask 2) gives 11 and both
  // (mask 3) give 12.
  return {{0, {kA, kB}, {10, 11, 12}}, {1, {kA, kB}, {13}}, {3, {kB}, {40}}};
}

class HostDouble final : public ISnowCoverHost {
 public:
  std::int32_t MapMode() const override { return mapMode; }
  std::int32_t Season() const override { return season; }
  std::vector<std::int32_t> SnowedProvinces() override { return snowed; }
  std::vector<std::array<float, 2>> SnowBasePoints(
      std::span<const std::int32_t> provinces) override {
    // Bases come back only for a non-empty province list, so marked quads in a test also show that
    // the snowed provinces were passed on.
    return provinces.empty() ? std::vector<std::array<float, 2>>{} : bases;
  }
  // Calls are kept in order and with duplicates, so comparing the list also catches a cell rebuilt
  // twice.
  void RecalcTerrainCell(std::int32_t x, std::int32_t z) override { recalcs.emplace_back(x, z); }
  void BindReducedCellTextures() override { ++binds; }

  std::int32_t mapMode = 0;
  std::int32_t season = 0;
  std::vector<std::int32_t> snowed;
  std::vector<std::array<float, 2>> bases;
  std::vector<std::pair<std::int32_t, std::int32_t>> recalcs;
  int binds = 0;
};

// The material set's tile slots: owns what is stored, released through the source.
class SlotsDouble final : public ISnowTileSlots {
 public:
  // The source is held by reference and used again in the destructor, so it must outlive this
  // object. The tests declare the slots inside the test body, and the fixture drops its source
  // later, in TearDown.
  explicit SlotsDouble(ISnowTileSource& source) : source_(source) {}
  ~SlotsDouble() override { ReleaseTileTextures(); }
  bool SnowPending() const override { return pending; }
  void StoreTileTextures(obgl::CDX9TexContext* tiles, obgl::CDX9TexContext* snowBase,
                         obgl::CDX9TexContext* snowVariants) override {
    // The previous contexts go back to the source first, so a second winter build does not leak
    // the first one's textures.
    ReleaseTileTextures();
    contexts = {tiles, snowBase, snowVariants};
  }
  void ReleaseTileTextures() override {
    source_.Release(contexts.snowVariantTextures);
    source_.Release(contexts.snowBaseTextures);
    source_.Release(contexts.tileTextures);
    // Clearing the pointers keeps a later store or the destructor from releasing the same contexts
    // twice. Empty slots still pass null to Release, so the source has to accept it.
    contexts = {};
  }

  bool pending = false;
  SnowTileContexts contexts;

 private:
  ISnowTileSource& source_;
};

// Each test starts with the 2 x 2 cells attached, four records loaded and no snow built. Tests
// that need other records load them over these.
class SnowCoverTest : public obgl::testing::DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    ASSERT_TRUE(ResetDevice());
    // The tile source takes the device, so it is made after the base SetUp and dropped before the
    // base TearDown.
    source_ = std::make_unique<fixtures::SnowTileFiles>(device_);
    TerrainDesc desc = terrain_.Desc();
    // The tile ids have to be in the description before Init. They link cell n to tile n, which
    // lets the tests read a cell's result at the tile of the same number.
    desc.extra = tileIds_.data();
    ASSERT_EQ(field_.Init(desc), 1);
    const std::vector<SnowCellEntry> cells = TestCells();
    table_.LoadRecords(fixtures::SnowCellTableFile(4, cells));
    ASSERT_TRUE(table_.AttachTerrain(&field_));
  }
  void TearDown() override {
    source_.reset();
    DeviceTest::TearDown();
  }

  // The cells whose bit is set, as (x, z).
  std::vector<std::pair<std::int32_t, std::int32_t>> SnowedCells() const {
    std::vector<std::pair<std::int32_t, std::int32_t>> out;
    // Going through z on the outside lists the cells in tile order, x + 2 z, so (1, 0) comes
    // before (0, 1).
    for (std::uint32_t z = 0; z < 2; ++z)
      for (std::uint32_t x = 0; x < 2; ++x)
        if (table_.IsCellSnowed(x, z)) out.emplace_back(x, z);
    return out;
  }
  std::size_t MarkedQuads() {
    std::size_t n = 0;
    for (std::uint32_t x = 0; x < 64; ++x)
      for (std::uint32_t z = 0; z < 64; ++z)
        n += (field_.GetCell(x, z)->flags & kCellFlagSnowArea) != 0;
    return n;
  }

  // Members are destroyed in reverse order: the table goes before the height field it points to,
  // and the field before the tile ids and the builder.
  fixtures::TerrainBuilder terrain_{64, 64, 32};
  // The per-cell tile ids, cell (x, z) at x + 2 z: cell n shows tile n.
  std::vector<std::uint16_t> tileIds_ = {0, 1, 2, 3};
  CTerrainHeightField field_;
  CSnowCoverTable table_;
  std::unique_ptr<fixtures::SnowTileFiles> source_;
};

TEST_F(SnowCoverTest, TheTileTableShowsTheSnowOfEachCellsSnowedSubset) {
  // Variant numbers start at 0, so negative values are free to stand for the two special results.
  constexpr std::int32_t kBase = -1;  // the cell's base tile
  constexpr std::int32_t kNone = -2;  // no texture
  struct Case {
    std::vector<std::int32_t> snowed;
    std::array<std::int32_t, 4> entries;  // variant number per tile, or kBase / kNone
    std::vector<std::pair<std::int32_t, std::int32_t>> snowedCells;
  };
  // Cell 3 lists B alone, so a snowed B is mask 1 there and picks entry 0, which is 40. That lies
  // past the variants and leaves the tile without a texture, yet the cell's bit is set. With A
  // alone its mask is 0, so it keeps the base tile and has no bit.
  const std::vector<Case> cases = {
      // B only: mask 2, entry 1; cell 1's mask lies beyond its one usable subset.
      {{kB}, {11, kBase, kBase, kNone}, {{0, 0}, {1, 1}}},
      // A and B: mask 3, entry 2.
      {{kA, kB}, {12, kBase, kBase, kNone}, {{0, 0}, {1, 1}}},
      {{kA}, {10, 13, kBase, kBase}, {{0, 0}, {1, 0}}},
      {{}, {kBase, kBase, kBase, kBase}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.snowed.size());
    // Cell (1, 0) is snowed only in the A case, so in the other three this bit would show up in
    // SnowedCells if the build did not clear it.
    table_.SetCellSnowed(1, 0, true);  // a bit left from before is cleared
    SnowTileContexts slots;
    ASSERT_TRUE(table_.BuildSnowTileTable(*source_, c.snowed, slots));
    ASSERT_NE(slots.tileTextures, nullptr);
    ASSERT_EQ(slots.tileTextures->Count(), fixtures::kSnowBaseTiles);
    for (std::int32_t t = 0; t < 4; ++t) {
      // The tile table holds the very record pointers of the two file contexts, not copies, so the
      // comparison is by address.
      const obgl::S_DX9_GD_TEX_RECORD* expected =
          c.entries[t] == kBase   ? slots.snowBaseTextures->Record(t)
          : c.entries[t] == kNone ? nullptr
                                  : slots.snowVariantTextures->Record(c.entries[t]);
      EXPECT_EQ(slots.tileTextures->Record(t), expected) << "tile " << t;
    }
    EXPECT_EQ(SnowedCells(), c.snowedCells);
    // Both tile files sample in sRGB with U and V clamped.
    for (obgl::CDX9TexContext* context : {slots.snowBaseTextures, slots.snowVariantTextures})
      for (std::uint32_t i = 0; i < context->Count(); ++i) {
        EXPECT_EQ(context->Record(std::int32_t(i))->sampler.srgb, 1);
        EXPECT_EQ(context->Record(std::int32_t(i))->sampler.address & 0xFF, 0x11);
      }
    // The build hands all three contexts to the caller. No SlotsDouble owns them here, so each
    // round releases its own.
    source_->Release(slots.tileTextures);
    source_->Release(slots.snowVariantTextures);
    source_->Release(slots.snowBaseTextures);
  }
}

// The base file is loaded before the variants, so the second round fails with one file already
// loaded. Even then no pointer may reach the caller.
TEST_F(SnowCoverTest, AMissingTileFileFailsTheBuildAndStoresNothing) {
  for (const std::uint32_t missing : {kSnowBaseTileFileId, kSnowVariantTileFileId}) {
    source_->missing = {missing};
    SnowTileContexts slots;
    const std::vector<std::int32_t> snowed = {kB};
    EXPECT_FALSE(table_.BuildSnowTileTable(*source_, snowed, slots));
    EXPECT_EQ(slots.tileTextures, nullptr);
    EXPECT_EQ(slots.snowBaseTextures, nullptr);
    EXPECT_EQ(slots.snowVariantTextures, nullptr);
  }
}

TEST_F(SnowCoverTest, CellsPastTheRecordsKeepTheirBaseTileAndHaveNoBit) {
  // Three records: cell 3 (B alone) has none.
  const std::vector<SnowCellEntry> cells = TestCells();
  table_.LoadRecords(fixtures::SnowCellTableFile(3, cells));
  ASSERT_EQ(table_.RecordCount(), 3u);
  // Three bits round up to one byte.
  ASSERT_EQ(table_.CellBits().size(), 1u);
  // The build writes straight into the double's contexts, so its destructor releases them even
  // when an assertion ends the test early.
  SlotsDouble slots(*source_);
  const std::vector<std::int32_t> snowed = {kB};
  ASSERT_TRUE(table_.BuildSnowTileTable(*source_, snowed, slots.contexts));
  // With four records this tile would have no texture (entry 40). Without a record the cell counts
  // as unlisted and shows its base tile.
  EXPECT_EQ(slots.contexts.tileTextures->Record(3), slots.contexts.snowBaseTextures->Record(3));
  // Bit 3 would fit in the one byte allocated, so the refusal has to come from the record count,
  // not from the size of the bit array.
  table_.SetCellSnowed(1, 1, true);
  EXPECT_FALSE(table_.IsCellSnowed(1, 1));
  EXPECT_EQ(SnowedCells(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 0}}));
}

// The limits are 48 cells in x and 24 in z, each checked by itself: 1568 quads give 49 cells and
// 800 give 25, one too many, while the other side is a single cell.
TEST(SnowCoverGridTest, ATerrainWiderThanTheSnapshotIsRefused) {
  struct Case {
    std::uint32_t quadsX, quadsZ;
    bool accepted;
  };
  // (quads + 1) / 32 cells: 1536 x 768 quads give the strategy map's 48 x 24.
  for (const Case& c : {Case{1536, 768, true}, Case{1568, 32, false}, Case{32, 800, false}}) {
    fixtures::TerrainBuilder terrain(c.quadsX, c.quadsZ, 32);
    CTerrainHeightField field;
    ASSERT_EQ(field.Init(terrain.Desc()), 1);
    CSnowCoverTable table;
    EXPECT_EQ(table.AttachTerrain(&field), c.accepted) << c.quadsX << " x " << c.quadsZ;
    // A refused terrain leaves the table with no grid, so its width reads 0.
    EXPECT_EQ(table.CellsX(), c.accepted ? c.quadsX / 32 : 0u);
  }
}

// The radius depends on the position alone, so a base gets the same area at each call. The next
// area test relies on the 10 found here for (21, 39).
TEST(SnowRadiusTest, TheRadiusIsDrawnFromThePosition) {
  // s = 1103515245 x 21 - 291350072 x 39 + 12345 (mod 2^32); h mod 100 = 0 there.
  EXPECT_FLOAT_EQ(SnowAreaRadius(21.0f, 39.0f), 10.0f);
  EXPECT_FLOAT_EQ(SnowAreaRadius(40.0f, 40.0f), 17.2f);
  // Rounding to the nearest unit would give (22, 40). The fractions are cut off instead, which
  // leads back to (21, 39).
  EXPECT_FLOAT_EQ(SnowAreaRadius(21.9f, 39.7f), 10.0f);  // whole units only
}

TEST_F(SnowCoverTest, SnowAreasMarkTheDryQuadsWithinTheRadiusOfABase) {
  // Water over square (2, 3): quads x 8..11, z 12..15 stay unmarked.
  fixtures::TerrainBuilder wet(64, 64, 32);
  wet.WaterByte(2, 3, 20);
  CTerrainHeightField field;
  ASSERT_EQ(field.Init(wet.Desc()), 1);
  CSnowCoverTable table;
  ASSERT_TRUE(table.AttachTerrain(&field));
  // This quad's centre is at (101.25, 101.25), far outside the radius, so its mark can only
  // disappear if marking first clears the old areas.
  field.GetCell(40, 40)->flags = kCellFlagSnowArea | 0x20;  // an old mark goes, other bits stay

  const std::vector<std::array<float, 2>> bases = {{21.0f, 39.0f}};
  table.MarkSnowAreas(bases);

  // Centres ((i + 0.5) x 2.5, (j + 0.5) x 2.5) within 10 of (21, 39): rows j and their i.
  const std::vector<std::array<std::int32_t, 3>> rows = {{12, 6, 7},  {13, 5, 7},  {14, 5, 7},
                                                         {15, 4, 7},  {16, 5, 11}, {17, 5, 11},
                                                         {18, 6, 10}, {19, 8, 8}};
  // Row 12 as an example: its centre is at z = 31.25, 7.75 from the base, which leaves about 6.3
  // in x, so i runs from 6 to 10, and water takes 8 to 10, leaving 6 and 7. In row 16, i = 4 lies
  // at x = 11.25 and just misses the limit of about 11.26.
  std::set<std::pair<std::uint32_t, std::uint32_t>> expected;
  for (const auto& [j, i0, i1] : rows)
    for (std::int32_t i = i0; i <= i1; ++i) expected.emplace(i, j);
  // The whole terrain is scanned, so a stray mark far from the base fails the comparison as well
  // as a missing one.
  std::set<std::pair<std::uint32_t, std::uint32_t>> marked;
  for (std::uint32_t x = 0; x < 64; ++x)
    for (std::uint32_t z = 0; z < 64; ++z)
      if (field.GetCell(x, z)->flags & kCellFlagSnowArea) marked.emplace(x, z);
  EXPECT_EQ(marked, expected);
  EXPECT_EQ(field.GetCell(40, 40)->flags, 0x20);

  table.ClearSnowAreas();
  for (std::uint32_t x = 0; x < 64; ++x)
    for (std::uint32_t z = 0; z < 64; ++z)
      EXPECT_EQ(field.GetCell(x, z)->flags & kCellFlagSnowArea, 0) << x << ", " << z;
}

// A season change runs in a fixed order: BeforeSeasonReload under the old season, then the new
// tiles, then AfterSeasonReload under the new one. The cells to rebuild are those snowed before
// when winter ends, and those snowed now when it begins.
TEST_F(SnowCoverTest, WinterToSpringRebuildsExactlyTheCellsThatWereSnowed) {
  HostDouble host;
  host.season = kWinterSeason;
  host.snowed = {kB};
  host.bases = {{21.0f, 39.0f}};
  SlotsDouble slots(*source_);
  ASSERT_TRUE(table_.LoadWinterTiles(host, *source_, slots));
  EXPECT_EQ(source_->loads,
            (std::vector<std::uint32_t>{kSnowBaseTileFileId, kSnowVariantTileFileId}));
  ASSERT_NE(slots.contexts.snowVariantTextures, nullptr);
  EXPECT_EQ(slots.contexts.tileTextures->Record(0), slots.contexts.snowVariantTextures->Record(11));
  EXPECT_EQ(SnowedCells(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 0}, {1, 1}}));
  EXPECT_GT(MarkedQuads(), 0u);
  // Loading the winter tiles sets the bits and marks but rebuilds no cell. That is left to
  // AfterSeasonReload.
  EXPECT_TRUE(host.recalcs.empty());

  // The season reload: "before" still in winter, the set's spring tiles, "after" in spring.
  table_.BeforeSeasonReload(host);
  // The live bits are gone at this point, yet AfterSeasonReload still reports both cells below, so
  // the table has to remember them across the reload.
  EXPECT_TRUE(SnowedCells().empty());
  EXPECT_EQ(MarkedQuads(), 0u);
  // The season must change between the two calls, since the table reads it from the host in each.
  host.season = 0;
  slots.ReleaseTileTextures();
  table_.AfterSeasonReload(host);
  EXPECT_EQ(host.recalcs, (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 0}, {1, 1}}));

  // Spring to summer touches nothing; summer to winter rebuilds the cells snowed now.
  host.recalcs.clear();
  table_.BeforeSeasonReload(host);
  host.season = 1;
  table_.AfterSeasonReload(host);
  EXPECT_TRUE(host.recalcs.empty());
  table_.BeforeSeasonReload(host);
  host.season = kWinterSeason;
  host.snowed = {kA};
  // The load comes before AfterSeasonReload, which needs the new bits. A alone snows cells 0 and
  // 1. Cell (1, 1) from the last winter must not come back.
  ASSERT_TRUE(table_.LoadWinterTiles(host, *source_, slots));
  table_.AfterSeasonReload(host);
  EXPECT_EQ(host.recalcs, (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 0}, {1, 0}}));
}

TEST_F(SnowCoverTest, WinterWithoutSnowedProvincesLeavesTheOrdinaryTilesToTheSet) {
  HostDouble host;
  host.season = kWinterSeason;
  SlotsDouble slots(*source_);
  EXPECT_FALSE(table_.LoadWinterTiles(host, *source_, slots));
  // With no snowed province the answer is given before either file is read.
  EXPECT_TRUE(source_->loads.empty());
  host.snowed = {kA};
  source_->missing = {kSnowVariantTileFileId};
  // Here a province is snowed but the variants cannot be loaded. The result is the same false,
  // with nothing stored and no bit left behind.
  EXPECT_FALSE(table_.LoadWinterTiles(host, *source_, slots));
  EXPECT_EQ(slots.contexts.tileTextures, nullptr);
  EXPECT_TRUE(SnowedCells().empty());
}

TEST_F(SnowCoverTest, AReloadDuringAFieldBattleChangesNoCellAndTheReturnBuildsTheSnow) {
  HostDouble host;
  host.season = kWinterSeason;
  host.snowed = {kA};
  host.bases = {{21.0f, 39.0f}};
  SlotsDouble slots(*source_);
  // In the battle the set only raises snowPending around its reload.
  host.mapMode = 1;
  table_.BeforeSeasonReload(host);
  slots.pending = true;
  // The season is winter and a refresh is pending, but map mode 1 holds everything back: no bits,
  // marks, rebuilds or file loads.
  table_.AfterSeasonReload(host);
  EXPECT_TRUE(SnowedCells().empty());
  EXPECT_EQ(MarkedQuads(), 0u);
  EXPECT_TRUE(host.recalcs.empty());
  EXPECT_TRUE(source_->loads.empty());

  // Back on the strategy map the deferred refresh builds the table.
  host.mapMode = 0;
  // One call does the whole deferred job: it loads and stores the tiles, sets the bits, marks the
  // areas, binds the textures and rebuilds the snowed cells.
  table_.ApplyPendingSnowCover(host, *source_, slots);
  ASSERT_NE(slots.contexts.snowVariantTextures, nullptr);
  EXPECT_EQ(slots.contexts.tileTextures->Record(1), slots.contexts.snowVariantTextures->Record(13));
  EXPECT_EQ(SnowedCells(), (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 0}, {1, 0}}));
  EXPECT_GT(MarkedQuads(), 0u);
  // The textures are bound once for the whole refresh, while the rebuild is called for each snowed
  // cell.
  EXPECT_EQ(host.binds, 1);
  EXPECT_EQ(host.recalcs, (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 0}, {1, 0}}));

  // Nothing pending, or not winter: nothing happens.
  host.recalcs.clear();
  // The double does not lower the flag by itself, so the test does. Each of the two calls below
  // then misses one condition: first the pending flag, then winter.
  slots.pending = false;
  table_.ApplyPendingSnowCover(host, *source_, slots);
  slots.pending = true;
  host.season = 2;
  table_.ApplyPendingSnowCover(host, *source_, slots);
  EXPECT_TRUE(host.recalcs.empty());
  EXPECT_EQ(host.binds, 1);
  // A skipped refresh leaves the earlier snow in place instead of clearing it.
  EXPECT_EQ(SnowedCells().size(), 2u);
}

TEST(SnowCellFileTest, LoadReadsFile723FromTheArchivesAndReleaseEmptiesTheTable) {
  owtest::TempDir dir;
  SetHostFolder(dir.Path().string());
  ASSERT_TRUE(fixtures::WriteStageFixtureData(dir.Path().string()));
  ASSERT_TRUE(CDataFileLoader::Init());
  CSnowCoverTable table;
  EXPECT_TRUE(table.Load());
  EXPECT_EQ(table.RecordCount(), 48u * 24u);
  // One bit per cell: 1152 cells take 144 bytes.
  EXPECT_EQ(table.CellBits().size(), 48u * 24u / 8);
  for (const std::uint8_t b : table.CellBits()) EXPECT_EQ(b, 0);
  table.Release();
  EXPECT_FALSE(table.IsLoaded());
  EXPECT_TRUE(table.CellBits().empty());
  // The loader is shut down before the data is written again, so that the second Init opens the
  // new archives.
  CDataFileLoader::Destroy();

  // Without the file the table stays empty.
  fixtures::StageFixtureOptions options;
  // The empty entry replaces the file's content and stands for a missing file.
  options.extraEntries[kSnowCellFileId] = {};
  ASSERT_TRUE(fixtures::WriteStageFixtureData(dir.Path().string(), options));
  ASSERT_TRUE(CDataFileLoader::Init());
  // The same table is used again after Release, so a failed load must leave it unloaded.
  EXPECT_FALSE(table.Load());
  EXPECT_FALSE(table.IsLoaded());
  CDataFileLoader::Destroy();
  SetHostFolder("");
}

TEST(SnowedProvinceTest, HeavySnowAloneOrConditionTwoCountsAsSnowed) {
  struct Case {
    std::vector<std::int32_t> flags;
    std::uint8_t condition;
    bool snowed;
  };
  // Flag 2 counts only without another flag beside it: {2} is snowed, {2, 0} is not. Condition 2
  // is enough by itself, whatever the flags, and 255 serves as a condition that does not count.
  const Case cases[] = {
      {{}, 255, false},  {{2}, 255, true}, {{2, 0}, 255, false},
      {{3}, 255, false}, {{}, 2, true},    {{1, 3}, 2, true},
  };
  for (const Case& c : cases) {
    // A new province for each case keeps flags from carrying over.
    CKuni province;
    for (const std::int32_t flag : c.flags) province.SetFlag(flag, true);
    province.SetCondition(c.condition);
    EXPECT_EQ(IsProvinceSnowed(province), c.snowed)
        << c.flags.size() << " flags, condition " << int(c.condition);
  }
}

TEST(SnowCellRecordTest, TheFixtureTableListsItsProvincesAndSubsets) {
  const std::vector<std::uint8_t> file = fixtures::FixtureSnowCellTable();
  // The size is checked first because the records below are cut from the raw bytes, cell n at n x
  // kSnowCellRecordBytes.
  ASSERT_EQ(file.size(), 48u * 24u * kSnowCellRecordBytes);
  struct Case {
    std::uint32_t cell, provinces, usable;
  };
  // One province has one non-empty subset and two have three. The last cell lists two provinces
  // but has an entry for the first subset only, like cell 1 of TestCells.
  for (const Case& c :
       {Case{0, 0, 0}, Case{fixtures::kSnowFixtureCellA, 1, 1},
        Case{fixtures::kSnowFixtureCellAB, 2, 3}, Case{fixtures::kSnowFixtureCellShortAB, 2, 1}}) {
    const SnowCellRecord record(
        {file.data() + c.cell * kSnowCellRecordBytes, kSnowCellRecordBytes});
    EXPECT_EQ(record.ProvinceCount(), c.provinces) << c.cell;
    EXPECT_EQ(record.UsableSubsets(), c.usable) << c.cell;
  }
  const SnowCellRecord ab(
      {file.data() + fixtures::kSnowFixtureCellAB * kSnowCellRecordBytes, kSnowCellRecordBytes});
  EXPECT_EQ(ab.Province(1), fixtures::kSnowFixtureProvinceB);
  // Entry 2 belongs to mask 3, both provinces snowed.
  EXPECT_EQ(ab.Entry(2), 3);
}

}  // namespace snow_cover_table_test
