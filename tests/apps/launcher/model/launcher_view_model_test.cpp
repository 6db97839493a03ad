#include "apps/launcher/model/launcher_view_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "apps/launcher/model/launcher_start.h"
#include "apps/launcher/model/nfc_log.h"
#include "platform/shell/shell.h"
#include "platform/toolui/services.h"
#include "tests/apps/launcher/model/launcher_test_env.h"

namespace h07launcher {
namespace {

namespace fs = std::filesystem;

BgraImage Pattern(int32_t width, int32_t height, int seed) {
  BgraImage image{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4)};
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    image.pixels[i] = static_cast<uint8_t>((i * 37 + seed * 101 + i / 7) & 0xFF);
  }
  return image;
}

TEST(LauncherButtonBlend, EveryChannelOfEveryPixelIsTheTruncatedMix) {
  const BgraImage background = Pattern(kLauncherWidth, kLauncherHeight, 1);
  BgraImage button = Pattern(222, 46, 2);
  // Edge alphas among the pattern's.
  button.pixels[3] = 0;
  button.pixels[7] = 255;
  BgraImage out;
  ASSERT_TRUE(BlendButton(button, &background, 483, 70, 32, out));
  ASSERT_EQ(out.width, 222);
  ASSERT_EQ(out.height, 46);
  for (int32_t y = 0; y < 46; ++y) {
    for (int32_t x = 0; x < 222; ++x) {
      const size_t at = (static_cast<size_t>(y) * 222 + x) * 4;
      const size_t bgAt = (static_cast<size_t>(y + 70) * kLauncherWidth + x + 483) * 4;
      const unsigned a = button.pixels[at + 3];
      for (int c = 0; c < 3; ++c) {
        const unsigned expected =
            button.pixels[at + c] * a / 255 + background.pixels[bgAt + c] * (255 - a) / 255;
        ASSERT_EQ(out.pixels[at + c], expected) << x << "," << y << " channel " << c;
      }
    }
  }
  EXPECT_EQ(out.pixels[0], background.pixels[(70 * kLauncherWidth + 483) * 4]);  // alpha 0
  EXPECT_EQ(out.pixels[4], button.pixels[4]);                                    // alpha 255
}

TEST(LauncherButtonBlend, AtSixteenBitsTheBitmapIsCopiedAndWithoutBackgroundNothingIsDrawn) {
  const BgraImage background = Pattern(kLauncherWidth, kLauncherHeight, 1);
  const BgraImage button = Pattern(18, 18, 3);
  BgraImage out;
  ASSERT_TRUE(BlendButton(button, &background, 714, 1, 16, out));
  EXPECT_EQ(out.pixels, button.pixels);
  EXPECT_FALSE(BlendButton(button, nullptr, 714, 1, 32, out));
}

TEST(LauncherButtonState, PressedThenFocusedThenDisabledThenNormal) {
  const bool all[4] = {true, true, true, true};
  const bool noPressed[4] = {false, true, true, true};
  const bool normalOnly[4] = {false, false, false, true};
  EXPECT_EQ(ChooseButtonState(true, true, true, all), ButtonState::Pressed);
  EXPECT_EQ(ChooseButtonState(true, true, true, noPressed), ButtonState::Focused);
  EXPECT_EQ(ChooseButtonState(false, false, true, all), ButtonState::Disabled);
  EXPECT_EQ(ChooseButtonState(false, false, false, all), ButtonState::Normal);
  EXPECT_EQ(ChooseButtonState(true, true, true, normalOnly), ButtonState::Normal);
}

TEST(LauncherButtons, SixShownButtonsLieInsideTheWindow) {
  int shown = 0;
  for (const LauncherButtonRow& row : LauncherButtons()) {
    if (!row.shown) continue;
    ++shown;
    EXPECT_LE(row.x + row.width, kLauncherWidth) << row.resourceName;
    EXPECT_LE(row.y + row.height, kLauncherHeight) << row.resourceName;
  }
  EXPECT_EQ(shown, 6);
  EXPECT_EQ(LauncherButtons().size(), 16u);
}

TEST(LauncherHover, OnlyTheActiveLauncherTakesTheCapture) {
  using Hover = CLauncherViewModel::Hover;
  EXPECT_EQ(CLauncherViewModel::OnButtonMouseMove(false, true, true), Hover::TakeCaptureAndFocus);
  EXPECT_EQ(CLauncherViewModel::OnButtonMouseMove(false, true, false), Hover::Nothing);
  EXPECT_EQ(CLauncherViewModel::OnButtonMouseMove(true, true, true), Hover::Nothing);
  EXPECT_EQ(CLauncherViewModel::OnButtonMouseMove(true, false, true),
            Hover::ReleaseCaptureAndFocus);
}

TEST(LauncherDrag, TheWindowFollowsThePointersTravel) {
  CLauncherViewModel view("", false, [](const std::string&) { return true; });
  int32_t x = 0, y = 0;
  EXPECT_FALSE(view.OnMouseMove(500, 400, true, x, y));  // not dragging
  view.OnLeftDown(100, 50);
  ASSERT_TRUE(view.OnMouseMove(700, 450, true, x, y));
  EXPECT_EQ(x, 600);
  EXPECT_EQ(y, 400);
  view.OnLeftDown(5, 5);  // a second press during the drag keeps the anchor
  ASSERT_TRUE(view.OnMouseMove(110, 60, true, x, y));
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 10);
  EXPECT_TRUE(view.EndDrag());
  EXPECT_FALSE(view.Dragging());
  // Losing the capture ends it too.
  view.OnLeftDown(0, 0);
  EXPECT_FALSE(view.OnMouseMove(1, 1, false, x, y));
  EXPECT_FALSE(view.Dragging());
}

class LauncherViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = env_.Root() / "programs";
    fs::create_directories(folder_);
  }
  void AddProgram(const std::string& name) {
    const fs::path path = folder_ / name;
    std::ofstream(path) << "#!/bin/sh\necho run >> '" << (folder_ / (name + ".runs")).string()
                        << "'\nfor a in \"$@\"; do echo \"$a\" >> '"
                        << (folder_ / (name + ".runs")).string() << "'; done\n";
    fs::permissions(path, fs::perms::owner_all);
  }
  std::string Runs(const std::string& name) {
    std::ifstream in(folder_ / (name + ".runs"));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  testing::LauncherTestEnv env_{"view"};
  fs::path folder_;
  std::vector<std::string> opened_;
};

TEST_F(LauncherViewTest, ADoubleClickOnTheGameStartsItOnceAndTheLauncherExits) {
  AddProgram("HAZU07ZV");
  CLauncherViewModel view(folder_.string(), true, [](const std::string&) { return true; });
  const ButtonOutcome first = view.OnButton(201);
  const ButtonOutcome second = view.OnButton(201);
  EXPECT_TRUE(first.exitLauncher);
  EXPECT_FALSE(second.exitLauncher);
  EXPECT_TRUE(view.Busy());
  ASSERT_GT(view.LastStartedPid(), 0);
  EXPECT_EQ(plat::shell::WaitForExit(view.LastStartedPid()), 0);
  EXPECT_EQ(Runs("HAZU07ZV"), "run\n-m\n");
  // The close button does nothing while busy.
  EXPECT_FALSE(view.OnButton(212).exitLauncher);
}

TEST_F(LauncherViewTest, AFailedStartClearsBusyAndTheImportToolKeepsTheLauncherOpen) {
  CLauncherViewModel view(folder_.string(), false, [](const std::string&) { return true; });
  EXPECT_FALSE(view.OnButton(201).exitLauncher);
  EXPECT_FALSE(view.Busy());
  std::vector<std::string> texts;
  for (const auto& box : plat::toolui::GetHeadlessServices().ShownMessageBoxes())
    texts.push_back(box.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"can not find module.\n", LauncherString(10003)}));
  AddProgram("H07SysConv2ZV");
  EXPECT_FALSE(view.OnButton(213).exitLauncher);
  EXPECT_FALSE(view.Busy());
  EXPECT_EQ(plat::shell::WaitForExit(view.LastStartedPid()), 0);
  EXPECT_EQ(Runs("H07SysConv2ZV"), "run\n");
  AddProgram("H07FaceTool");
  EXPECT_TRUE(view.OnButton(1134).exitLauncher);
  EXPECT_EQ(plat::shell::WaitForExit(view.LastStartedPid()), 0);
}

TEST_F(LauncherViewTest, DocumentsOpenFromTheProgramFolderAndSettingsAndCloseAskTheWindow) {
  CLauncherViewModel view(folder_.string(), true, [this](const std::string& target) {
    opened_.push_back(target);
    return false;  // a missing document is not reported
  });
  EXPECT_FALSE(view.OnButton(202).exitLauncher);
  view.OnButton(205);
  EXPECT_EQ(opened_, (std::vector<std::string>{(folder_ / "Readme.txt").string(),
                                               (folder_ / "Hazu07ZVManual.pdf").string()}));
  EXPECT_TRUE(view.OnButton(204).openSettings);
  EXPECT_FALSE(view.Busy());
  view.OnButton(206);  // contact: nothing
  EXPECT_EQ(opened_.size(), 2u);
  EXPECT_TRUE(view.OnCancel().exitLauncher);
  EXPECT_TRUE(view.OnButton(212).exitLauncher);
  EXPECT_TRUE(plat::toolui::GetHeadlessServices().ShownMessageBoxes().empty());
}

TEST(LauncherRunLog, FlushesAtFiveHundredLinesAndEndsWithTheEndLine) {
  std::ostringstream output;
  {
    nfc::nfc_log log(&output);
    for (int i = 0; i < 499; ++i) log.add_line("l\r\n");
    EXPECT_EQ(output.str(), "");
    log.add_line("last\r\n");
    EXPECT_EQ(log.pending(), 0u);
    EXPECT_EQ(output.str().size(), 499 * 3 + 6u);
    log.add_line("tail");
  }
  const std::string text = output.str();
  EXPECT_EQ(text.substr(text.size() - 14), "tail\r\nlog end.");
  // Without an output the lines are dropped at the flush.
  nfc::nfc_log quiet;
  quiet.add_line("x");
  quiet.flush();
  EXPECT_EQ(quiet.pending(), 0u);
}

}  // namespace
}  // namespace h07launcher
