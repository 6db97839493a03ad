// The save and load screens' slot scan over a temporary cloud store: which saves are listed,
// the rows they take in each mode, and the row of the latest save.
#include "game/save/save_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "fixtures/save/save_slot_fixtures.h"
#include "fixtures/save/temp_cloud.h"
#include "game/save/world_file_names.h"
#include "platform/store/store.h"

namespace {

using fixtures::SaveSlotFixture;

// The slot shown in each used row (255 for the autosave).
std::vector<std::pair<std::int32_t, std::int32_t>> UsedRows(const SaveList& list) {
  std::vector<std::pair<std::int32_t, std::int32_t>> rows;
  // A null header marks an empty row. The loop covers the whole array and not just RowTotal()
  // rows, so an entry placed beyond the mode's rows would show up as well.
  for (std::int32_t r = 0; r < save_list::kMaxRows; ++r)
    if (const CSaveHeader* h = list.rowHeaders[std::size_t(r)]) rows.emplace_back(r, h->slot);
  return rows;
}

TEST(SaveListScan, RowsFollowTheModeAndTheAutosave) {
  // Without the autosave a row equals its slot. With it, the autosave takes row 0 and the others
  // move down by one, so slot 3 is on row 4 and the total is 51, not 50. Save mode keeps the 50
  // rows even when the autosave file exists.
  struct Case {
    const char* what;
    bool autosave;
    SaveListMode mode;
    std::int32_t rowTotal;
    std::vector<std::pair<std::int32_t, std::int32_t>> rows;
  };
  const Case cases[] = {
      {"load with the autosave", true, SaveListMode::kLoad, 51, {{0, 255}, {1, 0}, {4, 3}}},
      {"load without it", false, SaveListMode::kLoad, 50, {{0, 0}, {3, 3}}},
      {"save never lists it", true, SaveListMode::kSave, 50, {{0, 0}, {3, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new store for each case, so that an autosave written by one case is not found by the next.
    fixtures::CTempCloud cloud;
    ASSERT_TRUE(fixtures::WriteSaveSlot({.slot = 0}));
    ASSERT_TRUE(fixtures::WriteSaveSlot({.slot = 3}));
    if (c.autosave) ASSERT_TRUE(fixtures::WriteSaveSlot({.slot = kAutosaveSlotNumber}));
    SaveList list;
    BuildSaveList(list, c.mode);
    EXPECT_EQ(list.RowTotal(), c.rowTotal);
    EXPECT_EQ(UsedRows(list), c.rows);
    // Picks slot 0's row in either layout: 1 + 0 = 1 with 51 rows, 1 - 1 = 0 with 50.
    EXPECT_EQ(list.rowHeaders[1 + (c.rowTotal == 51 ? 0 : -1)]->fileName, GetSaveFileName(0));
  }
}

// A file this program cannot load (another play mode's save, a later version's, one too short
// for a header) is no empty slot: it is listed as taken, with only its name and its reason, and
// never becomes the latest row.
TEST(SaveListScan, SavesThisProgramCannotLoadAreListedAsTakenWithTheirReasons) {
  // Only slot 5 can be loaded. Slots 1 and 2 carry the year 2030 and still must not take the
  // latest row from it.
  fixtures::CTempCloud cloud;
  ASSERT_TRUE(fixtures::WriteSaveSlot({.slot = 1, .year = 2030, .playMode = 3}));
  ASSERT_TRUE(fixtures::WriteSaveSlot({.slot = 2, .year = 2030, .headerVersion = 35}));
  ASSERT_TRUE(fixtures::WriteSaveSlot({.slot = 5, .playMode = 2}));
  // A file too short for a header.
  const char junk[3] = {1, 2, 3};
  // Three bytes hold no slot number, so the 6 expected for this entry can only come from the
  // file's name.
  ASSERT_TRUE(plat::store::FileWrite(GetSaveFileName(6), junk, sizeof junk));
  SaveList list;
  BuildSaveList(list, SaveListMode::kLoad);
  EXPECT_EQ(UsedRows(list),
            (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 1}, {2, 2}, {5, 5}, {6, 6}}));
  // An empty reason means the save can be loaded. With no autosave in this store, the row number
  // is also the slot number used for the file name.
  const std::pair<std::int32_t, const char*> reasons[] = {{1, "Another kind of game."},
                                                          {2, "Saved by a later version."},
                                                          {5, ""},
                                                          {6, "The file cannot be read."}};
  for (const auto& [row, reason] : reasons) {
    SCOPED_TRACE(row);
    const CSaveHeader& entry = *list.rowHeaders[std::size_t(row)];
    EXPECT_EQ(entry.refusal, reason);
    EXPECT_EQ(entry.fileName, GetSaveFileName(row));
    // A refused entry must show no leader, even where the file had a full header to read one from.
    if (*reason != '\0') EXPECT_EQ(entry.leaderName[0], '\0');
  }
  EXPECT_EQ(list.latestRow, 5);
}

TEST(SaveListScan, TheLatestRowIsTheFirstOfTheLatestTimesFromTwoThousandThree) {
  struct Case {
    const char* what;
    std::vector<SaveSlotFixture> saves;
    // The value latestRow holds before the scan. A scan that finds no save from 2003 on leaves it
    // as it was: 8 stays 8, and -1 stays -1.
    std::int32_t latestBefore;
    std::int32_t latestRow;
  };
  // Ties go by row, not by the order of writing: row 2 leads with 2010, row 4 overtakes it with
  // 2016, and row 9 with the same time does not replace it. In the last case the answer is a row
  // and not a slot: the autosave holds row 0, which moves slot 0 to row 1, and its later year 2020
  // does not count.
  const Case cases[] = {
      {"equal times: the first in list order",
       {{.slot = 4, .year = 2016}, {.slot = 9, .year = 2016}, {.slot = 2, .year = 2010}},
       -1,
       4},
      {"a later minute wins", {{.slot = 1}, {.slot = 7, .minute = 6}}, -1, 7},
      {"before 2003 never", {{.slot = 3, .year = 2002, .month = 12, .day = 31}}, -1, -1},
      {"only old saves keep the earlier row", {{.slot = 3, .year = 2002}}, 8, 8},
      {"the autosave is never latest",
       {{.slot = 255, .year = 2020}, {.slot = 0, .year = 2004}},
       -1,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fixtures::CTempCloud cloud;
    for (const SaveSlotFixture& save : c.saves) ASSERT_TRUE(fixtures::WriteSaveSlot(save));
    SaveList list;
    // Set before the scan because BuildSaveList may keep it.
    list.latestRow = c.latestBefore;
    BuildSaveList(list, SaveListMode::kLoad);
    EXPECT_EQ(list.latestRow, c.latestRow);
  }
}

// The same list object is scanned twice while slot 0 disappears and slot 12 appears. Row 0 must be
// emptied by the second scan, or the deleted save would still be offered.
TEST(SaveListScan, ARescanReplacesTheEntries) {
  fixtures::CTempCloud cloud;
  ASSERT_TRUE(fixtures::WriteSaveSlot({.slot = 0}));
  SaveList list;
  BuildSaveList(list, SaveListMode::kSave);
  ASSERT_TRUE(fixtures::WriteSaveSlot({.slot = 12, .year = 2030}));
  // remove returns true only if the file was there, so this also proves that the first save really
  // lay at this path.
  ASSERT_TRUE(std::filesystem::remove(cloud.PathOf(GetSaveFileName(0))));
  BuildSaveList(list, SaveListMode::kSave);
  EXPECT_EQ(UsedRows(list), (std::vector<std::pair<std::int32_t, std::int32_t>>{{12, 12}}));
  EXPECT_EQ(list.latestRow, 12);
}

}  // namespace
