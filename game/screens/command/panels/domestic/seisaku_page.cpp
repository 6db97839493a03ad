// The policy command's page.
#include "game/screens/command/panels/domestic/seisaku_page.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "game/command/strategy/seisaku_command.h"
#include "game/core/param_table.h"
#include "game/resource/text_format.h"
#include "game/resource/text_tables.h"
#include "game/save/system_config.h"
#include "game/screens/command/panels/confirm_sheet.h"
#include "game/screens/command/panels/domestic/seisaku_cmd_ctrl.h"
#include "game/screens/command/panels/panel_routines.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/dialogs/screen_layout.h"
#include "game/ui/elements/frame_element.h"
#include "game/ui/lists/list_row_operations.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seisaku.h"
#include "game/world/columns/seisaku_senpou_columns.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"

namespace seipg = seisaku_page;
namespace seics = confirm_sheet;

namespace {

// The list: its place, its column set, and every row selectable.
constexpr layout_rect kSeisakuListRect{49, 71, 150, 332};
constexpr std::int32_t kSeisakuListSet = 2;
constexpr std::int32_t kSeisakuListFlags = 0x4000;
// The trait that opens every innovation window to the lord.
constexpr std::int32_t kSeisakuWindowTrait = 30;
// The effect the "Max" label shows.
constexpr std::int32_t kSeisakuMaxEffect = 13;
// The range text's separator: a blank, the range glyph, a blank.
constexpr const char* kSeisakuRangeSeparator = " \xC7 ";

// In the order of seisaku_page::Value, then the fixed captions.
constexpr PanelValueLabel kSeisakuLabels[] = {
    seics::After({264, 76, 220, 20}),
    seics::After({371, 100, 30, 20}),
    seics::After({618, 76, 80, 20}),
    seics::After({598, 100, 100, 20}),
    {{264, 152, 440, 68}, panel_values::kDetailsLook},
    {{264, 252, 440, 68}, panel_values::kDetailsLook},
    seics::After({192, 36, 40, 20}),
    seics::After({538, 36, 80, 20}),
    seics::After({796, 36, 30, 20}),
    seics::After({264, 352, 140, 20}),
    seics::Now({524, 352, 80, 20}),
    seics::After({624, 352, 80, 20}),
    seics::After({264, 376, 140, 20}),
    seics::Now({524, 376, 80, 20}),
    seics::After({624, 376, 80, 20}),
    {{750, 153, 40, 20}, {"", 1, seipg::kOtherStanceStyle}},
    {{750, 239, 40, 20}, {"", 1, seipg::kOtherStanceStyle}},
    {{750, 325, 40, 20}, {"", 1, seipg::kOtherStanceStyle}},
    seics::Caption("Max", {241, 100, 80, 20}),
    seics::Caption("Cost", {543, 76, 40, 20}),
    seics::Caption("Innovation", {82, 36, 60, 20}),
    seics::Caption("Merit", {264, 130, 40, 20}),
    seics::Caption("Demerit", {264, 230, 40, 20}),
    seics::Caption("Results", {264, 330, 40, 20}),
    // The innovation scale beside the range bar.
    seics::Caption("0", {806, 363, 10, 20}),
    seics::Caption("300", {796, 289, 30, 20}),
    seics::Caption("500", {796, 239, 30, 20}),
    seics::Caption("700", {796, 189, 30, 20}),
    seics::Caption("1000", {791, 117, 40, 20}),
    seics::Caption("Population", {424, 36, 80, 20}),
    seics::Caption("Population Scale", {642, 36, 80, 20}),
};
// The ticks follow the innovation scale of four points to a pixel: 300, 500 and 700 lie at y 298,
// 248 and 198, 50 pixels for each 200 points. The marker placed in Initialize uses the same ratio,
// so the two must change together.
constexpr dialog_part kSeisakuParts[] = {
    seics::Band({256, 72, 456, 332}),
    seics::Band({720, 72, 114, 332}),
    seics::Divider({50, 60, 784, 2}),
    seics::Divider({260, 124, 448, 2}),
    seics::Divider({260, 224, 448, 2}),
    seics::Divider({260, 324, 448, 2}),
    // The scale's ticks.
    seics::Divider({745, 124, 46, 2}),
    seics::Divider({745, 198, 46, 2}),
    seics::Divider({745, 248, 3, 2}),
    seics::Divider({745, 298, 46, 2}),
    seics::Divider({745, 372, 46, 2}),
    seics::Picture(31204, {61, 36, 20, 20}),
    seics::Picture(31204, {728, 100, 20, 20}),
    seics::Picture(31204, {553, 100, 20, 20}),
    seics::Picture(31721, {311, 100, 20, 20}),
};

// The page's bars (first of three images, horizontal or upright) behind its labels: the
// innovation's, the stance picture's, the population's, and the innovation scale.
struct SeisakuBar {
  // The bar's other two images are the next two ids: 29062 uses 29062, 29063 and 29064.
  std::int32_t firstImage;
  bool horizontal;
  layout_rect rect;
};
constexpr SeisakuBar kSeisakuBars[] = {
    {29062, true, {53, 35, 134, 26}},
    {29074, true, {187, 35, 56, 24}},
    {29074, true, {416, 34, 418, 24}},
    {29619, false, {732, 124, 12, 250}},
};

// Gives 5 as "+5" and -3 as "-3", where %d supplies the minus itself; zero becomes dashes. The
// longest 32-bit value needs 12 characters with its terminator, so the buffer is large enough.
std::string SeisakuSignedText(std::int32_t n) {
  if (n == 0) return "---";
  char text[16];
  std::snprintf(text, sizeof text, n > 0 ? "+%d" : "%d", n);
  return text;
}

// Folds "no corps" and "corps without a clan" into one null, so callers need a single test.
const CSeiryoku* SeisakuPageClan(const CGundan* corps) {
  return corps != nullptr ? corps->GetSeiryoku() : nullptr;
}

}  // namespace

// Picks the guide message for a policy by testing the possible obstacles in a fixed order and
// returning the first that applies. The caller passes in the adoptable verdict; when it is true
// the obstacles are not looked at, and only held or not held matters.
std::int32_t SeisakuGuideMsg(const CSeiryoku* clan, const CGundan* corps, const CSeisaku* policy,
                             bool adoptable) {
  if (policy == nullptr || clan == nullptr) return seipg::kGuideNone;
  const bool held = clan->IsPolicyAdopted(policy->GetIndex());
  if (adoptable) return held ? seipg::kGuideHeld : seipg::kGuideAdopt;
  const std::uint16_t flags = clan->GetFlags();
  // Each unlock bit of the policy is paired with a gate flag of the clan. A policy without the bit
  // passes whatever the clan's flags are.
  if ((policy->unlockFlags & CSeisaku::kUnlockFirst) != 0 &&
      (flags & CSeiryoku::kFlagPolicyGate1) == 0)
    return seipg::kGuideNeedsGate1;
  if ((policy->unlockFlags & CSeisaku::kUnlockSecond) != 0 &&
      (flags & CSeiryoku::kFlagPolicyGate2) == 0)
    return seipg::kGuideNeedsGate2;
  if (!HasSeisakuPrerequisites(clan, policy)) return seipg::kGuideNeedsPrerequisite;
  // Comes after the gates and prerequisites, so a held policy that fails one of those gets that
  // message instead of the held one.
  if (held) return seipg::kGuideHeld;
  const CBushou* lord = clan->GetDaimyou();
  const std::int32_t innovation = clan->GetInnovation();
  const bool inside = innovation >= policy->minInnovation && innovation <= policy->maxInnovation;
  // Both ends of the window count as inside. With a window of 300 to 500 and innovation 600, an
  // ordinary lord gets the outside-range message, while a lord with the trait goes on to the gold
  // test. If the gold suffices too, the cause is something not tested here, and the general
  // blocked message is used. A missing corps counts as having no gold.
  if (inside || (lord != nullptr && lord->HasTokusei(kSeisakuWindowTrait) == 1)) {
    const std::int32_t gold = corps != nullptr ? corps->GetGold() : 0;
    return gold < CSeisaku::GetCost(policy, clan) ? seipg::kGuideNoGold : seipg::kGuideBlocked;
  }
  return seipg::kGuideOutsideRange;
}

// Centred with a fixed upward shift: on a screen 1080 high the top is (1080 - 430) / 2 - 10 = 315.
// The page stays hidden until Initialize.
CSelectSeisakuWidget::CSelectSeisakuWidget(widget* parent, CStrategySeisakuCmdCtrl* panel)
    : CStrategyWizardPage(parent, CenteredPanelX() - 69,
                          (GetUiHost().GetScreenSize().cy - 430) / 2 - 10, seipg::kWidth,
                          seipg::kHeight),
      panel_(panel) {
  widget::SetHidden(true);
}

// Builds the widgets on the first run only, then brings the rows, the detail area and the opening
// set up to date on each run. Without a clan nothing is built, which is why other methods test for
// an empty values_ or a null list_.
void CSelectSeisakuWidget::Initialize() {
  widget::SetHidden(false);
  CGundan* corps = panel_->GetCommandGundan();
  const CSeiryoku* clan = SeisakuPageClan(corps);
  // values_ doubles as the "already built" mark, so a second call adds no duplicate widgets, rows
  // or signal handlers.
  if (values_.empty() && clan != nullptr) {
    const CPoint origin(0, 0);
    Frame()->AddPart(
        new frame_element(seipg::kFrameImage, seipg::kFrameWidth, seipg::kFrameHeight, false),
        &origin, true, true);
    BuildPanelParts(this, kSeisakuParts);
    for (const SeisakuBar& bar : kSeisakuBars)
      CreateBarFrameWidget(this, bar.firstImage, bar.firstImage + 1, bar.firstImage + 2,
                           bar.horizontal, bar.rect);
    // Filled in table order and indexed by seisaku_page::Value from here on, so a label inserted
    // in the middle of the table without a matching enum entry would shift all those after it.
    for (const PanelValueLabel& label : kSeisakuLabels)
      values_.push_back(BuildPanelValue(this, label));
    // Two bars for one place: this one for a policy that cannot be adopted, range_ for one that
    // can. They start hidden and without size; ShowDetail shows one and gives it its rectangle.
    blockedRange_ =
        CreateBarFrameWidget(this, seipg::kRangeBlockedImage, seipg::kRangeBlockedImage + 1,
                             seipg::kRangeBlockedImage + 2, false, {0, 0, 0, 0});
    range_ = CreateBarFrameWidget(this, seipg::kRangeImage, seipg::kRangeImage + 1,
                                  seipg::kRangeImage + 2, false, {0, 0, 0, 0});
    blockedRange_->SetHidden(true);
    range_->SetHidden(true);
    const std::int32_t innovation = clan->GetInnovation();
    // Four innovation points raise the marker one pixel, so 500 puts it 125 pixels above
    // kMarkerBottom.
    marker_ = CreatePictureWidgetById(this, seipg::kMarkerImage,
                                      {723, seipg::kMarkerBottom - innovation / 4, 14, 24});
    stance_ = CreatePictureWidgetById(
        this, seipg::kStanceImages[std::size_t(GetStanceClass(innovation))], {244, 33, 48, 26});
    values_[seipg::kInnovation]->SetText(NumToText(innovation));
    for (std::int32_t i = 0; i < 3; ++i)
      values_[seipg::kStanceProgressive + std::size_t(i)]->SetText(GetPolicyStanceLabel(i));
    const std::int32_t population = GetSeiryokuPopulation(clan);
    values_[seipg::kPopulation]->SetText(NumToText(population));
    const std::int32_t scale = GetParam(ParamId::NAISEI_H07ZV_POPULATION_SCALE);
    // Integer division plus one, so the figure starts at 1: with a scale of 10000, a population of
    // 25000 gives 2 + 1 = 3. A scale of zero or less gives 1 and avoids dividing by zero.
    values_[seipg::kPopulationScale]->SetText(NumToText(scale > 0 ? population / scale + 1 : 1));
    // The set of rows is fixed here; later refreshes change only ticks and marks.
    for (CSeisaku* policy : CollectOfferedSeisaku(clan)) rows_.push_back(policy);
    list_ = new CListCtrl<CSeisaku>(this, kSeisakuListRect.x, kSeisakuListRect.y,
                                    kSeisakuListRect.width, kSeisakuListRect.height,
                                    CSeisaku::kCount, kSeisakuListFlags, nullptr);
    // The rows carry the policies as untyped pointers. They must really be CSeisaku pointers,
    // because the selection code casts them straight back.
    const std::vector<void*> data(rows_.begin(), rows_.end());
    FillListRows(*list_, GetSeisakuListTabs(kSeisakuListSet), data, &GetSeisakuColumn, 0, true,
                 false);
    list_->SetPassEventsToParent(true);
    list_->Signal(list_signal::kSelect).Connect([this](widget*) { OnSelectionChanged(); });
    // Acts only when the pointed record differs from the focused one, so moving within a row does
    // not rebuild the detail area.
    list_->Signal(list_signal::kHover).Connect([this](widget*) {
      if (const CSeisaku* pointed = list_->GetPointedRecord(); pointed != focused_)
        OnFocusChanged(pointed);
    });
    list_->Signal(list_signal::kLeave).Connect([this](widget*) { OnFocusCleared(); });
  }
  transition_widget::Initialize();
  // Must come before the opening set is collected below: it ticks the held policies, and that set
  // is read from the ticked rows.
  RefreshRows();
  ShowDetail();
  // The snapshot that IsSelectionChanged compares with. Taken after the untick and retick in
  // RefreshRows, it holds the policies held when the page opened.
  opening_.clear();
  std::vector<void*> ticked;
  if (list_ != nullptr) CollectTickedRowData(*list_, ticked);
  for (void* policy : ticked) opening_.push_back(static_cast<CSeisaku*>(policy));
}

// Ignored unless the option is on and the panel's step is open, so a click cannot step back while
// the panel is between steps.
void CSelectSeisakuWidget::OnRButtonUp(const input_event& event) {
  if (CSystemConfig::GetInstance().GetOptions().Get(seipg::kRightClickOption) == 0 ||
      !panel_->IsStepOpen())
    return;
  GetUiHost().PlaySe(seipg::kBackSound, 0, 3);
  widget::OnRButtonUp(event);
  panel_->OnBack();
}

// Judges by the session's corps and dominant value. The row marks, the guide text and the choice
// of range bar all come through here, so they agree with one another.
bool CSelectSeisakuWidget::CanAdopt(const CSeisaku* policy) const {
  const CGundan* corps = panel_->Session().corps;
  return CanAdoptOfferedSeisaku(SeisakuPageClan(corps), policy, panel_->Session().dominant);
}

// Compares as sets: both lists are sorted by address, so the order of ticking does not matter.
// Unticking a policy and ticking it again counts as no change, and the execute button goes off
// again.
bool CSelectSeisakuWidget::IsSelectionChanged() const {
  if (list_ == nullptr) return false;
  std::vector<void*> ticked;
  CollectTickedRowData(*list_, ticked);
  std::vector<void*> opening(opening_.begin(), opening_.end());
  std::sort(ticked.begin(), ticked.end());
  std::sort(opening.begin(), opening.end());
  return ticked != opening;
}

// Rebuilds ticks and marks from the clan's present policies: everything is cleared first, then the
// blocked rows are marked and the held ones ticked.
void CSelectSeisakuWidget::RefreshRows() {
  const CSeiryoku* clan = SeisakuPageClan(panel_->GetCommandGundan());
  if (list_ == nullptr || clan == nullptr) return;
  // Makes OnSelectionChanged ignore select signals raised by the ticking below. Without it, the
  // half-cleared ticks could be applied to the clan as if the player had chosen them.
  refreshing_ = true;
  const std::vector<void*> all(rows_.begin(), rows_.end());
  TickRowsOfData(*list_, all, false);
  MarkRowsOfData(*list_, all, false);
  std::vector<void*> held;
  std::vector<void*> blocked;
  for (CSeisaku* policy : rows_) {
    // Held is tested first, so a held policy is never marked blocked, whatever CanAdopt says of
    // it.
    if (clan->IsPolicyAdopted(policy->GetIndex()))
      held.push_back(policy);
    else if (!CanAdopt(policy))
      blocked.push_back(policy);
  }
  MarkRowsOfData(*list_, blocked, true);
  TickRowsOfData(*list_, held, true);
  refreshing_ = false;
}

// Carries a tick from the list to the clan and back: the whole ticked set goes to the panel, which
// applies it through the session, and the rows are then redrawn.
void CSelectSeisakuWidget::OnSelectionChanged() {
  if (refreshing_ || list_ == nullptr) return;
  std::vector<void*> data;
  CollectTickedRowData(*list_, data);
  std::vector<CSeisaku*> ticked;
  for (void* policy : data) ticked.push_back(static_cast<CSeisaku*>(policy));
  panel_->ApplySelection(ticked);
  // Redrawn from the clan, not from the ticks, so a tick that did not become a held policy goes
  // off again. One change can also alter which other policies are adoptable, so all rows are
  // judged anew.
  RefreshRows();
  ShowGuide();
  // Last, because the execute button depends on the ticked rows that RefreshRows has just settled.
  panel_->UpdateBarButtons();
}

void CSelectSeisakuWidget::OnFocusChanged(const CSeisaku* policy) {
  focused_ = policy;
  ShowDetail();
  ShowGuide();
}

void CSelectSeisakuWidget::OnFocusCleared() {
  // A leave signal can arrive when the page is already hidden. OnExecute clears the guide and then
  // hides the page, and writing a guide here would bring text back.
  if (HasState(widget_state::kHidden) || !HasState(widget_state::kInitialized)) return;
  // Forgetting the focus makes a return to the same row count as a change, so its guide is shown
  // again. The detail area is not cleared here and keeps the last policy.
  focused_ = nullptr;
  panel_->SetGuideText(PanelMsg(seipg::kGuideNone));
}

// With no focus, CanAdopt is skipped and SeisakuGuideMsg answers the null policy with the general
// message.
void CSelectSeisakuWidget::ShowGuide() {
  const CGundan* corps = panel_->GetCommandGundan();
  panel_->SetGuideText(PanelMsg(SeisakuGuideMsg(SeisakuPageClan(corps), corps, focused_,
                                                focused_ != nullptr && CanAdopt(focused_))));
}

// Blanks the policy fields and hides both range bars before anything else, so the early returns
// below leave an empty area and not the previous policy's figures.
void CSelectSeisakuWidget::ShowDetail() {
  if (values_.empty()) return;
  CGundan* corps = panel_->GetCommandGundan();
  const CSeiryoku* clan = SeisakuPageClan(corps);
  const CSeisaku* policy = focused_;
  for (const std::size_t i :
       {seipg::kName, seipg::kMax, seipg::kCost, seipg::kRange, seipg::kMerit, seipg::kDemerit,
        seipg::kLine1Label, seipg::kLine1Without, seipg::kLine1With, seipg::kLine2Label,
        seipg::kLine2Without, seipg::kLine2With})
    values_[i]->SetText("");
  range_->SetHidden(true);
  blockedRange_->SetHidden(true);
  if (clan == nullptr) return;
  // Done before the test for a policy, so the clan's own stance stands out even when no row is
  // focused.
  const std::int32_t stance = GetStance(clan);
  for (std::int32_t i = 0; i < 3; ++i)
    values_[seipg::kStanceProgressive + std::size_t(i)]->SetTextStyle(
        i == stance ? seipg::kOwnStanceStyle : seipg::kOtherStanceStyle);
  if (policy == nullptr) return;
  values_[seipg::kName]->SetText(policy->GetName());
  values_[seipg::kMax]->SetText(SeisakuSignedText(policy->effect[kSeisakuMaxEffect]).c_str());
  values_[seipg::kCost]->SetText(
      (std::to_string(CSeisaku::GetCost(policy, clan)) + "/month").c_str());
  char range[32];
  // Pads each bound to three places, so 50 and 300 give " 50" and "300". Even two full-length
  // 32-bit numbers with the separator and terminator take 26 characters, within the 32.
  std::snprintf(range, sizeof range, "%3d%s%3d", policy->minInnovation, kSeisakuRangeSeparator,
                policy->maxInnovation);
  values_[seipg::kRange]->SetText(range);
  values_[seipg::kMerit]->SetText(policy->description[0]);
  values_[seipg::kDemerit]->SetText(policy->description[1]);
  // An effect line fills up to three neighbouring fields: label, value without the policy, value
  // with it. No effect leaves all three blank, and a text effect uses the label field alone.
  const auto lines = CalcSeisakuEffectLines(corps, policy);
  for (std::size_t line = 0; line < lines.size(); ++line) {
    const SeisakuEffectLine& shown = lines[line];
    const std::size_t at = line == 0 ? seipg::kLine1Label : seipg::kLine2Label;
    if (shown.effect == SeisakuEffect::kNone) continue;
    if (shown.effect == SeisakuEffect::kText) {
      values_[at]->SetText(PanelMsg(kSeisakuEffectTextMsg));
      continue;
    }
    values_[at]->SetText(std::string(GetSeisakuEffectLabel(shown.effect)).c_str());
    // Relies on the without and with entries directly following their label in
    // seisaku_page::Value.
    values_[at + 1]->SetText(NumToText(shown.without));
    values_[at + 2]->SetText(NumToText(shown.with));
  }
  // The rectangle comes as x, y, width, height. Both bars were hidden above, so only the one
  // chosen here shows.
  const auto rect = seipg::RangeBarRect(policy->minInnovation, policy->maxInnovation);
  bar_frame_widget* bar = CanAdopt(policy) ? range_ : blockedRange_;
  bar->SetPosition(CPoint(rect[0], rect[1]));
  bar->width = rect[2];
  bar->height = rect[3];
  bar->SetHidden(false);
}

// An index past the end, or a call before the labels are built, gives an empty text.
const char* CSelectSeisakuWidget::ValueText(std::size_t i) const {
  return i < values_.size() ? PanelLabelText(values_[i]) : "";
}

std::int32_t CSelectSeisakuWidget::ValueStyle(std::size_t i) const {
  return i < values_.size() ? values_[i]->GetTextStyle() : -1;
}

// Looks the row up by its policy pointer in the list now shown. No list or no such row counts as
// not ticked.
bool CSelectSeisakuWidget::IsTicked(const CSeisaku* policy) const {
  column_list_widget* list = list_ != nullptr ? list_->GetCurrentList() : nullptr;
  if (list == nullptr) return false;
  for (std::int32_t i = 0; i < list->GetRowCount(); ++i)
    if (const row_record* row = list->GetRow(i); row != nullptr && row->data == policy)
      return row->IsSelected();
  return false;
}

// The same search, reading the row's lock in place of its tick; a policy without a row is reported
// as not unavailable.
bool CSelectSeisakuWidget::IsUnavailable(const CSeisaku* policy) const {
  column_list_widget* list = list_ != nullptr ? list_->GetCurrentList() : nullptr;
  if (list == nullptr) return false;
  for (std::int32_t i = 0; i < list->GetRowCount(); ++i)
    if (const row_record* row = list->GetRow(i); row != nullptr && row->data == policy)
      return row->IsLocked();
  return false;
}
