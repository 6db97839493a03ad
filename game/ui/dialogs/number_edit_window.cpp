// The number entry window.
#include "game/ui/dialogs/number_edit_window.h"

#include <algorithm>
#include <array>
#include <limits>

#include "game/ui/controls/text_widget.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/elements/shape_element.h"
#include "game/ui/elements/text_flags.h"
#include "lib/owinsys/app/palette.h"
#include "lib/owinsys/app/pixel_format.h"

namespace {

constexpr int32_t kNumberFieldColour = 36;
constexpr int32_t kNumberCaretColour = 35;
constexpr int32_t kNumberLabelStyle = 0;
// Enter and Backspace have the same numbers as characters and as virtual keys, so OnKeyDown can
// hand those keys straight to InsertChar.
constexpr char kNumberEnter = 13;
constexpr char kNumberBackspace = 8;
constexpr uint8_t kNumberKeyTab = 9;
constexpr uint8_t kNumberKeyLeft = 37;
constexpr uint8_t kNumberKeyRight = 39;
constexpr uint8_t kNumberKeyDelete = 46;
constexpr uint8_t kNumberKeyPad0 = 96;
constexpr uint8_t kNumberKeyPad9 = 105;
constexpr uint8_t kNumberKeyInputMethod = 229;

// What the input method's scan codes type (the extended bit is 0x100): the digit row, the
// numeric pad, the erasing keys and the pad's Enter. Codes not listed type nothing.
struct number_scan_key {
  uint32_t scan;
  char typed;
};
// An extended key is its plain code plus 256: 339 is 256 + 83 and 284 is 256 + 28. An entry that
// types 0 is found but has no effect, just like an unlisted code.
constexpr std::array<number_scan_key, 26> kNumberScanKeys = {{
    {2, '1'},
    {3, '2'},
    {4, '3'},
    {5, '4'},
    {6, '5'},
    {7, '6'},
    {8, '7'},
    {9, '8'},
    {10, '9'},
    {11, '0'},
    {71, '7'},
    {72, '8'},
    {73, '9'},
    {75, '4'},
    {76, '5'},
    {77, '6'},
    {79, '1'},
    {80, '2'},
    {81, '3'},
    {82, '0'},
    {14, kNumberBackspace},
    {83, kNumberBackspace},
    {339, kNumberBackspace},
    {284, kNumberEnter},
    {74, 0},
    {78, 0},
}};

bool NumberIsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// A maximum below 1 is raised to 1. The initial text is typed in one character at a time: with a
// maximum of 3, "12a45" drops the letter, then adds the 5 and takes it away again, which leaves
// "124".
number_edit_window::number_edit_window(int32_t px, int32_t py, int32_t w, int32_t maxLength,
                                       const char* initialText)
    : modal_window(px, py, w, kHeight, false), max_length_(std::max(maxLength, 1)) {
  const CPoint at = GetAbsolutePosition();
  back_rect_ = std::make_unique<shape_element>(at, shape_kind::triangle_strip, 2, 2, w - 4, 20,
                                               GetPaletteColor(kNumberFieldColour));
  caret_rect_ = std::make_unique<shape_element>(at, shape_kind::triangle_strip, 0, 0, 1, 16,
                                                GetPaletteColor(kNumberCaretColour));
  if (initialText != nullptr)
    for (const char* p = initialText; *p != '\0'; ++p) InsertChar(*p);
}

number_edit_window::~number_edit_window() = default;

void number_edit_window::Initialize() {
  if (label_ == nullptr)
    label_ = new framed_text_widget(this, "", 4, 4, width - 8, 16, text_flag::kAlignRight,
                                    kNumberLabelStyle, kNoLabelIcon);
  // With everything selected, the first digit typed replaces the initial number instead of
  // extending it.
  SelectAll();
  modal_window::Initialize();
}

// The sum is capped after each digit, so the 64-bit value cannot overflow however long the text
// is. "3000000000" passes the limit at its tenth digit and gives 2147483647. An empty text gives
// 0.
int32_t number_edit_window::GetValue() const {
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  int64_t value = 0;
  for (const char c : text_) {
    value = std::min(value * 10 + (c - '0'), kMax);
  }
  return int32_t(value);
}

// Positions count from the right, so this puts the caret at the right end and the selection's
// other end at the left. No other method leaves the two apart, so a selection is either the whole
// text or nothing. On an empty text both are 0 and nothing is selected.
void number_edit_window::SelectAll() {
  caret_ = 0;
  sel_end_ = Length();
  dirty_ = true;
}

// A positive delta goes left, a negative one right. Any selection is dropped.
void number_edit_window::MoveCaret(int32_t delta) {
  caret_ = std::clamp(caret_ + delta, 0, Length());
  sel_end_ = caret_;
}

void number_edit_window::EraseAll() {
  text_.clear();
  caret_ = 0;
  sel_end_ = 0;
}

// The character right of the caret is at index Length() - caret_. In "1234" with the caret at 2,
// index 2 is the 3: the text becomes "124" and the caret drops to 1, still just after the 2.
void number_edit_window::DeleteForward() {
  if (HasSelection()) {
    EraseAll();
    return;
  }
  if (caret_ > 0) {
    text_.erase(size_t(Length() - caret_), 1);
    --caret_;
  }
  sel_end_ = caret_;
}

void number_edit_window::Backspace() {
  if (HasSelection()) {
    EraseAll();
    return;
  }
  // The caret is at the left end, so there is nothing before it to erase.
  if (caret_ == Length()) return;
  // Stepping left turns the erase into a forward delete. In "1234" with the caret at 2 it goes to
  // 3, the 2 is removed, and the caret is back at 2 in "134".
  MoveCaret(1);
  DeleteForward();
}

void number_edit_window::InsertChar(char c) {
  if (c == kNumberEnter) {
    EndModal();
  } else if (c == kNumberBackspace) {
    Backspace();
  } else if (NumberIsDigit(c)) {
    if (HasSelection()) EraseAll();
    // The caret needs no change, because its distance from the right end stays the same. Typing 9
    // into "1234" with the caret at 1 gives "12394", with the caret after the 9.
    text_.insert(size_t(Length() - caret_), 1, c);
    sel_end_ = caret_;
  }
  // The digit just typed (left of the caret) goes again when it made the text too long.
  if (Length() > max_length_) Backspace();
  dirty_ = true;
}

void number_edit_window::OnInputMethodKey(uint32_t scanCode) {
  for (const number_scan_key& key : kNumberScanKeys) {
    if (key.scan != scanCode) continue;
    if (key.typed != 0) InsertChar(key.typed);
    return;
  }
}

void number_edit_window::OnKeyDown(const input_event& event) {
  const uint8_t key = GetEventKeyCode(event);
  if (key == kNumberKeyTab) {
    EndModal();
  } else if (key == kNumberKeyLeft) {
    // With a selection, Left jumps to the left end. Right needs no such case: the caret of a
    // selection is already at 0, and the clamp keeps it there while the selection is dropped.
    MoveCaret(HasSelection() ? Length() : 1);
    dirty_ = true;
  } else if (key == kNumberKeyRight) {
    MoveCaret(-1);
    dirty_ = true;
  } else if (key == kNumberKeyDelete) {
    DeleteForward();
    dirty_ = true;
  } else if (key >= kNumberKeyPad0 && key <= kNumberKeyPad9) {
    // Pad keys have their own codes and are shifted to characters: 103 - 96 = 7 types '7'.
    InsertChar(char('0' + (key - kNumberKeyPad0)));
  } else if (key == kNumberKeyInputMethod) {
    // Bits 16..23 of the key message hold the scan code, bit 24 the extended-key flag.
    OnInputMethodKey((event.lparam >> 16) & 0x1FF);
  } else {
    // The digit row's virtual keys equal the characters '0' to '9', so they pass unchanged, and
    // InsertChar ignores letters and other keys.
    InsertChar(char(key));
  }
  modal_window::OnKeyDown(event);
}

void number_edit_window::OnLButtonDown(const input_event& event) {
  const CPoint p(event.x, event.y);
  if (ContainsPoint(p)) {
    const CPoint at = GetAbsolutePosition();
    // Measures from the text's right edge, 4 px inside the window, and drops the remainder. In a
    // window 100 wide at x 200, a click at 278 gives 18 / 8 = 2. The clamp holds clicks left of
    // the digits at the text's left end.
    caret_ = std::clamp((at.x + width - p.x - 4) / kDigitWidth, 0, Length());
    sel_end_ = caret_;
    dirty_ = true;
  } else {
    EndModal();
  }
  modal_window::OnLButtonDown(event);
}

void number_edit_window::OnLButtonDblClk(const input_event& event) {
  SelectAll();
  modal_window::OnLButtonDblClk(event);
}

void number_edit_window::Update() {
  if (dirty_) {
    dirty_ = false;
    const CPoint at = GetAbsolutePosition();
    caret_rect_->SetPosition(float(at.x), float(at.y));
    // The bar covers the selection with 1 px to spare on both sides. At width 100, three selected
    // digits give x 71 and width 26; with no selection and the caret at 0 it is a 2 px line at x
    // 95.
    caret_rect_->SetShape(shape_kind::triangle_strip, width - kDigitWidth * sel_end_ - 5, 4,
                          kDigitWidth * (sel_end_ - caret_) + 2, 16,
                          PackArgbToned(255, 72, 0, 255));
    caret_rect_->Layout(nullptr);
    if (label_ != nullptr) label_->SetText(text_.c_str());
    state |= widget_state::kLayoutPending;
  }
  modal_window::Update();
}

void number_edit_window::PostUpdate() {
  const CRect clip = ::GetClipRect();
  // An empty clip rectangle means no clipping and is passed on as null.
  const CRect* layoutClip = clip.IsRectEmpty() ? nullptr : &clip;
  back_rect_->Layout(layoutClip);
  caret_rect_->Layout(layoutClip);
  // The two shapes are laid out on every call, but the base class only after an update or a
  // geometry change.
  if ((state & (widget_state::kUpdated | widget_state::kGeometryChanged)) != 0)
    modal_window::PostUpdate();
}

void number_edit_window::Draw() {
  if (!IsActive()) return;
  back_rect_->Draw();
  // Drawn over the field but before the label, so selected digits stay readable on top of the bar.
  caret_rect_->Draw();
  modal_window::Draw();
}
