// What creating and ending units ask of the later subsystems: map markers, quest events,
// targeting orders, the dispatch balloon and the captor's decision on a daimyou.
#include "game/army/butai_hooks.h"

#include "game/army/butai.h"
#include "game/army/butai_cleanup.h"
#include "game/army/butai_create.h"
#include "game/army/officer_fates.h"
#include "game/save/system_config.h"
#include "tests/game/army/army_end_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using HookQuestEvent = army_test::ButaiHooksRecorder::QuestEvent;

class ButaiHooksTest : public army_test::ArmyEndTest {
 protected:
  CButai* Send(std::vector<CBushou*> officers, bool quiet) {
    baseA_->SetSoldiers(std::max(baseA_->GetSoldiers(), 1000));
    CEntityRef to;
    to.SetKyoten(baseB_);
    return DispatchButaiFromKyoten(officers, baseA_, 300, 0, 0, 50, to, true, quiet, true);
  }
};

TEST_F(ButaiHooksTest, MarkersQuestEventsAndTargetingOrdersFollowTheUnitsLife) {
  CButai* entering = Send({Officer(60, baseA_)}, true);
  CButai* emptied = Send({Officer(61, baseA_)}, true);
  CButai* beaten = Send({Officer(62, baseA_)}, true);
  ASSERT_NE(beaten, nullptr);
  const std::int32_t a = entering->GetIndex();
  const std::int32_t b = emptied->GetIndex();
  const std::int32_t c = beaten->GetIndex();
  EXPECT_EQ(hooks_.markers, (std::vector<std::int32_t>{a, b, c}));

  ButaiEnterKyoten(entering, baseB_, true, false);
  emptied->SetSoldiers(0);
  RemoveEmptyButai();
  DestroyButai(beaten, nullptr, nullptr, false);

  EXPECT_EQ(hooks_.released, (std::vector<std::int32_t>{a, b}));
  EXPECT_EQ(hooks_.questEvents, (std::vector<HookQuestEvent>{{1, b}, {1, c}}));
  EXPECT_EQ(hooks_.dropped, (std::vector<std::int32_t>{a, b, c}));
}

TEST_F(ButaiHooksTest, ThePlayersUnitShowsItsBestOfficersTraitAsItMarchesOut) {
  const auto makeTrait = [&](std::int32_t id, std::int8_t tier, std::int8_t category) {
    CTokusei* trait = world_.World().GetTokusei(id);
    world_.MakeTokuseiValid(trait);
    trait->tier = tier;
    trait->category = category;
    trait->activationClass = 0;
    trait->values[7] = 5;
    return trait;
  };
  CTokusei* low = makeTrait(10, 1, 2);
  CTokusei* high = makeTrait(11, 3, 2);
  CTokusei* excluded = makeTrait(12, 4, 9);
  CBushou* commander = Officer(60, baseA_);
  CBushou* member = Officer(61, baseA_);
  commander->SetTokusei(10, 1);
  member->SetTokusei(11, 1);
  member->SetTokusei(12, 1);
  ASSERT_NE(Send({commander, member}, false), nullptr);
  ASSERT_EQ(hooks_.balloons.size(), 1u);
  EXPECT_EQ(hooks_.balloons[0].trait, high);
  EXPECT_EQ(hooks_.balloons[0].index, 4);
  static_cast<void>(low);
  static_cast<void>(excluded);

  // A quiet dispatch announces nothing.
  ASSERT_NE(Send({Officer(62, baseA_)}, true), nullptr);
  EXPECT_EQ(hooks_.balloons.size(), 1u);
}

TEST_F(ButaiHooksTest, ThePlayerDecidesOnACapturedDaimyou) {
  CSystemOptions saved = CSystemConfig::GetInstance().GetOptions();
  CSystemOptions options = saved;
  options.Set(51, 1);
  CSystemConfig::GetInstance().SetOptions(options);
  // The lord of the other clan, at a base that is not its last, captured by the player.
  CKyoten* second = PlaceBase(21, other_);
  second->SetFlag(19, 1);  // its defenders are captured
  CBushou* lord = Officer(80, second);
  other_->SetDaimyou(lord);
  CEntityRef there;
  there.SetKyoten(second);
  CButai* victor = world_.PlaceButai(40, player_);
  victor->Officers().push_back(Officer(63, baseA_));
  victor->SetSoldiers(1000);
  ButaiStepNotice notice;

  hooks_.executeDaimyou = false;
  ResolveDefeatedOfficers(second, victor, &notice);
  EXPECT_TRUE(deaths_.killed.empty());
  EXPECT_EQ(notice.kind, 5);
  EXPECT_EQ(lord->GetLocationKyoten(), baseC_);  // he escapes to his clan's nearest base

  hooks_.executeDaimyou = true;
  SetBushouStatus(lord, BushouStatus::General, &there);
  ResolveDefeatedOfficers(second, victor, &notice);
  EXPECT_EQ(deaths_.killed, (std::vector<std::int32_t>{lord->GetIndex()}));
  CSystemConfig::GetInstance().SetOptions(saved);
}

}  // namespace
