// Aid and coalition contributions: merit points of a hit, the supporter's aid near the
// request's target base, the daily defence aid at the ward base, the caps, and the queries
// over the bases of running requests.
#include "game/ai/analysis/contribution_accounting.h"

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/test_world.h"
#include "game/ai/diplomacy/clan_relations.h"
#include "game/world/bases/shisetsu_obj.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The outermost of the four distances set below, kept as a constant so that a test can stand a
// unit exactly on it and one unit beyond.
constexpr std::int32_t kReach = 500;

// Clan 0 supports clan 1 in a request aimed at a base of clan 2, and clan 3 has no part in it. The
// unit belongs to clan 0 and starts 300 from the target, within reach, so a test that does not
// move it gets its hits counted.
class ContributionAccountingTest : public ::testing::Test {
 protected:
  ContributionAccountingTest() {
    for (std::int32_t id = 0; id < 4; ++id) clans_.push_back(&world_.Seiryoku(id));
    world_.SetSeiryokuInPlay(clans_);
    world_.StartGame(CGameDate().Set(1560, 4, 1, 0));
    // The parameters are fixed here so that the expected figures do not hang on the default table;
    // the sums in the tests are worked from these values.
    params_.Set(ParamId::GAIKOU_H07_ENGUN_TASSEICOUNTER_KYORI_0, 100)
        .Set(ParamId::GAIKOU_H07_ENGUN_TASSEICOUNTER_KYORI_1, 200)
        .Set(ParamId::GAIKOU_H07_ENGUN_TASSEICOUNTER_KYORI_2, 300)
        .Set(ParamId::GAIKOU_H07_ENGUN_TASSEICOUNTER_KYORI_3, kReach)
        .Set(ParamId::GAIKOU_H07_ENGUN_KOURYAKU_ZOUKAKEISUU_0, 50)
        .Set(ParamId::GAIKOU_H07_ENGUN_KOURYAKU_ZOUKAKEISUU_1, 25)
        .Set(ParamId::GAIKOU_H07_ENGUN_BOUEI_ZOUKAKEISUU_0, 30)
        .Set(ParamId::GAIKOU_H07_ENGUN_BOUEI_ZOUKAKEISUU_1, 20)
        .Set(ParamId::GAIKOU_H07_ENGUN_BOUEI_ZOUKAKEISUU_2, 10)
        .Set(ParamId::GAIKOU_H07_ENGUN_TASSEICOUNTER_SHIKIKEISUU, 100)
        .Set(ParamId::GAIKOU_H07_ENGUN_TASSEICOUNTER_TAIKYUUKEISUU, 100)
        .Set(ParamId::GAIKOU_H07ZV_RENGOUKOUKEN_ZOUKAKEISUU_0, 200);
    home_ = AddBase(10, 0, {0, 0});
    target_ = AddBase(11, 2, {1000, 0});
    ward_ = AddBase(12, 1, {0, 2000});
    unit_ = AddUnit(1, home_, Near(target_, 300));
    // A request needs both its months and its target: setting the months to 0 ends it even while
    // the base stays recorded.
    Supporter().SetEngunMonths(&Requester(), 3);
    Supporter().SetEngunTarget(Requester().GetIndex(), target_);
  }

  CSeiryoku& Supporter() { return *clans_[0]; }
  CSeiryoku& Requester() { return *clans_[1]; }
  CSeiryoku& Enemy() { return *clans_[2]; }

  // The building must stand at its site before RefreshPosition, because the tests measure
  // distances from the base's position. The base then joins its corps and the corps its clan.
  CKyoten* AddBase(std::int32_t id, std::int32_t clan, MapPoint site) {
    CKyoten* base = world_.PlaceKyoten(id, clans_[clan]);
    CShisetsuObj* building = base->GetMainBuilding();
    building->Place(building->GetShisetsu(), site, 0, CShisetsuObj::kStateStanding, false);
    world_.RepairMainBuilding(base);
    base->RefreshPosition();
    CGundan* corps = base->GetGundan();
    corps->AddMemberBase(base);
    clans_[clan]->AddGundan(corps, false);
    return base;
  }
  // Enters the unit at its home base and then sets its position, so it can be listed at one base
  // while standing far from it.
  CButai* AddUnit(std::int32_t id, CKyoten* home, MapPoint at) {
    CButai* unit = world_.PlaceButai(id, home->GetSeiryoku());
    home->AddButai(unit);
    unit->SetPosition(at);
    return unit;
  }
  // The map point dy map units south of the base.
  static MapPoint Near(const CKyoten* base, std::int32_t dy) {
    return {base->GetPosition().x, base->GetPosition().y + dy};
  }
  // Reads a running total, so after several hits a test expects their sum and not the last gain.
  std::int32_t Aid() { return GetAidContribution(&Supporter(), &Requester()); }

  fixtures::TestWorld world_;
  fixtures::ParamOverride params_;
  std::vector<CSeiryoku*> clans_;
  CKyoten* home_ = nullptr;
  CKyoten* target_ = nullptr;
  CKyoten* ward_ = nullptr;
  CButai* unit_ = nullptr;
};

TEST_F(ContributionAccountingTest, AHitOnTheTargetBaseCountsItsSoldierDamage) {
  AccountAttackAid(unit_, target_, 120, 0, 0);
  EXPECT_EQ(Aid(), 120);
  // Negative damage counts 0.
  AccountAttackAid(unit_, target_, -50, 0, 0);
  EXPECT_EQ(Aid(), 120);
}

TEST_F(ContributionAccountingTest, OnlyHitsWithinReachOfTheTargetBaseCount) {
  // At 500 the hit counts in full; at 501 it adds nothing and the total stays 120. The limit
  // itself is within reach.
  unit_->SetPosition(Near(target_, kReach));  // exactly at the reach
  AccountAttackAid(unit_, target_, 120, 0, 0);
  EXPECT_EQ(Aid(), 120);
  unit_->SetPosition(Near(target_, kReach + 1));
  AccountAttackAid(unit_, target_, 120, 0, 0);
  EXPECT_EQ(Aid(), 120);
}

TEST_F(ContributionAccountingTest, HitsOnUnitsCountAShare) {
  CKyoten* enemyHome = AddBase(13, 2, {5000, 5000});
  CButai* atBase = AddUnit(2, enemyHome, {1000, 0});
  // The departure object ties this unit to the target although its home is base 13, and that earns
  // the higher share: 120 at 50 percent is 60.
  atBase->DepartureObject().SetKyoten(target_);
  AccountAttackAid(unit_, atBase, 120, 0, 0);
  EXPECT_EQ(Aid(), 120 * 50 / 100);
  // A unit of the target base's clan elsewhere.
  CButai* roaming = AddUnit(3, enemyHome, {1000, 100});
  AccountAttackAid(unit_, roaming, 120, 0, 0);
  EXPECT_EQ(Aid(), 60 + 120 * 25 / 100);
  // A unit of an uninvolved clan earns nothing.
  CButai* other = AddUnit(4, AddBase(14, 3, {9000, 0}), {1000, 100});
  AccountAttackAid(unit_, other, 120, 0, 0);
  EXPECT_EQ(Aid(), 90);
}

TEST_F(ContributionAccountingTest, MoraleAndDurabilityDamageCountAgainstBases) {
  const std::int64_t maxSoldiers = CKyoten::CalcMaxSoldiers(target_);
  const std::int64_t buildPoints = target_->GetMainBuilding()->GetRequiredBuildPoints();
  // The durability formula divides by the build points, so a zero has to stop the test here.
  ASSERT_GT(buildPoints, 0);
  // Morale damage is a part of 10000 of the base's greatest strength: with 1000 soldiers at most,
  // 500 would give 50, plus the 10 soldiers lost. Durability damage is measured against the build
  // points instead.
  EXPECT_EQ(CalcHitMeritPoints(target_, 10, 500, 0), 10 + maxSoldiers * 500 / 10000);
  EXPECT_EQ(CalcHitMeritPoints(target_, 0, 0, 300), maxSoldiers * 300 / buildPoints);
  // Against a unit only the soldier damage counts.
  EXPECT_EQ(CalcHitMeritPoints(unit_, 10, 500, 300), 10);
}

TEST_F(ContributionAccountingTest, AidStopsAt100000) {
  // 99950 + 120 would be 100070, so the counter has to be cut to the limit.
  Supporter().SetEngunCounter(&Requester(), 99950);
  AccountAttackAid(unit_, target_, 120, 0, 0);
  EXPECT_EQ(Aid(), 100000);
}

TEST_F(ContributionAccountingTest, CoalitionContributionComesFromTheRivalCoalition) {
  CRengou* ours = world_.Record<CRengou>(0);
  CRengou* theirs = world_.Record<CRengou>(1);
  world_.MakeRengouValid(ours, &Supporter());
  world_.MakeRengouValid(theirs, &Enemy());
  AccountRengouContribution(unit_, target_, 120, 0, 0);
  EXPECT_EQ(Supporter().GetRengouValue(), 0);  // the supporter is in no coalition yet
  Supporter().SetRengou(ours);
  AccountRengouContribution(unit_, target_, 120, 0, 0);
  EXPECT_EQ(Supporter().GetRengouValue(), 0);  // nor is the enemy
  Enemy().SetRengou(theirs);
  AccountRengouContribution(unit_, target_, 120, 0, 0);
  // The factor of 200 percent doubles the damage of 120. Both clans must be in a coalition, and
  // not in the same one, as the next step shows by leaving the value at 240.
  EXPECT_EQ(Supporter().GetRengouValue(), 240);
  Enemy().SetRengou(ours);
  AccountRengouContribution(unit_, target_, 120, 0, 0);
  EXPECT_EQ(Supporter().GetRengouValue(), 240);
  Enemy().SetRengou(theirs);
  // 99900 + 240 would pass the limit, so the value stops at 100000.
  Supporter().SetRengouValue(99900);
  AccountRengouContribution(unit_, target_, 120, 0, 0);
  EXPECT_EQ(Supporter().GetRengouValue(), 100000);
}

TEST_F(ContributionAccountingTest, DefenceAidGrowsByPresenceOrDistance) {
  Supporter().SetEngunDefence(Requester().GetIndex(), ward_);
  const struct {
    // Each distance is the last one of its band, so a limit still belongs to the nearer band: 300
    // earns 10 and 301 nothing.
    std::int32_t distance, gain;
  } cases[] = {{100, 30}, {200, 20}, {300, 10}, {301, 0}};
  for (const auto& c : cases) {
    // The counter is set back for each case, so the gains do not add up across the table.
    Supporter().SetEngunCounter(&Requester(), 1000);
    unit_->SetPosition(Near(ward_, -c.distance));
    AccountDefenceAid(&Supporter());
    EXPECT_EQ(Aid(), 1000 + c.gain) << c.distance;
  }
  // A unit at the ward base gives 100 a day whatever the distances.
  ward_->AddButai(unit_);
  // At 5000 the unit is beyond every band, so the gain can only come from its being entered at the
  // ward base. Two days give 200.
  unit_->SetPosition(Near(ward_, 5000));
  Supporter().SetEngunCounter(&Requester(), 1000);
  AccountDefenceAid(&Supporter());
  AccountDefenceAid(&Supporter());
  EXPECT_EQ(Aid(), 1200);
  Supporter().SetEngunCounter(&Requester(), 99950);
  AccountDefenceAid(&Supporter());
  EXPECT_EQ(Aid(), 100000);
}

TEST_F(ContributionAccountingTest, DefenceAidWithoutUnitsIsNothing) {
  Supporter().SetEngunDefence(Requester().GetIndex(), ward_);
  // The supporter's only unit is taken off its base's list, and the counter starts at 1000 so that
  // a gain or a reset would both be seen.
  home_->RemoveButai(unit_);
  Supporter().SetEngunCounter(&Requester(), 1000);
  AccountDefenceAid(&Supporter());
  EXPECT_EQ(Aid(), 1000);
  // A missing clan must be accepted; the call has no result to compare and only has to return.
  AccountDefenceAid(nullptr);
}

TEST_F(ContributionAccountingTest, TheBasesOfRunningRequestsAreFound) {
  Supporter().SetEngunDefence(Requester().GetIndex(), ward_);
  EXPECT_TRUE(IsSupportTargetBase(&Supporter(), target_));
  EXPECT_TRUE(IsSupportWardBase(&Supporter(), ward_));
  EXPECT_FALSE(IsSupportTargetBase(&Supporter(), ward_));
  EXPECT_FALSE(IsSupportWardBase(&Supporter(), target_));
  CKyoten* base = nullptr;
  CSeiryoku* owner = nullptr;
  EXPECT_TRUE(FindSupportTargetOf(&Supporter(), &Enemy(), &base, &owner));
  EXPECT_EQ(base, target_);
  EXPECT_EQ(owner, &Enemy());
  // The requester owns the ward base, which is defended and not attacked, so it does not count as
  // a support target.
  EXPECT_FALSE(FindSupportTargetOf(&Supporter(), &Requester(), &base, &owner));
  // Neither a supporter nor places for the results are given, and the answer is still a plain no.
  EXPECT_FALSE(FindSupportTargetOf(nullptr, &Enemy(), nullptr, nullptr));
  // Both bases stay recorded, yet neither is found once the request has no months left.
  Supporter().SetEngunMonths(&Requester(), 0);
  EXPECT_FALSE(IsSupportTargetBase(&Supporter(), target_));
  EXPECT_FALSE(IsSupportWardBase(&Supporter(), ward_));
}

}  // namespace
