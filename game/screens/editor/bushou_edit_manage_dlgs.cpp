// The officer editor's delete and switch screens.
#include "game/screens/editor/bushou_edit_manage_dlgs.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "game/resource/get_msg.h"
#include "game/save/edit_bushou_store.h"
#include "game/screens/startup/framed_panel.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/dialogs/message_boxes.h"
#include "game/world/columns/bushou_columns.h"
#include "game/world/officers/bushou.h"

namespace {

namespace be = bushou_edit;

// Column ids in display order. kColumnListEnd closes each list, so new columns go before it.
constexpr int32_t kEditBasicColumns[] = {166, 176, 164, 140, 47,  14,
                                         15,  16,  17,  184, 145, kColumnListEnd};
constexpr int32_t kEditCharacterColumns[] = {166, 176, 162, 109, 127, 58, 61, 60, kColumnListEnd};
constexpr ListDefinition kEditOfficerTabs[] = {
    {kEditBasicColumns, "Basic"}, {kEditCharacterColumns, "Character"}, {}};

constexpr CSize kManageFrame{1004, 443};
constexpr int32_t kManageHalfWidth = 502;
// More than half of 443, which lifts the frame: on a 768-high screen the top is 384 - 231 = 153
// and the frame's middle 374.5, not 384.
constexpr int32_t kManageHalfHeight = 231;
constexpr int32_t kManageInnerImage = 29497;
constexpr int32_t kManageButtonsInset = 138;
constexpr CSize kManageTitle{368, 32};

// ---- delete ---------------------------------------------------------------------------------

constexpr int32_t kDeleteTitle = 31452;
constexpr layout_rect kDeleteInner{14, 12, 976, 412};
constexpr layout_rect kDeleteList{14, 36, 956, 394};
constexpr CPoint kDeleteUsage{560, 12};
constexpr std::array<int32_t, 4> kSakujoImages = {31159, 31160, 31161, 31162};
constexpr int32_t kDeleteGuide = 19655;
constexpr int32_t kDeleteNothingChosen = 19654;
constexpr int32_t kDeleteQuestion = 19744;
constexpr int32_t kDeleteLinkedQuestion = 19656;
constexpr int32_t kDeleteDone = 19657;

// ---- switch ---------------------------------------------------------------------------------

constexpr int32_t kSwitchTitle = 31454;
constexpr layout_rect kSwitchInner{12, 36, 956, 394};
constexpr layout_rect kSwitchList{14, 12, 976, 380};
constexpr CPoint kSwitchUsage{460, 12};
constexpr layout_rect kSwitchAll{16, 396, 114, 28};
constexpr std::array<int32_t, 4> kSwitchAllImages = {31686, 31687, 31688, 31689};
constexpr int32_t kSwitchGuide = 19658;

// The special and content officers the store offers.
std::vector<CBushou*> FixedOfficersOf(CEditBushouStore& store) {
  // Asks for the wider listing and keeps what the store calls special or content, in the store's
  // order. The player's own officers drop out here, as the delete screen lists them separately.
  std::vector<CBushou*> all;
  store.ListEntries(all, CEditBushouStore::kListWithSpecials, false);
  std::vector<CBushou*> fixed;
  for (CBushou* officer : all)
    if (store.IsSpecial(officer) || store.IsContent(officer)) fixed.push_back(officer);
  return fixed;
}

}  // namespace

CListCtrl<CBushou>* MakeEditOfficerList(widget* parent, const layout_rect& rect, int32_t limit,
                                        const std::vector<CBushou*>& officers, int32_t tab) {
  // The list is created under its parent and handed out as a plain pointer; the dialogs let go of
  // it through DropEditList, not by deleting it. Only limit 1 changes the mode argument to 1; 0
  // and larger limits pass 0.
  auto* list = new CListCtrl<CBushou>(parent, rect.x, rect.y, rect.width, rect.height, limit,
                                      limit == 1 ? 1 : 0, nullptr);
  list->SetupWithItems(kEditOfficerTabs, officers.begin(), officers.end(), &GetOfficerColumn, tab,
                       true, false);
  return list;
}

widget* MakeEditListFrame(widget* dialog, const layout_rect& inner, int32_t innerImage) {
  const CSize screen = GetUiHost().GetScreenSize();
  widget* frame =
      MakeFramedPanel(dialog, be::kFrameImage,
                      {screen.cx / 2 - kManageHalfWidth, screen.cy / 2 - kManageHalfHeight,
                       kManageFrame.cx, kManageFrame.cy});
  if (innerImage < 0) return frame;
  auto* panel = new frame_widget(frame, innerImage, inner.x, inner.y, inner.width, inner.height);
  // The panel covers much of the frame, so it passes its events on to the frame.
  panel->SetPassEventsToParent(true);
  return frame;
}

std::pair<image_button*, image_button*> MakeEditListButtons(widget* dialog,
                                                            const std::array<int32_t, 4>& command) {
  const CSize screen = GetUiHost().GetScreenSize();
  // The buttons hang on the dialog, which starts at 0,0 and fills the screen, so screen
  // coordinates apply: on a 768-high screen y is 630. The two stand 2 pixels either side of the
  // middle, 4 apart.
  const int32_t y = screen.cy - kManageButtonsInset;
  image_button* left = MakeEditButton(
      dialog, command, "",
      {screen.cx / 2 - be::kButtonWidth - 2, y, be::kButtonWidth, be::kButtonHeight}, 0);
  image_button* back = MakeEditButton(dialog, be::kBackImages, "",
                                      {screen.cx / 2 + 2, y, be::kButtonWidth, be::kButtonHeight},
                                      1, be::kBackSound);
  return {left, back};
}

// ---- CBushouEditSakujoDlg -------------------------------------------------------------------

CBushouEditSakujoDlg::CBushouEditSakujoDlg(CEditBushouStore* store)
    : fade_dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy, true),
      guide_(kDeleteTitle, kManageTitle.cx, kManageTitle.cy),
      store_(store),
      usage_(store, kDeleteUsage.x, kDeleteUsage.y) {
  // Both ways of closing this dialog in the code below also pass 0, so the result does not tell
  // whether anything was deleted; IsChanged does.
  result = 0;
}

void CBushouEditSakujoDlg::Initialize() {
  guide_.Attach(this);
  // The frame comes first because the usage display and the list are built inside it.
  frame_ = MakeEditListFrame(this, kDeleteInner, kManageInnerImage);
  usage_.Build(frame_);
  RebuildList();
  std::tie(delete_, back_) = MakeEditListButtons(this, kSakujoImages);
  delete_->sig_click.Connect([this](widget*) { OnDelete(); });
  // The refusal text shows only while no own officer is ticked. hover_ then keeps Update from
  // putting the default guide back on the next tick.
  delete_->sig_enter.Connect([this](widget*) {
    if (!SelectedOwn().empty()) return;
    guide_.SetMessage(kDeleteNothingChosen);
    hover_ = true;
  });
  delete_->sig_leave.Connect([this](widget*) {
    guide_.SetMessage(kDeleteGuide);
    hover_ = false;
  });
  // The IsClosing test keeps a second click during the fade-out from ending the dialog twice.
  back_->sig_click.Connect([this](widget*) {
    if (!IsClosing()) EndModal(0);
  });
  fade_dialog_base::Initialize();
}

void CBushouEditSakujoDlg::RebuildList() {
  // The open tab is carried over to the new list; the first build has no old list and starts at 0.
  // With no store, list_ stays null, which SelectedOwn allows for.
  const int32_t tab = DropEditList(list_);
  if (store_ == nullptr) return;
  store_->ListEntries(own_, CEditBushouStore::kListOwn, false);
  fixed_ = FixedOfficersOf(*store_);
  // Own officers first, fixed ones after. The tick limit is the full row count, so 5 own and 3
  // fixed officers give a limit of 8 and the limit never stops the player from ticking every own
  // row.
  std::vector<CBushou*> rows = own_;
  rows.insert(rows.end(), fixed_.begin(), fixed_.end());
  list_ = MakeEditOfficerList(frame_, kDeleteList, static_cast<int32_t>(rows.size()), rows, tab);
  // The fixed rows are marked and can never be ticked.
  list_->FocusRowsOfItems(fixed_.begin(), fixed_.end(), false);
  list_->SelectRowsOfItems(fixed_.begin(), fixed_.end(), true);
}

std::vector<CBushou*> CBushouEditSakujoDlg::SelectedOwn() const {
  std::vector<CBushou*> selected;
  if (list_ != nullptr) list_->GetSelectedRecords(selected);
  // The fixed rows are selected by RebuildList, so the list's selection can include them. Only
  // officers found in own_ stay, which is what keeps special and content officers out of
  // DeleteOfficers.
  std::erase_if(selected, [this](CBushou* officer) {
    return std::find(own_.begin(), own_.end(), officer) == own_.end();
  });
  return selected;
}

void CBushouEditSakujoDlg::OnDelete() {
  if (IsClosing() || GetFadeState() != fade_state::kNone || store_ == nullptr) return;
  const std::vector<CBushou*> chosen = SelectedOwn();
  // The empty test comes first, so no question appears when nothing is ticked.
  if (chosen.empty() || !AskYesNo(GetMsg(kDeleteQuestion))) return;
  std::vector<CBushou*> children;
  std::vector<CBushou*> relatives;
  // Links are collected for all chosen officers before anything is changed, since the lookups go
  // by store slot. An officer linked to two chosen ones can enter a list twice, and one who is
  // himself chosen is not left out.
  for (CBushou* officer : chosen) {
    const int32_t id = store_->GetSlotOfDisplay(officer);
    std::vector<CBushou*> found;
    store_->ListChildrenOf(id, found);
    children.insert(children.end(), found.begin(), found.end());
    store_->ListRelativesOf(id, found);
    relatives.insert(relatives.end(), found.begin(), found.end());
  }
  // The second question comes only if there are links to cut. A No here still leaves the store
  // untouched.
  if ((!children.empty() || !relatives.empty()) && !AskYesNo(GetMsg(kDeleteLinkedQuestion))) return;
  // Links are cleared while the chosen officers still exist, so no child or relative is left
  // pointing at a deleted slot.
  store_->ClearFather(children);
  store_->ClearRelative(relatives);
  store_->DeleteOfficers(chosen);
  changed_ = true;
  // Refills own_ and fixed_ from the store. From here on only the size of chosen is used, not its
  // pointers.
  RebuildList();
  usage_.Refresh();
  ShowMessageList(GetMsg(kDeleteDone, static_cast<int32_t>(chosen.size())));
  // own_ is fresh from RebuildList. Once the last own officer is gone only fixed rows remain,
  // which cannot be deleted, so the screen closes.
  if (own_.empty()) EndModal(0);
}

void CBushouEditSakujoDlg::Update() {
  if (!IsClosing() && !hover_) guide_.SetMessage(kDeleteGuide);
  guide_.Update();
  // Polled on each update, so the button follows the ticks without a list signal.
  if (delete_ != nullptr) delete_->SetEnabled(!SelectedOwn().empty());
  fade_dialog_base::Update();
}

void CBushouEditSakujoDlg::Finalize() {
  guide_.Finalize();
  fade_dialog_base::Finalize();
}

// ---- CBushouEditKirikaeDlg ------------------------------------------------------------------

CBushouEditKirikaeDlg::CBushouEditKirikaeDlg(CEditBushouStore* store)
    : fade_dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy, true),
      guide_(kSwitchTitle, kManageTitle.cx, kManageTitle.cy),
      store_(store),
      usage_(store, kSwitchUsage.x, kSwitchUsage.y) {
  result = 0;
}

void CBushouEditKirikaeDlg::Initialize() {
  guide_.Attach(this);
  frame_ = MakeEditListFrame(this, kSwitchInner, kManageInnerImage);
  usage_.Build(frame_);
  RebuildList();
  // A child of the frame, so its place counts from the frame's corner, unlike the lower two
  // buttons. Index 2 follows their 0 and 1.
  switch_all_ = MakeEditButton(frame_, kSwitchAllImages, "", kSwitchAll, 2);
  switch_all_->sig_click.Connect([this](widget*) { OnSwitchAll(); });
  std::tie(decide_, back_) = MakeEditListButtons(this, be::kOkImages);
  // Nothing has been switched yet; SwitchOfficers enables OK once there is a net change.
  decide_->SetEnabled(false);
  // OK has nothing to write, as the store already holds the switches; 1 only reports that they
  // stay.
  decide_->sig_click.Connect([this](widget*) {
    if (!IsClosing()) EndModal(1);
  });
  back_->sig_click.Connect([this](widget*) {
    if (IsClosing()) return;
    // The undo must come before closing, because closing alone would keep the switches.
    RevertChanges();
    EndModal(0);
  });
  fade_dialog_base::Initialize();
}

void CBushouEditKirikaeDlg::RebuildList() {
  tab_ = DropEditList(list_);
  if (store_ == nullptr) return;
  store_->ListEntries(officers_, CEditBushouStore::kListWithSpecials, false);
  list_ = MakeEditOfficerList(frame_, kSwitchList, 1, officers_, tab_);
  // Each rebuild makes a new list, so the signal has to be connected again each time.
  list_->Signal(list_signal::kSelect).Connect([this](widget*) { OnListSelect(); });
  usage_.Refresh();
}

void CBushouEditKirikaeDlg::OnListSelect() {
  // Selections made during a fade are ignored. Of several made before the next update, the last
  // one counts.
  if (list_ == nullptr || GetFadeState() != fade_state::kNone) return;
  std::vector<CBushou*> selected;
  list_->GetSelectedRecords(selected);
  // The switch runs on the next update, outside the list's own signal.
  if (!selected.empty()) pending_ = selected.front();
}

void CBushouEditKirikaeDlg::RecordChange(CBushou* officer, bool before) {
  // Called only for real changes of an on/off state, so a second call for the same officer means
  // he is back where he began. Off at opening: the first switch stores false, the second removes
  // the entry, and before is not needed then.
  const auto found = opening_.find(officer);
  if (found != opening_.end())
    opening_.erase(found);
  else
    opening_.emplace(officer, before);
}

void CBushouEditKirikaeDlg::SwitchOfficers(const std::vector<CBushou*>& officers) {
  if (officers.empty() || store_ == nullptr) return;
  // The first officer decides for the whole group; the others are set to the same state, not each
  // flipped.
  const bool on = officers.front()->GetFlag3() == 0;
  // A refusal leaves before anything is recorded or rebuilt, so a group is switched whole or not
  // at all.
  if (!store_->CanSetActive(officers, on)) return;
  std::vector<std::pair<CBushou*, bool>> before;
  // The states must be read before SetActive overwrites them.
  for (CBushou* officer : officers) before.emplace_back(officer, officer->GetFlag3() != 0);
  store_->SetActive(officers, on);
  // Officers already in the target state are skipped. For off, on, off switched to on, only the
  // first and third are recorded; recording the second would make Back's list wrong.
  for (const auto& [officer, state] : before)
    if (state != on) RecordChange(officer, state);
  // Stays true even when every switch is taken back; opening_ holds the net changes, and OK goes
  // by that.
  modified_ = true;
  RebuildList();
  if (decide_ != nullptr) decide_->SetEnabled(!opening_.empty());
}

void CBushouEditKirikaeDlg::OnSwitchAll() {
  if (GetFadeState() != fade_state::kNone || officers_.empty()) return;
  const bool anyOff = std::any_of(officers_.begin(), officers_.end(),
                                  [](const CBushou* officer) { return officer->GetFlag3() == 0; });
  // SwitchOfficers takes the opposite of the first officer's state.
  std::vector<CBushou*> all = officers_;
  // This search always finds someone: if any officer is off it looks for an off one, otherwise all
  // are on and the first fits. Example: on, off, on becomes off, on, on, so all go on.
  const auto first = std::find_if(all.begin(), all.end(), [anyOff](const CBushou* officer) {
    return (officer->GetFlag3() == 0) == anyOff;
  });
  std::iter_swap(all.begin(), first);
  SwitchOfficers(all);
}

void CBushouEditKirikaeDlg::RevertChanges() {
  if (store_ == nullptr) return;
  // Goes straight to the store. SwitchOfficers would change opening_ through RecordChange in the
  // middle of this loop.
  for (const auto& [officer, state] : opening_) store_->SetActive({officer}, state);
  opening_.clear();
  result = 0;
}

void CBushouEditKirikaeDlg::Update() {
  if (GetFadeState() == fade_state::kNone && !guide_shown_) {
    guide_.SetMessage(kSwitchGuide);
    guide_shown_ = true;
  }
  guide_.Update();
  // A choice waits here until no fade runs. It is cleared before the switch, so it runs once.
  if (pending_ != nullptr && GetFadeState() == fade_state::kNone) {
    CBushou* officer = pending_;
    pending_ = nullptr;
    SwitchOfficers({officer});
  }
  fade_dialog_base::Update();
}

void CBushouEditKirikaeDlg::OnCancel() {
  if (IsClosing() || !IsEditCancelOptionOn()) return;
  // No button was clicked, so the Back sound is played here; the rest matches the Back button.
  GetUiHost().PlaySe(be::kBackSound, 0, 3);
  RevertChanges();
  EndModal(0);
}

void CBushouEditKirikaeDlg::Finalize() {
  guide_.Finalize();
  fade_dialog_base::Finalize();
}
