// The map display mode's state: its life from start-up to shutdown, the overlay word it
// hands to the game state's saver, the overlay a command holds, and the top-bar setters
// that move only the mode.
#include "game/world/turn/map_display_mode.h"

#include "fixtures/world/test_world.h"
#include "game/save/archive.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/player_view.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks the single global record of the map display mode and what it shares with the game state.
// The fixture creates the record for each test, while the last test handles its life without the
// fixture. SaveState and LoadState run the game state's serializer over memory, so a test can
// compare whole saves to see whether a change reaches them. Both use this one version, so that
// what is written is read back in the same layout.
constexpr std::int32_t kMapDisplayModeStateVersion =
    static_cast<std::int32_t>(GameStateVersion::Current);

class MapDisplayModeTest : public ::testing::Test {
 protected:
  MapDisplayModeTest() { created_ = CreateMapDisplayMode(); }
  // Deletes the record only if this fixture created it; one that stood before is left alone.
  ~MapDisplayModeTest() override {
    if (created_) DeleteMapDisplayMode();
  }

  std::vector<std::uint8_t> SaveState() {
    std::vector<std::uint8_t> buffer(64 * 1024);
    CArchive archive;
    archive.OpenFixedBuffer(buffer.data(), static_cast<std::int32_t>(buffer.size()),
                            CArchive::kModeSave, false);
    archive.SetVersion(kMapDisplayModeStateVersion);
    EXPECT_TRUE(world_.GameState().Serialize(archive));
    // Cuts the scratch buffer down to the bytes written, so that comparing two saves compares
    // their lengths and contents.
    buffer.resize(static_cast<std::size_t>(archive.GetPosition()));
    return buffer;
  }
  // Takes its own copy of the bytes, because the archive is given a writable pointer and the
  // caller's save must stay as it was.
  bool LoadState(std::vector<std::uint8_t> bytes) {
    CArchive archive;
    archive.OpenFixedBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                            CArchive::kModeLoad, false);
    archive.SetVersion(kMapDisplayModeStateVersion);
    return world_.GameState().Serialize(archive);
  }

  fixtures::TestWorld world_;
  bool created_ = false;
};

TEST_F(MapDisplayModeTest, CreatedOnceWithEveryFieldZero) {
  ASSERT_TRUE(created_);
  CMapDisplayMode* mode = GetMapDisplayMode();
  ASSERT_NE(mode, nullptr);
  // A second creation is refused and leaves the first record in place.
  EXPECT_FALSE(CreateMapDisplayMode());
  EXPECT_EQ(GetMapDisplayMode(), mode);
  EXPECT_EQ(mode->GetMode(), 0);
  EXPECT_FALSE(mode->IsOverlayOn());
  EXPECT_FALSE(mode->IsOverlayHeld());
  EXPECT_EQ(mode->GetSubjectClan(), nullptr);
  EXPECT_EQ(mode->GetSubjectCorps(), nullptr);
}

TEST_F(MapDisplayModeTest, TheSaveCarriesTheOverlayWord) {
  CMapDisplayMode* mode = GetMapDisplayMode();
  mode->SetOverlayOn(true);
  const std::vector<std::uint8_t> on = SaveState();
  mode->SetOverlayOn(false);
  EXPECT_NE(SaveState(), on);
  // The overlay is off at this point, so only the loaded bytes can turn it on again.
  ASSERT_TRUE(LoadState(on));
  EXPECT_TRUE(mode->IsOverlayOn());
}

TEST_F(MapDisplayModeTest, ACommandHoldsAndReleasesTheOverlay) {
  CMapDisplayMode* mode = GetMapDisplayMode();
  // A release without a hold before it must not turn the overlay on.
  mode->ReleaseOverlay();
  EXPECT_FALSE(mode->IsOverlayOn());
  mode->HoldOverlay();  // off: nothing to hold
  EXPECT_FALSE(mode->IsOverlayHeld());
  mode->SetOverlayOn(true);
  // Holding turns a lit overlay off and remembers it, and the release lights it again and clears
  // the memory.
  mode->HoldOverlay();
  EXPECT_FALSE(mode->IsOverlayOn());
  EXPECT_TRUE(mode->IsOverlayHeld());
  mode->ReleaseOverlay();
  EXPECT_TRUE(mode->IsOverlayOn());
  EXPECT_FALSE(mode->IsOverlayHeld());
  mode->SetMarkersBuilt(true);
  mode->Reset();
  EXPECT_FALSE(mode->IsOverlayOn());
  EXPECT_FALSE(mode->AreMarkersBuilt());
}

TEST_F(MapDisplayModeTest, TopBarCommandStateMovesOnlyTheMode) {
  CGameState& state = world_.GameState();
  state.SetSmallValue(3);
  const std::vector<std::uint8_t> before = SaveState();
  // Changes the mode to 9 but not the saved value 3, which the sync below copies back into the
  // mode. SetTopBarMode, in contrast, writes both.
  SetTopBarCommandState(9);
  EXPECT_EQ(GetMapDisplayMode()->GetMode(), 9);
  EXPECT_EQ(state.SmallValue, 3);
  EXPECT_EQ(SaveState(), before);
  SyncTopBarCommandState();
  EXPECT_EQ(GetMapDisplayMode()->GetMode(), 3);
  EXPECT_EQ(SaveState(), before);
  SetTopBarMode(5);
  EXPECT_EQ(GetMapDisplayMode()->GetMode(), 5);
  EXPECT_EQ(state.SmallValue, 5);
}

TEST(MapDisplayModeLifeTest, WithoutTheRecordTheSettersDoNothingAndDeleteClearsIt) {
  ASSERT_TRUE(CreateMapDisplayMode());
  DeleteMapDisplayMode();
  EXPECT_EQ(GetMapDisplayMode(), nullptr);
  DeleteMapDisplayMode();
  SetTopBarCommandState(4);
  EXPECT_EQ(GetMapDisplayMode(), nullptr);
}

}  // namespace
