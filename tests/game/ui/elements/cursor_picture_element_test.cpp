// The software cursor's picture on the recording device.
#include "game/ui/elements/cursor_picture_element.h"

#include <gtest/gtest.h>

#include "fixtures/gfx/cursor_file_builder.h"
#include "lib/owinsys/app/cursor_file.h"
#include "tests/game/ui/element_recorder.h"

namespace {

// Builds a cursor file in memory, reads it back, draws the picture in one recorded frame and
// checks the quad that was sent. The mouse (100, 60) less the hot spot (3, 5) gives the corner
// (97, 55), at the picture's own 16 x 24. A picture with incomplete pixels must report none and
// send no quad.
TEST(CursorPictureElement, DrawsThePictureWithItsHotSpotAtTheMouse) {
  uitest::ElementRecorder recorder;
  CursorImage image;
  ASSERT_TRUE(ReadCursorFile(fixtures::BuildCursorFile(16, 24, 3, 5, 0xFF808080u), &image));
  cursor_picture_element cursor(image);
  ASSERT_TRUE(cursor.HasPicture());
  cursor.SetPosition(100.f, 60.f);
  cursor.Update(0);
  recorder.Begin();
  cursor.Draw();
  const std::vector<uitest::RecordedQuad> quads = recorder.End();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].Left(), 97.f);
  EXPECT_EQ(quads[0].Top(), 55.f);
  EXPECT_EQ(quads[0].Width(), 16.f);
  EXPECT_EQ(quads[0].Height(), 24.f);
}

TEST(CursorPictureElement, APictureWithoutItsPixelsDrawsNothing) {
  uitest::ElementRecorder recorder;
  CursorImage broken;
  // An 8 x 8 mask needs 64 pixels and gets three.
  broken.mask = {8, 8, std::vector<uint32_t>(3, 0)};
  cursor_picture_element cursor(broken);
  EXPECT_FALSE(cursor.HasPicture());
  recorder.Begin();
  cursor.Draw();
  EXPECT_TRUE(recorder.End().empty());
}

}  // namespace
