/*
 * Drives the quest commands' effects on a small test world and checks what they change and what
 * they leave alone. Quest states are written straight into the game state, while parent links come
 * from a quest data source that the abandon test installs for its own scope. The tests then call
 * an effect, such as abandoning, joining a clan or changing a portrait, and read the officers,
 * bases, corps and services back. The last test calls the base ordering directly, one pair at a
 * time. The clans' house codes are set in the fixture, because one joining call finds its clan by
 * code.
 */
#include "game/world/quest/quest_world_effects.h"

#include "fixtures/world/doubles/quest_world_services_double.h"
#include "game/army/butai.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/quest/quest_world_commands.h"
#include "game/world/records/quest.h"
#include "game/world/turn/game_state.h"
#include "tests/game/world/rules/bushou_rules_world.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Quests of one step each with a parent per id, installed for the object's lifetime.
class ParentedQuestData final : public IQuestData {
 public:
  // Installing happens in the initializer list: SetQuestData hands back the source that was
  // active, and previous_ keeps it for the destructor. Objects of this type must therefore end in
  // reverse order of their creation.
  explicit ParentedQuestData(std::map<std::int32_t, std::int32_t> parents)
      : parents_(std::move(parents)), previous_(SetQuestData(this)) {}
  ~ParentedQuestData() { SetQuestData(previous_); }
  // A copy would put previous_ back a second time when it is destroyed, perhaps after another
  // source was installed.
  ParentedQuestData(const ParentedQuestData&) = delete;
  ParentedQuestData& operator=(const ParentedQuestData&) = delete;

  // Map keys are unique, so the count is 1 for a listed quest and 0 for an unknown one.
  std::int32_t GetStepCount(std::int32_t quest) const override {
    return static_cast<std::int32_t>(parents_.count(quest));
  }
  std::int32_t GetStepValue(std::int32_t quest, std::int32_t) const override {
    return parents_.count(quest) != 0 ? 0 : -1;
  }
  const char* GetStepText(std::int32_t, std::int32_t) const override { return ""; }
  const char* GetStepResultText(std::int32_t, std::int32_t) const override { return ""; }
  const char* GetTitle(std::int32_t) const override { return ""; }
  const char* GetSummary(std::int32_t) const override { return ""; }
  std::int32_t GetKind(std::int32_t) const override { return -1; }
  std::int32_t GetValueA(std::int32_t) const override { return -1; }
  std::int32_t GetValueB(std::int32_t) const override { return -1; }
  std::int32_t GetDataValue(std::int32_t) const override { return -1; }
  // -1 stands both for a listed quest without a parent and for an unknown quest, so callers cannot
  // tell the two apart here.
  std::int32_t GetParent(std::int32_t quest) const override {
    const auto it = parents_.find(quest);
    return it != parents_.end() ? it->second : -1;
  }
  std::int32_t GetTargets(std::int32_t, QuestTarget*, std::int32_t) const override { return 0; }

 private:
  std::map<std::int32_t, std::int32_t> parents_;
  const IQuestData* previous_;
};

class QuestWorldEffectsTest : public rules_test::BushouRulesWorld, public testing::Test {
 protected:
  QuestWorldEffectsTest() {
    clanA->SetHouseCode(11);
    clanB->SetHouseCode(22);
    clanA->SetPlayer(true);
    world_.GameState().PlayerGundan = corpsA;
  }

  fixtures::QuestWorldServicesDouble services_;
};

// Quest 5 runs with sub-quests 6 (running) and 7 (not started); 8, 9 and 10 are over.
TEST_F(QuestWorldEffectsTest, AbandoningCancelsRunningQuestsAndKeepsFinishedOnes) {
  ParentedQuestData data({{5, -1}, {6, 5}, {7, 5}, {8, -1}, {9, -1}, {10, -1}});
  CGameState& state = world_.GameState();
  // Pairs of quest id and state: 0 is not started, 1 is running, and 2, 3 and 4 are the finished
  // states that must survive.
  const std::pair<std::int32_t, std::int32_t> before[] = {{5, 1}, {6, 1}, {7, 0},
                                                          {8, 2}, {9, 3}, {10, 4}};
  for (const auto& [quest, s] : before) state.QuestStates[quest] = static_cast<std::uint8_t>(s);

  CBushou* marked = Serve(180, baseA);
  // Two neighbouring fields get values so that the test shows which one is reset: field 47 is
  // cleared and field 51 keeps its 2. The two base settings below are paired in the same way.
  marked->SetField47(1);
  marked->SetField51(2);
  SetQuestBaseSettingA(baseA, 1);
  SetQuestBaseSettingB(baseA, 3);
  corpsB->SetOperationMode(2);
  corpsB->SetDesignatedBase(0, baseA);
  services_.SetMapDisplaySwitch(true);

  AbandonAllQuests(world_.World());

  // Quest 7 goes from 0 to 4 although it never started, because its parent 5 was running. Quests 8
  // and 9 keep 2 and 3.
  const std::pair<std::int32_t, std::int32_t> after[] = {{5, 4}, {6, 4}, {7, 4},
                                                         {8, 2}, {9, 3}, {10, 4}};
  for (const auto& [quest, s] : after) EXPECT_EQ(state.GetQuestState(quest), s) << quest;
  EXPECT_EQ(marked->GetField47(), 0);
  EXPECT_EQ(marked->GetField51(), 2);
  EXPECT_EQ(GetQuestBaseSettingA(baseA), 0);
  EXPECT_EQ(GetQuestBaseSettingB(baseA), 3);
  EXPECT_EQ(corpsB->GetOperationMode(), 0);
  EXPECT_EQ(corpsB->GetDesignatedBase(0), nullptr);
  EXPECT_FALSE(services_.GetMapDisplaySwitch());
}

TEST_F(QuestWorldEffectsTest, JoiningAClanMovesTheOfficerToTheLordsPlace) {
  CBushou* officer = Serve(181, baseA2);
  JoinClanByQuest(officer, clanB);
  EXPECT_EQ(officer->GetSeiryoku(), clanB);
  // The officer served at baseA2, so baseB can come only from the join.
  EXPECT_EQ(officer->GetLocationKyoten(), baseB);

  // A lord, a minor or a gone officer does not move.
  JoinClanByQuest(&world_.Bushou(90), clanB);
  EXPECT_EQ(world_.Bushou(90).GetSeiryoku(), clanA);
  CBushou* minor = Serve(182, baseA);
  minor->SetStatus(BushouStatus::Underage);
  // This form takes ids: officer 182 and house code 22, which the fixture gave to clanB.
  QuestJoinClan(world_.World(), 182, 22);
  EXPECT_EQ(minor->GetLocationKyoten(), baseA);
}

TEST_F(QuestWorldEffectsTest, APortraitChangeNeedsTheMatchingFaceButAlwaysSetsTheLargeOne) {
  CBushou& officer = world_.Bushou(338);
  // 77 is not the face that change 0 looks for, so kaoId stays, yet largeKaoId still goes from 5
  // to 0.
  officer.kaoId = 77;
  officer.largeKaoId = 5;
  ApplyPortraitChange(world_.World(), 0);
  EXPECT_EQ(officer.kaoId, 77);
  EXPECT_EQ(officer.largeKaoId, 0);

  CBushou& voiced = world_.Bushou(737);
  // Face 30 matches change 7, so both portraits become 9530 and the voice type is set as well.
  voiced.kaoId = 30;
  ApplyPortraitChange(world_.World(), 7);
  EXPECT_EQ(voiced.kaoId, 9530);
  EXPECT_EQ(voiced.largeKaoId, 9530);
  EXPECT_EQ(voiced.GetVoiceType(), 11);

  // No expectation follows: the call just has to return.
  ApplyPortraitChange(world_.World(), 10);
}

// The expected order is empty main castle, empty branch, occupied main castle, occupied branch.
// Emptiness weighs more than being a main castle, which is why emptyBranch comes before baseA.
TEST_F(QuestWorldEffectsTest, QuestBaseOrderPutsEmptyCastlesFirst) {
  CKyoten* emptyMain = MakeBase(102, corpsA);
  CKyoten* emptyBranch = MakeBase(103, corpsA);
  world_.SetHonjou(emptyBranch, false);
  CKyoten* fullBranch = MakeBase(104, corpsA);
  world_.SetHonjou(fullBranch, false);
  Serve(183, fullBranch);
  // baseA holds its lord: a main castle with a resident.
  EXPECT_TRUE(QuestBaseOrder(emptyMain, emptyBranch));
  EXPECT_FALSE(QuestBaseOrder(emptyBranch, emptyMain));
  EXPECT_TRUE(QuestBaseOrder(emptyBranch, baseA));
  EXPECT_TRUE(QuestBaseOrder(baseA, fullBranch));
  EXPECT_FALSE(QuestBaseOrder(fullBranch, baseA));
  // A comparison used for sorting must not put one of two equal-ranking bases first, so this pair
  // answers false.
  EXPECT_FALSE(QuestBaseOrder(baseA, baseA2));
}

}  // namespace
