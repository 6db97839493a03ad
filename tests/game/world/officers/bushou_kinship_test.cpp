// Lineage, kinship, seniority and the parents an officer follows.
#include "game/world/officers/bushou_kinship.h"

#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/save/system_config.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Fixture for the kinship tests. GoogleTest builds a new instance for each test, so world_ starts
// fresh, and SetUp starts a game dated 1580 before a test fills officer slots. The derived
// fixtures below call this SetUp first and add their own state on top.
class BushouKinshipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CGameDate today;
    today.Set(1580, 1, 1, 0);
    world_.StartGame(today);
  }
  // Writes status, both lineages and birth year into the world's slot for id and returns that slot
  // by reference. Parents, spouse, heir flag and corps are not touched, so a second call with the
  // same id keeps whatever links were set before.
  CBushou& Officer(std::int32_t id, std::int16_t lineage, std::int16_t born = 1550,
                   BushouStatus status = BushouStatus::General) {
    CBushou& b = world_.Bushou(id);
    b.status = status;
    b.lineage = lineage;
    // -1 stands for no adoptive lineage; a test that wants one assigns it after this call.
    b.adoptiveLineage = -1;
    b.birthYear = born;
    return b;
  }
  fixtures::TestWorld world_;
};

// Two maidens of lineage 10 pass the lineage check and still fail the kin check, so the status
// rule belongs to IsKin and not to IsSameLineage.
TEST_F(BushouKinshipTest, MaidensAreNeverKin) {
  CBushou& a = Officer(1, 10, 1550, BushouStatus::Hime);
  CBushou& b = Officer(2, 10, 1552, BushouStatus::Hime);
  EXPECT_TRUE(CBushou::IsSameLineage(&a, &b));
  EXPECT_FALSE(CBushou::IsKin(&a, &b));
}

// An adoptive lineage counts only beside a lineage of one's own. Officer 1 has -1 and adoptive 10
// and does not match lineage 10, while officer 3 has 20 and adoptive 10 and does, in either
// argument order.
TEST_F(BushouKinshipTest, NoLineageSharesNothingWhateverTheAdoptiveLineage) {
  CBushou& a = Officer(1, -1);
  a.adoptiveLineage = 10;
  CBushou& b = Officer(2, 10);
  EXPECT_FALSE(CBushou::IsSameLineage(&a, &b));
  CBushou& c = Officer(3, 20);
  c.adoptiveLineage = 10;
  EXPECT_TRUE(CBushou::IsSameLineage(&c, &b));
  EXPECT_TRUE(CBushou::IsSameLineage(&b, &c));
}

// The two officers of each tested pair have different lineages, so a true result has to come from
// the parent, mother or spouse link and not from a shared lineage.
TEST_F(BushouKinshipTest, KinThroughAdoptionMotherAndSpouse) {
  CBushou& parent = Officer(1, 10, 1520);
  CBushou& adopted = Officer(2, 20);
  adopted.adoptiveParent = &parent;
  EXPECT_TRUE(CBushou::IsKin(&adopted, &parent));
  CBushou& mother = Officer(3, 30, 1525);
  CBushou& child = Officer(4, 40);
  child.mother = &mother;
  EXPECT_TRUE(CBushou::IsKin(&mother, &child));
  CBushou& husband = Officer(5, 50);
  CBushou& wife = Officer(6, 60);
  CBushou& fatherInLaw = Officer(7, 60, 1520);
  husband.spouse = &wife;
  wife.father = &fatherInLaw;
  // This takes two steps, from the husband to his spouse and from her to her father. His own
  // lineage is 50 and theirs is 60.
  EXPECT_TRUE(CBushou::IsKin(&husband, &fatherInLaw));
  EXPECT_FALSE(CBushou::IsKin(&husband, &Officer(8, 80)));
  EXPECT_FALSE(CBushou::IsKin(&husband, nullptr));
}

// An officer counts as senior to himself, but two unrelated officers born in the same year are not
// senior to each other in either direction.
TEST_F(BushouKinshipTest, Seniority) {
  CBushou& a = Officer(1, 10, 1550);
  CBushou& b = Officer(2, 20, 1550);
  EXPECT_TRUE(CBushou::IsSeniorTo(&a, &a));
  EXPECT_FALSE(CBushou::IsSeniorTo(&a, &b));
  EXPECT_FALSE(CBushou::IsSeniorTo(&b, &a));
  CBushou& father = Officer(3, 10, 1520);
  CBushou& son = Officer(4, 10, 1550);
  son.father = &father;
  EXPECT_TRUE(CBushou::IsSeniorTo(&father, &son));
  EXPECT_FALSE(CBushou::IsSeniorTo(&son, &father));
  EXPECT_TRUE(CBushou::IsJuniorKinOf(&son, &father));
  EXPECT_FALSE(CBushou::IsJuniorKinOf(&father, &son));
}

// The table checks both predicates on the same pairs because neither is the negation of the other:
// an officer and himself give true for both, and unrelated officers without the heir rule give
// false for both. Brothers born in the same year are not senior to each other, yet each counts as
// junior kin of the other.
TEST_F(BushouKinshipTest, SeniorityAndJuniorKinAcrossTheFamily) {
  CBushou& grandfather = Officer(1, 10, 1500);
  CBushou& father = Officer(2, 10, 1520);
  CBushou& uncle = Officer(3, 10, 1525);
  CBushou& son = Officer(4, 10, 1550);
  CBushou& twin = Officer(5, 10, 1550);
  CBushou& younger = Officer(6, 10, 1555);
  // Three generations: the grandfather has two sons, father and uncle, and the father has three,
  // born 1550, 1550 and 1555. All share lineage 10, so the results separate the degrees of kinship
  // and the ages.
  father.father = uncle.father = &grandfather;
  son.father = twin.father = younger.father = &father;
  CGundan* corps = world_.Record<CGundan>(1);
  CGundan* otherCorps = world_.Record<CGundan>(2);
  corps->SetSeiryoku(&world_.Seiryoku(2));
  otherCorps->SetSeiryoku(&world_.Seiryoku(3));
  // The four officers from here on have lineages 20 to 50 and no family links, so a true result
  // among them can only come from the heir rule: the heir, born 1530, is senior to the junior,
  // born 1560, while the equally old elder is not.
  CBushou& heir = Officer(10, 20, 1530);
  heir.SetHeir(1);
  CBushou& elder = Officer(11, 30, 1530);
  CBushou& junior = Officer(12, 40, 1560);
  CBushou& outsider = Officer(13, 50, 1560);
  heir.SetGundan(corps);
  elder.SetGundan(corps);
  junior.SetGundan(corps);
  // Clan 3 instead of clan 2. The ages match the heir and junior pair, so the clan is what turns
  // the result to false.
  outsider.SetGundan(otherCorps);

  const struct {
    const CBushou* a;
    const CBushou* b;
    bool senior;
    bool juniorKin;
    const char* what;
  } cases[] = {
      {&son, &younger, true, false, "older brother"},
      {&younger, &son, false, true, "younger brother"},
      {&son, &twin, false, true, "brothers of one age"},
      {&uncle, &son, true, false, "uncle"},
      {&son, &uncle, false, true, "nephew"},
      {&grandfather, &son, true, false, "grandfather"},
      {&son, &father, false, true, "son"},
      {&father, &son, true, false, "father"},
      {&heir, &junior, true, false, "older heir of the clan"},
      {&elder, &junior, false, false, "older, not the heir"},
      {&heir, &outsider, false, false, "heir of another clan"},
      {&junior, &heir, false, false, "younger than the heir"},
      {&son, &son, true, true, "himself"},
      {&son, &world_.Bushou(3000), false, false, "an unused slot"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CBushou::IsSeniorTo(c.a, c.b), c.senior) << c.what;
    EXPECT_EQ(CBushou::IsJuniorKinOf(c.a, c.b), c.juniorKin) << c.what;
  }
}

// One adoptive parent passes through three states. While he is gone the child follows both
// parents, once he serves the father is no longer followed, and as a ronin he still exists but is
// passed over as serving parent in favour of the father.
TEST_F(BushouKinshipTest, FollowedAndServingParents) {
  CBushou& father = Officer(1, 10, 1520);
  CBushou& adoptive = Officer(2, 20, 1520, BushouStatus::Gone);
  CBushou& child = Officer(3, 10);
  child.father = &father;
  EXPECT_TRUE(IsFollowedParent(&child, &father));
  child.adoptiveParent = &adoptive;
  EXPECT_TRUE(IsFollowedParent(&child, &adoptive));
  EXPECT_TRUE(IsFollowedParent(&child, &father)) << "the adoptive parent is gone";
  adoptive.status = BushouStatus::General;
  EXPECT_FALSE(IsFollowedParent(&child, &father));
  EXPECT_EQ(GetServingParent(&child), &adoptive);
  adoptive.status = BushouStatus::Ronin;
  EXPECT_EQ(GetServingParent(&child), &father);
  EXPECT_EQ(GetLinkedBushouId(5), -1);
}

// The house parent must belong to a clan whose lord shares a lineage with him and with the child.
// The adoptive parent is tried before the father, and the steps below change one condition at a
// time to move the answer between them.
TEST_F(BushouKinshipTest, HouseParentServesALordOfTheChildsLineage) {
  CGundan* corps = world_.Record<CGundan>(1);
  CGundan* otherCorps = world_.Record<CGundan>(2);
  corps->SetSeiryoku(&world_.Seiryoku(2));
  otherCorps->SetSeiryoku(&world_.Seiryoku(3));
  CBushou& lord = Officer(1, 10, 1510);
  lord.SetGundan(corps);
  (&world_.Seiryoku(2))->SetDaimyou(&lord);
  CBushou& foreignLord = Officer(2, 90, 1510);
  foreignLord.SetGundan(otherCorps);
  (&world_.Seiryoku(3))->SetDaimyou(&foreignLord);
  CBushou& father = Officer(3, 10, 1530);
  CBushou& adoptive = Officer(4, 40, 1525);
  CBushou& child = Officer(5, 10, 1555);
  child.father = &father;
  child.adoptiveParent = &adoptive;
  EXPECT_EQ(GetHouseParent(&child), nullptr) << "neither parent has a clan";
  father.SetGundan(corps);
  EXPECT_EQ(GetHouseParent(&child), &father);
  // He now has a clan, but its lord is of lineage 90 and he is of lineage 40, so the answer falls
  // back to the father.
  adoptive.SetGundan(otherCorps);
  EXPECT_EQ(GetHouseParent(&child), &father) << "the adoptive parent's lord is not his kin";
  adoptive.SetGundan(corps);
  // With lineage 10 by adoption he matches the lord of clan 2, whose own lineage is 10, and so
  // comes before the father.
  adoptive.adoptiveLineage = 10;
  EXPECT_EQ(GetHouseParent(&child), &adoptive) << "the adoptive parent comes first";
  // Both parents still match their lord here; the child's own lineage alone makes both fail.
  child.lineage = 70;
  EXPECT_EQ(GetHouseParent(&child), nullptr) << "the child is not of the lord's lineage";
  EXPECT_EQ(GetHouseParent(nullptr), nullptr);
}

TEST_F(BushouKinshipTest, KinThroughTheSpousesParentsWhateverTheirLineage) {
  CBushou& husband = Officer(1, 50);
  CBushou& wife = Officer(2, 60);
  CBushou& fatherInLaw = Officer(3, 70, 1520);
  CBushou& adoptiveFatherInLaw = Officer(4, 80, 1520);
  husband.spouse = &wife;
  wife.father = &fatherInLaw;
  EXPECT_TRUE(CBushou::IsKin(&husband, &fatherInLaw));
  EXPECT_TRUE(CBushou::IsKin(&fatherInLaw, &husband));
  // Checked before and after the adoptive link is set, so that link alone accounts for the change
  // to true.
  EXPECT_FALSE(CBushou::IsKin(&husband, &adoptiveFatherInLaw));
  wife.adoptiveParent = &adoptiveFatherInLaw;
  EXPECT_TRUE(CBushou::IsKin(&husband, &adoptiveFatherInLaw));
  // The spouse's child by another house is no kin through the spouse.
  CBushou& stepchild = Officer(5, 90, 1565);
  // The path through a spouse leads up to her parents and not down to her children, so this link
  // makes the stepchild kin of neither the husband nor, seen from the other side, he of the
  // stepchild.
  stepchild.father = &wife;
  EXPECT_FALSE(CBushou::IsKin(&husband, &stepchild));
  EXPECT_FALSE(CBushou::IsKin(&stepchild, &husband));
}

// Unlike the seniority checks, which accept an officer compared with himself, this one rejects
// him. A null on either side also gives false.
TEST_F(BushouKinshipTest, OtherKinExcludesTheOfficerHimself) {
  CBushou& a = Officer(1, 10);
  CBushou& b = Officer(2, 10);
  EXPECT_TRUE(IsOtherKin(&a, &b));
  EXPECT_FALSE(IsOtherKin(&a, &a));
  EXPECT_FALSE(IsOtherKin(&a, &Officer(3, 30)));
  EXPECT_FALSE(IsOtherKin(&a, nullptr));
  EXPECT_FALSE(IsOtherKin(nullptr, &b));
}

// A clan of two corps with one base each.
class CollectKinTest : public BushouKinshipTest {
 protected:
  // Links each corps to the clan in both directions and gives it one base, so that a walk from
  // clan to corps to base reaches the residents. The lord comes last because Member needs
  // corps_[0].
  void SetUp() override {
    BushouKinshipTest::SetUp();
    clan_ = &world_.Seiryoku(3);
    for (int i = 0; i < 2; ++i) {
      corps_[i] = world_.Record<CGundan>(10 + i);
      (corps_[i])->SetSeiryoku(clan_);
      clan_->AddGundan(corps_[i], false);
      base_[i] = world_.Record<CKyoten>(20 + i);
      (corps_[i])->MemberBases() = {base_[i]};
    }
    clan_->SetDaimyou(&Member(100, 10, 0));
  }
  // The first argument is the index into base_, not a base id. Assigning to the returned reference
  // replaces the whole list.
  GameList<CBushou*>& Residents(int base, std::int32_t category) {
    return (*(base_[base])->Residents(category));
  }
  // An officer of the clan in corps i.
  CBushou& Member(std::int32_t id, std::int16_t lineage, int corps,
                  BushouStatus status = BushouStatus::General) {
    CBushou& b = Officer(id, lineage, 1550, status);
    // Joining a corps puts him on no list the tests count on; each test fills the residents, units
    // or corps officers it needs.
    b.SetGundan(corps_[corps]);
    return b;
  }
  static std::vector<std::int32_t> Ids(const std::vector<CBushou*>& list) {
    std::vector<std::int32_t> ids;
    for (const CBushou* b : list) ids.push_back(b->GetIndex());
    return ids;
  }

  CSeiryoku* clan_ = nullptr;
  CGundan* corps_[2] = {};
  CKyoten* base_[2] = {};
};

// The expected order is the order of the walk: 104 from base 0, then 101 and the marching 108 from
// base 1, and last the underage 105. The lord himself, the stranger, the maiden, the prisoner and
// the child of lineage 30 drop out.
TEST_F(CollectKinTest, AllTakesServingResidentsThenUnderageKin) {
  CBushou& lord = world_.Bushou(100);
  CBushou& brother = Member(101, 10, 1);
  CBushou& stranger = Member(102, 20, 0);
  CBushou& sister = Member(103, 10, 0, BushouStatus::Hime);  // a maiden: nobody's kin
  CBushou& cousin = Member(104, 10, 0);
  CBushou& child = Officer(105, 10, 1575, BushouStatus::Underage);
  CBushou& otherChild = Officer(106, 30, 1575, BushouStatus::Underage);
  CBushou& marching = Member(108, 10, 1);
  Residents(0, 0) = {&lord, &stranger, &sister, &cousin};
  Residents(1, 0) = {&brother};
  Residents(1, 1) = {&Member(107, 10, 1, BushouStatus::Prisoner)};  // held, not serving
  CButai* unit = world_.Record<CButai>(5);
  (base_[1])->Units() = {unit};
  // He is on no resident list, so he can be found only through the unit at base 1.
  unit->Officers() = {&marching};
  clan_->AddUnderage(&otherChild);
  clan_->AddUnderage(&child);

  // The stranger is put in beforehand; his absence from the result shows that the list is cleared
  // first.
  std::vector<CBushou*> out = {&stranger};
  EXPECT_EQ(CollectKin(&lord, out, true), 4);
  EXPECT_EQ(Ids(out), (std::vector<std::int32_t>{104, 101, 108, 105}));
}

// In this mode the corps' own officer lists are read. The heir and the ronin share the lord's
// lineage and are still left out, which leaves 101 and 105.
TEST_F(CollectKinTest, WithoutAllTakesServingNonHeirKinOfTheCorpsLists) {
  CBushou& lord = world_.Bushou(100);
  CBushou& son = Member(101, 10, 0);
  CBushou& heir = Member(102, 10, 0);
  heir.SetHeir(1);
  CBushou& ronin = Member(103, 10, 0, BushouStatus::Ronin);
  CBushou& stranger = Member(104, 20, 1);
  CBushou& nephew = Member(105, 10, 1);
  (corps_[0])->Officers() = {&lord, &son, &heir, &ronin};
  (corps_[1])->Officers() = {&stranger, &nephew};
  Residents(0, 0) = {&lord, &son};

  std::vector<CBushou*> out;
  EXPECT_EQ(CollectKin(&lord, out, false), 2);
  EXPECT_EQ(Ids(out), (std::vector<std::int32_t>{101, 105}));
}

// Officer 121 shares lineage 10 and is a resident, but without a clan there is nowhere to start
// the search. The list is emptied all the same.
TEST_F(CollectKinTest, AnOfficerWithoutAClanHasNoKinToCollect) {
  CBushou& lone = Officer(120, 10);
  Residents(0, 0) = {&Member(121, 10, 0)};
  std::vector<CBushou*> out = {&lone};
  EXPECT_EQ(CollectKin(&lone, out, true), 0);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(CollectKin(nullptr, out, false), 0);
}

// The lifespan option and the long-life bonus, restored after each test.
class LifespanTest : public BushouKinshipTest {
 protected:
  // The options belong to a singleton and the parameter is set by a free function, so a fresh
  // world_ does not reset them. They are saved before a test can change them, and TearDown puts
  // them back even after a failed assertion.
  void SetUp() override {
    BushouKinshipTest::SetUp();
    savedOption_ = Options().Get(kLifespanOption);
    savedChouju_ = GetParam(ParamId::BUSHOU_CHOUJU);
  }
  void TearDown() override {
    Options().Set(kLifespanOption, savedOption_);
    SetParam(ParamId::BUSHOU_CHOUJU, savedChouju_);
  }
  static CSystemOptions& Options() { return CSystemConfig::GetInstance().GetOptions(); }
  // The loops below reuse slot 1; each call overwrites birth, death and the keep flag, so one row
  // does not carry these over to the next.
  CBushou& Aged(std::int32_t id, std::int16_t born, std::int16_t died, bool keeps) {
    CBushou& b = Officer(id, 10, born);
    b.SetFamilyName("Aged");
    b.deathYear = died;
    b.SetKeepsDeathYear(keeps ? 1 : 0);
    return b;
  }

  // The tables below use three values of this option: 0 where nobody dies of age, 1 for the plain
  // rule and 2 for long life.
  static constexpr std::int32_t kLifespanOption = 5;
  std::int32_t savedOption_ = 0;
  std::int32_t savedChouju_ = 0;
};

// All rows are born in 1500. With option 2 and a bonus of 10, a death in 1550 is first raised to
// 1570 and then to 1580; a bonus of 50 would give 1620 and is cut to 1609. With option 1 the bonus
// is ignored.
TEST_F(LifespanTest, EffectiveDeathYear) {
  const struct {
    std::int16_t died;
    bool keeps;
    std::int32_t option;
    std::int32_t chouju;
    std::int32_t expected;
  } cases[] = {
      {1550, false, 1, 10, 1570},                             // at least 70 years
      {1550, false, 2, 10, 1580},                             // long life adds the bonus
      {1550, false, 2, 50, 1609},                             // never beyond 109 years
      {1590, false, 1, 10, 1590},                             // the historical year when later
      {1650, false, 0, 10, 1609}, {1550, true, 1, 10, 1550},  // the historical year kept
      {1490, true, 1, 10, 1500},                              // but not before birth
      {1550, true, 2, 10, 1560},
  };
  for (const auto& c : cases) {
    Options().Set(kLifespanOption, c.option);
    SetParam(ParamId::BUSHOU_CHOUJU, c.chouju);
    CBushou& b = Aged(1, 1500, c.died, c.keeps);
    EXPECT_EQ(GetEffectiveDeathYear(&b), c.expected)
        << c.died << " keeps " << c.keeps << " option " << c.option;
  }
  EXPECT_EQ(GetEffectiveDeathYear(&world_.Bushou(3000)), 0) << "an unused slot";
  EXPECT_EQ(GetEffectiveDeathYear(nullptr), 0);
}

// Ages count the birth year, so someone born in 1511 is 1580 - 1511 + 1 = 70 today and just old
// enough. Both the stored death year and the minimum age must be reached, and the keep flag lifts
// the minimum only under option 1.
TEST_F(LifespanTest, DueToDieOfAge) {
  // Today is 1580.
  const struct {
    std::int16_t born;
    std::int16_t died;
    bool keeps;
    std::int32_t option;
    bool due;
  } cases[] = {
      {1500, 1560, false, 1, true},   // 81 years, at least 70
      {1515, 1560, false, 1, false},  // 66 years, below 70
      {1515, 1560, true, 1, true},    // kept: 46 years suffice
      {1515, 1560, true, 2, false},   // long life: still 70
      {1500, 1560, false, 0, false},  // nobody dies of age
      {1500, 1590, false, 1, false},  // before the stored death year
      {1511, 1579, false, 1, true},   // exactly 70 years
  };
  for (const auto& c : cases) {
    Options().Set(kLifespanOption, c.option);
    CBushou& b = Aged(1, c.born, c.died, c.keeps);
    EXPECT_EQ(IsDueToDieOfAge(&b), c.due)
        << c.born << "-" << c.died << " keeps " << c.keeps << " option " << c.option;
  }
  Options().Set(kLifespanOption, 1);
  EXPECT_TRUE(IsDueToDieOfAge(&Aged(2365, 1500, 1560, false)));
  // Born and dying in the same years as 2365, who is due, so the id alone decides. 2366 is the
  // first id of the exempt group.
  EXPECT_FALSE(IsDueToDieOfAge(&Aged(2366, 1500, 1560, false))) << "generated officers";
  EXPECT_FALSE(IsDueToDieOfAge(&Aged(2621, 1500, 1560, false)));
  EXPECT_FALSE(IsDueToDieOfAge(&Aged(1860, 1400, 1700, false))) << "placeholder";
  EXPECT_FALSE(IsDueToDieOfAge(&world_.Bushou(3000)));
  EXPECT_FALSE(IsDueToDieOfAge(nullptr));
  // A local object, so he can still be read after the world is destroyed below, which the slots of
  // the world's table do not promise.
  CBushou lone;  // an officer outside the world's table
  lone.SetFamilyName("Aged");
  lone.status = BushouStatus::General;
  lone.birthYear = 1500;
  lone.deathYear = 1560;
  EXPECT_TRUE(IsDueToDieOfAge(&lone));
  // He was due one line earlier; the loss of the game and its date is the only change.
  world_.DestroyWorldNow();
  EXPECT_FALSE(IsDueToDieOfAge(&lone)) << "no game";
}

}  // namespace
