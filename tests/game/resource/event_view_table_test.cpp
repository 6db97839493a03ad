// The event view table's file: the demo rows read back, and the files refused.
#include "game/resource/event_view_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fixtures/ui/extras_menu_files.h"

namespace {

// Writes event rows to file bytes with the fixture builder and parses them back, then damages such
// files in three ways. A good file must return the same rows in the same order. A refused one must
// name its reason and leave the caller's rows as they were.
TEST(EventViewTableTest, TheDemoFileReadsBackRowByRow) {
  const std::vector<EventTableRow> rows = fixtures::DemoEventViewRows();
  std::vector<EventTableRow> read;
  std::string error;
  ASSERT_TRUE(ParseEventViewTable(fixtures::BuildEventViewFile(rows), read, &error)) << error;
  ASSERT_EQ(read.size(), 364u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(read[i].number, rows[i].number);
    EXPECT_EQ(read[i].year, rows[i].year);
    EXPECT_STREQ(read[i].title, rows[i].title);
  }
  // A year of -1 has to come back negative, so the field is read as signed.
  EXPECT_EQ(read[1].year, -1);
}

TEST(EventViewTableTest, DamagedFilesAreRefusedWithTheirReason) {
  const std::vector<EventTableRow> good = fixtures::DemoEventViewRows();
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* reason;
  };
  std::vector<std::uint8_t> shortFile = fixtures::BuildEventViewFile(good);
  // The whole file is 364 rows of 56 bytes, 20384 in all, so one byte less gives the 20383 in the
  // reason.
  shortFile.pop_back();
  std::vector<EventTableRow> badNumber = good;
  badNumber[5].number = 1024;
  std::vector<std::uint8_t> openTitle = fixtures::BuildEventViewFile(good);
  // Overwrites the 48 title bytes that follow the first 8 of row 7, up to the row's end, leaving
  // no zero byte in the title.
  std::memset(openTitle.data() + 7 * event_view::kRowBytes + 8, 'A', 48);
  const Case cases[] = {
      {"short", shortFile, "20383 bytes"},
      {"number", fixtures::BuildEventViewFile(badNumber), "row 5 names event 1024"},
      {"title", openTitle, "row 7 has a title without its end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A marker row: it must still be there after the refusal.
    std::vector<EventTableRow> rows = {{1, 2, "kept"}};
    std::string error;
    EXPECT_FALSE(ParseEventViewTable(c.bytes, rows, &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_STREQ(rows[0].title, "kept");
  }
}

}  // namespace
