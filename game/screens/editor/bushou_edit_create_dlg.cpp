// The officer editor's creation list.
#include "game/screens/editor/bushou_edit_create_dlg.h"

#include "game/save/edit_bushou_store.h"
#include "game/screens/editor/bushou_edit_dlg.h"
#include "game/screens/startup/framed_panel.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/core/ui_host.h"
#include "game/world/columns/bushou_columns.h"
#include "game/world/officers/bushou.h"

namespace {

namespace be = bushou_edit;

// Lets the player pick an officer from a list to edit, or create a new one, in a modal dialog over
// the whole screen. A selection only notes the officer in pending_; Update then runs OnDecide,
// which opens the editing sheet, passes an accepted result to the store and has RebuildList
// replace the list. kept_ carries the row order from an edit to the next list, and changed_
// records that the store was altered.
constexpr int32_t kCreateTitle = 31442;
constexpr CSize kCreateTitleSize{368, 32};
constexpr int32_t kCreateGuide = 19629;
constexpr int32_t kCreateFullGuide = 19621;
constexpr int32_t kCreateHalfWidth = 502;
constexpr int32_t kCreateHalfHeight = 231;
constexpr CSize kCreateSize{1004, 443};
constexpr layout_rect kCreateInner{14, 36, 956, 394};
constexpr int32_t kCreateInnerImage = 29497;
constexpr CPoint kCreateUsageAnchor{560, 12};
constexpr layout_rect kCreateList{14, 12, 976, 412};
constexpr int32_t kCreateListFlags = 1;
constexpr int32_t kCreateBackInset = 138;
// The display-state bits of a slot officer that mark a registered officer.
constexpr uint64_t kExistingRowState = 0x7;

// Both column lists end in kColumnListEnd and the tab table ends in an empty entry, so additions
// go before those end marks.
constexpr int32_t kCreateBasicColumns[] = {166, 176, 164, 140, 47,  14,
                                           15,  16,  17,  184, 145, kColumnListEnd};
constexpr int32_t kCreateCharacterColumns[] = {166, 176, 162, 163, 109,
                                               127, 58,  61,  60,  kColumnListEnd};
constexpr ListDefinition kCreateTabs[] = {
    {kCreateBasicColumns, "Basic"}, {kCreateCharacterColumns, "Character"}, {}};

}  // namespace

CBushouEditCreateDlg::CBushouEditCreateDlg(CEditBushouStore* store)
    : fade_dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy, true),
      guide_(kCreateTitle, kCreateTitleSize.cx, kCreateTitleSize.cy),
      store_(store),
      usage_(store, kCreateUsageAnchor.x, kCreateUsageAnchor.y) {
  result = 0;
}

void CBushouEditCreateDlg::Initialize() {
  guide_.SetMessage(kCreateGuide);
  guide_.Attach(this);
  const CSize screen = GetUiHost().GetScreenSize();
  // On a 1920 x 1080 screen the panel starts at (458, 309): centred across, and a little above the
  // middle because 231 is more than half of 443.
  frame_ = MakeFramedPanel(this, be::kFrameImage,
                           {screen.cx / 2 - kCreateHalfWidth, screen.cy / 2 - kCreateHalfHeight,
                            kCreateSize.cx, kCreateSize.cy});
  auto* inner = new frame_widget(frame_, kCreateInnerImage, kCreateInner.x, kCreateInner.y,
                                 kCreateInner.width, kCreateInner.height);
  inner->SetPassEventsToParent(true);
  usage_.Build(frame_);
  // An empty kept_ makes RebuildList ask the store, so the dialog opens on its current entries.
  kept_.clear();
  RebuildList();
  back_ = MakeEditButton(this, be::kBackImages, "",
                         {screen.cx / 2 - be::kButtonWidth / 2, screen.cy - kCreateBackInset,
                          be::kButtonWidth, be::kButtonHeight},
                         0, be::kBackSound);
  back_->sig_click.Connect([this](widget*) { OnBack(); });
  changed_ = false;
  fade_dialog_base::Initialize();
}

void CBushouEditCreateDlg::RebuildList() {
  if (list_ != nullptr) {
    // The tab is saved before the old list is given up, so that the new one opens on it. The old
    // list is hidden and marked for removal, not deleted here.
    kept_tab_ = list_->GetCurrentTab();
    list_->SetHidden(true);
    list_->SetRemovePending(true);
    list_ = nullptr;
  }
  std::vector<CBushou*> items;
  // A kept order wins over the store: after an edit the rows stay in place, and specials_ still
  // holds the officers of the last store listing.
  if (kept_.empty() && store_ != nullptr) {
    const bool room = store_->GetEntryCount() < static_cast<std::size_t>(kEditSlotCount);
    store_->ListEntries(items, CEditBushouStore::kListAll, room);
    guide_.SetMessage(room ? kCreateGuide : kCreateFullGuide);
    // The special officers the store offers (unlocked or present), each with its active mark.
    std::vector<CBushou*> all;
    store_->ListEntries(all, CEditBushouStore::kListWithSpecials, false);
    specials_.clear();
    for (CBushou* officer : all) {
      if (store_->IsSpecial(officer) || store_->IsContent(officer)) specials_.push_back(officer);
    }
    items.insert(items.end(), specials_.begin(), specials_.end());
  } else {
    items = kept_;
  }
  list_ = new CListCtrl<CBushou>(frame_, kCreateList.x, kCreateList.y, kCreateList.width,
                                 kCreateList.height, 1, kCreateListFlags, nullptr);
  list_->SetupWithItems(kCreateTabs, items.begin(), items.end(), &GetOfficerColumn, kept_tab_, true,
                        false);
  list_->Signal(list_signal::kSelect).Connect([this](widget*) { OnListSelect(); });
  // Special officers are shown but cannot be chosen.
  list_->SelectRowsOfItems(specials_.begin(), specials_.end(), true);
}

std::vector<CBushou*> CBushouEditCreateDlg::ListedOfficers() const {
  std::vector<CBushou*> out;
  if (list_ == nullptr) return out;
  if (column_list_widget* page = list_->GetCurrentList()) {
    std::vector<void*> rows;
    page->CollectAllItems(rows);
    for (void* row : rows) out.push_back(static_cast<CBushou*>(row));
  }
  return out;
}

void CBushouEditCreateDlg::OnListSelect() {
  // Refused during a fade and while a choice is pending. Since pending_ stays set until OnDecide
  // returns, a selection signalled during the list's rebuilding there changes nothing.
  if (list_ == nullptr || GetFadeState() != fade_state::kNone || pending_ != nullptr) return;
  std::vector<CBushou*> selected;
  list_->GetSelectedRecords(selected);
  if (selected.size() != 1 || selected[0] == nullptr) return;
  // The sheet opens on the next update, outside the list's own signal.
  pending_ = selected[0];
}

void CBushouEditCreateDlg::OnDecide(CBushou* item) {
  if (item == nullptr || store_ == nullptr) return;
  const std::vector<CBushou*> order = ListedOfficers();
  // A record means the row is an entry to edit; null means one has to be made.
  CEditBushouData* record = store_->GetRecord(store_->GetSlotOfDisplay(item));
  // The list hides while the sheet and its pages run over it.
  SetDisabled(true);
  CBushouEditDlg sheet;
  if (record != nullptr) {
    sheet.Setup(bushou_edit_dlg::kRegistered, record, store_);
    // Only a result of 1 writes to the record, so leaving the sheet in another way keeps the
    // stored values.
    if (sheet.DoModal() == 1) {
      sheet.GetResult(*record);
      store_->RefreshDisplay(record);
      changed_ = true;
    }
    // The list keeps its order and tab after a change.
    kept_ = order;
  } else {
    sheet.Setup(bushou_edit_dlg::kRegistered, nullptr, store_);
    if (sheet.DoModal() == 1) {
      auto made = std::make_unique<CEditBushouData>();
      sheet.GetResult(*made);
      made->tokuseiChosen = false;
      // Ownership of the entry moves to the store. When it gives back null, nothing is activated
      // and changed_ stays as it was.
      if (CBushou* officer =
              store_->AddImported(std::make_unique<CEditBushouEntry>(std::move(made)))) {
        store_->SetActive({officer}, true);
        // Chosen again, the new officer is edited, not created once more.
        officer->flags |= kExistingRowState;
        changed_ = true;
      }
    }
    // An entry may have been added, so the next list is read from the store again, and the guide
    // text follows the new entry count.
    kept_.clear();
  }
  // The sheet is a local object and ends with this call, so it is finalized here unless that has
  // already happened.
  if (!sheet.HasState(widget_state::kFinalized)) sheet.Finalize();
  RebuildList();
  usage_.Refresh();
  SetDisabled(false);
}

void CBushouEditCreateDlg::Update() {
  if (GetFadeState() == fade_state::kNone && !guide_shown_) {
    guide_.SetMessage(kCreateGuide);
    guide_shown_ = true;
  }
  guide_.Update();
  if (pending_ != nullptr && GetFadeState() == fade_state::kNone) {
    CBushou* item = pending_;
    OnDecide(item);
    pending_ = nullptr;
  }
  fade_dialog_base::Update();
}

void CBushouEditCreateDlg::OnBack() {
  // Once closing has begun, a further press does not reach EndModal again.
  if (GetFadeState() != fade_state::kNone || IsClosing()) return;
  EndModal(0);
}

void CBushouEditCreateDlg::OnCancel() {
  if (!IsEditCancelOptionOn()) return;
  // The back button gets its sound when it is made; this path involves no button, so it plays the
  // same sound itself.
  GetUiHost().PlaySe(be::kBackSound, 0, 3);
  OnBack();
}

void CBushouEditCreateDlg::Finalize() {
  guide_.Finalize();
  fade_dialog_base::Finalize();
}
