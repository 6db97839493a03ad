// The road and post selection info widget.
#include "game/screens/command/panels/domestic/kaidou_select_info.h"

#include <string>
#include <vector>

#include "game/command/domestic/road_command.h"
#include "game/resource/text_format.h"
#include "game/screens/command/panels/confirm_sheet.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/ui_host.h"
#include "game/world/map/kaidou.h"

namespace ksi = kaidou_select_info;
namespace cs = confirm_sheet;

namespace {

// Builds a fixed four-row panel and fills it from lists of picked entries. Initialize creates the
// labels and ends with SetMode, which sets the picture and column headers and places the widget.
// ShowRoads turns a road selection into rows and passes them to ShowRows, which writes the total,
// the visible rows and the overflow count. The text getters read back what the labels hold. The
// label pointers are null until Initialize has run, so the writing methods test them first.
constexpr std::array<std::int32_t, ksi::kRows> kKaidouInfoRowY = {70, 116, 162, 208};
// The cell frames repeat the y values of kKaidouInfoRowY (70, 116, 162, 208). Both tables have to
// change together, or the texts leave their cells.
constexpr dialog_part kKaidouInfoParts[] = {
    {dialog_part_kind::kFrame, {0, 0, ksi::kWidth, ksi::kHeight}, ksi::kFrameImage},
    {dialog_part_kind::kLine, {13, 40, 284, 2}, cs::kDividerImage},
    {dialog_part_kind::kFrame, {14, 70, 200, 44}, ksi::kCellImage},
    {dialog_part_kind::kFrame, {216, 70, 80, 44}, ksi::kCellImage},
    {dialog_part_kind::kFrame, {14, 116, 200, 44}, ksi::kCellImage},
    {dialog_part_kind::kFrame, {216, 116, 80, 44}, ksi::kCellImage},
    {dialog_part_kind::kFrame, {14, 162, 200, 44}, ksi::kCellImage},
    {dialog_part_kind::kFrame, {216, 162, 80, 44}, ksi::kCellImage},
    {dialog_part_kind::kFrame, {14, 208, 200, 44}, ksi::kCellImage},
    {dialog_part_kind::kFrame, {216, 208, 80, 44}, ksi::kCellImage},
};
constexpr PanelValueLabel kKaidouInfoSelection = cs::Caption("Selection", {202, 16, 60, 20});
// The two header texts start empty because SetMode writes them for each mode.
constexpr PanelValueLabel kKaidouInfoFirstHeader = cs::Caption("", {14, 48, 40, 20});
constexpr PanelValueLabel kKaidouInfoSecondHeader = cs::Caption("", {216, 48, 80, 20});
constexpr PanelValueLabel kKaidouInfoTotal = cs::Now({272, 16, 30, 20});
constexpr PanelValueLabel kKaidouInfoMore = cs::Now({114, 48, 98, 20});

struct KaidouInfoModeRow {
  std::int32_t image;
  const char* first;
  const char* second;
};
// Indexed by the numeric value of Mode (kRoad 0, kPost 1), so the order must follow the enum.
constexpr KaidouInfoModeRow kKaidouInfoModes[] = {
    {ksi::kRoadModeImage, "Road", "Level"},
    {ksi::kPostModeImage, "Post", "Stage"},
};

}  // namespace

// The y value is the top edge: on a screen 768 high it is 768 - 366 = 402, which leaves 100 px
// free below the 266 px panel.
layout_rect GetKaidouInfoRect(std::int32_t screenHeight) {
  return {ksi::kLeft, screenHeight - ksi::kBottomOffset, ksi::kWidth, ksi::kHeight};
}

CKaidouSelectInfo::CKaidouSelectInfo(widget* parent, std::int32_t x, std::int32_t y)
    : widget(parent, x, y, ksi::kWidth, ksi::kHeight, 1) {}

void CKaidouSelectInfo::Initialize() {
  BuildPanelParts(this, kKaidouInfoParts);
  modePicture_ = new picture_widget(this, ksi::kRoadModeImage, 14, 14, 128, 24, nullptr);
  BuildPanelValue(this, kKaidouInfoSelection);
  firstHeader_ = BuildPanelValue(this, kKaidouInfoFirstHeader);
  secondHeader_ = BuildPanelValue(this, kKaidouInfoSecondHeader);
  total_ = BuildPanelValue(this, kKaidouInfoTotal);
  more_ = BuildPanelValue(this, kKaidouInfoMore);
  for (std::size_t r = 0; r < ksi::kRows; ++r) {
    // A 40 px label in a 44 px cell leaves 2 px above and below: the first row's cell starts at
    // 70, its label at 72.
    const std::int32_t y = kKaidouInfoRowY[r] + 2;
    names_[r] = BuildPanelValue(this, {{16, y, 196, 40}, panel_values::kAfterLook});
    levels_[r] = BuildPanelValue(this, {{216, y, 80, 40}, panel_values::kAfterLook});
  }
  widget::Initialize();
  // Runs last because it writes into the picture and headers created above. It also means that a
  // mode set before Initialize is replaced by road mode.
  SetMode(ksi::Mode::kRoad);
}

// Rows and total keep their old texts here. The position is worked out again from the current
// screen height on each call.
void CKaidouSelectInfo::SetMode(ksi::Mode mode) {
  mode_ = mode;
  const KaidouInfoModeRow& row = kKaidouInfoModes[static_cast<std::size_t>(mode)];
  if (modePicture_ != nullptr) modePicture_->SetImage(row.image);
  if (firstHeader_ != nullptr) firstHeader_->SetText(row.first);
  if (secondHeader_ != nullptr) secondHeader_->SetText(row.second);
  const layout_rect place = GetKaidouInfoRect(GetUiHost().GetScreenSize().cy);
  MoveTo(place.x, place.y);
}

// Empties the texts only: the headers stay, and a row's hidden state is left as ShowRows last set
// it.
void CKaidouSelectInfo::ClearLabels() {
  for (framed_text_widget* label : {total_, more_})
    if (label != nullptr) label->SetText("");
  for (std::size_t r = 0; r < ksi::kRows; ++r) {
    if (names_[r] != nullptr) names_[r]->SetText("");
    if (levels_[r] != nullptr) levels_[r]->SetText("");
  }
}

// A road raised by two levels takes one row but counts as two steps, so the total can be larger
// than the number of rows.
void CKaidouSelectInfo::ShowRoads(const CRoadSelection& selection) {
  std::vector<KaidouInfoRow> rows;
  for (std::int32_t i = 0; i < selection.GetStepCount(); ++i) {
    const RoadStep& step = selection.GetStep(i);
    // A step without a road gets no row, while the total still comes from the selection itself.
    if (step.road == nullptr) continue;
    std::string name = step.road->GetEndName(0);
    // The line break puts the first end on the upper line and the glyph with the second end on the
    // lower one.
    name += '\n';
    name += ksi::kRangeGlyph;
    name += ' ';
    name += step.road->GetEndName(1);
    rows.push_back({std::move(name), step.road->GetGrade(), step.targetLevel});
  }
  ShowRows(selection.CountLevelSteps(), rows);
}

void CKaidouSelectInfo::ShowRows(std::int32_t total, std::span<const KaidouInfoRow> rows) {
  if (total_ != nullptr) total_->SetText(NumToText(total));
  for (std::size_t r = 0; r < ksi::kRows; ++r) {
    const bool shown = r < rows.size();
    std::string level;
    if (shown) {
      // Stored levels count from 0 and the display from 1: now 0 and after 2 reads as 1, the arrow
      // glyph, 3.
      level = std::to_string(rows[r].now + 1);
      level += ksi::kArrowGlyph;
      level += std::to_string(rows[r].after + 1);
    }
    for (framed_text_widget* label : {names_[r], levels_[r]}) {
      if (label == nullptr) continue;
      label->SetText(label == names_[r] ? (shown ? rows[r].name.c_str() : "") : level.c_str());
      // Rows past the end of the list are emptied and hidden, so a shorter list leaves nothing
      // behind from a longer one.
      label->SetHidden(!shown);
    }
  }
  // Six rows give "+2"; four or fewer give an empty text.
  if (more_ != nullptr)
    more_->SetText(
        rows.size() > ksi::kRows ? ("+" + std::to_string(rows.size() - ksi::kRows)).c_str() : "");
}

const char* CKaidouSelectInfo::TotalText() const { return PanelLabelText(total_); }
const char* CKaidouSelectInfo::MoreText() const { return PanelLabelText(more_); }
const char* CKaidouSelectInfo::NameText(std::size_t row) const {
  return row < ksi::kRows ? PanelLabelText(names_[row]) : "";
}
const char* CKaidouSelectInfo::LevelText(std::size_t row) const {
  return row < ksi::kRows ? PanelLabelText(levels_[row]) : "";
}
// Judged by the name label alone, which is enough because ShowRows hides and shows both labels of
// a row together.
bool CKaidouSelectInfo::IsRowShown(std::size_t row) const {
  return row < ksi::kRows && names_[row] != nullptr &&
         (names_[row]->state & widget_state::kHidden) == 0;
}
