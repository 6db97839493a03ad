// The text entry's candidate list.
#include "game/ui/text_entry/ime_candidate_window.h"

#include <algorithm>

#include "game/ui/elements/shape_element.h"
#include "game/ui/elements/text_element.h"

namespace {

// Shows the input method's candidates as a page of text rows over a filled rectangle, with a
// second rectangle behind the selected row. Refresh reads the list, asks PageOf which slice is
// visible and places every element; Draw then paints whatever Refresh left unhidden. The anchor
// has to be set before Refresh, because positions are worked out there and not while drawing. The
// background's hidden flag doubles as the state of the whole window.
constexpr int32_t kCandidateTextColour = 34;
constexpr uint32_t kCandidateTextFlags = text_flag::kAlignLeft | text_flag::kTop;
constexpr int32_t kCandidateHighlightWidth = 360;
constexpr int32_t kCandidateRowInset = 2;

}  // namespace

ime_candidate_window::ime_candidate_window(CPoint base, uint32_t background, uint32_t highlight)
    : anchor_(base), base_(base), background_colour_(background), highlight_colour_(highlight) {
  background_ = std::make_unique<shape_element>(base, shape_kind::triangle_strip, 0, 0, kWidth,
                                                kHeight, background);
  highlight_ = std::make_unique<shape_element>(base, shape_kind::triangle_strip, 0, 0,
                                               kCandidateHighlightWidth, kRowHeight, highlight);
  highlight_->SetHidden(true);
  for (int32_t k = 0; k < kRows; ++k) {
    rows_[size_t(k)] = std::make_unique<text_element>(
        " ", float(base.x), float(base.y + kRowHeight * k + kCandidateRowInset), float(kWidth),
        float(kRowHeight), kCandidateTextFlags, kCandidateTextColour);
    rows_[size_t(k)]->SetHidden(true);
  }
  background_->SetHidden(true);
}

// Defined here because the unique_ptr members need the complete element types, which the header
// only forward declares.
ime_candidate_window::~ime_candidate_window() = default;

ime_candidate_page ime_candidate_window::PageOf(int32_t count, int32_t pageSize,
                                                int32_t selection) {
  ime_candidate_page page;
  // The outer max turns a negative page size into 0, so loops over the page simply do nothing.
  page.size = std::max(0, std::min({pageSize, kRows, count}));
  // With 25 candidates and 10 rows, selection 7 keeps start 0, selection 12 starts at 12, and
  // selection 20 starts at 15, so the last page stays full.
  if (count > 0 && page.size > 0 && page.size < count && selection >= page.size)
    page.start = std::min(selection, count - page.size);
  return page;
}

void ime_candidate_window::SetAnchor(CPoint offset) {
  // Computed from base_ each time, so repeated calls do not add up.
  anchor_ = CPoint(base_.x + offset.x, base_.y + offset.y);
}

void ime_candidate_window::Refresh() {
  if (ime_context::GetTargetWindow() == nullptr) return;
  const int32_t count = ime_.FetchCandidateList();
  if (count == 0) {
    // No real selection is -1, so the next list is laid out even if it selects the same index as
    // before.
    shown_selection_ = -1;
    highlight_->SetHidden(true);
    for (const auto& row : rows_) row->SetHidden(true);
    background_->SetHidden(true);
    return;
  }
  const plat::win::CandidateList& list = ime_.GetCandidateList();
  const auto selection = int32_t(list.selection);
  if (selection != shown_selection_) {
    shown_selection_ = selection;
    const ime_candidate_page page = PageOf(count, int32_t(list.pageSize), selection);
    int32_t longest = 0;
    for (int32_t k = 0; k < page.size; ++k)
      longest = std::max(longest, int32_t(list.candidates[size_t(page.start + k)].size()));
    // The width follows the longest candidate in bytes, not characters: 6 bytes give 54 pixels.
    const int32_t width = kByteWidth * longest;
    const int32_t height = kRowHeight * page.size;
    background_->SetShape(shape_kind::triangle_strip, 0, 0, width, height, background_colour_);
    background_->SetPosition(float(anchor_.x), float(anchor_.y));
    background_->Layout(nullptr);
    // Hidden first and shown again only by the row that matches, so a selection outside the page
    // leaves no stale highlight.
    highlight_->SetHidden(true);
    for (int32_t k = 0; k < kRows; ++k) {
      text_element& row = *rows_[size_t(k)];
      if (k >= page.size) {
        row.SetText(" ");
        row.SetHidden(true);
        continue;
      }
      const int32_t i = page.start + k;
      const CPoint at(anchor_.x, anchor_.y + kRowHeight * k + kCandidateRowInset);
      row.SetText(list.candidates[size_t(i)].c_str());
      row.SetPosition(float(at.x), float(at.y));
      row.SetHidden(false);
      row.Layout(nullptr);
      if (i == selection) {
        highlight_->SetShape(shape_kind::triangle_strip, 0, 0, width, kRowHeight,
                             highlight_colour_);
        highlight_->SetPosition(float(at.x), float(at.y));
        highlight_->SetHidden(false);
        highlight_->Layout(nullptr);
      }
    }
  }
  background_->SetHidden(false);
}

void ime_candidate_window::Draw() {
  // The list is read again here, so one that has closed since the last Refresh is not painted.
  if (background_->IsHidden() || ime_.FetchCandidateList() == 0) return;
  background_->Draw();
  if (!highlight_->IsHidden()) highlight_->Draw();
  for (const auto& row : rows_)
    if (!row->IsHidden()) row->Draw();
}

bool ime_candidate_window::IsShown() const { return !background_->IsHidden(); }

const char* ime_candidate_window::GetRowText(int32_t k) const {
  if (k < 0 || k >= kRows || rows_[size_t(k)]->IsHidden()) return "";
  return rows_[size_t(k)]->GetText();
}

bool ime_candidate_window::IsRowShown(int32_t k) const {
  return k >= 0 && k < kRows && !rows_[size_t(k)]->IsHidden();
}
