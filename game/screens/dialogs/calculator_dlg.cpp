// The number-entry keypad.
#include "game/screens/dialogs/calculator_dlg.h"

#include "game/resource/text_format.h"
#include "game/screens/dialogs/dialog_layout.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/controls/transition_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/elements/frame_element.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/elements/text_style.h"
#include "lib/owinsys/app/d3dapp.h"

namespace {

using namespace calculator_key;

// The keypad's background: its frame and the display's frame, then the display text.
constexpr int32_t kCalcFrameImage = 31622;
constexpr int32_t kCalcDisplayFrameImage = 31368;
constexpr layout_rect kCalcDisplayFrame = {11, 8, 118, 28};
constexpr CPoint kCalcDisplayAt{19, 10};
constexpr CPoint kCalcDisplayBox{96, 24};
constexpr uint32_t kCalcDisplayAlign = 34;
constexpr int32_t kCalcDisplayColour = 35;
constexpr int32_t kCalcDisplayStyle = 0;
constexpr uint32_t kCalcConfirmLabelAlign = 0x800;

// How a key looks: a captioned bar (the digit look and Confirm) or a single picture.
enum class calc_key_look : uint8_t { kBar, kPicture };
struct calc_key {
  calc_key_look look;
  button_record images;
  layout_rect rect;
};
constexpr button_record kCalcDigitImages = {31052, 31064, 31076, 31088, -1, nullptr};
// Copies the shared bar images and sets only the caption. The record keeps the pointer, so the
// label must outlive it; string literals do.
constexpr button_record Digit(const char* label) {
  button_record r = kCalcDigitImages;
  r.label = label;
  return r;
}
// The position in this table is the key number that Initialize stores in the button and PressKey
// acts on. Entries 0 to 9 must therefore stay the digits in order, and the rest must follow
// calculator_key.
constexpr calc_key kCalcKeys[kCount] = {
    {calc_key_look::kBar, Digit("0"), {10, 203, 35, 35}},
    {calc_key_look::kBar, Digit("1"), {10, 163, 35, 35}},
    {calc_key_look::kBar, Digit("2"), {50, 163, 35, 35}},
    {calc_key_look::kBar, Digit("3"), {90, 163, 35, 35}},
    {calc_key_look::kBar, Digit("4"), {10, 123, 35, 35}},
    {calc_key_look::kBar, Digit("5"), {50, 123, 35, 35}},
    {calc_key_look::kBar, Digit("6"), {90, 123, 35, 35}},
    {calc_key_look::kBar, Digit("7"), {10, 83, 35, 35}},
    {calc_key_look::kBar, Digit("8"), {50, 83, 35, 35}},
    {calc_key_look::kBar, Digit("9"), {90, 83, 35, 35}},
    {calc_key_look::kPicture, {31631, 31632, 31633, 31634, -1, ""}, {50, 203, 35, 35}},
    {calc_key_look::kPicture, {31635, 31636, 31637, 31638, -1, ""}, {90, 203, 35, 35}},
    {calc_key_look::kBar, Digit("Clear"), {10, 43, 88, 35}},
    // The caption's first byte is the font's left-arrow glyph.
    {calc_key_look::kBar,
     Digit("\xD1"
           "BS"),
     {103, 43, 88, 35}},
    {calc_key_look::kBar, Digit("Min"), {130, 123, 61, 35}},
    {calc_key_look::kBar, Digit("Max"), {130, 83, 61, 35}},
    {calc_key_look::kBar, {31639, 31642, 31645, 31648, -1, "Confirm"}, {130, 163, 61, 75}},
    {calc_key_look::kPicture, {31651, 31652, 31653, 31654, -1, ""}, {169, 12, 22, 22}},
};

// The capacities: a digit below 10,000,000, 00 below 1,000,000, 000 below 100,000.
constexpr int32_t kCalcDigitLimit = 10'000'000;
// The three limits keep typed values within eight digits, far from overflow: 9,999,999 and a 9
// give 99,999,999, while 999,999 and 00 give 99,999,900.
constexpr int32_t kCalcDoubleZeroLimit = 1'000'000;
constexpr int32_t kCalcTripleZeroLimit = 100'000;

// The keyboard's keys that press keypad keys.
constexpr uint8_t kCalcBackspaceKey = 8;
constexpr uint8_t kCalcEnterKey = 13;
constexpr uint8_t kCalcPadZeroKey = 96;
// The codes 96 to 105 run in digit order, so subtracting 96 gives the digit: 101 presses 5.
constexpr uint8_t kCalcPadNineKey = 105;

}  // namespace

// A negative minimum or maximum means that there is no such bound. The result starts at 0, so
// leaving the keypad without Confirm counts as not confirmed.
CalculatorDlg::CalculatorDlg(int32_t x, int32_t y, int32_t initial, int32_t minimum,
                             int32_t maximum)
    : message_box(0, 0), min_value_(minimum), max_value_(maximum) {
  static_cast<void>(initial);  // the keypad always starts from 0
  result = 0;
  PlacePanel(CPoint(x, y), kSize);
  SetAutoClose(false);
  SetCancelable(true);
  SetClickToClose(false);
  if (od3d_app* app = od3d_app::GetInstance()) {
    // The application's flag is shared, so its former value is kept for ReleaseEnterKey. Without
    // an application nothing is taken and nothing will be restored.
    previous_enter_key_ = app->m_text_entry;
    app->m_text_entry = true;
    enter_key_taken_ = true;
  }
}

// Restores the flag even when the dialog is destroyed without Finalize.
CalculatorDlg::~CalculatorDlg() { ReleaseEnterKey(); }

// Called by both Finalize and the destructor. The taken mark makes the second call do nothing, so
// it cannot overwrite a value set in the meantime.
void CalculatorDlg::ReleaseEnterKey() {
  if (!enter_key_taken_) return;
  if (od3d_app* app = od3d_app::GetInstance()) app->m_text_entry = previous_enter_key_;
  enter_key_taken_ = false;
}

// Gives null for a number outside the table, and for every key until Initialize has made the
// buttons.
image_button* CalculatorDlg::GetKey(int32_t key) const {
  return key >= 0 && key < kCount ? keys_[std::size_t(key)] : nullptr;
}

void CalculatorDlg::Initialize() {
  if (keypad_ == nullptr) {
    widget* panel = GetPanel();
    // The background and display are parts of one widget, while the keys are children of the panel
    // and are made after it.
    keypad_ = new part_widget(panel, 0, 0, kSize.cx, kSize.cy);
    const CPoint origin(0, 0);
    keypad_->AddPart(new frame_element(kCalcFrameImage, kSize.cx, kSize.cy, false), &origin, true,
                     true);
    const CPoint displayFrameAt(kCalcDisplayFrame.x, kCalcDisplayFrame.y);
    keypad_->AddPart(new frame_element(kCalcDisplayFrameImage, kCalcDisplayFrame.width,
                                       kCalcDisplayFrame.height, false),
                     &displayFrameAt, true, true);
    // The pointer is kept after the part is handed over, because UpdateDisplay rewrites this text.
    display_ = new text_element("0", kCalcDisplayAt, kCalcDisplayBox, kCalcDisplayAlign,
                                kCalcDisplayColour);
    ApplyTextStyle(display_, kCalcDisplayStyle, true);
    keypad_->AddPart(display_, &kCalcDisplayAt, true, true);
    for (int32_t key = 0; key < kCount; ++key) {
      const calc_key& k = kCalcKeys[key];
      image_button* button = HitWholeButton(k.look == calc_key_look::kBar
                                                ? CreateImageButton(panel, k.images, k.rect)
                                                : CreateImageButton3(panel, k.images, k.rect));
      button->user_value = key;
      // All keys share one handler, which tells them apart by user_value.
      button->sig_click.Connect([this](widget* w) { OnButtonClicked(w); });
      keys_[std::size_t(key)] = button;
    }
    if (text_element* label = keys_[kConfirm]->GetTextElement())
      label->SetTextFlags(label->GetTextFlags() | kCalcConfirmLabelAlign);
    // A key for an absent bound is disabled. A bound of 0 counts as present.
    keys_[kMin]->SetEnabled(min_value_ >= 0);
    keys_[kMax]->SetEnabled(max_value_ >= 0);
  }
  value_ = 0;
  message_box::Initialize();
}

void CalculatorDlg::Finalize() {
  ReleaseEnterKey();
  message_box::Finalize();
}

int32_t CalculatorDlg::DoModal() {
  message_box::DoModal();
  return result;
}

void CalculatorDlg::OnButtonClicked(widget* button) {
  if (button == nullptr) return;
  PressKey(static_cast<image_button*>(button)->user_value);
}

// The one place where the value changes while keys are pressed, for mouse and keyboard alike. A
// key that would exceed its capacity is ignored, leaving value and display as they were.
void CalculatorDlg::PressKey(int32_t key) {
  if (key >= 0 && key <= 9) {
    if (value_ / kCalcDigitLimit != 0) return;
    value_ = value_ * 10 + key;
  } else {
    switch (key) {
      case kDoubleZero:
        if (value_ / kCalcDoubleZeroLimit != 0) return;
        value_ *= 100;
        break;
      case kTripleZero:
        if (value_ / kCalcTripleZeroLimit != 0) return;
        value_ *= 1000;
        break;
      case kClear:
        value_ = 0;
        break;
      case kBackspace:
        // Drops the last digit: 4567 becomes 456, and a single digit becomes 0.
        value_ /= 10;
        break;
      case kMin:
        // Tested again although the button is disabled, so that a negative bound can never become
        // the value.
        if (min_value_ >= 0) value_ = min_value_;
        break;
      case kMax:
        if (max_value_ >= 0) value_ = max_value_;
        break;
      case kConfirm: {
        // Confirm pulls the value into the bounds instead of refusing it: with 10 to 500, an entry
        // of 3 becomes 10 and 700 becomes 500.
        if (min_value_ >= 0 && value_ < min_value_) value_ = min_value_;
        if (max_value_ >= 0 && value_ > max_value_) value_ = max_value_;
        // After the clamping this fails only if the minimum exceeds the maximum. With 50 and 20
        // every entry ends as 20, below the minimum, and the keypad stays open.
        const bool inRange =
            (min_value_ < 0 || value_ >= min_value_) && (max_value_ < 0 || value_ <= max_value_);
        // Runs before the close, so the display shows the adjusted value in either case.
        UpdateDisplay();
        if (inRange) {
          result = 1;
          Close();
        }
        return;
      }
      case kClose:
        result = 0;
        Close();
        return;
      default:
        return;
    }
  }
  UpdateDisplay();
}

void CalculatorDlg::UpdateDisplay() {
  // Before Initialize there is no display yet; the value still changes.
  if (display_ != nullptr) display_->SetText(NumToText(value_));
}

void CalculatorDlg::OnKeyDown(const input_event& event) {
  const uint8_t key = GetEventKeyCode(event);
  if (key == kCalcBackspaceKey)
    PressKey(kBackspace);
  else if (key == kCalcEnterKey)
    PressKey(kConfirm);
  else if (key >= kCalcPadZeroKey && key <= kCalcPadNineKey)
    PressKey(key - kCalcPadZeroKey);
  // Handled keys are passed on as well. The call names widget rather than the direct base
  // message_box, so any key handling of message_box is bypassed.
  widget::OnKeyDown(event);
}
