/*
 * Checks that a software cursor and an image overlay each place their picture where they were
 * told, and that each holds one use of it in the catalogue.
 */
#include "game/ui/elements/overlay_elements.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/game/ui/ui_archive_fixture.h"

namespace {

using OverlayElements = uitest::UiArchiveTest;

TEST_F(OverlayElements, TheSoftwareCursorDrawsItsImageWhereItWasPlaced) {
  ASSERT_TRUE(Build());
  image_cursor cursor(31403);
  cursor.SetPosition(10.0f, 20.0f);
  recorder_.Begin();
  cursor.Update(0);
  cursor.Draw();
  const std::vector<uitest::RecordedQuad> quads = recorder_.End();
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0].Left(), 10.0f);
  EXPECT_EQ(quads[0].Top(), 20.0f);
  EXPECT_EQ(quads[0].Width(), float(cursor.Element().GetWidth()));
  EXPECT_EQ(catalogue_.GetUsage(31403), 1);
}

TEST_F(OverlayElements, AnOverlayShowsItsImageAtItsPositionUntilItIsDeleted) {
  ASSERT_TRUE(Build());
  {
    // The inner scope ends the overlay's life, so the check after it sees the usage fall from 1 to
    // 0 on destruction.
    image_overlay overlay(31403, 5, 6);
    EXPECT_EQ(overlay.Element().GetX(), 5.0f);
    EXPECT_EQ(overlay.Element().GetY(), 6.0f);
    EXPECT_EQ(overlay.Element().GetImageId(), 31403);
    EXPECT_EQ(catalogue_.GetUsage(31403), 1);
  }
  EXPECT_EQ(catalogue_.GetUsage(31403), 0);
}

}  // namespace
