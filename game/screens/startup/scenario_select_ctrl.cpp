// The scenario choice of a new game and of the historical-data editor.
#include "game/screens/startup/scenario_select_ctrl.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "game/resource/get_msg.h"
#include "game/resource/text_tables.h"
#include "game/resource/wrap_text.h"
#include "game/save/system_config.h"
#include "game/screens/startup/daimyou_select_ctrl.h"
#include "game/screens/startup/framed_panel.h"
#include "game/screens/startup/startup_scene_link.h"
#include "game/screens/startup/startup_widgets.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/dialogs/message_boxes.h"
#include "game/ui/elements/text_flags.h"
#include "game/ui/lists/scrollbar.h"
#include "game/ui/map/map_info_display.h"
#include "game/world/rules/start/scenario_list.h"

namespace {

namespace ssel = scenario_select;

// The panel's layout, relative to the control's backdrop (the frame) and to the frame.
constexpr CRect kScnFrameRect(40, 40, 40 + 854, 40 + 296);
// These rectangles hold x, y, width and height, unlike the CRect above with its right and bottom
// edges.
constexpr layout_rect kScnTitleRect{14, 7, 200, 32};
constexpr int32_t kScnTitlePicture = 31425;
// The third rule lies inside the information frame, between the name, which ends at 116, and the
// description, which starts at 132.
constexpr layout_rect kScnRuleRects[] = {{14, 39, 826, 2}, {14, 76, 826, 2}, {426, 120, 406, 2}};
constexpr CPoint kScnGuideBarAt{18, 48};
constexpr layout_rect kScnInfoFrameRect{418, 86, 422, 202};
constexpr int32_t kScnInfoFrameImage = 31368;
constexpr layout_rect kScnBadgeRect{771, 95, 56, 24};
constexpr layout_rect kScnNameRect{428, 96, 120, 20};
// The height is only the start value for one line; ShowScenarioInfo sets it from the wrapped text.
constexpr layout_rect kScnDescriptionRect{428, 132, 400, 20};
constexpr int32_t kScnDescriptionLineHeight = 20;
constexpr layout_rect kScnListHostRect{10, 92, 390, 202};
// The guide texts of the two modes and of the back button.
constexpr int32_t kScnGuideTexts[] = {19536, 19734};
constexpr int32_t kScnBackGuideText = 17349;
constexpr int32_t kScnBackInactiveText = 19536;

// A row's parts.
constexpr CPoint kScnRowTextOffset{6, 0};
constexpr int32_t kScnRowTextStyle = 44;
constexpr int32_t kScnClearedMark = 31491;
constexpr int32_t kScnEmptyMark = 29273;
constexpr int32_t kScnEmptyRowMark = 29274;
constexpr int32_t kScnHighlightImages[] = {29255, 29256, 29257};
constexpr uint32_t kScnRowPushButton = 1;
constexpr int32_t kScnMarkSize = 24;
// The row widget leaves room for the scroll bar.
constexpr int32_t kScnRowScrollbarRoom = 22;

// Both bits must be set, so a disabled button under the pointer does not count. This keeps empty
// rows out of the hover handling.
bool IsHoveredAndEnabled(const widget* w) {
  return w != nullptr && (w->state & (widget_state::kHover | widget_state::kEnabled)) ==
                             (widget_state::kHover | widget_state::kEnabled);
}

// Joins the year, the month's abbreviation with a full stop and the name: a start in month 6 of
// 1560 reads as 1560, the abbreviation of month 6, a full stop, then the name.
std::string ScenarioLineText(const CScenarioHeader& info) {
  return std::to_string(info.startYear) + " " + GetMonthAbbrev(info.startMonth) + ". " +
         GetScenarioName(info);
}

}  // namespace

// ---- a row -------------------------------------------------------------------------------

CScenarioListRowWidget::CScenarioListRowWidget(widget* parent, int32_t x, int32_t y, int32_t width,
                                               int32_t height, CScenarioListCtrl* list)
    : widget(parent, x, y, width, height, 1), list_(list) {}

void CScenarioListRowWidget::Initialize() {
  button_ = new image_button(this, "", 0, 0, width, height, ssel::kRowImages, kScnRowPushButton, 0);
  // The whole row takes the pointer.
  button_->state |= widget_state::kRectangleHit;
  button_->SetTextOffset(kScnRowTextOffset);
  button_->SetLabelAlignLeft();
  // One style for all six label states, so the text looks the same whether the row is idle,
  // hovered or pressed.
  button_->SetLabelStyles({kScnRowTextStyle, kScnRowTextStyle, kScnRowTextStyle, kScnRowTextStyle,
                           kScnRowTextStyle, kScnRowTextStyle});
  button_->sig_click.Connect([this](widget*) { OnClick(); });
  button_->sig_enter.Connect([this](widget*) { OnHover(); });
  // The mark keeps 4 pixels from the right edge and is centred in height: in a row of 300 by 40 it
  // stands at (272, 8).
  const int32_t markX = width - kScnMarkSize - 4;
  clearedMark_ = CreatePictureWidget(this, markX, (height - kScnMarkSize) / 2, kScnMarkSize,
                                     kScnMarkSize, 0, true, kScnClearedMark);
  // The marks and the highlight start switched off; SetScenario and Update decide later what
  // shows.
  clearedMark_->SetDisabled(true);
  emptyMark_ = CreatePictureWidget(this, 4, (height - kScnMarkSize) / 2, kScnMarkSize, kScnMarkSize,
                                   0, true, kScnEmptyMark);
  emptyMark_->SetDisabled(true);
  highlight_ = new bar_frame_widget(this, 0, 0, width, height, kScnHighlightImages[0],
                                    kScnHighlightImages[1], kScnHighlightImages[2], true);
  highlight_->SetPassEventsToParent(true);
  // The highlight covers the whole button, so it must not take input itself, or the button beneath
  // would lose its hover and clicks.
  highlight_->state &= ~widget_state::kInput;
  highlight_->SetDisabled(true);
  // The rows at both ends show only their part inside the list.
  for (widget* part : std::initializer_list<widget*>{button_, clearedMark_, emptyMark_, highlight_})
    part->SetClip(true);
  widget::Initialize();
}

void CScenarioListRowWidget::Update() {
  // Follows the button's state at each update, so the highlight also goes when the row turns empty
  // under a resting pointer.
  if (highlight_ != nullptr) highlight_->SetDisabled(!IsHovered());
  widget::Update();
}

bool CScenarioListRowWidget::IsHovered() const { return IsHoveredAndEnabled(button_); }

// Fills the row for a scenario, or empties it when `info` is null. The pointer is kept, not the
// header, so the header has to outlive its stay in the row. Before Initialize has made the button
// only the pointer is stored.
void CScenarioListRowWidget::SetScenario(const CScenarioHeader* info, bool isSelected) {
  item_ = info;
  if (button_ == nullptr) return;
  if (info != nullptr) {
    button_->SetText(ScenarioLineText(*info).c_str());
    button_->SetEnabled(true);
    button_->SetImages(isSelected ? ssel::kSelectedRowImages : ssel::kRowImages);
    // The cleared mark comes from the player's achievements, looked up by scenario number, and is
    // set each time because the row widget is reused while scrolling.
    const bool cleared =
        CSystemConfig::GetInstance().GetAchievements().HasScenario(info->scenarioNumber) != 0;
    clearedMark_->SetDisabled(!cleared);
    emptyMark_->SetDisabled(true);
  } else {
    button_->SetText("");
    // A disabled button fails IsHovered, so an empty row neither lights up nor changes the
    // selection.
    button_->SetEnabled(false);
    button_->SetImages(ssel::kEmptyRowImages);
    button_->user_value = 0;
    clearedMark_->SetDisabled(true);
    emptyMark_->SetImage(kScnEmptyRowMark);
  }
  button_->state |= widget_state::kLayoutPending;
  // Gives back the input that OnClick took away, so refilling the rows makes the list usable
  // again.
  if (list_ != nullptr) list_->SetInputGroupEnabled(true);
}

void CScenarioListRowWidget::OnClick() {
  if (item_ == nullptr || list_ == nullptr) return;
  // Input goes off before the choice, so no second row can be clicked while the question is open.
  // ChooseRow switches it on again if the player declines.
  list_->SetInputGroupEnabled(false);
  list_->ChooseRow(this, item_->scenarioNumber);
}

void CScenarioListRowWidget::OnHover() {
  // Pointing is enough to select a row and show its details; a click is what chooses it.
  if (item_ != nullptr && list_ != nullptr) list_->SetSelected(item_);
}

// ---- the list ------------------------------------------------------------------------------

CScenarioListCtrl::CScenarioListCtrl(widget* parent, CScenarioSelectCtrl* owner, int32_t x,
                                     int32_t y, int32_t width, int32_t height, int32_t rowHeight)
    : widget(parent, x, y, width, height, 1), rowHeight_(std::max(rowHeight, 1)), owner_(owner) {}

void CScenarioListCtrl::Initialize() {
  SetPassEventsToParent(true);
  scrollbar_ = new scrollbar(this, width - kScrollbarWidth, 0);
  scrollbar_->Create(height, 0, 0, ContentHeight());
  scrollbar_->SetRange(0, ContentHeight(), height);
  scrollbar_->line_step = rowHeight_;
  scrollbar_->sig_changed.Connect([this](widget*) { OnScrolled(); });
  // Two rows more than fit, because scrolling can cut a row at each end. With a height of 202 and
  // rows of 25 this gives 200 / 25 + 2 = 10. The constructor keeps the row height at 1 or more, so
  // the division cannot fail.
  visibleRows_ = (height - 2) / rowHeight_ + 2;
  for (int32_t i = 0; i < visibleRows_; ++i) {
    auto* row = new CScenarioListRowWidget(this, 0, i * rowHeight_, width - kScnRowScrollbarRoom,
                                           rowHeight_, this);
    row->SetClip(true);
    rows_.push_back(row);
  }
  widget::Initialize();
  // Comes after the base's initialization, since a row without its button takes no text or images.
  Relayout();
}

void CScenarioListCtrl::Finalize() {
  // The list holds plain pointers to its child widgets and forgets them before the base takes the
  // widgets down.
  rows_.clear();
  widget::Finalize();
}

// The rectangle is in absolute coordinates; the rows scrolled partly out at the top or bottom are
// cut to it.
void CScenarioListCtrl::GetClipRect(CRect* out) const {
  if (out == nullptr) return;
  const CPoint at = GetAbsolutePosition();
  out->SetRect(at.x, at.y, at.x + width, at.y + height);
}

// Copies the pointers, not the headers, so the caller must keep the headers alive. The selection
// is dropped because it may point into the previous set.
void CScenarioListCtrl::SetItems(const std::vector<const CScenarioHeader*>& items) {
  items_ = items;
  selected_ = nullptr;
  Relayout();
}

void CScenarioListCtrl::SetSelected(const CScenarioHeader* info) {
  selected_ = info;
  // The rows show which one is selected.
  Relayout();
  // Null clears the mark in the rows, but ShowScenarioInfo ignores it, so the last details stay on
  // view.
  if (owner_ != nullptr) owner_->ShowScenarioInfo(info);
}

void CScenarioListCtrl::OnScrolled() {
  scrollOffset_ = scrollbar_ != nullptr ? scrollbar_->GetPosition() : 0;
  // The scroll position is in pixels: at 65 with rows of 25 the first item is 2, and the 15 pixels
  // left over become the shift in Relayout.
  firstItem_ = scrollOffset_ / rowHeight_;
  Relayout();
}

// Places and refills a fixed set of row widgets instead of making one per scenario. It runs after
// each change of items, selection or scroll position.
void CScenarioListCtrl::Relayout() {
  for (int32_t i = 0; i < int32_t(rows_.size()); ++i) {
    CScenarioListRowWidget* row = rows_[std::size_t(i)];
    // At a scroll position of 65 with rows of 25 the first row stands at -15 and the next at 10.
    row->MoveTo(0, i * rowHeight_ - scrollOffset_ % rowHeight_);
    const int32_t index = firstItem_ + i;
    const CScenarioHeader* item =
        index < int32_t(items_.size()) ? items_[std::size_t(index)] : nullptr;
    // The null test keeps an empty row from matching an empty selection.
    row->SetScenario(item, item != nullptr && item == selected_);
  }
  // The number of items may have changed, so the bar's range is set again here.
  if (scrollbar_ != nullptr) scrollbar_->SetRange(0, ContentHeight(), height);
}

void CScenarioListCtrl::Update() {
  int32_t hovered = -1;
  for (int32_t i = 0; i < int32_t(rows_.size()); ++i)
    if (rows_[std::size_t(i)]->IsHovered()) {
      // Stored as an item index, not a row number, so scrolling the list under a resting pointer
      // counts as reaching a new item.
      hovered = i + firstItem_;
      break;
    }
  // The sound and the selection come only when the hovered item changes, not at each update. When
  // the pointer leaves the list the last selection stays.
  if (hovered != hoveredRow_) {
    hoveredRow_ = hovered;
    if (hovered != -1) {
      GetUiHost().PlaySe(ssel::kHoverSound, 0, 3);
      if (hovered < int32_t(items_.size())) SetSelected(items_[std::size_t(hovered)]);
    }
  }
  widget::Update();
}

void CScenarioListCtrl::OnMouseWheel(const input_event& event) {
  if (scrollbar_ != nullptr) scrollbar_->OnMouseWheel(event);
  widget::OnMouseWheel(event);
}

void CScenarioListCtrl::SetInputGroupEnabled(bool on) {
  for (widget* w : inputGroup_) {
    if (on)
      w->state |= widget_state::kInput;
    else
      w->state &= ~widget_state::kInput;
  }
}

// Asks before a preset scenario is taken, writes the number into the setup record and hands over
// to the panel. Without a setup scene the question and the record are left out, but the panel
// still gets the choice.
void CScenarioListCtrl::ChooseRow(CScenarioListRowWidget* row, int32_t number) {
  if (INewGameSetupScene* scene = GetNewGameSetupScene()) {
    const CScenarioHeader* entry = scene->FindScenarioEntry(number);
    if (entry != nullptr && entry->category == kPresetScenarioKind &&
        !AskYesNo(GetMsg(ssel::kPresetQuestion))) {
      // A "no" leaves the record untouched and restores the input that OnClick switched off.
      SetInputGroupEnabled(true);
      return;
    }
    // Written before SelectScenario, because GetConfirmedScenarioSlot later finds the scenario
    // through this record.
    scene->GetSetupRecord().scenario = number;
  }
  if (owner_ != nullptr) owner_->SelectScenario(row, number);
}

// ---- the panel -----------------------------------------------------------------------------

CScenarioSelectCtrl::CScenarioSelectCtrl(widget* parent, int32_t mode)
    : CStartupBaseCtrl(parent, ssel::kButtonFlags), mode_(mode) {}

void CScenarioSelectCtrl::Initialize() {
  CStartupBaseCtrl::Initialize();
  selectedRow_ = savedRow_;
  selectedNumber_ = 0;
  part_widget* frame = MakeFramedPanel(
      Backdrop(), startup_base::kFramePanelImage,
      {kScnFrameRect.left, kScnFrameRect.top, kScnFrameRect.Width(), kScnFrameRect.Height()});
  CreatePictureWidgetById(frame, kScnTitlePicture, kScnTitleRect);
  for (const layout_rect& rule : kScnRuleRects) CreatePictureWidgetInRect(frame, rule, 1, true, -1);
  // The mode doubles as the index into the guide texts, so the test also keeps other modes from
  // reading past the array.
  if (mode_ == kScenarioListNewGame || mode_ == kScenarioListEditor)
    CreateGuideBar(kScnGuideBarAt.x, kScnGuideBarAt.y, GetMsg(kScnGuideTexts[mode_]), frame);
  auto* info = new frame_widget(frame, kScnInfoFrameImage, kScnInfoFrameRect.x, kScnInfoFrameRect.y,
                                kScnInfoFrameRect.width, kScnInfoFrameRect.height);
  info->SetPassEventsToParent(true);
  badge_ = CreatePictureWidgetById(frame, ssel::kOtherBadge, kScnBadgeRect);
  nameLabel_ = CreateTextLabel(frame, {"", 0, 0}, kScnNameRect);
  // Drawn at the size it is wrapped at, so that its lines keep within the label.
  static_assert(ssel::kDescriptionTextSize == 13);
  descriptionLabel_ = CreateTextLabel(frame, {"", text_flag::kSize13, 0}, kScnDescriptionRect);
  auto* host = new part_widget(frame, kScnListHostRect.x, kScnListHostRect.y,
                               kScnListHostRect.width, kScnListHostRect.height);
  host->state |= widget_state::kInput;
  host->SetPassEventsToParent(true);
  list_ = new CScenarioListCtrl(host, this, 0, 0, ssel::kListWidth, ssel::kListHeight,
                                ssel::kRowHeight);
  // The group holds the list itself, so switching the group off and on changes the list's own
  // input bit.
  list_->SetInputGroup({list_});
  // Built after the base's own initialization: the panel's widgets initialize here.
  frame->Initialize();
  if (CStartupButton* back = Button(startup_base::kBackSlot)) {
    AttachGuideTexts(back, kScnBackGuideText, kScnBackInactiveText);
    back->sig_click.Connect([this](widget*) { OnBackButton(); });
  }
}

void CScenarioSelectCtrl::Open(bool animate) {
  // Must precede SetSelected below; while this is 0 ShowScenarioInfo returns at once and the
  // details would stay blank.
  infoEnabled_ = 1;
  ReloadScenarios();
  if (list_ != nullptr) {
    list_->SetItems(scenarioPtrs_);
    // The first scenario is selected straight away, so the details and the map have content before
    // the pointer moves. An empty list selects nothing.
    if (!scenarioPtrs_.empty()) list_->SetSelected(scenarioPtrs_.front());
  }
  CMapInfoDisplay::Get().SetThirdFlag(false);
  CStartupBaseCtrl::Open(animate);
}

// The pointers refer to elements of scenarios_, so they are cleared before it is rebuilt and taken
// only once it is complete. The list's own pointers may be stale until Open passes it the new set.
void CScenarioSelectCtrl::ReloadScenarios() {
  scenarioPtrs_.clear();
  BuildScenarioList(scenarios_, mode_);
  for (const CScenarioHeader& info : scenarios_) scenarioPtrs_.push_back(&info);
}

void CScenarioSelectCtrl::OnCloseStart() {
  // From here on, rows that the pointer crosses during the closing no longer change the details or
  // the map.
  infoEnabled_ = 0;
  CStartupBaseCtrl::OnCloseStart();
}

void CScenarioSelectCtrl::OnCloseDone() {
  // After a back confirmed_ is false, so the screen id that OnBack chose stays as it is. The id is
  // set before the base finishes the closing.
  if (confirmed_ && GetNewGameSetupScene() != nullptr)
    SetScreenId(startup_screen_id::kLoadChosenScenario);
  CStartupBaseCtrl::OnCloseDone();
}

void CScenarioSelectCtrl::Cancel(bool withSound) {
  // A second cancel during the closing neither plays the sound again nor changes the target.
  if (IsClosing()) return;
  if (withSound) GetUiHost().PlaySe(startup_base::kCloseSound, 0, 3);
  // Sets the target screen before the closing starts.
  OnBack();
  BeginClose();
}

void CScenarioSelectCtrl::OnBack() {
  confirmed_ = false;
  INewGameSetupScene* scene = GetNewGameSetupScene();
  // Once a new game's scenario has been chosen, going back leads through the loading step: the
  // record gets the back scenario and the return step is set to back. The flag is cleared so this
  // happens once; otherwise the panel goes straight back.
  if (newGameChosen_ != 0 && scene != nullptr) {
    scene->GetSetupRecord().scenario = ssel::kBackScenario;
    scene->SetReturnStep(startup_screen_id::kBack);
    SetScreenId(startup_screen_id::kLoadChosenScenario);
    newGameChosen_ = 0;
    return;
  }
  SetScreenId(startup_screen_id::kBack);
}

// A new game needs the setup scene and is not confirmed without it; the editor's list confirms in
// any case. Only the new game sets the flag that makes a later OnBack take the loading step.
void CScenarioSelectCtrl::OnConfirm() {
  if (mode_ == kScenarioListNewGame) {
    if (GetNewGameSetupScene() == nullptr) return;
    newGameChosen_ = 1;
    confirmed_ = true;
  } else if (mode_ == kScenarioListEditor) {
    confirmed_ = true;
  }
}

void CScenarioSelectCtrl::SelectScenario(CScenarioListRowWidget* row, int32_t number) {
  if (IsClosing()) return;
  // A missing row or button counts as 0.
  selectedRow_ = row != nullptr && row->Button() != nullptr ? row->Button()->user_value : 0;
  selectedNumber_ = number;
  ResetDaimyouSelectMode();
  // The confirmation must come before the closing, because OnCloseDone reads it to pick the next
  // screen.
  OnConfirm();
  BeginClose();
  INewGameSetupScene* scene = GetNewGameSetupScene();
  if (scene == nullptr) return;
  const CScenarioHeader* entry = scene->FindScenarioEntry(number);
  if (entry != nullptr && entry->category == kPresetScenarioKind) {
    // A preset scenario does not wait for the closing just begun; the transition is finished here.
    FinishTransition();
    CMapInfoDisplay::Get().SetThirdFlag(true);
  }
}

void CScenarioSelectCtrl::ShowScenarioInfo(const CScenarioHeader* info) {
  if (infoEnabled_ == 0 || info == nullptr) return;
  if (nameLabel_ != nullptr) nameLabel_->SetText(GetScenarioName(*info));
  if (descriptionLabel_ != nullptr) {
    std::string wrapped;
    // The text is wrapped to the label's width, and the line count sets its height: 3 lines give
    // 60 pixels, and an empty text still keeps 20.
    const int32_t lines = WrapText(GetScenarioDescription(*info).c_str(), wrapped,
                                   ssel::kDescriptionWidth, ssel::kDescriptionTextSize);
    descriptionLabel_->SetText(wrapped);
    descriptionLabel_->height = std::max(lines, 1) * kScnDescriptionLineHeight;
    descriptionLabel_->state |= widget_state::kLayoutPending;
  }
  SetProvinceDisplayFromScenario(CMapInfoDisplay::Get(), info);
  if (badge_ != nullptr)
    badge_->SetImage(info->IsPlayableCategory() ? ssel::kGroupBadge : ssel::kOtherBadge);
}

// Looks the recorded scenario up again at each call and copies it into confirmedInfo_. The pointer
// leads to that member, so the next call overwrites its content and it ends with the panel. Null
// means not confirmed, no setup scene or an unknown number.
const CScenarioHeader* CScenarioSelectCtrl::GetConfirmedScenarioSlot() {
  INewGameSetupScene* scene = GetNewGameSetupScene();
  if (!confirmed_ || scene == nullptr) return nullptr;
  return scene->FindScenarioInfo(confirmedInfo_, scene->GetSetupRecord().scenario) ? &confirmedInfo_
                                                                                   : nullptr;
}

// Makes the new-game form only; the editor's mode has to be passed to the constructor directly.
CStartupBaseCtrl* MakeScenarioSelectPanel(widget* screen) {
  return new CScenarioSelectCtrl(screen, kScenarioListNewGame);
}
