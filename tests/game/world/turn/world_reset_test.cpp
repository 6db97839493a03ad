// The world reset before a new start or a load: the tables of a game are emptied, the
// fixed tables keep their records, and refreshing is no longer suspended.
#include "fixtures/world/test_world.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/turn/front_line_refresh.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(WorldReset, TheGamesTablesAreEmptiedAndTheFixedOnesKept) {
  fixtures::TestWorld world;
  CKaishuuDesign* design = world.World().GetKaishuuDesign(4);
  std::strcpy(design->name, "Moat");
  CKuni* kuni = world.World().GetKuni(3);
  kuni->SetName("Kuni");
  CKyoten* base = world.World().GetKyoten(8);
  base->SetKokudaka(500);

  world.World().ResetAllRecords();
  EXPECT_STREQ(design->name, "Moat") << "renovation designs are fixed data";
  EXPECT_EQ(kuni->GetName()[0], '\0');
  EXPECT_EQ(base->GetKokudaka(), 0);
}

TEST(WorldReset, ClearingTheWorldEndsASuspendedRefresh) {
  fixtures::TestWorld world;
  SetMapObjectRefreshSuspended(true);
  world.World().Clear();
  EXPECT_FALSE(IsMapObjectRefreshSuspended());
}

}  // namespace
