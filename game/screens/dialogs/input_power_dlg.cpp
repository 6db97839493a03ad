// The soldier count entry.
#include "game/screens/dialogs/input_power_dlg.h"

#include <algorithm>
#include <cstdio>

#include "game/resource/text_format.h"
#include "game/screens/dialogs/calculator_dlg.h"
#include "game/screens/dialogs/dialog_layout.h"
#include "game/screens/hud/widgets/label_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/dialogs/number_edit_window.h"
#include "game/ui/dialogs/screen_layout.h"
#include "game/ui/elements/frame_element.h"

namespace {

constexpr int32_t kPowerPanelX = 234;
constexpr int32_t kPowerFrameImage = 30168;
// The range and the soldiers rows.
constexpr layout_rect kPowerRangeRect = {44, 33, 230, 24};
constexpr FramedTextRowLayout kPowerRangeRow = {10, 110, 80, 110, "Input Area", 12, 0};
constexpr layout_rect kPowerSoldiersRect = {44, 73, 100, 24};
constexpr FramedTextRowLayout kPowerSoldiersRow = {30, 0, 40, 0, "Soldiers", 2, 0};
// The byte between the two numbers is the font's range mark.
constexpr const char* kPowerRangeFormat = "%4d \xC7 %5d";
// The entry buttons and the number.
constexpr button_record kPowerTypingImages = {31328, 31338, 31348, 31358, -1, ""};
constexpr layout_rect kPowerTypingRect = {154, 73, 88, 28};
constexpr button_record kPowerCalculatorImages = {31698, 31699, 31700, 31701, -1, ""};
constexpr layout_rect kPowerCalculatorRect = {242, 73, 32, 28};
constexpr layout_rect kPowerValueRect = {173, 75, 50, 20};
constexpr uint32_t kPowerValueFlags = 12;
constexpr int32_t kPowerValueColour = 15;
constexpr int32_t kPowerValueBackground = 37;
constexpr int32_t kPowerTypedDigits = 5;
// The answer row: OK and Back.
constexpr int32_t kPowerBarX = 286;
// The choice indices double as bit numbers, so OK (2) and Back (3) give 4 + 8 = 12. Another answer
// would need its bit here as well as its branch in OnChoice.
constexpr uint32_t kPowerBarMask =
    (1u << CInputPowerDlg::kOkChoice) | (1u << CInputPowerDlg::kBackChoice);

// The index stored in user_value is what lets OnEntryButton serve both buttons with one handler.
image_button* PowerEntryButton(image_button* button, int32_t index) {
  button->user_value = index;
  return HitWholeButton(button);
}

}  // namespace

// Covers the whole screen and only stores the numbers; the widgets come with Initialize. The
// limits are kept in the order given, even if the first is the larger, and the starting value is
// not clamped.
CInputPowerDlg::CInputPowerDlg(int32_t value, int32_t minimum, int32_t maximum)
    : dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy, false),
      value_(value),
      min_value_(minimum),
      max_value_(maximum) {
  cancelable = true;
  // Any close that does not go through OK therefore counts as going back.
  result = 0;
}

// The x offset counts from a 788-wide strip centred on the screen. On a 1024 x 768 screen this
// gives (1024 - 788) / 2 + 234 = 352 and (768 - 130) / 2 = 319. As 234 + 320 / 2 = 394 is half of
// 788, the panel itself is centred too.
CPoint CInputPowerDlg::GetPanelOrigin() const {
  const CSize screen = GetUiHost().GetScreenSize();
  return CPoint((screen.cx - 788) / 2 + kPowerPanelX, (screen.cy - kPanelSize.cy) / 2);
}

void CInputPowerDlg::Initialize() {
  // The widgets are built once; a repeated Initialize keeps them and only goes through the steps
  // after this block.
  if (panel_ == nullptr) {
    const CPoint origin = GetPanelOrigin();
    panel_ = new part_widget(this, origin.x, origin.y, kPanelSize.cx, kPanelSize.cy);
    panel_->state |= widget_state::kInput;
    panel_->SetPassEventsToParent(true);
    const CPoint corner(0, 0);
    panel_->AddPart(new frame_element(kPowerFrameImage, kPanelSize.cx, kPanelSize.cy, false),
                    &corner, true, true);
    const auto row = [this](const layout_rect& r, const FramedTextRowLayout& layout) {
      return new FramedTextRow(panel_, r.x, r.y, r.width, r.height, layout);
    };
    range_bar_ = row(kPowerRangeRect, kPowerRangeRow);
    soldiers_bar_ = row(kPowerSoldiersRect, kPowerSoldiersRow);
    char range[64];
    // Two 32-bit numbers take at most 11 characters each, so the text stays far below the 64
    // bytes. Limits of 1 and 300 are padded to widths 4 and 5, which keeps short numbers aligned
    // around the mark.
    std::snprintf(range, sizeof range, kPowerRangeFormat, min_value_, max_value_);
    range_bar_->SetLabelText(range);
    typing_ = PowerEntryButton(CreateFrameImageButton(panel_, kPowerTypingImages, kPowerTypingRect),
                               kTypingButton);
    calculator_ =
        PowerEntryButton(CreateImageButton3(panel_, kPowerCalculatorImages, kPowerCalculatorRect),
                         kCalculatorButton);
    for (image_button* b : {typing_, calculator_})
      b->sig_click.Connect([this](widget* w) { OnEntryButton(w); });
    const layout_rect& v = kPowerValueRect;
    value_label_ = new framed_text_widget(panel_, "", v.x, v.y, v.width, v.height, kPowerValueFlags,
                                          kPowerValueColour, kPowerValueBackground, kNoLabelIcon);
    value_label_->SetTextStyle(0);
    // The answer row is a child of the dialog, not of the panel, so its x starts from the screen:
    // 118 + 286 = 404 at a width of 1024.
    const int32_t barX = (GetUiHost().GetScreenSize().cx - 788) / 2 + kPowerBarX;
    button_bar_ = new GnrcButton(this, barX, BottomBarTop());
    button_bar_->SetListener(this);
  }
  dialog_base::Initialize();
  button_bar_->SetMask(kPowerBarMask);
  // The label was created empty; this puts the starting number into it.
  UpdateValue();
}

// The base call only runs the loop. The answer is read from the result field afterwards, where
// OnChoice left it.
int32_t CInputPowerDlg::DoModal() {
  dialog_base::DoModal();
  return result;
}

void CInputPowerDlg::OnChoice(int32_t index) {
  // A second choice while the dialog is closing must not overwrite the answer already given.
  if (IsClosing()) return;
  if (index == kOkChoice) result = 1;
  if (index == kBackChoice) result = 0;
  Close();
}

void CInputPowerDlg::UpdateValue() {
  // The null check allows a call before Initialize has made the label.
  if (value_label_ != nullptr) value_label_->SetText(NumToText(value_));
}

// Opens the number field or the keypad as a nested modal window and keeps its value in value_. The
// range text is not rebuilt, since the limits stay fixed for the dialog's lifetime.
void CInputPowerDlg::OnEntryButton(widget* button) {
  if (button == nullptr || IsClosing()) return;
  // The nested windows are not children of the panel, so the panel-relative rectangles have to be
  // moved by its absolute position.
  const CPoint origin = panel_->GetAbsolutePosition();
  if (static_cast<image_button*>(button)->user_value == kTypingButton) {
    number_edit_window field(origin.x + kPowerValueRect.x, origin.y + kPowerValueRect.y,
                             kPowerValueRect.width, kPowerTypedDigits, value_label_->GetText());
    RunModalDialog(field);
    // std::clamp is undefined when its lower bound exceeds the upper, and the constructor accepts
    // the limits in either order. Limits of 500 and 100 become low 100 and high 500, so a typed
    // 700 ends as 500.
    const int32_t low = std::min(min_value_, max_value_);
    const int32_t high = std::max(min_value_, max_value_);
    value_ = std::clamp(field.GetValue(), low, high);
  } else {
    // The keypad's corner goes to the top right corner of its button, 242 + 32 = 274 from the
    // panel's left edge.
    CalculatorDlg calculator(origin.x + kPowerCalculatorRect.x + kPowerCalculatorRect.width,
                             origin.y + kPowerCalculatorRect.y, value_, min_value_, max_value_);
    // Unlike the typed number, the keypad's value counts only when the keypad was confirmed;
    // otherwise value_ stays as it was.
    if (RunModalDialog(calculator) == 1) value_ = calculator.GetValue();
  }
  UpdateValue();
}

// The dialog lives on this stack frame, so its value can still be read after the modal run. A
// caller has to test for -1 before using the result as a count.
int32_t RunInputPowerDlg(int32_t value, int32_t minimum, int32_t maximum) {
  CInputPowerDlg dialog(value, minimum, maximum);
  return RunModalDialog(dialog) == 1 ? dialog.GetValue() : -1;
}
