// The two-list officer selection page.
#include "game/screens/command/wizard/strategy_2list_sel_bushou.h"

#include <algorithm>
#include <limits>

#include "game/screens/command/wizard/strategy_wizard_cmd_ctrl.h"
#include "game/screens/hud/menu/command_option_widget.h"
#include "game/ui/controls/anim_buttons.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/lists/list_ctrl.h"
#include "game/world/columns/bushou_column_context.h"
#include "game/world/columns/bushou_columns.h"
#include "game/world/officers/bushou.h"

namespace s2 = strategy_2list;

namespace {

// The lists stand on the page over their frames, whose pictures need not take the clicks.
// The group list limits no selection.
constexpr std::int32_t kUnlimited = std::numeric_limits<std::int32_t>::max();

bool Contains(const std::vector<CBushou*>& officers, const CBushou* officer) {
  return std::find(officers.begin(), officers.end(), officer) != officers.end();
}

CBushou* FirstDaimyou(const std::vector<CBushou*>& officers) {
  // Null entries are skipped; with several matches the first in list order wins.
  const auto found = std::find_if(officers.begin(), officers.end(),
                                  [](const CBushou* o) { return o != nullptr && o->IsDaimyou(); });
  return found != officers.end() ? *found : nullptr;
}

std::vector<CBushou*> ChosenOf(const CListCtrlBase* list) {
  std::vector<CBushou*> chosen;
  // The downcast holds because both lists of this page are created as CListCtrl<CBushou>. A list
  // not yet built counts as an empty choice.
  if (list != nullptr) static_cast<const CListCtrl<CBushou>*>(list)->GetSelectedRecords(chosen);
  return chosen;
}

CPoint PageOrigin() {
  const CSize screen = GetUiHost().GetScreenSize();
  // Centres the page on the screen; a screen smaller than the page gives a negative origin.
  return {screen.cx / 2 - s2::kWidth / 2, screen.cy / 2 - s2::kHeight / 2};
}

}  // namespace

CStrategy2ListSelBushouWidget::CStrategy2ListSelBushouWidget(widget* parent,
                                                             CStrategyBaseWizardCmdCtrl* owner,
                                                             std::int32_t candidateMax)
    : CStrategyWizardPage(parent, PageOrigin().x, PageOrigin().y, s2::kWidth, s2::kHeight),
      owner_(owner),
      candidateMax_(candidateMax) {
  SetPassEventsToParent(true);
}

CStrategy2ListSelBushouWidget::~CStrategy2ListSelBushouWidget() {
  // The marks are kept per officer and outlive the page, so they are taken off here, as is the
  // shared column context. Otherwise a later list could show this page's leader.
  for (const CBushou* officer : fixed_) SetBushouListMark(officer, kBushouNoListMark);
  for (const CBushou* officer : candidates_) SetBushouListMark(officer, kBushouNoListMark);
  ResetBushouColumnContext();
}

void CStrategy2ListSelBushouWidget::Initialize() {
  widget::SetHidden(false);
  SetPassEventsToParent(true);
  // The page's own frame gives way to the two frame pictures made below.
  Frame()->SetHidden(true);
  const auto frame = [this](const s2::Box& b) {
    auto* f = new frame_widget(this, s2::kFrameImage, b.x, b.y, b.width, b.height);
    f->SetPassEventsToParent(true);
    return f;
  };
  leftFrame_ = frame(s2::kLeftFrame);
  rightFrame_ = frame(s2::kRightFrame);
  for (std::int32_t i = 0; i < s2::kLabelCount; ++i) {
    const s2::LabelRow& row = s2::kLabels[i];
    // Labels are children of their frame, so their boxes are relative to it. The lists are
    // children of the page and add the frame's position themselves.
    labels_[std::size_t(i)] = new text_widget(
        row.right ? rightFrame_ : leftFrame_, "", row.box.x, row.box.y, row.box.width,
        row.box.height, s2::kLabelFlags, row.colour, kNoLabelBackground, kNoLabelIcon);
  }
  // The third label is disabled while the leader can be chosen; SetLeaderChoice repeats this for a
  // change made after Initialize.
  labels_[2]->SetDisabled(leaderChoice_ != 0);
  arrow_ = new picture_widget(this, s2::kArrowImage, s2::kArrow.x, s2::kArrow.y, s2::kArrow.width,
                              s2::kArrow.height, nullptr);
  CStrategyWizardPage::Initialize();
}

void CStrategy2ListSelBushouWidget::Update() {
  if (owner_ != nullptr && groupList_ != nullptr && candidateList_ != nullptr) {
    // The lists follow the owner's step: they are switched off while it is not open. The kInput
    // state is compared first, so SetVisible runs on a change and not in every frame.
    const bool ready = owner_->IsStepOpen();
    for (CListCtrlBase* list : {groupList_, candidateList_})
      if (list->HasState(widget_state::kInput) != ready) list->SetVisible(ready);
  }
  CStrategyWizardPage::Update();
}

button_wrapper* CStrategy2ListSelBushouWidget::ConfirmButton() const {
  // The page's own button takes precedence; without one the owner's Next button is used.
  if (confirmButton_ != nullptr) return confirmButton_;
  return owner_ != nullptr ? owner_->GetBarButton(strategy_wizard::kNext) : nullptr;
}

void CStrategy2ListSelBushouWidget::RefreshControls() {
  if (owner_ == nullptr) return;
  button_wrapper* button = ConfirmButton();
  if (button == nullptr) return;
  // With a minimum of 2, one chosen candidate disables the button and a second enables it. Fixed
  // officers do not count.
  if (std::int32_t(ChosenCandidates().size()) < minSelect_)
    DisableInnerButton(*button);
  else
    EnableInnerButton(*button);
}

// Side 1 fills the group list with the fixed officers; other values fill the candidates. Side 1
// should come first: the candidate path rebuilds the group list, which needs the columns stored by
// side 1, and picks the default leader from fixed_.
void CStrategy2ListSelBushouWidget::SetItems(const ListDefinition* tabs,
                                             std::span<CBushou* const> items,
                                             std::span<CBushou* const> selected,
                                             std::int32_t side) {
  if (tabs == nullptr) return;
  if (owner_ != nullptr) BushouColumnContext().list_mode = owner_->GetCommandNumber();
  if (side == 1) {
    groupColumns_ = tabs;
    fixed_.assign(items.begin(), items.end());
    BuildGroupList(fixed_, std::vector<CBushou*>(selected.begin(), selected.end()));
    return;
  }
  candidates_.assign(items.begin(), items.end());
  if (candidateList_ != nullptr) DestroyWidget(candidateList_);
  const s2::Box& b = s2::kCandidateList;
  auto* list =
      new CListCtrl<CBushou>(this, s2::kRightFrame.x + b.x, s2::kRightFrame.y + b.y, b.width,
                             b.height, candidateMax_, s2::kCandidateListFlags, nullptr);
  list->SetupWithRecords(tabs, items.begin(), items.end(), &GetBushouColumn, 0, true, true);
  list->SetPassEventsToParent(true);
  list->Signal(list_signal::kSelect).Connect([this](widget*) { OnCandidatesChanged(); });
  // Before the page is initialized the list is left as it is; a list added afterwards has to be
  // initialized here.
  if (HasState(widget_state::kInitialized)) list->Initialize();
  list->FocusRecords(selected.begin(), selected.end(), true);
  candidateList_ = list;
  // Forced, because the columns or the fixed officers may have changed even when the rows shown
  // would compare as equal.
  RebuildGroupList(true);
  SetDefaultLeader();
  RefreshPage();
}

void CStrategy2ListSelBushouWidget::GetSelection(std::vector<CBushou*>* out) const {
  // The choice is appended and what the caller's vector holds is kept. Fixed officers are not part
  // of it.
  if (out == nullptr) return;
  const std::vector<CBushou*> chosen = ChosenCandidates();
  out->insert(out->end(), chosen.begin(), chosen.end());
}

std::vector<CBushou*> CStrategy2ListSelBushouWidget::ChosenCandidates() const {
  return ChosenOf(candidateList_);
}

std::vector<CBushou*> CStrategy2ListSelBushouWidget::ChosenInGroup() const {
  return ChosenOf(groupList_);
}

bool CStrategy2ListSelBushouWidget::IsFixed(const CBushou* officer) const {
  return Contains(fixed_, officer);
}

void CStrategy2ListSelBushouWidget::BuildGroupList(const std::vector<CBushou*>& group,
                                                   const std::vector<CBushou*>& moving) {
  if (groupList_ != nullptr) DestroyWidget(groupList_);
  // Cleared at once, so that without columns the page is left with no group list and not with a
  // destroyed one.
  groupList_ = nullptr;
  if (groupColumns_ == nullptr) return;
  const s2::Box& b = s2::kGroupList;
  auto* list = new CListCtrl<CBushou>(this, s2::kLeftFrame.x + b.x, s2::kLeftFrame.y + b.y, b.width,
                                      b.height, kUnlimited, s2::kGroupListFlags, nullptr);
  list->SetupWithRecords(groupColumns_, group.begin(), group.end(), &GetBushouColumn, 0, true,
                         false);
  list->SetPassEventsToParent(true);
  list->Signal(list_signal::kClickEnd).Connect([this](widget*) { OnGroupClicked(); });
  if (HasState(widget_state::kInitialized)) list->Initialize();
  // The moving officers' rows are selected and the fixed ones are not; OnGroupClicked relies on
  // this to tell which row was clicked. Focusing can scroll the list, so the offset is set back to
  // the top afterwards.
  list->FocusRecords(moving.begin(), moving.end(), true);
  if (column_list_widget* rows = list->GetCurrentList()) rows->SetScrollOffset(0);
  groupList_ = list;
}

void CStrategy2ListSelBushouWidget::RebuildGroupList(bool force) {
  const std::vector<CBushou*> moving = ChosenCandidates();
  if (!force && groupList_ != nullptr) {
    std::vector<void*> shown;
    if (column_list_widget* rows = groupList_->GetCurrentList()) rows->CollectAllItems(shown);
    // Equal counts plus the presence of every moving officer mean the rows are up to date: with
    // three fixed and two chosen officers, five rows that include both. Keeping the list then also
    // keeps its scroll position.
    const bool same = shown.size() == fixed_.size() + moving.size() &&
                      std::all_of(moving.begin(), moving.end(), [&shown](const CBushou* o) {
                        return std::find(shown.begin(), shown.end(), o) != shown.end();
                      });
    if (same) return;
  }
  // Fixed officers come first, then the chosen ones; an officer who is in both is listed once.
  std::vector<CBushou*> group = fixed_;
  for (CBushou* officer : moving)
    if (!IsFixed(officer)) group.push_back(officer);
  BuildGroupList(group, moving);
}

void CStrategy2ListSelBushouWidget::OnCandidatesChanged() {
  // While the step is not open, a selection change refreshes the page but leaves the group and the
  // leader alone.
  if (owner_ != nullptr && owner_->IsStepOpen()) {
    RebuildGroupList(false);
    std::vector<CBushou*> group = ChosenCandidates();
    group.insert(group.end(), fixed_.begin(), fixed_.end());
    // A lord in the group takes the lead. Without one the present leader stays, and the default is
    // set when no officer carries the leader mark.
    if (CBushou* lord = FirstDaimyou(group))
      SetLeader(lord);
    else if (FindLeader() == nullptr)
      SetDefaultLeader();
  }
  RefreshPage();
}

void CStrategy2ListSelBushouWidget::OnGroupClicked() {
  if (owner_ == nullptr || !owner_->IsStepOpen() || groupList_ == nullptr ||
      candidateList_ == nullptr)
    return;
  // The click has already toggled its row, so the clicked officer is found by comparing the
  // group's selection with the candidates'. With A and B moving and F fixed, a click on F selects
  // A, B and F, three against two, and F is taken. A click on A leaves B, one against two, and the
  // missing A is taken.
  const std::vector<CBushou*> inGroup = ChosenInGroup();
  const std::vector<CBushou*> moving = ChosenCandidates();
  CBushou* clicked = nullptr;
  if (moving.size() < inGroup.size()) {
    const auto found = std::find_if(inGroup.begin(), inGroup.end(),
                                    [this](const CBushou* o) { return IsFixed(o); });
    if (found != inGroup.end()) clicked = *found;
  } else if (inGroup.size() < moving.size()) {
    const auto found = std::find_if(moving.begin(), moving.end(),
                                    [&inGroup](const CBushou* o) { return !Contains(inGroup, o); });
    if (found != moving.end()) clicked = *found;
  }
  if (clicked != nullptr) SetLeader(clicked);
  if (column_list_widget* rows = groupList_->GetCurrentList()) {
    const std::int32_t offset = rows->GetScrollOffset();
    // The rows go back to exactly the moving officers being selected, undoing the click's toggle;
    // the next click could not be told apart otherwise. The scroll offset is saved and restored
    // around this because focusing can move it.
    for (std::int32_t i = 0; i < rows->GetRowCount(); ++i) rows->SetRowSelected(i, false, false);
    static_cast<CListCtrl<CBushou>*>(groupList_)->FocusRecords(moving.begin(), moving.end(), true);
    rows->SetScrollOffset(offset);
  }
  RefreshPage();
}

void CStrategy2ListSelBushouWidget::SetLeader(CBushou* officer) {
  // Resetting the marks first keeps the page to one leader at a time.
  ClearMarks();
  // A lord overrides the officer passed in, even when the leader choice is off. The fixed officers
  // are searched before the chosen candidates.
  CBushou* lord = FirstDaimyou(fixed_);
  if (lord == nullptr) lord = FirstDaimyou(ChosenCandidates());
  if (lord != nullptr) {
    SetBushouListMark(lord, kBushouListLeader);
    return;
  }
  if (leaderChoice_ != 0 && officer != nullptr) SetBushouListMark(officer, kBushouListLeader);
}

void CStrategy2ListSelBushouWidget::SetDefaultLeader() {
  // Takes the first fixed officer for whom IsJoushu holds, whatever the leader choice says; with
  // none, the page has no leader until one is set.
  ClearMarks();
  const auto found = std::find_if(fixed_.begin(), fixed_.end(),
                                  [](const CBushou* o) { return o != nullptr && o->IsJoushu(); });
  if (found != fixed_.end()) SetBushouListMark(*found, kBushouListLeader);
}

void CStrategy2ListSelBushouWidget::ClearMarks() {
  // Officers keep the plain listed mark while the page lives; the destructor sets the no-mark
  // value.
  for (const CBushou* officer : fixed_) SetBushouListMark(officer, kBushouListed);
  for (const CBushou* officer : candidates_) SetBushouListMark(officer, kBushouListed);
}

CBushou* CStrategy2ListSelBushouWidget::FindLeader() const {
  // The marks are the page's record of its leader, so they are searched, fixed officers first.
  for (const std::vector<CBushou*>* officers : {&fixed_, &candidates_})
    for (CBushou* officer : *officers)
      if (GetBushouListMark(officer) == kBushouListLeader) return officer;
  return nullptr;
}

void CStrategy2ListSelBushouWidget::SetLeaderChoice(bool on) {
  leaderChoice_ = on ? 1 : 0;
  // Initialize creates the labels together, so the first stands for the third. Before that the
  // flag alone is stored, and Initialize applies it.
  if (labels_[0] != nullptr) labels_[2]->SetDisabled(on);
}

void CStrategy2ListSelBushouWidget::SetCaptions(const char* toText, const char* toName,
                                                const char* fromText, const char* fromName) {
  // The order matches the label indices. The null in the middle leaves the third label alone, and
  // a null argument likewise keeps the text its label has. Captions passed before the labels exist
  // are dropped, so this belongs after Initialize.
  const char* texts[] = {toText, toName, nullptr, fromText, fromName};
  for (std::int32_t i = 0; i < s2::kLabelCount; ++i)
    if (labels_[std::size_t(i)] != nullptr && texts[i] != nullptr)
      labels_[std::size_t(i)]->SetText(texts[i]);
}
