// The animated picture over the fixture UI packs on the manual clock: the image sequence of a
// range over short frames, a long frame counting 67 ms only, and a range of one image.
#include "game/screens/hud/widgets/animated_picture_widget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/os/clock.h"
#include "tests/game/ui/ui_archive_fixture.h"

namespace {

class AnimatedPictureTest : public uitest::UiArchiveTest {
 protected:
  void SetUp() override {
    UiArchiveTest::SetUp();
    ASSERT_TRUE(Build());
  }
  void TearDown() override {
    // The picture gives its image back while the catalogue holds it.
    root_.reset();
    UiArchiveTest::TearDown();
  }
  CAnimatedPictureWidget* Make(int32_t first, int32_t last) {
    auto* picture = new CAnimatedPictureWidget(root_.get(), {363, 196, 42, 20, first, last});
    picture->Initialize();
    return picture;
  }
  // One update after ms of the clock.
  static void Step(CAnimatedPictureWidget& picture, uint32_t ms) {
    plat::os::AdvanceTestClockMs(ms);
    picture.Update();
  }

  plat::os::ScopedTestClock clock_;
  std::unique_ptr<widget> root_ = std::make_unique<widget>(nullptr, 0, 0, 1280, 720, 1);
};

TEST_F(AnimatedPictureTest, ARangeOfThreeShowsEachImageForHalfASecondAndWraps) {
  CAnimatedPictureWidget& picture = *Make(29053, 29055);
  EXPECT_EQ(picture.GetTypeId(), 402);
  EXPECT_TRUE(picture.IsKindOf(402));
  EXPECT_TRUE(picture.IsKindOf(widget_type::kWidget));
  EXPECT_FALSE(picture.IsKindOf(widget_type::kPictureWidget));
  EXPECT_EQ(picture.GetImageId(), 29053);
  EXPECT_EQ(CPoint(picture.x, picture.y), CPoint(363, 196));
  EXPECT_EQ(CSize(picture.width, picture.height), CSize(42, 20));

  // The first update counts 67 ms (its clock lies far from 0); then 10-ms frames.
  Step(picture, 1000);
  std::vector<int32_t> shown;
  std::vector<int32_t> at;
  int32_t elapsed = 67;
  for (int32_t frame = 0; frame < 200; ++frame) {
    const int32_t before = picture.GetImageId();
    Step(picture, 10);
    elapsed += 10;
    if (picture.GetImageId() != before) {
      shown.push_back(picture.GetImageId());
      at.push_back(elapsed);
    }
  }
  EXPECT_EQ(shown, (std::vector<int32_t>{29054, 29055, 29053, 29054}));
  EXPECT_EQ(at, (std::vector<int32_t>{507, 1007, 1507, 2007}));
}

TEST_F(AnimatedPictureTest, ALongFrameCountsSixtySevenMillisecondsOnly) {
  CAnimatedPictureWidget& picture = *Make(29053, 29055);
  Step(picture, 1000);
  EXPECT_EQ(picture.Countdown(), 500 - 67);
  Step(picture, 200);
  EXPECT_EQ(picture.Countdown(), 500 - 2 * 67);
  for (int32_t i = 0; i < 5; ++i) Step(picture, 1000);
  EXPECT_EQ(picture.GetImageId(), 29053);
  EXPECT_EQ(picture.Countdown(), 500 - 7 * 67);
  Step(picture, 1000);
  EXPECT_EQ(picture.GetImageId(), 29054) << "eight long frames make one step, not sixteen";
  EXPECT_EQ(picture.Countdown(), 500);
}

TEST_F(AnimatedPictureTest, ARangeOfOneKeepsItsImageAndRearms) {
  CAnimatedPictureWidget& picture = *Make(30480, 30480);
  Step(picture, 1000);
  for (int32_t i = 0; i < 8; ++i) Step(picture, 67);
  EXPECT_EQ(picture.GetImageId(), 30480);
  EXPECT_EQ(picture.Countdown(), 500 - 67) << "re-armed at the eighth frame, one frame since";
}

}  // namespace
