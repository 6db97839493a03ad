// The voice calls' line choice.
#include "game/voice_calls.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "fixtures/world/test_world.h"

namespace {

TEST(VoiceCalls, ACueIsItsFirstLineOrTheNext) {
  EXPECT_EQ(PickVoiceCueLine(12, 0), 12);
  EXPECT_EQ(PickVoiceCueLine(12, 1), 13);
  EXPECT_EQ(PickVoiceCueLine(10, 0), 10);
  EXPECT_EQ(PickVoiceCueLine(10, 1), 11);
}

TEST(VoiceCalls, OfficersOfTheBattleCryShoutTheirOwnLinesAndOthersTheirBattleVoice) {
  fixtures::TestWorld world;
  world.Bushou(10).battleVoice = 42;
  world.Bushou(11).battleVoice = 0;
  world.Bushou(11).battleVoiceAlt[0] = 7;  // the first further voice stands in
  world.Bushou(12).battleVoice = 0;
  world.Bushou(12).battleVoiceAlt[0] = 0;
  world.Bushou(13).battleVoice = 111;  // not a voice id
  world.Bushou(338).battleVoice = 5;   // the cry wins over his own voice
  struct Case {
    std::int32_t officer;
    std::int32_t draw;
    std::int32_t line;
  };
  const Case cases[] = {
      {338, 0, 103}, {338, 1, 104}, {338, 2, 105}, {453, 0, 103}, {453, 2, 105}, {10, 0, 42},
      {10, 2, 42},   {11, 0, 7},    {12, 0, -1},   {13, 0, -1},   {-1, 0, -1},   {999999, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.officer);
    EXPECT_EQ(PickBushouVoiceLine(c.officer, c.draw), c.line);
  }
}

TEST(VoiceCalls, WithoutAWorldOnlyTheBattleCryOfficersHaveALine) {
  EXPECT_EQ(PickBushouVoiceLine(453, 1), 104);
  EXPECT_EQ(PickBushouVoiceLine(10, 0), -1);
  // Without a sound manager the calls play nothing and do not fail.
  PlayBushouVoice(338);
  PlayVoiceCue(12);
}

}  // namespace
