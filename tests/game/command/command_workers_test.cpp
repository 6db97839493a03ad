// The worker needs of the strategy commands.
#include "game/command/command_workers.h"

#include "fixtures/world/test_world.h"
#include "game/core/param_table.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using fixtures::TestWorld;

// Pins down GetCommandWorkerCount, which takes a command number, an officer and a key and returns
// how many workers the command needs. SetUp saves the global parameters it is about to change,
// gives commands 17, 9 and 2 the counts 6, 5 and 4, and makes an officer with three worker-saving
// traits. The tests then vary traits, chance and key one at a time, and TearDown puts the
// parameters back so that later tests see the old values.
class CommandWorkersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The values are read before the first SetParam below and in the order of kTouched, because
    // TearDown pairs them by index.
    for (const ParamId id : kTouched) saved_.push_back(GetParam(id));
    SetParam(ParamId::H07NUMWOKER_CMDNAISEIKAISHUU, 6);
    SetParam(ParamId::H07NUMWOKER_CMDNAISEIKENCHIKU, 5);
    SetParam(ParamId::H07NUMWOKER_CMDNAISEIKAIHATSU, 4);
    SetParam(ParamId::NAISEI_H07_NINSOKU_TOKUSEI_KAKURITSU, 100);  // the roll always passes
    for (const std::int32_t trait : {18, 19, 20}) {
      world_.MakeTokuseiValid(world_.Record<CTokusei>(trait));
      world_.Record<CTokusei>(trait)->values[0] = static_cast<std::int16_t>(trait - 16);
    }
    skilled_ = &world_.Bushou(40);
    for (const std::int32_t trait : {18, 19, 20}) skilled_->SetTokusei(trait, 1);
  }
  void TearDown() override {
    for (std::size_t i = 0; i < std::size(kTouched); ++i) SetParam(kTouched[i], saved_[i]);
  }

  // A parameter that a test here changes has to be in this list, otherwise its value leaks into
  // other tests.
  static constexpr ParamId kTouched[] = {
      ParamId::H07NUMWOKER_CMDNAISEIKAISHUU, ParamId::H07NUMWOKER_CMDNAISEIKENCHIKU,
      ParamId::H07NUMWOKER_CMDNAISEIKAIHATSU, ParamId::NAISEI_H07_NINSOKU_TOKUSEI_KAKURITSU};
  std::vector<std::int32_t> saved_;
  TestWorld world_;
  CBushou* skilled_ = nullptr;
};

TEST_F(CommandWorkersTest, RenovationAndDevelopmentNeedTheFullCountWhateverTheOfficer) {
  // The skilled officer would bring this to 6 - 4 = 2 if the traits counted for command 17, as the
  // roll is certain to pass.
  EXPECT_EQ(GetCommandWorkerCount(17, skilled_, 3), 6);
  EXPECT_EQ(GetCommandWorkerCount(17, nullptr, 3), 6);
  EXPECT_EQ(GetCommandWorkerCount(2, skilled_, 3), 4);
}

TEST_F(CommandWorkersTest, CommandsWithoutWorkersAndNumbersOutsideTheTableNeedNone) {
  // The minimum of one worker does not lift a count of zero, not even for the skilled officer.
  for (const std::int32_t command : {0, 5, 68, 69, 200, -1}) {
    EXPECT_EQ(GetCommandWorkerCount(command, skilled_, 0), 0) << command;
    EXPECT_EQ(GetCommandWorkerCount(command, nullptr, 0), 0) << command;
  }
}

TEST_F(CommandWorkersTest, TheLargestTraitValueIsTakenOffButOneWorkerStays) {
  // Traits 18, 19, 20 give 2, 3, 4: construction needs 5 - 4.
  EXPECT_EQ(GetCommandWorkerCount(9, skilled_, 11), 1);
  skilled_->SetTokusei(20, 0);
  // Values 2 and 3 remain, so 5 - 3 = 2. Adding them up would take off 5 and end at the minimum of
  // 1.
  EXPECT_EQ(GetCommandWorkerCount(9, skilled_, 11), 2);
  world_.Record<CTokusei>(19)->values[0] = 40;
  EXPECT_EQ(GetCommandWorkerCount(9, skilled_, 11), 1);
  // Traits with no positive value take nothing off.
  world_.Record<CTokusei>(18)->values[0] = -5;
  world_.Record<CTokusei>(19)->values[0] = 0;
  // Trait 20 is still switched off, so -5 and 0 are the candidates. A negative value must not add
  // workers: 5 - (-5) would be 10.
  EXPECT_EQ(GetCommandWorkerCount(9, skilled_, 11), 5);
  EXPECT_EQ(GetCommandWorkerCount(9, &world_.Bushou(41), 11), 5);  // no traits at all
}

TEST_F(CommandWorkersTest, TheRollDecidesAndTheSameCaseRollsTheSameWay) {
  SetParam(ParamId::NAISEI_H07_NINSOKU_TOKUSEI_KAKURITSU, 0);
  EXPECT_EQ(GetCommandWorkerCount(9, skilled_, 11), 5);
  SetParam(ParamId::NAISEI_H07_NINSOKU_TOKUSEI_KAKURITSU, 50);
  std::int32_t reduced = 0;
  // The key stands for the case being rolled. One roll covers the whole reduction, so 3 or 2
  // workers never appear, and a chance of 50 should reduce about 100 of the 200 keys; the bounds
  // below are wide on purpose.
  for (std::int32_t key = 0; key < 200; ++key) {
    const std::int32_t first = GetCommandWorkerCount(9, skilled_, key);
    EXPECT_EQ(GetCommandWorkerCount(9, skilled_, key), first) << key;
    EXPECT_TRUE(first == 5 || first == 1) << key;
    if (first == 1) ++reduced;
  }
  EXPECT_GT(reduced, 50);
  EXPECT_LT(reduced, 150);
}

TEST_F(CommandWorkersTest, TheEntryIsTheParametersLowByteAsASignedCount) {
  // 263 is 0x107, whose low byte is 7.
  SetParam(ParamId::H07NUMWOKER_CMDNAISEIKAISHUU, 256 + 7);
  EXPECT_EQ(GetCommandWorkerCount(17, nullptr, 0), 7);
  SetParam(ParamId::H07NUMWOKER_CMDNAISEIKAISHUU, 200);  // low byte -56: no workers
  EXPECT_EQ(GetCommandWorkerCount(17, nullptr, 0), 0);
}

}  // namespace
