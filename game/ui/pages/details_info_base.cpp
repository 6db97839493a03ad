/*
 * Gives the details pages their neutral defaults, so that a page overrides only what it supports.
 * Both Initialize and Create end in the virtual SetRecord, which is where a page fills itself.
 */
#include "game/ui/pages/details_info_base.h"

#include "game/ui/controls/tab_widget.h"
#include "game/ui/lists/column_list_widget.h"

// Only stores the record: a virtual SetRecord call from here would not reach the derived page, so
// showing it waits for Initialize.
CDetailsInfoBase::CDetailsInfoBase(widget* parent, int32_t x, int32_t y, int32_t w, int32_t h,
                                   void* record)
    : widget(parent, x, y, w, h, 1), record_(record) {}

void CDetailsInfoBase::Initialize() {
  widget::Initialize();
  SetRecord(record_);
}

// Does not store the record; unless a page calls StoreRecord, RefreshRecord shows the earlier one
// again.
void CDetailsInfoBase::SetRecord(void* record) { static_cast<void>(record); }

void CDetailsInfoBase::BuildContents() {}

void CDetailsInfoBase::OnPageEvent(int32_t what, int32_t value) {
  static_cast<void>(what);
  static_cast<void>(value);
}

int32_t CDetailsInfoBase::GetPageValueAt(int32_t index) const {
  static_cast<void>(index);
  return 0;
}

int32_t CDetailsInfoBase::GetPageIdAt(int32_t index) const {
  static_cast<void>(index);
  return 0;
}

void CDetailsInfoBase::Create() {
  SetLayoutPending(true);
  RefreshRecord();
}

void CDetailsInfoBase::SetButtonFocus(int32_t index, bool on) {
  static_cast<void>(index);
  static_cast<void>(on);
}

widget* CDetailsInfoBase::GetFocusButton(int32_t index) const {
  static_cast<void>(index);
  return nullptr;
}

void* CDetailsInfoBase::GetItem(int32_t index) const {
  static_cast<void>(index);
  return nullptr;
}

int32_t CDetailsInfoBase::GetCurrentTab() const {
  return tabs_ != nullptr ? tabs_->GetCurSel() : -1;
}

const char* CDetailsInfoBase::GetColumnText(const list_column& column, void* record) {
  if (column.text_getter == nullptr) return "";
  const char* text = column.text_getter(record);
  // A getter's null also becomes "", so callers need no null test.
  return text != nullptr ? text : "";
}

CDetailsInfoBase* AsDetailsInfoBase(widget* w) { return dynamic_cast<CDetailsInfoBase*>(w); }
