// The information pages' fixture world holds what its description promises.
#include "tests/game/screens/view/info/info_fixture_world.h"

#include <gtest/gtest.h>

#include "game/world/bases/kukaku.h"
#include "game/world/info/base_info.h"
#include "game/world/map/map_object.h"

namespace {

TEST(InfoFixtureWorld, HoldsTheBasesUnitsAndCorpsThePagesShow) {
  info_test::InfoFixtureWorld fixture;
  using namespace info_test;
  // The fixture places the last base itself, on top of the playable world's bases, so all six are
  // checked for standing on the map.
  for (std::int32_t b :
       {kHqBase, kResidentsBase, kScoutedBase, kUnscoutedBase, kPactBase, kBareBase})
    EXPECT_TRUE(IsActiveMapObject(fixture.Base(b))) << b;
  EXPECT_TRUE(fixture.Base(kHqBase)->IsPlayerClan());
  EXPECT_EQ(fixture.HqCorps()->GetHeadquarters(), fixture.Base(kHqBase));
  EXPECT_NE(fixture.HqCorps()->GetRivalCorps(), nullptr);
  EXPECT_NE(fixture.HqCorps()->GetCooperatingCorps(), nullptr);
  EXPECT_EQ(std::int32_t(fixture.Base(kResidentsBase)->Residents(0)->size()), kResidentCount);
  EXPECT_EQ(CountBuiltDistricts(fixture.Base(kBareBase)), 0);
  EXPECT_EQ(fixture.Base(kBareBase)->GetKokudakaMax(), 0);
  EXPECT_TRUE(fixture.Base(kBareBase)->IsPlayerClan());
  // The headquarters is the counterpart to the bare base: its districts show that the 0 above
  // isn't simply what the count gives for each base.
  EXPECT_GT(CountBuiltDistricts(fixture.Base(kHqBase)), 0);
  // The province term gives 60 and the shrine design adds 100 - 60 = 40. The residents' base has
  // no such design and stays at 60.
  EXPECT_EQ(GetEffectivePopularityLimit(fixture.Base(kHqBase)), 100);
  EXPECT_EQ(GetEffectivePopularityLimit(fixture.Base(kResidentsBase)), 60);
  // Both values lie below their limits, 40 under 100 and 39 under 60.
  EXPECT_EQ(fixture.Base(kHqBase)->GetTamichuu(), kHqPopularity);
  EXPECT_EQ(fixture.Base(kResidentsBase)->GetTamichuu(), kResidentsPopularity);
  EXPECT_TRUE(fixture.Base(kScoutedBase)->TestFlag(CKyoten::kFlagSoldiersKnown));
  EXPECT_FALSE(fixture.Base(kUnscoutedBase)->TestFlag(CKyoten::kFlagSoldiersKnown));
  EXPECT_TRUE(IsActiveMapObject(fixture.Unit(kPlayerUnit)));
  EXPECT_TRUE(IsActiveMapObject(fixture.Unit(kEnemyUnit)));
  EXPECT_TRUE(fixture.Unit(kPlayerUnit)->IsPlayerClan());
  EXPECT_FALSE(fixture.Unit(kEnemyUnit)->IsPlayerClan());
  // The fixture adds this bit to whatever flags the unit already has, so only the bit is tested
  // and not the whole value.
  EXPECT_NE(fixture.Unit(kEnemyUnit)->GetFlags() & kUnitStateBit, 0u);
}

}  // namespace
