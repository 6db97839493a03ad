/*
 * Checks which banner design a clan, officer stripe or unit ends up with, and where that design
 * lies in the drawables. The first test pins the records behind the design ids; the later ones pin
 * the order of fallbacks that picks an id. The input records are plain aggregates filled by
 * position and linked by pointers, so the locals must outlive the calls that read them. The last
 * test covers the separate figure tables, which are looked up by kind and action.
 */
#include "game/units/presentation/banner_designs.h"

#include "game/battle/scene/figure_tables.h"

#include <gtest/gtest.h>

namespace {

// Offsets are cell positions in 1,024ths. Design 23 lies 22 cells of 44 past design 1, at 968;
// design 24 starts the next row at 336, and design 30 is 6 cells along it. From 47 the cells are
// 66 wide: design 60 is at 13 * 66 = 858, and 61 starts a row at 168.
TEST(BannerDesignsTest, TableRecordsFollowTheirRanges) {
  const struct {
    std::int32_t design;
    std::int32_t drawable;
    float u, v;
    std::int32_t alternate;
  } cases[] = {
      {0, kNoBannerDrawable, 0, 0, 0},
      {1, 25, 0, 0, 0},
      {23, 25, 22 * 44 / 1024.0f, 0, 0},
      {24, 25, 0, 336 / 1024.0f, 1},
      {30, 25, 6 * 44 / 1024.0f, 336 / 1024.0f, 1},
      {47, 26, 0, 0, 0},
      {60, 26, 13 * 66 / 1024.0f, 0, 0},
      {61, 26, 0, 168 / 1024.0f, 0},
      {80, kNoBannerDrawable, 0, 0, 0},
      {85, 10, 0, 0, 0},
      {91, 16, 0, 0, 0},
      {92, 18, 0, 0, 0},
      {97, 23, 0, 0, 0},
      {98, 17, 0, 0, 0},
      {100, kNoBannerDrawable, 0, 0, 0},
      {101, 10, 0.25f, 0, 0},
      {108, 17, 0.25f, 0, 0},
      {109, 17, 0.5f, 0, 0},
      {110, 17, 0.75f, 0, 0},
  };
  for (const auto& c : cases) {
    const BannerDesign& record = BannerDesignOf(c.design);
    EXPECT_EQ(record.drawable, c.drawable) << c.design;
    EXPECT_FLOAT_EQ(BannerOffsetU(c.design), c.u) << c.design;
    EXPECT_FLOAT_EQ(BannerOffsetV(c.design), c.v) << c.design;
    EXPECT_EQ(record.alternate, c.alternate) << c.design;
  }
  // Ids outside the table read the empty design.
  EXPECT_EQ(BannerDrawable(111, false), kNoBannerDrawable);
  // The id is signed, so the lower bound needs its own case, here with the alternate asked for.
  EXPECT_EQ(BannerDrawable(-4, true), kNoBannerDrawable);
  // Design 30 has an alternate of 1 and gives 24 instead of 25 when asked for it; design 10 stays
  // at 25.
  EXPECT_EQ(BannerDrawable(30, true), 24);
  EXPECT_EQ(BannerDrawable(30, false), 25);
  EXPECT_EQ(BannerDrawable(10, true), 25);
}

TEST(BannerDesignsTest, ClanDesignPrefersTheFixedCrestThenItsOwnByteThenTheDefault) {
  // The second value, 182, decides this case: the answer is 11 although the record also holds a
  // design of 33.
  const BannerClan fixed{5, 182, 33};
  const BannerClan own{6, 7, 33};
  const BannerClan plain{6, 7, 0};
  // Its own design, 50, is never the answer: with no clan, the tribe gives the default 44.
  const BannerClan tribe{9, 0, 50};
  EXPECT_EQ(ClanBannerDesign(&fixed, nullptr), 11);
  EXPECT_EQ(ClanBannerDesign(&own, &tribe), 33);
  EXPECT_EQ(ClanBannerDesign(&plain, nullptr), 45);
  EXPECT_EQ(ClanBannerDesign(nullptr, &tribe), 44);
  EXPECT_EQ(ClanBannerDesign(nullptr, nullptr), 0);
}

TEST(BannerDesignsTest, OfficerStripesFallBackOnTheirPatterns) {
  const BannerOfficer valid{7, 40, 12, 13};
  const BannerOfficer noDesigns{6, 0, 0, 0};
  // 120 and 111 both lie past the last design, 110, so they test a rejected id as opposed to a
  // missing one.
  const BannerOfficer badFirst{5, 120, 111, 0};
  // Personal: his own design, else the personal fallback by stripe.
  EXPECT_EQ(StripeBannerDesign(0, &valid, true, 3, 0), 40);
  EXPECT_EQ(StripeBannerDesign(0, &noDesigns, true, 9, 0), 103);
  EXPECT_EQ(StripeBannerDesign(0, &badFirst, true, 18 + 2, 0), 96);
  // Rows: e, e, f, f, 86, 102, 0 (kind 4: e, e, f, f, 0).
  const std::int32_t rows[7] = {12, 12, 13, 13, 86, 102, 0};
  // Fourteen stripes are two rounds of the seven-step pattern, so the wrap is covered too.
  for (std::uint32_t n = 0; n < 14; ++n)
    EXPECT_EQ(StripeBannerDesign(1, &valid, false, n, 0), rows[n % 7]);
  const std::int32_t kind4[5] = {12, 12, 13, 13, 0};
  for (std::uint32_t n = 0; n < 10; ++n)
    EXPECT_EQ(StripeBannerDesign(4, &valid, false, n, 0), kind4[n % 5]);
  // A first design of 0 takes the primary fallback; a second of 0 repeats the stored first.
  EXPECT_EQ(StripeBannerDesign(1, &noDesigns, false, 0, 0), 47);
  EXPECT_EQ(StripeBannerDesign(1, &noDesigns, false, 2, 0), 0);
  EXPECT_EQ(StripeBannerDesign(1, &badFirst, false, 0, 0), 23);
  // Stripe 3 wants the second design; that is 0, so the stored first one comes back as it is, 111,
  // without the fallback that stripe 0 takes.
  EXPECT_EQ(StripeBannerDesign(1, &badFirst, false, 3, 0), 111);
}

TEST(BannerDesignsTest, ClanStripesWithoutOfficerUseTheClanDesign) {
  EXPECT_EQ(StripeBannerDesign(1, nullptr, false, 0, 33), 33);
  EXPECT_EQ(StripeBannerDesign(1, nullptr, false, 1, 33), 33);
  EXPECT_EQ(StripeBannerDesign(1, nullptr, false, 2, 33), 0);
  // Stripe 14 is position 0 of the third round, yet clan design 11 comes out as 60, not as itself.
  EXPECT_EQ(StripeBannerDesign(1, nullptr, false, 14, 11), 60);
  EXPECT_EQ(StripeBannerDesign(1, nullptr, false, 13, 0), 44);  // odd stripe
  EXPECT_EQ(StripeBannerDesign(1, nullptr, false, 27, 0), 46);  // odd, second position
  EXPECT_EQ(StripeBannerDesign(1, nullptr, false, 26, 0), 43);  // even, first position
  // Kind 3 repeats after eight stripes and shows the clan design only at positions 4 and 5.
  const std::int32_t kind3[8] = {86, 102, 85, 101, 33, 33, 0, 0};
  for (std::uint32_t n = 0; n < 16; ++n)
    EXPECT_EQ(StripeBannerDesign(3, nullptr, false, n, 33), kind3[n % 8]);
}

TEST(BannerDesignsTest, UnitBannersAndMarkerSizes) {
  const BannerOfficer commander{7, 40, 12, 13};
  const BannerClan clan{6, 7, 0};
  BannerUnit unit{5, true, &commander, &clan, nullptr, 5500};
  EXPECT_EQ(UnitBannerDesign(unit, 0, false), 40);
  EXPECT_EQ(UnitBannerDesign(unit, 1, false), 45);
  EXPECT_EQ(UnitBannerDesign(unit, 2, true), 108);
  // The sizes fit 3 plus one for each full thousand soldiers: 5,500 gives 3 + 5 = 8. 20,000 stops
  // at 12, and a negative count gives the same 3 as 999.
  EXPECT_EQ(TroopMarkerSize(unit, false), 8);
  EXPECT_EQ(TroopMarkerSize(unit, true), 2);
  unit.soldiers = 999;
  EXPECT_EQ(TroopMarkerSize(unit, false), 3);
  unit.soldiers = 20000;
  EXPECT_EQ(TroopMarkerSize(unit, false), 12);
  unit.soldiers = -50;
  EXPECT_EQ(TroopMarkerSize(unit, false), 3);
  unit.commander = nullptr;
  EXPECT_EQ(UnitBannerDesign(unit, 1, false), 0);
  // The commander is put back first, so that the zeros below come from the inactive unit alone.
  unit.commander = &commander;
  unit.active = false;
  EXPECT_EQ(UnitBannerDesign(unit, 0, false), 0);
  EXPECT_EQ(TroopMarkerSize(unit, false), 0);
}

// Kinds run from 0 to 3 and actions from 0 to 7 in the filled rows; kind 4, kind -1 and action 8
// read 0.
TEST(FigureTablesTest, LookupsByKindAndAction) {
  const struct {
    std::int32_t (*table)(std::int32_t, std::int32_t);
    std::int32_t kind, action, value;
  } cases[] = {
      {FigureTable1, 3, 1, 9},  {FigureTable2, 3, 1, 8},  {FigureTable1, 0, 6, 6},
      {FigureTable3, 3, 7, 2},  {FigureTable3, 1, 0, 32}, {FigureTable4, 2, 7, 15},
      {FigureTable4, 3, 6, 37}, {FigureTable5, 1, 3, 20}, {FigureTable6, 2, 6, 29},
      {FigureTable6, 3, 7, 42}, {FigureTable1, 4, 0, 0},  {FigureTable5, 0, 8, 0},
      {FigureTable2, -1, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.table(c.kind, c.action), c.value) << c.kind << "," << c.action;
  EXPECT_EQ(FigureKindTable(0), 2);
  EXPECT_EQ(FigureKindTable(3), 0);
  EXPECT_EQ(FigureKindTable(4), 0);
}

}  // namespace
