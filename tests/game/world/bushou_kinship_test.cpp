// Lineage, kinship, seniority and the parents an officer follows.
#include "game/world/bushou_kinship.h"

#include "fixtures/world/mini_world.h"
#include "game/world/bushou.h"

#include <gtest/gtest.h>

namespace {

// Writes lineages, birth years and family pointers straight onto officer records, then checks what
// the kinship predicates answer for pairs of them. The fixture first starts a game dated 1580, and
// the helper hands out world records by reference, so a link or status changed later in a test is
// seen by the next call. The helper does not touch the parent and spouse pointers, which is why
// tests set those themselves.
class BushouKinshipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CGameDate today;
    today.Set(1580, 1, 1, 0);
    world_.StartGame(today);
  }
  CBushou& Officer(std::int32_t id, std::int16_t lineage, std::int16_t born = 1550, std::int8_t status = 7) {
    CBushou& b = world_.Bushou(id);
    b.status = status;
    b.lineage = lineage;
    b.adoptiveLineage = -1;
    b.birthYear = born;
    return b;
  }
  fixtures::MiniWorld world_;
};

TEST_F(BushouKinshipTest, MaidensAreNeverKin) {
  CBushou& a = Officer(1, 10, 1550, 6);
  CBushou& b = Officer(2, 10, 1552, 6);
  // Lineage 10 on both makes the lineage test pass, so the refusal of kinship below can only come
  // from status 6.
  EXPECT_TRUE(IsSameLineage(&a, &b));
  EXPECT_FALSE(IsKin(&a, &b));
}

TEST_F(BushouKinshipTest, NoLineageSharesNothingWhateverTheAdoptiveLineage) {
  CBushou& a = Officer(1, -1);
  // An adoptive lineage of 10 does not help an officer whose own lineage is -1. With an own
  // lineage of 20 the same adoptive value matches, in either argument order.
  a.adoptiveLineage = 10;
  CBushou& b = Officer(2, 10);
  EXPECT_FALSE(IsSameLineage(&a, &b));
  CBushou& c = Officer(3, 20);
  c.adoptiveLineage = 10;
  EXPECT_TRUE(IsSameLineage(&c, &b));
  EXPECT_TRUE(IsSameLineage(&b, &c));
}

TEST_F(BushouKinshipTest, KinThroughAdoptionMotherAndSpouse) {
  CBushou& parent = Officer(1, 10, 1520);
  CBushou& adopted = Officer(2, 20);
  adopted.adoptiveParent = &parent;
  EXPECT_TRUE(IsKin(&adopted, &parent));
  CBushou& mother = Officer(3, 30, 1525);
  CBushou& child = Officer(4, 40);
  child.mother = &mother;
  EXPECT_TRUE(IsKin(&mother, &child));
  CBushou& husband = Officer(5, 50);
  CBushou& wife = Officer(6, 60);
  CBushou& fatherInLaw = Officer(7, 60, 1520);
  husband.spouse = &wife;
  wife.father = &fatherInLaw;
  // Two links are followed here, from husband to spouse to her father; lineages 50 and 60 rule out
  // a match by lineage.
  EXPECT_TRUE(IsKin(&husband, &fatherInLaw));
  EXPECT_FALSE(IsKin(&husband, &Officer(8, 80)));
  EXPECT_FALSE(IsKin(&husband, nullptr));
}

TEST_F(BushouKinshipTest, Seniority) {
  CBushou& a = Officer(1, 10, 1550);
  CBushou& b = Officer(2, 20, 1550);
  EXPECT_TRUE(IsSeniorTo(&a, &a));
  // Unrelated officers born in the same year are not ranked either way, although each is senior to
  // himself.
  EXPECT_FALSE(IsSeniorTo(&a, &b));
  EXPECT_FALSE(IsSeniorTo(&b, &a));
  CBushou& father = Officer(3, 10, 1520);
  CBushou& son = Officer(4, 10, 1550);
  son.father = &father;
  EXPECT_TRUE(IsSeniorTo(&father, &son));
  EXPECT_FALSE(IsSeniorTo(&son, &father));
  EXPECT_TRUE(IsJuniorKinOf(&son, &father));
  EXPECT_FALSE(IsJuniorKinOf(&father, &son));
}

TEST_F(BushouKinshipTest, FollowedAndServingParents) {
  CBushou& father = Officer(1, 10, 1520);
  CBushou& adoptive = Officer(2, 20, 1520, 8);
  CBushou& child = Officer(3, 10);
  child.father = &father;
  EXPECT_TRUE(IsFollowedParent(&child, &father));
  child.adoptiveParent = &adoptive;
  EXPECT_TRUE(IsFollowedParent(&child, &adoptive));
  // Status 8 leaves the adoptive parent followed but no longer displaces the birth father; status
  // 7 does.
  EXPECT_TRUE(IsFollowedParent(&child, &father)) << "the adoptive parent is gone";
  adoptive.status = 7;
  EXPECT_FALSE(IsFollowedParent(&child, &father));
  EXPECT_EQ(GetServingParent(&child), &adoptive);
  adoptive.status = 3;
  EXPECT_EQ(GetServingParent(&child), &father);
  EXPECT_EQ(GetLinkedBushouId(5), -1);
}

}  // namespace
