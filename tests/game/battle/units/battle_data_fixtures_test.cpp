// The data the battle's tests load: the parameter file with the battle's keys, the battle's
// messages, and the tactics with their effect kinds.
#include "fixtures/battle/battle_tactics.h"
#include "fixtures/params/param_file_builder.h"
#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "fixtures/world/sim_test_messages.h"
#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"
#include "game/world/sim_presentation.h"
#include "game/world/tactics/senpou_kouka.h"
#include "game/world/world_accessors.h"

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
  // Damage 120 and panic base 9 differ from the defaults of 100 and 8 checked at the end, so a
  // load that changed nothing could not pass.
  params.attackDamage = 120;
  params.panicTimeBase = 9;
  params.traitInterval = 20;
  params.traitChance = 30;
  params.gaugeRiseWait = 7;
  ASSERT_TRUE(fixtures::WriteBattleParamFile(folder.string(), params));
  // Takes the folder, not a file name; the values are then in the parameter table, which is why
  // the folder can be removed before the defaults are applied.
  LoadParamFile(folder.string());
  EXPECT_EQ(GetParam(ParamId::ATTACK_DAMAGE_PARAM), 120);
  EXPECT_EQ(GetParam(ParamId::PANIC_TIME_BASE), 9);
  EXPECT_EQ(GetParam(ParamId::KAISEN_TOKUSEI_INTERVAL), 20);
  EXPECT_EQ(GetParam(ParamId::KAISEN_TOKUSEI_HATSUDOU_KAKURITSU), 30);
  EXPECT_EQ(GetParam(ParamId::SAIHAI_UP_WAIT), 7);
  std::filesystem::remove_all(folder);

  // The defaults are the table's own.
  fixtures::ApplyBattleParams();
  // Back from 9 to 8, and the damage from 120 to 100, which shows that applying the defaults
  // replaces what the file had loaded.
  EXPECT_EQ(GetParam(ParamId::PANIC_TIME_BASE), 8);
  EXPECT_EQ(GetParam(ParamId::ATTACK_DAMAGE_PARAM), 100);
}

TEST(BattleDataFixturesTest, TheBattleMessagesAreInTheTestMessages) {
  ASSERT_TRUE(fixtures::LoadSimTestMessages());
  for (const std::int32_t id : {16586, 16663, 16664, 16717, 16718, 16732, 16733, 16734, 16735,
                                16736, 16737, 16738, 16739}) {
    const std::string text = GetMsgOfArgs(id, nullptr, 0);
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test: for 16586 the text must begin with "msg 16586", and anything may follow.
    EXPECT_EQ(text.rfind("msg " + std::to_string(id), 0), 0u) << id << ": " << text;
  }
}

TEST(BattleDataFixturesTest, TheTacticsGoIntoTheWorldsRecords) {
  // Made before the installs, which fill its records, and kept alive until the last lookup.
  fixtures::TestWorld world;
  fixtures::InstallBattleTactics();
  fixtures::InstallBattleEffectKinds();
  struct Case {
    std::int32_t id;
    std::uint16_t cost;
    std::int32_t effects;
    std::int16_t firstKind;
  };
  // Columns are id, cost, number of effects and the kind of the first effect. Kind 32 is
  // deliberately one past the kinds 0 to 31 checked below, yet the tactic that carries it must
  // still be valid.
  const Case cases[] = {
      {fixtures::kTacticAttackUp20, 100, 1, 2},  {fixtures::kTacticAttackDown50, 200, 1, 3},
      {fixtures::kTacticInstantSpeed, 50, 1, 0}, {fixtures::kTacticTurnOnOwnSide, 400, 1, 27},
      {fixtures::kTacticFixedTarget, 300, 2, 8}, {fixtures::kTacticPastLastKind, 100, 1, 32},
      {fixtures::kTacticSpecial68, 1000, 2, 0},  {fixtures::kTacticSpecial69, 2000, 2, 21},
  };
  for (const Case& c : cases) {
    const CSenpou* tactic = GetSenpou(c.id);
    // Stops the test on a missing record, since the checks after it go through the pointer.
    ASSERT_NE(tactic, nullptr) << c.id;
    EXPECT_TRUE(tactic->IsValid()) << c.id;
    EXPECT_EQ(tactic->GetCost(), c.cost) << c.id;
    EXPECT_EQ(tactic->GetEffectCount(), c.effects) << c.id;
    EXPECT_EQ(tactic->GetEffect(0).id, c.firstKind) << c.id;
  }
  const CSenpou* trait = GetSenpou(fixtures::kTacticTraitCondition12);
  EXPECT_EQ(trait->GetTacticType(), 3);
  EXPECT_EQ(trait->GetUseCondition(), 12);
  EXPECT_EQ(GetSenpou(fixtures::kTacticAttackDown50)->GetCategory(), 2);
  EXPECT_EQ(GetSenpou(fixtures::kTacticAttackDown50)->GetEffect(0).targetClass, 2);
  // Every effect kind has a record; attack up gains, attack down loses.
  for (std::int32_t kind = 0; kind < 32; ++kind)
    EXPECT_TRUE(GetSenpouKouka(kind)->IsValid()) << kind;
  // Kinds 2 and 3 are the first effects of the attack-up and attack-down tactics in the table
  // above, so 0 stands for a gain and 2 for a loss. Kind 10 holds the remaining value, 1.
  EXPECT_EQ(GetSenpouKouka(2)->effectValue, 0);
  EXPECT_EQ(GetSenpouKouka(3)->effectValue, 2);
  EXPECT_EQ(GetSenpouKouka(10)->effectValue, 1);
}

}  // namespace
