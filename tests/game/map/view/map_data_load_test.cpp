// The per-game map data load over fixture files and a recording stage.
#include "game/map/view/map_data_load.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "fixtures/map/map_item_files.h"
#include "game/map/stage/stage_env_table.h"
#include "game/map/stage/stage_placement_hooks.h"
#include "game/map/stage/stage_root.h"
#include "game/map/view/season_change_dlg.h"
#include "game/ui/dialogs/dialog_base.h"
#include "tests/game/ui/dialogs/dialog_test_fixture.h"

namespace {

using fixtures::DecorationRecord;
using fixtures::MapItemRecord;

// One PlaceMarker call as the host received it. The defaulted equality lets whole lists be
// compared, so order counts as well as content.
struct PlacedMarker {
  std::int32_t kind, x, z, variant, value;
  bool operator==(const PlacedMarker&) const = default;
};
struct PlacedBase {
  std::int32_t kind, x, z, level;
  bool operator==(const PlacedBase&) const = default;
};

// Serves files from memory and records what the load asks of the stage.
class RecordingMapHost final : public CMapDataLoadHost {
 public:
  // Notes the request before looking the file up, so reads of absent files count too. The span
  // points into the stored vector and holds only until that entry is replaced or erased; a missing
  // file gives an empty span.
  std::span<const std::uint8_t> ReadFile(std::uint32_t fileId) override {
    reads.push_back(fileId);
    const auto it = files.find(fileId);
    if (it == files.end()) return {};
    return it->second;
  }
  std::int32_t WorldSeason() override { return season; }
  // Goes through ReadFile so that both terrain reads appear in `reads`. The second file is not
  // asked for when the first is missing or empty.
  bool LoadTerrain() override {
    journal += "terrain ";
    return !ReadFile(kMapTerrainFile).empty() && !ReadFile(kMapSecondTerrainFile).empty();
  }
  // The clears for base models and markers empty their lists as well as noting the step, so after
  // a load the lists hold only what was placed since the last clear.
  void ClearBaseModels() override {
    journal += "clearBases ";
    bases.clear();
  }
  void ClearFacilities() override { journal += "clearFacilities "; }
  void ClearMarkers() override {
    journal += "clearMarkers ";
    markers.clear();
  }
  // Placements go to the lists and not to the journal, which keeps the journal a plain sequence of
  // steps that does not depend on the number of items.
  void PlaceMarker(std::int32_t kind, std::int32_t x, std::int32_t z, std::int32_t variant,
                   std::int32_t value) override {
    markers.push_back({kind, x, z, variant, value});
  }
  void PlaceBaseModel(std::int32_t kind, std::int32_t x, std::int32_t z,
                      std::int32_t level) override {
    bases.push_back({kind, x, z, level});
  }
  void UpdateSeason(std::int32_t force) override {
    journal += "season" + std::to_string(force) + " ";
  }
  void RefreshModelSlots() override { journal += "slots "; }
  StagePlacementHooks& PlacementHooks() override { return hooks; }
  bool LoadOverlayData(std::span<const std::uint8_t> file) override {
    journal += "overlay ";
    return !file.empty();
  }
  void DeactivateObjectEffects() override { journal += "effectsOff "; }
  void BuildCameraGrid() override { journal += "grid "; }
  void ResetCameraPath() override { journal += "path "; }

  std::size_t ReadsOf(std::uint32_t id) const {
    return std::size_t(std::count(reads.begin(), reads.end(), id));
  }

  std::map<std::uint32_t, std::vector<std::uint8_t>> files;
  std::vector<std::uint32_t> reads;
  // The steps in call order, each word followed by a space so that a search for one matches the
  // whole word.
  std::string journal;
  std::vector<PlacedMarker> markers;
  std::vector<PlacedBase> bases;
  StagePlacementHooks hooks;
  // Differs from the 0 that a load leaves behind, so a load that turned the stage to the world's
  // season would be noticed.
  std::int32_t season = 2;
};

// The third record, with kind 255, is the one for which no base model is expected.
const std::vector<DecorationRecord> kDecorations = {
    {200, 300, 1, 4}, {640, 128, 0, 7}, {1000, 700, 2, 255}, {90, 60, 3, 9}};
const std::vector<MapItemRecord> kCellItems = {{10, 20, 3, 5, 700}, {383, 767, 0, 1, 1}};
// The value 0xFFFF fills the low 16 bits completely, which shows that the count packed above them
// neither disturbs nor loses a bit.
const std::vector<MapItemRecord> kFilteredItems = {
    {7, 8, 1, 2, 3}, {50, 60, 4, 6, 0xFFFF}, {100, 9, 2, 3, 4}};

class MapDataLoadTest : public testing::Test {
 protected:
  // The loaded flag, the decoration table and the stage's season state outlive a test, so they are
  // reset here and in TearDown. One byte is enough for the terrain and overlay files, because the
  // host only asks whether they are empty.
  void SetUp() override {
    ForgetMapTerrain();
    FreeMapDecorationTable();
    ResetStageEnvState();
    host_.files[kMapTerrainFile] = {1};
    host_.files[kMapSecondTerrainFile] = {1};
    host_.files[kMapOverlayFile] = {1};
    host_.files[kMapDecorationFile] = fixtures::DecorationFile(kDecorations, 2);
    host_.files[kMapCellFile] = fixtures::CellFile(kCellItems, 3);
    host_.files[kMapFilteredItemFile] = fixtures::FilteredItemFile(kFilteredItems);
  }
  void TearDown() override {
    ForgetMapTerrain();
    FreeMapDecorationTable();
    ResetStageEnvState();
  }

  // Item positions are doubled on the stage: (10, 20) is placed at (20, 40). The cell file's items
  // come first with their value as it is. The filtered items follow with their number in the upper
  // 16 bits, so a value of 3 among three items becomes (3 << 16) | 3 = 196611.
  std::vector<PlacedMarker> ExpectedMarkers() const {
    std::vector<PlacedMarker> expected;
    for (const MapItemRecord& item : kCellItems)
      expected.push_back({item.kind, item.x * 2, item.y * 2, item.variant, item.value});
    const std::int32_t count = std::int32_t(kFilteredItems.size());
    for (const MapItemRecord& item : kFilteredItems)
      expected.push_back(
          {item.kind, item.x * 2, item.y * 2, item.variant, (count << 16) | item.value});
    return expected;
  }

  RecordingMapHost host_;
};

TEST_F(MapDataLoadTest, TheFirstLoadPlacesEveryItemAndDecorationAndBuildsTheGrid) {
  // The base models come from this table, so it has to exist before the load for any to be placed.
  // Without it the load still succeeds, as other tests here rely on.
  ASSERT_EQ(CreateMapDecorationTable(host_), 1);
  EXPECT_EQ(LoadMapData(host_), 1);
  EXPECT_TRUE(IsMapTerrainLoaded());
  EXPECT_EQ(host_.markers, ExpectedMarkers());
  EXPECT_EQ(host_.bases,
            (std::vector<PlacedBase>{{4, 200, 300, 1}, {7, 640, 128, 0}, {9, 90, 60, 3}}));
  // A first load has no clearBases, clearFacilities or effectsOff step. The grid is built after
  // the terrain and overlay are in, and the season is set last.
  EXPECT_EQ(host_.journal, "terrain clearMarkers overlay grid slots path season0 ");
  // The load leaves the stage in spring, the month start turns it to the world's season.
  EXPECT_EQ(StageEnvKey().season, 0);
}

TEST_F(MapDataLoadTest, ASecondLoadReadsNoTerrainNorOverlayAndClearsTheModels) {
  ASSERT_EQ(CreateMapDecorationTable(host_), 1);
  ASSERT_EQ(LoadMapData(host_), 1);
  // Drops what the first load recorded, so everything checked below belongs to the second one.
  host_.reads.clear();
  host_.journal.clear();
  host_.markers.clear();
  host_.bases.clear();
  EXPECT_EQ(LoadMapData(host_), 1);
  for (const std::uint32_t id : {kMapTerrainFile, kMapSecondTerrainFile, kMapOverlayFile})
    EXPECT_EQ(host_.ReadsOf(id), 0u) << id;
  // The terrain, overlay and grid steps are gone, and the old models are cleared before the new
  // ones are placed; otherwise the second load would double them.
  EXPECT_EQ(host_.journal,
            "effectsOff clearBases clearFacilities clearMarkers slots path season0 ");
  EXPECT_EQ(host_.markers, ExpectedMarkers());
  EXPECT_EQ(host_.bases.size(), 3u);
}

TEST_F(MapDataLoadTest, TheDecorationsTakeTheGroundValueOfTheirCell) {
  ASSERT_EQ(CreateMapDecorationTable(host_), 1);
  const MapDecorationTable& table = *GetMapDecorationTable();
  // Decoration positions are divided by 64 to find their cell: (200, 300) falls in cell (3, 4) and
  // (640, 128) in (10, 2). Entries from index 4 on, past the four records, stay empty.
  EXPECT_EQ(table[0].ground, fixtures::CellGroundValue(200 / 64, 300 / 64));
  EXPECT_EQ(table[1].ground, fixtures::CellGroundValue(10, 2));
  EXPECT_EQ(table[1].kind, 7);
  EXPECT_EQ(table[4].kind, kEmptyDecoration);
  EXPECT_EQ(table[65].kind, kEmptyDecoration);
}

// A wrong magic counts as having no decorations, not as a failure: the table is made, no base
// model is placed and the markers are unaffected. Records outside the file, by contrast, make the
// creation return 0.
TEST_F(MapDataLoadTest, AWrongDecorationMagicLeavesTheTableEmptyAndTheLoadSucceeds) {
  host_.files[kMapDecorationFile] =
      fixtures::DecorationFile(kDecorations, 0, std::nullopt, fixtures::DecorationMagic::kWrong);
  EXPECT_EQ(CreateMapDecorationTable(host_), 1);
  EXPECT_EQ(LoadMapData(host_), 1);
  EXPECT_TRUE(host_.bases.empty());
  EXPECT_EQ(host_.markers.size(), kCellItems.size() + kFilteredItems.size());
}

// Each file the load needs, missing, fails it; the terrain is loaded in full next time.
TEST_F(MapDataLoadTest, AMissingFileFailsTheLoadAndTheNextCallRedoesTheFirstSteps) {
  for (const std::uint32_t id : {kMapTerrainFile, kMapSecondTerrainFile, kMapOverlayFile,
                                 kMapCellFile, kMapFilteredItemFile}) {
    // Without this the later rounds would take the short path of a second load, which reads
    // neither terrain nor overlay, and the absence of those files would go unnoticed.
    ForgetMapTerrain();
    std::vector<std::uint8_t> kept = host_.files[id];
    host_.files.erase(id);
    EXPECT_EQ(LoadMapData(host_), 0) << id;
    // Holds for the item files as well, although they fail after the terrain was read: the flag
    // may only stay set when the whole load succeeded.
    EXPECT_FALSE(IsMapTerrainLoaded()) << id;
    host_.files[id] = kept;
    host_.journal.clear();
    EXPECT_EQ(LoadMapData(host_), 1) << id;
    // Position 0 means the terrain is the first step again; the journal was emptied after the
    // failed attempt, so this is the new call's own entry.
    EXPECT_EQ(host_.journal.find("terrain "), 0u) << id;
    EXPECT_NE(host_.journal.find("overlay "), std::string::npos) << id;
  }
}

// Records or items that the header's first and count put past the file's end fail the step.
TEST_F(MapDataLoadTest, RecordsOutsideTheirFileFailTheStep) {
  struct Case {
    const char* what;
    std::uint32_t file;
    std::vector<std::uint8_t> bytes;
    bool decorations;
  };
  // Each file claims more records than it holds, for example five decorations where four were
  // written.
  const std::vector<Case> cases = {
      {"decorations", kMapDecorationFile, fixtures::DecorationFile(kDecorations, 1, 5), true},
      {"cell items", kMapCellFile, fixtures::CellFile(kCellItems, 1, 4), false},
      {"filtered items", kMapFilteredItemFile, fixtures::FilteredItemFile(kFilteredItems, 4),
       false},
  };
  for (const Case& c : cases) {
    // Restores the good files and the clean state, so each case has one bad file only. The
    // decorations fail when their table is made, the item files in the load itself.
    SetUp();
    host_.files[c.file] = c.bytes;
    if (c.decorations) {
      EXPECT_EQ(CreateMapDecorationTable(host_), 0) << c.what;
    } else {
      EXPECT_EQ(LoadMapData(host_), 0) << c.what;
    }
  }
}

TEST_F(MapDataLoadTest, TheFirstPlacementHookFiltersTheSecondFilesItems) {
  // A nonzero result drops the item. The hook gets the file's own coordinates, so it must match
  // (50, 60) and not the doubled (100, 120) of the marker.
  host_.hooks.filters[0] = [](std::int32_t x, std::int32_t y) {
    return x == 50 && y == 60 ? 1 : 0;
  };
  ASSERT_EQ(LoadMapData(host_), 1);
  std::vector<PlacedMarker> expected = ExpectedMarkers();
  // Two cell items, then the second filtered one: index 3. The remaining filtered markers still
  // carry a count of 3, so the packed number is that of the items in the file, not of those that
  // passed.
  expected.erase(expected.begin() + std::ptrdiff_t(kCellItems.size()) + 1);
  EXPECT_EQ(host_.markers, expected);
}

TEST(MapDataItems, AnItemDecodesItsPositionAndAttributeWords) {
  // In the first word the low half is x and the high half y. In the second the lowest byte is the
  // variant, the next the kind and the upper half the value.
  const MapItem item = DecodeMapItem(0x0123'0456, 0xBEEF'0A0B);
  EXPECT_EQ(item.x, 0x0456);
  EXPECT_EQ(item.y, 0x0123);
  EXPECT_EQ(item.variant, 0x0B);
  EXPECT_EQ(item.kind, 0x0A);
  EXPECT_EQ(item.value, 0xBEEF);
}

// The season sequence in its short form (no fade switch): it closes on its second frame.
class SilentSeasonHost final : public ISeasonChangeHost {
 public:
  void SetSequenceIdle(bool) override {}
  void PrepareFader() override {}
  bool GetFadeSwitch() override { return false; }
  void StartPointFade(float, const Vector4&) override { ++fades; }
  std::uint32_t FrameTimeMs() override { return 16; }
  bool IsGameViewCurrent() override { return false; }
  void SetOverlayHidden(bool) override {}
  void YieldThread() override {}
  int fades = 0;
};

class MapSeasonCheckTest : public dialog_test::DialogFrameTest {
 protected:
  void SetUp() override {
    DialogFrameTest::SetUp();
    // GoogleTest returns here even when the base set-up skipped or failed, so the root must not be
    // touched in that case.
    if (IsSkipped() || HasFatalFailure()) return;
    DestroyStageRoot();
    ResetStageEnvState();
    MakeRoot();
    // A stop for a sequence that does not close by itself: at step 100 the modal loop is ended,
    // and the test then fails on its step count of 2 instead of hanging. The qualified name calls
    // modal_window's own EndModal, past any override.
    host_.onStep = [](std::int32_t step) {
      if (step == 100) GetTopModalWindow()->modal_window::EndModal();
    };
  }
  void TearDown() override {
    ResetStageEnvState();
    DialogFrameTest::TearDown();
  }
  SilentSeasonHost season_;
};

TEST_F(MapSeasonCheckTest, OutsideSpringTheSeasonSequenceRunsAndTurnsTheStage) {
  // Season 0 returns true without a fade or a dialog step. It has to run first, since both
  // counters are running totals and the checks after season 2 count from zero.
  EXPECT_TRUE(CheckSeasonChange(0, season_));
  EXPECT_EQ(season_.fades, 0);
  EXPECT_EQ(host_.steps, 0);
  EXPECT_TRUE(CheckSeasonChange(2, season_));
  EXPECT_EQ(season_.fades, 1);
  EXPECT_EQ(host_.steps, 2);
  EXPECT_EQ(StageEnvKey().season, 2);
}

}  // namespace
