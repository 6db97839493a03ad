// A new game started through the headless runner's new-game path with a lord shuffle, on the
// small playable scenario: two starts on the fixed clock give the same world, a repeat
// deals as the previous shuffle did on another clock and generator state, every clan fixed
// keeps the scenario's lands, and the world is consistent after the shuffle.
#include "game/headless_game.h"

#include "tests/game/app/headless_scenario_test.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "fixtures/world/checks/world_consistency.h"
#include "game/world/bases/kuni.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_node.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/lord_shuffle_memory.h"
#include "game/world/world.h"
#include "lib/owinsys/system/random.h"
#include "platform/os/clock.h"

namespace {

class LordShuffleStartTest : public HeadlessScenarioTest {
 protected:
  void SetUp() override {
    HeadlessScenarioTest::SetUp();
    // Each clan lists its lord's corps, each corps its bases, each base's map node its
    // province, and the lord commands the corps, as in a scenario of the game.
    CWorld* world = GetWorld();
    for (std::int32_t p = 0; p < fixtures::kPlayableProvinceCount; ++p)
      for (CKyoten* base : world->GetKuni(p)->Bases())
        world->GetMapNode(base->GetNodeIndex())->SetKuni(world->GetKuni(p));
    for (const std::int32_t id : fixtures::kPlayableBases) {
      CKyoten* base = world->GetKyoten(id);
      CGundan* corps = base->GetGundan();
      CSeiryoku* clan = corps->GetSeiryoku();
      corps->AddMemberBase(base);
      if (clan->GetGundanCount() == 0) clan->AddGundan(corps, false);
      corps->SetCommander(clan->GetDaimyou());
      if (base->IsHonjou()) corps->SetHeadquarters(base);
    }
    // The day count keys the draw of the dealing: the scenario starts at day 0.
    world->GetGameState()->ElapsedDays = 0;
    world->GetGameState()->ElapsedTenDays = 0;
    ASSERT_TRUE(fixtures::WritePlayableScenarioFiles(folder_.Path()));
    CLordShuffleMemory::Get().Reset();
  }
  void TearDown() override {
    CLordShuffleMemory::Get().Reset();
    HeadlessScenarioTest::TearDown();
  }

  // Starts the scenario in watch mode with the shuffle, the runner's clock moved on by
  // clockMs and the game generator at seed; the base -> clan ownership right after.
  std::map<std::int32_t, std::int32_t> Start(CHeadlessGame& game,
                                             const HeadlessLordShuffle& shuffle,
                                             std::uint64_t clockMs, std::uint32_t seed) {
    plat::os::AdvanceTestClockMs(clockMs);
    SetRandomState(seed);
    EXPECT_TRUE(game.StartFromScenario(1, CHeadlessGame::kWatchMode, &shuffle)) << game.GetError();
    return Owners();
  }
  static std::map<std::int32_t, std::int32_t> Owners() {
    std::map<std::int32_t, std::int32_t> owners;
    for (const CKyoten* base : GetWorld()->GetKyotenList()) {
      const CSeiryoku* clan = base->GetSeiryoku();
      owners[base->GetIndex()] = clan != nullptr ? clan->GetIndex() : -1;
    }
    return owners;
  }
};

TEST_F(LordShuffleStartTest, TwoShuffledStartsOnTheFixedClockGiveTheSameWorld) {
  for (const std::int32_t slot : {1, 2}) {
    SCOPED_TRACE(slot);
    CHeadlessGame game;
    Start(game, HeadlessLordShuffle{}, 0, 1);
    EXPECT_TRUE(HasShuffleEntries());
    EXPECT_EQ(fixtures::DescribeWorldInconsistencies(), "");
    ASSERT_TRUE(game.SaveSlot(slot)) << game.GetError();
  }
  ExpectSlotsOneAndTwoAlike();
}

TEST_F(LordShuffleStartTest, ARepeatDealsAsThePreviousShuffle) {
  std::map<std::int32_t, std::int32_t> first;
  {
    CHeadlessGame game;
    first = Start(game, HeadlessLordShuffle{}, 0, 1);
  }
  ASSERT_TRUE(HasShuffleEntries());
  const LordShuffleSet stored = CLordShuffleMemory::Get().Stored();
  HeadlessLordShuffle repeat;
  repeat.repeat = true;
  // On another clock and generator state the repeat deals the same way and keeps the set.
  {
    CHeadlessGame game;
    EXPECT_EQ(Start(game, repeat, 7, 3), first);
    EXPECT_EQ(fixtures::DescribeWorldInconsistencies(), "");
  }
  EXPECT_EQ(CLordShuffleMemory::Get().Stored(), stored);
  // The stored draw, not a new one, sets the direction: the other parity deals otherwise.
  StoreLordShuffle(stored.clans1, stored.clans2, stored.selection, stored.draw + 1);
  {
    CHeadlessGame game;
    EXPECT_NE(Start(game, repeat, 0, 1), first);
  }
}

TEST_F(LordShuffleStartTest, EveryClanFixedKeepsTheScenariosLandsAndAnUnknownClanFails) {
  std::map<std::int32_t, std::int32_t> scenario;
  {
    CHeadlessGame game;
    ASSERT_TRUE(game.StartFromScenario(1, CHeadlessGame::kWatchMode)) << game.GetError();
    scenario = Owners();
  }
  HeadlessLordShuffle fixed;
  for (const std::int32_t clan : fixtures::kPlayableClans) fixed.selection[clan] = 1;
  {
    CHeadlessGame game;
    EXPECT_EQ(Start(game, fixed, 0, 1), scenario);
    EXPECT_FALSE(HasShuffleEntries());
  }
  // A selection naming a clan the scenario does not hold fails the start.
  CHeadlessGame game;
  fixed.selection[999] = 1;
  EXPECT_FALSE(game.StartFromScenario(1, CHeadlessGame::kWatchMode, &fixed));
  EXPECT_NE(game.GetError().find("lord shuffle"), std::string::npos) << game.GetError();
}

}  // namespace
