// ime_candidate_window: the input method's candidate list as the text entry draws it under
// the caret: a filled rectangle, up to ten rows of 20 pixels, and the highlight of the selected
// candidate. The page it shows starts at the selected candidate once the selection leaves the
// first page, until the last page is reached.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "game/ui/text_entry/ime_context.h"
#include "lib/owinsys/types/geometry.h"

class shape_element;
class text_element;

// The page of a candidate list that the window shows.
struct ime_candidate_page {
  int32_t start = 0;
  int32_t size = 0;
};

class ime_candidate_window {
 public:
  static constexpr int32_t kRows = 10;
  static constexpr int32_t kRowHeight = 20;
  static constexpr int32_t kByteWidth = 9;
  static constexpr int32_t kWidth = 288;
  static constexpr int32_t kHeight = 180;

  // At the text box's top-left corner (its base position) in the background colour; the
  // highlight is the highlight colour (both already toned).
  ime_candidate_window(CPoint base, uint32_t background, uint32_t highlight);
  ~ime_candidate_window();
  ime_candidate_window(const ime_candidate_window&) = delete;
  ime_candidate_window& operator=(const ime_candidate_window&) = delete;

  // The page size min(pageSize, 10, count) and its start for a selection.
  static ime_candidate_page PageOf(int32_t count, int32_t pageSize, int32_t selection);

  ime_context& Context() { return ime_; }
  // Where the list is drawn: the base position plus the caret offset.
  void SetAnchor(CPoint offset);
  CPoint GetAnchor() const { return anchor_; }
  // Reads the list: without candidates everything is hidden; with a selection other than the
  // last shown one the rows, the size and the highlight are laid out again.
  void Refresh();
  // While the input method reports candidates: the background, the highlight and the rows.
  void Draw();

  bool IsShown() const;
  int32_t GetShownSelection() const { return shown_selection_; }
  const shape_element& GetBackground() const { return *background_; }
  const shape_element& GetHighlight() const { return *highlight_; }
  // Row k's text, "" for a hidden row.
  const char* GetRowText(int32_t k) const;
  bool IsRowShown(int32_t k) const;

 private:
  ime_context ime_;
  int32_t shown_selection_ = -1;
  std::unique_ptr<shape_element> background_;
  std::unique_ptr<shape_element> highlight_;
  CPoint anchor_;
  CPoint base_;
  uint32_t background_colour_;
  uint32_t highlight_colour_;
  std::array<std::unique_ptr<text_element>, kRows> rows_;
};
