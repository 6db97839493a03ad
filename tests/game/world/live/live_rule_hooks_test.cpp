// The live small-rule hooks: installed with the other live contracts, a base given up leaves
// the corps' instructions and is abandoned, a map point belongs to the nearest base, the
// portrait sets switch faces, and a player clan's kept policies are renewed when the command
// phase opens.
#include "game/world/live/live_rule_hooks.h"

#include "game/army/butai.h"
#include "game/sim_seams.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_setup.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/bases/shisetsu_obj_rules.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seisaku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_targets.h"
#include "game/world/live/live_contracts.h"
#include "game/world/officers/bushou.h"
#include "game/world/rules/lifecycle/portrait_sets.h"
#include "game/world/rules/world_passes.h"
#include "game/world/rules/world_small_rules.h"
#include "tests/game/world/rules/bushou_rules_world.h"
#include "tests/game/world/rules/death_rules_double.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace {

class LiveRuleHooksTest : public rules_test::BushouRulesWorld, public testing::Test {
 protected:
  LiveRuleHooksTest() : BushouRulesWorld(true) {
    world_.SetSeiryokuInPlay({clanA, clanB});
    InstallSimulationSeams();
  }
  ~LiveRuleHooksTest() override { RemoveSimulationSeams(); }

  rules_test::DeathRulesDouble deaths_;
};

// One wired answer: the live hook and the rule it stands for, each from the same start, and
// the value expected.
struct LiveHookRow {
  const char* what;
  std::function<std::int32_t()> live;
  std::function<std::int32_t()> rule;
  std::int32_t expected;
};

void ExpectLiveHookRows(const std::vector<LiveHookRow>& rows) {
  for (const LiveHookRow& row : rows) {
    EXPECT_EQ(row.live(), row.expected) << row.what;
    EXPECT_EQ(row.rule(), row.expected) << row.what << " (the rule itself)";
  }
}

// Base 101 of corps 11 is given up. Corps 11 targets base 200 with a marked unit of base
// 101; corps 20 targets base 101 with a marked unit of base 200; corps 10 holds base 101 as
// its one designated base (operation mode 2).
class LiveRuleHooksInstructionsTest : public LiveRuleHooksTest {
 protected:
  LiveRuleHooksInstructionsTest() {
    own_ = UnitOf(60, baseA2);
    enemy_ = UnitOf(61, baseB);
  }
  CButai* UnitOf(std::int32_t id, CKyoten* base) {
    CButai* unit = world_.PlaceButai(id, base->GetSeiryoku());
    world_.SetUnitOwner(unit, base);
    base->AddButai(unit);
    return unit;
  }
  void Arrange() {
    SetCorpsTarget(corpsA2, baseB, {own_}, 0);
    SetCorpsTarget(corpsB, baseA2, {enemy_}, 0);
    corpsA->SetOperationMode(2);
    corpsA->SetDesignatedBase(0, baseA2);
  }
  // One bit for each instruction that still names base 101 or its unit.
  std::int32_t Remaining() const {
    return (HasCorpsTargetMark(own_) ? 1 : 0) | (corpsA2->GetTarget() != nullptr ? 2 : 0) |
           (corpsB->GetTarget() == baseA2 ? 4 : 0) | (HasCorpsTargetMark(enemy_) ? 8 : 0) |
           (corpsA->GetDesignatedBase(0) != nullptr ? 16 : 0) |
           (corpsA->GetOperationMode() != 0 ? 32 : 0);
  }

  CButai* own_ = nullptr;
  CButai* enemy_ = nullptr;
};

TEST_F(LiveRuleHooksInstructionsTest, ABaseGivenUpFirstLeavesEveryCorpsInstruction) {
  Arrange();
  ASSERT_EQ(Remaining(), 63) << "every instruction in place";
  ExpectLiveHookRows({
      {"the checks of a base given up",
       [this] {
         Arrange();
         GetLiveWorldRuleHooks().RunKyotenChecks(baseA2);
         return Remaining();
       },
       [this] {
         Arrange();
         ReleaseKyotenFromInstructions(baseA2);
         return Remaining();
       },
       0},
  });
  // A base that no instruction names changes none of them.
  Arrange();
  GetLiveWorldRuleHooks().RunKyotenChecks(baseA);
  EXPECT_EQ(Remaining(), 63);
  GetLiveWorldRuleHooks().RunKyotenChecks(nullptr);
}

// Bases 100, 101 and 200 stand apart on the map; a point belongs to the nearest of them.
TEST_F(LiveRuleHooksTest, AMapPointBelongsToTheNearestBase) {
  const auto site = [this](CKyoten* base, MapPoint point) {
    CShisetsuObj* building = base->GetMainBuilding();
    building->Place(building->GetShisetsu(), point, 0, CShisetsuObj::kStateStanding, false);
    world_.RepairMainBuilding(base);
    base->RefreshPosition();
  };
  site(baseA, {640, 640});
  site(baseA2, {6400, 640});
  site(baseB, {640, 6400});
  const auto row = [](const char* what, MapPoint point, const CKyoten* expected) {
    return LiveHookRow{what,
                       [point] {
                         const CKyoten* base = GetLiveWorldRuleHooks().FindKyotenAtPoint(point);
                         return base != nullptr ? base->GetIndex() : -1;
                       },
                       [point] {
                         const CKyoten* base = FindNearestKyoten(point);
                         return base != nullptr ? base->GetIndex() : -1;
                       },
                       expected->GetIndex()};
  };
  ExpectLiveHookRows({
      row("beside base 100", baseA->GetPosition(), baseA),
      row("nearer base 101", {baseA2->GetPosition().x - 10, baseA->GetPosition().y}, baseA2),
      row("nearer base 200", {baseB->GetPosition().x, baseB->GetPosition().y + 50}, baseB),
  });
  // A mine linked to base 100 but standing by base 200 is relinked to base 200.
  CShisetsuObj* mine = world_.World().AllocShisetsuObj();
  mine->Place(world_.World().GetShisetsu(56), {640, 6460}, 0, CShisetsuObj::kStateStanding, false);
  AttachShisetsuToKyoten(mine, baseA);
  ASSERT_EQ(mine->GetKyoten(), baseA);
  RelinkBuildingsToKyoten();
  EXPECT_EQ(mine->GetKyoten(), baseB);
}

// The portrait hooks are the portrait rules: a set switched on gives its officers the set's
// face, switched off takes it back; a face that is no longer available (a downloadable face
// not installed) goes back to the officer's own face.
TEST_F(LiveRuleHooksTest, ThePortraitHooksSwitchTheOfficersFaces) {
  constexpr std::int16_t kOwnFace = 417;
  const auto face = [this](std::int32_t officer, std::int16_t current) {
    CBushou& record = world_.Bushou(officer);
    record.SetKaoId(current);
    record.SetLargeKaoId(kOwnFace);
    return &record;
  };
  const auto row = [&](const char* what, std::int32_t officer, std::int16_t before,
                       std::function<void()> live, std::function<void()> rule,
                       std::int32_t expected) {
    return LiveHookRow{what,
                       [=] {
                         CBushou* record = face(officer, before);
                         live();
                         return record->kaoId;
                       },
                       [=] {
                         CBushou* record = face(officer, before);
                         rule();
                         return record->kaoId;
                       },
                       expected};
  };
  IWorldRuleHooks& hooks = GetLiveWorldRuleHooks();
  ExpectLiveHookRows({
      row(
          "set A on", 417, kOwnFace, [&] { hooks.ApplyPortraitSetA(true); },
          [] { ApplyPortraitSetA(true); }, 7500),
      row(
          "set A off", 417, 7500, [&] { hooks.ApplyPortraitSetA(false); },
          [] { ApplyPortraitSetA(false); }, kOwnFace),
      row(
          "set B on", 591, kOwnFace, [&] { hooks.ApplyPortraitSetB(true); },
          [] { ApplyPortraitSetB(true); }, 7810),
      row(
          "set B off", 591, 7810, [&] { hooks.ApplyPortraitSetB(false); },
          [] { ApplyPortraitSetB(false); }, kOwnFace),
      row(
          "a missing downloadable face", 12, 7121, [&] { hooks.RestoreMissingPortraits(); },
          [] { RestoreMissingPortraits(); }, kOwnFace),
      row(
          "downloadable portraits, none installed", 12, 7121, [&] { hooks.ApplyDlcPortraits(); },
          [] { ApplyDlcPortraits(); }, 7121),
  });
  // The portrait option reaches the sets through the installed hooks.
  CSystemOptions& options = Options();
  const std::int32_t option = options.Get(33);
  face(417, kOwnFace);
  options.Set(33, 1);
  ApplyPortraitOption();
  EXPECT_EQ(world_.Bushou(417).kaoId, 7500);
  options.Set(33, 0);
  ApplyPortraitOption();
  EXPECT_EQ(world_.Bushou(417).kaoId, kOwnFace);
  options.Set(33, option);
}

TEST_F(LiveRuleHooksTest, ABaseGivenUpIsAbandoned) {
  AbandonKyotenChecked(baseA2);
  EXPECT_FALSE(baseA2->IsOnMap());
  EXPECT_EQ(baseA2->GetMainBuilding(), nullptr);
}

TEST_F(LiveRuleHooksTest, TheCommandPhaseRenewsThePlayersKeptPolicies) {
  clanA->SetPlayer(true);
  CSeisaku* policy = world_.Record<CSeisaku>(7);
  std::strcpy(policy->name, "policy");
  policy->baseCost = 40;
  policy->maxInnovation = 10000;
  clanA->SetPolicyInForce(7, true);
  clanA->GetGundan(0)->SetGold(100);
  StartCommandPhaseUpkeep();
  EXPECT_TRUE(clanA->IsPolicyAdopted(7));
  EXPECT_EQ(clanA->GetGundan(0)->GetGold(), 60);
}

}  // namespace
