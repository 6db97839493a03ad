// Succession order of a lord's family and the leader precedence of a group.
#include "game/world/officers/succession.h"

#include "fixtures/world/test_world.h"
#include "game/world/officers/bushou.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr std::int32_t kLord = 515;
constexpr std::int32_t kHeir = 516;  // the designated heir of officer 515

// Holds the lord and a fixed date, and lets tests add relatives around him. Kinship comes from the
// parent links and the shared lineage number, while corps and clan links decide the standing of
// everyone else, so a test states a family by setting just those fields.
class SuccessionTest : public ::testing::Test {
 protected:
  // The date is set first because ages are counted from it. The lord gets lineage 100, so any
  // officer created with lineage 100 counts as his relative even without a parent link.
  void SetUp() override {
    CGameDate today;
    today.Set(1580, 1, 1, 0);
    world_.StartGame(today);
    Officer(kLord, 1530, 100);
  }
  CBushou& Officer(std::int32_t id, std::int16_t born, std::int16_t lineage,
                   BushouStatus status = BushouStatus::General) {
    CBushou& b = world_.Bushou(id);
    b.status = status;
    b.birthYear = born;
    b.lineage = lineage;
    // Equal abilities keep leadership from deciding an order unless a test changes it. Parent
    // links, corps and traits are not reset here.
    b.tousotsu = b.buyuu = b.chiryaku = b.seiji = 50;
    return b;
  }
  CBushou* Lord() { return &world_.Bushou(kLord); }
  std::vector<std::int32_t> Ids(const std::vector<CBushou*>& list) {
    std::vector<std::int32_t> ids;
    for (const CBushou* b : list) ids.push_back(b->GetIndex());
    return ids;
  }

  fixtures::TestWorld world_;
};

// Builds one officer for each kind of relation, hands them over in mixed order and checks the
// whole resulting list, so a change to one rule shows up as a moved id.
TEST_F(SuccessionTest, FamilyIsOrderedByRelationClass) {
  Officer(kHeir, 1560, 100);
  Officer(600, 1550, 100).father = Lord();
  Officer(601, 1555, 100).father = Lord();
  CBushou& daughter = Officer(602, 1552, 100);
  daughter.father = Lord();
  // Born in 1552, she is older than the son born in 1555 yet comes after him in the result: age
  // does not lift a daughter over a son.
  daughter.SetFemale(1);
  Officer(610, 1570, 100).father = &world_.Bushou(600);
  Officer(611, 1568, 100).father = &world_.Bushou(601);
  Officer(620, 1540, 100);
  Officer(630, 1545, 200).adoptiveParent = Lord();
  CGundan* corps = world_.Record<CGundan>(1);
  corps->SetSeiryoku(&world_.Seiryoku(2));
  Lord()->SetGundan(corps);
  Officer(640, 1540, 300).SetGundan(corps);
  Officer(700, 1540, 400, BushouStatus::Ronin);
  Officer(701, 1540, 500);
  // Deliberately out of order, so the result cannot come from the input order or from the ids.
  const std::vector<std::int32_t> candidateIds = {700, 640, 611, kHeir, 602, 620,
                                                  601, 610, 630, 600,   701};
  std::vector<CBushou*> candidates;
  for (std::int32_t id : candidateIds) candidates.push_back(&world_.Bushou(id));

  EXPECT_EQ(GetRelationClass(&world_.Bushou(602), Lord()), 2);
  EXPECT_EQ(GetRelationClass(&world_.Bushou(610), Lord()), 3);
  EXPECT_EQ(GetRelationClass(&world_.Bushou(640), Lord()), 7);
  // -1 stands for no standing at all. Sorting by the plain number would put this officer first,
  // but he must end up last, behind even the unrelated 701.
  EXPECT_EQ(GetRelationClass(&world_.Bushou(700), Lord()), -1);

  // The list is not a plain sort by class. The eldest son's child 610 (class 3) stands right
  // behind his father, ahead of the second son 601 and the daughter 602 (class 2), while 611,
  // child of the second son, follows both. After the descendants come the lineage relative, the
  // adopted son, the corps member, the unrelated officer and the ronin.
  SortSuccessorCandidates(Lord(), candidates);
  EXPECT_EQ(Ids(candidates),
            (std::vector<std::int32_t>{kHeir, 600, 610, 601, 602, 611, 620, 630, 640, 701, 700}));
}

TEST_F(SuccessionTest, HeirOnlyFirstWhenACandidateAndSonsOfEqualAgeKeepHouseOrder) {
  Officer(kHeir, 1560, 100);
  CBushou& a = Officer(600, 1550, 100);
  a.father = Lord();
  a.tousotsu = 40;
  CBushou& b = Officer(601, 1550, 100);
  b.father = Lord();
  b.tousotsu = 90;
  // The designated heir exists but is left out, and the sort must not add him. Both sons were born
  // in 1550, so age cannot separate them, and 601 with leadership 90 goes before 600 with 40
  // despite the higher id.
  std::vector<CBushou*> candidates = {&a, &b};
  SortSuccessorCandidates(Lord(), candidates);
  EXPECT_EQ(Ids(candidates), (std::vector<std::int32_t>{601, 600}));
}

struct PrecedenceCase {
  const char* rule;
  std::int32_t expectedFirst;  // 0 = a, 1 = b
};

// Adds officers step by step so that each comparison is settled by the rule named beside it. One
// state object serves all the calls, and officers set up earlier keep their values for the later
// rules.
TEST_F(SuccessionTest, LeaderPrecedenceRules) {
  LeaderPrecedence state;
  state.lord = Lord();
  // Rule 5: the eldest son before a younger son.
  CBushou& elder = Officer(600, 1550, 100);
  elder.father = Lord();
  CBushou& younger = Officer(601, 1556, 100);
  younger.father = Lord();
  EXPECT_FALSE(CompareLeaderPrecedence(state, &younger, &elder)) << "rule 5";
  EXPECT_TRUE(CompareLeaderPrecedence(state, &elder, &younger)) << "rule 5";
  // Rule 7/8: a son before a lineage relative.
  CBushou& cousin = Officer(620, 1540, 100);
  // Leadership 100 against the son's 50 shows that the closer relation wins over the stronger
  // ability.
  cousin.tousotsu = 100;
  EXPECT_TRUE(CompareLeaderPrecedence(state, &younger, &cousin)) << "rule 7";
  // Rule 4: kin before others, whatever the leadership.
  CBushou& stranger = Officer(700, 1540, 900);
  stranger.tousotsu = 120;
  EXPECT_TRUE(CompareLeaderPrecedence(state, &cousin, &stranger)) << "rule 4";
  // Rule 11: lord as adoptive parent before another kin of the same standing.
  CBushou& adopted = Officer(630, 1540, 200);
  adopted.adoptiveParent = Lord();
  CBushou& inLaw = Officer(631, 1540, 201);
  // The lord is linked as mother here, and lineage 201 differs from his, so this link alone makes
  // the officer kin.
  inLaw.mother = Lord();
  EXPECT_TRUE(CompareLeaderPrecedence(state, &adopted, &inLaw)) << "rule 11";
  // Rule 10: sharing the lineage before the adopted one.
  EXPECT_TRUE(CompareLeaderPrecedence(state, &cousin, &adopted)) << "rule 10";
  // Rule 12: higher leadership among non-kin; rule 14: lower id on a tie.
  CBushou& other = Officer(701, 1540, 901);
  other.tousotsu = 60;
  EXPECT_TRUE(CompareLeaderPrecedence(state, &stranger, &other)) << "rule 12";
  // Brings both to 120, which leaves the lower id, 700, to decide. The two calls below swap the
  // arguments to show that the order is strict.
  other.tousotsu = 120;
  EXPECT_TRUE(CompareLeaderPrecedence(state, &stranger, &other)) << "rule 14";
  EXPECT_FALSE(CompareLeaderPrecedence(state, &other, &stranger)) << "rule 14";
  // Rule 13: with the trait switch, a leader trait decides a tie of leadership.
  other.SetTokusei(29, 1);
  // Officer 701 now holds trait 29 and would lose by id. The switch turns the result around, and
  // turning it off brings back the order by id.
  state.traitSwitch = true;
  EXPECT_TRUE(CompareLeaderPrecedence(state, &other, &stranger)) << "rule 13";
  state.traitSwitch = false;
  EXPECT_FALSE(CompareLeaderPrecedence(state, &other, &stranger)) << "rule 13 off";
  // The eldest son was born in 1550 and the year is 1580: 1580 - 1550 + 1 = 31, so the year of
  // birth counts as the first.
  EXPECT_EQ(state.GetEldestSonAge(), 31);
}

TEST_F(SuccessionTest, NearestOfficerWithoutALordFallsToLeadership) {
  CBushou& a = Officer(700, 1540, 900);
  a.tousotsu = 60;
  CBushou& b = Officer(701, 1540, 901);
  b.tousotsu = 80;
  CBushou& c = Officer(702, 1540, 902);
  c.tousotsu = 70;
  // None of the three belongs to a corps, so there is no lord to measure against, and the highest
  // leadership, 80, wins from the middle of the list.
  EXPECT_EQ(FindSeiryokuNearestBushou({&a, &b, &c}, false), &b);
  EXPECT_EQ(FindSeiryokuNearestBushou({}, false), nullptr);
}

// Leadership is set against the expected order: the lord has 10, the commander 50, the free
// officer 110 and the one in a unit 120. Each expected winner therefore owes his place to his
// position, not to his ability.
TEST_F(SuccessionTest, NearestOfficerTakesLordsAndCommandersBeforeLeadershipAndUnitsLast) {
  CSeiryoku* clan = &world_.Seiryoku(2);
  CSeiryoku* otherClan = &world_.Seiryoku(3);
  CGundan* corps = world_.Record<CGundan>(1);
  CGundan* otherCorps = world_.Record<CGundan>(2);
  corps->SetSeiryoku(clan);
  otherCorps->SetSeiryoku(otherClan);
  clan->SetDaimyou(Lord());
  Lord()->SetGundan(corps);
  Lord()->tousotsu = 10;
  CBushou& able = Officer(700, 1540, 900);
  able.tousotsu = 110;
  able.SetGundan(corps);
  CBushou& commander = Officer(701, 1540, 901);
  commander.SetGundan(corps);
  corps->SetCommander(&commander);
  CBushou& inUnit = Officer(702, 1540, 902);
  inUnit.tousotsu = 120;
  inUnit.SetGundan(corps);
  CButai* unit = world_.Record<CButai>(3);
  world_.SetActive(unit);
  // The unit is made active and given an owner before the officer is placed in it, so that he
  // counts as standing in a working unit.
  world_.SetUnitOwner(unit, world_.Record<CKyoten>(5));
  inUnit.SetLocationButai(unit);
  CBushou& otherLord = Officer(600, 1540, 903);
  otherLord.SetGundan(otherCorps);
  otherClan->SetDaimyou(&otherLord);

  EXPECT_EQ(FindSeiryokuNearestBushou({&inUnit, &able}, false), &able)
      << "officers in a unit come last";
  EXPECT_EQ(FindSeiryokuNearestBushou({&able, &inUnit, &commander}, false), &commander);
  EXPECT_EQ(FindSeiryokuNearestBushou({&able, &commander, &otherLord}, false), &otherLord)
      << "a lord first";
  EXPECT_EQ(FindSeiryokuNearestBushou({&able, &otherLord, Lord()}, false), Lord())
      << "the clan's own lord first";
  // An officer in a unit still fixes the clan when he heads the list, so the lord of clan 2 beats
  // the lord of clan 3.
  EXPECT_EQ(FindSeiryokuNearestBushou({&inUnit, &otherLord, Lord()}, false), Lord());
  // The first entry decides whose lord is preferred: otherLord belongs to clan 3 and is its lord,
  // so he wins here although he lost to the same rival above.
  EXPECT_EQ(FindSeiryokuNearestBushou({&otherLord, Lord()}, false), &otherLord)
      << "judged against the other clan's lord";
  // Missing entries are passed over.
  EXPECT_EQ(FindSeiryokuNearestBushou({&able, nullptr, &inUnit}, false), &able);
  // A null in front must not end the search or be taken as the first officer.
  EXPECT_EQ(FindSeiryokuNearestBushou({nullptr, &inUnit, &able}, false), &able);
  EXPECT_EQ(FindSeiryokuNearestBushou({nullptr}, false), nullptr);
}

}  // namespace
