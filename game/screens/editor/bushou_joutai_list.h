// CBushouJoutaiList: the officer editor's table of where one registered officer stands in each
// scenario: a row per scenario with its start year and title, the base the officer is placed
// at and his status there ("Retainer", "Rōnin" or "Dead"). It pools as many row widgets as
// its height holds plus two, slides them by the remainder of the scroll position under its
// clip and rebinds them when a whole row has been passed. The owner reads the scenario of the
// row last clicked and the hovered row.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "game/save/scenario_header.h"
#include "game/ui/core/widget.h"

class CEditBushouData;
class bar_frame_widget;
class framed_text_widget;
class image_button;
class scrollbar;

namespace joutai_list {
inline constexpr int32_t kRowHeight = 32;
inline constexpr int32_t kMaxRows = 16;
inline constexpr int32_t kMaxRecords = 40;
inline constexpr int32_t kColumnCount = 3;
inline constexpr int32_t kRetainerStatus = 7;
inline constexpr int32_t kHoverSound = 57;
// The cell styles: plain, and the retainer's and ronin's status.
inline constexpr int32_t kPlainStyle = 44;
inline constexpr int32_t kPlainHighlightStyle = 46;
inline constexpr int32_t kRetainerStyle = 6;
inline constexpr int32_t kRoninStyle = 2;
inline constexpr const char* kRetainerText = "Retainer";
inline constexpr const char* kRoninText = "R\xAAnin";
inline constexpr const char* kDeadText = "Dead";
}  // namespace joutai_list

// One cell of a column layout: its width in units of 20 pixels and its text flags.
struct joutai_column {
  int32_t units;
  uint32_t flags;
};

class CBushouJoutaiRow final : public widget {
 public:
  CBushouJoutaiRow(widget* parent, int32_t x, int32_t y, int32_t w, int32_t h);

  int32_t GetTypeId() const override { return -1; }
  bool IsKindOf(int32_t id) const override { return id == -1 || widget::IsKindOf(id); }
  // The hover highlight: sound 57 on entry, the bar and the brighter styles while the
  // pointer is over the background button.
  void Update() override;

  // The background button, the highlight bar, the three labels with their dividers.
  void Build(const std::array<joutai_column, joutai_list::kColumnCount>& columns);
  void SetCell(int32_t column, const char* text, int32_t style);
  void Clear();
  void SetButtonEnabled(bool on);

  image_button* GetButton() const { return button_; }
  bar_frame_widget* GetHighlightBar() const { return bar_; }
  framed_text_widget* GetLabel(int32_t column) const { return labels_[std::size_t(column)]; }
  bool IsHighlighted() const { return highlighted_; }

 private:
  void ApplyStyles(bool highlight);

  std::array<framed_text_widget*, joutai_list::kColumnCount> labels_{};
  std::array<int32_t, joutai_list::kColumnCount> styles_{};
  image_button* button_ = nullptr;
  bar_frame_widget* bar_ = nullptr;
  bool highlighted_ = false;
};

class CBushouJoutaiList final : public widget {
 public:
  CBushouJoutaiList(widget* parent, int32_t x, int32_t y, int32_t w, int32_t h);

  int32_t GetTypeId() const override { return -1; }
  bool IsKindOf(int32_t id) const override { return id == -1 || widget::IsKindOf(id); }
  // The scroll bar and the rows for the height (at most 16), then the first rows filled.
  void Initialize() override;
  // The rows and the bar drawn under the list's clip.
  void PostUpdate() override;
  void OnMouseWheel(const input_event& event) override;

  // Column layout 0 (scenario, base, status) or 1 (status, scenario, base); set before
  // Initialize.
  void SetColumnMode(int32_t mode) { column_mode_ = mode == 1 ? 1 : 0; }
  // The officer and the scenarios' headers (the owner scans them): with currentGame only the
  // header of the scenario being played, with the officer's current values (an empty row
  // when no header matches); else the headers in order, at most 40. Follow with Refresh.
  void SetData(const CEditBushouData* officer, bool currentGame,
               std::span<const CScenarioHeader> headers);
  void Refresh() override;
  void Reposition();
  // (found, index) of the first highlighted row.
  std::pair<bool, int32_t> GetHoveredRow() const;

  int32_t GetSelectedScenario() const { return selected_scenario_; }
  void ClearSelectedScenario() { selected_scenario_ = -1; }
  int32_t GetRowCount() const { return int32_t(rows_.size()); }
  int32_t GetRecordCount() const { return record_count_; }
  int32_t GetFirstRecord() const { return first_record_; }
  CBushouJoutaiRow* GetRow(int32_t index) const { return rows_[std::size_t(index)]; }
  scrollbar* GetScrollBar() const { return scroll_bar_; }

 private:
  // False when the row stays empty and disabled (no header, or a number beyond the slots).
  bool SetRow(int32_t index, const CScenarioHeader* header);
  void OnScroll();
  void OnRowClicked(int32_t index);

  std::array<const CScenarioHeader*, joutai_list::kMaxRecords> row_records_{};
  std::vector<CScenarioHeader> headers_;
  std::vector<CBushouJoutaiRow*> rows_;
  scrollbar* scroll_bar_ = nullptr;
  int32_t record_count_ = 0;
  int32_t first_record_ = 0;
  int32_t scroll_pos_ = 0;
  int32_t column_mode_ = 0;
  bool current_game_ = false;
  const CEditBushouData* officer_ = nullptr;
  int32_t selected_scenario_ = -1;
};
