/*
 * Ties the tab control, the page and the current record together for the panels derived from it.
 * Create makes the tab and page before anything is built on them and returns early when they
 * exist, so Initialize may call it again. SetRecord does nothing until then; afterwards it passes
 * a non-null record to the derived FillPage while the remembered tab is 0.
 */
#include "game/screens/details/details_info_single_page.h"

#include "game/screens/details/details_widgets.h"
#include "game/ui/controls/tab_widget.h"

namespace {

constexpr std::array<bushou_details::tab_record, 1> SinglePageTab(std::int32_t width) {
  return {{{"Basic", width}}};
}

}  // namespace

// The layout and the remembered tab are held by reference, so both must outlive the panel.
CDetailsInfoSinglePage::CDetailsInfoSinglePage(widget* parent, std::int32_t x, std::int32_t y,
                                               std::int32_t w, std::int32_t h, void* record,
                                               const single_page_layout& layout,
                                               std::int32_t& rememberedTab)
    : CDetailsInfoBase(parent, x, y, w, h, record),
      layout_(layout),
      remembered_tab_(rememberedTab) {}

void CDetailsInfoSinglePage::Initialize() {
  Create();
  CDetailsInfoBase::Initialize();
}

void CDetailsInfoSinglePage::Create() {
  if (GetTabs() != nullptr) return;
  const auto tabs = SinglePageTab(layout_.tabWidth);
  tab_widget* control = MakeDetailsTabs(*this, tabs, layout_.page, kPageImage, kTabHeight, page_);
  SetTabs(control);
  Build();
  // Selecting before the callback is set keeps the restored tab from running OnTabChanged in the
  // middle of creation.
  control->SelectTab(remembered_tab_);
  control->SetOnTabChanged(
      [](void* user, widget*) { static_cast<CDetailsInfoSinglePage*>(user)->OnTabChanged(); },
      this);
  CDetailsInfoBase::Create();
}

void CDetailsInfoSinglePage::BuildContents() {
  if (page_[0] != nullptr) BuildPage(*page_[0]);
}

void CDetailsInfoSinglePage::OnTabChanged() {
  remembered_tab_ = GetTabs()->GetCurSel();
  SetSubject(GetRecord());
}

void CDetailsInfoSinglePage::SetRecord(void* record) {
  if (GetTabs() == nullptr || page_[0] == nullptr) return;
  // Null returns before StoreRecord, so the record kept earlier is not replaced.
  if (record == nullptr) {
    SetHidden(true);
    return;
  }
  StoreRecord(record);
  SetHidden(false);
  if (remembered_tab_ != 0) {
    page_[0]->SetHidden(true);
    return;
  }
  page_[0]->SetHidden(false);
  FillPage(record);
}
