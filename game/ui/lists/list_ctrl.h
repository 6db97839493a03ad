// The information list control: the one widget through which screens show world records as
// sortable multi-column rows. CListCtrlBase owns one column list, or a tab widget with one
// column list page per list definition, builds each column from a column id through the
// caller's column lookup, adds the marker column and a select-all button to multi-selection
// lists, turns the column lists' notifications into seven signals (each followed by its
// (function, context) pair) and refreshes every row and header when the player changes the
// trait-column choices. CListCtrl adds the typed operations that fill, select and read rows
// from ranges of records; CInfoListCtrl adds the details and trait-sort buttons.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/ui/controls/image_button.h"
#include "game/ui/controls/transition_widget.h"
#include "game/ui/core/widget_signal.h"
#include "game/ui/lists/column_list_widget.h"
#include "game/world/columns/column_desc.h"
#include "game/world/columns/list_definition.h"

class tab_widget;

namespace widget_type {
inline constexpr int32_t kListCtrl = 56;
inline constexpr int32_t kListCtrlBase = 57;
}  // namespace widget_type

// The seven notifications, in the order of their signals and callback pairs.
enum class list_signal : int32_t {
  kLeave,
  kNotify,
  kSelect,
  kHover,
  kClickEnd,
  kRightButtonUp,
  kTabChange,
};
inline constexpr int32_t kListSignalCount = 7;

// The picture sets of the buttons (normal, disabled, hover, lit; no extras).
inline constexpr state_image_ids kSelectAllImages = {29510, 29511, 29512, 29513, -1, -1};
inline constexpr state_image_ids kClearAllImages = {29506, 29507, 29508, 29509, -1, -1};
inline constexpr state_image_ids kDetailsImages = {29514, 29515, 29516, 29517, -1, -1};
inline constexpr state_image_ids kTraitSortImages = {31792, 31793, 31794, 31795, -1, -1};
inline constexpr int32_t kListButtonWidth = 114;
inline constexpr int32_t kTraitSortButtonWidth = 144;
inline constexpr int32_t kListButtonHeight = 28;
// The strip a button row takes below the lists.
inline constexpr int32_t kListButtonReserve = 32;
inline constexpr int32_t kListTabHeight = 28;
inline constexpr int32_t kListMinTabWidth = 57;
// Rows of multi-selection lists click with this sound.
inline constexpr int32_t kListMarkerClickSound = 61;
// The six trait-column choices of the system options.
inline constexpr int32_t kTraitColumnChoices = 6;
// What the details button opens the details dialog with.
inline constexpr int32_t kDetailsDialogMode = 11;

class CListCtrlBase : public transition_widget {
 public:
  // selectionLimit below 1 makes every list read-only; styleFlags go to every list, and with
  // neither bit 0 nor bit 3 the lists get the marker column; rowColour styles whole rows.
  CListCtrlBase(widget* parent, int32_t x, int32_t y, int32_t width, int32_t height,
                int32_t selectionLimit, int32_t styleFlags, row_style_callback rowColour);
  ~CListCtrlBase() override;

  int32_t GetTypeId() const override { return widget_type::kListCtrlBase; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kListCtrlBase || transition_widget::IsKindOf(id);
  }
  // Takes the trait-column snapshot.
  void Initialize() override;
  void Finalize() override;
  // While initialized, not finalized and not disabled: the trait watch, then the transition.
  void Update() override;
  // Signal 6, then the usual handling.
  void OnRButtonUp(const input_event& event) override;

  virtual void SetRemovePending(bool on);
  // The visible bit of every page and tab button, the tab widget or the single list, and the
  // control.
  virtual void SetVisible(bool on);
  virtual void OnListLeave(column_list_widget* list);
  virtual void OnListNotify(column_list_widget* list);
  // The select-all button follows first.
  virtual void OnListSelect(column_list_widget* list);
  virtual void OnListHover(column_list_widget* list);
  // The select-all button follows first.
  virtual void OnListClickEnd(column_list_widget* list);

  // Builds the lists once, before Initialize: one per definition up to the one without
  // column ids (only the first without tabs).
  void Setup(const ListDefinition* defs, int32_t initialTab, column_lookup_fn lookup, bool withTabs,
             bool withSelectAll);
  // Setup with the button strip reserved whatever the other arguments: the x at which the
  // next button of the row goes (after the select-all button when there is one).
  int32_t SetupWithButtonRow(const ListDefinition* defs, int32_t initialTab,
                             column_lookup_fn lookup, bool withTabs, bool withSelectAll);
  column_list_widget* CreateColumnList(const ListDefinition& def, column_lookup_fn lookup,
                                       bool withMarker, widget* parentWidget, int32_t px,
                                       int32_t py, int32_t w, int32_t h);

  // The shown page, or the single list; null before Setup.
  column_list_widget* GetCurrentList() const;
  int32_t GetCurrentTab() const;
  // The record of the cursor row; null when none.
  void* GetCursorData() const;
  // The hovered row's record while the pointer is over a row, else the first selected one's,
  // else the cursor row's; null when none.
  void* GetPointedData() const;
  void SetSelectionLimit(int32_t n);
  int32_t GetSelectionLimit() const { return selection_limit_; }
  int32_t GetStyleFlags() const { return style_flags_; }
  // Every row of every list marked changed, re-sorted and redrawn.
  void InvalidateAllRows();

  void UpdateSelectAllButton();
  // The name the command panels use.
  void UpdateJumpButton() { UpdateSelectAllButton(); }
  // Selects rows in display order up to the selection limit; signal 5 once.
  void SelectAll();
  void ClearSelection();
  // SelectAll while fewer rows than the bound are selected, else ClearSelection.
  void ToggleSelectAll();

  widget_signal& Signal(list_signal which) { return signals_[size_t(which)]; }
  widget_callback_pair& Callback(list_signal which) { return callbacks[size_t(which)]; }

  tab_widget* GetTabWidget() const { return tabs_; }
  image_button* GetSelectAllButton() const { return select_all_; }
  // The pages with tabs, the single list without; null outside.
  int32_t GetListCount() const;
  column_list_widget* GetList(int32_t index) const;
  bool HasTabs() const { return has_tabs_ != 0; }
  bool HasMarkerColumn() const;
  const ListDefinition* GetDefinitions() const { return defs_; }

  // Set by assigning the function and the context.
  std::array<widget_callback_pair, kListSignalCount> callbacks{};

 protected:
  void Fire(list_signal which);
  // The bound of the select-all test: the selectable rows, at most the selection limit.
  int32_t SelectAllBound() const;
  // The page of the initial tab, or the single list: where the first records go.
  column_list_widget* InitialList(int32_t initialTab) const;

  friend class CInfoListButtons;
  // A button of the row below the lists, passing its events to the control.
  image_button* AddRowButton(const state_image_ids& images, int32_t px, int32_t w);

 private:
  // The lists over the control's height less reserve; the x of the button row.
  int32_t BuildLists(const ListDefinition* defs, int32_t initialTab, column_lookup_fn lookup,
                     bool withTabs, int32_t reserve);
  // With the marker column: the select-all button at x; the x after it.
  int32_t BuildSelectAllButton(int32_t px, bool withSelectAll);
  static void OnTabChanged(void* user, widget* w);
  static void OnSelectAllClicked(void* user, widget* w);
  void RefreshTraitColumns();

  std::array<widget_signal, kListSignalCount> signals_;
  const ListDefinition* defs_ = nullptr;
  tab_widget* tabs_ = nullptr;
  image_button* select_all_ = nullptr;
  int32_t selection_limit_ = 0;
  int32_t style_flags_ = 0;
  row_style_callback row_colour_ = nullptr;
  int32_t has_tabs_ = 1;
  column_list_widget* single_ = nullptr;
  std::array<int32_t, kTraitColumnChoices> trait_columns_{};
};

// The typed operations over the records a control shows (T is the record type).
template <class T>
class CListCtrl : public CListCtrlBase {
 public:
  using CListCtrlBase::CListCtrlBase;

  int32_t GetTypeId() const override { return widget_type::kListCtrl; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kListCtrl || CListCtrlBase::IsKindOf(id);
  }

  // One row per record: flags 0, weight 1.
  template <class It>
  static void AddRecords(column_list_widget* list, It first, It last) {
    if (list == nullptr) return;
    for (; first != last; ++first) list->AddRow(static_cast<void*>(RecordPointer(*first)), 0);
  }
  // Setup, then the records into the single list or the initial tab's page.
  template <class It>
  void SetupWithRecords(const ListDefinition* defs, It first, It last, column_lookup_fn lookup,
                        int32_t initialTab, bool withTabs, bool withSelectAll) {
    Setup(defs, initialTab, lookup, withTabs, withSelectAll);
    AddRecords(InitialList(initialTab), first, last);
    // The button counts the rows just added.
    UpdateSelectAllButton();
  }
  template <class It>
  void SetupWithItems(const ListDefinition* defs, It first, It last, column_lookup_fn lookup,
                      int32_t initialTab, bool withTabs, bool withSelectAll) {
    SetupWithRecords(defs, first, last, lookup, initialTab, withTabs, withSelectAll);
  }
  // The rows of each record of the current list through the toolkit's select-rows operation
  // (a selected row loses its selection, another becomes unselectable; off clears that);
  // the matched rows.
  template <class It>
  int32_t SelectRecords(It first, It last, bool select) {
    return ForEachRecord(first, last, [select](column_list_widget& list, void* record) {
      return list.SelectRowsOfData(record, select, true);
    });
  }
  template <class It>
  int32_t SelectRowsOfItems(It first, It last, bool select) {
    return SelectRecords(first, last, select);
  }
  // Moves the cursor to each record's rows, selecting or deselecting them in view; the
  // matched rows.
  template <class It>
  int32_t FocusRecords(It first, It last, bool select) {
    return ForEachRecord(first, last, [select](column_list_widget& list, void* record) {
      return list.FocusRowsOfData(record, select, true);
    });
  }
  template <class It>
  int32_t FocusRowsOfItems(It first, It last, bool select) {
    return FocusRecords(first, last, select);
  }
  // Appends the records of the current list's selected rows in the list's row order; the
  // container's size.
  template <class Container>
  int32_t GetSelectedRecords(Container& out) const {
    if (column_list_widget* list = GetCurrentList()) {
      std::vector<void*> selected;
      list->CollectSelectedItems(selected);
      for (void* record : selected) out.push_back(static_cast<T*>(record));
    }
    return int32_t(out.size());
  }
  T* GetCursorRecord() const { return static_cast<T*>(GetCursorData()); }
  T* GetPointedRecord() const { return static_cast<T*>(GetPointedData()); }

 private:
  static T* RecordPointer(T* record) { return record; }
  static T* RecordPointer(const T* record) { return const_cast<T*>(record); }
  template <class It, class Apply>
  int32_t ForEachRecord(It first, It last, Apply apply) {
    int32_t matched = 0;
    if (column_list_widget* list = GetCurrentList())
      for (; first != last; ++first)
        matched += apply(*list, static_cast<void*>(RecordPointer(*first)));
    UpdateSelectAllButton();
    return matched;
  }
};

// The details dialog and the trait sort settings dialog behind the list's buttons. The
// record-free half of CInfoListCtrl.
class CInfoListButtons {
 public:
  // The details button at x and the trait sort button after it, in the control's button row.
  void Build(CListCtrlBase& control, int32_t px);
  image_button* GetDetailsButton() const { return details_; }
  image_button* GetTraitSortButton() const { return trait_sort_; }
  void SetOwner(widget* owner) { owner_ = owner; }
  widget* GetOwner() const { return owner_; }
  // The details dialog over every row of the current list, in row order.
  void OpenDetails();
  void OpenTraitSort();

 private:
  static void OnDetailsClicked(void* user, widget* w);
  static void OnTraitSortClicked(void* user, widget* w);

  image_button* details_ = nullptr;
  image_button* trait_sort_ = nullptr;
  widget* owner_ = nullptr;
  CListCtrlBase* control_ = nullptr;
};

// A control with the details and trait sort buttons; the owner dialog (not owned) is
// disabled while their dialogs run.
template <class T>
class CInfoListCtrl : public CListCtrl<T> {
 public:
  CInfoListCtrl(widget* parent, int32_t x, int32_t y, int32_t width, int32_t height,
                int32_t selectionLimit, int32_t styleFlags, row_style_callback rowColour,
                widget* owner)
      : CListCtrl<T>(parent, x, y, width, height, selectionLimit, styleFlags, rowColour) {
    buttons_.SetOwner(owner);
  }

  // As CListCtrlBase::Setup with the button row always reserved and the two buttons in it,
  // then the records into the initial list.
  template <class It>
  void Setup(const ListDefinition* defs, It first, It last, column_lookup_fn lookup,
             int32_t initialTab, bool withTabs, bool withSelectAll) {
    const int32_t px = this->SetupWithButtonRow(defs, initialTab, lookup, withTabs, withSelectAll);
    buttons_.Build(*this, px);
    CListCtrl<T>::AddRecords(this->InitialList(initialTab), first, last);
    this->UpdateSelectAllButton();
  }
  image_button* GetDetailsButton() const { return buttons_.GetDetailsButton(); }
  image_button* GetTraitSortButton() const { return buttons_.GetTraitSortButton(); }
  void OpenDetails() { buttons_.OpenDetails(); }
  void OpenTraitSort() { buttons_.OpenTraitSort(); }

 private:
  CInfoListButtons buttons_;
};
