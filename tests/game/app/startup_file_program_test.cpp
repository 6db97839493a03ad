// The running program started on a file: on a save it loads it through the loading scene and
// goes on with the saved scenes without any input; on a scenario file the start menu opens at
// that scenario's clan choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fixtures/msg/demo_messages.h"
#include "fixtures/msg/msg_data_builder.h"
#include "game/app/app_fades.h"
#include "game/ui/dialogs/box_presentation.h"
#include "tests/game/app/demo_scenario_files.h"
#include "tests/game/app/startup_program_fixture.h"

namespace {

namespace win = plat::win;

using app_test::StartupProgram;

class StartupFileProgram : public StartupProgram {
 protected:
  void SetUp() override {
    StartupProgram::SetUp();
    ASSERT_TRUE(app_test::WriteDemoScenarioFilesOnce((root_ / "data").string()));
    ASSERT_TRUE(fixtures::WriteAppCursorFiles((root_ / "data").string()));
  }
  // A save in the save folder whose header's version text names it as one and whose body is
  // damaged; its path.
  static std::filesystem::path WriteDamagedSave() {
    const std::filesystem::path save =
        std::filesystem::path(plat::store::GetBaseFolder()) / "savedaZVEN01.h07";
    std::filesystem::create_directories(save.parent_path());
    std::string bytes(4 + 24, '\0');
    bytes.replace(4, 15, "HZ07ZVVERSION00");
    std::ofstream(save, std::ios::binary) << bytes + std::string(64, 'x');
    return save;
  }
  // The start-up screen shows its load screen.
  static bool LoadScreenShown() {
    const CStartupScreen* screen = GetRootStartupScreen();
    return screen != nullptr && screen->IsPanelShowing(StartupPanel::kLoadPanel);
  }
};

TEST_F(StartupFileProgram, OnASaveItReachesTheSavedSceneThroughTheLoadingSceneWithNoInput) {
  std::int32_t stackDepth = 0;
  const std::filesystem::path save = SaveNewDemoLandGame(&stackDepth);
  ASSERT_FALSE(save.empty());

  Start(plat::DriverKind::kNull, save.string());
  ASSERT_TRUE(RunUntil(scene_type::kPhaseSelect)) << Describe();
  EXPECT_TRUE(Seen(scene_type::kDataLoad)) << Describe();
  EXPECT_TRUE(host_->boxes.empty()) << Describe();
  EXPECT_EQ(CSceneManager::Instance().GetStackDepth(), stackDepth);
  EXPECT_EQ(GetWorld()->GetGameState()->GetPlayerSeiryoku(),
            GetWorld()->GetSeiryoku(fixtures::kPlayableClanPlayer));
}

// A save of a later version (data version 99, version text "HZ07ZVVERSION99") given as the
// start-up file is taken as a save and refused by its load: the box's text, stderr and the log
// name the file and the version, and the start menu's load panel opens; no game begins.
TEST_F(StartupFileProgram, OnASaveOfALaterVersionTheLoadIsRefusedNamingTheVersion) {
  const std::filesystem::path save = SaveNewDemoLandGame();
  ASSERT_FALSE(save.empty());
  std::string bytes;
  {
    std::ifstream in(save, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GT(bytes.size(), 374u);
  bytes[0] = 99;
  bytes.replace(4, 16, std::string("HZ07ZVVERSION99") + '\0');
  std::ofstream(save, std::ios::binary | std::ios::trunc) << bytes;

  Start(plat::DriverKind::kNull, save.string());
  ASSERT_TRUE(RunUntil(scene_type::kDataLoad)) << Describe();
  ASSERT_TRUE(RunUntil(scene_type::kStartup)) << Describe();
  for (int i = 0; i < 40 && !LoadScreenShown(); ++i) {
    plat::os::AdvanceTestClockMs(16);
    app_->RunFrame(app_->GetMessageRecord());
  }
  const std::string why = save.string() +
                          ": a save of a later version of the game (data version 99, header "
                          "version 34, \"HZ07ZVVERSION99\")";
  // The box's text: the world's error text, with the file and the version.
  EXPECT_NE(GetWorld()->GetLastErrorText().find(why), std::string::npos)
      << GetWorld()->GetLastErrorText();
  EXPECT_NE(Log().find("the save cannot be loaded: " + why), std::string::npos) << Log();
  // Back at the load screen, no game begun.
  EXPECT_TRUE(LoadScreenShown()) << Describe();
  EXPECT_FALSE(Seen(scene_type::kPhaseSelect));
}

TEST_F(StartupFileProgram, OnAScenarioFileTheMenuOpensAtItsClanChoice) {
  Start(plat::DriverKind::kNull, fixtures::ScenarioFilePath((root_ / "data").string(), 1));
  host_->script = {"", "Start the game"};
  ASSERT_TRUE(RunUntil(scene_type::kPhaseSelect)) << Describe();
  // The first screen is the scenario's clan choice, not the start menu; the new game's pages
  // follow it.
  EXPECT_EQ(host_->screens,
            (std::vector<std::string>{"clans", "settings", "difficulty", "confirmation"}))
      << Describe();
  EXPECT_TRUE(Seen(scene_type::kDataLoad));
}

// A window close sent while the failed load's box is open is kept, not lost: once the box has
// been answered the close is asked, once, and its yes ends the program.
TEST_F(StartupFileProgram, AWindowCloseDuringABoxIsAskedOnceTheBoxHasEnded) {
  const std::filesystem::path save = WriteDamagedSave();
  Start(plat::DriverKind::kNull, save.string());
  // The game's boxes, as in a window.
  InstallBoxPresentation(&ModalPause, &FadeOutScreenAndWait);
  host_->closeAtMessage = true;
  win::ClearShownMessageBoxes();
  ASSERT_TRUE(RunUntil(scene_type::kDataLoad)) << Describe();
  for (std::int32_t i = 0; i < 3000 && win::IsWindow(app_->GetWindow()); ++i) {
    plat::os::AdvanceTestClockMs(16);
    app_->RunFrame(app_->GetMessageRecord());
  }
  EXPECT_FALSE(win::IsWindow(app_->GetWindow())) << "the close was lost: " << Describe();
  EXPECT_EQ(host_->messageBoxes, 1) << Describe();
  ASSERT_EQ(win::ShownMessageBoxes().size(), 1u);
  EXPECT_NE(win::ShownMessageBoxes()[0].text.find("End the game?"), std::string::npos);
}

// A damaged save given as the start-up file fails to load: the load's fade is undone and the
// failure's box is drawn (OpenGL on EGL) over the screen the load left, with its text; the
// box's click returns to the start menu.
TEST_F(StartupFileProgram, AFailedLoadsBoxIsDrawnWithItsTextOverTheScreen) {
  const std::filesystem::path save = WriteDamagedSave();
  // The failure's text (the demo data has none for it).
  std::string error;
  ASSERT_TRUE(fixtures::WriteMsgDataFromSource(
      DataFolder(),
      std::string(fixtures::DemoMessageSource()) + "19497 The game could not be loaded ({N1}).\n",
      error))
      << error;
  Start(plat::DriverKind::kReal, save.string());
  obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
  ASSERT_NE(device, nullptr);
  const bool drawn = device->D3DDevice()->GetBackend().Rasterizes();
  if (!drawn) gfx9::testing::FailIfEglRequired("the program fell back to the recorder");
  // The game's boxes, as in a window.
  InstallBoxPresentation(&ModalPause, &FadeOutScreenAndWait);
  host_->captureMessages = true;
  ASSERT_TRUE(RunUntil(scene_type::kDataLoad)) << Describe();
  // The box is answered; the start menu's load screen then opens.
  for (std::int32_t i = 0; i < 3000 && !LoadScreenShown(); ++i) {
    plat::os::AdvanceTestClockMs(16);
    app_->RunFrame(app_->GetMessageRecord());
  }
  ASSERT_EQ(host_->messageBoxes, 1) << Describe();
  ASSERT_TRUE(LoadScreenShown()) << "the load screen never came: " << Describe();
  if (!drawn) return;
  const fixtures::FrameImage& frame = host_->messageFrame;
  ASSERT_FALSE(frame.rgba.empty());
  fixtures::WriteFramePng("failed_load_box", frame);
  const CRect box = host_->messageRect;
  ASSERT_GT(box.Width(), 0);
  const auto pixel = [&](std::int32_t x, std::int32_t y) {
    const std::uint8_t* p = &frame.rgba[(std::size_t(y) * frame.width + std::size_t(x)) * 4];
    return std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
  };
  const auto brightness = [&](std::int32_t x, std::int32_t y) {
    const std::uint32_t c = pixel(x, y);
    return int((c >> 16) & 0xFF) + int((c >> 8) & 0xFF) + int(c & 0xFF);
  };
  // The box's frame shows, not a covered (black) screen: its pixels are lit, and differ from
  // the screen beside it.
  const std::uint32_t outside = pixel(std::max(box.left - 8, 0), box.top + box.Height() / 2);
  std::int32_t lit = 0, differing = 0, sampled = 0;
  for (std::int32_t y = box.top; y < box.bottom; y += 4)
    for (std::int32_t x = box.left; x < box.right; x += 4, ++sampled) {
      lit += brightness(x, y) > 48;
      differing += pixel(x, y) != outside;
    }
  EXPECT_GT(lit, sampled * 3 / 4) << "the box is not drawn over the screen";
  EXPECT_GT(differing, sampled * 3 / 4) << "the box is not drawn over the screen";
  // Its text: pixels far brighter than the box's own colour, on a few of its rows.
  const int panel = brightness(box.left + 4, box.top + 4);
  std::int32_t textPixels = 0;
  for (std::int32_t y = box.top + 4; y < box.bottom - 4; ++y)
    for (std::int32_t x = box.left + 4; x < box.right - 4; ++x)
      textPixels += brightness(x, y) > panel + 150;
  EXPECT_GT(textPixels, 100) << "the box shows no text";
}

}  // namespace
