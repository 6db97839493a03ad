/*
 * Shows a titled frame whose texts come from the current game state. The panel's kind picks one
 * fixed layout, which gives the constructor its rectangle and Initialize one text widget per line.
 * WriteTexts then fills those widgets, at the end of Initialize and again on each Refresh, from
 * free functions that take the state as a parameter and so work without a panel.
 */
#include "game/screens/photo/sns_title_panel.h"

#include <cstdio>

#include "game/resource/text_tables.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/text_widget.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/turn/game_state.h"
#include "game/world/world_accessors.h"

namespace {

struct SnsTitleLineRow {
  CPoint at;
  CSize size;
  std::int32_t style;
};
struct SnsTitleLayout {
  CPoint at;
  CSize size;
  std::vector<SnsTitleLineRow> lines;
};

// A free function because the constructor needs the layout for its base class, before kind_ is
// set. The tables are static, so the returned reference stays valid.
const SnsTitleLayout& SnsLayoutOf(CSnsTitlePanel::Kind kind) {
  static const SnsTitleLayout kCreation{{52, 38}, {468, 36}, {{{8, 8}, {452, 20}, 12}}};
  static const SnsTitleLayout kAdvance{
      {52, 38}, {318, 64}, {{{14, 8}, {180, 20}, 1}, {{14, 36}, {220, 20}, 1}}};
  return kind == CSnsTitlePanel::Kind::kCreation ? kCreation : kAdvance;
}

std::string SnsMonthYear(const CGameDate& date) {
  // A longer text would be cut at 23 characters; %4d pads a year below 1000 with spaces.
  char text[24];
  std::snprintf(text, sizeof text, "%s/%4d", GetMonthAbbrev(date.month), date.year);
  return text;
}

}  // namespace

std::string CreationTitleText(const CGameState* state) {
  const CSeiryoku* clan = state != nullptr ? state->GetPlayerSeiryoku() : nullptr;
  if (clan == nullptr) return {};
  return std::string(clan->GetName()) + " " + sns_title::kCreationMap;
}

std::vector<std::string> AdvanceTitleLines(const CGameState* state) {
  const CSeiryoku* clan = state != nullptr ? state->GetPlayerSeiryoku() : nullptr;
  // Two empty strings, not an empty list: WriteTexts skips lines it has no text for, so an empty
  // list would leave the old clan on the panel.
  if (clan == nullptr) return {"", ""};
  const CGameDate& today = state->GetCurrentDate();
  // Works on a copy, as the subtraction changes the date in place and the state's own date must
  // stay.
  CGameDate first;
  first.Assign(today);
  first.SubtractHours(sns_title::kAdvanceWindowHours);
  // On the 40th day of a game the window would begin about 140 days before the start, so the range
  // begins at the start date instead.
  if (first < state->GetStartDate()) first.Assign(state->GetStartDate());
  const std::string range = SnsMonthYear(first) + "\xC7" + SnsMonthYear(today);
  return {clan->GetName(), std::string(sns_title::kAdvanceMap) + " " + range};
}

CSnsTitlePanel::CSnsTitlePanel(widget* parent, Kind kind)
    : widget(parent, SnsLayoutOf(kind).at.x, SnsLayoutOf(kind).at.y, SnsLayoutOf(kind).size.cx,
             SnsLayoutOf(kind).size.cy, 1),
      kind_(kind) {}

void CSnsTitlePanel::Initialize() {
  const SnsTitleLayout& layout = SnsLayoutOf(kind_);
  new frame_widget(this, sns_title::kFrameImage, 0, 0, layout.size.cx, layout.size.cy);
  for (const SnsTitleLineRow& row : layout.lines)
    lines_.push_back(new framed_text_widget(this, "", row.at.x, row.at.y, row.size.cx, row.size.cy,
                                            0, row.style, -1));
  widget::Initialize();
  WriteTexts();
}

void CSnsTitlePanel::Refresh() {
  widget::Refresh();
  WriteTexts();
}

void CSnsTitlePanel::WriteTexts() {
  const CGameState* state = GetGameState();
  const std::vector<std::string> texts = kind_ == Kind::kCreation
                                             ? std::vector<std::string>{CreationTitleText(state)}
                                             : AdvanceTitleLines(state);
  // Before Initialize there are no line widgets, so an early Refresh writes nothing.
  for (std::size_t i = 0; i < lines_.size() && i < texts.size(); ++i) lines_[i]->SetText(texts[i]);
}

std::string CSnsTitlePanel::GetLine(std::size_t i) const {
  return i < lines_.size() ? lines_[i]->GetText() : std::string();
}
