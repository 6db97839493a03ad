// text_edit_window: the modal text entry over a field, where the player types names and other
// free texts. It covers the screen but draws only its box: the fill, the selection, the text,
// the caret, the input method's composition with its target clause, and the candidate list.
// While it is open it replaces the main window's procedure, so that keys, characters and the
// input method's messages reach it first, and it sets the application's text-entry flag, so
// that Enter reaches it as a key rather than a click. Enter, Tab and a click outside the box
// end it; there is no cancel.
//
// Text is bytes of the game's code page in which 0x81..0x9F and 0xE0..0xFC lead two-byte
// characters: the caret, deleting and the composition's cut never split such a pair (the
// input method of this program delivers code page 1252, so only stored texts hold them).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "game/ui/core/window_widget.h"
#include "game/ui/dialogs/text_input_window.h"
#include "game/ui/text_entry/ime_candidate_window.h"
#include "game/ui/text_entry/ime_context.h"

class shape_element;
class text_widget;

// The entry's colours by number (0xAARRGGBB, toned before use); another number gives
// 0x00FFFFFF.
namespace text_entry_colour {
inline constexpr int32_t kBackground = 0;
inline constexpr int32_t kComposition = 1;
inline constexpr int32_t kClause = 2;
inline constexpr int32_t kCaret = 3;
inline constexpr int32_t kCandidates = 4;
inline constexpr int32_t kCandidateHighlight = 5;
inline constexpr int32_t kSelection = 6;
}  // namespace text_entry_colour
uint32_t TextEntryColour(int32_t index);

// The pixel offset of a place in the box from its top-left corner.
struct text_entry_point {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const text_entry_point&) const = default;
};

class text_edit_window final : public modal_window, public text_input_window {
 public:
  static constexpr int32_t kLineHeight = 18;

  // The box in screen pixels, the byte limit (a negative one stored as 0), the line limit (1
  // a single-line box), the initial text (null: none) and the input mode (text_input_mode).
  // The initial text is typed byte by byte, so the limits and filters apply to it, and then
  // selected whole.
  text_edit_window(int32_t x, int32_t y, int32_t width, int32_t height, int32_t maxBytes,
                   int32_t maxLines, const char* initialText, int32_t mode);
  ~text_edit_window() override;

  int32_t GetTypeId() const override { return -1; }
  bool IsKindOf(int32_t id) const override { return id == -1 || modal_window::IsKindOf(id); }
  // Makes the labels, attaches to the main window, applies the input mode, selects the whole
  // text and sets the text-entry flag.
  void Initialize() override;
  // Puts the main window's procedure, the input method and the text-entry flag back.
  void Finalize() override;
  void Update() override;
  void PostUpdate() override;
  // The fill, the selection, the text, the composition and caret, the clause, the composition
  // text and the candidates.
  void Draw() override;
  // Outside the box the entry ends; inside it the caret goes to the byte under the point.
  void OnLButtonDown(const input_event& event) override;

  // ---- text_input_window -------------------------------------------------------------------
  // A second entry while one is open is refused: it returns at once and leaves its text.
  int32_t DoModal() override;
  const std::string& GetResultText() const override { return text_; }
  bool GetContinueFlag() const override { return ended_by_tab_; }
  bool IsFinalized() const override { return HasState(widget_state::kFinalized); }

  // Replaces the box's size after construction.
  void SetBoxSize(int32_t width, int32_t height);

  // ---- The window procedure ----------------------------------------------------------------
  // The replacement of the main window's procedure; messages of a window without an entry go
  // to the default handling.
  static plat::win::LRESULT TextEditWindowProc(plat::win::HWND window, plat::win::UINT message,
                                               plat::win::WPARAM wParam, plat::win::LPARAM lParam);
  plat::win::LRESULT HandleWindowMessage(plat::win::HWND window, plat::win::UINT message,
                                         plat::win::WPARAM wParam, plat::win::LPARAM lParam);
  // The entry open on a window; null when none is.
  static text_edit_window* FindEntry(plat::win::HWND window);

  // ---- Editing -----------------------------------------------------------------------------
  void OnKey(uint32_t key);
  void OnChar(uint8_t byte);
  // Reads the composition, lays the box out again and refreshes the candidates.
  void RefreshComposition();
  // Inserts the result (GCS_RESULTSTR) or commits the composition (GCS_COMPSTR).
  void InsertImeString(plat::win::DWORD kind);

  const std::string& GetText() const { return text_; }
  const std::string& GetComposition() const { return composition_; }
  int32_t GetCaret() const { return caret_; }
  int32_t GetAnchor() const { return anchor_; }
  int32_t GetMaxBytes() const { return max_bytes_; }
  int32_t GetLineCount() const { return line_count_; }
  int32_t GetMode() const { return mode_; }
  bool IsEndedByTab() const { return ended_by_tab_; }
  bool IsDirty() const { return dirty_; }
  text_entry_point GetCaretPos() const { return caret_pos_; }
  CRect GetBox() const { return CRect(box_x_, box_y_, box_x_ + box_w_, box_y_ + box_h_); }
  // The shown text of the labels (stars in mode 2, wrapped in a multi-line box).
  const char* GetShownText() const;
  const char* GetShownComposition() const;
  const shape_element& GetBackgroundShape() const { return *background_; }
  // 0 first line, 1 middle lines, 2 last line; the first composition rectangle is the caret.
  const shape_element& GetSelectionShape(int32_t i) const { return *selection_[size_t(i)]; }
  const shape_element& GetCompositionShape(int32_t i) const {
    return *composition_rects_[size_t(i)];
  }
  const shape_element& GetClauseShape(int32_t i) const { return *clause_rects_[size_t(i)]; }
  const ime_candidate_window& GetCandidateWindow() const { return *candidates_; }

 private:
  using RectGroup = std::array<std::unique_ptr<shape_element>, 3>;
  struct Measure {
    std::string shown;
    text_entry_point start;
    text_entry_point end;
  };
  struct LineColumn {
    int32_t line = 0;
    int32_t column = 0;
  };

  bool IsMultiLine() const { return max_lines_ > 1; }
  int32_t LinePitch() const { return kLineHeight + line_gap_; }
  void AttachToWindow(plat::win::HWND window);
  // Detached, with the text-entry flag as it was before the entry.
  void Detach();
  // Character steps: the characters of the first n bytes, the byte after the first n.
  int32_t CharCountOf(int32_t n) const;
  int32_t ByteIndexOf(int32_t n) const;
  int32_t CharLengthAt(int32_t at) const;
  bool HasSelection() const { return caret_ != anchor_; }
  void MoveCaretVertically(int32_t lines);
  void DeleteBackward();
  void DeleteForward();
  void DeleteRange(int32_t lo, int32_t hi);
  void InsertAtCaret(std::string_view bytes);
  void TrimToMaxLength();
  void RecountLines();
  bool FitsWithChar(uint8_t byte) const;
  int32_t WrappedLines(const std::string& text) const;
  std::string Wrapped(const std::string& text) const;
  Measure MeasurePosition(const std::string& s, int32_t pos) const;
  void SetRangeHighlight(RectGroup& group, const std::string& s, int32_t colour, int32_t from,
                         bool moveCaret);
  void HideGroup(RectGroup& group, int32_t fromIndex);
  void PlaceRect(shape_element& rect, int32_t x, int32_t y, int32_t w, int32_t h, int32_t colour);
  void Relayout();
  // The caret at a place of the text when no composition shows: the caret rectangle and the
  // candidates' anchor.
  void PlaceCaret(int32_t at);
  void SetLabelText(text_widget& label, const std::string& text);
  void TellCaretToInputMethod();
  std::string Shown(const std::string& text) const;

  plat::win::HWND window_ = nullptr;
  plat::win::LONG_PTR previous_proc_ = 0;
  ime_context ime_;
  std::string text_;
  std::string composition_;
  ime_clause clause_;
  int32_t caret_ = 0;
  int32_t anchor_ = 0;
  int32_t mode_;
  bool dirty_ = true;
  bool ended_by_tab_ = false;
  text_entry_point caret_pos_;
  std::unique_ptr<ime_candidate_window> candidates_;
  std::unique_ptr<shape_element> background_;
  RectGroup selection_;
  RectGroup composition_rects_;
  RectGroup clause_rects_;
  text_widget* text_label_ = nullptr;
  std::unique_ptr<text_widget> composition_label_;
  int32_t box_x_;
  int32_t box_y_;
  int32_t box_w_;
  int32_t box_h_;
  int32_t max_bytes_;
  int32_t max_lines_;
  bool lead_pending_ = false;
  uint8_t pending_lead_ = 0;
  int32_t text_offset_y_ = 0;
  int32_t line_gap_ = 0;
  int32_t composition_limit_ = 32;
  int32_t line_count_ = 1;
  // The application's text-entry flag before the entry set it.
  bool previous_text_entry_ = false;
  bool text_entry_set_ = false;
};

// The factory that makes the entry for the text fields (the seam table installs it).
class CTextEditWindowFactory final : public ITextInputWindowFactory {
 public:
  std::unique_ptr<text_input_window> CreateTextInputWindow(
      const text_input_request& request) override;
};
CTextEditWindowFactory& GetTextEditWindowFactory();
