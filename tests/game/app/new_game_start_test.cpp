// A scenario started as a new game through the headless runner's new-game path: two starts
// on the fixed clock give the same world, every base starts full and undelegated, the clans
// are ordered by their keyed draw, and in watch mode nothing is done for a player.
#include "game/headless_game.h"

#include "tests/game/app/headless_scenario_test.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <utility>

#include "game/world/bases/kyoten.h"
#include "game/world/bases/shisetsu_obj.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "lib/owinsys/system/random.h"

namespace {

using NewGameStartTest = HeadlessScenarioTest;

// Runs the same start twice, saving the first world to slot 1 and the second to slot 2, then
// compares the slots. A failed ASSERT leaves the whole test, so the comparison runs only after
// both saves have succeeded.
TEST_F(NewGameStartTest, TwoStartsOnTheFixedClockGiveTheSameWorldWithEveryBaseFull) {
  for (const std::int32_t slot : {1, 2}) {
    SCOPED_TRACE(slot);
    // Declared inside the loop, so the second start gets a new runner and takes nothing over from
    // the first one's object.
    CHeadlessGame game;
    ASSERT_TRUE(game.StartFromScenario(1, fixtures::kPlayableClanPlayer)) << game.GetError();
    for (CKyoten* base : GetWorld()->GetKyotenList()) {
      SCOPED_TRACE(base->GetIndex());
      EXPECT_EQ(base->GetSoldiers(), CKyoten::CalcMaxSoldiers(base));
      // Must stop the test on null, since the next line dereferences the building.
      ASSERT_NE(base->GetMainBuilding(), nullptr);
      EXPECT_EQ(base->GetMainBuilding()->GetTaikyuu(), base->GetTaikyuu());
      EXPECT_EQ(base->GetTamichuu(), CKyoten::CalcTamichuuLimit(base, false, false, 0));
      EXPECT_FALSE(base->TestFlag(7));
    }
    ASSERT_TRUE(game.SaveSlot(slot)) << game.GetError();
  }
  ExpectSlotsOneAndTwoAlike();
}

TEST_F(NewGameStartTest, TheClanOrderFollowsTheKeyedDrawWithTiesByClanId) {
  CHeadlessGame game;
  ASSERT_TRUE(game.StartFromScenario(1, CHeadlessGame::kWatchMode)) << game.GetError();
  const GameList<CSeiryoku*>& order = GetWorld()->GetGameState()->GetSeiryokuRefList();
  // Equal sizes catch a dropped clan, which the pairwise check below would not notice.
  ASSERT_EQ(order.size(), GetWorld()->GetSeiryokuList().size());
  // Pairs compare by draw first, then by clan index: with equal draws of 500, clan 3 gives (500,
  // 3) and sorts before clan 7 with (500, 7).
  const auto key = [](const CSeiryoku* clan) {
    return std::pair{RandomKeyed(65536, 1, clan->GetIndex(), 0, 0, 0), clan->GetIndex()};
  };
  const CSeiryoku* previous = nullptr;
  for (const CSeiryoku* clan : order) {
    if (previous != nullptr) {
      // Strictly less, so a clan listed twice fails as well.
      EXPECT_LT(key(previous), key(clan));
    }
    previous = clan;
  }
}

TEST_F(NewGameStartTest, InWatchModeNoClanGetsAPlayersHomeOrTheCastleLessMark) {
  // The homes must be read before the start, which could change them. The map is keyed by clan
  // pointer; a clan missing from it would read as null through operator[] and pass only if it has
  // no home.
  std::map<const CSeiryoku*, const CKyoten*> homes;
  for (const CSeiryoku* clan : GetWorld()->GetSeiryokuList()) homes[clan] = clan->GetHomeBase();
  CHeadlessGame game;
  ASSERT_TRUE(game.StartFromScenario(1, CHeadlessGame::kWatchMode)) << game.GetError();
  for (const CSeiryoku* clan : GetWorld()->GetSeiryokuList())
    EXPECT_EQ(clan->GetHomeBase(), homes[clan]) << clan->GetIndex();
  EXPECT_EQ(GetWorld()->GetGameState()->GetCastleLessStartFlag(), 0);
}

TEST_F(NewGameStartTest, EveryClanRecordsItsStartAndTheOpeningValuesAreDrawn) {
  CHeadlessGame game;
  ASSERT_TRUE(game.StartFromScenario(1, CHeadlessGame::kWatchMode)) << game.GetError();
  const CGameState& state = *GetWorld()->GetGameState();
  // Without clans the loop below would check nothing and still pass.
  ASSERT_FALSE(GetWorld()->GetSeiryokuList().empty());
  for (const CSeiryoku* clan : GetWorld()->GetSeiryokuList()) {
    SCOPED_TRACE(clan->GetIndex());
    EXPECT_EQ(clan->GetFounder(), clan->GetDaimyou());
    EXPECT_EQ(clan->GetDate(5).year, state.GetStartDate().year);
    EXPECT_EQ(clan->GetDate(5).month, state.GetStartDate().month);
    EXPECT_EQ(clan->GetDate(5).day, state.GetStartDate().day);
    EXPECT_EQ(clan->GetSmallValue2(), 0);
    EXPECT_EQ(clan->GetSmallValue1(), clan->CountKyoten(true));
  }
  // Two separate bands, ends included: 90 and 110 pass, while 91, 100 and an unset 0 fail.
  for (const std::int16_t value : state.SoldierEstimateFactors)
    EXPECT_TRUE((value >= 70 && value <= 90) || (value >= 110 && value <= 140)) << value;
}

}  // namespace
