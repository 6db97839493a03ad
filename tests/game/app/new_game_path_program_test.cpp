// The way into a game in the running program, drawn with OpenGL on EGL: clicks on the title,
// the start menu's "New game", the scenario "Demo Land", a clan and the confirmation's decide
// reach the command phase through the loading scene and the phase scene, with no menu box on
// the way; each screen's frame is read back (PNGs for a person) and the start menu's items show
// their pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/ui/startup_ui_files.h"
#include "game/world/officers/bushou.h"
#include "tests/game/app/startup_program_fixture.h"

namespace {

using app_test::StartupProgram;

TEST_F(StartupProgram, TheTitleTheMenuTheScenarioAClanAndDecideBeginTheGameOnItsMap) {
  ASSERT_TRUE(fixtures::WriteDemoScenarioFiles((root_ / "data").string()));
  ASSERT_TRUE(fixtures::WriteAppCursorFiles((root_ / "data").string()));
  Start(plat::DriverKind::kReal);
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  ASSERT_NE(device, nullptr);
  const bool drawn = device->D3DDevice()->GetBackend().Rasterizes();
  if (!drawn) gfx9::testing::FailIfEglRequired("the program fell back to the recorder");
  const CSeiryoku* chosen = nullptr;
  host_->captureScreens = drawn;
  host_->script = {"New game", "Demo Land", "", "Start the game"};
  ASSERT_TRUE(RunUntil(scene_type::kStrategy)) << Describe();
  EXPECT_EQ(host_->titles, 1);
  EXPECT_EQ(host_->screens,
            (std::vector<std::string>{"start-menu", "scenarios", "clans", "confirmation"}));
  EXPECT_TRUE(host_->boxes.empty()) << "a menu box opened: " << Describe();
  EXPECT_TRUE(Seen(scene_type::kDataLoad));
  EXPECT_TRUE(Seen(scene_type::kPhaseSelect));
  // The player's clan is the one chosen, under its lord, and the game has begun.
  ASSERT_EQ(host_->clicked.size(), 4u);
  const CGameState* state = GetWorld()->GetGameState();
  chosen = state->GetPlayerSeiryoku();
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(host_->clicked[2], chosen->GetName());
  ASSERT_NE(chosen->GetDaimyou(), nullptr);
  EXPECT_EQ(state->GetPlayerGundan()->GetDaimyou(), chosen->GetDaimyou());
  if (!drawn) return;
  for (const auto& [name, frame] : host_->screenFrames)
    fixtures::WriteFramePng("new_game_path_" + name, frame);
  // The start menu's items at their places in their fixture pictures' colours (the load and
  // photo items inactive: no save, no screenshot).
  const auto found = host_->screenFrames.find("start-menu");
  ASSERT_NE(found, host_->screenFrames.end());
  const fixtures::FrameImage& menu = found->second;
  ASSERT_FALSE(menu.rgba.empty());
  const CPoint origin(std::int32_t(menu.width) * 5 / 100 + 78,
                      std::int32_t(menu.height) * 5 / 100 + 49);
  for (std::int32_t i = 0; i < startup_menu_ctrl::kItemCount; ++i) {
    const bool inactive = i == startup_menu_ctrl::kLoadItem || i == startup_menu_ctrl::kPhotoItem;
    const std::int32_t picture = kStartupMenuItems[std::size_t(i)].imageBase + (inactive ? 3 : 0);
    const std::uint32_t want = fixtures::StartupPictureColour(picture) & 0xFFFFFFu;
    const std::int32_t x = origin.x + startup_menu_ctrl::kItemWidth / 2;
    const std::int32_t y = origin.y + startup_menu_ctrl::kItemTop +
                           startup_menu_ctrl::kItemPitch * i + startup_menu_ctrl::kItemHeight / 2;
    const std::uint8_t* p = &menu.rgba[(std::size_t(y) * menu.width + std::size_t(x)) * 4];
    // The frame's colour output rounds a level or two.
    for (std::int32_t channel = 0; channel < 3; ++channel)
      EXPECT_NEAR(p[channel], (want >> (16 - 8 * channel)) & 0xFF, 3)
          << "item " << i << " channel " << channel;
  }
}

}  // namespace
