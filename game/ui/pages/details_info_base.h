// CDetailsInfoBase: the common base of the details pages of the information panels (officer,
// corps, base and unit details). A plain widget bound to one world record that it shows,
// optionally holding a tab strip of sub-pages; it fixes the operations the details dialogs use
// to feed records to the pages and to ask them about their pages.
//
// The page reports type id 34, the number dialog_base and movie_dialog report too, so a type
// test for 34 cannot tell a page from a dialog: AsDetailsInfoBase checks the class itself.
#pragma once

#include <cstdint>

#include "game/ui/core/widget.h"

class list_column;
class tab_widget;

namespace widget_type {
inline constexpr int32_t kDetailsInfoPage = 34;
}  // namespace widget_type

class CDetailsInfoBase : public widget {
 public:
  // Built with input (flags 1); the record may be null.
  CDetailsInfoBase(widget* parent, int32_t x, int32_t y, int32_t w, int32_t h, void* record);

  int32_t GetTypeId() const override { return widget_type::kDetailsInfoPage; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kDetailsInfoPage || widget::IsKindOf(id);
  }
  // The root's initialization, then SetRecord with the record given at construction.
  void Initialize() override;

  // Shows a record (null: the page hides itself); the base shows nothing.
  virtual void SetRecord(void* record);
  // Builds the page's widgets; the base has none.
  virtual void BuildContents();
  virtual void OnPageEvent(int32_t what, int32_t value);
  // The details dialogs' questions about a page's sub-pages; each 0 in the base.
  virtual int32_t GetPageValue() const { return 0; }
  virtual int32_t GetPageValueAt(int32_t index) const;
  virtual int32_t GetPageCount() const { return 0; }
  virtual int32_t GetPageIdAt(int32_t index) const;
  virtual int32_t GetPageState() const { return 0; }
  virtual int32_t GetPageExtra() const { return 0; }

  // Builds the panel; the base marks it for layout and shows its record again, the pages
  // build their tab strip and contents first.
  virtual void Create();
  // Shows the record the page holds again (after the world changed under it).
  virtual void RefreshRecord() { SetRecord(record_); }
  // The names the information panels' code uses.
  void SetSubject(void* record) { SetRecord(record); }
  void Build() { BuildContents(); }

  // The details dialogs' keyboard navigation over a page's focusable buttons and items; a
  // page without any answers none.
  virtual void SetButtonFocus(int32_t index, bool on);
  virtual int32_t CountFocusButtons() const { return 0; }
  virtual widget* GetFocusButton(int32_t index) const;
  virtual int32_t GetItemCount() const { return 0; }
  virtual void* GetItem(int32_t index) const;
  virtual bool HasItems() const { return false; }
  virtual int32_t GetDefaultItem() const { return 0; }

  // The current tab of the page's tab strip, -1 without one.
  int32_t GetCurrentTab() const;
  // The descriptor's text for the record; "" when the descriptor has no text getter.
  static const char* GetColumnText(const list_column& column, void* record);

  void* GetRecord() const { return record_; }
  tab_widget* GetTabs() const { return tabs_; }

 protected:
  void StoreRecord(void* record) { record_ = record; }
  void SetTabs(tab_widget* tabs) { tabs_ = tabs; }

 private:
  void* record_ = nullptr;
  tab_widget* tabs_ = nullptr;
};

// The page when w is a details page, else null (also for the dialogs that share its type id).
CDetailsInfoBase* AsDetailsInfoBase(widget* w);
