/*
 * Checks the mapping between face ids and picture ids, and the officer features built on faces:
 * large and armoured pictures, bonus faces, random pools, voice types, lineage numbers and
 * templates. The mapping functions work from an id and a size alone, while other free functions
 * take no world argument yet see its changes, so a TestWorld must be alive while they run. Several
 * tests pair the last accepted id with the first refused one to pin down range limits.
 */
#include "game/world/officers/kao_picture.h"

#include "fixtures/world/test_world.h"
#include "game/world/officers/bushou.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using fixtures::TestWorld;

// Every face id of the table rows.
std::vector<std::int32_t> AllFaces() {
  std::vector<std::int32_t> faces;
  // Scans past both ends of the valid ids, so a row reaching too far would change the total. A
  // result of -1 means that no row covers the face.
  for (std::int32_t f = -10; f < 14000; ++f) {
    if (GetKaoPictureId(f, 0) != -1) faces.push_back(f);
  }
  return faces;
}

TEST(KaoPictureTest, EveryFaceAndSizeMapsBackToItsFace) {
  const auto faces = AllFaces();
  // Each term is the number of faces in one table row, 7014 in all; a new or resized row needs its
  // term changed here.
  EXPECT_EQ(faces.size(), 1878u + 32 + 14 + 28 + 13 + 16 + 400 + 271 + 6 + 22 + 168 + 1000 + 15 +
                              51 + 100 + 3000);
  for (std::int32_t f : faces) {
    for (std::int32_t s = 0; s < kKaoSizeCount; ++s) {
      ASSERT_EQ(GetKaoIdFromPictureId(GetKaoPictureId(f, s)), f) << f << " size " << s;
    }
  }
}

TEST(KaoPictureTest, TableEdges) {
  // The first row holds 1878 faces, 0 to 1877, so 1878 already falls in a gap and gives -1.
  EXPECT_EQ(GetKaoPictureId(1877, 3), 1878);
  EXPECT_EQ(GetKaoPictureId(1878, 3), -1);
  EXPECT_EQ(GetKaoPictureId(7785, 0), -1);
  EXPECT_EQ(GetKaoPictureId(12999, 3), 7047);   // the last L picture
  EXPECT_EQ(GetKaoPictureId(12999, 4), 39317);  // the last LL picture
  EXPECT_EQ(GetKaoPictureId(12999, 0), 28317);
  EXPECT_EQ(GetKaoPictureId(12999, 1), 21270);
  EXPECT_EQ(GetKaoPictureId(12999, 2), 14095);
  EXPECT_EQ(GetKaoPictureId(0, 5), -1);
  EXPECT_EQ(GetKaoPictureId(0, -1), -1);
  // Unknown picture ids give 0, which is also a real face id, so a result of 0 alone does not
  // prove a match.
  EXPECT_EQ(GetKaoIdFromPictureId(51949), 0);
  EXPECT_EQ(GetKaoIdFromPictureId(0), 0);
  // Picture ids between two rows map back to faces past the first row's end.
  EXPECT_EQ(GetKaoIdFromPictureId(GetKaoPictureId(7770, 0) + 5), 7775);
}

TEST(KaoPictureTest, LargePictures) {
  TestWorld world;
  int listed = 0;
  for (std::int32_t f = 0; f < 7000; ++f) listed += HasLargeKaoPicture(f) ? 1 : 0;
  EXPECT_EQ(listed, 156);
  // Upper limits are paired with the refused ids below: 7770 with 7771, 7805 with 7806, 7831 with
  // 7832 and 9550 with 9551.
  for (std::int32_t f : {7100, 7499, 7500, 7770, 7800, 7805, 7810, 7831, 9500, 9550}) {
    EXPECT_TRUE(HasLargeKaoPicture(f)) << f;
  }
  for (std::int32_t f : {24, 53, 7771, 7806, 7832, 9551, 8000})
    EXPECT_FALSE(HasLargeKaoPicture(f)) << f;
  EXPECT_FALSE(HasLargeKaoPicture(10500));
  // Face 10500 has a large picture only once the world marks it as in use, so the answer for one
  // id can change at run time.
  world.Contract().SetCustomKaoInUse(10500);
  EXPECT_TRUE(HasLargeKaoPicture(10500));
}

TEST(KaoPictureTest, OfficerUsesTheLargeFaceForTheLargestSizeOnly) {
  TestWorld world;
  CBushou& b = world.Bushou(10);
  b.SetKaoId(24);  // no LL picture of its own
  b.SetLargeKaoId(23);
  EXPECT_EQ(b.GetKaoPictureId(3), GetKaoPictureId(24, 3));
  EXPECT_EQ(b.GetKaoPictureId(4), GetKaoPictureId(23, 4));
  // Face 22 has its own largest picture, so the separate large face 23, although still set, is no
  // longer used.
  b.SetKaoId(22);
  EXPECT_EQ(b.GetKaoPictureId(4), GetKaoPictureId(22, 4));
  b.SetArmouredKaoId(7000);
  EXPECT_EQ(b.GetKaoIdForPlace(), 22);
  // The armoured face applies once the officer is located in a CButai; until then the normal face
  // 22 is returned.
  b.SetLocationButai(world.Record<CButai>(3));
  EXPECT_EQ(b.GetKaoIdForPlace(), 7000);
  EXPECT_EQ(b.GetKaoPictureIdForPlace(0), GetKaoPictureId(7000, 0));
}

TEST(KaoPictureTest, BonusFacesFollowTheAchievements) {
  TestWorld world;
  EXPECT_TRUE(IsBonusKaoId(7400));
  EXPECT_TRUE(IsBonusKaoId(7409));
  EXPECT_FALSE(IsBonusKaoId(7410));
  EXPECT_EQ(GetBonusBushouIdForKao(7405, false), 1857);
  EXPECT_EQ(GetBonusBushouIdForKao(7405, true), -1);
  // Achievement numbers count from officer 1855, so officer 1857 belongs to number 2. With true as
  // second argument the lookup answers only after this unlock.
  world.UnlockAchievement(1857 - 1855);
  EXPECT_EQ(GetBonusBushouIdForKao(7405, true), 1857);
  EXPECT_EQ(GetBonusBushouIdForKao(7399, false), -1);

  world.Bushou(1855).SetLargeKaoId(7404);
  world.Bushou(1857).SetLargeKaoId(7405);
  world.Bushou(1909).SetLargeKaoId(7403);
  GameList<std::int32_t> locked;
  CollectLockedBonusKao(locked);
  EXPECT_EQ(locked.size(), 54u);  // 55 bonus officers, one unlocked
  // The list follows officer order, 1855 first and 1909 last, not face order: 7404 comes before
  // 7403.
  EXPECT_EQ(locked.front(), 7404);
  EXPECT_EQ(locked.back(), 7403);
  EXPECT_TRUE(IsLockedBonusKao(7404));
  EXPECT_FALSE(IsLockedBonusKao(7405));
}

TEST(KaoPictureTest, RandomFacesComeFromTheirPools) {
  std::set<std::int32_t> male;
  std::set<std::int32_t> female;
  // With 4000 draws from at most 50 faces, an evenly drawn pool is practically certain to show
  // each member, so the set sizes equal the pool sizes.
  for (int i = 0; i < 4000; ++i) {
    male.insert(PickRandomMaleKaoId());
    female.insert(PickRandomFemaleKaoId());
  }
  EXPECT_EQ(male.size(), 32u);
  EXPECT_EQ(female.size(), 50u);
  EXPECT_TRUE(male.count(8164));
  EXPECT_TRUE(female.count(4012));
  EXPECT_TRUE(female.count(8250));
}

TEST(KaoPictureTest, VoiceTypes) {
  EXPECT_EQ(UnmapVoiceType(0), 0);
  EXPECT_EQ(UnmapVoiceType(22), 6);
  EXPECT_EQ(UnmapVoiceType(6), 17);
  EXPECT_EQ(MapVoiceType(17), 6);
  EXPECT_EQ(MapVoiceType(22), 0);
  EXPECT_EQ(MapVoiceType(-1), 0);
  // The two functions are inverses for 0 to 21. Outside that, MapVoiceType falls back to 0,
  // whereas the officer's getter below returns 25 unchanged.
  for (std::int32_t i = 0; i < 22; ++i) EXPECT_EQ(UnmapVoiceType(MapVoiceType(i)), i);
  TestWorld world;
  CBushou& b = world.Bushou(1);
  b.SetVoiceType(14);
  EXPECT_EQ(b.GetVoiceTypeMapped(), 17);
  b.SetVoiceType(25);
  EXPECT_EQ(b.GetVoiceTypeMapped(), 25);
}

TEST(KaoPictureTest, LineageAndSpecialIds) {
  TestWorld world;
  EXPECT_EQ(NewLineageId(), 1069);
  world.Bushou(2622).SetLineage(1500);
  world.Bushou(100).SetLineage(3000);  // range 0 is not scanned
  // The new number is one above the highest lineage found among the scanned officers: 1500 gives
  // 1501.
  EXPECT_EQ(NewLineageId(), 1501);
  EXPECT_TRUE(IsBushou2302(&world.Bushou(2302)));
  EXPECT_FALSE(IsBushou2302(&world.Bushou(2303)));
  EXPECT_FALSE(IsBushou2302(nullptr));
  EXPECT_TRUE(IsEditorMarkedBushouId(967));
  EXPECT_FALSE(IsEditorMarkedBushouId(968));
  CBushou& vacant = world.Bushou(3000);
  EXPECT_FALSE(IsVacantBushouSlot(&vacant));
  vacant.SetBirthYear(-1);
  vacant.SetStatus(BushouStatus::Gone);
  EXPECT_TRUE(IsVacantBushouSlot(&vacant));
}

TEST(KaoPictureTest, TemplateRoundTrip) {
  TestWorld world;
  BushouTemplate t;
  t.familyName = "abcdefghijklmnopqrst";  // 20 characters: 14 kept
  t.givenName = "given";
  t.loyaltyLevel = 25;
  t.ambition = 12;
  t.grade = -1;
  t.tousotsu = 70;
  t.joinYear = 1560;
  t.female = 1;
  // Id 1930 is a single-word id, which is why the assigned officer reports a single-word name that
  // the template never asked for.
  CBushou& b = world.Bushou(1930);
  b.AssignFromTemplate(t);
  EXPECT_STREQ(b.familyName, "abcdefghijklmn");
  // Levels are limited to 0 to 20, so 25 becomes 20 and, further down, -3 becomes 0.
  EXPECT_EQ(b.GetLoyaltyLevel(), 20);
  EXPECT_EQ(b.GetAmbition(), 12);
  EXPECT_EQ(b.GetFlagField19(), 7);
  EXPECT_EQ(b.GetSchemeMonths(), 7);
  EXPECT_TRUE(b.IsSingleWordName());
  EXPECT_TRUE(b.IsFemale());
  EXPECT_EQ(b.joinDate.year, 1560);
  EXPECT_EQ(b.adoptiveLineage, -1);
  t.loyaltyLevel = -3;
  b.AssignFromTemplate(t);
  EXPECT_EQ(b.GetLoyaltyLevel(), 0);

  BushouTemplate copy;
  FillBushouTemplate(copy, b);
  // The joined name has 14 + 5 = 19 characters, more than the family name field keeps, so
  // assigning this copy back would shorten it.
  EXPECT_EQ(copy.familyName, "abcdefghijklmngiven");  // single-word name: the whole name
  EXPECT_EQ(copy.tousotsu, 70);
  EXPECT_EQ(copy.grade, 7);
  // The officer's level is 0 at this point, so the 10 is not copied from it.
  EXPECT_EQ(copy.loyaltyLevel, 10);
  EXPECT_EQ(copy.joinYear, 1560);
  EXPECT_EQ(copy.female, 1);
}

}  // namespace
