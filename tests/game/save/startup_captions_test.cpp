/*
 * Pins each caption table by its size and its first and last entry, which catches an added or
 * dropped caption but not a swap in the middle, apart from the one menu entry checked by index.
 */
#include "game/save/startup_captions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StartupCaptions, TablesAreSetInTheirOrder) {
  struct Table {
    std::span<const char* const> captions;
    size_t size;
    const char* first;
    const char* last;
  };
  const Table tables[] = {
      {captions::Development(), 8, "Overseer", "Max Soldiers"},
      {captions::Delegation(), 4, "Order", "Explanation"},
      {captions::Trust(), 4, "Trust", "Soldiers"},
      {captions::NewLord(), 4, "Main Base", "Delete"},
      {captions::InGameMenu(), 11, "Save", "Exit"},
      {captions::Detail(), 26, "Castle", "Term"},
  };
  for (const Table& t : tables) {
    // Asserted first because front and back need a table that is not empty.
    ASSERT_EQ(t.captions.size(), t.size) << t.first;
    EXPECT_STREQ(t.captions.front(), t.first);
    EXPECT_STREQ(t.captions.back(), t.last);
  }
  EXPECT_STREQ(captions::District(), "District");
  EXPECT_STREQ(captions::InGameMenu()[8], "Post to Facebook");
}

}  // namespace
