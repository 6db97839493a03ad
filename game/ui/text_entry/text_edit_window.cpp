// The modal text entry.
#include "game/ui/text_entry/text_edit_window.h"

#include <algorithm>
#include <array>
#include <map>

#include "game/resource/glyph_widths.h"
#include "game/resource/text_measure.h"
#include "game/resource/wrap_text.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_input.h"
#include "game/ui/elements/shape_element.h"
#include "game/ui/elements/text_flags.h"
#include "lib/owinsys/app/d3dapp.h"
#include "lib/owinsys/app/palette.h"
#include "lib/owinsys/app/pixel_format.h"
#include "platform/text/code_page.h"

namespace win = plat::win;

namespace {

// Runs a modal text box over Cp932 text by taking over the main window's procedure while it is
// open. Initialize builds the labels and installs the hook; the procedure finds the entry for its
// window and turns key, character and input method messages into edits. After an edit,
// RefreshComposition reads the composition again and rebuilds labels, highlights, caret and
// candidate list. caret_ and anchor_ are byte indices into text_, and the selection is the span
// between them. Detach gives back the procedure and the application's text-entry flag, and may run
// more than once.
constexpr std::array<uint32_t, 7> kTextEntryColours = {
    0xFF57482E, 0xFFFFF0A5, 0xFFFFCC33, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFE45F, 0xFF806E26,
};
// Used for an index outside the table; its top byte, the alpha, is 0.
constexpr uint32_t kTextEntryNoColour = 0x00FFFFFF;

constexpr int32_t kEntryTextColour = 34;
constexpr int32_t kEntryHighlightPalette = 34;
constexpr int32_t kEntryClausePalette = 35;
constexpr int32_t kEntryFontSize = 18;
constexpr int32_t kEntryMultiLineGap = 4;
constexpr int32_t kEntryCaretWidth = 2;
// Flags of the single-line label (left aligned), and of the multi-line one (left, from the
// top of its box: our labels centre a box's text vertically without kTop).
constexpr uint32_t kEntrySingleLineFlags = 5;
constexpr uint32_t kEntryMultiLineFlags = text_flag::kAlignLeft | text_flag::kTop;
// A multi-line box is wrapped only when it is at least this wide.
constexpr int32_t kEntryNarrowestWrap = 9;
// The cut composition keeps fewer bytes than this limit unless a two-byte character ends it.
constexpr int32_t kEntryCompositionLimit = 32;
// WM_IME_SETCONTEXT's lParam without the flags that show the input method's own windows.
constexpr win::LPARAM kEntryImeContextMask = 0x3FFFFFF0;

// The keys the entry handles (virtual-key codes).
enum : uint32_t {
  kEntryKeyBack = 0x08,
  kEntryKeyTab = 0x09,
  kEntryKeyEnd = 0x23,
  kEntryKeyHome = 0x24,
  kEntryKeyLeft = 0x25,
  kEntryKeyUp = 0x26,
  kEntryKeyRight = 0x27,
  kEntryKeyDown = 0x28,
  kEntryKeyDelete = 0x2E,
};
// The movement keys an input-method key keeps as 229 (the input method moves in its own
// composition with them).
constexpr std::array<uint32_t, 6> kEntryImeMoveKeys = {kEntryKeyEnd, kEntryKeyHome,  kEntryKeyLeft,
                                                       kEntryKeyUp,  kEntryKeyRight, kEntryKeyDown};

constexpr uint8_t kEntryEnter = 13;
constexpr uint8_t kEntryTab = 9;
constexpr uint8_t kEntryBackspace = 8;
constexpr uint8_t kEntryLineFeed = 10;

bool EntryIsLead(uint8_t byte) {
  return plat::text::IsDBCSLeadByteEx(plat::text::CodePage::Cp932, byte);
}
bool EntryIsControl(uint8_t byte) { return byte < 0x20 || byte == 0x7F; }
bool EntryIsSpace(uint8_t byte) { return byte == ' ' || (byte >= 0x09 && byte <= 0x0D); }
// Widths are taken per byte, so a two-byte character counts as the sum of its two bytes.
int32_t EntryGlyphWidth(uint8_t byte) { return GetGlyphWidth(byte, kEntryFontSize); }

// The window of each open entry: the entries that replaced a window's procedure.
std::map<win::HWND, text_edit_window*>& TextEditWindows() {
  static std::map<win::HWND, text_edit_window*> windows;
  return windows;
}

}  // namespace

uint32_t TextEntryColour(int32_t index) {
  const uint32_t argb = index >= 0 && index < int32_t(kTextEntryColours.size())
                            ? kTextEntryColours[size_t(index)]
                            : kTextEntryNoColour;
  // The alpha sits in the top byte but is passed last: 0xFF57482E becomes 0x57, 0x48, 0x2E, 0xFF.
  return PackArgbToned(uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb), uint8_t(argb >> 24));
}

// ---- Construction and life -----------------------------------------------------------------

text_edit_window::text_edit_window(int32_t x, int32_t y, int32_t w, int32_t h, int32_t maxBytes,
                                   int32_t maxLines, const char* initialText, int32_t mode)
    : modal_window(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy, false),
      mode_(mode),
      box_x_(x),
      box_y_(y),
      box_w_(w),
      box_h_(h),
      max_bytes_(std::max(maxBytes, 0)),
      max_lines_(maxLines) {
  const CPoint box(x, y);
  candidates_ = std::make_unique<ime_candidate_window>(
      box, TextEntryColour(text_entry_colour::kCandidates),
      TextEntryColour(text_entry_colour::kCandidateHighlight));
  background_ = std::make_unique<shape_element>(box, shape_kind::triangle_strip, 0, 0, w, h,
                                                TextEntryColour(text_entry_colour::kBackground));
  const uint32_t highlight = GetPaletteColor(kEntryHighlightPalette);
  for (size_t i = 0; i < 3; ++i) {
    selection_[i] = std::make_unique<shape_element>(box, shape_kind::triangle_strip, 0, 0, 1,
                                                    kLineHeight, highlight);
    composition_rects_[i] = std::make_unique<shape_element>(box, shape_kind::triangle_strip, 0, 0,
                                                            1, kLineHeight, highlight);
    clause_rects_[i] =
        std::make_unique<shape_element>(box, shape_kind::triangle_strip, 0, 0, w, kLineHeight,
                                        GetPaletteColor(kEntryClausePalette));
    selection_[i]->SetHidden(true);
    // The first composition rectangle doubles as the caret while nothing is being composed, so it
    // alone starts visible.
    composition_rects_[i]->SetHidden(i != 0);
    clause_rects_[i]->SetHidden(true);
  }
  // The initial text is typed in byte by byte, so it meets the same length, width and line limits
  // as real input, and two-byte characters are joined by the same lead byte logic.
  if (initialText != nullptr)
    for (const char* p = initialText; *p != '\0'; ++p) OnChar(static_cast<uint8_t>(*p));
  anchor_ = 0;
  // A text limit above 32 also raises the composition limit, so a 40-byte entry can show a
  // composition of 40 bytes; smaller limits leave the member's initial value.
  if (max_bytes_ > kEntryCompositionLimit) composition_limit_ = max_bytes_;
}

// Covers an entry destroyed without Finalize: the window map would otherwise keep a pointer to a
// dead object that the next message would use.
text_edit_window::~text_edit_window() { Detach(); }

void text_edit_window::SetBoxSize(int32_t w, int32_t h) {
  box_w_ = w;
  box_h_ = h;
}

int32_t text_edit_window::DoModal() {
  // One entry at a time: a second one would take the first one's procedure as its own.
  if (!TextEditWindows().empty()) return result;
  return modal_window::DoModal();
}

void text_edit_window::Initialize() {
  // A second call would create another text label and hook the window again.
  if (HasState(widget_state::kInitialized)) return;
  uint32_t flags = kEntryMultiLineFlags;
  int32_t labelY = box_y_;
  int32_t labelHeight = box_h_;
  if (IsMultiLine()) {
    line_gap_ = kEntryMultiLineGap;
  } else {
    // Centres one line of text in the box; a box lower than a line gets offset 0 rather than a
    // negative one.
    text_offset_y_ = std::max(box_h_ - kLineHeight, 0) / 2;
    labelY = box_y_ + text_offset_y_;
    labelHeight = kLineHeight;
    flags = kEntrySingleLineFlags;
    line_gap_ = 0;
  }
  text_label_ = new text_widget(this, "", box_x_, labelY, box_w_, labelHeight, flags,
                                kEntryTextColour, kNoLabelBackground, kNoLabelIcon);
  // Unlike text_label_ it has no parent, so this class initializes, updates, draws and finalizes
  // it itself.
  composition_label_ =
      std::make_unique<text_widget>(nullptr, "", box_x_, labelY, box_w_, labelHeight, flags,
                                    kEntryTextColour, kNoLabelBackground, kNoLabelIcon);
  composition_label_->Initialize();
  modal_window::Initialize();
  od3d_app* app = od3d_app::GetInstance();
  AttachToWindow(app != nullptr ? app->GetWindow() : nullptr);
  // The whole initial text is selected (the constructor left the anchor at 0), so the first
  // byte typed replaces it.
  RefreshComposition();
  if (app != nullptr) {
    // The old value is kept rather than assumed false, so Detach can put back exactly what was
    // there.
    previous_text_entry_ = app->m_text_entry;
    app->m_text_entry = true;
    text_entry_set_ = true;
  }
}

void text_edit_window::Finalize() {
  modal_window::Finalize();
  Detach();
  if (composition_label_ && composition_label_->HasState(widget_state::kInitialized))
    composition_label_->Finalize();
}

void text_edit_window::Detach() {
  // A null window makes AttachToWindow do only its releasing half.
  AttachToWindow(nullptr);
  if (text_entry_set_) {
    if (od3d_app* app = od3d_app::GetInstance()) app->m_text_entry = previous_text_entry_;
    // Finalize, WM_CLOSE and the destructor can each get here; clearing this lets only the first
    // one restore the flag, so later calls do not overwrite what the application has set since.
    text_entry_set_ = false;
  }
}

void text_edit_window::AttachToWindow(win::HWND window) {
  // Both fields are checked because an entry that never got a window has no procedure to give
  // back.
  if (previous_proc_ != 0 && window_ != nullptr)
    win::SetWindowLong(window_, win::GWL_WNDPROC, previous_proc_);
  previous_proc_ = 0;
  if (window_ != nullptr) {
    TextEditWindows().erase(window_);
    // Both contexts share one target window but hold separate candidate lists. The first Detach
    // closes the input method and clears the target; the second has only its own list left to
    // drop.
    ime_.Detach();
    candidates_->Context().Detach();
  }
  window_ = window;
  if (window == nullptr) return;
  ime_.Attach(window);
  candidates_->Context().Attach(window);
  // Registered before the procedure is swapped, so the first message that arrives through the new
  // procedure already finds its entry.
  TextEditWindows()[window] = this;
  // Must be read before the swap: HandleWindowMessage passes messages on through it, and
  // AttachToWindow later restores it.
  previous_proc_ = win::GetWindowLong(window, win::GWL_WNDPROC);
  win::SetWindowLong(window, win::GWL_WNDPROC, win::FromWindowProc(&TextEditWindowProc));
  // Comes last because it acts on the target window that Attach has just set.
  ime_context::ApplyInputMode(mode_);
}

text_edit_window* text_edit_window::FindEntry(win::HWND window) {
  auto it = TextEditWindows().find(window);
  return it != TextEditWindows().end() ? it->second : nullptr;
}

// ---- The window procedure ------------------------------------------------------------------

win::LRESULT text_edit_window::TextEditWindowProc(win::HWND window, win::UINT message,
                                                  win::WPARAM wParam, win::LPARAM lParam) {
  // Handled before the entry is looked up. The status and candidate window notifications stop
  // here, since the entry draws its own candidate list, and a conversion mode change goes straight
  // to the default procedure, past the program's.
  if (message == win::WM_IME_NOTIFY) {
    if (wParam >= win::IMN_CLOSESTATUSWINDOW && wParam <= win::IMN_OPENCANDIDATE) return 0;
    if (wParam == win::IMN_SETCONVERSIONMODE)
      return win::DefWindowProc(window, message, wParam, lParam);
  }
  text_edit_window* entry = FindEntry(window);
  if (entry == nullptr) return win::DefWindowProc(window, message, wParam, lParam);
  if (message == win::WM_CLOSE) {
    // The program hears the close request with its own procedure and its text-entry flag back
    // in place.
    const win::WNDPROC program = win::ToWindowProc(entry->previous_proc_);
    entry->Detach();
    return win::CallWindowProc(program, window, message, wParam, lParam);
  }
  return entry->HandleWindowMessage(window, message, wParam, lParam);
}

win::LRESULT text_edit_window::HandleWindowMessage(win::HWND window, win::UINT message,
                                                   win::WPARAM wParam, win::LPARAM lParam) {
  switch (message) {
    case win::WM_KEYDOWN:
    case win::WM_IME_KEYDOWN: {
      auto key = uint32_t(wParam);
      // The input method hides the real key behind VK_PROCESSKEY, so it is recovered from the scan
      // code that starts at bit 16 of lParam. Backspace becomes 0x08 and is handled by OnKey,
      // while a movement key stays 229 and falls into OnKey's default case.
      if (key == win::VK_PROCESSKEY) {
        const win::UINT mapped =
            win::MapVirtualKey(win::UINT((lParam >> 16) & 0xFFFF), win::MAPVK_VSC_TO_VK_EX);
        if (std::find(kEntryImeMoveKeys.begin(), kEntryImeMoveKeys.end(), mapped) ==
            kEntryImeMoveKeys.end())
          key = mapped;
      }
      OnKey(key);
      RefreshComposition();
      break;
    }
    case win::WM_CHAR:
      // A two-byte character arrives as two of these messages; OnChar holds the first byte until
      // the second comes.
      OnChar(static_cast<uint8_t>(wParam));
      RefreshComposition();
      break;
    case win::WM_IME_COMPOSITION:
      // The result is inserted before the refresh below, so committed text moves from the
      // composition into the text in a single layout.
      if ((lParam & win::GCS_RESULTSTR) != 0) InsertImeString(win::GCS_RESULTSTR);
      // Our input method sends no key messages for the keys it composes with: the new
      // composition shows now.
      RefreshComposition();
      // Not passed on: the system's default handling turns a result string into character
      // messages, which would insert the same text a second time.
      return 0;
    case win::WM_IME_STARTCOMPOSITION:
    case win::WM_IME_ENDCOMPOSITION:
      // Swallowed because the default handling would bring up the input method's own composition
      // window.
      return 0;
    case win::WM_IME_SETCONTEXT:
      lParam &= kEntryImeContextMask;
      break;
    default:
      break;
  }
  // Keys and characters handled above still reach the program's own procedure.
  return win::CallWindowProc(win::ToWindowProc(previous_proc_), window, message, wParam, lParam);
}

// ---- Editing -------------------------------------------------------------------------------

int32_t text_edit_window::CharLengthAt(int32_t at) const {
  return int32_t(plat::text::CharLength(plat::text::CodePage::Cp932, text_, size_t(at)));
}

int32_t text_edit_window::CharCountOf(int32_t n) const {
  int32_t count = 0;
  // Counts the characters that start before byte n. With a one-byte, a two-byte and a one-byte
  // character, n = 3 gives 2, and so does n = 2, which lies inside the second character.
  for (int32_t i = 0; i < n && i < int32_t(text_.size()) && text_[size_t(i)] != '\0';
       i += CharLengthAt(i))
    ++count;
  return count;
}

// The inverse of CharCountOf: in that same four-byte text, 2 characters end at byte 3. A negative
// n gives 0 and one past the end gives the text's size, so callers may step by one without
// checking bounds.
int32_t text_edit_window::ByteIndexOf(int32_t n) const {
  int32_t i = 0;
  for (int32_t c = 0; c < n && i < int32_t(text_.size()); ++c) i += CharLengthAt(i);
  return std::min(i, int32_t(text_.size()));
}

void text_edit_window::OnKey(uint32_t key) {
  dirty_ = true;
  bool moved = true;
  switch (key) {
    case kEntryKeyBack:
      DeleteBackward();
      moved = false;
      break;
    case kEntryKeyTab:
      // Tab first takes an unfinished composition into the text, so closing the box does not lose
      // it.
      InsertImeString(win::GCS_COMPSTR);
      EndModal();
      ended_by_tab_ = true;
      moved = false;
      break;
    case kEntryKeyEnd:
      caret_ = int32_t(text_.size());
      break;
    case kEntryKeyHome:
      caret_ = 0;
      break;
    case kEntryKeyLeft:
      // Stepping by characters keeps the caret off the second byte of a pair. At the start the
      // count becomes -1, which ByteIndexOf turns back into 0.
      caret_ = ByteIndexOf(CharCountOf(caret_) - 1);
      break;
    case kEntryKeyUp:
      MoveCaretVertically(-1);
      break;
    case kEntryKeyRight:
      caret_ = ByteIndexOf(CharCountOf(caret_) + 1);
      break;
    case kEntryKeyDown:
      MoveCaretVertically(1);
      break;
    case kEntryKeyDelete:
      DeleteForward();
      moved = false;
      break;
    default:
      moved = false;
      break;
  }
  // With Shift held the anchor stays behind and the selection grows; otherwise it collapses onto
  // the caret. Edits clear moved because they place the anchor themselves.
  if (moved && !IsKeyDownNow(win::VK_SHIFT)) anchor_ = caret_;
}

void text_edit_window::MoveCaretVertically(int32_t lines) {
  // Each byte index of the text at its line and column of the shown text: the wrap inserts
  // breaks and drops the spaces it breaks at, the text's own breaks stay.
  const std::string shown = IsMultiLine() ? Wrapped(text_) : text_;
  // One entry more than there are bytes, so the caret position after the last byte has a place
  // too.
  std::vector<LineColumn> at(text_.size() + 1);
  size_t ti = 0;
  size_t si = 0;
  LineColumn here;
  while (true) {
    at[ti] = here;
    if (ti == text_.size()) break;
    const char t = text_[ti];
    const char s = si < shown.size() ? shown[si] : '\0';
    if (t == s) {
      here = t == '\n' ? LineColumn{here.line + 1, 0} : LineColumn{here.line, here.column + 1};
      ++ti;
      ++si;
    } else if (s == '\n') {
      here = {here.line + 1, 0};
      ++si;
    } else {
      ++ti;  // a space the wrap dropped
    }
  }
  const LineColumn from = at[size_t(caret_)];
  const int32_t target = from.line + lines;
  // Takes the first position on the target line at or beyond the current column, counted in bytes.
  // If there is no such line, or it ends before that column, the caret does not move.
  for (size_t i = 0; i < at.size(); ++i)
    if (at[i].line == target && at[i].column >= from.column) {
      // Going through the character count rounds an index inside a two-byte character up to the
      // start of the next one.
      caret_ = ByteIndexOf(CharCountOf(int32_t(i)));
      return;
    }
}

void text_edit_window::OnChar(uint8_t byte) {
  const int32_t limit = max_bytes_;
  // The selection is removed before the limits below are tested, so a full box can still be typed
  // over. Control bytes, and whitespace that alphanumeric mode refuses, do not remove it here.
  if (!lead_pending_ && !EntryIsLead(byte) && !EntryIsControl(byte) &&
      !(mode_ == text_input_mode::kAlphanumeric && EntryIsSpace(byte)) && HasSelection())
    DeleteForward();
  // With three lines allowed, Enter breaks the line while the count is 1 or 2 and closes the entry
  // at 3. A text at its byte limit also makes Enter close.
  if (byte == kEntryEnter) {
    dirty_ = true;
    if (line_count_ < max_lines_ && int32_t(text_.size()) < limit) {
      InsertAtCaret("\n");
      RecountLines();
    } else {
      EndModal();
    }
    return;
  }
  if (byte == kEntryTab) {
    dirty_ = true;
    EndModal();
    ended_by_tab_ = true;
    return;
  }
  // The deletion itself was done by OnKey on the key-down message; acting on the character too
  // would delete twice.
  if (byte == kEntryBackspace) {
    dirty_ = true;
    return;
  }
  if (int32_t(text_.size()) >= limit) return;
  if (!IsMultiLine()) {
    // A single-line box never scrolls, so a byte that would make the text wider than the box is
    // dropped.
    if (MeasureTextWidth(text_.c_str(), nullptr, true, kEntryFontSize) +
            GetGlyphWidth(byte, kEntryFontSize) >
        box_w_)
      return;
  } else if (!FitsWithChar(byte)) {
    return;
  }
  // Applies to single bytes from 0x80 up that have no glyph; a lead byte, or the byte that
  // completes a pair, is not tested here.
  if (!lead_pending_ && !EntryIsLead(byte) && byte >= 0x80 && !IsDrawableChar(byte)) {
    dirty_ = true;
    return;
  }
  // Both bytes go in together, so text_ never holds half a character between two messages.
  if (lead_pending_) {
    const char pair[2] = {char(pending_lead_), char(byte)};
    text_.insert(size_t(caret_), pair, 2);
    caret_ += 2;
    anchor_ = caret_;
    lead_pending_ = false;
    dirty_ = true;
    return;
  }
  if (EntryIsLead(byte)) {
    lead_pending_ = true;
    pending_lead_ = byte;
    return;
  }
  // Unlike Enter, a line feed never closes the entry; this is how line breaks in the initial text
  // get in.
  if (byte == kEntryLineFeed) {
    if (HasSelection()) DeleteRange(std::min(caret_, anchor_), std::max(caret_, anchor_));
    InsertAtCaret("\n");
    RecountLines();
    dirty_ = true;
    return;
  }
  if (EntryIsControl(byte) || (mode_ == text_input_mode::kAlphanumeric && EntryIsSpace(byte)))
    return;
  // A selection is left at this point only when DeleteForward refused above because a composition
  // is open.
  if (HasSelection()) DeleteRange(std::min(caret_, anchor_), std::max(caret_, anchor_));
  const char one = char(byte);
  InsertAtCaret(std::string_view(&one, 1));
  RecountLines();
  dirty_ = true;
}

void text_edit_window::InsertAtCaret(std::string_view bytes) {
  text_.insert(size_t(caret_), bytes);
  caret_ += int32_t(bytes.size());
  anchor_ = caret_;
}

// Removes the bytes from lo up to hi and collapses the selection at lo. If hi falls inside a
// two-byte character the whole character goes. With lo equal to hi nothing is erased, but the
// caret, anchor and line count are still set.
void text_edit_window::DeleteRange(int32_t lo, int32_t hi) {
  // Two bytes at a time where a lead byte stands, so no half character stays.
  int32_t end = lo;
  while (end < hi && end < int32_t(text_.size())) end += CharLengthAt(end);
  text_.erase(size_t(lo), size_t(end - lo));
  caret_ = lo;
  anchor_ = lo;
  RecountLines();
}

void text_edit_window::DeleteBackward() {
  // While a composition is open the key edits that composition in the input method, so the
  // committed text must stay as it is.
  if (!composition_.empty()) return;
  // Without a selection one is made by moving the caret back a character and leaving the anchor.
  // After a one-byte and a two-byte character the caret goes from 3 to 1, and DeleteRange(1, 3)
  // removes the pair. At the start nothing changes.
  if (!HasSelection() && caret_ > 0) caret_ = ByteIndexOf(CharCountOf(caret_) - 1);
  DeleteRange(std::min(caret_, anchor_), std::max(caret_, anchor_));
}

void text_edit_window::DeleteForward() {
  if (!composition_.empty()) return;
  // Selects the character after the caret; at the end of the text ByteIndexOf is capped, so the
  // range is empty.
  if (!HasSelection()) caret_ = ByteIndexOf(CharCountOf(caret_) + 1);
  DeleteRange(std::min(caret_, anchor_), std::max(caret_, anchor_));
}

std::string text_edit_window::Wrapped(const std::string& text) const {
  std::string out;
  WrapText(text.c_str(), out, box_w_, kEntryFontSize);
  return out;
}

int32_t text_edit_window::WrappedLines(const std::string& text) const {
  std::string out;
  // Never less than 1, so an empty text still takes up a line.
  return std::max(WrapText(text.c_str(), out, box_w_, kEntryFontSize), 1);
}

void text_edit_window::RecountLines() { line_count_ = WrappedLines(text_); }

bool text_edit_window::FitsWithChar(uint8_t byte) const {
  // The byte is tried on a copy at the caret, because inserting in the middle can change the
  // wrapping of everything after it.
  std::string copy = text_;
  copy.insert(size_t(caret_), 1, char(byte));
  return WrappedLines(copy) <= max_lines_ &&
         MeasureTextBlock(copy.c_str(), kEntryFontSize) <= box_w_;
}

void text_edit_window::TrimToMaxLength() {
  if (max_bytes_ <= 0) return;
  // Cuts characters backwards from the caret, so what was just inserted is shortened and the text
  // after it survives. With a limit of 10, inserting 4 one-byte characters at 4 into 8 bytes gives
  // 12 with the caret at 8; two are removed and the caret ends at 6. Stops at caret 0 even if the
  // text is still too long.
  while (int32_t(text_.size()) > max_bytes_ && caret_ > 0) {
    const int32_t before = ByteIndexOf(CharCountOf(caret_) - 1);
    text_.erase(size_t(before), size_t(caret_ - before));
    caret_ = before;
    RecountLines();
  }
}

void text_edit_window::InsertImeString(win::DWORD kind) {
  const std::string s = ime_context::GetImeString(kind);
  if (s.empty()) {
    // Nothing is committed (a Tab without a composition): the selected text stays.
    anchor_ = caret_;
    return;
  }
  if (HasSelection()) DeleteForward();
  text_.insert(size_t(caret_), s);
  caret_ += int32_t(s.size());
  // Relies on the caret already standing behind the inserted bytes.
  TrimToMaxLength();
  caret_ = std::clamp(caret_, 0, int32_t(text_.size()));
  RecountLines();
  const Measure shown = MeasurePosition(text_, caret_);
  SetLabelText(*text_label_, shown.shown);
  caret_pos_ = shown.start;
  PlaceRect(*composition_rects_[0], caret_pos_.x, caret_pos_.y, kEntryCaretWidth, kLineHeight,
            text_entry_colour::kCaret);
  HideGroup(composition_rects_, 1);
  HideGroup(selection_, 0);
  anchor_ = caret_;
}

// ---- Layout --------------------------------------------------------------------------------

std::string text_edit_window::Shown(const std::string& text) const {
  // One star per byte, so a two-byte character shows two, and byte positions mean the same in the
  // mask as in the text.
  return mode_ == text_input_mode::kPassword ? std::string(text.size(), '*') : text;
}

void text_edit_window::SetLabelText(text_widget& label, const std::string& text) {
  label.SetText(Shown(text));
}

text_edit_window::Measure text_edit_window::MeasurePosition(const std::string& s,
                                                            int32_t pos) const {
  Measure m;
  // Without wrapping, a position is just the width of the text before it, at the fixed vertical
  // offset. A negative pos means the end of the string.
  if (!IsMultiLine() || box_w_ < kEntryNarrowestWrap) {
    m.shown = s;
    const bool whole = pos < 0 || pos >= int32_t(s.size());
    const std::string prefix = whole ? s : s.substr(0, size_t(pos));
    m.start = {MeasureTextWidth(prefix.c_str(), nullptr, true, kEntryFontSize), text_offset_y_};
    m.end = {MeasureTextWidth(s.c_str(), nullptr, true, kEntryFontSize), text_offset_y_};
    return m;
  }
  m.shown = Wrapped(s);
  // The width of the bytes after the last break of a prefix, and its line.
  const auto prefixPoint = [&](size_t count) {
    int32_t x = 0;
    int32_t lines = 1;
    // A break starts a new line at x 0, so a point on the third line has y equal to two line
    // pitches.
    for (size_t i = 0; i < count && i < m.shown.size(); ++i) {
      const auto byte = static_cast<uint8_t>(m.shown[i]);
      if (byte == '\n') {
        ++lines;
        x = 0;
      } else {
        x += EntryGlyphWidth(byte);
      }
    }
    return text_entry_point{x, LinePitch() * (lines - 1)};
  };
  m.start = prefixPoint(pos < 0 ? m.shown.size() : size_t(pos));
  m.end = prefixPoint(m.shown.size());
  return m;
}

void text_edit_window::PlaceRect(shape_element& rect, int32_t x, int32_t y, int32_t w, int32_t h,
                                 int32_t colour) {
  // x and y are relative to the box; the box's own corner is added through the element's position.
  rect.SetShape(shape_kind::triangle_strip, x, y, w, h, TextEntryColour(colour));
  rect.SetPosition(float(box_x_), float(box_y_));
  rect.SetHidden(false);
  rect.Layout(nullptr);
}

// Starting at 1 keeps the first rectangle, which serves as the caret; starting at 0 hides the
// whole group.
void text_edit_window::HideGroup(RectGroup& group, int32_t fromIndex) {
  for (int32_t i = fromIndex; i < 3; ++i) group[size_t(i)]->SetHidden(true);
}

void text_edit_window::SetRangeHighlight(RectGroup& group, const std::string& s, int32_t colour,
                                         int32_t from, bool moveCaret) {
  const Measure m = MeasurePosition(s, from);
  const text_entry_point p0 = m.start;
  const text_entry_point p1 = m.end;
  if (moveCaret) caret_pos_ = p0;
  const int32_t band = line_gap_ + kLineHeight;
  // A range that continues on a lower line fills its first line to the box's right edge; one that
  // stays on its line stops at its end point.
  const int32_t firstRight = p1.y > p0.y ? box_w_ : p1.x;
  PlaceRect(*group[0], p0.x, p0.y - line_gap_ / 2, firstRight - p0.x, band, colour);
  // The middle block covers the full lines between the first and the last. It starts where the
  // first band ends and its height brings it exactly to p1.y - line_gap_ / 2, the top of the last
  // band, so nothing overlaps or gaps. If the end lies no more than one band lower, there is no
  // middle.
  if (p0.y + band < p1.y)
    PlaceRect(*group[1], 0, p0.y + line_gap_ / 2 + kLineHeight, box_w_, p1.y - p0.y - band, colour);
  else
    group[1]->SetHidden(true);
  if (p0.y < p1.y)
    PlaceRect(*group[2], 0, p1.y - line_gap_ / 2, p1.x, band, colour);
  else
    group[2]->SetHidden(true);
}

void text_edit_window::PlaceCaret(int32_t at) {
  caret_pos_ = MeasurePosition(text_, at).start;
  PlaceRect(*composition_rects_[0], caret_pos_.x, caret_pos_.y, kEntryCaretWidth, kLineHeight,
            text_entry_colour::kCaret);
  // The candidate list hangs one line height below the caret, so it does not cover the line being
  // typed.
  candidates_->SetAnchor(CPoint(caret_pos_.x, caret_pos_.y + kLineHeight));
}

void text_edit_window::Relayout() {
  const int32_t selStart = std::min(caret_, anchor_);
  const int32_t selEnd = std::max(caret_, anchor_);
  const std::string before = text_.substr(0, size_t(selStart));
  // The composition is measured as if it stood right after the text before the selection, which is
  // where a commit would put it.
  if (!composition_.empty())
    SetRangeHighlight(composition_rects_, before + composition_, text_entry_colour::kComposition,
                      selStart, false);
  else
    HideGroup(composition_rects_, 0);
  if (selEnd > selStart)
    SetRangeHighlight(selection_, text_.substr(0, size_t(selEnd)), text_entry_colour::kSelection,
                      selStart, false);
  else
    HideGroup(selection_, 0);
  const Measure shown = MeasurePosition(text_, selStart);
  caret_pos_ = shown.start;
  // The composition has its own label over the same box, so spaces stand in for the bytes before
  // it: at byte 3, "xy" is shown as three spaces and "xy".
  const Measure composing = MeasurePosition(std::string(size_t(selStart), ' ') + composition_, -1);
  // The clause comes from the uncut composition, so it may begin beyond what was kept; then it is
  // not drawn.
  const bool hasClause = !composition_.empty() && clause_.first < int32_t(composition_.size());
  if (hasClause) {
    // With 31 bytes kept and a clause from 28 to 35, the highlight ends at byte 30.
    const int32_t last = std::min(clause_.last, int32_t(composition_.size()) - 1);
    // The final true moves caret_pos_ to the start of the clause, so the candidate list anchored
    // below opens under the clause being converted.
    SetRangeHighlight(clause_rects_, before + composition_.substr(0, size_t(last) + 1),
                      text_entry_colour::kClause, selStart + clause_.first, true);
  } else {
    HideGroup(clause_rects_, 0);
  }
  // The first composition rectangle is free to act as the caret only when neither a composition
  // nor a clause is highlighted.
  if (composition_rects_[0]->IsHidden() && clause_rects_[0]->IsHidden()) {
    PlaceRect(*composition_rects_[0], caret_pos_.x, caret_pos_.y, kEntryCaretWidth, kLineHeight,
              text_entry_colour::kCaret);
    HideGroup(composition_rects_, 1);
  }
  candidates_->SetAnchor(CPoint(caret_pos_.x, caret_pos_.y + kLineHeight));
  SetLabelText(*text_label_, shown.shown);
  composition_label_->SetText(composition_.empty() ? std::string() : Shown(composing.shown));
}

void text_edit_window::RefreshComposition() {
  // Detached (after a close request, or without a main window) there is no input method to
  // read, but the box is still laid out.
  std::string comp = ime_context::GetImeString(win::GCS_COMPSTR);
  if (int32_t(comp.size()) > composition_limit_) {
    // The first limit - 1 bytes, a two-byte character that starts before them kept whole.
    size_t cut = 0;
    // With a limit of 32, single bytes stop at 31, while a two-byte character starting at byte 30
    // takes the cut to 32.
    while (int32_t(cut) < composition_limit_ - 1)
      cut += plat::text::CharLength(plat::text::CodePage::Cp932, comp, cut);
    comp.resize(cut);
  }
  clause_ = ime_context::GetTargetClause();
  // Text without attributes counts as no composition, so the caret and the delete keys behave
  // normally.
  composition_ = clause_.length > 0 && !comp.empty() ? comp : std::string();
  Relayout();
  // Relayout put the caret at the start of the selection. After selecting three bytes rightwards
  // from 0 the real caret is at 3, so it is placed again there.
  if (HasSelection() && composition_.empty()) PlaceCaret(caret_);
  // Needs the anchor that Relayout or PlaceCaret has just set, since the rows are positioned from
  // it.
  candidates_->Refresh();
  TellCaretToInputMethod();
  dirty_ = false;
}

void text_edit_window::TellCaretToInputMethod() {
  if (window_ == nullptr) return;
  const int32_t x = box_x_ + caret_pos_.x;
  const int32_t y = box_y_ + caret_pos_.y;
  // The caret's box-relative position is turned into window coordinates, so the input method knows
  // where the typing happens.
  win::ImmSetCompositionWindow(window_, win::RECT{x, y, x + kEntryCaretWidth, y + kLineHeight});
}

const char* text_edit_window::GetShownText() const {
  return text_label_ != nullptr ? text_label_->GetText() : "";
}

const char* text_edit_window::GetShownComposition() const {
  return composition_label_ ? composition_label_->GetText() : "";
}

// ---- Frames and input ----------------------------------------------------------------------

void text_edit_window::Update() {
  window_widget::Update();
  if (composition_label_) composition_label_->Update();
}

void text_edit_window::PostUpdate() {
  modal_window::PostUpdate();
  if (composition_label_) composition_label_->PostUpdate();
}

void text_edit_window::Draw() {
  if (!IsActive() || !HasState(widget_state::kInitialized) || HasState(widget_state::kFinalized))
    return;
  // The order is the stacking: selection bands lie under what the base class draws, composition
  // and clause bands cover it, the composition's own text goes over those bands, and the candidate
  // list ends up on top.
  background_->Draw();
  for (const auto& rect : selection_)
    if (!rect->IsHidden()) rect->Draw();
  modal_window::Draw();
  for (const auto& rect : composition_rects_)
    if (!rect->IsHidden()) rect->Draw();
  for (const auto& rect : clause_rects_)
    if (!rect->IsHidden()) rect->Draw();
  if (composition_label_) composition_label_->Draw();
  candidates_->Draw();
}

void text_edit_window::OnLButtonDown(const input_event& event) {
  const int32_t px = event.x;
  const int32_t py = event.y;
  // The edges count as inside; a click beyond them closes the entry and keeps the text typed so
  // far.
  if (px < box_x_ || px > box_x_ + box_w_ || py < box_y_ || py > box_y_ + box_h_) {
    EndModal();
  } else if (max_lines_ != 0) {
    const int32_t rx = px - box_x_;
    const int32_t ry = py - box_y_;
    const int32_t pitch = LinePitch();
    // A click that meets no byte, such as one to the right of the last line, puts the caret at the
    // end.
    int32_t found = int32_t(text_.size());
    int32_t width = 0;
    int32_t lines = 0;
    for (int32_t p = 0; p < int32_t(text_.size()); ++p) {
      // The line of byte p is found by wrapping the text up to and including it; when the count
      // changes a new line has begun and the width starts again.
      const int32_t n = WrappedLines(text_.substr(0, size_t(p) + 1));
      if (n != lines) {
        lines = n;
        width = 0;
      }
      width += EntryGlyphWidth(static_cast<uint8_t>(text_[size_t(p)]));
      // The first byte whose right edge reaches the click on the clicked line wins. If bytes were
      // 9 wide, a click at 20 would pass 9 and 18 and stop at 27, giving index 2.
      if (width >= rx && ry >= (n - 1) * pitch && ry < n * pitch) {
        found = p;
        break;
      }
    }
    caret_ = found;
    anchor_ = found;
    dirty_ = true;
    RefreshComposition();
  }
  modal_window::OnLButtonDown(event);
}

// ---- The factory ---------------------------------------------------------------------------

std::unique_ptr<text_input_window> CTextEditWindowFactory::CreateTextInputWindow(
    const text_input_request& request) {
  // The constructor consumes the text at once, so the request need not outlive this call. The
  // window's procedure is not touched until Initialize.
  return std::make_unique<text_edit_window>(request.x, request.y, request.width, request.height,
                                            request.max_length, request.lines, request.text.c_str(),
                                            request.mode);
}

CTextEditWindowFactory& GetTextEditWindowFactory() {
  // Built on first use and shared by all callers, who must not delete it.
  static CTextEditWindowFactory factory;
  return factory;
}
