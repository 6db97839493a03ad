// The officer rules as the program runs them: the world's own answers (its group-ability
// source, its clan, corps, base and unit records), no installed doubles.
#include "game/world/officers/bushou_group_ability.h"
#include "game/world/officers/bushou_relations.h"

#include "fixtures/world/checks/counting_allocator.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/doubles/map_double.h"
#include "fixtures/world/test_world.h"
#include "game/world/bases/kaishuu_design.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/map/map_node.h"
#include "game/world/map/relation_cache.h"
#include "game/world/officers/bushou.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Builds the records a rule reads, then calls the rule on them. An officer's clan, corps, unit and
// base are found through links between records, so a test must set both the values and the links
// before the call.
class OfficerRulesOnWorldTest : public ::testing::Test {
 protected:
  // Sets the status and two abilities and leaves the rest of the record alone. Growth, traits,
  // corps and location survive a second call for the same id, so loops that reuse an officer must
  // reset whatever else they depend on.
  CBushou& Officer(std::int32_t id, std::int8_t leadership, std::int8_t valour) {
    CBushou& b = world_.Bushou(id);
    b.status = BushouStatus::General;
    b.tousotsu = leadership;
    b.buyuu = valour;
    return b;
  }
  // A serving officer of a valid clan, enrolled in the corps.
  CBushou& Retainer(std::int32_t id, CGundan* corps, CSeiryoku* clan) {
    // Both abilities start at 40, so a test that needs another leadership assigns it after this
    // call. The corps is made valid and tied to the clan before the officer joins it.
    CBushou& b = Officer(id, 40, 40);
    world_.MakeGundanValid(corps, clan);
    b.SetGundan(corps);
    return b;
  }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
};

TEST_F(OfficerRulesOnWorldTest, EmptyGroupIsZeroWhateverTheSwitches) {
  GroupAbilityLists lists;
  lists.officerEffects = {4, 7, 9};
  lists.clanEffects = {1};
  lists.designStats = {0};
  lists.facilityKinds = {12};
  // Bits 0 and 1 choose the ability and also drive the first two switches; bits 2 and 3 drive the
  // last two. With bits = 6 the call asks for ability 2 with the second and third switches on.
  for (int bits = 0; bits < 16; ++bits) {
    EXPECT_EQ(CalcGroupAbility({}, bits % 4, lists, (bits & 1) != 0, (bits & 2) != 0,
                               (bits & 4) != 0, (bits & 8) != 0),
              0)
        << bits;
  }
}

TEST_F(OfficerRulesOnWorldTest, DeputiesScaledByTheLeadersLeadershipUpToOneHundred) {
  CBushou& deputy = Officer(3, 30, 90);
  // Ability 1 is valour: the leader has 10 and the deputy 90. The deputy's value is scaled by the
  // leader's leadership and matters only where it exceeds the leader's own. At leadership 60 it
  // gives 90 x 60 / 100 = 54, which replaces the 10 instead of being added to it.
  const struct {
    std::int8_t leadership;
    std::int16_t growth;
    bool deputies;
    std::int32_t expected;
  } cases[] = {
      {120, 2000, true, 90},  // leadership 140 scales by 100, not 140
      {100, 0, true, 90},     //
      {60, 0, true, 54},      // 90 x 60 / 100
      {60, 0, false, 10},     // deputies off: the leader's own valour
      {10, 0, true, 10},      // 9 is below the leader's 10: nothing added
  };
  for (const auto& c : cases) {
    CBushou& leader = Officer(1, c.leadership, 10);
    // Growth raises the effective leadership: 2000 on top of 120 gives the 140 named in the first
    // case. It is written for each case because the same record is reused.
    leader.tousotsuExp = c.growth;
    EXPECT_EQ(CalcGroupAbility({&leader, &deputy}, 1, {}, c.deputies, false, false, false),
              c.expected)
        << int(c.leadership);
  }
  // A group of one adds nothing for deputies.
  EXPECT_EQ(CalcGroupAbility({&deputy}, 1, {}, true, false, false, false), 90);
}

TEST_F(OfficerRulesOnWorldTest, HeldTraitsClanAndCorpsEffectsAndBaseDesigns) {
  CSeiryoku* clan = &world_.Seiryoku(4);
  world_.MakeSeiryokuValid(clan);
  CGundan* corps = world_.Record<CGundan>(6);
  CBushou& leader = Retainer(20, corps, clan);
  // Ability 0 is leadership, so 40 is the starting sum in every case below.
  leader.tousotsu = 40;
  clan->AddEffect(12, 4);
  corps->AddPolicyEffect(12, 9);
  // Trait 30 gives effect kind 3 a penalty above everything else.
  CTokusei* penalty = world_.Record<CTokusei>(30);
  world_.MakeTokuseiValid(penalty);
  // 40 - 500 = -460, far enough below zero that the expected 0 can come only from the lower limit.
  penalty->values[3] = -500;
  // The base he stands at carries two designs of stat 7 = 6.
  CKyoten* base = world_.PlaceKyoten(8, clan);
  leader.location.SetKyoten(base);
  CKaishuuDesign* design = world_.World().GetKaishuuDesign(5);
  design->stat7 = 6;
  base->SetDesign(0, design);
  // The same design stands in slots 0 and 3 and counts once per slot: 6 + 6 = 12.
  base->SetDesign(3, design);

  GroupAbilityLists clanEffect12;
  clanEffect12.clanEffects = {12};
  GroupAbilityLists designStat7;
  designStat7.designStats = {7};
  GroupAbilityLists traitKind3;
  traitKind3.officerEffects = {3};
  const struct {
    const char* name;
    bool corpsActive;
    bool baseActive;
    bool holdsPenalty;
    // Refers to the local lists above without copying them, so they must live as long as the
    // cases.
    const GroupAbilityLists& lists;
    std::int32_t expected;
  } cases[] = {
      {"clan and active corps", true, true, false, clanEffect12, 40 + 4 + 9},
      {"an inactive corps adds nothing", false, true, false, clanEffect12, 40 + 4},
      {"installed designs of the active base", true, true, false, designStat7, 40 + 12},
      {"a base off the map counts nothing", true, false, false, designStat7, 40},
      {"a penalty above everything gives 0", true, true, true, traitKind3, 0},
      {"the penalty not held", true, true, false, traitKind3, 40},
  };
  for (const auto& c : cases) {
    // Corps, base and trait are all set again for each case, since the cases share these records
    // and would otherwise inherit the state of the one before.
    corps->SetActive(c.corpsActive);
    if (c.baseActive)
      world_.SetActive(base);
    else
      world_.SetInactive(base);
    leader.SetTokusei(30, c.holdsPenalty ? 1 : 0);
    EXPECT_EQ(CalcGroupAbility({&leader}, 0, c.lists, false, false, false, false), c.expected)
        << c.name;
  }
}

TEST_F(OfficerRulesOnWorldTest, NoEngagementNoCampLeaveTheSumUnscaled) {
  CSeiryoku* clan = &world_.Seiryoku(5);
  world_.MakeSeiryokuValid(clan);
  CButai* unit = world_.PlaceButai(3, clan);
  CBushou& leader = Retainer(21, unit->GetGundan(), clan);
  leader.tousotsu = 70;
  // The link is made in both directions: the unit lists the officer, and the officer's location
  // names the unit. The engagement and camp terms thus have a unit to look at, and the 70 must
  // come from the missing engagement and works.
  unit->Officers() = {&leader};
  leader.location.SetButai(unit);
  // The three bits run through the eight settings of the last three switches, while deputies stay
  // off.
  for (int bits = 0; bits < 8; ++bits) {
    EXPECT_EQ(CalcGroupAbility({&leader}, 0, {}, false, (bits & 1) != 0, (bits & 2) != 0,
                               (bits & 4) != 0),
              70)
        << bits;
  }
}

// The engagement terms: the pincer adds (supporting units of the leader's side - of the other
// side) x (trait effects 10 + KYOUGEKI_KOUKA_PARAM); the side scale multiplies by
// (idle units + participants) / (2 x participants) of the leader's side.
TEST_F(OfficerRulesOnWorldTest, EngagementSidesGiveThePincerAndTheSideScale) {
  params_.Set(ParamId::KYOUGEKI_KOUKA_PARAM, 5);
  // The cache takes its memory from this allocator, so the allocator has to outlive the cache's
  // use. Release at the end of the test runs before this local is destroyed.
  fixtures::CountingAllocator allocator(8 * 1024 * 1024);
  ASSERT_EQ(RelationCache::GetInstance().Init(&allocator), 1);
  RelationCache::GetInstance().Reset();
  CSeiryoku* clan = &world_.Seiryoku(5);
  CSeiryoku* enemyClan = &world_.Seiryoku(6);
  world_.MakeSeiryokuValid(clan);
  world_.MakeSeiryokuValid(enemyClan);
  CButai* unit = world_.PlaceButai(3, clan);
  CButai* beside = world_.PlaceButai(4, clan);
  CButai* enemy = world_.PlaceButai(5, enemyClan);
  unit->SetPosition({1000, 1000});
  // The offsets are 500 and 700, and the root of 250000 + 490000 is about 860. The enemy stands
  // 4000 from the first unit and has no partner, so its side has no supporting units.
  beside->SetPosition({1500, 1700});  // 860 away: they support each other
  enemy->SetPosition({5000, 1000});
  // Gives the two units of the leader's side different postures so that one of them counts as
  // idle: (1 + 2) / (2 x 2) = 3/4.
  beside->SetPosture(1);
  CBushou& leader = Retainer(21, unit->GetGundan(), clan);
  leader.tousotsu = 80;
  unit->Officers() = {&leader};
  leader.location.SetButai(unit);
  CKaisen* kaisen = GetKaisenManager().CreateKaisen();
  kaisen->AddParticipant(enemy);
  kaisen->AddParticipant(unit);
  kaisen->AddParticipant(beside);

  // The pincer is added before the side scale multiplies. Both units support each other and no
  // trait adds to the parameter, so the pincer gives (2 - 0) x (0 + 5) = 10. With both terms, 90 x
  // 3 / 4 = 67.5 is cut to 67; scaling first would give 60 + 10 = 70.
  const struct {
    bool pincer;
    bool sideScale;
    std::int32_t expected;
  } cases[] = {{false, false, 80},
               {true, false, 80 + 2 * 5},
               {false, true, 80 * 3 / 4},
               {true, true, (80 + 2 * 5) * 3 / 4}};
  for (const auto& c : cases)
    EXPECT_EQ(CalcGroupAbility({&leader}, 0, {}, false, false, c.pincer, c.sideScale), c.expected)
        << c.pincer << c.sideScale;
  // With support gone on both sides the pincer is (0 - 0) x 5 = 0, so the sum returns to 80
  // although the switch is on and the engagement still exists.
  beside->SetPosition({1000, 2000});  // 1,000 away: no support either side
  EXPECT_EQ(CalcGroupAbility({&leader}, 0, {}, false, false, true, false), 80);
  // Must come before the function returns, because the cache is reached through GetInstance and
  // would otherwise keep memory of the local allocator.
  RelationCache::GetInstance().Release();
}

// The camp term: (trait effects 9 + the unit's clan and corps effect 49 + SETSUEI_KOUKA_PARAM)
// x the works level of the node under the unit the officer commands, when the works are his
// unit's clan's.
TEST_F(OfficerRulesOnWorldTest, CampOnTheWorksOfTheUnitsClan) {
  params_.Set(ParamId::SETSUEI_KOUKA_PARAM, 5);
  fixtures::MapDouble map(world_);
  CMapGraphVertex* vertex = map.AddVertex(30, {100, 100});
  CSeiryoku* clan = &world_.Seiryoku(8);
  world_.MakeSeiryokuValid(clan);
  CSeiryoku* other = &world_.Seiryoku(9);
  world_.MakeSeiryokuValid(other);
  CButai* unit = world_.PlaceButai(4, clan);
  // An inactive corps contributes no policy effect, so without this the 4 added on the next line
  // would be missing from the sum.
  unit->GetGundan()->SetActive(true);
  unit->GetGundan()->AddPolicyEffect(49, 4);
  clan->AddEffect(49, 3);
  CBushou& leader = Retainer(22, unit->GetGundan(), clan);
  leader.tousotsu = 50;
  CBushou& deputy = Retainer(23, unit->GetGundan(), clan);
  leader.location.SetButai(unit);
  deputy.location.SetButai(unit);
  // The node has the same id as the vertex added above. The works are written to the node, while
  // the unit is placed on the vertex.
  CMapNode* node = world_.World().GetMapNode(30);

  // Each case after the second breaks one condition of the term and expects the bare 50. The full
  // term is 3 from the clan, 4 from the corps and 5 from the parameter: 12 x 2 = 24 at level 2,
  // for 74 in all, and 62 at level 1.
  const struct {
    const char* name;
    CSeiryoku* worksClan;
    std::int32_t level;
    bool onNode;
    CBushou* commander;
    bool withCamp;
    std::int32_t expected;
  } cases[] = {
      {"works of his clan, level 2", clan, 2, true, &leader, true, 50 + (3 + 4 + 5) * 2},
      {"level 1", clan, 1, true, &leader, true, 50 + (3 + 4 + 5) * 1},
      {"camp switched off", clan, 2, true, &leader, false, 50},
      {"works of another clan", other, 2, true, &leader, true, 50},
      {"no works", nullptr, 0, true, &leader, true, 50},
      {"a unit on no node", clan, 2, false, &leader, true, 50},
      {"a unit another officer commands", clan, 2, true, &deputy, true, 50},
  };
  for (const auto& c : cases) {
    node->SetFortClan(c.worksClan);
    node->SetFortLevel(c.level);
    unit->SetCurrentNode(c.onNode ? vertex : nullptr);
    // The list holds just the commander. The leader's location still names this unit in the last
    // case, which shows that standing in a unit is not enough to earn the camp term.
    unit->Officers() = {c.commander};
    EXPECT_EQ(CalcGroupAbility({&leader}, 0, {}, false, c.withCamp, false, false), c.expected)
        << c.name;
  }
  unit->SetCurrentNode(nullptr);  // the vertex goes with the map
}

TEST_F(OfficerRulesOnWorldTest, DelayIsNeverNegative) {
  params_.Set(ParamId::DELAY_BASE_PARAM, 200);
  // The delay is the base less the group's leadership, times the percentage, with the fraction
  // dropped: 170 x 12 / 100 = 20.4 gives 20, and 170 x 24 / 100 = 40.8 gives 40. Leadership 140
  // counts in full here, unlike in the deputies' scaling, where it stops at 100: 60 x 24 / 100 =
  // 14.4 gives 14.
  const struct {
    std::int8_t leadership;
    std::int16_t growth;
    std::int32_t percent;
    std::int32_t expected;
  } cases[] = {
      {30, 0, 12, (200 - 30) * 12 / 100},
      {30, 0, 24, (200 - 30) * 24 / 100},
      {120, 2000, 24, (200 - 140) * 24 / 100},
  };
  for (const auto& c : cases) {
    CBushou& leader = Officer(1, c.leadership, 10);
    leader.tousotsuExp = c.growth;
    EXPECT_EQ(CalcGroupDelay(c.percent, {&leader}), c.expected) << int(c.leadership);
  }
  params_.Set(ParamId::DELAY_BASE_PARAM, 100);
  // Officer 1 still has the leadership of 140 from the last case, so 100 - 140 is negative and the
  // result is held at 0.
  EXPECT_EQ(CalcGroupDelay(24, {&world_.Bushou(1)}), 0) << "stronger than the base value";
  EXPECT_EQ(CalcGroupDelay(24, {}), 100 * 24 / 100) << "an empty group has ability 0";
}

TEST_F(OfficerRulesOnWorldTest, DominantClassIconAndGrade) {
  // One ability at 70 or more gives its own class, 6 to 9 in the order a to d. Two at 70 give 11,
  // and a best of 69 gives 10, so 70 is the boundary. The grade follows the best ability: 59 gives
  // 0, 69 to 75 give 1, 80 gives 2 and 90 gives 3.
  const struct {
    std::int8_t a, b, c, d;
    std::int32_t dominant;
    std::int32_t grade;
  } cases[] = {{70, 70, 50, 50, 11, 1}, {69, 50, 40, 30, 10, 1}, {70, 69, 40, 30, 6, 1},
               {50, 90, 40, 30, 7, 3},  {50, 40, 80, 30, 8, 2},  {30, 40, 50, 75, 9, 1},
               {59, 58, 57, 56, 10, 0}};
  for (const auto& c : cases) {
    CBushou& b = Officer(9, c.a, c.b);
    // Officer sets just the first two abilities, so the other two must be written here or they
    // would keep the values of the previous case.
    b.chiryaku = c.c;
    b.seiji = c.d;
    EXPECT_EQ(GetDominantAbilityClass(&b), c.dominant) << int(c.a) << " " << int(c.b);
    // Icons come three to a class, and this is the last of the three: class 6 with base 100 gives
    // 100 + 18 - 1 = 117. A base of 0 means no icon and gives -1, not 17.
    EXPECT_EQ(GetDominantAbilityIconId(&b, 100), 100 + 3 * c.dominant - 1);
    EXPECT_EQ(GetDominantAbilityIconId(&b, 0), -1);
    EXPECT_EQ(GetBushouAbilityGrade(&b), c.grade);
  }
  EXPECT_EQ(GetBushouAbilityGrade(&world_.Bushou(3000)), 0) << "an unused slot";
  EXPECT_EQ(GetBushouGiriClass(&world_.Bushou(3000)), 0);
}

// Readiness to serve: a draw against p, which the clan's effect 60 and the effect 60 of the
// corps of the unit the officer stands in scale by (e + 100) / 100.
TEST_F(OfficerRulesOnWorldTest, WillingnessFollowsTheClanAndUnitCorpsEffects) {
  CSeiryoku* asking = &world_.Seiryoku(6);
  world_.MakeSeiryokuValid(asking);
  CSeiryoku* own = &world_.Seiryoku(7);
  world_.MakeSeiryokuValid(own);
  CButai* unit = world_.PlaceButai(5, own);
  CGundan* unitCorps = unit->GetGundan();
  // The effects are chosen so that the draw cannot change the count: -100 scales the chance to
  // (-100 + 100) / 100 = 0, and 30000 scales it by about 300. The third case also shows that the
  // two effects are summed before scaling: -100 + 30000 = 29900 gives 300, whereas multiplying
  // separate factors would give 0.
  const struct {
    const char* name;
    std::int32_t clanEffect;
    std::int32_t corpsEffect;
    bool corpsActive;
    bool inUnit;
    std::int32_t willing;  // of the 40 officers
  } cases[] = {
      {"effect -100 takes every chance away", -100, 0, true, true, 0},
      {"a large clan effect makes everyone willing", 30000, 0, true, false, 40},
      {"the unit corps' effect counts", -100, 30000, true, true, 40},
      {"an inactive corps adds nothing", -100, 30000, false, true, 0},
      {"outside a unit the corps does not count", -100, 30000, true, false, 0},
  };
  for (const auto& c : cases) {
    // The old effects are cleared first so that each case works with its own values alone.
    asking->ClearEffects();
    asking->AddEffect(60, c.clanEffect);
    unitCorps->ClearPolicyEffects();
    unitCorps->AddPolicyEffect(60, c.corpsEffect);
    unitCorps->SetActive(c.corpsActive);
    std::int32_t willing = 0;
    for (std::int32_t id = 100; id < 140; ++id) {
      // The officer's own corps is record 9, not the corps of the unit. The effect on unitCorps
      // can therefore reach him only through his location, which the last case takes away.
      CBushou& b = Retainer(id, world_.Record<CGundan>(9), own);
      if (c.inUnit)
        b.location.SetButai(unit);
      else
        b.location.Release();
      willing += IsWillingToServe(&b, asking) ? 1 : 0;
    }
    EXPECT_EQ(willing, c.willing) << c.name;
  }
  CBushou& ronin = Officer(200, 10, 10);
  ronin.status = BushouStatus::Ronin;
  asking->ClearEffects();
  // The same -100 left no serving officer willing above, so the true result shows that a ronin is
  // not subject to the scaled chance.
  asking->AddEffect(60, -100);
  EXPECT_TRUE(IsWillingToServe(&ronin, asking)) << "a ronin serves whatever the clan";
}

}  // namespace
