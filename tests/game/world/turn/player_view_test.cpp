// Who the player is and what the top bar shows.
#include "game/world/turn/player_view.h"

#include "fixtures/world/test_world.h"
#include "game/world/corps/gundan.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Runs the player setters on three clans and checks both the game state they leave and the calls
// the HUD receives. The recorder installs itself on construction and puts the earlier HUD back on
// destruction, so it must not be copied and recorders have to end in reverse order of their
// creation. Where a test creates it decides which calls are seen, since anything before that
// reaches no recorder. The last test uses no fixture and so runs without a world.
class RecordingPlayerViewHud final : public IPlayerViewHud {
 public:
  RecordingPlayerViewHud() : previous_(SetPlayerViewHud(this)) {}
  ~RecordingPlayerViewHud() { SetPlayerViewHud(previous_); }
  RecordingPlayerViewHud(const RecordingPlayerViewHud&) = delete;
  RecordingPlayerViewHud& operator=(const RecordingPlayerViewHud&) = delete;

  void SetTopBarState(std::int32_t mode) override { topBar.push_back(mode); }
  void RefreshPlayerLists() override { ++refreshes; }

  std::vector<std::int32_t> topBar;
  std::int32_t refreshes = 0;

 private:
  IPlayerViewHud* previous_ = nullptr;
};

class PlayerViewTest : public ::testing::Test {
 protected:
  PlayerViewTest() {
    for (std::int32_t id : {1, 2, 3}) {
      // Both lists grow together, so corps_[i] always belongs to clans_[i], whose id is i + 1.
      clans_.push_back(&world_.Seiryoku(id));
      corps_.push_back(world_.CorpsOf(clans_.back()));
      clans_.back()->AddGundan(corps_.back(), false);
    }
    world_.SetSeiryokuInPlay(clans_);
  }

  fixtures::TestWorld world_;
  // Bound to the world's state during construction, so world_ has to be declared before it.
  CGameState& state_ = world_.GameState();
  std::vector<CSeiryoku*> clans_;
  std::vector<CGundan*> corps_;
};

TEST_F(PlayerViewTest, APlayerClansLordCorpsBecomesThePlayerCorps) {
  RecordingPlayerViewHud hud;
  SetPlayerSeiryoku(clans_[0], true);
  EXPECT_TRUE(clans_[0]->IsPlayer());
  EXPECT_EQ(state_.GetPlayerGundan(), corps_[0]);
  EXPECT_EQ(state_.GetPlayerSeiryoku(), clans_[0]);
  EXPECT_EQ(hud.refreshes, 1);
}

TEST_F(PlayerViewTest, ThePlayerCorpsGoesOnlyWithTheLastPlayerClan) {
  SetPlayerSeiryoku(clans_[0], true);
  SetPlayerSeiryoku(clans_[1], true);
  // The clan set last supplies the corps, replacing that of clan 1.
  EXPECT_EQ(state_.GetPlayerGundan(), corps_[1]);
  SetPlayerSeiryoku(clans_[1], false);
  EXPECT_FALSE(clans_[1]->IsPlayer());
  EXPECT_EQ(state_.GetPlayerGundan(), corps_[1]) << "clan 1 is still the player's";
  SetPlayerSeiryoku(clans_[0], false);
  EXPECT_EQ(state_.GetPlayerGundan(), nullptr);
  EXPECT_EQ(state_.GetPlayerSeiryoku(), nullptr);
}

TEST_F(PlayerViewTest, NoClanOnlyRechecksAndLeavesTheGameToTheComputer) {
  RecordingPlayerViewHud hud;
  state_.SetPlayerGundan(corps_[2]);  // left over, while no clan is the player's
  // A null clan sets no player flag, even with true, but the recheck still drops the leftover
  // corps and refreshes the lists once.
  SetPlayerSeiryoku(nullptr, true);
  EXPECT_EQ(state_.GetPlayerSeiryoku(), nullptr) << "watch mode: nobody plays";
  EXPECT_EQ(hud.refreshes, 1);
  for (CSeiryoku* clan : clans_) EXPECT_FALSE(clan->IsPlayer());
}

TEST_F(PlayerViewTest, TheTopBarFollowsPanelsAndTheMainScreen) {
  SetTopBarMode(7);  // before the top bar exists: only the game state keeps it
  EXPECT_EQ(state_.SmallValue, 7);
  RecordingPlayerViewHud hud;
  // A panel's mode goes to the HUD alone, so the sync that follows can send the kept 7 again. Mode
  // 30 is shown but kept as 0, while 24 is both shown and kept. The first 7 is missing from the
  // record because no recorder existed yet.
  SetTopBarCommandState(19);
  EXPECT_EQ(state_.SmallValue, 7) << "a panel's mode is not kept";
  SyncTopBarCommandState();
  SetTopBarMode(30);
  EXPECT_EQ(state_.SmallValue, 0);
  SetTopBarMode(24);
  EXPECT_EQ(state_.SmallValue, 24);
  EXPECT_EQ(hud.topBar, (std::vector<std::int32_t>{19, 7, 30, 24}));
}

TEST_F(PlayerViewTest, TheCurrentMapObjectHandsItsCorpsToThePlayer) {
  CKyoten* base = world_.PlaceKyoten(40, clans_[2]);
  SetCurrentMapObject(base);
  EXPECT_EQ(state_.GetPlayerKyoten(), base);
  EXPECT_EQ(state_.GetPlayerGundan(), base->GetGundan());
  SetCurrentMapObject(nullptr);
  EXPECT_EQ(state_.GetPlayerKyoten(), nullptr);
  EXPECT_EQ(state_.GetPlayerGundan(), base->GetGundan()) << "no object keeps the corps";
  // A value above 127 also shows that the byte reads back unsigned.
  SetCurrentMapObjectFlag(0xA5);
  EXPECT_EQ(state_.GetModeByte(), 0xA5);
}

TEST(PlayerViewWithoutAGame, SettersChangeNothing) {
  RecordingPlayerViewHud hud;
  SetTopBarMode(3);
  SyncTopBarCommandState();
  SetCurrentMapObject(nullptr);
  SetCurrentMapObjectFlag(1);
  SetPlayerSeiryoku(nullptr, false);
  // The HUD still gets the mode and one list refresh. The sync adds no entry, as there is no game
  // state to read a kept mode from.
  EXPECT_EQ(hud.topBar, std::vector<std::int32_t>{3});
  EXPECT_EQ(hud.refreshes, 1);
}

}  // namespace
