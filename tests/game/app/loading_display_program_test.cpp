// The loading display in the running program (drawing with OpenGL on EGL, the demo data): a
// new game of "Demo Land" chosen in the development start menu shows the loading window in
// the data-load scene with a tip's title and text from the demo messages, its backdrop tiles
// drawn (a PNG of the frame), and the game goes on to its month's phases.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "fixtures/gfx/png/frame_png.h"
#include "fixtures/msg/loading_tip_messages.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "game/core/scene_types.h"
#include "game/scenes/scene_manager.h"
#include "game/screens/displays/loading_tip_screen.h"
#include "game/screens/displays/loading_window.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/elements/text_element.h"
#include "tests/game/app/stage_frame_readback.h"
#include "tests/game/app/startup_program_fixture.h"

namespace app_test {
namespace {

class LoadingDisplayProgram : public StartupProgram {
 protected:
  const std::filesystem::path& DataTemplate() override { return DemoMapGameDataTemplate(); }
};

TEST_F(LoadingDisplayProgram, NewGameShowsTheLoadingScreenAndReachesThePhases) {
  bool drawn = false;
  ASSERT_TRUE(StartDemoLandUntil(scene_type::kDataLoad, &drawn));
  const auto loadingShown = [] {
    const widget* root = GetRootWidget();
    return root != nullptr && root->IsKindOf(widget_type::kLoadingWindow) &&
           (root->state & widget_state::kInitialized) != 0;
  };
  ASSERT_TRUE(RunFramesUntil(*app_, 60, loadingShown)) << Describe();
  const CLoadingTipScreen* display = CLoadingTipScreen::GetInstance();
  ASSERT_NE(display, nullptr);
  // The chosen tip's title and text are the demo messages' (the text wrapped to its box).
  const LoadingTip& tip = LoadingTipTable[std::size_t(display->GetTipIndex())];
  std::map<std::int32_t, std::string> tipTexts;
  for (const auto& [id, text] : fixtures::LoadingTipMessages()) tipTexts[id] = text;
  const auto* title =
      dynamic_cast<const text_element*>(display->Element(CLoadingTipScreen::kTitle));
  const auto* text =
      dynamic_cast<const text_element*>(display->Element(CLoadingTipScreen::kTipText));
  ASSERT_NE(title, nullptr);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(title->GetText(), tipTexts[tip.title]);
  std::string shown = text->GetText();
  for (char& c : shown)
    if (c == '\n') c = ' ';
  EXPECT_EQ(shown, tipTexts[tip.title + 1]);
  // The window keeps every frame drawn while it lives.
  EXPECT_GT(app_->m_draw_hold, 0);
  EXPECT_EQ(app_->GetCursor(), CLoadingWindow::kLoadingCursor);
  // The entry's fade covers the start menu (0.5 s), then the window comes out of it (0.5 s).
  RunRedrawnFrames(*app_, 70);
  if (drawn) {
    const fixtures::FrameImage frame = ReadPresentedFrame();
    ASSERT_FALSE(frame.rgba.empty());
    fixtures::WriteFramePng("loading_display_program", frame);
    const LoadingLayout l = CLoadingTipScreen::GetInstance()->Layout();
    // Above the background's top only the tiles lie: the demo packs' colour of their row.
    const std::uint32_t colour = fixtures::UiPackColour(662);
    const std::int32_t top = l.contentBottom - 638;
    ASSERT_GT(top, 2);
    for (const std::int32_t column : {0, 5, 12}) {
      const std::int32_t px = column * l.tileWidth + l.tileWidth / 2;
      const std::size_t at = (std::size_t(top / 2) * frame.width + std::size_t(px)) * 4;
      const std::uint8_t want[3] = {std::uint8_t(colour >> 16), std::uint8_t(colour >> 8),
                                    std::uint8_t(colour)};
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(int(frame.rgba[at + std::size_t(c)]), int(want[c]), 6)
            << "tile column " << column << " channel " << c;
    }
  }
  ASSERT_TRUE(RunUntil(scene_type::kPhaseSelect)) << Describe();
  // The phases' first screen replaces the window, which gives back what it held.
  const std::int32_t drawHold = app_->m_draw_hold;
  ASSERT_TRUE(RunFramesUntil(*app_, 30, [&] { return !loadingShown(); })) << Describe();
  EXPECT_EQ(app_->m_draw_hold, drawHold - 1);
  EXPECT_EQ(CLoadingTipScreen::GetInstance(), nullptr);
  EXPECT_NE(app_->GetCursor(), CLoadingWindow::kLoadingCursor);
}

}  // namespace
}  // namespace app_test
