// CDetailsInfoSinglePage: the common frame of the details panels with one "Basic" page (a
// tribe, an equipment design, a trait): the tab control with its one tab over a page frame,
// and the refresh rule. A null record hides the panel; otherwise the panel keeps the record,
// shows itself and fills the page, unless the tab its class remembers is not the page's (the
// page is then hidden and left as it was). Each panel class keeps its own remembered tab.
#pragma once

#include <array>
#include <cstdint>

#include "game/screens/details/details_info_bushou_layout.h"
#include "game/ui/pages/details_info_base.h"

// The page's tab and frame: the frame's rectangle inside the panel (its children are placed
// relative to it) and the tab's width.
struct single_page_layout {
  layout_rect page;
  std::int32_t tabWidth;
};

class CDetailsInfoSinglePage : public CDetailsInfoBase {
 public:
  static constexpr std::int32_t kPageImage = 31377;
  static constexpr std::int32_t kTabHeight = 28;

  std::int32_t GetTypeId() const override { return -1; }
  bool IsKindOf(std::int32_t id) const override {
    return id == -1 || CDetailsInfoBase::IsKindOf(id);
  }
  // Builds the page before the widget tree initializes it, then shows the record.
  void Initialize() override;
  // The tab control and its page, the page's widgets, the remembered tab selected, then the
  // record shown.
  void Create() override;
  void SetRecord(void* record) override;

  widget* GetPage() const { return page_[0]; }

 protected:
  CDetailsInfoSinglePage(widget* parent, std::int32_t x, std::int32_t y, std::int32_t w,
                         std::int32_t h, void* record, const single_page_layout& layout,
                         std::int32_t& rememberedTab);

  // The page's widgets, and its filling for a record that is not null.
  virtual void BuildPage(widget& page) = 0;
  virtual void FillPage(void* record) = 0;

 private:
  void BuildContents() override;
  void OnTabChanged();

  const single_page_layout& layout_;
  std::int32_t& remembered_tab_;
  std::array<widget*, 1> page_{};
};
