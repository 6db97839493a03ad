// CMainCommandMenu: the column of category buttons at the left of the strategy screen. Hovering
// a category unfolds its strip of command buttons (CMainCommandSubMenu) to the right; a click
// on a command opens its panel through the current scene's command context; two tabs switch
// between the two pages of categories; the HUD folds the whole menu in and out and asks it to
// re-evaluate which buttons can be used (the tutorial's gates, the panels' availability, the
// advisor's recommendations).
//
// Hover events are only recorded by the handlers and resolved in the next Update, so that the
// leave and the enter of one pointer move from a category button into its strip (one frame)
// do not close and reopen the strip. While the menu changes its own buttons it is busy and the
// handlers ignore the enter and leave events that the toolkit sends then.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/menu/command_advice.h"
#include "game/screens/hud/menu/command_menu_tables.h"
#include "game/ui/controls/transition_widget.h"

class CAdvisorBalloon;
class CClickFlashWidget;
class CCommandOptionWidget;
class CGuideMessageBar;
class group_button;
class image_button;
class part_widget;

namespace command_menu {
inline constexpr std::int32_t kMenuTypeId = 10;
inline constexpr std::int32_t kStripTypeId = 9;
// The modes: the full menu with its two pages, the reduced menu of scene 8, nothing.
inline constexpr std::int32_t kFullMode = 0;
inline constexpr std::int32_t kReducedMode = 1;
inline constexpr std::int32_t kHiddenMode = 2;
inline constexpr std::int32_t kInitialMode = 3;
// The fold states.
inline constexpr std::int32_t kAtRest = 0;
inline constexpr std::int32_t kFoldingIn = 1;
inline constexpr std::int32_t kFoldingOut = 2;
// The pending bits.
inline constexpr std::uint32_t kEnterPending = 1u << 0;
inline constexpr std::uint32_t kLeavePending = 1u << 1;
inline constexpr std::uint32_t kBusy = 1u << 2;
// The page mask of a mode (second page taken into account), bit 13 replaced by bit 14 while
// the old page fades out during a page switch.
std::uint32_t PageMask(std::int32_t mode, bool secondPage, bool switching);
}  // namespace command_menu

// A category's strip: a frame of two pictures under a row of command buttons. It unfolds
// (kind 18, its own) by widening the frame from 30 px short and fading it in while the rows
// slide in one after another.
class CMainCommandSubMenu final : public transition_widget {
 public:
  CMainCommandSubMenu(widget* parent, std::int32_t px, std::int32_t py, std::int32_t w);

  int32_t GetTypeId() const override { return command_menu::kStripTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == command_menu::kStripTypeId || transition_widget::IsKindOf(id);
  }
  void Begin() override;
  bool Finish() override;
  void Apply(float t) override;

  // Unfolds the strip (nothing while it unfolds or is open).
  void Open();
  // An open or unfolding strip that is not sliding out: its transitions end, its rows lose
  // their highlight and it hides.
  void Close();
  void FinishRows();
  bool IsOpen() const { return open_; }
  bool IsUnfolding() const { return IsRunning() && kind == command_menu::kUnfoldKind; }
  bool IsSlidingOut() const { return IsRunning() && kind == transition_kind::kSlideOutLeft; }

  void AddRow(CCommandOptionWidget* row);
  const std::vector<CCommandOptionWidget*>& Rows() const { return rows_; }
  CCommandOptionWidget* Row(std::int32_t row) const;
  std::vector<std::int32_t>& AdviceIds() { return adviceIds_; }
  part_widget* Frame() const { return frame_; }
  // The frame's drawn width (its body picture and end picture).
  std::int32_t FrameWidth() const { return frameWidth_; }

 private:
  void SetFrameWidth(std::int32_t w);

  part_widget* frame_ = nullptr;
  std::vector<CCommandOptionWidget*> rows_;
  bool open_ = false;
  std::vector<std::int32_t> adviceIds_;
  std::int32_t frameWidth_ = 0;
};

class CMainCommandMenu final : public widget, public IHudPart {
 public:
  // At (28, 136) of the parent, 631 x 378, in mode 3 (nothing shown).
  explicit CMainCommandMenu(widget* parent);

  int32_t GetTypeId() const override { return command_menu::kMenuTypeId; }
  bool IsKindOf(int32_t id) const override {
    return id == command_menu::kMenuTypeId || widget::IsKindOf(id);
  }
  // Builds the buttons, strips, tabs, flash, balloon and guide bars.
  void Initialize() override;
  void Update() override;
  // Pending events go and every strip closes, with the menu busy.
  void SetHidden(bool hidden) override;

  // ---- modes and pages
  void SetMode(std::int32_t mode);
  std::int32_t Mode() const { return mode_; }
  bool IsSecondPage() const { return mode_ == command_menu::kFullMode && secondPage_ != 0; }
  bool IsFullMode() const { return mode_ == command_menu::kFullMode; }
  std::int32_t CategoryButtonY(std::int32_t category) const;
  std::uint32_t CurrentPageMask(bool switching) const;
  void Relayout();

  // ---- strips
  // Opens a category's strip, or closes every strip for -1; warpCursor moves the pointer onto
  // the category button.
  void OpenCategory(std::int32_t category, bool warpCursor);
  // Negative closes every strip; else only in mode 0 on the first page, with the warp.
  void OpenCategoryFromHud(std::int32_t category);
  std::int32_t OpenCategoryIndex() const { return openCategory_; }

  // ---- folding, pages, availability
  // The HUD's part mask: the fold in and out.
  void ShowPart() override { FoldIn(); }
  void HidePart() override { FoldOut(); }
  void FoldIn();
  void FoldOut();
  void SetAutoHidden(bool hide, bool pageSwitch);
  void SelectTab();
  void HidePage(std::uint32_t mask);
  void FinishTransitions(std::uint32_t mask);
  bool IsPageAnimating() const;
  // The tutorial's gates, the commands' availability and the advice of the current page.
  void RefreshAvailability();
  // On: of the first seven categories only 0, 1, 2 and 6 can be used (the tactical
  // situations' map check); off: all seven again.
  void RestrictForMapCheck(bool restrict);
  void OnTabClicked(image_button* tab);

  // ---- advice and guide texts
  void MarkAdvice(std::int32_t count, const AdviceEntries& entries);
  bool ShowAdvice(std::int32_t category, std::int32_t row);
  void ShowItemGuide(std::int32_t category, std::int32_t row);
  void ClearGuideBars();
  void FlashItem(std::int32_t category, std::int32_t row);

  // ---- what the handlers call
  void OnCategoryEnter(CCommandOptionWidget* button);
  void OnCategoryLeave(CCommandOptionWidget* button);
  void OnRowEnter(CCommandOptionWidget* button);
  void OnRowLeave(CCommandOptionWidget* button);
  void OnCategoryClicked(CCommandOptionWidget* button);
  void OnRowClicked(CCommandOptionWidget* button);

  // ---- parts
  CCommandOptionWidget* CategoryButton(std::int32_t category) const;
  CMainCommandSubMenu* Strip(std::int32_t category) const;
  CCommandOptionWidget* RowButton(std::int32_t category, std::int32_t row) const;
  image_button* Tab(std::int32_t tab) const;
  transition_widget* TabContainer() const { return tabContainer_; }
  CAdvisorBalloon* Balloon() const { return balloon_; }
  CClickFlashWidget* Flash() const { return flash_; }
  CGuideMessageBar* GuideBar(std::int32_t which) const;
  std::int32_t FoldState() const { return foldState_; }
  bool IsAutoHidden() const { return autoHidden_ != 0; }
  bool IsPageSwitchRunning() const { return pageSwitch_ != 0; }
  bool IsBusy() const { return (pendingBits_ & command_menu::kBusy) != 0; }

 private:
  void BuildStrips();
  void BuildCategories();
  void BuildTabs();
  void ConnectHandlers(CCommandOptionWidget* button, bool row);
  void CloseStrip(std::int32_t category);
  void ShowGuideTexts(std::int32_t category, const char* text, std::int32_t time, bool available);
  void ResolveEnter(bool& adviceShown);
  void ResolveLeave(bool adviceShown);
  bool IsShown() const;
  // Screen points to the menu's own.
  CPoint FromScreen(CPoint point) const;

  std::array<CCommandOptionWidget*, command_menu::kCategoryCount> categories_{};
  std::array<CMainCommandSubMenu*, command_menu::kCategoryCount> strips_{};
  std::array<image_button*, 2> tabs_{};
  group_button* tabGroup_ = nullptr;
  transition_widget* tabContainer_ = nullptr;
  CClickFlashWidget* flash_ = nullptr;
  CAdvisorBalloon* balloon_ = nullptr;
  std::array<CGuideMessageBar*, 2> guideBars_{};
  std::int32_t pendingEnterCategory_ = -1;
  std::int32_t pendingLeaveCategory_ = -1;
  std::int32_t pendingEnterRow_ = -1;
  std::int32_t pendingLeaveRow_ = -1;
  std::uint32_t pendingBits_ = 0;
  std::int32_t mode_ = command_menu::kInitialMode;
  std::int32_t secondPage_ = 0;
  std::int32_t openCategory_ = -1;
  std::int32_t foldState_ = command_menu::kAtRest;
  std::int32_t autoHidden_ = 0;
  std::int32_t pageSwitch_ = 0;
  // The number advice condition 2 left for its message.
  std::int32_t proceedNumber_ = 0;
};

// Whether the command can be run now: 0 always, else when the current scene's context has a
// panel for it that can be activated.
bool IsMenuCommandAvailable(std::int32_t command);
