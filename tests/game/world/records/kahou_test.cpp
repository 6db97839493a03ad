// Treasures: the saved and fixed-data forms byte for byte, effects, affinities and texts.
#include "game/world/records/kahou.h"

#include "fixtures/world/record_bytes.h"
#include "fixtures/world/test_world.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/sim_presentation.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using fixtures::RecordBytes;
using fixtures::RecordPart;

// Treasure records are checked through their two serialized forms, the effect and affinity sums,
// their texts and pictures, and the search for treasures an officer wants. Value and category feed
// both sums, and the affinity in turn decides what the search returns. Tests that resolve ids or
// need officers build a TestWorld first, while the effect test works on bare records.
TEST(KahouTest, BothFormsRoundTripByteForByte) {
  fixtures::TestWorld world;
  CKahou& treasure = *world.Record<CKahou>(7);
  const std::vector<std::uint8_t> saved =
      RecordBytes()
          .Id(119)                 // owner clan
          .Id(3621)                // holder
          .Pattern(4 + 4 + 4 + 1)  // picture, value, category, flags
          .Bytes();
  // The pattern takes 13 bytes, which leaves two for each of the two ids.
  ASSERT_EQ(saved.size(), 17u);
  EXPECT_EQ(fixtures::LoadThenSave(treasure, saved, RecordPart::Saved), saved);
  EXPECT_EQ(treasure.GetOwnerClan(), world.Record<CSeiryoku>(119));
  EXPECT_EQ(treasure.GetHolder(), &world.Bushou(3621));
  // The flags byte is written last, so it can be compared with the end of the buffer.
  EXPECT_EQ(treasure.GetFlags(), saved.back());

  const std::vector<std::uint8_t> fixed = RecordBytes().Pattern(16 + 16).Bytes();
  EXPECT_EQ(fixtures::LoadThenSave(treasure, fixed, RecordPart::Fixed), fixed);
}

// The sign of the effect goes with the label: positive is PRGS, negative CNSV and zero OFF. Type 1
// gives a positive effect in categories 0 and 3, whereas type 0 gives a negative one in category 3
// and nothing in category 2. A value of zero or less yields 0, and 99 counts no more than 10.
TEST(KahouTest, EffectsByTypeAndCategory) {
  struct Case {
    std::int32_t effectType;
    std::int32_t category;
    std::int32_t value;
    std::int32_t effect;
    const char* label;
  };
  const Case cases[] = {
      {1, 0, 10, 12, "PRGS"}, {0, 3, 10, -7, "CNSV"}, {1, 3, 10, 12, "PRGS"},
      {0, 2, 10, 0, "OFF"},   {1, 0, 0, 0, "OFF"},    {1, 0, 99, 12, "PRGS"},
      {0, 3, -4, 0, "OFF"},   {1, 0, 1, 3, "PRGS"},   {0, 3, 5, -4, "CNSV"},
  };
  for (const Case& c : cases) {
    CKahou treasure;
    treasure.SetEffectType(c.effectType);
    treasure.SetCategory(c.category);
    treasure.SetValue(c.value);
    EXPECT_EQ(CalcKahouEffect(&treasure), c.effect)
        << c.effectType << " " << c.category << " " << c.value;
    EXPECT_STREQ(GetKahouEffectLabel(&treasure), c.label);
  }
  EXPECT_EQ(CalcKahouEffect(nullptr), 0);
}

TEST(KahouTest, AffinityWeighsTheValueClampedToTen) {
  fixtures::TestWorld world;
  CBushou& officer = world.Bushou(10);
  officer.SetPersonality(1);  // taste 1: 5, 2, 2, 3 by category group
  CKahou treasure;
  treasure.SetCategory(0);
  struct Case {
    std::int32_t value;
    std::int32_t affinity;
  };
  // Growth is not proportional to the value: 5 gives 7, while 10 gives 12. Anything above 10 stays
  // at 12 and negative values count as 0.
  for (const Case& c : {Case{10, 12}, Case{11, 12}, Case{1000, 12}, Case{0, 0}, Case{-1, 0},
                        Case{-100000, 0}, Case{5, 7}}) {
    treasure.SetValue(c.value);
    EXPECT_EQ(CalcKahouAffinity(&officer, &treasure), c.affinity) << c.value;
  }
  treasure.SetValue(10);
  treasure.SetCategory(5);  // group 3
  // Integer division drops the remainder: 75 / 10 is 7, just as weight 5 gave 125 / 10 = 12 above.
  EXPECT_EQ(CalcKahouAffinity(&officer, &treasure), 3 * 25 / 10);
  EXPECT_EQ(CalcKahouAffinity(nullptr, &treasure), 0);
  EXPECT_EQ(CalcKahouAffinity(&officer, nullptr), 0);
}

TEST(KahouTest, DescriptionsAndPictures) {
  fixtures::TestWorld world;
  EXPECT_EQ(world.Record<CKahou>(50)->GetDescriptionMsg(), 15273);
  EXPECT_STREQ(world.Record<CKahou>(50)->GetDescription(), "msg 15273");
  EXPECT_EQ(world.Record<CKahou>(0)->GetDescriptionMsg(), 15172);
  // Message numbers advance by two per treasure plus an offset that grows along the table: 0 for
  // id 0, 1 for id 50 (15172 + 100 + 1) and 3 for id 159.
  EXPECT_EQ(world.Record<CKahou>(159)->GetDescriptionMsg(), 15172 + 318 + 3);
  CKahou& treasure = *world.Record<CKahou>(2);
  treasure.SetPictureNo(4);
  EXPECT_EQ(treasure.GetPictureId(0), 28428);
  EXPECT_EQ(treasure.GetPictureId(1), 28482);
  // Only picture kinds 0 and 1 exist here; another kind gives -1 instead of a number.
  EXPECT_EQ(treasure.GetPictureId(2), -1);
  treasure.SetNameHead("Tsukumo");
  treasure.SetNameTail("Nasu");
  EXPECT_STREQ(treasure.GetName(), "Tsukumo Nasu");
  EXPECT_STREQ(treasure.GetNameTwoLines(), "Tsukumo\nNasu");
  // A tail of a single blank counts as no tail, so the name gets no trailing space.
  treasure.SetNameTail(" ");
  EXPECT_STREQ(treasure.GetName(), "Tsukumo");
  treasure.SetNameHead("ABCDEFGHIJKLMNOPQRST");
  EXPECT_STREQ(treasure.GetNameHead(), "ABCDEFGHIJKLMNOP") << "sixteen characters kept";
}

TEST(KahouTest, AnOfficerWantsTreasuresWhoseAffinityExceedsHisTreasureFactor) {
  fixtures::TestWorld world;
  CSeiryoku* clan = &world.Seiryoku(1);
  world.MakeSeiryokuValid(clan, &world.Bushou(90));
  CGundan* corps = world.Record<CGundan>(10);
  world.MakeGundanValid(corps, clan);
  clan->AddGundan(corps, false);
  // The officer's clan is reached through his corps, so clan and corps are linked before either
  // officer is attached to it.
  world.Bushou(90).SetGundan(corps);
  CBushou* officer = &world.Bushou(50);
  officer->SetStatus(BushouStatus::General);
  officer->SetGundan(corps);
  // Category 0 for taste 0: affinity 5 for value 3, 12 for value 10, 8 for value 6.
  const auto treasure = [&](std::int32_t id, std::int32_t value) {
    CKahou* k = world.Record<CKahou>(id);
    k->Reset();
    k->SetNameHead("Scroll");
    k->SetValue(value);
    k->SetCategory(0);
    return k;
  };
  CKahou* low = treasure(1, 3);
  CKahou* high = treasure(2, 10);
  CKahou* aside = treasure(3, 10);
  CKahou* elsewhere = treasure(4, 6);
  aside->SetState(CKahou::kStateSetAside);
  // The fourth treasure is left out of the clan's list, so only the search with the last argument
  // true can find it.
  for (CKahou* k : {low, high, aside}) clan->AddKahou(k);
  // The limit equals the affinity of the low treasure, and 5 does not exceed 5, so that one is
  // refused while 12 and 8 pass. The third also has 12 but is skipped for being set aside.
  officer->chuuseiFactors[12] = 5;

  GameList<CKahou*> wanted;
  EXPECT_EQ(CollectWantedKahou(&wanted, officer, false), 1);
  EXPECT_EQ(wanted, (GameList<CKahou*>{high}));
  EXPECT_EQ(CollectWantedKahou(&wanted, officer, true), 2);
  // The second search replaces the list's content; appending would have left the high treasure in
  // it twice.
  EXPECT_EQ(wanted, (GameList<CKahou*>{high, elsewhere}));
  // The clan's lord wants nothing; nor does an officer without a clan from the storehouse.
  EXPECT_EQ(CollectWantedKahou(&wanted, &world.Bushou(90), true), 0);
  EXPECT_TRUE(wanted.empty());
  officer->SetGundan(nullptr);
  // Without a corps the officer has no clan whose storehouse could be searched. The list may be
  // null when only the count is wanted.
  EXPECT_EQ(CollectWantedKahou(nullptr, officer, false), 0);
}

}  // namespace
