// The officer status list of the officer editor.
#include "game/screens/editor/bushou_joutai_list.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "game/save/edit_bushou_data.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/lists/scrollbar.h"
#include "game/world/bases/kyoten.h"
#include "game/world/turn/game_state.h"
#include "game/world/world_accessors.h"

namespace {

namespace jtl = joutai_list;

constexpr int32_t kJoutaiScrollBarWidth = 18;
constexpr int32_t kJoutaiUnitPixels = 20;
constexpr uint32_t kJoutaiScenarioFlags = 2049;
constexpr uint32_t kJoutaiCellFlags = 2060;
constexpr int32_t kJoutaiSoundMode = 3;

// The two column layouts: mode 0 scenario, base, status; mode 1 status, scenario, base.
enum class joutai_cell : uint8_t { kScenario, kBase, kStatus };
struct joutai_layout {
  std::array<joutai_column, jtl::kColumnCount> columns;
  std::array<joutai_cell, jtl::kColumnCount> cells;
};
constexpr joutai_column kScenarioColumn = {12, kJoutaiScenarioFlags};
constexpr joutai_column kBaseColumn = {8, kJoutaiCellFlags};
constexpr joutai_column kStatusColumn = {4, kJoutaiCellFlags};
constexpr std::array<joutai_layout, 2> kJoutaiLayouts = {{
    {{kScenarioColumn, kBaseColumn, kStatusColumn},
     {joutai_cell::kScenario, joutai_cell::kBase, joutai_cell::kStatus}},
    {{kStatusColumn, kScenarioColumn, kBaseColumn},
     {joutai_cell::kStatus, joutai_cell::kScenario, joutai_cell::kBase}},
}};

constexpr button_record kJoutaiRowButton = {29261, 29270, 29261, 29267, 29267, nullptr};
constexpr int32_t kJoutaiBarStart = 29255;
constexpr int32_t kJoutaiBarMiddle = 29256;
constexpr int32_t kJoutaiBarEnd = 29257;
constexpr CPoint kJoutaiButtonOffset{1, 2};
constexpr int32_t kJoutaiButtonHeight = 28;
constexpr int32_t kJoutaiButtonExtraWidth = 16;
constexpr CPoint kJoutaiBarOffset{1, 0};
constexpr CPoint kJoutaiTextOffset{3, 6};
constexpr int32_t kJoutaiTextHeight = 20;
constexpr int32_t kJoutaiDividerWidth = 2;
constexpr int32_t kJoutaiColumnGap = 6;

int32_t HighlightStyle(int32_t style) {
  return style == jtl::kPlainStyle ? jtl::kPlainHighlightStyle : style + 1;
}

void PlayHoverSound() { GetUiHost().PlaySe(jtl::kHoverSound, 0, kJoutaiSoundMode); }

const char* BaseName(int32_t id) {
  const CKyoten* base = GetKyoten(id);
  return base != nullptr ? base->GetNameText() : "";
}

}  // namespace

// ---- a row -----------------------------------------------------------------------------------

CBushouJoutaiRow::CBushouJoutaiRow(widget* parent, int32_t x, int32_t y, int32_t w, int32_t h)
    : widget(parent, x, y, w, h, 1) {}

void CBushouJoutaiRow::Build(const std::array<joutai_column, jtl::kColumnCount>& columns) {
  int32_t units = 0;
  for (const joutai_column& column : columns) units += column.units;
  const int32_t w = units * kJoutaiUnitPixels + kJoutaiButtonExtraWidth;
  button_ =
      CreateImageButton(this, kJoutaiRowButton,
                        {kJoutaiButtonOffset.x, kJoutaiButtonOffset.y, w, kJoutaiButtonHeight});
  button_->state |= widget_state::kRectangleHit;
  button_->SetPassEventsToParent(true);
  // The row sounds its own entry.
  button_->enter_sound = -1;
  bar_ = CreateBarFrameWidget(this, kJoutaiBarStart, kJoutaiBarMiddle, kJoutaiBarEnd, true,
                              {kJoutaiBarOffset.x, kJoutaiBarOffset.y, w, jtl::kRowHeight});
  bar_->SetHidden(true);
  bar_->SetPassEventsToParent(true);
  // The bar and the texts over the button leave the pointer to it.
  bar_->SetVisibleBit(false);
  int32_t d = 1;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0)
      CreatePictureWidgetInRect(
          this, {d, kJoutaiTextOffset.y, kJoutaiDividerWidth, kJoutaiTextHeight}, 0, true, -1)
          ->SetVisibleBit(false);
    const int32_t cellWidth = columns[i].units * kJoutaiUnitPixels;
    labels_[i] =
        new framed_text_widget(this, "", d + kJoutaiTextOffset.x, kJoutaiTextOffset.y, cellWidth,
                               kJoutaiTextHeight, columns[i].flags, jtl::kPlainStyle, -1);
    labels_[i]->SetPassEventsToParent(true);
    labels_[i]->SetVisibleBit(false);
    styles_[i] = jtl::kPlainStyle;
    d += cellWidth + kJoutaiColumnGap;
  }
}

void CBushouJoutaiRow::ApplyStyles(bool highlight) {
  for (std::size_t i = 0; i < labels_.size(); ++i)
    labels_[i]->SetTextStyle(highlight ? HighlightStyle(styles_[i]) : styles_[i]);
}

void CBushouJoutaiRow::SetCell(int32_t column, const char* text, int32_t style) {
  if (column < 0 || column >= jtl::kColumnCount) return;
  const auto i = std::size_t(column);
  labels_[i]->SetText(text);
  styles_[i] = style;
  if (button_->IsEnabled())
    labels_[i]->SetTextStyle(button_->HasState(widget_state::kHover) ? HighlightStyle(style)
                                                                     : style);
}

void CBushouJoutaiRow::Clear() {
  for (framed_text_widget* label : labels_) label->SetText("");
  SetButtonEnabled(false);
}

void CBushouJoutaiRow::SetButtonEnabled(bool on) { button_->SetEnabled(on); }

void CBushouJoutaiRow::Update() {
  if (button_ != nullptr) {
    const bool over = button_->HasState(widget_state::kHover);
    if (highlighted_ && !over) {
      bar_->SetHidden(true);
      if (button_->IsEnabled()) ApplyStyles(false);
      highlighted_ = false;
    } else if (!highlighted_ && over) {
      PlayHoverSound();
      bar_->SetHidden(false);
      if (button_->IsEnabled()) ApplyStyles(true);
      highlighted_ = true;
    }
  }
  widget::Update();
}

// ---- the list --------------------------------------------------------------------------------

CBushouJoutaiList::CBushouJoutaiList(widget* parent, int32_t x, int32_t y, int32_t w, int32_t h)
    : widget(parent, x, y, w, h, 1) {}

void CBushouJoutaiList::Initialize() {
  if (HasState(widget_state::kInitialized)) return;
  SetPassEventsToParent(true);
  scroll_bar_ = new scrollbar(this, width - kJoutaiScrollBarWidth, 0);
  scroll_bar_->SetPassEventsToParent(true);
  scroll_bar_->Create(height, 0, 0, record_count_ * jtl::kRowHeight);
  scroll_bar_->line_step = jtl::kRowHeight;
  scroll_bar_->SetRange(0, record_count_ * jtl::kRowHeight, height);
  scroll_bar_->sig_changed.Connect([this](widget*) { OnScroll(); });
  const int32_t count = std::min((height - 2) / jtl::kRowHeight + 2, jtl::kMaxRows);
  const joutai_layout& layout = kJoutaiLayouts[std::size_t(column_mode_)];
  for (int32_t i = 0; i < count; ++i) {
    auto* row = new CBushouJoutaiRow(this, 0, jtl::kRowHeight * i, width - kJoutaiScrollBarWidth,
                                     jtl::kRowHeight);
    row->SetPassEventsToParent(true);
    row->state &= ~widget_state::kEnabled;
    row->Build(layout.columns);
    row->GetButton()->sig_click.Connect([this, i](widget*) { OnRowClicked(i); });
    rows_.push_back(row);
  }
  widget::Initialize();
  Reposition();
}

void CBushouJoutaiList::SetData(const CEditBushouData* officer, bool currentGame,
                                std::span<const CScenarioHeader> headers) {
  officer_ = officer;
  current_game_ = currentGame;
  headers_.assign(headers.begin(), headers.end());
  row_records_.fill(nullptr);
  if (currentGame) {
    const CGameState* game = GetGameState();
    const int32_t playing = game != nullptr ? game->GetPlayMode() : -1;
    for (const CScenarioHeader& header : headers_)
      if (header.GetScenarioNumber() == playing) {
        row_records_[0] = &header;
        break;
      }
    record_count_ = 1;
  } else {
    record_count_ = std::min(int32_t(headers_.size()), jtl::kMaxRecords);
    for (int32_t i = 0; i < record_count_; ++i)
      row_records_[std::size_t(i)] = &headers_[std::size_t(i)];
  }
  if (scroll_bar_ != nullptr) scroll_bar_->SetRange(0, record_count_ * jtl::kRowHeight, height);
}

void CBushouJoutaiList::Refresh() {
  const bool enabled = HasState(widget_state::kEnabled);
  for (int32_t i = 0; i < GetRowCount(); ++i) {
    CBushouJoutaiRow* row = rows_[std::size_t(i)];
    const int32_t n = i + first_record_;
    if (n < record_count_) {
      if (SetRow(i, row_records_[std::size_t(n)])) row->SetButtonEnabled(enabled);
    } else {
      row->Clear();
    }
  }
}

bool CBushouJoutaiList::SetRow(int32_t index, const CScenarioHeader* header) {
  CBushouJoutaiRow* row = rows_[std::size_t(index)];
  // A scenario number is a byte of a possibly downloaded file: beyond the officer's slots
  // the row stays empty.
  const bool known = header != nullptr && officer_ != nullptr &&
                     (current_game_ || header->GetScenarioNumber() < jtl::kMaxRecords);
  if (!known) {
    row->Clear();
    return false;
  }
  const int32_t s = header->GetScenarioNumber();
  const int32_t year = header->startYear;
  const int32_t base =
      current_game_ ? officer_->currentLocation : officer_->scenarioLocation[std::size_t(s)];
  const int32_t status =
      current_game_ ? officer_->currentStatus : officer_->scenarioStatus[std::size_t(s)];
  const bool retainer = status == jtl::kRetainerStatus;
  // The title field need not end inside the header.
  const std::string scenario =
      std::to_string(year) + " " +
      std::string(header->title, strnlen(header->title, sizeof header->title));
  const joutai_layout& layout = kJoutaiLayouts[std::size_t(column_mode_)];
  for (int32_t c = 0; c < jtl::kColumnCount; ++c) {
    switch (layout.cells[std::size_t(c)]) {
      case joutai_cell::kScenario:
        row->SetCell(c, scenario.c_str(), jtl::kPlainStyle);
        break;
      case joutai_cell::kBase:
        row->SetCell(c, BaseName(base), jtl::kPlainStyle);
        break;
      case joutai_cell::kStatus:
        if (column_mode_ == 1)
          row->SetCell(c, retainer ? jtl::kRetainerText : jtl::kRoninText,
                       retainer ? jtl::kRetainerStyle : jtl::kRoninStyle);
        else
          row->SetCell(c,
                       officer_->deathYear < year ? jtl::kDeadText
                       : retainer                 ? jtl::kRetainerText
                                                  : jtl::kRoninText,
                       jtl::kPlainStyle);
        break;
    }
  }
  return true;
}

void CBushouJoutaiList::Reposition() {
  for (int32_t i = 0; i < GetRowCount(); ++i) {
    CBushouJoutaiRow* row = rows_[std::size_t(i)];
    row->MoveTo(row->x, jtl::kRowHeight * i - scroll_pos_ % jtl::kRowHeight);
  }
  Refresh();
}

std::pair<bool, int32_t> CBushouJoutaiList::GetHoveredRow() const {
  for (int32_t i = 0; i < GetRowCount(); ++i)
    if (rows_[std::size_t(i)]->IsHighlighted()) return {true, i};
  return {false, 0};
}

void CBushouJoutaiList::OnScroll() {
  scroll_pos_ = scroll_bar_->GetPosition();
  const int32_t first = scroll_pos_ / jtl::kRowHeight;
  if (first != first_record_ && GetHoveredRow().first) PlayHoverSound();
  first_record_ = first;
  Reposition();
}

void CBushouJoutaiList::OnRowClicked(int32_t index) {
  const int32_t n = index + first_record_;
  // Bounded by the records shown: a click never reads past them.
  const CScenarioHeader* header =
      index >= 0 && n < record_count_ ? row_records_[std::size_t(n)] : nullptr;
  selected_scenario_ = header != nullptr ? header->GetScenarioNumber() : -1;
}

void CBushouJoutaiList::PostUpdate() {
  const CPoint at = GetAbsolutePosition();
  CRect previous;
  SetClipRect(CRect(at.x, at.y, at.x + width, at.y + height), &previous);
  widget::PostUpdate();
  SetClipRect(previous, nullptr);
}

void CBushouJoutaiList::OnMouseWheel(const input_event& event) {
  if (scroll_bar_ != nullptr) scroll_bar_->OnMouseWheel(event);
  widget::OnMouseWheel(event);
}
