// The settings snapshot of a base: its values, its districts and its renovation slots.
#include "game/world/bases/kyoten_settings.h"

#include "fixtures/world/test_world.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/world.h"

#include <gtest/gtest.h>

namespace {

// Fills one base with known values, takes a CKyotenSettings snapshot from it and compares the two
// field by field, then tests the equality of snapshots. A district's cell kind comes from the
// category of its first cell, so the cells are filled before the snapshot is taken.
TEST(KyotenSettings, TheSnapshotHoldsTheBasesValuesDistrictsAndDesigns) {
  fixtures::TestWorld world;
  CKyoten* base = world.PlaceKyoten(5, &world.Seiryoku(3));
  base->SetLevel(2);
  base->SetJinkou(12345);
  base->SetTamichuu(77);
  base->SetDevelopment(0, 300);
  base->SetDevelopment(2, 40);
  base->SetDistrictCount(3);
  for (std::int32_t d = 0; d < 3; ++d) {
    CKukaku& district = base->District(d);
    district.Reset(base, d);
    district.cellCount = 1;
    district.firstCell = static_cast<std::int16_t>(d * 4);
    base->Cell(d * 4).category = static_cast<std::int8_t>(d + 1);
  }
  base->District(1).facility.kind = 21;
  base->District(1).SetBuilt(true);
  // Replaces the 8 set by the loop. Cell 8 holds category 3, yet the snapshot must give 255 here
  // because index 600 leads to no cell.
  base->District(2).firstCell = 600;  // outside the cell table
  CKaishuuDesign* design = world.World().GetKaishuuDesign(9);
  base->SetDesign(1, design);
  base->SetPlannedDesign(4, design, 35);

  const CKyotenSettings settings(base);
  EXPECT_EQ(settings.castleLevel, 2);
  EXPECT_EQ(settings.population, base->GetJinkou());
  EXPECT_EQ(settings.popularSupport, 77);
  EXPECT_EQ(settings.development[0], base->GetDevelopment(0));
  EXPECT_EQ(settings.development[2], base->GetDevelopment(2));
  EXPECT_EQ(settings.districts[0].cellKind, 1);
  EXPECT_EQ(settings.districts[1].cellKind, 2);
  EXPECT_EQ(settings.districts[1].kind, 21);
  EXPECT_TRUE(settings.districts[1].built);
  EXPECT_EQ(settings.districts[2].cellKind, 255);
  EXPECT_EQ(settings.districts[3].cellKind, 255) << "beyond the district count";
  EXPECT_EQ(settings.designs[1], design);
  EXPECT_EQ(settings.plannedDesigns[4], design);
  EXPECT_EQ(settings.designProgress[4], 35);

  EXPECT_EQ(CKyotenSettings(base), settings);
  // One changed value, 77 to 10, is enough to make a new snapshot unequal to the old one.
  base->SetTamichuu(10);
  EXPECT_NE(CKyotenSettings(base), settings);
  // A null base is accepted and gives the default snapshot.
  EXPECT_EQ(CKyotenSettings(nullptr), CKyotenSettings{});
}

}  // namespace
