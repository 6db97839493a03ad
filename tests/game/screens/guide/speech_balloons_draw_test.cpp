// The speech balloons drawn on the recording device with the fixture UI packs: a balloon that
// nothing anchors records no draw; anchored, its badge stands at the anchor moved by (54, 3)
// and by the badge's place in the balloon.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/screens/guide/fukidashi_widget.h"
#include "game/screens/guide/gaikou_hentou_manager.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/elements/image_element.h"
#include "game/world/officers/bushou.h"
#include "tests/game/ui/ui_archive_fixture.h"

namespace {

// A real manager lives for the length of each test, and its draw calls come back as recorded
// quads, so a balloon's visibility and place can be read from the output alone.
class SpeechBalloonsDrawTest : public uitest::UiArchiveTest {
 protected:
  void SetUp() override {
    UiArchiveTest::SetUp();
    ASSERT_TRUE(Build());
    // The clip is opened to the whole 1,280 x 720 screen so that it cuts off no balloon; the old
    // one is kept for TearDown.
    SetClipRect(CRect(0, 0, 1280, 720), &savedClip_);
    ASSERT_TRUE(CGaikouHentouManager::Create());
    manager_ = CGaikouHentouManager::Instance();
  }
  void TearDown() override {
    CGaikouHentouManager::Destroy();
    SetClipRect(savedClip_, nullptr);
    UiArchiveTest::TearDown();
  }
  std::vector<uitest::RecordedQuad> DrawBalloons() {
    // PostUpdate has to run before the draw, since it settles what is shown and where. Recording
    // starts after it, so the result holds the quads of Draw alone.
    manager_->PostUpdate();
    recorder_.Begin();
    manager_->Draw();
    return recorder_.End();
  }

  CRect savedClip_;
  CGaikouHentouManager* manager_ = nullptr;
  CBushou speaker_;
};

TEST_F(SpeechBalloonsDrawTest, OnlyAnAnchoredBalloonIsDrawnAndItsBadgeStandsByTheAnchor) {
  manager_->ShowBalloon("Forward!", &speaker_, nullptr);
  EXPECT_TRUE(DrawBalloons().empty()) << "nothing anchors the balloon";

  image_element anchor(-1);
  anchor.SetPosition(100.0f, 200.0f);
  manager_->SetAnchor(&anchor, &speaker_);
  const std::vector<uitest::RecordedQuad> quads = DrawBalloons();
  ASSERT_FALSE(quads.empty());
  const picture_widget* picture = manager_->FindBalloon(&speaker_)->GetBadge();
  EXPECT_EQ(picture->GetImageId(), fukidashi::kFriendBadge) << "a line without a source";
  // With the badge at (-21, -3) in its balloon, the expected corner is 100 + 54 - 21 = 133 and 200
  // + 3 - 3 = 200. These are small whole numbers, which a float holds exactly, so the search below
  // can compare with ==.
  const float left = 100.0f + float(fukidashi::kFreePosition.x + picture->x);
  const float top = 200.0f + float(fukidashi::kFreePosition.y + picture->y);
  const auto badge = std::find_if(quads.begin(), quads.end(), [left, top](const auto& q) {
    return q.Left() == left && q.Top() == top;
  });
  EXPECT_NE(badge, quads.end()) << "the badge at the anchor";
}

}  // namespace
