// What the quest banner draws on the software renderer at 1280 x 720 halfway through its
// fade-in: its picture at half its full alpha across the middle band of the screen (fainter
// than the banner a skipped fade-in shows whole), and the screen clear around the band.
#include <gtest/gtest.h>

#include <cstdint>

#include "fixtures/ui/guide_ui_files.h"
#include "fixtures/world/test_world.h"
#include "game/screens/dialogs/quest_notice_dlg.h"
#include "platform/os/clock.h"
#include "tests/game/screens/dialogs/quest_list_fixture.h"
#include "tests/game/ui/ui_pixel_fixture.h"

namespace {

using ui_pixel_test::Rgb;

constexpr int32_t kNoticePixelWidth = 1280;
constexpr int32_t kNoticePixelHeight = 720;
// The archive row of the banner's picture (29036..29644).
constexpr uint32_t kNoticeBannerArchive = 639;
constexpr int32_t kNoticeBannerPicture = 29522;
constexpr int32_t kNoticeQuest = 1350;

class QuestNoticePixelTest
    : public ui_pixel_test::UiPixelTest<toolkit_test::ToolkitFrameTest, kNoticePixelWidth,
                                        kNoticePixelHeight> {
 protected:
  std::map<uint32_t, std::vector<uint8_t>> Packs() const override {
    return {{kNoticeBannerArchive, fixtures::BuildPalettedUiRowPack(kNoticeBannerArchive)}};
  }
};

TEST_F(QuestNoticePixelTest, HalfwayThroughItsFadeInTheBannerShowsAtHalfItsAlpha) {
  MakeRoot(kNoticePixelWidth, kNoticePixelHeight);
  fixtures::TestWorld world;
  quest_list_test::QuestListData data;
  data.rows[kNoticeQuest].title = "The Pass of Ash";
  quest_notice_services silent;
  CQuestNoticeDlg dialog(kNoticeQuest, 1, silent);
  ui_pixel_test::PixelFrame frame;
  ui_pixel_test::PixelFrame whole;
  int32_t alpha = -1;
  host_.onStep = [&](int32_t step) {
    plat::os::AdvanceTestClockMs(50);
    // 25 frames of 50 ms: 1,250 ms of the 2,500 ms fade-in.
    if (step == 26) {
      alpha = dialog.GetBannerAlpha();
      frame = Frame("quest_notice_half", 0xFF000000u);
      // A click skips the fade-in: the banner at its full alpha.
      Click(640, 360);
    }
    if (step == 28) {
      whole = Frame("quest_notice_whole", 0xFF000000u);
      dialog.modal_window::EndModal();
    }
  };
  dialog.DoModal();
  host_.onStep = nullptr;
  if (!dialog.HasState(widget_state::kFinalized)) dialog.Finalize();
  ASSERT_EQ(frame.width, kNoticePixelWidth);
  EXPECT_EQ(alpha, 64);
  ASSERT_EQ(whole.width, kNoticePixelWidth);
  const Rgb full = ui_pixel_test::Channels(fixtures::PalettedPictureColour(kNoticeBannerPicture));
  // The band: 438 x 36 around the middle, (421, 342) .. (859, 378).
  for (const CPoint at : {CPoint(640, 360), CPoint(425, 345), CPoint(855, 375)}) {
    SCOPED_TRACE(testing::Message() << at.x << "," << at.y);
    const Rgb half = frame.At(at.x, at.y);
    const Rgb shown = whole.At(at.x, at.y);
    // The band is drawn translucent even whole: each channel rises from the fade-in's half
    // to the whole banner, and neither passes the picture's own colour.
    for (std::size_t c = 0; c < 3; ++c) {
      EXPECT_GT(int(half[c]), int(full[c]) / 4) << "channel " << c;
      EXPECT_LT(int(half[c]), int(shown[c]) - 10) << "channel " << c;
      EXPECT_LE(int(shown[c]), int(full[c]) + 2) << "channel " << c;
    }
  }
  for (const CPoint at : {CPoint(640, 338), CPoint(640, 382), CPoint(417, 360)}) {
    EXPECT_TRUE(ui_pixel_test::Near(frame.At(at.x, at.y), Rgb{0, 0, 0}, 2)) << at.x << "," << at.y;
  }
}

}  // namespace
