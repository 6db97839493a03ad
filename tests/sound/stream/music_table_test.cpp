/*
 * Checks the table of music tracks by sample rows and by a pass over all 76, and tries the lookup
 * just outside both ends.
 */
#include <gtest/gtest.h>

#include <string>

#include "sound/stream/music_table.h"

namespace obsl {
namespace {

TEST(MusicTable, RowsFilesAndFlags) {
  const auto tracks = MusicTracks();
  ASSERT_EQ(tracks.size(), 76u);
  struct TrackCase {
    std::int32_t track;
    std::int32_t id;
    const char* file;
    std::int32_t repeat;
    std::int32_t edition;
  };
  const TrackCase cases[] = {
      {0, 0, "BGM00.ovs", 0, 0},     {4, 4, "BGM03.ovs", 1, 0},   {44, 44, "BGM44.atslw", 1, 0},
      {47, 47, "BGM45.atslw", 1, 0}, {52, 52, "BGM02.ovs", 1, 0}, {56, 56, "BGM56.ovs", 0, 0},
      {57, 57, "BGM58.ovs", 1, 1},   {74, 74, "BGM75.ovs", 1, 1}, {75, 0, "BGM00.ovs", 0, 0},
  };
  for (const TrackCase& c : cases) {
    // The lookup goes by row number, not by id: row 75 repeats the id and file of row 0, so an id
    // does not always name a single row.
    const SMusicTrack* row = FindMusicTrack(c.track);
    ASSERT_NE(row, nullptr) << c.track;
    EXPECT_EQ(row->id, c.id) << c.track;
    EXPECT_STREQ(row->file, c.file) << c.track;
    EXPECT_EQ(row->repeat, c.repeat) << c.track;
    EXPECT_EQ(row->edition_folder, c.edition) << c.track;
  }
  int no_repeat = 0;
  for (std::int32_t i = 0; i < 76; ++i) {
    const SMusicTrack& row = tracks[static_cast<std::size_t>(i)];
    EXPECT_EQ(row.edition_folder, i >= 57 && i <= 74 ? 1 : 0) << i;
    no_repeat += row.repeat == 0 ? 1 : 0;
    if (i != 75) {
      EXPECT_EQ(row.id, i);
    }
  }
  // Rows 0, 56 and 75 from the cases above are three of these eight.
  EXPECT_EQ(no_repeat, 8);
  EXPECT_EQ(FindMusicTrack(-1), nullptr);
  EXPECT_EQ(FindMusicTrack(76), nullptr);
}

}  // namespace
}  // namespace obsl
