// World commands run from a loaded script file by a trigger pass: the executor hands each
// record's operands to its command.
#include "fixtures/world/doubles/quest_world_services_double.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/quest/quest_commands.h"
#include "game/world/turn/expense_ledger.h"
#include "game/world/turn/game_state.h"
#include "tests/game/world/quest/quest_test_support.h"
#include "tests/game/world/rules/bushou_rules_world.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using fixtures::QuestCommand;
using fixtures::QuestWords;

constexpr std::int32_t kScriptPlayerHouse = 11;
constexpr std::int32_t kScriptRivalHouse = 22;

// Clan 1 (house code 11) is the player's clan with its lord corps; clan 2 (house code 22) a
// computer clan. Each test runs one type-0 event of file 0.
class QuestScriptWorldTest : public rules_test::BushouRulesWorld, public testing::Test {
 protected:
  QuestScriptWorldTest() {
    clanA->SetHouseCode(kScriptPlayerHouse);
    clanB->SetHouseCode(kScriptRivalHouse);
    clanA->SetPlayer(true);
    world_.GameState().PlayerGundan = corpsA;
    world_.GameState().SetWatchMode(false);
    GetKinLedger().Clear();
  }
  ~QuestScriptWorldTest() override { GetKinLedger().Clear(); }

  void RunScript(std::vector<QuestWords> script) {
    fixtures::QuestEventDesc event;
    event.script0 = std::move(script);
    fixtures::QuestScriptDesc desc;
    desc.events = {event};
    engine_.AddScript("w.bsf", desc);
    engine_.Load();
    engine_.Manager().CheckQuests(1);
  }

  fixtures::QuestWorldServicesDouble services_;
  quest_test::QuestEngine engine_;
};

TEST_F(QuestScriptWorldTest, StockStrategyAndFriendshipCommandsReachTheWorld) {
  corpsA->SetGold(1000);
  corpsB->SetGold(1000);
  corpsA->SetOperationMode(1);
  corpsB->SetOperationMode(4);
  RunScript({QuestCommand(420, {-2, 1, -500}), QuestCommand(420, {kScriptRivalHouse, 1, -500}),
             QuestCommand(1310, {-2, 2}), QuestCommand(1310, {kScriptRivalHouse, 2}),
             QuestCommand(1270, {kScriptRivalHouse, 150}), QuestCommand(20, {1, 1})});

  EXPECT_EQ(corpsA->GetGold(), 500);
  EXPECT_EQ(corpsB->GetGold(), 500);
  // Only the player's lord corps books its gold.
  EXPECT_EQ(GetKinLedger().GetCategory(7, false), 500);
  EXPECT_EQ(corpsA->GetOperationMode(), 1);  // the player's clan is left alone
  EXPECT_EQ(corpsB->GetOperationMode(), 3);
  EXPECT_EQ(clanB->GetRelation(clanA->GetIndex())->GetFriendship(), 100);
  // The script ran on to its last record.
  EXPECT_TRUE(engine_.Manager().GetFileState(0)->TestFlag(1));
}

TEST_F(QuestScriptWorldTest, AnUnknownClanLeavesEveryCorpsAlone) {
  corpsA->SetGold(1000);
  corpsB->SetGold(1000);
  RunScript({QuestCommand(420, {999, 1, -500}), QuestCommand(1270, {999, 50})});
  EXPECT_EQ(corpsA->GetGold(), 1000);
  EXPECT_EQ(corpsB->GetGold(), 1000);
  EXPECT_EQ(GetKinLedger().GetCategory(7, false), 0);
}

}  // namespace
