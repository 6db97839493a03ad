// The help browser: CMainMenuHelpDlg shows one tab per help category of its tab set, each a
// CHelpMenuListCtrl of the category's page titles in their order, with a mark on the pages the
// player has not read; a click on a title opens the page (ShowHelpPage) and clears its mark.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "game/ui/dialogs/fade_dialog_base.h"
#include "lib/owinsys/types/geometry.h"

class bar_frame_widget;
class image_button;
class picture_widget;
class scrollbar;
class tab_widget;
class CHelpMenuListCtrl;

namespace widget_type {
inline constexpr std::int32_t kHelpMenuRow = 414;
inline constexpr std::int32_t kHelpMenuListCtrl = 415;
}  // namespace widget_type

// A tab of the browser: its label and the help category it lists.
struct help_tab {
  std::string_view label;
  std::int32_t category;
};
// The two tab sets: flag 1 (the default) the civil ones, flag 0 the military ones.
inline constexpr std::array<help_tab, 7> kHelpCivilTabs = {{{"Civil", 0},
                                                            {"Infrastructure", 1},
                                                            {"Foreign", 2},
                                                            {"Covert", 3},
                                                            {"Retainer", 4},
                                                            {"Investigate", 5},
                                                            {"Province", 6}}};
inline constexpr std::array<help_tab, 4> kHelpMilitaryTabs = {
    {{"Military", 7}, {"Quests", 8}, {"Function", 9}, {"Other", 10}}};

// One row of a help list: the page's unread mark, a divider, its title button and the
// highlight frame shown while the title is hovered.
class CHelpMenuRow final : public widget {
 public:
  static constexpr std::int32_t kHeight = 32;

  CHelpMenuRow(CHelpMenuListCtrl* list, std::int32_t x, std::int32_t y, std::int32_t width);

  std::int32_t GetTypeId() const override { return widget_type::kHelpMenuRow; }
  bool IsKindOf(std::int32_t id) const override {
    return id == widget_type::kHelpMenuRow || widget::IsKindOf(id);
  }

  // A page above 84 empties the row: no title, the title disabled, no mark.
  void SetPage(std::int32_t page);
  std::int32_t GetPage() const { return page_; }
  image_button* GetTitleButton() const { return title_; }
  picture_widget* GetUnreadMark() const { return unread_; }
  picture_widget* GetDivider() const { return divider_; }
  bar_frame_widget* GetHighlight() const { return highlight_; }

 private:
  CHelpMenuListCtrl* list_;
  std::int32_t page_;
  picture_widget* unread_ = nullptr;
  picture_widget* divider_ = nullptr;
  image_button* title_ = nullptr;
  bar_frame_widget* highlight_ = nullptr;
};

// The scrolling list of one category's pages.
class CHelpMenuListCtrl final : public widget {
 public:
  CHelpMenuListCtrl(widget* parent, widget* owner, std::int32_t x, std::int32_t y,
                    std::int32_t width, std::int32_t height, std::vector<std::int32_t> pages);

  std::int32_t GetTypeId() const override { return widget_type::kHelpMenuListCtrl; }
  bool IsKindOf(std::int32_t id) const override {
    return id == widget_type::kHelpMenuListCtrl || widget::IsKindOf(id);
  }
  // The scroll bar and the rows, laid out at the scroll position.
  void Initialize() override;
  void OnMouseWheel(const input_event& event) override;

  // Each row at its place under the scroll position, with its page.
  void Layout();
  // Opens a page over the owner dialog, then lays the list out again (its mark goes).
  void OpenPage(std::int32_t page);

  const std::vector<std::int32_t>& GetPages() const { return pages_; }
  const std::vector<CHelpMenuRow*>& GetRows() const { return rows_; }
  scrollbar* GetScrollbar() const { return bar_; }

 private:
  widget* owner_;
  std::vector<std::int32_t> pages_;
  std::vector<CHelpMenuRow*> rows_;
  scrollbar* bar_ = nullptr;
};

class CMainMenuHelpDlg final : public fade_dialog_base {
 public:
  static constexpr CSize kBoxSize{804, 580};

  CMainMenuHelpDlg();

  // Builds the frame, the tabs of the tab set and their lists; the first tab is selected.
  void Initialize() override;

  // 1 (the default) the civil tab set, 0 the military one; set before the dialog runs.
  std::int32_t tabSet = 1;

  tab_widget* GetTabs() const { return tabs_; }
  CHelpMenuListCtrl* GetList(std::int32_t tab) const;
  image_button* GetCloseButton() const { return close_; }

 private:
  tab_widget* tabs_ = nullptr;
  std::vector<CHelpMenuListCtrl*> lists_;
  image_button* close_ = nullptr;
};
