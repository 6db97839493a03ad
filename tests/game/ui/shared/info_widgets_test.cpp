// The shared info widgets: the caption-and-value row's geometry and setters, the trust panels'
// values, places and icons, and the resource icon's tooltip.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "fixtures/world/doubles/kyoten_sources_double.h"
#include "game/core/param_table.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/elements/text_flags.h"
#include "game/ui/shared/info_row_widget.h"
#include "game/ui/shared/popup_text_window.h"
#include "game/ui/shared/resource_icon_widget.h"
#include "game/ui/shared/shinyou_panels.h"
#include "tests/game/ui/shared/guide_messages_fixture.h"
#include "tests/game/ui/toolkit_frame_fixture.h"
#include "tests/game/ui/ui_font_fixture.h"

namespace {

using namespace toolkit_test;

class InfoWidgetsTest : public ToolkitFrameTest {
 protected:
  // A fatal failure or a skip in GoogleTest only leaves the function that raised it, so the base
  // SetUp can return here without a working frame. The root is made only after both are ruled out;
  // otherwise root_ stays null.
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    root_ = MakeRoot();
  }
  widget* root_ = nullptr;
};

TEST_F(InfoWidgetsTest, ARowIsItsTwoPartsWideWithTheValueInsideItsFrame) {
  // The caption part is 66 pixels wide and the value part 56, so the row is 66 + 56 = 122 wide and
  // the value's frame starts at 66. The value's text keeps 8 pixels free on both sides: it starts
  // at 66 + 8 = 74 and is 56 - 16 = 40 wide.
  auto* row = new CInfoRowWidget(root_, {10, 20, 66, "Soldiers", 56, 3, 1, 0});
  row->Initialize();
  EXPECT_EQ(row->width, 122);
  EXPECT_EQ(row->height, CInfoRowWidget::kHeight);
  EXPECT_TRUE(row->IsKindOf(401));
  ASSERT_NE(row->GetValueLabel(), nullptr);
  EXPECT_EQ(row->GetValueLabel()->x, 74);
  EXPECT_EQ(row->GetValueLabel()->GetTextElement()->GetWidth(), 40);
  EXPECT_EQ(row->GetValueLabel()->GetTextStyle(), 3);
  EXPECT_EQ(row->GetCaptionFrame()->GetElement()->GetImageId(), CInfoRowWidget::kCaptionBar);
  EXPECT_EQ(row->GetValueFrame()->GetElement()->GetImageId(), CInfoRowWidget::kValueBar);
  EXPECT_EQ(row->GetValueFrame()->x, 66);
  EXPECT_STREQ(row->GetCaptionLabel()->GetText(), "Soldiers");
  row->SetValueNumber(12000);
  EXPECT_STREQ(row->GetValueLabel()->GetText(), "12000");
  row->SetValueStyle(7);
  EXPECT_EQ(row->GetValueLabel()->GetTextStyle(), 7);
  // Each call of the caption's flags moves it 8 pixels on.
  const int32_t captionX = row->GetCaptionLabel()->x;
  row->SetCaptionTextFlags(1);
  // The shift belongs to the call and not to a change of flags: the second call sets the same
  // flag, leaves the flags at 1 and still moves the caption. Code that repeats this setter on a
  // living row pushes its caption further right.
  row->SetCaptionTextFlags(1);
  EXPECT_EQ(row->GetCaptionLabel()->x, captionX + 16);
  EXPECT_EQ(row->GetCaptionLabel()->GetTextFlags(), 1u);
}

TEST_F(InfoWidgetsTest, ATextTooLongForItsPlateTakesASizeThatFitsAndAShortOneKeepsItsOwn) {
  // The load screen's rows: a caption of 110 and a value of 88 pixels; "Fictional Maiden" and
  // a base's name ran past their plates there, into the value and out of the panel.
  const uitest::InstalledUiFont font(obgl::CDX9GraphicsDevice::GetDevice());
  ASSERT_NE(font.Get(), nullptr);
  auto* row = new CInfoRowWidget(root_, {0, 0, 110, "Fictional Maiden", 88, 0, 1, 0});
  row->Initialize();
  // The size bits of the text flags are 0 for the usual size; a setter that had to shrink the text
  // leaves another value there.
  const auto size = [](const text_widget* label) {
    return label->GetTextFlags() & text_flag::kSizeMask;
  };
  EXPECT_NE(size(row->GetCaptionLabel()), 0u) << "the long caption keeps the usual size";
  row->SetValueText("Takane Castle");
  EXPECT_NE(size(row->GetValueLabel()), 0u) << "the long value keeps the usual size";
  // The fit is worked out anew for each text. The long value before it had set a smaller size, and
  // a short one must bring the usual size back instead of inheriting it.
  row->SetValueText("ON");
  EXPECT_EQ(size(row->GetValueLabel()), 0u);
  row->SetCaptionText("Gold");
  EXPECT_EQ(size(row->GetCaptionLabel()), 0u);
  EXPECT_STREQ(row->GetCaptionLabel()->GetText(), "Gold");
}

TEST_F(InfoWidgetsTest, ARowWithoutAValueIgnoresTheValueSettersAndADoubleOneHasTallFrames) {
  // With a value width of 0 and the seventh argument 0 the row builds no value part at all, so
  // both value getters answer null and callers have to check them.
  auto* plain = new CInfoRowWidget(root_, {0, 0, 80, "Castle", 0, 0, 0, 0});
  plain->Initialize();
  EXPECT_EQ(plain->GetValueFrame(), nullptr);
  EXPECT_EQ(plain->GetValueLabel(), nullptr);
  EXPECT_EQ(plain->GetCaptionFrame()->GetElement()->GetImageId(), CInfoRowWidget::kCaptionOnlyBar);
  // These three have no label to write to and must simply return. The caption's setter after them
  // shows that the row still works.
  plain->SetValueText("x");
  plain->SetValueNumber(3);
  plain->SetValueStyle(4);
  plain->SetCaptionText("Fortress");
  EXPECT_STREQ(plain->GetCaptionLabel()->GetText(), "Fortress");
  // The last argument makes the row a double one. Its own height stays kHeight as for a single
  // row, so only the frames (48) and the caption's text (36) tell the two forms apart.
  auto* tall = new CInfoRowWidget(root_, {0, 30, 80, "Gold", 40, 0, 1, 1});
  tall->Initialize();
  EXPECT_EQ(tall->height, CInfoRowWidget::kHeight);
  EXPECT_EQ(tall->GetCaptionFrame()->height, 48);
  EXPECT_EQ(tall->GetCaptionLabel()->GetTextElement()->GetHeight(), 36);
  EXPECT_NE(tall->GetCaptionFrame()->GetElement()->GetBarFlags() & bar_element::kScaleToThickness,
            0);
}

// The panels keep their values per class and not per object, so what one test reads would show up
// in the next. The values are therefore forgotten on both sides of each test: before it, to read
// its own overrides, and after it, to leave none of them behind.
class ShinyouPanelTest : public InfoWidgetsTest {
 protected:
  void SetUp() override {
    InfoWidgetsTest::SetUp();
    CRengouShinyouPanel::ForgetValues();
    CGaikouShinyouPanel::ForgetValues();
  }
  void TearDown() override {
    CRengouShinyouPanel::ForgetValues();
    CGaikouShinyouPanel::ForgetValues();
    InfoWidgetsTest::TearDown();
  }
  static std::string ValueOf(const CShinyouPanelBase& panel, int32_t row) {
    return panel.GetRow(row).value->GetText();
  }
  // As a member this is loaded before SetUp runs and cleared only after TearDown, so the texts are
  // there for each panel a test builds.
  guide_test::GuideMessages messages_;
  fixtures::ParamOverride params_;
};

TEST_F(ShinyouPanelTest, ThePanelsShowTheParametersOfTheirFirstInitialisation) {
  // The overrides have to be in place before the first Initialize, which is when the values are
  // read.
  params_.Set(ParamId::GAIKOU_H07ZV_COMMAND_RENGOU_3, 95)
      .Set(ParamId::GAIKOU_H07ZV_COMMAND_RENGOU_0, 35)
      .Set(ParamId::GAIKOU_H07_COMMAND_ENGUMI, 90)
      .Set(ParamId::GAIKOU_H07_COMMAND_DOUMEI2, 75)
      .Set(ParamId::GAIKOU_H07_COMMAND_DOUMEI0, 55)
      .Set(ParamId::GAIKOU_H07_COMMAND_ENGUN, 45);
  auto* coalition = new CRengouShinyouPanel(root_, GetRengouShinyouPanelRect());
  auto* negotiation = new CGaikouShinyouPanel(root_, GetGaikouShinyouPanelRect());
  coalition->Initialize();
  negotiation->Initialize();
  EXPECT_EQ(coalition->width, 372);
  EXPECT_EQ(negotiation->height, 208);
  EXPECT_STREQ(coalition->GetTitle()->GetText(), "REQ Trust");
  // The coalition's rows run from the highest rank down: row 0 shows the parameter ending in 3 and
  // row 3 the one ending in 0.
  EXPECT_EQ(ValueOf(*coalition, 0), "95");
  EXPECT_EQ(ValueOf(*coalition, 3), "35");
  // Rows 0, 1, 3 and 4 are the overrides set above. The 70, 20 and 0 of rows 2, 5 and 6 are not
  // set by this test, so a change of what those rows show by default has to be followed here.
  const std::array<const char*, 7> negotiated = {"90", "75", "70", "55", "45", "20", "0"};
  for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(ValueOf(*negotiation, i), negotiated[size_t(i)]) << i;
  EXPECT_STREQ(negotiation->GetRow(0).name->GetText(), "Marriage");
  EXPECT_STREQ(coalition->GetRow(3).name->GetText(), "Coalition, rank 0");
  // Row i stands 24 pixels below row i - 1.
  EXPECT_EQ(negotiation->GetRow(2).icon->y, 36 + 48);
  EXPECT_EQ(negotiation->GetRow(2).value->x, 34);
  EXPECT_EQ(negotiation->GetRow(2).name->x, 64);
  // A later panel keeps the values the first one read.
  params_.Set(ParamId::GAIKOU_H07_COMMAND_ENGUMI, 11);
  // The parameter is 11 by now, yet the new panel shows 90. Changing a parameter does not refresh
  // the panels; the kept values have to be forgotten first.
  auto* later = new CGaikouShinyouPanel(root_, GetGaikouShinyouPanelRect());
  later->Initialize();
  EXPECT_EQ(ValueOf(*later, 0), "90");
}

// A toolkit host of a screen of the given size.
class SizedScreenHost final : public IUiHost {
 public:
  explicit SizedScreenHost(CSize size) : size_(size) {}
  CSize GetScreenSize() override { return size_; }

 private:
  CSize size_;
};

TEST_F(ShinyouPanelTest, OnATallScreenThePanelKeepsItsDistanceToTheBottomUntilRepositioned) {
  // Both cases leave the same room below the panel's top: 720 - 408 = 312 and 1080 - 768 = 312.
  struct Case {
    int32_t screenHeight;
    int32_t constructedY;
  };
  for (const Case c : {Case{720, 408}, Case{1080, 768}}) {
    SCOPED_TRACE(c.screenHeight);
    SizedScreenHost screen(CSize(1280, c.screenHeight));
    // The host goes in before the rectangle is asked for and the panel is built, because the place
    // they give depends on its screen height.
    SetUiHost(&screen);
    auto* panel = new CRengouShinyouPanel(root_, GetRengouShinyouPanelRect());
    EXPECT_EQ(panel->GetAbsolutePosition(), CPoint(52, c.constructedY));
    EXPECT_EQ(c.screenHeight - panel->GetAbsolutePosition().y, c.screenHeight - c.constructedY);
    // Repositioning goes to y 408 whatever the height: on the 1080 screen the panel moves up by
    // 360, while on the 720 screen it is there already.
    panel->Reposition();
    EXPECT_EQ(panel->GetAbsolutePosition(), CPoint(52, 408));
    EXPECT_EQ(GetGaikouShinyouPanelRect().Height(), 208);
    // The screen lives for one turn of the loop only, so the fixture's host has to be back before
    // it ends. The checks above are EXPECTs, which do not leave the body, so a failed one cannot
    // skip this line.
    SetUiHost(&host_);
  }
}

TEST_F(InfoWidgetsTest, TheTrustIconsPopUpShowsOnlyWhileThePointerIsOverIt) {
  auto* icon = new CShinyouHintIcon(root_, 300, 300);
  icon->Initialize();
  EXPECT_EQ(icon->width, 20);
  EXPECT_EQ(icon->GetIconImage(), 29367);
  EXPECT_EQ(icon->GetTypeId(), -1);
  ASSERT_NE(icon->GetPopup(), nullptr);
  EXPECT_FALSE(icon->GetPopup()->IsActive());
  // The icon covers 300 to 320 both ways, so 310, 310 is its middle. The message is only posted
  // here; the pop-up reacts when Pump delivers it.
  PostMouse(win::WM_MOUSEMOVE, 310, 310);
  Pump();
  EXPECT_TRUE(icon->GetPopup()->IsActive());
  EXPECT_EQ(icon->GetPopup()->GetText(), "Trust");
  // Beside the icon: above it, at its left edge.
  EXPECT_EQ(icon->GetPopup()->GetAbsolutePosition().y + icon->GetPopup()->height, 300);
  PostMouse(win::WM_MOUSEMOVE, 100, 100);
  Pump();
  EXPECT_FALSE(icon->GetPopup()->IsActive());
}

TEST_F(InfoWidgetsTest, AResourceIconNamesItsResourceInItsTooltip) {
  struct Case {
    uint32_t kind;
    int32_t picture;
    const char* name;
  };
  // Kind 9 is no known resource: it falls back to the picture of kind 0 but gets no name, and an
  // empty name must keep the tooltip closed even with the pointer over the icon.
  const Case cases[] = {{0, 30121, "Gold"},
                        {1, 30126, "Horses"},
                        {2, 30122, "Supplies"},
                        {3, 30113, "Muskets"},
                        {9, 30121, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    auto* icon = new CResourceIconWidget(root_, c.kind, CPoint(400, 400));
    icon->Initialize();
    EXPECT_EQ(icon->GetIconImage(), c.picture);
    EXPECT_EQ(icon->width, 20);
    EXPECT_FALSE(icon->GetTooltip()->IsActive());
    PostMouse(win::WM_MOUSEMOVE, 410, 410);
    Pump();
    EXPECT_EQ(icon->GetTooltip()->IsActive(), c.name[0] != '\0');
    EXPECT_EQ(icon->GetTooltip()->GetText(), c.name);
    // The pointer leaves before the next turn, which puts its icon at the same place and expects
    // the tooltip to be closed at first.
    PostMouse(win::WM_MOUSEMOVE, 10, 10);
    Pump();
    EXPECT_FALSE(icon->GetTooltip()->IsActive());
    // Each case uses the same spot under the same root, so the old icon has to go or two would lie
    // under the pointer.
    delete icon;
  }
}

}  // namespace
