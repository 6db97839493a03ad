// The information list control: set-up of its lists, tabs and buttons, the notifications,
// the select-all button, the trait watch, and the info buttons' dialogs.
#include "game/ui/lists/list_ctrl.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "game/save/system_config.h"
#include "game/ui/controls/tab_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/lists/info_list_dialogs.h"
#include "game/ui/lists/list_cell_kinds.h"
#include "game/world/columns/select_column.h"

namespace {

namespace ws = widget_state;

// A tab is 10 pixels a caption letter and 17 more, at least kListMinTabWidth.
int32_t ListTabWidth(const char* caption) {
  // A null caption counts as an empty one and gets the minimum width. Up to four letters also give
  // 57 pixels (10 * 4 + 17 = 57), while five give 67.
  const auto letters = int32_t(std::strlen(caption != nullptr ? caption : ""));
  return std::max(kListMinTabWidth, 10 * letters + 17);
}

// The tabs' widths for a strip of the given width. The width per letter suits captions of a
// few wide letters; the officer lists' longer captions add up to more than a list is wide, and
// the strip ran on over whatever stood beside the list (the second list of a two-list page
// lost its own tabs under it). Such a strip is narrowed to the list, every tab in proportion:
// the captions' letters are narrower than the rule reserves, so they still fit.
std::vector<int32_t> ListTabWidths(const ListDefinition* defs, int32_t stripWidth) {
  std::vector<int32_t> widths;
  int64_t total = 0;
  // The definition array ends at the entry whose column_ids is null. That entry gets no width, so
  // the result has one width per tab, in definition order.
  for (const ListDefinition* def = defs; def->column_ids != nullptr; ++def) {
    widths.push_back(ListTabWidth(def->caption));
    total += widths.back();
  }
  // The product is formed in 64 bits and each width is rounded down, so the narrowed tabs never
  // add up to more than the strip. Widths of 57, 117 and 157 (331 in all) in a strip of 300 become
  // 51, 106 and 142, or 299. A narrowed tab may therefore fall below kListMinTabWidth.
  if (total > stripWidth && stripWidth > 0)
    for (int32_t& w : widths) w = int32_t(int64_t(w) * stripWidth / total);
  return widths;
}

// The lists of a control leave a strip below them for the button row.
constexpr int32_t kListButtonGap = 4;
// Step from one row button to the next: the 114 pixels of kListButtonWidth and 2 between them.
constexpr int32_t kListButtonSpacing = 116;
// Also the x at which the button row starts under a tabbed list, so that the row lines up with the
// pages.
constexpr int32_t kListTabPageX = 2;
constexpr int32_t kListTabPageY = 32;
constexpr int32_t kListTabStripExtra = 22;

// Returned by value, so that Update can compare a fresh copy with the stored one and notice a
// change without being told of it.
std::array<int32_t, kTraitColumnChoices> CurrentTraitColumns() {
  std::array<int32_t, kTraitColumnChoices> choices{};
  const CSystemConfig& config = CSystemConfig::GetInstance();
  for (int32_t i = 0; i < kTraitColumnChoices; ++i) choices[size_t(i)] = config.GetTraitColumn(i);
  return choices;
}

// The four thunks take the control as context and are installed only by CreateColumnList, on lists
// it has just made; both casts depend on that. They call virtual methods, so a derived control can
// override the reaction.
void ListLeaveThunk(void* user, widget* w) {
  static_cast<CListCtrlBase*>(user)->OnListLeave(static_cast<column_list_widget*>(w));
}
void ListSelectThunk(void* user, widget* w) {
  static_cast<CListCtrlBase*>(user)->OnListSelect(static_cast<column_list_widget*>(w));
}
void ListHoverThunk(void* user, widget* w) {
  static_cast<CListCtrlBase*>(user)->OnListHover(static_cast<column_list_widget*>(w));
}
void ListClickEndThunk(void* user, widget* w) {
  static_cast<CListCtrlBase*>(user)->OnListClickEnd(static_cast<column_list_widget*>(w));
}

}  // namespace

// ---- Construction ------------------------------------------------------------------------

CListCtrlBase::CListCtrlBase(widget* parentWidget, int32_t px, int32_t py, int32_t w, int32_t h,
                             int32_t selectionLimit, int32_t styleFlags,
                             row_style_callback rowColour)
    : transition_widget(parentWidget, px, py, w, h, 1),
      selection_limit_(selectionLimit),
      style_flags_(styleFlags),
      row_colour_(rowColour) {}

// The children go with the widget tree; the signals after them, last first.
CListCtrlBase::~CListCtrlBase() = default;

// The style flags alone decide this. A list that is read-only because its selection limit is below
// 1 still gets the marker column, and its other columns then start at index 1.
bool CListCtrlBase::HasMarkerColumn() const {
  return (uint32_t(style_flags_) & (row_style::kSingleSelect | row_style::kNoCheckBox)) == 0;
}

void CListCtrlBase::Setup(const ListDefinition* defs, int32_t initialTab, column_lookup_fn lookup,
                          bool withTabs, bool withSelectAll) {
  // The same two conditions under which BuildSelectAllButton makes a button, so space is kept only
  // when it will be filled. In a control 400 high the lists get 368 with the button and 400
  // without.
  const bool button = HasMarkerColumn() && withSelectAll;
  const int32_t px =
      BuildLists(defs, initialTab, lookup, withTabs, button ? kListButtonReserve : 0);
  BuildSelectAllButton(px, withSelectAll);
}

int32_t CListCtrlBase::SetupWithButtonRow(const ListDefinition* defs, int32_t initialTab,
                                          column_lookup_fn lookup, bool withTabs,
                                          bool withSelectAll) {
  // The strip is reserved even without a select-all button, because the caller places its own
  // buttons there from the returned x.
  const int32_t px = BuildLists(defs, initialTab, lookup, withTabs, kListButtonReserve);
  return BuildSelectAllButton(px, withSelectAll);
}

int32_t CListCtrlBase::BuildLists(const ListDefinition* defs, int32_t initialTab,
                                  column_lookup_fn lookup, bool withTabs, int32_t reserve) {
  has_tabs_ = withTabs ? 1 : 0;
  defs_ = defs;
  const bool marker = HasMarkerColumn();
  if (!withTabs) {
    // Only the first definition is read here, so without tabs the array needs no terminating
    // entry.
    single_ = CreateColumnList(defs[0], lookup, marker, this, 0, 0, width, height - reserve);
    return 0;
  }
  tabs_ = new tab_widget(this, 0, 0, width, height - reserve, 1);
  tabs_->SetOnTabChanged(&CListCtrlBase::OnTabChanged, this);
  tabs_->SetHidden(false);
  // Worked out before the first tab is added, so GetNextTabX still gives the start of the strip
  // and the rest of the control's width is what the tabs may share.
  const std::vector<int32_t> tabWidths = ListTabWidths(defs, width - tabs_->GetNextTabX());
  for (const ListDefinition* def = defs; def->column_ids != nullptr; ++def) {
    column_list_widget* page =
        CreateColumnList(*def, lookup, marker, tabs_, kListTabPageX, kListTabPageY,
                         width - kListTabPageX, height - reserve - kListTabPageY);
    // The index def - defs matches ListTabWidths, which walks the same definitions up to the same
    // end.
    AddStandardTab(*tabs_, page, def->caption, tabWidths[size_t(def - defs)], kListTabHeight);
    // Only the first page sets the underline width; later pages with wider or narrower rows leave
    // it as it is.
    if (def == defs) tabs_->SetUnderlineWidth(page->GetRowWidth() + kListTabStripExtra);
  }
  // Selected after the loop because initialTab is an index into the pages, which have to exist by
  // then.
  tabs_->SelectTab(initialTab);
  tabs_->SetPassEventsAll(true);
  return kListTabPageX;
}

int32_t CListCtrlBase::BuildSelectAllButton(int32_t px, bool withSelectAll) {
  // Without a button x comes back unchanged, so the caller's next button takes the free place.
  // With one, a tabbed control moves on from 2 to 118 and a single list from 0 to 116.
  if (!HasMarkerColumn() || !withSelectAll) return px;
  select_all_ = AddRowButton(kSelectAllImages, px, kListButtonWidth);
  select_all_->SetCallback(button_signal::kClick, &CListCtrlBase::OnSelectAllClicked, this);
  // The lists have no rows yet, so 0 selected is not below a bound of 0 and the clear picture is
  // set. Whoever adds rows afterwards has to call UpdateSelectAllButton again, as SetupWithRecords
  // does.
  UpdateSelectAllButton();
  return px + kListButtonSpacing;
}

image_button* CListCtrlBase::AddRowButton(const state_image_ids& images, int32_t px, int32_t w) {
  // The top is height - 32 + 4, so a button 28 high ends exactly at the control's lower edge: in a
  // control 400 high it runs from 372 to 400.
  auto* button = new image_button(this, "", px, height - kListButtonReserve + kListButtonGap, w,
                                  kListButtonHeight, images, 1, 0);
  button->SetPassEventsToParent(true);
  return button;
}

column_list_widget* CListCtrlBase::CreateColumnList(const ListDefinition& def,
                                                    column_lookup_fn lookup, bool withMarker,
                                                    widget* parentWidget, int32_t px, int32_t py,
                                                    int32_t w, int32_t h) {
  auto* list = new column_list_widget(parentWidget, px, py, w, h, def.tall_rows);
  int32_t index = 0;
  // The marker column takes index 0 and moves every defined column up by one. Code that gets a
  // column index, such as the cell style functions, has to count it.
  if (withMarker) {
    const column_desc& marker = *SelectColumn();
    list->SetColumnSimple(index++, marker.flags, 0, marker.caption, marker.width,
                          marker.value_getter, marker.text_getter, marker.less, nullptr);
  }
  for (const int32_t* id = def.column_ids; id != nullptr && *id != kColumnListEnd; ++id) {
    // The lookup has to return a descriptor for every id in the definition, since the result is
    // used at once.
    const column_desc& d = *lookup(*id);
    // A column with its own descending comparison needs the longer call; the others hand over only
    // less.
    if (d.less_desc != nullptr)
      list->SetColumn(index++, d.flags, 0, d.caption, d.width, d.value_getter, d.text_getter,
                      d.less, d.less_desc, d.caption_getter);
    else
      list->SetColumnSimple(index++, d.flags, 0, d.caption, d.width, d.value_getter, d.text_getter,
                            d.less, d.caption_getter);
  }
  uint32_t style = uint32_t(style_flags_);
  // The lock is decided here, when the list is made. SetSelectionLimit later passes on the weight
  // limit but leaves the style alone.
  if (selection_limit_ < 1) style |= row_style::kSelectLock;
  list->SetupHeader(selection_limit_, style);
  // Caption getters answer at creation, also for pages that start hidden.
  list->LayoutHeaders();
  list->cb_leave = {&ListLeaveThunk, this};
  list->cb_selection_changed = {&ListSelectThunk, this};
  list->cb_hover = {&ListHoverThunk, this};
  list->cb_release = {&ListClickEndThunk, this};
  // A null function leaves the list's own hook as it was, whereas row_style below is assigned even
  // when row_colour_ is null.
  const list_cell_functions cells = CellFunctionsOf(def.cells);
  if (cells.row_elements != nullptr) list->cell_badge_builder = cells.row_elements;
  if (cells.cell_elements != nullptr) list->cell_builder = cells.cell_elements;
  if (cells.cell_colour != nullptr) list->cell_style = cells.cell_colour;
  list->row_style = row_colour_;
  list->SetDrainEnabled(true);
  list->SetPassEventsToParent(true);
  if (withMarker) list->SetClickSound(kListMarkerClickSound);
  return list;
}

// ---- Lists -------------------------------------------------------------------------------

int32_t CListCtrlBase::GetListCount() const {
  // Before the lists are built this is 0, so the loops over all lists do nothing then.
  if (tabs_ != nullptr) return tabs_->GetPageCount();
  return single_ != nullptr ? 1 : 0;
}

column_list_widget* CListCtrlBase::GetList(int32_t index) const {
  if (tabs_ != nullptr) return static_cast<column_list_widget*>(tabs_->GetPage(index));
  return index == 0 ? single_ : nullptr;
}

column_list_widget* CListCtrlBase::GetCurrentList() const {
  // has_tabs_ starts as 1, so before the lists are built this branch runs and the null tabs_ gives
  // a null list.
  if (has_tabs_ != 0)
    return tabs_ != nullptr ? static_cast<column_list_widget*>(tabs_->GetCurrentPage()) : nullptr;
  return single_;
}

column_list_widget* CListCtrlBase::InitialList(int32_t initialTab) const {
  return has_tabs_ != 0 ? GetList(initialTab) : single_;
}

int32_t CListCtrlBase::GetCurrentTab() const {
  return has_tabs_ != 0 && tabs_ != nullptr ? tabs_->GetCurSel() : 0;
}

void* CListCtrlBase::GetCursorData() const {
  const column_list_widget* list = GetCurrentList();
  return list != nullptr ? list->GetRowData(list->GetCursorRow()) : nullptr;
}

void* CListCtrlBase::GetPointedData() const {
  const column_list_widget* list = GetCurrentList();
  return list != nullptr ? list->GetCurrentData() : nullptr;
}

void CListCtrlBase::SetSelectionLimit(int32_t n) {
  // Stored as well as passed on, because SelectAllBound and SelectAll read the member, and lists
  // created later take their limit from it.
  selection_limit_ = n;
  for (int32_t i = 0; i < GetListCount(); ++i) GetList(i)->SetMaxSelectionWeight(n);
}

void CListCtrlBase::InvalidateAllRows() {
  for (int32_t i = 0; i < GetListCount(); ++i) GetList(i)->InvalidateRows();
}

// ---- Widget operations -------------------------------------------------------------------

void CListCtrlBase::Initialize() {
  // Without this snapshot the zeros the array starts with would be compared in the first Update,
  // and real choices would look like a change.
  trait_columns_ = CurrentTraitColumns();
  widget::Initialize();
}

void CListCtrlBase::Finalize() { widget::Finalize(); }

void CListCtrlBase::Update() {
  // A hidden control keeps its old snapshot, so a trait choice changed meanwhile is noticed in the
  // first Update after it is shown again.
  if (!HasState(ws::kInitialized) || HasState(ws::kFinalized) || HasState(ws::kHidden)) return;
  const std::array<int32_t, kTraitColumnChoices> now = CurrentTraitColumns();
  if (now != trait_columns_) {
    trait_columns_ = now;
    RefreshTraitColumns();
  }
  transition_widget::Update();
}

// Every page, shown or not: the rows fetch their texts again and the headers ask their
// caption getters again.
void CListCtrlBase::RefreshTraitColumns() {
  for (int32_t i = 0; i < GetListCount(); ++i) {
    column_list_widget* list = GetList(i);
    list->InvalidateRows();
    list->LayoutHeaders();
    list->Refresh();
  }
}

void CListCtrlBase::OnRButtonUp(const input_event& event) {
  Fire(list_signal::kRightButtonUp);
  widget::OnRButtonUp(event);
}

void CListCtrlBase::SetRemovePending(bool on) {
  if (on)
    RequestClose();
  else
    CancelClose();
}

void CListCtrlBase::SetVisible(bool on) {
  if (tabs_ != nullptr) {
    for (int32_t i = 0; i < tabs_->GetPageCount(); ++i) {
      tabs_->GetPage(i)->SetVisibleBit(on);
      if (image_button* tab = tabs_->GetTabButton(i)) tab->SetVisibleBit(on);
    }
    tabs_->SetVisibleBit(on);
  } else if (single_ != nullptr) {
    single_->SetVisibleBit(on);
  }
  SetVisibleBit(on);
}

// ---- Notifications -----------------------------------------------------------------------

void CListCtrlBase::Fire(list_signal which) {
  // The enum value indexes both arrays, so the order of list_signal and kListSignalCount have to
  // change together. Listeners receive the control, not the column list that caused the
  // notification.
  signals_[size_t(which)](this);
  callbacks[size_t(which)].Call(this);
}

void CListCtrlBase::OnListLeave(column_list_widget*) { Fire(list_signal::kLeave); }
void CListCtrlBase::OnListNotify(column_list_widget*) { Fire(list_signal::kNotify); }

void CListCtrlBase::OnListSelect(column_list_widget*) {
  // Done before the signal, so that listeners already find the button's picture in step with the
  // selection.
  UpdateSelectAllButton();
  Fire(list_signal::kSelect);
}

void CListCtrlBase::OnListHover(column_list_widget*) { Fire(list_signal::kHover); }

void CListCtrlBase::OnListClickEnd(column_list_widget*) {
  UpdateSelectAllButton();
  Fire(list_signal::kClickEnd);
}

// The shown page takes over the rows of the page shown before, with their selection, scroll
// offset and cursor; the old page drops its rows in the background.
void CListCtrlBase::OnTabChanged(void* user, widget*) {
  auto* control = static_cast<CListCtrlBase*>(user);
  auto* previous = static_cast<column_list_widget*>(control->tabs_->GetPreviousPage());
  auto* current = static_cast<column_list_widget*>(control->tabs_->GetCurrentPage());
  // Rows live on one page at a time, which is why set-up fills only the initial one. With no
  // previous page, or the same page chosen again, there is nothing to copy. The signal follows in
  // every case, after the copy, so listeners can read the rows from the current page.
  if (previous != nullptr && current != nullptr && previous != current)
    current->CopyRowsFrom(*previous);
  control->Fire(list_signal::kTabChange);
}

// ---- Select all --------------------------------------------------------------------------

int32_t CListCtrlBase::SelectAllBound() const {
  const column_list_widget* list = GetCurrentList();
  if (list == nullptr) return 0;
  // With rows of weight 1, 30 rows of which 4 are locked give 26 under a limit of 50, and 10 under
  // a limit of 10.
  return std::min(list->GetRecordCount() - list->CountLocked(), selection_limit_);
}

void CListCtrlBase::UpdateSelectAllButton() {
  if (select_all_ == nullptr) return;
  const column_list_widget* list = GetCurrentList();
  // ToggleSelectAll makes the same comparison, so a click does what the picture shows; change both
  // together.
  const bool below = list != nullptr && list->GetSelectedWeight() < SelectAllBound();
  select_all_->SetImages(below ? kSelectAllImages : kClearAllImages);
}

void CListCtrlBase::ToggleSelectAll() {
  const column_list_widget* list = GetCurrentList();
  if (list == nullptr) return;
  if (list->GetSelectedWeight() < SelectAllBound())
    SelectAll();
  else
    ClearSelection();
}

void CListCtrlBase::SelectAll() {
  column_list_widget* list = GetCurrentList();
  if (list == nullptr) return;
  // Flushed before the loop, so that the row count and indices are read after pending changes.
  list->FlushPending();
  for (int32_t i = 0; i < list->GetRowCount(); ++i) {
    // The weight is read again before each row, so rows already selected count towards the limit:
    // with a limit of 3 and one row selected, at most two more of weight 1 are added.
    if (list->GetSelectedWeight() >= selection_limit_) break;
    list->FocusRowsOfData(list->GetRowData(i), true, true);
  }
  UpdateSelectAllButton();
  // Sent once after the loop, so a listener sees a finished click whether the button or other code
  // asked for the selection.
  Fire(list_signal::kClickEnd);
}

void CListCtrlBase::ClearSelection() {
  column_list_widget* list = GetCurrentList();
  if (list == nullptr) return;
  list->FlushPending();
  // Goes through every row with no look at the limit, since deselecting cannot exceed it.
  for (int32_t i = 0; i < list->GetRowCount(); ++i)
    list->FocusRowsOfData(list->GetRowData(i), false, true);
  UpdateSelectAllButton();
  Fire(list_signal::kClickEnd);
}

void CListCtrlBase::OnSelectAllClicked(void* user, widget*) {
  static_cast<CListCtrlBase*>(user)->ToggleSelectAll();
}

// ---- Info buttons --------------------------------------------------------------------------

void CInfoListButtons::Build(CListCtrlBase& control, int32_t px) {
  // The control is kept by pointer and the buttons keep this object as their context, so neither
  // may move or go away while the buttons can be clicked.
  control_ = &control;
  details_ = control.AddRowButton(kDetailsImages, px, kListButtonWidth);
  details_->SetCallback(button_signal::kClick, &CInfoListButtons::OnDetailsClicked, this);
  // In a tabbed control with a select-all button px is 118, so this button starts at 234.
  trait_sort_ =
      control.AddRowButton(kTraitSortImages, px + kListButtonSpacing, kTraitSortButtonWidth);
  trait_sort_->SetCallback(button_signal::kClick, &CInfoListButtons::OnTraitSortClicked, this);
}

void CInfoListButtons::OpenDetails() {
  column_list_widget* list = control_ != nullptr ? control_->GetCurrentList() : nullptr;
  if (list == nullptr) return;
  std::vector<void*> records;
  list->CollectAllItems(records);
  if (records.empty()) return;
  // Both early returns come before this line, so each disabling is paired with the enabling below.
  if (owner_ != nullptr) owner_->SetDisabled(true);
  GetInfoListDialogs().RunDetailsInfoDialog(kDetailsDialogMode, 1, records, list->GetScrollOffset(),
                                            1);
  if (owner_ != nullptr) owner_->SetDisabled(false);
}

void CInfoListButtons::OpenTraitSort() {
  if (owner_ != nullptr) owner_->SetDisabled(true);
  // Nothing is refreshed here: if the trait columns differ afterwards, the control's Update finds
  // out by its snapshot.
  GetInfoListDialogs().RunTokuseiSortSettingDialog();
  if (owner_ != nullptr) owner_->SetDisabled(false);
}

void CInfoListButtons::OnDetailsClicked(void* user, widget*) {
  // The context is the CInfoListButtons object given in Build, not the control as in
  // OnSelectAllClicked.
  static_cast<CInfoListButtons*>(user)->OpenDetails();
}

void CInfoListButtons::OnTraitSortClicked(void* user, widget*) {
  static_cast<CInfoListButtons*>(user)->OpenTraitSort();
}
