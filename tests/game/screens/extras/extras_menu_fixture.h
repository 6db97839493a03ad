// The extras menus' tests: the HUD dialogs' frame (toolkit frame, test world, modal runs step
// by step) with the extras' message texts; the active options (option 43, the watched movies
// and the seen events) are put back after each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/gfx/graphics_device.h"
#include "fixtures/msg/extras_menu_messages.h"
#include "fixtures/save/temp_cloud.h"
#include "game/resource/msg_data.h"
#include "game/save/system_config.h"
#include "tests/game/screens/dialogs/dialogs_fixture.h"

namespace extras_test {

class ExtrasMenuTest : public dialogs_test::DialogsTest {
 protected:
  void SetUp() override {
    DialogsTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(fixtures::WriteExtrasMenuMessageData(messages_.Path()));
    ASSERT_EQ(CMsgData::Instance().Load(messages_.Path()), MsgLoadError::None);
    options_ = CSystemConfig::GetInstance().GetOptions();
    // A player who has seen nothing.
    CSystemOptions& options = CSystemConfig::GetInstance().GetOptions();
    for (std::int32_t id = 0; id < CSystemOptions::kMovieBits; ++id)
      options.SetMovieViewed(id, false);
    for (std::int32_t id = 0; id < CSystemOptions::kSceneBits; ++id)
      options.SetScenePlayed(id, false);
  }
  void TearDown() override {
    CSystemConfig::GetInstance().GetOptions() = options_;
    DialogsTest::TearDown();
  }
  static CSystemOptions& Options() { return CSystemConfig::GetInstance().GetOptions(); }
  static void SetCancelOption(bool on) { Options().Set(43, on ? 1 : 0); }
  void RightClick(std::int32_t x, std::int32_t y) {
    PostMouse(toolkit_test::win::WM_RBUTTONDOWN, x, y, toolkit_test::win::MK_RBUTTON);
    PostMouse(toolkit_test::win::WM_RBUTTONUP, x, y);
    Pump();
  }
  // The screen (the device's back buffer) at a new size.
  static void ResizeScreen(std::int32_t w, std::int32_t h) {
    obgl::CDX9GraphicsDevice* device = obgl::CDX9GraphicsDevice::GetDevice();
    ASSERT_NE(device, nullptr);
    obgl::S_DX9_GD_DISPLAY_SETTINGS display;
    display.width = display.minDepthWidth = w;
    display.height = display.minDepthHeight = h;
    ASSERT_TRUE(device->Reset(display, true));
  }
  void HoverOn(const widget& w) {
    const CPoint at = w.GetAbsolutePosition();
    PostMouse(toolkit_test::win::WM_MOUSEMOVE, at.x + w.width / 2, at.y + w.height / 2);
    Pump();
  }

 private:
  fixtures::CTempFolder messages_;
  CSystemOptions options_;
};

}  // namespace extras_test
