// Group ability of officers led by the first member, and the ability classes and grades.
#include "game/world/officers/bushou_group_ability.h"

#include "game/world/officers/group_ability_source.h"

#include "fixtures/world/test_world.h"
#include "game/world/columns/bushou_columns.h"
#include "game/world/officers/bushou.h"

#include "game/core/param_table.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

namespace {

// Every district count is 12 with a bonus of 5 per district; every other term is 0.
struct SourceDouble final : IGroupAbilitySource {
  std::int32_t trait47Penalty = 0;
  std::int32_t SumTokuseiEffect(const CBushou*, std::int32_t kind) override {
    return kind == 3 ? -trait47Penalty : 0;
  }
  const CTokusei* GetTokusei(std::int32_t) override { return nullptr; }
  std::int32_t GetTokuseiEffect(const CTokusei*, std::int32_t) override { return 0; }
  std::int32_t GetTokuseiCumulativeValue(const CTokusei*) override { return 0; }
  std::int32_t GetClanEffect(const CSeiryoku*, std::int32_t) override { return 0; }
  std::int32_t GetGundanEffect(const CGundan*, std::int32_t) override { return 0; }
  bool IsActiveBase(const CMapObject*) override { return true; }
  std::int32_t SumDesignStat(const CMapObject*, std::int32_t) override { return 0; }
  std::int32_t CountDistrictsOfKind(const CMapObject*, std::int32_t) override { return 12; }
  std::int32_t GetFacilityDistrictBonus(std::int32_t) override { return 5; }
  bool GetCampByte(const CBushou*, std::int32_t&) override { return false; }
  const void* GetActiveUnit(const CBushou*) override { return nullptr; }
  bool GetUnitCampEffect(const void*, std::int32_t&) override { return false; }
  GroupSides GetSides(const CBushou*) override { return {}; }
};

class GroupAbilityTest : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = SetGroupAbilitySource(&source_); }
  void TearDown() override { SetGroupAbilitySource(previous_); }
  CBushou& Officer(std::int32_t id, std::int8_t leadership, std::int8_t valour) {
    CBushou& b = world_.Bushou(id);
    b.status = BushouStatus::General;
    b.tousotsu = leadership;
    b.buyuu = valour;
    return b;
  }

  fixtures::TestWorld world_;
  SourceDouble source_;
  IGroupAbilitySource* previous_ = nullptr;
};

TEST_F(GroupAbilityTest, EmptyGroupGivesZero) {
  GroupAbilityLists lists;
  lists.facilityKinds = {3};
  EXPECT_EQ(CalcGroupAbility({}, 0, lists, true, true, true, true), 0);
}

TEST_F(GroupAbilityTest, DeputyFactorIsTheLeadersLeadershipUpTo100) {
  CBushou& strong = Officer(1, 120, 10);
  strong.tousotsuExp = 2000;  // effective leadership 140
  ASSERT_EQ(strong.GetTousotsu(), 140);
  CBushou& weak = Officer(2, 60, 10);
  CBushou& deputy = Officer(3, 30, 90);
  EXPECT_EQ(CalcGroupAbility({&strong, &deputy}, 1, {}, true, false, false, false), 90);
  EXPECT_EQ(CalcGroupAbility({&weak, &deputy}, 1, {}, true, false, false, false), 54);
  EXPECT_EQ(CalcGroupAbility({&weak, &deputy}, 1, {}, false, false, false, false), 10);
  EXPECT_EQ(CalcGroupAbility({&weak}, 1, {}, true, false, false, false), 10) << "no deputies";
  EXPECT_EQ(CalcGroupAbility({&weak}, 7, {}, true, false, false, false), 0) << "unknown type";
}

TEST_F(GroupAbilityTest, FacilityDistrictsCapAtEight) {
  CBushou& leader = Officer(1, 50, 50);
  world_.SetActive(world_.Record<CKyoten>(4));
  leader.location.SetKyoten(world_.Record<CKyoten>(4));
  GroupAbilityLists lists;
  lists.facilityKinds = {2};
  EXPECT_EQ(CalcGroupAbility({&leader}, 0, lists, false, false, false, false), 50 + 8 * 5);
}

TEST_F(GroupAbilityTest, ResultIsNeverNegative) {
  CBushou& leader = Officer(1, 50, 50);
  source_.trait47Penalty = 500;
  GroupAbilityLists lists;
  lists.officerEffects = {3};
  EXPECT_EQ(CalcGroupAbility({&leader}, 0, lists, true, false, false, false), 0);
}

TEST_F(GroupAbilityTest, DominantClassAndGrades) {
  const struct {
    std::int8_t a, b, c, d;
    std::int32_t dominant;
    std::int32_t grade;
  } cases[] = {{70, 70, 50, 50, 11, 1}, {69, 50, 40, 30, 10, 1}, {70, 69, 40, 30, 6, 1},
               {20, 95, 40, 30, 7, 3},  {20, 30, 85, 30, 8, 2},  {20, 30, 40, 59, 10, 0}};
  for (const auto& c : cases) {
    CBushou& b = world_.Bushou(5);
    b.tousotsu = c.a;
    b.buyuu = c.b;
    b.chiryaku = c.c;
    b.seiji = c.d;
    EXPECT_EQ(GetDominantAbilityClass(&b), c.dominant) << int(c.a) << " " << int(c.b);
    EXPECT_EQ(GetBushouAbilityGrade(&b), c.grade) << int(c.a) << " " << int(c.b);
  }
  EXPECT_EQ(GetDominantAbilityIconId(&world_.Bushou(5), 0), -1);
  EXPECT_EQ(GetGiriClass(70), 0);
  EXPECT_EQ(GetGiriClass(40), 1);
  EXPECT_EQ(GetGiriClass(39), 2);
}

// Every term of the group ability answers from tables the test fills; anything unset is 0.
struct TermSource final : IGroupAbilitySource {
  explicit TermSource(fixtures::TestWorld& w) : world(w) {}
  std::int32_t SumTokuseiEffect(const CBushou* b, std::int32_t kind) override {
    return Find(officerEffects, {b, kind});
  }
  const CTokusei* GetTokusei(std::int32_t id) override { return world.Record<CTokusei>(id); }
  std::int32_t GetTokuseiEffect(const CTokusei* t, std::int32_t index) override {
    return Find(traitEffects, {RecordIdOf(t), index});
  }
  std::int32_t GetTokuseiCumulativeValue(const CTokusei* t) override {
    return Find(cumulative, RecordIdOf(t));
  }
  std::int32_t GetClanEffect(const CSeiryoku* clan, std::int32_t e) override {
    return Find(clanEffects, {clan, e});
  }
  std::int32_t GetGundanEffect(const CGundan* corps, std::int32_t e) override {
    return Find(corpsEffects, {corps, e});
  }
  bool IsActiveBase(const CMapObject* o) override { return activeBases.count(o) != 0; }
  std::int32_t SumDesignStat(const CMapObject* base, std::int32_t stat) override {
    return Find(designStats, {base, stat});
  }
  std::int32_t CountDistrictsOfKind(const CMapObject* base, std::int32_t kind) override {
    return Find(districts, {base, kind});
  }
  std::int32_t GetFacilityDistrictBonus(std::int32_t kind) override { return Find(bonus, kind); }
  bool GetCampByte(const CBushou* b, std::int32_t& value) override {
    const auto it = camp.find(b);
    if (it == camp.end()) return false;
    value = it->second;
    return true;
  }
  const void* GetActiveUnit(const CBushou* b) override {
    const auto it = units.find(b);
    return it == units.end() ? nullptr : it->second;
  }
  bool GetUnitCampEffect(const void* unit, std::int32_t& value) override {
    const auto it = unitEffects.find(unit);
    if (it == unitEffects.end()) return false;
    value = it->second;
    return true;
  }
  GroupSides GetSides(const CBushou*) override { return sides; }

  template <class Map>
  static std::int32_t Find(const Map& map, const typename Map::key_type& key) {
    const auto it = map.find(key);
    return it == map.end() ? 0 : it->second;
  }

  fixtures::TestWorld& world;
  std::map<std::pair<const CBushou*, std::int32_t>, std::int32_t> officerEffects;
  std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> traitEffects;
  std::map<std::int32_t, std::int32_t> cumulative;
  std::map<std::pair<const CSeiryoku*, std::int32_t>, std::int32_t> clanEffects;
  std::map<std::pair<const CGundan*, std::int32_t>, std::int32_t> corpsEffects;
  std::set<const CMapObject*> activeBases;
  std::map<std::pair<const CMapObject*, std::int32_t>, std::int32_t> designStats;
  std::map<std::pair<const CMapObject*, std::int32_t>, std::int32_t> districts;
  std::map<std::int32_t, std::int32_t> bonus;
  std::map<const CBushou*, std::int32_t> camp;
  std::map<const CBushou*, const void*> units;
  std::map<const void*, std::int32_t> unitEffects;
  GroupSides sides;
};

class GroupAbilityTermsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = SetGroupAbilitySource(&source_);
    for (ParamId id : kParams) saved_.emplace_back(id, GetParam(id));
    SetParam(ParamId::TOKUSEI_CUMULATIVE_PARAM, 1);
    SetParam(ParamId::SETSUEI_KOUKA_PARAM, 0);
    SetParam(ParamId::KYOUGEKI_KOUKA_PARAM, 0);
    SetParam(ParamId::DELAY_BASE_PARAM, 200);
  }
  void TearDown() override {
    SetGroupAbilitySource(previous_);
    for (auto [id, value] : saved_) SetParam(id, value);
  }
  CBushou& Officer(std::int32_t id, std::int8_t leadership) {
    CBushou& b = world_.Bushou(id);
    b.status = BushouStatus::General;
    b.tousotsu = leadership;
    return b;
  }
  // Gives the officer a counter for a cumulative trait whose first effect value is v and
  // whose cumulative value is c.
  void Cumulative(CBushou& b, std::int32_t trait, std::int32_t counter, std::int32_t v,
                  std::int32_t c) {
    b.SetTempTokusei(world_.Record<CTokusei>(trait), counter);
    source_.traitEffects[{trait, 0}] = v;
    source_.cumulative[trait] = c;
  }
  static GroupAbilityLists Effects(std::vector<std::int32_t> kinds) {
    GroupAbilityLists lists;
    lists.officerEffects = std::move(kinds);
    return lists;
  }

  static constexpr ParamId kParams[] = {ParamId::TOKUSEI_CUMULATIVE_PARAM,
                                        ParamId::SETSUEI_KOUKA_PARAM, ParamId::KYOUGEKI_KOUKA_PARAM,
                                        ParamId::DELAY_BASE_PARAM};
  fixtures::TestWorld world_;
  TermSource source_{world_};
  IGroupAbilitySource* previous_ = nullptr;
  std::vector<std::pair<ParamId, std::int32_t>> saved_;
};

TEST_F(GroupAbilityTermsTest, OfficerEffectsOfEveryMember) {
  CBushou& leader = Officer(1, 50);
  CBushou& deputy = Officer(2, 10);
  source_.officerEffects[{&leader, 2}] = 3;
  source_.officerEffects[{&deputy, 2}] = 4;
  source_.officerEffects[{&deputy, 6}] = 20;
  EXPECT_EQ(CalcGroupAbility({&leader, &deputy}, 0, Effects({2}), false, false, false, false), 57);
  EXPECT_EQ(CalcGroupAbility({&leader, &deputy}, 0, Effects({2, 6}), false, false, false, false),
            77);
}

TEST_F(GroupAbilityTermsTest, CumulativeTraitsByEffectKind) {
  CBushou& leader = Officer(1, 50);
  Cumulative(leader, 46, 2, 5, 12);    // min(5, 10) = 5
  Cumulative(leader, 47, 3, 100, 23);  // min(100, 20) = 20
  Cumulative(leader, 86, 1, 30, 8);    // min(30, 7) = 7
  const struct {
    std::vector<std::int32_t> kinds;
    std::int32_t expected;
  } cases[] = {
      {{}, 50}, {{5}, 50 + 5 - 20}, {{4}, 50 + 5 - 20 + 7}, {{7}, 50 + 7}, {{3}, 50},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CalcGroupAbility({&leader}, 0, Effects(c.kinds), false, false, false, false),
              c.expected)
        << c.kinds.size();
  SetParam(ParamId::TOKUSEI_CUMULATIVE_PARAM, 4);  // (12 - 2) / 4 = 2, (23 - 3) / 4 = 5
  EXPECT_EQ(CalcGroupAbility({&leader}, 0, Effects({5}), false, false, false, false), 50 + 2 - 5);
  leader.SetTempTokusei(world_.Record<CTokusei>(46), 0);  // a counter of 0 adds nothing
  EXPECT_EQ(CalcGroupAbility({&leader}, 0, Effects({5}), false, false, false, false), 50 - 5);
  SetParam(ParamId::TOKUSEI_CUMULATIVE_PARAM, 0);  // outside its range: the terms drop out
  EXPECT_EQ(CalcGroupAbility({&leader}, 0, Effects({4}), false, false, false, false), 50);
}

TEST_F(GroupAbilityTermsTest, TraitPenaltyAboveEverythingGivesZero) {
  CBushou& leader = Officer(1, 50);
  CBushou& deputy = Officer(2, 90);
  Cumulative(deputy, 47, 1, 200, 201);  // 200 subtracted
  EXPECT_EQ(CalcGroupAbility({&leader, &deputy}, 0, Effects({5}), true, false, false, false), 0);
}

TEST_F(GroupAbilityTermsTest, ClanAndCorpsEffectsOncePerDistinctRecord) {
  CSeiryoku* clan = &world_.Seiryoku(2);
  CGundan* corpsA = world_.Record<CGundan>(1);
  CGundan* corpsB = world_.Record<CGundan>(2);
  world_.MakeSeiryokuValid(clan);
  corpsA->SetSeiryoku(clan);
  corpsB->SetSeiryoku(clan);
  CBushou& a = Officer(1, 50);
  CBushou& b = Officer(2, 10);
  CBushou& c = Officer(3, 10);
  a.SetGundan(corpsA);
  b.SetGundan(corpsA);
  c.SetGundan(corpsB);
  source_.clanEffects[{clan, 12}] = 7;
  source_.corpsEffects[{corpsA, 12}] = 100;
  source_.corpsEffects[{corpsB, 12}] = 1000;
  GroupAbilityLists lists;
  lists.clanEffects = {12};
  EXPECT_EQ(CalcGroupAbility({&a, &b, &c}, 0, lists, false, false, false, false),
            50 + 7 + 100 + 1000);
  world_.SetValid(RecordTable::Gundan, 2, false);
  EXPECT_EQ(CalcGroupAbility({&a, &b, &c}, 0, lists, false, false, false, false), 50 + 7 + 100)
      << "invalid corps are skipped";
}

TEST_F(GroupAbilityTermsTest, BasesOfTheGroupCountOnceWhenActive) {
  CBushou& a = Officer(1, 50);
  CBushou& b = Officer(2, 10);
  CBushou& c = Officer(3, 10);
  CKyoten* home = world_.Record<CKyoten>(4);
  CKyoten* away = world_.Record<CKyoten>(5);
  world_.SetActive(home);
  world_.SetActive(away);
  a.location.SetKyoten(home);
  b.location.SetKyoten(home);
  c.location.SetKyoten(away);
  const CMapObject* homeObject = home;
  const CMapObject* awayObject = away;
  source_.activeBases = {homeObject};
  source_.designStats[{homeObject, 17}] = 6;
  source_.designStats[{awayObject, 17}] = 60;
  source_.districts[{homeObject, 3}] = 5;
  source_.districts[{awayObject, 3}] = 5;
  source_.bonus[3] = 2;
  GroupAbilityLists lists;
  lists.designStats = {17};
  lists.facilityKinds = {3};
  EXPECT_EQ(CalcGroupAbility({&a, &b, &c}, 0, lists, false, false, false, false), 50 + 6 + 5 * 2);
  source_.activeBases.insert(awayObject);
  EXPECT_EQ(CalcGroupAbility({&a, &b, &c}, 0, lists, false, false, false, false), 50 + 66 + 8 * 2)
      << "ten districts count as eight";
}

TEST_F(GroupAbilityTermsTest, FullDeputiesTraitLiftsTheFactorTo100) {
  CBushou& leader = Officer(1, 50);
  CBushou& deputy = Officer(2, 90);
  EXPECT_EQ(CalcGroupAbility({&leader, &deputy}, 0, {}, true, false, false, false), 50)
      << "90 x 50 / 100 stays below";
  leader.SetTokusei(106, 1);
  EXPECT_EQ(CalcGroupAbility({&leader, &deputy}, 0, {}, true, false, false, false), 50)
      << "effect value 0 is 0";
  source_.traitEffects[{106, 0}] = 1;
  EXPECT_EQ(CalcGroupAbility({&leader, &deputy}, 0, {}, true, false, false, false), 90);
}

TEST_F(GroupAbilityTermsTest, CampTerm) {
  CBushou& leader = Officer(1, 50);
  CBushou& deputy = Officer(2, 10);
  int unitA = 0, unitB = 0;
  source_.camp[&leader] = 2;
  source_.camp[&deputy] = 3;
  source_.officerEffects[{&leader, 9}] = 4;
  source_.units[&leader] = &unitA;
  source_.units[&deputy] = &unitB;
  source_.unitEffects[&unitA] = 5;
  source_.unitEffects[&unitB] = 1;
  SetParam(ParamId::SETSUEI_KOUKA_PARAM, 10);
  // (E9 4 + W 5 + 10) x H 3
  EXPECT_EQ(CalcGroupAbility({&leader, &deputy}, 0, {}, false, true, false, false), 50 + 19 * 3);
  EXPECT_EQ(CalcGroupAbility({&leader, &deputy}, 0, {}, false, false, false, false), 50);
  source_.camp.clear();
  EXPECT_EQ(CalcGroupAbility({&leader, &deputy}, 0, {}, false, true, false, false), 50)
      << "no camp";
}

TEST_F(GroupAbilityTermsTest, PincerAndSideScale) {
  CBushou& leader = Officer(1, 60);
  source_.officerEffects[{&leader, 10}] = 2;
  SetParam(ParamId::KYOUGEKI_KOUKA_PARAM, 3);
  EXPECT_EQ(CalcGroupAbility({&leader}, 0, {}, false, false, true, true), 60)
      << "no engagement, no scaling";
  source_.sides = {true, 4, 1, 4, 0};
  // (4 - 1) x (2 + 3) = 15 added, then (0 + 4) x 75 / 8 halves it.
  EXPECT_EQ(CalcGroupAbility({&leader}, 0, {}, false, false, true, false), 75);
  EXPECT_EQ(CalcGroupAbility({&leader}, 0, {}, false, false, true, true), 37);
  source_.sides.ownIdleUnits = 4;
  EXPECT_EQ(CalcGroupAbility({&leader}, 0, {}, false, false, false, true), 60)
      << "all idle units: full value";
  source_.sides = {true, 1, 4, 2, 1};
  // (1 - 4) x 5 = -15; (1 + 2) x 45 / 4
  EXPECT_EQ(CalcGroupAbility({&leader}, 0, {}, false, false, true, true), 33);
}

TEST_F(GroupAbilityTermsTest, MissingMembersCountForNothing) {
  CBushou& leader = Officer(1, 50);
  CBushou& deputy = Officer(2, 80);
  source_.officerEffects[{&deputy, 2}] = 4;
  source_.camp[&deputy] = 1;
  source_.sides = {true, 2, 0, 1, 1};
  GroupAbilityLists lists = Effects({2, 4});
  lists.clanEffects = {1};
  lists.designStats = {1};
  lists.facilityKinds = {1};
  // Deputy 80 x 50 / 100 = 40 stays below; effect 4; camp (0 + 0 + 0) x 1; pincer 2 x 0.
  EXPECT_EQ(CalcGroupAbility({&leader, nullptr, &deputy}, 0, lists, true, true, true, true), 54);
  EXPECT_EQ(CalcGroupAbility({nullptr, &deputy}, 0, lists, true, true, true, true), 4);
}

TEST_F(GroupAbilityTermsTest, DelayIsNeverNegative) {
  CBushou& leader = Officer(1, 50);
  EXPECT_EQ(CalcGroupDelay(12, {&leader}), (200 - 50) * 12 / 100);
  EXPECT_EQ(CalcGroupDelay(24, {&leader}), (200 - 50) * 24 / 100);
  Cumulative(leader, 86, 1, 30, 11);  // leadership counts effect kind 7: +10
  EXPECT_EQ(CalcGroupDelay(24, {&leader}), (200 - 60) * 24 / 100);
  SetParam(ParamId::DELAY_BASE_PARAM, 40);
  EXPECT_EQ(CalcGroupDelay(24, {&leader}), 0);
  EXPECT_EQ(CalcGroupDelay(24, {}), 40 * 24 / 100);
}

TEST_F(GroupAbilityTest, InvalidLeaderStillScalesDeputiesByHisLeadership) {
  CBushou& leader = world_.Bushou(3000);  // an unused slot
  leader.tousotsu = 60;
  leader.buyuu = 10;
  ASSERT_FALSE(leader.IsValid());
  CBushou& deputy = Officer(3, 30, 90);
  EXPECT_EQ(CalcGroupAbility({&leader, &deputy}, 1, {}, true, false, false, false), 54);
}

TEST_F(GroupAbilityTest, GoldCostOfOfficers) {
  CBushou& plain = Officer(1, 50, 50);
  EXPECT_EQ(CalcBushouGoldCost(&plain), 100);
  plain.SetFlagField19(3);
  EXPECT_EQ(CalcBushouGoldCost(&plain), 400);

  CBushou& able = Officer(2, 90, 50);
  EXPECT_EQ(CalcBushouGoldCost(&able), 100) << "90 is not above 90";
  able.tousotsuExp = 100;  // effective leadership 91
  EXPECT_EQ(CalcBushouGoldCost(&able), 150);

  CBushou& gifted = Officer(3, 50, 50);
  for (std::int32_t t = 10; t < 15; ++t) world_.MakeTokuseiValid(world_.Record<CTokusei>(t));
  for (std::int32_t t = 10; t < 14; ++t) gifted.SetTokusei(t, 1);
  EXPECT_EQ(CalcBushouGoldCost(&gifted), 100) << "four traits";
  gifted.SetTokusei(14, 1);
  EXPECT_EQ(CalcBushouGoldCost(&gifted), 150);
  world_.SetValid(RecordTable::Tokusei, 14, false);
  EXPECT_EQ(CalcBushouGoldCost(&gifted), 100) << "only valid traits count";
  world_.SetValid(RecordTable::Tokusei, 14, true);

  gifted.SetFlagField19(7);
  gifted.seiji = 95;
  EXPECT_EQ(CalcBushouGoldCost(&gifted), 900);
  EXPECT_EQ(CalcBushouGoldCost(&world_.Bushou(3000)), 0);
  EXPECT_EQ(SumBushouGoldCost({&plain, &able, &gifted}), 400 + 150 + 900);
  EXPECT_EQ(SumBushouGoldCost({}), 0);
}

TEST_F(GroupAbilityTest, TraitValueOnlyWhileHeld) {
  CBushou& b = Officer(1, 50, 50);
  world_.Record<CTokusei>(12)->values[0] = static_cast<std::int16_t>(7);
  world_.Record<CTokusei>(12)->values[1] = static_cast<std::int16_t>(30);
  EXPECT_EQ(GetTokuseiValueIfHeld(&b, 12), 0);
  b.SetTokusei(12, 1);
  EXPECT_EQ(GetTokuseiValueIfHeld(&b, 12), 7);
  EXPECT_EQ(GetTokuseiValueIfHeld(&b, -1), 0);
  EXPECT_EQ(GetTokuseiValueIfHeld(&b, kTokuseiCount), 0);
  CBushou& unused = world_.Bushou(3000);
  unused.SetTokusei(12, 1);
  EXPECT_EQ(GetTokuseiValueIfHeld(&unused, 12), 0);
}

TEST_F(GroupAbilityTest, AbilityColumnSumsReadTheOfficerTable) {
  CBushou& b = Officer(1, 50, 60);
  b.chiryaku = 70;
  b.seiji = 80;
  b.tousotsuExp = 1000;  // effective leadership 60
  EXPECT_EQ(SumAbilityColumns(&b, false), 60 + 60 + 70 + 80);
  EXPECT_EQ(SumAbilityColumns(&b, true), 50 + 60 + 70 + 80);
  // The sums are the four columns' own values.
  std::int32_t effective = 0;
  std::int32_t stored = 0;
  for (std::int32_t column = 14; column <= 17; ++column) {
    effective += GetBushouColumn(column)->value_getter(&b);
    stored += GetBushouColumn(column + 4)->value_getter(&b);
  }
  EXPECT_EQ(SumAbilityColumns(&b, false), effective);
  EXPECT_EQ(SumAbilityColumns(&b, true), stored);
  // The list's display rules count: an officer not shown has 0 in the effective columns.
  b.revealMask = static_cast<std::int16_t>(0xFFF8);
  EXPECT_EQ(SumAbilityColumns(&b, false), 0);
  EXPECT_EQ(SumAbilityColumns(&b, true), 50 + 60 + 70 + 80);
  EXPECT_EQ(SumAbilityColumns(&world_.Bushou(3000), false), 0);
  EXPECT_EQ(SumAbilityColumns(nullptr, true), 0);
}

TEST_F(GroupAbilityTest, AbilityTextStyle) {
  CBushou& b = Officer(1, 50, 50);
  EXPECT_EQ(GetAbilityTextStyle(&b, 1999, false), 0);
  EXPECT_EQ(GetAbilityTextStyle(&b, 2000, false), 14);
  b.SetCondition(1);
  EXPECT_EQ(GetAbilityTextStyle(&b, 2000, false), 2);
  EXPECT_EQ(GetAbilityTextStyle(&b, 2000, true), 14) << "the value itself keeps its style";
}

}  // namespace

namespace {

// The group ability over the world's own records, with no double installed: the world
// answers the trait and clan terms itself.
class GroupAbilityOnTheWorldTest : public ::testing::Test {
 protected:
  CBushou& Leader(std::int8_t valour) {
    CBushou& b = world_.Bushou(7);
    b.status = BushouStatus::General;
    b.buyuu = valour;
    return b;
  }
  CTokusei* Trait(std::int32_t id, std::int32_t kind, std::int16_t value) {
    CTokusei* t = world_.Record<CTokusei>(id);
    world_.MakeTokuseiValid(t);
    t->values[kind] = value;
    return t;
  }

  fixtures::TestWorld world_;
};

TEST_F(GroupAbilityOnTheWorldTest, TraitsAndClanEffectsComeFromTheRecords) {
  CBushou& leader = Leader(40);
  leader.SetTokusei(10, 1);
  Trait(10, 3, 7);
  Trait(11, 3, 500);  // not held
  leader.SetTokusei(12, 1);
  world_.Contract().SetTokuseiTemporary(Trait(12, 3, 30), true);  // counted through the map
  leader.SetTempTokusei(Trait(13, 3, 4), 2);
  leader.SetTokusei(14, 1);  // held, but the record is free
  CSeiryoku* clan = &world_.Seiryoku(2);
  world_.MakeSeiryokuValid(clan);
  CGundan* corps = world_.Record<CGundan>(1);
  corps->SetSeiryoku(clan);
  leader.SetGundan(corps);
  clan->AddEffect(12, 9);

  struct Case {
    const char* name;
    GroupAbilityLists lists;
    std::int32_t expected;
  };
  GroupAbilityLists traitKind3;
  traitKind3.officerEffects = {3};
  GroupAbilityLists traitKind2;
  traitKind2.officerEffects = {2};
  GroupAbilityLists clanEffect12;
  clanEffect12.clanEffects = {12};
  const Case cases[] = {
      {"held traits and the temporary map", traitKind3, 40 + 7 + 4},
      {"another effect kind", traitKind2, 40},
      {"the clan's effect total", clanEffect12, 40 + 9},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CalcGroupAbility({&leader}, 1, c.lists, false, false, false, false), c.expected)
        << c.name;
  }
  EXPECT_EQ(WorldGroupAbilitySource().SumTokuseiEffect(nullptr, 3), 0);

  // Without a world no source answers: only the leader counts.
  world_.DestroyWorldNow();
  EXPECT_EQ(SetGroupAbilitySource(nullptr), nullptr);
}

}  // namespace
