// tab_widget: a row of tab buttons over a set of pages, one page shown at a time: the page of
// the selected tab. The tab buttons are image buttons in a single-selection group, so they
// behave as radio buttons; a thin strip picture lies under the row.
#pragma once

#include <cstdint>
#include <vector>

#include "game/ui/core/widget.h"
#include "game/ui/core/widget_signal.h"

class group_button;
class image_button;
class picture_widget;

namespace widget_type {
inline constexpr int32_t kTabWidget = 23;
}  // namespace widget_type

// The strip under the tabs, its place and thickness.
inline constexpr int32_t kTabUnderlineImage = 29317;
inline constexpr int32_t kTabUnderlineY = 24;
inline constexpr int32_t kTabUnderlineHeight = 4;
inline constexpr int32_t kTabFirstX = 4;
inline constexpr int32_t kTabClickSound = 36;

class tab_widget : public widget {
 public:
  tab_widget(widget* parent, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t flags);
  ~tab_widget() override;

  int32_t GetTypeId() const override { return widget_type::kTabWidget; }
  bool IsKindOf(int32_t id) const override {
    return id == widget_type::kTabWidget || widget::IsKindOf(id);
  }
  // Each active child in list order.
  void PostUpdate() override;
  void Draw() override;
  virtual void SetPassEventsAll(bool on);
  virtual void SetGroupPassEvents(bool on);

  // A page and a captioned bar-kind tab of the four pictures (selected also for the lit
  // states); the tab button.
  image_button* AddTab(widget* page, const char* caption, int32_t tabWidth, int32_t tabHeight,
                       int32_t normalId, int32_t disabledId, int32_t hoverId, int32_t selectedId);
  // The page starts hidden; the group and the strip are made with the first page.
  void AddPage(widget* page, int32_t tabHeight);
  // As AddPage; the group covers at least (0, 0) .. (x + width, y + height).
  void AddPageAt(widget* page, int32_t px, int32_t py, int32_t w, int32_t h);
  // Joins the group, plays 36 on a click, and comes last in the child list with the group
  // and the strip after it.
  void AddTabButton(image_button* button, int32_t tabWidth);

  // Nothing while there are no pages. The change signal fires even for the current index.
  void SelectTab(int32_t index);
  void SelectTabIfOther(int32_t index);
  int32_t GetCurSel() const { return cur_tab_; }
  int32_t GetPageCount() const { return int32_t(pages_.size()); }
  widget* GetPage(int32_t index) const;
  widget* GetCurrentPage() const { return GetPage(cur_tab_); }
  widget* GetPreviousPage() const { return GetPage(prev_tab_); }
  image_button* GetTabButton(int32_t index) const;
  group_button* GetTabGroup() const { return tab_group_; }
  picture_widget* GetUnderline() const { return underline_; }
  int32_t GetNextTabX() const { return next_tab_x_; }
  void SetUnderlineWidth(int32_t width);
  void SetTabsHidden(bool hidden);
  void SetOnTabChanged(widget_callback function, void* user) { on_tab_changed_ = {function, user}; }

  widget_signal sig_tab_changed;

 private:
  void MakeGroupAndStrip(int32_t groupWidth, int32_t groupHeight);
  void TakePage(widget* page);
  void OnTabChanged();
  void MoveToEnd(widget* child);

  group_button* tab_group_ = nullptr;
  picture_widget* underline_ = nullptr;
  std::vector<widget*> pages_;
  int32_t next_tab_x_ = kTabFirstX;
  int32_t cur_tab_ = -1;
  int32_t prev_tab_ = -1;
  widget_callback_pair on_tab_changed_;
};
