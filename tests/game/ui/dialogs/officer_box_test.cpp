/*
 * Runs officer message boxes through their modal loop, or builds them without opening them, and
 * checks what they show and answer. The fixture marks officer record 1 valid in its own test
 * world, and the tests hand that officer to the boxes. For a modal run the test sets host_.onStep
 * first; the blocking call then relies on that callback to move the test clock, send a click or
 * key and, at a late step, end the loop, so that a box which stays open fails the test instead of
 * hanging it.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/gfx/graphics_device.h"
#include "fixtures/world/test_world.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/dialogs/message_body.h"
#include "game/ui/dialogs/message_box_kinds.h"
#include "game/ui/dialogs/message_boxes.h"
#include "game/ui/dialogs/officer_name_plate.h"
#include "game/ui/elements/styled_image_element.h"
#include "game/ui/resources/ui_font.h"
#include "game/world/officers/bushou.h"
#include "lib/owinsys/app/d3dapp.h"
#include "tests/game/ui/dialogs/dialog_test_fixture.h"
#include "tests/game/ui/ui_font_fixture.h"

namespace {

using dialog_test::DialogFrameTest;

// The officer question box at 1280 x 720 sits at (317, 264); its bar at (272, 109) in it.
constexpr CPoint kOfficerYes{317 + 272 + 50, 264 + 109 + 24};
// No lies 108 px to the right of Yes, so the two points are (639, 397) and (747, 397).
constexpr CPoint kOfficerNo{317 + 272 + 108 + 50, 264 + 109 + 24};

class OfficerBoxTest : public DialogFrameTest {
 protected:
  void SetUp() override {
    DialogFrameTest::SetUp();
    MakeRoot();
    world_.SetValid(RecordTable::Bushou, 1, true);
  }
  CBushou& Officer() { return world_.Bushou(1); }

  fixtures::TestWorld world_;
};

TEST_F(OfficerBoxTest, AnOfficerQuestionShowsHisFaceAndNameAndAnswersByItsButtons) {
  for (const bool yes : {true, false}) {
    SCOPED_TRACE(yes);
    std::string shownName;
    // Both passes share host_, and the limit of 10 steps below is meant for a single run.
    host_.steps = 0;
    host_.onStep = [&](int32_t step) {
      plat::os::AdvanceTestClockMs(100);
      if (step == 2) {
        auto* box = dynamic_cast<message_box*>(GetTopModalWindow());
        ASSERT_NE(box, nullptr);
        EXPECT_FALSE(box->IsDimmed());
        const CPoint at = yes ? kOfficerYes : kOfficerNo;
        Click(at.x, at.y);
      }
      // The qualified call runs modal_window's own EndModal without virtual dispatch. A run ended
      // here has reached step 50, so the limit of 10 steps tells it from one closed by the click.
      if (step == 50) GetTopModalWindow()->modal_window::EndModal();
    };
    EXPECT_EQ(AskBushouYesNo("Shall I go?", &Officer()), yes);
    EXPECT_LT(host_.steps, 10);
  }
}

TEST_F(OfficerBoxTest, ASpeechWrapsToItsRowsTextWidth) {
  // The label's widget is as wide as its text, so wrapping to it wrapped to the whole body:
  // the month's greeting ran 51 pixels past its box.
  const uitest::InstalledUiFont font(obgl::CDX9GraphicsDevice::GetDevice());
  ASSERT_NE(font.Get(), nullptr);
  officer_speech_box box("Lord Harunobu Aki, a new month has begun. What are your orders?",
                         &Officer(), nullptr, nullptr);
  ASSERT_NE(box.GetBody(), nullptr);
  const message_body* body = box.GetBody()->GetBody();
  ASSERT_NE(body, nullptr);
  const int32_t textWidth = GetMessageLayoutRow(message_row::kOfficerSpeech)->text.Width();
  EXPECT_EQ(body->GetLineCount(), 2);
  std::istringstream lines(body->GetLabel()->GetText());
  // Each wrapped line is measured on its own with the label's flags, so one overlong line fails
  // even when the line count is right.
  for (std::string line; std::getline(lines, line);) {
    TextSize size;
    MeasureTextWith(font.Get()->FontSets(), line.c_str(), &size, body->GetLabel()->GetTextFlags());
    EXPECT_LE(size.cx, textWidth) << line;
  }
}

TEST_F(OfficerBoxTest, ThePlateTakesTheOfficersFaceNameAndCrest) {
  officer_speech_box box("Words.", &Officer(), nullptr, nullptr);
  ASSERT_NE(box.GetBody(), nullptr);
  officer_plate* plate = box.GetBody()->GetPlate();
  ASSERT_NE(plate, nullptr);
  officer_name_plate* name = plate->GetNamePlate();
  EXPECT_FALSE(name->HasState(widget_state::kHidden));
  EXPECT_STREQ(name->GetNameLabel()->GetText(), BushouNameOrNewText(Officer()));
  EXPECT_EQ(plate->GetFace()->GetImageId(), Officer().GetKaoPictureId(3));
  // A crest picture id of -1 must switch the fallback crest on, and a real id must leave it off.
  EXPECT_EQ(name->IsFallbackCrest(), Officer().GetClanCrestPictureId() == -1);
  // No officer: the name plate is hidden.
  officer_speech_box nobody("Words.", nullptr, nullptr, nullptr);
  EXPECT_TRUE(nobody.GetBody()->GetPlate()->GetNamePlate()->HasState(widget_state::kHidden));
}

TEST_F(OfficerBoxTest, TheCornerMessageClosesOnEnterOrAfter21Ticks) {
  for (const bool enter : {true, false}) {
    SCOPED_TRACE(enter);
    CSystemConfig::GetInstance().GetOptions().Set(2, 1);
    int32_t closedAt = -1;
    host_.steps = 0;
    host_.onStep = [&](int32_t step) {
      plat::os::AdvanceTestClockMs(100);
      auto* box = dynamic_cast<message_box*>(GetTopModalWindow());
      if (enter && step == 3) PressKey(0x0D);
      // Keeps the first step that finds the box closing. The check follows PressKey so that Enter
      // at step 3 is seen in the same step; without a key, 21 ticks pass and step 22 is the first
      // to see it.
      if (closedAt < 0 && box != nullptr && box->IsClosing()) closedAt = step;
      if (step == 100) GetTopModalWindow()->modal_window::EndModal();
    };
    corner_message_box box("Notice.", &Officer(), nullptr);
    EXPECT_EQ(box.DoModal(), enter ? 0 : 1);
    EXPECT_EQ(closedAt, enter ? 3 : 22);
    // A click makes no sound: the corner box has no indicator.
    EXPECT_TRUE(host_.sounds.empty());
  }
}

}  // namespace
