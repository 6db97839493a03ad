// The officer editor's export/import and previous-title screens.
#include "game/screens/editor/bushou_edit_file_dlgs.h"

#include <algorithm>
#include <cstring>

#include "game/resource/get_msg.h"
#include "game/save/edit_bushou_store.h"
#include "game/screens/editor/bushou_edit_manage_dlgs.h"
#include "game/screens/startup/framed_panel.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/dialogs/message_boxes.h"
#include "game/world/columns/column_desc.h"
#include "game/world/columns/list_definition.h"
#include "game/world/officers/bushou.h"

namespace {

namespace be = bushou_edit;

// ---- the file list ----------------------------------------------------------------------

const EditFileRecord& FileOf(void* record) { return *static_cast<const EditFileRecord*>(record); }
// The text belongs to the record, so the pointer is good only while that entry of the file vector
// stays in place.
const char* FileNameText(void* record) { return FileOf(record).name.c_str(); }
const char* FileFolderText(void* record) { return FileOf(record).folder.c_str(); }
// Plain string order compares bytes, so capitals come before small letters: "Zeta" sorts ahead of
// "alpha".
bool FileNameLess(const list_row_state& a, const list_row_state& b) {
  return FileOf(a.data).name < FileOf(b.data).name;
}
bool FileFolderLess(const list_row_state& a, const list_row_state& b) {
  return FileOf(a.data).folder < FileOf(b.data).folder;
}
std::int32_t FileKind(void* record) { return FileOf(record).kind; }

constexpr int32_t kFileNameColumn = 0;
constexpr int32_t kFileFolderColumn = 1;
constexpr column_desc kFileColumns[] = {
    {COLUMN_LEFT, 246, "File", &FileNameText, &FileNameLess, nullptr, &FileKind},
    {COLUMN_LEFT, 542, "Folder", &FileFolderText, &FileFolderLess, nullptr, &FileKind},
};
// An id doubles as the index into kFileColumns. Other ids get the end record, so nothing is read
// past the two entries.
const column_desc* GetFileColumn(std::int32_t id) {
  return id == kFileNameColumn || id == kFileFolderColumn ? &kFileColumns[id] : &COLUMN_END_RECORD;
}
constexpr int32_t kFileColumnIds[] = {kFileNameColumn, kFileFolderColumn, kColumnListEnd};
constexpr ListDefinition kFileTabs[] = {{kFileColumnIds, "Basic", list_cell_kind::kPlain}, {}};

// The rows are pointers into the caller's vector. That vector must not be cleared, grown or
// destroyed while the list exists, which is why BuildLoadView drops its list before scanning
// again.
CListCtrl<EditFileRecord>* MakeFileList(widget* parent, const layout_rect& rect,
                                        std::vector<EditFileRecord>& files) {
  // The player can mark no more files than exist or than the selection limit allows. The minimum
  // is taken before narrowing to int32_t.
  const auto limit = static_cast<int32_t>(std::min<std::size_t>(files.size(), kEditSelectionLimit));
  auto* list = new CListCtrl<EditFileRecord>(parent, rect.x, rect.y, rect.width, rect.height, limit,
                                             0, nullptr);
  std::vector<EditFileRecord*> rows;
  for (EditFileRecord& file : files) rows.push_back(&file);
  list->SetupWithItems(kFileTabs, rows.begin(), rows.end(), &GetFileColumn, 0, true, false);
  return list;
}

// ---- shared layout ----------------------------------------------------------------------

constexpr CSize kFileTitle{368, 32};
constexpr layout_rect kCountBox{641, 12, 329, 22};
constexpr layout_rect kCountLabel{652, 13, 180, 20};
constexpr layout_rect kCountValue{870, 13, 90, 20};
constexpr const char* kInGameCount = "In-game Created Officers";
constexpr const char* kOutOfGameCount = "Out-of-game Created Officers";
constexpr int32_t kFullGuide = 19621;
constexpr int32_t kTooManyGuide = 19743;
constexpr int32_t kLoadGuide = 19737;
constexpr int32_t kImported = 19739;
constexpr int32_t kNoFileChosen = 19662;
// OnExecuteEnter adds the selection to the registered officers and compares with this number: 995
// and 5 fit, 995 and 6 do not.
constexpr int32_t kMaxRegistered = 1000;

// ---- export/import ----------------------------------------------------------------------

constexpr int32_t kFileIoTitle = 31453;
constexpr layout_rect kFileSide{14, 12, 130, 418};
constexpr int32_t kFileSideImage = 31368;
constexpr layout_rect kFileInner{154, 36, 816, 362};
constexpr int32_t kFileInnerImage = 29497;
constexpr layout_rect kFileList{154, 12, 836, 380};
constexpr std::array<int32_t, 4> kFileTabImages = {31569, 31570, 31571, 31572};
// Indexed by view number like the labels. Load is drawn below Output although it comes first in
// the table.
constexpr layout_rect kFileTabRects[2] = {{33, 62, 92, 26}, {33, 22, 92, 26}};
constexpr const char* kFileTabLabels[2] = {"Load", "Output"};
constexpr int32_t kTabHoverSound = 57;
constexpr int32_t kOutputGuide = 19736;
constexpr int32_t kTooManyFilesGuide = 19746;
constexpr int32_t kExported = 19738;
constexpr int32_t kLinksQuestion = 19661;
constexpr int32_t kNoOfficerChosen = 19659;
constexpr int32_t kNoRoomForFiles = 19660;
constexpr int32_t kNoRoomForOfficers = 19663;
constexpr int32_t kNoFiles = 19664;
constexpr const char* kExportFailed = "Some officer files could not be written.";

// ---- previous title ---------------------------------------------------------------------

constexpr int32_t kPrevTitle = 31455;
constexpr layout_rect kPrevList{14, 12, 976, 418};
constexpr std::array<int32_t, 4> kPrevExecuteImages = {31127, 31128, 31129, 31130};
constexpr int32_t kPrevFits = 19665;
constexpr int32_t kPrevNoRoom = 19747;

// Builds the count box and returns its number widget for RefreshCount to fill. The label is handed
// back on request, which the export/import screen needs because its caption changes with the view.
framed_text_widget* MakeCounter(widget* frame, const char* caption,
                                framed_text_widget** label = nullptr) {
  auto* box = new frame_widget(frame, be::kCountFrame, kCountBox.x, kCountBox.y, kCountBox.width,
                               kCountBox.height);
  box->SetPassEventsToParent(true);
  framed_text_widget* made = MakeEditCaption(frame, -1, caption, {}, kCountLabel);
  if (label != nullptr) *label = made;
  return MakeEditCaption(frame, -1, "", {}, kCountValue, be::kValueLook);
}

// Asks the list afresh at each call, so no stored count can go stale. A null list, as when the
// other view is open, counts as nothing selected.
template <class T>
int32_t SelectedIn(const CListCtrl<T>* list) {
  if (list == nullptr) return 0;
  std::vector<T*> selected;
  list->GetSelectedRecords(selected);
  return static_cast<int32_t>(selected.size());
}

}  // namespace

// ---- CBushouEditFileIODlg ---------------------------------------------------------------

CBushouEditFileIODlg::CBushouEditFileIODlg(CEditBushouStore* store)
    : fade_dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy, true),
      guide_(kFileIoTitle, kFileTitle.cx, kFileTitle.cy),
      store_(store) {
  result = 0;
}

// Folders, files and officers are read before the first view is chosen, since the choice depends
// on them. Changing view later rebuilds the list instead of keeping two.
void CBushouEditFileIODlg::Initialize() {
  guide_.Attach(this);
  if (store_ != nullptr) folders_ = store_->GetFolders();
  frame_ = MakeEditListFrame(this, kFileInner, kFileInnerImage);
  auto* side = new frame_widget(frame_, kFileSideImage, kFileSide.x, kFileSide.y, kFileSide.width,
                                kFileSide.height);
  side->SetPassEventsToParent(true);
  for (int32_t view : {kEditLoadView, kEditOutputView}) {
    image_button* tab =
        MakeEditButton(frame_, kFileTabImages, kFileTabLabels[view], kFileTabRects[view], view);
    tab->enter_sound = kTabHoverSound;
    tab->sig_click.Connect([this, view](widget*) { ShowView(view); });
    tabs_[static_cast<std::size_t>(view)] = tab;
  }
  // The helper returns the execute button first and the back button second; swapping the names in
  // the tie would swap their handlers.
  std::tie(execute_, back_) = MakeEditListButtons(this, be::kOkImages);
  execute_->sig_click.Connect([this](widget*) { OnExecute(); });
  execute_->sig_enter.Connect([this](widget*) { OnExecuteEnter(); });
  execute_->sig_leave.Connect([this](widget*) { over_execute_ = false; });
  back_->sig_click.Connect([this](widget*) {
    if (!IsClosing()) EndModal(0);
  });
  count_value_ = MakeCounter(frame_, kOutOfGameCount, &count_label_);
  Rescan();
  if (store_ != nullptr) store_->ListEntries(officers_, CEditBushouStore::kListOwn, false);
  // Load opens first only when there are files and no own officers. Five files and no officers
  // give Load; five files and two officers, or nothing at all, give Output.
  view_ = !files_.empty() && officers_.empty() ? kEditLoadView : kEditOutputView;
  // The builders are called directly because ShowView returns at once when the requested view
  // equals view_, which was just set.
  if (view_ == kEditOutputView)
    BuildOutputView();
  else
    BuildLoadView();
  fade_dialog_base::Initialize();
}

// Rebuilds files_ with the own officer files first and the base ones after them. Clearing the
// vector invalidates the rows of an open file list, so that list must be gone by now.
void CBushouEditFileIODlg::Rescan() {
  files_.clear();
  ScanOfficerFiles(folders_, kOwnOfficerFile, files_);
  ScanOfficerFiles(folders_, kBaseOfficerFile, files_);
}

void CBushouEditFileIODlg::DropLists() {
  DropEditList(officer_list_);
  DropEditList(file_list_);
}

// Reads the officers again on each opening, so officers imported meanwhile appear. Own officers go
// to officers_ and the rest to specials_; this split later decides who counts as selected and who
// is written.
void CBushouEditFileIODlg::BuildOutputView() {
  DropLists();
  if (store_ != nullptr) {
    store_->ListEntries(officers_, CEditBushouStore::kListOwn, false);
    std::vector<CBushou*> all;
    store_->ListEntries(all, CEditBushouStore::kListWithSpecials, false);
    specials_.clear();
    // The wider listing also contains the own officers, who are already in officers_. Taking just
    // special and content officers keeps them from appearing twice.
    for (CBushou* officer : all)
      if (store_->IsSpecial(officer) || store_->IsContent(officer)) specials_.push_back(officer);
  }
  std::vector<CBushou*> rows = officers_;
  rows.insert(rows.end(), specials_.begin(), specials_.end());
  // The limit counts own officers alone: with 3 own and 12 special rows, it is at most 3.
  const auto limit =
      static_cast<int32_t>(std::min<std::size_t>(officers_.size(), kEditSelectionLimit));
  officer_list_ = MakeEditOfficerList(frame_, kFileList, limit, rows, 0);
  // Special officers are shown but cannot be exported.
  officer_list_->SelectRowsOfItems(specials_.begin(), specials_.end(), true);
  // This must be set before RefreshCount, which picks its caption and numbers by view_.
  view_ = kEditOutputView;
  RefreshCount();
}

void CBushouEditFileIODlg::BuildLoadView() {
  // The old list points into files_, so it has to go before Rescan clears that vector.
  DropLists();
  Rescan();
  file_list_ = MakeFileList(frame_, kFileList, files_);
  view_ = kEditLoadView;
  RefreshCount();
}

// Clicking the tab of the open view does nothing, so the list and its selection survive.
void CBushouEditFileIODlg::ShowView(int32_t view) {
  if (view == view_ || IsClosing()) return;
  if (view == kEditOutputView) {
    BuildOutputView();
    guide_.SetMessage(kOutputGuide);
  } else {
    BuildLoadView();
    guide_.SetMessage(kLoadGuide);
  }
}

// The number shown is the one that the view's action raises: Output shows the officer files
// against their limit, Load the created officers against the store's capacity.
void CBushouEditFileIODlg::RefreshCount() {
  if (count_label_ == nullptr || count_value_ == nullptr) return;
  if (view_ == kEditOutputView) {
    count_label_->SetText(kOutOfGameCount);
    count_value_->SetText(
        FormatEditCount(static_cast<int32_t>(files_.size()), kOfficerFileLimit).c_str());
  } else {
    count_label_->SetText(kInGameCount);
    count_value_->SetText(store_ != nullptr
                              ? FormatEditCount(store_->GetCreatedCount(), store_->GetCapacity())
                              : std::string());
  }
}

const char* CBushouEditFileIODlg::GetCountText() const {
  return count_value_ != nullptr ? count_value_->GetText() : "";
}

// In the Output view, rows of special officers may be among the selected records, so the count
// takes those found in officers_. Two own and four special officers selected give 2.
int32_t CBushouEditFileIODlg::SelectedCount() const {
  if (view_ != kEditOutputView) return SelectedIn(file_list_);
  std::vector<CBushou*> selected;
  if (officer_list_ != nullptr) officer_list_->GetSelectedRecords(selected);
  return static_cast<int32_t>(std::count_if(selected.begin(), selected.end(), [this](CBushou* o) {
    return std::find(officers_.begin(), officers_.end(), o) != officers_.end();
  }));
}

// Update uses this to enable the button and OnExecute to check the click, so both follow one rule.
bool CBushouEditFileIODlg::CanRun() const {
  const int32_t registered = store_ != nullptr ? store_->GetCreatedCount() : 0;
  return CanExecute(view_, SelectedCount(), static_cast<int32_t>(files_.size()), registered);
}

// Tells why the button would refuse. The flag stops Update from replacing the message on the next
// frame, and leaving the button clears it.
void CBushouEditFileIODlg::OnExecuteEnter() {
  over_execute_ = true;
  const int32_t selected = SelectedCount();
  const auto files = static_cast<int32_t>(files_.size());
  const int32_t registered = store_ != nullptr ? store_->GetCreatedCount() : 0;
  int32_t message = -1;
  // The first reason that applies wins, so an empty folder is reported before an empty selection.
  if (view_ == kEditLoadView) {
    if (files == 0)
      message = kNoFiles;
    else if (selected == 0)
      message = kNoFileChosen;
    else if (selected + registered > kMaxRegistered)
      message = kNoRoomForOfficers;
    else if (selected > kEditSelectionLimit)
      message = kTooManyGuide;
  } else if (selected == 0) {
    message = kNoOfficerChosen;
  } else if (selected + files > kOfficerFileLimit) {
    message = kNoRoomForFiles;
  } else if (selected > kEditSelectionLimit) {
    message = kTooManyGuide;
  }
  // With no reason to refuse, the message on screen stays as it was.
  if (message != -1) guide_.SetMessage(message);
}

void CBushouEditFileIODlg::OnExecute() {
  if (IsClosing() || GetFadeState() != fade_state::kNone || !CanRun()) return;
  if (view_ == kEditOutputView)
    ExportSelected();
  else
    ImportSelected();
}

// Collects the records of the selected own officers, asks once if needed, then writes them.
// Special officers and officers without a record are passed over, so the number of records can be
// lower than the selection.
void CBushouEditFileIODlg::ExportSelected() {
  std::vector<CBushou*> selected;
  officer_list_->GetSelectedRecords(selected);
  std::vector<const CEditBushouData*> records;
  bool links = false;
  for (CBushou* officer : selected) {
    if (std::find(officers_.begin(), officers_.end(), officer) == officers_.end()) continue;
    const CEditBushouData* record = store_->GetRecord(store_->GetSlotOfDisplay(officer));
    if (record == nullptr) continue;
    // One linked record is enough to raise the question, and it is asked once for the whole batch.
    // Answering no writes nothing.
    links = links || HasRegisteredLinks(*record);
    records.push_back(record);
  }
  if (records.empty() || (links && !AskYesNo(GetMsg(kLinksQuestion)))) return;
  const std::vector<EditFileRecord> written = ExportOfficers(records, folders_);
  // The new files are added without another scan, so 4 files and 3 written ones count as 7.
  // Growing the vector harms no rows here, because the Output view has dropped the file list.
  files_.insert(files_.end(), written.begin(), written.end());
  // Only files written whole are counted; a refused write is told on its own.
  if (!written.empty()) ShowMessageList(GetMsg(kExported, static_cast<int32_t>(written.size())));
  // Both messages can follow each other: with 5 records and 3 files written, the player is told of
  // the 3 and then of the failure.
  if (written.size() < records.size()) ShowMessageList(kExportFailed);
  RefreshCount();
}

void CBushouEditFileIODlg::ImportSelected() {
  std::vector<EditFileRecord*> selected;
  file_list_->GetSelectedRecords(selected);
  // The entries are copied by value, so they do not depend on files_, which BuildLoadView clears
  // at the end.
  std::vector<EditFileRecord> chosen;
  for (const EditFileRecord* file : selected) chosen.push_back(*file);
  if (chosen.empty()) return;
  const std::vector<CBushou*> added = ImportFiles(*store_, chosen, folders_.documents);
  // The total runs over all imports made on this screen and counts officers added, not files
  // chosen.
  imported_ += static_cast<int32_t>(added.size());
  if (!added.empty()) ShowMessageList(GetMsg(kImported, static_cast<int32_t>(added.size())));
  // The own officers are read again to include the new ones, then the view is rebuilt, which
  // renews the file list and the count.
  store_->ListEntries(officers_, CEditBushouStore::kListOwn, false);
  BuildLoadView();
}

// The selection can change at any time, so the button state is worked out each frame. The standing
// guide is set here too, except during a fade or while the pointer is on the execute button.
void CBushouEditFileIODlg::Update() {
  if (execute_ != nullptr) execute_->SetEnabled(CanRun());
  if (!over_execute_ && GetFadeState() == fade_state::kNone && store_ != nullptr) {
    const int32_t selected = SelectedCount();
    if (view_ == kEditLoadView) {
      // A full store takes precedence over a full selection, and the normal guide appears when
      // neither applies.
      guide_.SetMessage(store_->GetCreatedCount() >= store_->GetCapacity() ? kFullGuide
                        : selected >= kEditSelectionLimit                  ? kTooManyGuide
                                                                           : kLoadGuide);
    } else {
      guide_.SetMessage(static_cast<int32_t>(files_.size()) >= kOfficerFileLimit
                            ? kTooManyFilesGuide
                        : selected >= kEditSelectionLimit ? kTooManyGuide
                                                          : kOutputGuide);
    }
  }
  guide_.Update();
  fade_dialog_base::Update();
}

// Leaving asks nothing, because exports and imports take effect when they are executed.
void CBushouEditFileIODlg::OnCancel() {
  if (IsClosing() || !IsEditCancelOptionOn()) return;
  GetUiHost().PlaySe(be::kBackSound, 0, 3);
  EndModal(0);
}

void CBushouEditFileIODlg::Finalize() {
  guide_.Finalize();
  fade_dialog_base::Finalize();
}

// ---- CBushouEditKakushinDlg -------------------------------------------------------------

CBushouEditKakushinDlg::CBushouEditKakushinDlg(CEditBushouStore* store)
    : fade_dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy, true),
      guide_(kPrevTitle, kFileTitle.cx, kFileTitle.cy),
      store_(store) {
  result = 0;
}

void CBushouEditKakushinDlg::Initialize() {
  guide_.Attach(this);
  if (store_ != nullptr) folders_ = store_->GetFolders();
  frame_ = MakeEditListFrame(this, {}, -1);
  // The files are scanned once, before the list is made. files_ is not changed after that, so the
  // list's row pointers stay good through repeated imports.
  ScanPrevTitleFiles(folders_, files_);
  list_ = MakeFileList(frame_, kPrevList, files_);
  std::tie(execute_, back_) = MakeEditListButtons(this, kPrevExecuteImages);
  execute_->sig_click.Connect([this](widget*) { OnExecute(); });
  execute_->sig_enter.Connect([this](widget*) {
    over_execute_ = true;
    const int32_t selected = SelectedCount();
    const int32_t registered = store_ != nullptr ? store_->GetCreatedCount() : 0;
    // Unlike the export/import screen, hovering sets a message in all cases. With 990 registered,
    // 10 selected files fit exactly and 11 do not.
    guide_.SetMessage(selected == 0                             ? kNoFileChosen
                      : selected + registered <= kMaxRegistered ? kPrevFits
                                                                : kPrevNoRoom);
  });
  execute_->sig_leave.Connect([this](widget*) { over_execute_ = false; });
  back_->sig_click.Connect([this](widget*) {
    if (!IsClosing()) EndModal(0);
  });
  count_value_ = MakeCounter(frame_, kInGameCount);
  RefreshCount();
  fade_dialog_base::Initialize();
}

int32_t CBushouEditKakushinDlg::SelectedCount() const { return SelectedIn(list_); }

void CBushouEditKakushinDlg::RefreshCount() {
  // Without a store the count keeps the empty text it was made with.
  if (count_value_ != nullptr && store_ != nullptr)
    count_value_->SetText(
        FormatEditCount(store_->GetCreatedCount(), store_->GetCapacity()).c_str());
}

const char* CBushouEditKakushinDlg::GetCountText() const {
  return count_value_ != nullptr ? count_value_->GetText() : "";
}

void CBushouEditKakushinDlg::OnExecute() {
  // Without a store the click is dropped before anything is read from it.
  if (IsClosing() || GetFadeState() != fade_state::kNone || store_ == nullptr) return;
  // The limit follows the store's live count, imports made here included.
  if (!CanImportPrev(SelectedCount(), store_->GetCreatedCount())) return;
  std::vector<EditFileRecord*> selected;
  list_->GetSelectedRecords(selected);
  // The import takes a vector of records, so the selected entries are copied out of the list's
  // pointers.
  std::vector<EditFileRecord> chosen;
  for (const EditFileRecord* file : selected) chosen.push_back(*file);
  const std::vector<CBushou*> added = ImportPrevFiles(*store_, chosen, folders_.documents);
  imported_ += static_cast<int32_t>(added.size());
  if (!added.empty()) ShowMessageList(GetMsg(kImported, static_cast<int32_t>(added.size())));
  // The count alone is renewed. The file list is not rebuilt, and the next click is measured
  // against the higher officer count.
  RefreshCount();
}

void CBushouEditKakushinDlg::Update() {
  // The same test guards OnExecute, so the button's look and its action agree.
  if (execute_ != nullptr && store_ != nullptr)
    execute_->SetEnabled(CanImportPrev(SelectedCount(), store_->GetCreatedCount()));
  // While the pointer is on the execute button, the message from its enter handler stays;
  // otherwise the guide follows the store and the selection each frame.
  if (!over_execute_ && GetFadeState() == fade_state::kNone && store_ != nullptr) {
    guide_.SetMessage(store_->GetCreatedCount() >= kMaxRegistered ? kFullGuide
                      : SelectedCount() >= kEditSelectionLimit    ? kTooManyGuide
                                                                  : kLoadGuide);
  }
  guide_.Update();
  fade_dialog_base::Update();
}

void CBushouEditKakushinDlg::OnCancel() {
  // The cancel option governs this path but not the back button, which closes the screen directly.
  if (IsClosing() || !IsEditCancelOptionOn()) return;
  GetUiHost().PlaySe(be::kBackSound, 0, 3);
  EndModal(0);
}

void CBushouEditKakushinDlg::Finalize() {
  guide_.Finalize();
  fade_dialog_base::Finalize();
}
