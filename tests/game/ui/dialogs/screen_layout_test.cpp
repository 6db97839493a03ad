/*
 * Checks the placement arithmetic of the dialogs: screen bands, covering rectangles, name plates,
 * popups, the help balloon and captions. The functions under test read the screen size from the
 * installed UI host, so the fixture swaps in a host with a settable size, 1280 x 720 unless a case
 * changes it, and puts the previous one back afterwards. Recording versions of the balloon and the
 * crest picture keep what they were given, and the tests compare that with positions worked out by
 * hand or from measured text.
 */
#include "game/ui/dialogs/screen_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/resource/text_measure.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/dialogs/dialog_base.h"
#include "game/ui/dialogs/officer_name_plate.h"
#include "game/ui/elements/styled_image_element.h"
#include "game/world/officers/bushou.h"

namespace {

// A host that answers a chosen screen size.
class LayoutScreenSizeHost final : public IUiHost {
 public:
  CSize GetScreenSize() override { return size; }
  CSize size{1280, 720};
};

// The game view's balloon as a recorder: its size and where it was put.
class LayoutRecordingBalloon final : public IHelpBalloon {
 public:
  // Assigning a null pointer to std::string is undefined, so the caller has to turn a null hint
  // into "" before it gets here; the last balloon check depends on that.
  void SetBalloonText(const char* text) override { this->text = text; }
  CSize GetBalloonSize() override { return size; }
  void MoveBalloonTo(CPoint point) override { at = point; }
  void ShowBalloon(bool show) override { shown = show; }

  CSize size{100, 30};
  std::string text;
  CPoint at{-1, -1};
  bool shown = false;
};

// A crest picture that remembers the image it was last given (the tests have no catalogue, so
// the element itself keeps only -1).
class LayoutRecordingPicture final : public picture_widget {
 public:
  // The picture is 20 x 20, the same 20 px that the plate arithmetic reserves for the crest to the
  // left of the text.
  explicit LayoutRecordingPicture(widget* parentWidget)
      : picture_widget(parentWidget, -1, 0, 0, 20, 20, nullptr) {}
  void SetImage(int32_t imageId) override {
    last_image = imageId;
    picture_widget::SetImage(imageId);
  }
  // Starts at -2 because -1 is a value the tests expect to be set: reading -1 proves that SetImage
  // was called, while -2 means it was not.
  int32_t last_image = -2;
};

class ScreenLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = SetUiHost(&host_); }
  // Both settings are global. The balloon is a local of one test, so its pointer must not stay
  // installed for the next, and the host is a member that dies with the fixture.
  void TearDown() override {
    SetUiHost(previous_);
    SetHelpBalloon(nullptr);
  }
  LayoutScreenSizeHost host_;

 private:
  IUiHost* previous_ = nullptr;
};

TEST_F(ScreenLayoutTest, TheBandsAndThePanelFollowTheScreenSize) {
  struct Case {
    CSize screen;
    int32_t bottom, top, panelX, panelY, midX, dialogTop;
  };
  // The panel starts 394 px left of the middle and 205 px above it: 640 - 394 = 246 and 360 - 205
  // = 155, or 512 - 394 = 118 and 384 - 205 = 179. The dialog top is 20 px above the panel. The
  // two bands grow with the screen height instead.
  const Case cases[] = {
      {{1280, 720}, 582, 46, 246, 155, 640, 135},
      {{1024, 768}, 621, 49, 118, 179, 512, 159},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.cx << "x" << c.screen.cy);
    host_.size = c.screen;
    EXPECT_EQ(BottomBarTop(), c.bottom);
    EXPECT_EQ(TopBarHeight(), c.top);
    EXPECT_EQ(CenteredPanelX(), c.panelX);
    EXPECT_EQ(CenteredPanelX2(), c.panelX);
    EXPECT_EQ(CenteredPanelY(), c.panelY);
    EXPECT_EQ(CenteredPanelMidX(), c.midX);
    EXPECT_EQ(CenteredPanelMidX2(), c.midX);
    EXPECT_EQ(CenteredPanelX286(), c.panelX + 286);
    EXPECT_EQ(CenteredPanelX342(), c.panelX + 342);
    EXPECT_EQ(CenteredDialogTop(), c.dialogTop);
  }
}

TEST_F(ScreenLayoutTest, CoverScreenRectCoversTheScreenWithTheOverflowCentred) {
  struct Case {
    CSize screen;
    int32_t w, h;
    layout_rect expected;
  };
  // The larger of the two scales wins, so the picture leaves no gap. For 640 x 360 on 1280 x 1024
  // the scales are 2 and 2.844: the width becomes 1820, with the fraction dropped, and x is (1280
  // - 1820) / 2 = -270. In the last case the width decides, and the extra 240 px of height give y
  // = -120.
  const Case cases[] = {
      {{1280, 1024}, 640, 360, {-270, 0, 1820, 1024}},
      {{1280, 720}, 1280, 720, {0, 0, 1280, 720}},
      {{1280, 1024}, 1280, 480, {-725, 0, 2730, 1024}},
      {{1280, 720}, 640, 480, {0, -120, 1280, 960}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " on " << c.screen.cx);
    host_.size = c.screen;
    layout_rect out{};
    CoverScreenRect(c.w, c.h, &out);
    EXPECT_EQ(out.x, c.expected.x);
    EXPECT_EQ(out.y, c.expected.y);
    EXPECT_EQ(out.width, c.expected.width);
    EXPECT_EQ(out.height, c.expected.height);
    layout_rect fit{};
    ScreenFitRect(c.w, c.h, &fit);
    EXPECT_EQ(fit.x, out.x);
    EXPECT_EQ(fit.width, out.width);
  }
  // A null result pointer must be accepted; the check is that the call returns at all.
  CoverScreenRect(640, 360, nullptr);
}

TEST_F(ScreenLayoutTest, ANamePlateIsCentredInItsSpanAndReportsWhenItIsTooWide) {
  const char* text = "Nobunaga";
  const int32_t t = MeasureWord(text, nullptr, true, 18);
  ASSERT_GT(t, 0);
  int32_t crestX = 0;
  int32_t textX = 0;
  // The plate is the 20 px crest plus the text, so this span leaves 40 px spare. With t = 80 the
  // span is 140 and the crest starts at 100 + 70 - 50 = 120.
  const int32_t wide = t + 60;
  EXPECT_FALSE(MeasureNamePlate(100, wide, text, &crestX, &textX, 18));
  EXPECT_EQ(crestX, 100 + wide / 2 - (t + 20) / 2);
  EXPECT_EQ(textX, crestX + 20);
  EXPECT_GE(crestX, 100);
  // A span narrower than the plate: too wide, and the plate starts left of the span.
  EXPECT_TRUE(MeasureNamePlate(100, t, text, &crestX, &textX, 18));
  // With t = 80 the 100 px plate is centred on 140 and starts at 90. The position is not clamped
  // to the span; the true result is the caller's sign that it overflows.
  EXPECT_LT(crestX, 100);
  // Exactly as wide as the span counts as too wide.
  EXPECT_TRUE(MeasureNamePlate(100, t + 20, text, &crestX, &textX, 18));
  EXPECT_EQ(crestX, 100);
}

TEST_F(ScreenLayoutTest, AnOfficersPlateMeasuresTheWiderNameOrNinePixelsAByte) {
  CBushou officer;
  officer.SetFamilyName("Oda");
  officer.SetGivenName("Nobunaga");
  // The two names stand on separate lines, so the wider one sets the plate's width, not their sum.
  const int32_t widest =
      std::max(MeasureWord("Oda", nullptr, true, 18), MeasureWord("Nobunaga", nullptr, true, 18));
  int32_t crestX = 0;
  int32_t textX = 0;
  MeasureOfficerNamePlate(0, 400, officer, &crestX, &textX);
  EXPECT_EQ(crestX, 200 - (widest + 20) / 2);

  officer.SetSingleWordName(1);
  const auto bytes = int32_t(std::string(officer.GetNameTwoLines()).size());
  MeasureOfficerNamePlate(0, 400, officer, &crestX, &textX);
  // With the single-word flag set, the width is counted at 9 px a byte instead of measured. A
  // 12-byte name would count as 108 px and start at 200 - (108 + 20) / 2 = 136.
  EXPECT_EQ(crestX, 200 - (9 * bytes + 20) / 2);
  EXPECT_EQ(textX, crestX + 20);
}

TEST_F(ScreenLayoutTest, ThePlateWidgetsGoWhereTheMeasureSays) {
  widget parentWidget(nullptr, 0, 0, 640, 480, 1);
  auto* crest = new LayoutRecordingPicture(&parentWidget);
  auto* label =
      new text_widget(&parentWidget, "", 0, 0, 200, 40, 1, 15, kNoLabelBackground, kNoLabelIcon);
  int32_t crestX = 0;
  int32_t textX = 0;
  MeasureNamePlate(50, 300, "Takeda", &crestX, &textX, 18);
  // The expected positions come from the measuring function, so this checks that both agree. The
  // fourth argument is 0 here, and the crest keeps the given y of 70 instead of being centred in a
  // height.
  EXPECT_FALSE(ShowCrestAndText(50, 70, 300, 0, 31000, "Takeda", crest, label));
  EXPECT_EQ(crest->x, crestX);
  EXPECT_EQ(crest->y, 70);
  EXPECT_EQ(crest->last_image, 31000);
  EXPECT_EQ(label->x, textX);
  EXPECT_EQ(label->y, 70);
  EXPECT_STREQ(label->GetText(), "Takeda");

  CBushou officer;
  officer.SetFamilyName("Uesugi");
  officer.SetGivenName("Kenshin");
  MeasureOfficerNamePlate(10, 200, officer, &crestX, &textX);
  ShowOfficerCrestAndName(10, 20, 200, 48, 31001, officer, crest, label);
  EXPECT_EQ(crest->x, crestX);
  // With a height of 48 the 20 px crest is centred, at 20 + 14 = 34, while the label stays at the
  // top.
  EXPECT_EQ(crest->y, 20 + (48 - 20) / 2);
  EXPECT_EQ(crest->last_image, 31001);
  EXPECT_EQ(label->x, textX);
  EXPECT_EQ(label->y, 20);
  EXPECT_STREQ(label->GetText(), officer.GetNameTwoLines());
}

TEST_F(ScreenLayoutTest, ShowBushouCrestAndNameWithoutAnOfficerClearsCrestAndText) {
  widget parentWidget(nullptr, 0, 0, 640, 480, 1);
  auto* crest = new LayoutRecordingPicture(&parentWidget);
  auto* label = new text_widget(&parentWidget, "Someone", 0, 0, 200, 40, 1, 15, kNoLabelBackground,
                                kNoLabelIcon);
  // The label starts with a text and the crest with -2, so both checks below fail if the call
  // merely returns early.
  EXPECT_FALSE(ShowBushouCrestAndName(layout_rect{0, 0, 200, 40}, nullptr, crest, label));
  EXPECT_EQ(crest->last_image, -1);
  EXPECT_STREQ(label->GetText(), "");
  // A missing widget does nothing and answers 0.
  CBushou officer;
  officer.SetFamilyName("A");
  officer.SetGivenName("B");
  // This name is too wide for a 2 px box, so the false result comes from the missing crest alone,
  // and the label stays empty. The same call with a crest answers true below.
  EXPECT_FALSE(ShowBushouCrestAndName(layout_rect{0, 0, 2, 40}, &officer, nullptr, label));
  EXPECT_STREQ(label->GetText(), "");
  // With an officer: the two-line name, and too wide for a 2-px box.
  EXPECT_TRUE(ShowBushouCrestAndName(layout_rect{0, 0, 2, 40}, &officer, crest, label));
  EXPECT_STREQ(label->GetText(), officer.GetNameTwoLines());
}

TEST_F(ScreenLayoutTest, APopupGoesAboveItsAnchorBelowItAtTheTopAndStaysOnTheScreen) {
  struct Case {
    const char* name;
    CPoint anchor;
    CSize popup, anchorSize;
    CPoint expected;
  };
  // The popup sits directly on the anchor: 400 - 100 = 300. If that is negative it goes 24 px
  // under the anchor, and the screen limits apply last. In the final case 50 - 700 is negative,
  // below would be 94, and 94 + 700 passes 720, so y becomes 720 - 700 = 20.
  const Case cases[] = {
      {"above", {300, 400}, {120, 100}, {40, 20}, {300, 300}},
      {"below at the top", {300, 10}, {120, 100}, {40, 20}, {300, 10 + 20 + 24}},
      {"left edge", {-30, 400}, {120, 100}, {40, 20}, {0, 300}},
      {"right edge", {1250, 400}, {120, 100}, {40, 20}, {1160, 300}},
      {"below past the bottom", {300, 50}, {120, 700}, {40, 20}, {300, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPoint out(0, 0);
    PlacePopupNearAnchor(c.anchor, c.popup, c.anchorSize, &out);
    EXPECT_EQ(out.x, c.expected.x);
    EXPECT_EQ(out.y, c.expected.y);
  }
}

TEST_F(ScreenLayoutTest, TheHelpBalloonIsPlacedByKindAndKeptOnTheScreen) {
  widget owner(nullptr, 200, 300, 100, 50, 1);
  const CRect rect(10, 20, 60, 40);  // 50 x 20 at (10, 20) of the widget
  struct Case {
    const char* name;
    balloon_placement kind;
    CPoint ownerAt;
    CPoint offset;
    CPoint expected;
  };
  // The balloon is 100 x 30 and touches the rectangle without a gap: above is 300 + 20 - 30 = 290,
  // below is 300 + 40 = 340. With the owner at y 0, above would be -10, so the plain kind flips to
  // 40 and the pinned kind stops at 0. At the right edge 1260 is pulled back to 1280 - 100 = 1180.
  // The corner kind ignores the rectangle.
  const Case cases[] = {
      {"above", balloon_placement::above, {200, 300}, {0, 0}, {210, 290}},
      {"below", balloon_placement::below, {200, 300}, {0, 0}, {210, 340}},
      {"corner", balloon_placement::corner, {200, 300}, {0, 0}, {24, 676}},
      {"offset", balloon_placement::above, {200, 300}, {5, -7}, {215, 283}},
      {"above at the top goes below", balloon_placement::above, {200, 0}, {0, 0}, {210, 40}},
      {"pinned above at the top stays at 0",
       balloon_placement::above_pinned,
       {200, 0},
       {0, 0},
       {210, 0}},
      {"right edge", balloon_placement::below, {1250, 300}, {0, 0}, {1180, 340}},
  };
  LayoutRecordingBalloon balloon;
  // Without a game view nothing happens.
  ShowHelpBalloonAt(owner, rect, "hint", balloon_placement::above);
  EXPECT_TRUE(balloon.text.empty());
  SetHelpBalloon(&balloon);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    owner.x = c.ownerAt.x;
    owner.y = c.ownerAt.y;
    // Cleared in each pass, since a true left over from the previous case would hide a missing
    // ShowBalloon call.
    balloon.shown = false;
    ShowHelpBalloon(owner, rect, "hint", c.kind, c.offset);
    EXPECT_EQ(balloon.text, "hint");
    EXPECT_TRUE(balloon.shown);
    EXPECT_EQ(balloon.at.x, c.expected.x);
    EXPECT_EQ(balloon.at.y, c.expected.y);
  }
  ShowHelpBalloonAt(owner, rect, nullptr, balloon_placement::above);
  EXPECT_EQ(balloon.text, "");
  HideHelpBalloon();
  EXPECT_FALSE(balloon.shown);
}

TEST_F(ScreenLayoutTest, TheCaptionGoesAboveTheRectangleOrBelowItWithAGap) {
  dialog_base dialog(100, 10, 300, 200, false);
  dialog.Initialize();
  ASSERT_NE(dialog.GetCaption(), nullptr);
  const CSize size = dialog.GetCaptionSize();
  // The rectangle is relative to the dialog at (100, 10), so its top left is (120, 110) on the
  // screen, and the caption's lower edge rests on y 110.
  ShowCaptionNear(dialog, CRect(20, 100, 80, 130), "Hint");
  EXPECT_FALSE(dialog.GetCaption()->HasState(widget_state::kHidden));
  CPoint at = dialog.GetCaption()->GetAbsolutePosition();
  EXPECT_EQ(at.x, 120);
  EXPECT_EQ(at.y, 110 - size.cy);
  // No room above: 24 px below the rectangle.
  ShowCaptionNear(dialog, CRect(20, 0, 80, 30), "Hint");
  at = dialog.GetCaption()->GetAbsolutePosition();
  EXPECT_EQ(at.y, 10 + 30 + 24);
  HideCaption(&dialog);
  EXPECT_TRUE(dialog.GetCaption()->HasState(widget_state::kHidden));
  HideCaption(nullptr);
  dialog.Finalize();
}

TEST_F(ScreenLayoutTest, TheOfficerNamePlateShowsCrestAndNameAndItsCompactForm) {
  widget parentWidget(nullptr, 0, 0, 640, 480, 1);
  auto* plate = new officer_name_plate(&parentWidget, 4, 148, officer_name_plate::kDefaultWidth,
                                       officer_name_plate::kDefaultHeight, 29, -1, "", false);
  plate->SetCrestPicture(-1);
  plate->SetNameText("Oda\nNobunaga");
  plate->SetFallbackCrest(true);
  plate->SetSecondStyle(true);
  EXPECT_EQ(plate->GetCrest()->GetImageId(), -1);
  EXPECT_STREQ(plate->GetNameLabel()->GetText(), "Oda\nNobunaga");
  EXPECT_EQ(plate->GetNameLabel()->GetTextStyle(), 29);
  EXPECT_TRUE(plate->IsFallbackCrest());
  EXPECT_TRUE(plate->IsSecondStyle());
  EXPECT_FALSE(plate->GetCrest()->HasState(widget_state::kHidden));
  // The compact form drops the crest, so the label moves to x 0 to use the room; the default form
  // checked above still shows the crest.
  plate->SetForm(officer_name_plate::kCompactForm);
  EXPECT_TRUE(plate->GetCrest()->HasState(widget_state::kHidden));
  EXPECT_EQ(plate->GetNameLabel()->x, 0);
  EXPECT_EQ(plate->GetNameLabel()->GetTextElement()->GetWidth(), 140);
  // The face hangs in the part list at its offset.
  const CPoint offset(10, -144);
  // The offset is passed by address, and the part count below confirms that the 0 returned here
  // means the part was added.
  EXPECT_EQ(plate->AddPart(new styled_image_element(7049, 12), &offset, true, true), 0);
  EXPECT_EQ(plate->GetPartCount(), 1);
}

}  // namespace
