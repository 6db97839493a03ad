// The data the battle's tests load: the parameter file with the battle's keys and the
// battle's messages.
#include "fixtures/params/param_file_builder.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/sim_test_messages.h"
#include "game/core/param_table.h"
#include "game/world/sim_presentation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

TEST(BattleDataFixturesTest, TheBattleParameterFileLoadsItsKeys) {
  fixtures::ParamOverride restore;
  const std::filesystem::path folder =
      std::filesystem::path(::testing::TempDir()) / "battle_param_file";
  std::filesystem::create_directories(folder);
  fixtures::BattleParams params;
  params.attackDamage = 120;
  params.panicTimeBase = 9;
  params.traitInterval = 20;
  params.traitChance = 30;
  params.gaugeRiseWait = 7;
  ASSERT_TRUE(fixtures::WriteBattleParamFile(folder.string(), params));
  LoadParamFile(folder.string());
  EXPECT_EQ(GetParam(ParamId::ATTACK_DAMAGE_PARAM), 120);
  EXPECT_EQ(GetParam(ParamId::PANIC_TIME_BASE), 9);
  EXPECT_EQ(GetParam(ParamId::KAISEN_TOKUSEI_INTERVAL), 20);
  EXPECT_EQ(GetParam(ParamId::KAISEN_TOKUSEI_HATSUDOU_KAKURITSU), 30);
  EXPECT_EQ(GetParam(ParamId::SAIHAI_UP_WAIT), 7);
  std::filesystem::remove_all(folder);

  // The defaults are the table's own.
  fixtures::ApplyBattleParams();
  EXPECT_EQ(GetParam(ParamId::PANIC_TIME_BASE), 8);
  EXPECT_EQ(GetParam(ParamId::ATTACK_DAMAGE_PARAM), 100);
}

TEST(BattleDataFixturesTest, TheBattleMessagesAreInTheTestMessages) {
  ASSERT_TRUE(fixtures::LoadSimTestMessages());
  for (const std::int32_t id : {16586, 16663, 16664, 16717, 16718, 16732, 16733, 16734, 16735,
                                16736, 16737, 16738, 16739}) {
    const std::string text = GetMsgOfArgs(id, nullptr, 0);
    EXPECT_EQ(text.rfind("msg " + std::to_string(id), 0), 0u) << id << ": " << text;
  }
}

}  // namespace
