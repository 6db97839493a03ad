// The quest information dialog.
#include "game/screens/dialogs/quest_info_dlg.h"

#include <string>
#include <vector>

#include "game/resource/get_msg.h"
#include "game/resource/text_tables.h"
#include "game/resource/wrap_text.h"
#include "game/screens/dialogs/dialog_layout.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/controls/tab_widget.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/dialogs/message_boxes.h"
#include "game/world/quest/quest_dialog_logic.h"
#include "game/world/quest/quest_format.h"
#include "game/world/records/quest.h"
#include "game/world/turn/game_state.h"
#include "game/world/world_accessors.h"
#include "game/world/world_record.h"

namespace {

using K = dialog_part_kind;

constexpr int32_t kInfoBaseImage = 29693;
constexpr CSize kInfoBaseSize{980, 450};
constexpr dialog_part kInfoTitlePicture = {K::kPicture, {18, 11, 200, 32}, 29170};
constexpr dialog_part kInfoListFrame = {K::kFrame, {14, 74, 292, 362}, 29497};
constexpr dialog_part kInfoDetailFrames[] = {
    {K::kFrame, {336, 50, 608, 172}, 31368},
    {K::kFrame, {336, 258, 608, 170}, 31368},
};
constexpr dialog_part kInfoCategoryIcon = {K::kPicture, {360, 60, 60, 20}, 29611};
constexpr dialog_part kInfoTopSeparator = {K::kLine, {15, 42, 912, 2}, 30127};
constexpr dialog_part kInfoDetailSeparators[] = {
    {K::kLine, {340, 89, 600, 2}, 30127},
    {K::kLine, {340, 125, 600, 2}, 30127},
};
constexpr layout_rect kInfoTitle = {462, 56, 430, 24};
constexpr label_record kInfoTitleLook = {"", 44, 20};
constexpr layout_rect kInfoStartCaption = {380, 98, 40, 20};
constexpr label_record kInfoStartCaptionLook = {"Start", 1, 20};
constexpr layout_rect kInfoStartDate = {452, 98, 160, 20};
constexpr label_record kInfoValueLook = {"", 1, 0};
constexpr layout_rect kInfoDeadlineCaption = {638, 98, 40, 20};
constexpr label_record kInfoDeadlineCaptionLook = {"Deadline", 1, 20};
constexpr layout_rect kInfoDeadline = {750, 98, 160, 20};
constexpr layout_rect kInfoDescription = {340, 134, 600, 68};
constexpr label_record kInfoDescriptionLook = {"", 65, 0};
constexpr uint32_t kInfoDateFlags = 1;
constexpr uint32_t kInfoNoDeadlineFlags = 12;
constexpr int32_t kInfoWrapSize = 18;
constexpr button_record kInfoQuitImages = {31052, 31064, 31076, 31088, 31088, "Quit"};
constexpr layout_rect kInfoQuit = {881, 97, 50, 25};
constexpr button_record kInfoCloseImages = {31031, 31032, 31033, 31034, 31034, ""};
constexpr CSize kInfoCloseSize{104, 48};
constexpr int32_t kInfoCloseSound = 35;
constexpr layout_rect kInfoListTabs = {14, 50, 312, 28};
// Shared by detailTabs_ and endedTabs_, which lie on top of each other; the list tab decides which
// of the two is enabled.
constexpr layout_rect kInfoDetailTabs = {335, 228, 629, 28};
// Relative to the tab widget. The list strip's y of 50 plus 24 gives 74, the top of the list
// frame, and both start at x 14.
constexpr layout_rect kInfoListPage = {0, 24, 276, 362};
constexpr layout_rect kInfoDetailPage = {0, 24, 628, 162};
constexpr CSize kInfoListTab{117, 28};
constexpr CSize kInfoDetailTab{167, 28};
// The order is that of listTab_ and lists_: 0 for running quests, 1 for ended ones.
constexpr const char* kInfoListCaptions[] = {"Executing", "Completed"};
// The position is also cast to quest_list::DetailMode when the pages are made, so the captions
// must stay in the enum's order. The first one is used again for the single page of the ended
// quests.
constexpr const char* kInfoDetailCaptions[] = {"Conditions", "Failure Conditions",
                                               "Upon completion..."};
constexpr layout_rect kInfoQuestList = {2, 6, 310, 352};
constexpr layout_rect kInfoDetailList = {1, 10, 628, 156};
constexpr int32_t kInfoRowHeight = 52;
// Indexed by the quest's kind, 0 to 3. The image numbers do not ascend: kind 2 takes 29613 and
// kind 3 takes 29612.
constexpr int32_t kInfoCategoryIcons[] = {29611, 29610, 29613, 29612};
constexpr int32_t kInfoQuitQuestion = 17396;

// Keeps the number and order of the ids; an id whose lookup gives null stays in the list as a null
// entry.
std::vector<const CQuest*> InfoQuests(const std::vector<int32_t>& ids) {
  std::vector<const CQuest*> quests;
  quests.reserve(ids.size());
  for (int32_t id : ids) quests.push_back(FindValidQuest(id));
  return quests;
}

// A quest's sub-quests are viewed once the page that lists them was shown.
void MarkChildQuestsViewed(const CQuest* quest) {
  CGameState* state = GetGameState();
  // Only a quest without a parent (-1) has its sub-quests marked. The validity test also lets
  // callers pass a null selection.
  if (state == nullptr || !IsValidRecord(quest) || quest->GetParentQuest() != -1) return;
  const int32_t id = quest->GetIndex();
  // Sub-quests are found through their parent id, so the whole quest table is scanned. The bit set
  // here is the one SelectQuest sets for the quest it shows.
  for (int32_t child = 0; child < CQuest::kCount; ++child) {
    const CQuest* sub = FindValidQuest(child);
    if (sub != nullptr && sub->GetParentQuest() == id) state->SetQuestClosedBit(child, true);
  }
}

}  // namespace

// The dialog keeps one selection per list tab, running_ and ended_, so changing tabs brings the
// earlier choice back. SelectQuest fills the detail area, ShowDetails enables or disables it, and
// ApplyListTab combines the two after a tab change. Quests count as viewed when selected, their
// sub-quests when the page listing them is left.
CQuestInfoDlg::CQuestInfoDlg()
    : dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy, false) {
  cancel_sound_alt = true;
}

CQuestInfoDlg::~CQuestInfoDlg() = default;

void CQuestInfoDlg::Initialize() {
  // Stands outside the build-once block because Finalize resets it: each Initialize needs a new
  // one. It exists before any widget is made.
  openScope_.emplace(*this);
  if (base_ == nullptr) {
    const CSize screen = GetUiHost().GetScreenSize();
    const int32_t cx = screen.cx / 2 - kBoxSize.cx / 2;
    const int32_t cy = screen.cy / 2 - kBoxSize.cy / 2;
    widget* content = GetFramePanel();
    base_ = CreatePictureWidgetById(content, kInfoBaseImage,
                                    {cx, cy, kInfoBaseSize.cx, kInfoBaseSize.cy});
    // The base takes the pointer over its whole rectangle, for its buttons, tabs and lists.
    base_->state |= widget_state::kInput | widget_state::kRectangleHit;
    base_->SetPassEventsToParent(true);
    const auto part = [this](const dialog_part& p) {
      widget* w = MakeDialogPart(base_, p);
      w->SetPassEventsToParent(true);
      return w;
    };
    part(kInfoTitlePicture);
    part(kInfoListFrame);
    // The loop runs over the member array, so that array must not be longer than the table of
    // records; the separators below follow the same rule.
    for (std::size_t i = 0; i < detailFrames_.size(); ++i)
      detailFrames_[i] = part(kInfoDetailFrames[i]);
    categoryIcon_ = static_cast<picture_widget*>(part(kInfoCategoryIcon));
    part(kInfoTopSeparator);
    for (std::size_t i = 0; i < detailSeparators_.size(); ++i)
      detailSeparators_[i] = part(kInfoDetailSeparators[i]);
    title_ = CreateTextLabel(base_, kInfoTitleLook, kInfoTitle);
    startCaption_ = CreateTextLabel(base_, kInfoStartCaptionLook, kInfoStartCaption);
    startDate_ = CreateTextLabel(base_, kInfoValueLook, kInfoStartDate);
    deadlineCaption_ = CreateTextLabel(base_, kInfoDeadlineCaptionLook, kInfoDeadlineCaption);
    deadline_ = CreateTextLabel(base_, kInfoValueLook, kInfoDeadline);
    description_ = CreateTextLabel(base_, kInfoDescriptionLook, kInfoDescription);
    // Both buttons share OnButton, which tells them apart by the user value set here.
    const auto bind = [this](image_button* button, int32_t index) {
      HitWholeButton(button)->user_value = index;
      button->sig_click.Connect([this](widget* w) { OnButton(w); });
      return button;
    };
    quit_ = bind(CreateImageButton(base_, kInfoQuitImages, kInfoQuit), kQuitButton);
    // This button is a child of the frame panel, not of the base, so its position is worked out
    // from the screen: centred, with its lower edge on the lower edge of the box (cy + box height
    // - 48).
    close_ = bind(CreateImageButton3(
                      content, kInfoCloseImages,
                      {screen.cx / 2 - kInfoCloseSize.cx / 2, cy + kBoxSize.cy - kInfoCloseSize.cy,
                       kInfoCloseSize.cx, kInfoCloseSize.cy}),
                  kCloseButton);
    close_->click_sound = kInfoCloseSound;
    const auto tabs = [this](const layout_rect& r) {
      auto* t = new tab_widget(base_, r.x, r.y, r.width, r.height, 1);
      t->SetPassEventsToParent(true);
      // The pages hang below the tab strip, outside the widget's own rectangle.
      t->hit_options |= widget_hit::kViaChildren;
      return t;
    };
    listTabs_ = tabs(kInfoListTabs);
    listTabs_->sig_tab_changed.Connect([this](widget*) { OnListTabChanged(); });
    detailTabs_ = tabs(kInfoDetailTabs);
    detailTabs_->sig_tab_changed.Connect([this](widget*) { OnDetailTabChanged(); });
    // No change handler is connected, as this strip has a single page.
    endedTabs_ = tabs(kInfoDetailTabs);
    const auto page = [](tab_widget* t, const layout_rect& r) {
      auto* p = new part_widget(t, r.x, r.y, r.width, r.height);
      // A page holds its list; the pointer goes through it to the rows.
      p->state |= widget_state::kInput;
      p->SetPassEventsToParent(true);
      return p;
    };
    // Creation order gives the tab index, so page i and lists_[i] belong together: 0 is running, 1
    // is ended.
    for (int32_t i = 0; i < 2; ++i) {
      part_widget* p = page(listTabs_, kInfoListPage);
      AddStandardTab(*listTabs_, p, kInfoListCaptions[i], kInfoListTab.cx, kInfoListTab.cy);
      lists_[std::size_t(i)] =
          new CQuestListCtrl(p, kInfoQuestList.x, kInfoQuestList.y, kInfoQuestList.width,
                             kInfoQuestList.height, kInfoRowHeight);
    }
    // Each page gets its own list control, and i serves as tab index, caption index and detail
    // mode at once.
    for (int32_t i = 0; i < kDetailPages; ++i) {
      part_widget* p = page(detailTabs_, kInfoDetailPage);
      AddStandardTab(*detailTabs_, p, kInfoDetailCaptions[i], kInfoDetailTab.cx, kInfoDetailTab.cy);
      details_[std::size_t(i)] = new CQuestDetailListCtrl(
          p, kInfoDetailList.x, kInfoDetailList.y, kInfoDetailList.width, kInfoDetailList.height,
          kInfoRowHeight, static_cast<quest_list::DetailMode>(i));
    }
    part_widget* endedPage = page(endedTabs_, kInfoDetailPage);
    AddStandardTab(*endedTabs_, endedPage, kInfoDetailCaptions[0], kInfoDetailTab.cx,
                   kInfoDetailTab.cy);
    endedDetails_ = new CQuestDetailListCtrl(endedPage, kInfoDetailList.x, kInfoDetailList.y,
                                             kInfoDetailList.width, kInfoDetailList.height,
                                             kInfoRowHeight, quest_list::DetailMode::SubQuests);
    for (tab_widget* t : {listTabs_, detailTabs_, endedTabs_}) t->SetPassEventsAll(true);
    // Selecting waits until the pages have been added; each strip opens on its first page.
    listTabs_->SelectTab(0);
    detailTabs_->SelectTab(0);
    endedTabs_->SelectTab(0);
    // Has to come last in the block: it ends in SelectQuest(nullptr), which uses the labels, the
    // detail lists, the Quit button and the tab strips.
    FillQuestLists();
  }
  dialog_base::Initialize();
}

void CQuestInfoDlg::Finalize() {
  dialog_base::Finalize();
  // Closing the dialog also leaves the sub-quest page, and neither a selection nor a tab change
  // reports that. The marking is therefore done here, before the targets are rebuilt and the scope
  // is released.
  if (listTab_ == 0 && detailTab_ == 0) MarkChildQuestsViewed(running_);
  if (CGameState* state = GetGameState()) state->RebuildQuestTargets();
  openScope_.reset();
}

void CQuestInfoDlg::OnRButtonUp(const input_event& event) {
  // When cancelling is not allowed, the release is dropped and does not reach the base class.
  if (IsDialogCancelAllowed()) dialog_base::OnRButtonUp(event);
}

// Rebuilds both lists and drops both selections. It is used when the dialog opens and again after
// a quest was quit.
void CQuestInfoDlg::FillQuestLists() {
  const QuestLists lists = BuildQuestLists();
  lists_[0]->SetItems(InfoQuests(lists.running));
  lists_[1]->SetItems(InfoQuests(lists.ended));
  // Cleared before SelectQuest(nullptr) on purpose: with running_ already null, that call sees no
  // change of quest and does not mark the sub-quests of the former selection.
  running_ = nullptr;
  ended_ = nullptr;
  SelectQuest(nullptr);
}

// Stores the quest as the selection of the current list tab and refills the detail area. Null or
// an invalid record empties the texts and disables the area. Passing the current quest again is
// allowed and only refreshes the display.
void CQuestInfoDlg::SelectQuest(const CQuest* quest) {
  if (listTab_ == 0) {
    // Moving to another quest leaves the sub-quest page of the old one, so its sub-quests are
    // marked before running_ is overwritten.
    if (quest != running_ && detailTab_ == 0) MarkChildQuestsViewed(running_);
    running_ = quest;
    // The pages not in front receive the quest too, so changing the detail tab finds them filled.
    for (CQuestDetailListCtrl* list : details_) list->SetQuest(quest);
  } else if (listTab_ == 1) {
    // Only the list of the current tab is updated; the other one catches up when ApplyListTab
    // selects its stored quest.
    ended_ = quest;
    endedDetails_->SetQuest(quest);
  }
  if (!IsValidRecord(quest)) {
    title_->SetText("");
    startDate_->SetText("");
    deadline_->SetText("");
    description_->SetText("");
    ShowDetails(true);
    return;
  }
  const int32_t category = quest->GetQuestKind();
  // A kind outside 0 to 3 gives -1, which keeps the lookup inside the table and leaves the picture
  // unchanged.
  shownIcon_ = category >= 0 && category < 4 ? kInfoCategoryIcons[category] : -1;
  if (shownIcon_ >= 0) categoryIcon_->SetImage(shownIcon_);
  title_->SetText(quest->GetName());
  CGameState* state = GetGameState();
  const int32_t id = quest->GetIndex();
  const std::int16_t* packed = state != nullptr ? state->GetQuestDate(id) : nullptr;
  // Without a game state or a stored date, the value 0 is unpacked instead.
  const quest::QuestMonth start = quest::UnpackQuestDate(packed != nullptr ? *packed : 0);
  startDate_->SetText(std::string(GetMonthAbbrev(start.month)) + " " + std::to_string(start.year));
  // An empty optional means there is no deadline: the label then reads "None" and gets its own
  // text flags. They are set in both cases because the label is reused from quest to quest.
  const std::optional<std::string> deadline = QuestDeadlineText(id);
  deadline_->SetText(deadline ? deadline->c_str() : "None");
  deadline_->SetTextFlags(deadline ? kInfoDateFlags : kInfoNoDeadlineFlags);
  description_->SetText(
      WrapTextToScratch(quest->GetSummaryText(), kInfoDescription.width, kInfoWrapSize));
  // Showing a quest is what marks it as viewed, on either list tab.
  if (state != nullptr) state->SetQuestClosedBit(id, true);
  ShowDetails(false);
}

// With hide true, the detail widgets are disabled. Only the strip of the current list tab is
// touched here; ApplyListTab switches off the other one.
void CQuestInfoDlg::ShowDetails(bool hide) {
  categoryIcon_->SetDisabled(hide);
  for (widget* w : detailFrames_) w->SetDisabled(hide);
  for (widget* w : detailSeparators_) w->SetDisabled(hide);
  for (framed_text_widget* label :
       {title_, startCaption_, startDate_, deadlineCaption_, deadline_, description_})
    label->SetDisabled(hide);
  if (listTab_ == 0) {
    quit_->SetDisabled(hide);
    detailTabs_->SetDisabled(hide);
  } else if (listTab_ == 1) {
    // An ended quest cannot be quit, so the button stays disabled whatever hide says.
    quit_->SetDisabled(true);
    endedTabs_->SetDisabled(hide);
  }
}

void CQuestInfoDlg::OnListTabChanged() {
  const int32_t tab = listTabs_->GetCurSel();
  if (tab == listTab_) return;
  // Must run before listTab_ changes, since it asks whether the sub-quest page of the running
  // quest is the one being left.
  if (listTab_ == 0 && detailTab_ == 0) MarkChildQuestsViewed(running_);
  listTab_ = tab;
  ApplyListTab();
}

// Restores the selection of the new tab and swaps the two detail strips that share one place.
void CQuestInfoDlg::ApplyListTab() {
  if (listTab_ == 0) {
    SelectQuest(running_);
    quit_->SetDisabled(false);
    detailTabs_->SetDisabled(false);
    endedTabs_->SetDisabled(true);
    // Has to follow the two lines that enable Quit and the detail strip unconditionally. With no
    // running quest selected, this call disables them again.
    ShowDetails(running_ == nullptr);
  } else if (listTab_ == 1) {
    SelectQuest(ended_);
    quit_->SetDisabled(true);
    detailTabs_->SetDisabled(true);
    endedTabs_->SetDisabled(false);
    // With no ended quest selected, this disables the strip that was enabled just above.
    ShowDetails(ended_ == nullptr);
  }
}

void CQuestInfoDlg::OnDetailTabChanged() {
  const int32_t tab = detailTabs_->GetCurSel();
  if (tab == detailTab_) return;
  // Page 0 lists the sub-quests, so they count as viewed when the player turns away from it, not
  // when it opens.
  if (detailTab_ == 0) MarkChildQuestsViewed(running_);
  detailTab_ = tab;
  // Passes the quest already selected, so nothing is marked twice. SelectQuest files it under the
  // current list tab, so this relies on the running list being current; the strip is disabled on
  // the other tab.
  SelectQuest(running_);
}

void CQuestInfoDlg::OnButton(widget* button) {
  if (button == nullptr || IsClosing()) return;
  // Any user value other than kQuitButton closes the dialog.
  if (static_cast<image_button*>(button)->user_value == kQuitButton)
    QuitSelectedQuest();
  else
    Close();
}

void CQuestInfoDlg::QuitSelectedQuest() {
  if (running_ == nullptr) return;
  // The dialog is disabled while the question is open, so that its lists and buttons do not act
  // behind it. It is enabled again before the answer is looked at, which covers both outcomes.
  SetDisabled(true);
  const bool yes = AskYesNo(GetMsg(kInfoQuitQuestion));
  SetDisabled(false);
  if (!yes) return;
  QuitQuest(running_->GetIndex());
  // Quitting changes which quests belong to each list, so both are built anew and the old
  // selection is dropped.
  FillQuestLists();
}

void RunQuestInfoDlg() {
  CQuestInfoDlg dialog;
  // Set before the modal run, so that the player can cancel from the start. The result is ignored,
  // as the dialog acts on the game state directly.
  dialog.cancelable = true;
  RunModalDialog(dialog);
}
