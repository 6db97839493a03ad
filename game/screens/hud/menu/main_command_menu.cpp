// The command menu: building its widgets from the tables, the hover resolution, the strips,
// the clicks, the pages and folds, the availability refresh and the advice marks.
#include "game/screens/hud/menu/main_command_menu.h"

#include <algorithm>
#include <string>

#include "game/core/param_table.h"
#include "game/resource/get_msg.h"
#include "game/resource/wrap_text.h"
#include "game/screens/command/current_scene_commands.h"
#include "game/screens/command/hud_actions.h"
#include "game/screens/command/strategy_cmd_context.h"
#include "game/screens/command/strategy_cmd_ctrl.h"
#include "game/screens/hud/main_hud.h"
#include "game/screens/hud/menu/command_option_widget.h"
#include "game/screens/hud/widgets/guide_message_bar.h"
#include "game/ui/controls/group_button.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/core/widget_frame.h"
#include "game/ui/core/widget_input.h"
#include "game/ui/elements/image_element.h"
#include "game/ui/elements/text_element.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/tutorial.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/app/d3dapp.h"

namespace cm = command_menu;
namespace tk = transition_kind;

namespace {

// The caption's number argument of the commands whose caption shows a parameter.
struct MenuCaptionParamRow {
  std::int32_t command;
  ParamId param;
};
// Commands without a row here get their caption without a number.
constexpr MenuCaptionParamRow kMenuCaptionParams[] = {
    {25, ParamId::GAIKOU_H07ZV_COMMAND_WAKAI},
    {26, ParamId::GAIKOU_H07ZV_COMMAND_CHUUKAI},
    {24, ParamId::GAIKOU_H07_COMMAND_ENGUN},
    {23, ParamId::GAIKOU_H07_COMMAND_TEISEN},
};

// The parameter is read when the text is made. BuildStrips does that once per row, so the caption
// keeps the value from that moment.
const char* MenuCaptionText(std::int32_t message, std::int32_t command) {
  for (const MenuCaptionParamRow& row : kMenuCaptionParams)
    if (row.command == command) return GetMsg(message, GetParam(row.param));
  return GetMsg(message);
}

// The strip's frame starts this much narrower than the strip and grows to full width while it
// unfolds.
constexpr std::int32_t kMenuUnfoldShrink = 30;
// The alpha the frame reaches at the end of the unfold.
constexpr std::int32_t kMenuFullAlpha = 128;
constexpr std::int32_t kMenuRowSlideMs = 100;
constexpr std::int32_t kMenuRowSlideDistance = 55;
// The delay between neighbours: item 0 starts at once, item 3 after 75 ms. Strip rows and the
// buttons of an incoming page both use it.
constexpr std::int32_t kMenuRowStaggerMs = 25;
constexpr std::int32_t kMenuPageFadeMs = 200;
constexpr std::int32_t kMenuFoldSlideMs = 500;
constexpr std::int32_t kMenuFoldSlideDistance = 122;
constexpr std::int32_t kMenuFoldOutMs = 300;
constexpr std::int32_t kMenuFoldOutDistance = 240;
constexpr std::int32_t kMenuGuideTextStyle = 22;
constexpr std::int32_t kMenuGuideNoteStyle = 27;
// Added to the main text's time for the note below it, so a text time of 100 gives the note 160.
constexpr std::int32_t kMenuGuideNoteExtraMs = 60;
constexpr float kMenuCategoryFlashScale = 1.8f;
constexpr float kMenuRowFlashScale = 3.0f;
constexpr std::int32_t kMenuAdviceWrapWidth = 400;
constexpr std::int32_t kMenuAdviceTextSize = 18;
// Category 13's row on the second page of mode 0, and on every other page.
constexpr std::int32_t kMenuProceedSecondPageRow = 4;
constexpr std::int32_t kMenuProceedRow = 8;

// Without a world nothing is forbidden, and MenuTutorialRuns likewise reports no tutorial, so the
// menu is then unrestricted.
bool MenuTutorialAllows(std::int32_t gate) {
  const CWorld* world = GetWorld();
  return world == nullptr || world->GetTutorial().IsActionAllowed(gate) != 0;
}

bool MenuTutorialRuns() {
  const CWorld* world = GetWorld();
  return world != nullptr && world->GetTutorial().IsActive();
}

// The category is used as a bit position, so it must not be negative and must be below 32.
bool MenuHasCategory(std::uint32_t mask, std::int32_t category) {
  return (mask & (1u << std::uint32_t(category))) != 0;
}

// While the map is checked only these of the first seven categories can be opened.
constexpr std::int32_t kMapCheckMenuCategories = 7;
// With the restriction on, categories 3, 4 and 5 are disabled. Categories from 7 up are not
// touched by it.
constexpr std::array<std::int32_t, 4> kMapCheckAllowed = {0, 1, 2, 6};

void SetMenuButtonEnabled(CCommandOptionWidget& button, bool enabled) {
  if (enabled)
    EnableInnerButton(button);
  else
    DisableInnerButton(button);
}

// This is the main HUD's own bar, not one of the menu's two guideBars_; it may be missing.
void ResetMenuHudGuideStyle() {
  if (CGuideMessageBar* bar = GetMainHud().GuideBar()) bar->SetTextStyle(kMenuGuideTextStyle);
}

}  // namespace

// Other modes give an empty mask, which the menu takes as having no page to show.
std::uint32_t command_menu::PageMask(std::int32_t mode, bool secondPage, bool switching) {
  std::uint32_t mask = 0;
  if (mode == kFullMode)
    mask = secondPage ? kSecondPage : kFirstPage;
  else if (mode == kReducedMode)
    mask = kReducedPage;
  // During a page switch the twin stands in for the proceed button on the outgoing page. The twin
  // can then fade out while the real button already slides in on the new page.
  if (switching && (mask & kProceedBit) != 0) mask = (mask & ~kProceedBit) | kTwinBit;
  return mask;
}

// Command 0 means no command, as on the category buttons, and counts as available. A missing
// context or panel counts as unavailable.
bool IsMenuCommandAvailable(std::int32_t command) {
  if (command == 0) return true;
  CStrategyCmdContext* context = GetCmdContextInCurrentScene();
  CStrategyCmdCtrl* panel = context != nullptr ? context->FindPanel(command) : nullptr;
  return panel != nullptr && panel->CanActivate();
}

// ---- CMainCommandSubMenu ----------------------------------------------------------------------

CMainCommandSubMenu::CMainCommandSubMenu(widget* parent, std::int32_t px, std::int32_t py,
                                         std::int32_t w)
    : transition_widget(parent, px, py, w, cm::kStripHeight, 1) {
  // The rows' hover areas reach beyond the strip.
  hit_options |= widget_hit::kViaChildren;
  // SetFrameWidth addresses the parts by index: 0 is the body, 1 the end piece. They must be added
  // in this order.
  frame_ = new part_widget(this, 0, 0, w, cm::kStripHeight);
  const CPoint origin(0, 0);
  const CPoint end(w - cm::kStripEndWidth, 0);
  frame_->AddPart(new image_element(cm::kStripBodyImage), &origin, true, true);
  auto* endPicture = new image_element(cm::kStripEndImage);
  endPicture->SetSize(cm::kStripEndWidth, cm::kStripHeight);
  frame_->AddPart(endPicture, &end, true, true);
  // Comes last because it needs the frame and both parts.
  SetFrameWidth(w);
}

// Both lists grow together, so one row index fits both. MarkAdvice writes the message number under
// it and ShowAdvice reads it back.
void CMainCommandSubMenu::AddRow(CCommandOptionWidget* row) {
  rows_.push_back(row);
  adviceIds_.push_back(0);
}

CCommandOptionWidget* CMainCommandSubMenu::Row(std::int32_t row) const {
  return row >= 0 && row < std::int32_t(rows_.size()) ? rows_[std::size_t(row)] : nullptr;
}

// The body fills the width up to the end piece, and the end piece moves to the body's right edge.
// Changing one without the other would leave a gap or an overlap.
void CMainCommandSubMenu::SetFrameWidth(std::int32_t w) {
  frameWidth_ = w;
  if (draw_element* body = frame_->GetPart(0)) body->SetSize(w - cm::kStripEndWidth, height);
  frame_->SetPartPosition(CPoint(w - cm::kStripEndWidth, 0), 1);
  frame_->state |= widget_state::kLayoutPending;
}

// A strip that is open or still unfolding is left alone, so repeated calls do not restart the
// animation.
void CMainCommandSubMenu::Open() {
  if (IsUnfolding() || open_) return;
  SetDisabled(false);
  // The strip itself is enabled, but its frame waits until Begin has set the starting width and
  // alpha.
  frame_->SetDisabled(true);
  StartTransition(cm::kUnfoldKind, cm::UnfoldMs(std::int32_t(rows_.size())), -1);
  // The rows slide in one after another, 25 ms apart, while the frame is growing.
  for (std::size_t i = 0; i < rows_.size(); ++i)
    StartDelayed(*rows_[i], tk::kSlideInFromLeft, kMenuRowSlideMs, kMenuRowSlideDistance,
                 kMenuRowStaggerMs * std::int32_t(i));
}

// Does nothing for a strip that is sliding out, or that is neither open nor in a transition.
// Otherwise it closes at once, without an animation.
void CMainCommandSubMenu::Close() {
  if (IsSlidingOut() || (!open_ && !IsRunning())) return;
  FinishTransition();
  FinishRows();
  SetDisabled(true);
  // Must follow FinishTransition: the Finish of an unfold sets open_ to true, which would leave a
  // closed strip marked as open.
  open_ = false;
}

// Brings the rows to the end of their own transitions and drops their hover. The menu also calls
// it when it cuts a page animation short.
void CMainCommandSubMenu::FinishRows() {
  for (CCommandOptionWidget* row : rows_) {
    row->FinishTransition();
    row->ClearHover();
  }
}

void CMainCommandSubMenu::Begin() {
  transition_widget::Begin();
  // Fades and slides need no preparation beyond the base's; the rest is for the unfold.
  if (kind != cm::kUnfoldKind) return;
  frame_->SetDisabled(false);
  SetFrameWidth(width - kMenuUnfoldShrink);
  frame_->SetAlpha(0);
  // The rows start at different times; at alpha 0 the later ones cannot be seen before their turn.
  for (CCommandOptionWidget* row : rows_) row->SetAlpha(0);
}

void CMainCommandSubMenu::Apply(float t) {
  if (kind != cm::kUnfoldKind) {
    transition_widget::Apply(t);
    return;
  }
  // At t = 0.5 the frame is 15 narrower than the strip and has alpha 64; at t = 1 it has full
  // width and alpha 128.
  const auto shrink = std::int32_t(float(kMenuUnfoldShrink) * (1.0f - t));
  SetFrameWidth(width - shrink);
  frame_->SetAlpha(std::int32_t(float(kMenuFullAlpha) * t));
}

// Keeps open_ in step with the animation: the end of an unfold sets it, the end of a fade out
// clears it, and other kinds leave it as it is.
bool CMainCommandSubMenu::Finish() {
  if (kind == cm::kUnfoldKind) {
    // Sets the exact end values, so the result does not depend on the last t that Apply received.
    SetFrameWidth(width);
    frame_->SetAlpha(kMenuFullAlpha);
    for (CCommandOptionWidget* row : rows_) row->FinishTransition();
    open_ = true;
  } else if (kind == tk::kFadeOut) {
    for (CCommandOptionWidget* row : rows_) row->FinishTransition();
    open_ = false;
  }
  return transition_widget::Finish();
}

// ---- CMainCommandMenu: building ---------------------------------------------------------------

CMainCommandMenu::CMainCommandMenu(widget* parent)
    : widget(parent, cm::kMenuX, cm::kMenuY, cm::kMenuWidth, cm::kMenuHeight, 1) {
  SetPassEventsToParent(true);
  // As with the strips, children may be hit outside the menu's own rectangle.
  hit_options |= widget_hit::kViaChildren;
}

// Runs once; a second call would build every child again. The widgets are made first, then
// initialized by the base call, and what must start hidden is disabled after that.
void CMainCommandMenu::Initialize() {
  if (HasState(widget_state::kInitialized)) return;
  BuildStrips();
  BuildCategories();
  BuildTabs();
  // Buttons for all categories exist from the start; a page is chosen by enabling those in its
  // mask.
  const std::uint32_t page = CurrentPageMask(false);
  for (std::int32_t c = 0; c < cm::kCategoryCount; ++c)
    categories_[std::size_t(c)]->SetDisabled(!MenuHasCategory(page, c));
  SelectTab();
  balloon_ = new CAdvisorBalloon(this, CPoint(cm::kBalloonX, cm::kBalloonTop));
  flash_ = new CClickFlashWidget(this);
  for (CGuideMessageBar*& bar : guideBars_) bar = new CGuideMessageBar(this, guide_bar::kPlainMode);
  widget::Initialize();
  balloon_->SetDisabled(true);
  flash_->SetDisabled(true);
  for (CMainCommandSubMenu* strip : strips_)
    if (strip != nullptr) strip->SetDisabled(true);
}

void CMainCommandMenu::BuildStrips() {
  for (std::int32_t c = 0; c < cm::kCategoryCount; ++c) {
    const cm::CategoryRecord& record = cm::kCategories[std::size_t(c)];
    // A category without rows keeps a null strip. OnCategoryClicked relies on this to tell
    // categories that open a strip from those that act at once.
    if (record.rows.empty()) continue;
    const auto count = std::int32_t(record.rows.size());
    // Both pages share the same eight places: categories 1 and 9 both put their strip beside place
    // 1.
    auto* strip = new CMainCommandSubMenu(
        this, cm::kStripX, cm::kStripY + cm::kCategoryPitch * (c % 8), cm::SubMenuWidth(count));
    strips_[std::size_t(c)] = strip;
    for (std::int32_t r = 0; r < count; ++r) {
      const cm::CommandRow& row = record.rows[std::size_t(r)];
      auto* button =
          new CCommandOptionWidget(strip, cm::RowX(r), cm::kRowY, cm::kRowWidth, cm::kRowHeight);
      strip->AddRow(button);
      button->CreateButton(row.images, true);
      if (row.caption != 0) button->SetCaption(MenuCaptionText(row.caption, row.command));
      button->AddOverlays(row.overlays);
      ConnectHandlers(button, true);
      button->GetAnimInner()->command = row.command;
      // Category and row are packed into one number: category 3, row 4 gives 64, and the handlers
      // get them back as 64 / 20 = 3 and 64 % 20 = 4. A strip may therefore have at most 20 rows.
      button->SetItemIndex(c * 20 + r);
      button->SetAdviceOverlay(cm::kRowAdviceParts);
      const bool first = r == 0;
      const bool last = r == count - 1;
      // In a strip with a single row, that row counts as the last one for the width and as the
      // first one for the x position.
      const std::int32_t hoverWidth =
          last ? cm::kLastRowHoverWidth : (first ? cm::kFirstRowHoverWidth : cm::kRowHoverWidth);
      button->SetHoverArea(CPoint(first ? cm::kFirstRowHoverX : cm::kRowHoverX, cm::kRowHoverY),
                           CSize(hoverWidth, cm::kRowHoverHeight));
    }
  }
}

void CMainCommandMenu::BuildCategories() {
  for (std::int32_t c = 0; c < cm::kCategoryCount; ++c) {
    const cm::CategoryRecord& record = cm::kCategories[std::size_t(c)];
    // Categories before the proceed category repeat their places every eight. The others start at
    // the low place; CategoryButtonY gives the proceed button's place once the page matters.
    const std::int32_t y =
        c < cm::kProceedCategory ? cm::kCategoryPitch * (c % 8) : cm::kProceedLowY;
    auto* button = new CCommandOptionWidget(this, 0, y, cm::kCategoryWidth, cm::kCategoryHeight);
    categories_[std::size_t(c)] = button;
    button->CreateButton(record.images, false);
    if (record.caption != 0) button->SetCaption(GetMsg(record.caption));
    ConnectHandlers(button, false);
    button->SetItemIndex(c);
    // Command 0 keeps the availability check from looking for a panel behind a category.
    button->GetAnimInner()->command = 0;
    // MarkAdvice works on the first page's categories alone, so the others get no overlay for it.
    if (MenuHasCategory(cm::kFirstPage, c)) button->SetAdviceOverlay(cm::kCategoryAdviceParts);
    button->SetHoverArea(CPoint(cm::kCategoryHoverX, 0),
                         CSize(cm::kCategoryHoverWidth, cm::kCategoryHeight));
  }
}

void CMainCommandMenu::BuildTabs() {
  tabContainer_ = new transition_widget(this, 0, cm::kTabContainerY, cm::kTabContainerWidth,
                                        cm::kTabContainerHeight, 1);
  // Lets the tabs be hit through the container.
  tabContainer_->hit_options |= widget_hit::kViaChildren;
  // The group makes the tabs a radio pair; the container holds and places them.
  tabGroup_ =
      new group_button(tabContainer_, 0, 0, cm::kTabContainerWidth, cm::kTabContainerHeight, 0);
  for (std::size_t t = 0; t < tabs_.size(); ++t) {
    const cm::TabRecord& record = cm::kTabs[t];
    auto* tab = new image_button(tabContainer_, "", record.x, 0, cm::kTabWidth, cm::kTabHeight,
                                 record.images, 0, std::int32_t(t));
    if (text_element* text = tab->GetTextElement()) text->SetTextFlags(cm::kTabTextFlags);
    tab->state |= widget_state::kRectangleHit;
    tab->click_sound = cm::kTabSound;
    // The handler receives its tab from the capture and ignores the signal's own argument.
    tab->sig_click.Connect([this, tab](widget*) { OnTabClicked(tab); });
    tabs_[t] = tab;
    tabGroup_->AddButton(tab);
  }
}

// The signals come from the inner button, while the item index belongs to the wrapper. The lambdas
// therefore capture the wrapper and hand that to the handlers.
void CMainCommandMenu::ConnectHandlers(CCommandOptionWidget* button, bool row) {
  anim_image_button* inner = button->GetAnimInner();
  if (row) {
    inner->sig_click.Connect([this, button](widget*) { OnRowClicked(button); });
    inner->sig_enter.Connect([this, button](widget*) { OnRowEnter(button); });
    inner->sig_leave.Connect([this, button](widget*) { OnRowLeave(button); });
  } else {
    inner->sig_click.Connect([this, button](widget*) { OnCategoryClicked(button); });
    inner->sig_enter.Connect([this, button](widget*) { OnCategoryEnter(button); });
    inner->sig_leave.Connect([this, button](widget*) { OnCategoryLeave(button); });
  }
}

// ---- parts and geometry -------------------------------------------------------------------------

CCommandOptionWidget* CMainCommandMenu::CategoryButton(std::int32_t category) const {
  // Callers may pass -1, the menu's value for no category, and get null.
  return category >= 0 && category < cm::kCategoryCount ? categories_[std::size_t(category)]
                                                        : nullptr;
}

CMainCommandSubMenu* CMainCommandMenu::Strip(std::int32_t category) const {
  // Null has two meanings here: the category is out of range, or it has no rows.
  return category >= 0 && category < cm::kCategoryCount ? strips_[std::size_t(category)] : nullptr;
}

CCommandOptionWidget* CMainCommandMenu::RowButton(std::int32_t category, std::int32_t row) const {
  const CMainCommandSubMenu* strip = Strip(category);
  return strip != nullptr ? strip->Row(row) : nullptr;
}

image_button* CMainCommandMenu::Tab(std::int32_t tab) const {
  return tab >= 0 && tab < 2 ? tabs_[std::size_t(tab)] : nullptr;
}

CGuideMessageBar* CMainCommandMenu::GuideBar(std::int32_t which) const {
  return which >= 0 && which < 2 ? guideBars_[std::size_t(which)] : nullptr;
}

bool CMainCommandMenu::IsShown() const { return IsActive(); }

// The guide bars and the balloon are children of the menu, so their screen places must be made
// relative to it: with the menu at (20, 100), screen point (300, 150) becomes (280, 50).
CPoint CMainCommandMenu::FromScreen(CPoint point) const {
  const CPoint origin = GetAbsolutePosition();
  return CPoint(point.x - origin.x, point.y - origin.y);
}

// The proceed button is the one category whose place depends on the page, so the result changes as
// soon as secondPage_ does.
std::int32_t CMainCommandMenu::CategoryButtonY(std::int32_t category) const {
  if (category != cm::kProceedCategory) return cm::kCategoryPitch * (category % 8);
  return IsSecondPage() ? cm::kProceedSecondPageY : cm::kProceedLowY;
}

std::uint32_t CMainCommandMenu::CurrentPageMask(bool switching) const {
  return cm::PageMask(mode_, IsSecondPage(), switching);
}

void CMainCommandMenu::Relayout() {
  MoveTo(cm::kMenuX, cm::kMenuY);
  SetLayoutPending(true);
}

// ---- modes ------------------------------------------------------------------------------------

void CMainCommandMenu::SetMode(std::int32_t mode) {
  if (mode == mode_) return;
  mode_ = mode;
  // Each mode starts on its first page; the mask below is computed after this reset.
  secondPage_ = 0;
  const std::uint32_t page = CurrentPageMask(false);
  for (std::int32_t c = 0; c < cm::kCategoryCount; ++c)
    if (CCommandOptionWidget* button = categories_[std::size_t(c)])
      button->SetDisabled(!MenuHasCategory(page, c));
  OpenCategory(-1, false);
}

void CMainCommandMenu::SetHidden(bool hidden) {
  // The strips exist only after Initialize, and hiding can be asked for earlier or after Finalize;
  // then just the flag is passed on.
  const bool built = HasState(widget_state::kInitialized) && !HasState(widget_state::kFinalized);
  if (built) {
    pendingEnterCategory_ = pendingLeaveCategory_ = pendingEnterRow_ = pendingLeaveRow_ = -1;
    // Assigned, not added: this also throws away enter and leave requests that were still waiting
    // for Update.
    pendingBits_ = cm::kBusy;
    for (std::int32_t c = 0; c < cm::kCategoryCount; ++c) CloseStrip(c);
  }
  widget::SetHidden(hidden);
}

// ---- the per-frame resolution -----------------------------------------------------------------

void CMainCommandMenu::Update() {
  // A mode beyond the hidden one, or an empty first page, leaves nothing to show, so the menu
  // disables itself.
  if (mode_ > cm::kHiddenMode || (CurrentPageMask(false) == 0 && !IsSecondPage())) {
    SetDisabled(true);
    return;
  }
  // A fold ends here, in the first frame in which no button of the menu is moving any more.
  if (foldState_ != cm::kAtRest && !IsPageAnimating()) {
    // Worked out before the two fields are cleared. A page switch also fades buttons out, but the
    // menu must stay enabled for the incoming page.
    const bool disable = foldState_ == cm::kFoldingOut && pageSwitch_ == 0;
    foldState_ = cm::kAtRest;
    pageSwitch_ = 0;
    if (disable) {
      SetDisabled(true);
      return;
    }
  }
  bool adviceShown = false;
  // The hover handlers only take notes; they are acted on here once per frame, when both the item
  // left and the item entered are known.
  if ((pendingBits_ & (cm::kEnterPending | cm::kLeavePending)) != 0) {
    pendingBits_ |= cm::kBusy;
    if ((pendingBits_ & cm::kEnterPending) != 0 && (pendingBits_ & cm::kLeavePending) != 0) {
      // Moving between two rows of category 2 reports a leave and an enter for the same category.
      // The leave is dropped, otherwise the button would lose its hover although the pointer is
      // still within its strip.
      if (pendingEnterCategory_ == pendingLeaveCategory_ && pendingEnterCategory_ != -1) {
        pendingBits_ &= ~cm::kLeavePending;
      } else {
        if (pendingEnterCategory_ == -1) pendingBits_ &= ~cm::kEnterPending;
        if (pendingLeaveCategory_ == -1) pendingBits_ &= ~cm::kLeavePending;
      }
    }
    // Enter goes first: it moves openCategory_, by which ResolveLeave decides whether to close the
    // left strip, and it reports whether the balloon is in use.
    if ((pendingBits_ & cm::kEnterPending) != 0) ResolveEnter(adviceShown);
    if ((pendingBits_ & cm::kLeavePending) != 0) ResolveLeave(adviceShown);
  }
  // Also clears the busy bit set here or by a fold, so new hover events are taken again.
  pendingBits_ = 0;
  widget::Update();
}

// Makes the entered category the open one: closes the former strip, opens or highlights in the new
// one, then updates the guide texts and the balloon.
void CMainCommandMenu::ResolveEnter(bool& adviceShown) {
  const std::int32_t c = pendingEnterCategory_;
  CCommandOptionWidget* button = CategoryButton(c);
  if (button == nullptr) return;
  const bool leavePending = (pendingBits_ & cm::kLeavePending) != 0;
  if (!button->IsHover()) button->SetHover();
  // The open mark tells that the button is pressed in already, so going from row to row does not
  // replay the animation.
  if (!button->HasOpenMark()) StartPressAnimation(*button, true);
  if (openCategory_ != c && openCategory_ >= 0) {
    if (CMainCommandSubMenu* other = Strip(openCategory_);
        other != nullptr && !other->IsSlidingOut())
      other->Close();
    categories_[std::size_t(openCategory_)]->SetOpenMark(false);
  }
  button->SetOpenMark(true);
  openCategory_ = c;
  if (CMainCommandSubMenu* strip = Strip(c)) {
    // A strip that is not open yet is opened without highlighting a row; highlights begin with the
    // next enter once it is open.
    if (!strip->IsOpen()) {
      strip->Open();
    } else {
      CCommandOptionWidget* entered = strip->Row(pendingEnterRow_);
      if (entered != nullptr && !entered->HasUnavailableMark()) StartHighlight(*entered, true);
      CCommandOptionWidget* left = strip->Row(pendingLeaveRow_);
      // With no leave pending, the row was left within this same strip and must lose its highlight
      // here, since ResolveLeave will not run.
      if (!leavePending && left != nullptr && !left->HasUnavailableMark())
        StartHighlight(*left, false);
    }
  }
  ShowItemGuide(c, pendingEnterRow_);
  adviceShown = ShowAdvice(c, pendingEnterRow_);
  // The rows are used up, but the left category is kept if a leave is pending, because
  // ResolveLeave still needs it.
  pendingEnterRow_ = pendingLeaveRow_ = -1;
  if (!leavePending) pendingLeaveCategory_ = -1;
}

void CMainCommandMenu::ResolveLeave(bool adviceShown) {
  const std::int32_t l = pendingLeaveCategory_;
  if (CCommandOptionWidget* button = CategoryButton(l)) {
    button->ClearHover();
    StartPressAnimation(*button, false);
    // The strip closes only if another category has taken over. When the pointer just moves off
    // the menu, openCategory_ is unchanged and the strip stays open.
    if (l != openCategory_) CloseStrip(l);
  }
  // Without a new enter the pointer is on no item, and this -1 is what makes the guide bars clear
  // below.
  if ((pendingBits_ & cm::kEnterPending) == 0) pendingEnterCategory_ = -1;
  // When ResolveEnter has just filled the balloon for the new item, hiding it here would remove
  // the fresh advice.
  if (!adviceShown && balloon_ != nullptr) balloon_->Hide();
  if (pendingEnterCategory_ == -1) ClearGuideBars();
  pendingLeaveCategory_ = pendingLeaveRow_ = -1;
}

// ---- hover handlers ---------------------------------------------------------------------------

void CMainCommandMenu::OnCategoryEnter(CCommandOptionWidget* button) {
  GetUiHost().PlaySe(cm::kHoverSound, 0, cm::kSoundMode);
  if (IsBusy()) return;
  // Noted even for a disabled button, although only an enabled one requests an enter.
  // OnCategoryLeave compares against this value.
  pendingEnterCategory_ = button->ItemIndex();
  if (button->IsButtonEnabled()) pendingBits_ |= cm::kEnterPending;
}

void CMainCommandMenu::OnCategoryLeave(CCommandOptionWidget* button) {
  if (IsBusy() || !button->IsActive() || !IsShown()) return;
  const std::int32_t c = button->ItemIndex();
  // A late leave is ignored: if category 3 has been entered since, a leave from category 2 does
  // not match. ResolveEnter closes the former strip itself.
  if (c != pendingEnterCategory_ || c == -1) return;
  pendingLeaveCategory_ = c;
  pendingBits_ |= cm::kLeavePending;
}

void CMainCommandMenu::OnRowEnter(CCommandOptionWidget* button) {
  GetUiHost().PlaySe(cm::kHoverSound, 0, cm::kSoundMode);
  if (IsBusy()) return;
  const std::int32_t c = button->ItemIndex() / 20;
  const CCommandOptionWidget* category = CategoryButton(c);
  // A row takes part only while its category's button is enabled.
  if (category == nullptr || !category->IsButtonEnabled()) return;
  pendingEnterCategory_ = c;
  pendingEnterRow_ = button->ItemIndex() % 20;
  pendingBits_ |= cm::kEnterPending;
}

void CMainCommandMenu::OnRowLeave(CCommandOptionWidget* button) {
  if (IsBusy()) return;
  pendingLeaveCategory_ = button->ItemIndex() / 20;
  pendingLeaveRow_ = button->ItemIndex() % 20;
  pendingBits_ |= cm::kLeavePending;
}

// ---- strips -------------------------------------------------------------------------------------

void CMainCommandMenu::CloseStrip(std::int32_t category) {
  if (CMainCommandSubMenu* strip = Strip(category)) strip->Close();
}

// A negative category closes everything. Another category than the open one replaces it, and the
// open category itself is opened again if its strip has closed meanwhile. A hidden menu or a
// disabled button changes nothing.
void CMainCommandMenu::OpenCategory(std::int32_t category, bool warpCursor) {
  if (!IsShown()) return;
  CCommandOptionWidget* button = CategoryButton(category);
  if (button != nullptr && !button->IsButtonEnabled()) return;
  if (openCategory_ >= 0 && openCategory_ != category) {
    CloseStrip(openCategory_);
    categories_[std::size_t(openCategory_)]->SetOpenMark(false);
    ClearGuideBars();
  }
  if (category < 0) {
    // Goes through all strips, not just the open one, so a strip still unfolding closes as well.
    for (std::int32_t c = 0; c < cm::kCategoryCount; ++c) CloseStrip(c);
    openCategory_ = -1;
    return;
  }
  CMainCommandSubMenu* strip = Strip(category);
  if (strip == nullptr || button == nullptr) return;
  if (category != openCategory_) {
    // The mark works as a switch here: a button that carries it already loses it, and its strip
    // closes.
    button->SetOpenMark(!button->HasOpenMark());
    if (button->HasOpenMark())
      strip->Open();
    else
      strip->Close();
  } else if (!strip->IsOpen() && !strip->IsUnfolding()) {
    strip->Open();
    button->SetOpenMark(true);
  }
  if (button->HasOpenMark()) {
    // Row -1 asks for the text of the category itself.
    ShowItemGuide(category, -1);
    od3d_app* app = od3d_app::GetInstance();
    if (warpCursor && app != nullptr) {
      const CPoint at = button->GetAbsolutePosition();
      // The cursor lands two thirds into the button: for one of 90 x 36 at (20, 80) that is (80,
      // 104).
      app->SetCursorClientPos({at.x + button->width * 2 / 3, at.y + button->height * 2 / 3});
    }
  }
  openCategory_ = category;
}

// Closing works in every mode, opening just on the first page of the full mode. The cursor is
// moved onto the button when it opens.
void CMainCommandMenu::OpenCategoryFromHud(std::int32_t category) {
  if (category < 0) {
    OpenCategory(-1, false);
    return;
  }
  if (IsFullMode() && !IsSecondPage()) OpenCategory(category, true);
}

// ---- clicks -------------------------------------------------------------------------------------

void CMainCommandMenu::OnCategoryClicked(CCommandOptionWidget* button) {
  if (IsBusy() || IsKaisenActive()) return;
  const std::int32_t c = button->ItemIndex();
  if (c != cm::kCorpsShortcutCategory) GetUiHost().PlaySe(cm::kClickSound, 0, cm::kSoundMode);
  // Categories with rows open their strip and end here; the others act at once below.
  if (Strip(c) != nullptr) {
    OpenCategory(c, false);
    return;
  }
  FlashItem(c, -1);
  OpenCategory(-1, false);
  const std::int32_t direct = cm::kCategories[std::size_t(c)].directCommand;
  // A direct command in the category's record comes first; the corps shortcut and proceed
  // categories are looked at when it is 0.
  if (direct != 0) {
    OpenCommandFromHud(direct);
  } else if (c == cm::kCorpsShortcutCategory) {
    TogglePause();
  } else if (c == cm::kProceedCategory) {
    EndCommandPhase();
  }
}

void CMainCommandMenu::OnRowClicked(CCommandOptionWidget* button) {
  const std::int32_t c = button->ItemIndex() / 20;
  const CMainCommandSubMenu* strip = Strip(c);
  // Rows still in motion do not take clicks, so one cannot be hit by chance while its strip
  // unfolds or fades.
  if (strip != nullptr && strip->IsRunning()) return;
  GetUiHost().PlaySe(cm::kClickSound, 0, cm::kSoundMode);
  if (!IsCurrentScene6() && !IsCurrentScene8()) return;
  CStrategyCmdContext* context = GetCmdContextInCurrentScene();
  // Without a panel for the command the click ends after its sound: no flash, and the strip stays
  // open.
  if (context == nullptr || context->FindPanel(button->Command()) == nullptr) return;
  FlashItem(c, button->ItemIndex() % 20);
  context->OpenCommand(button->Command());
  OpenCategory(-1, false);
}

// A negative row means the category button itself.
void CMainCommandMenu::FlashItem(std::int32_t category, std::int32_t row) {
  CCommandOptionWidget* button = row < 0 ? CategoryButton(category) : RowButton(category, row);
  if (button == nullptr || flash_ == nullptr || button->inner_button() == nullptr) return;
  // Uses the home place, not the current one, so a slide in progress does not shift the flash.
  CPoint at(button->home_x, button->home_y);
  if (row >= 0) {
    const CMainCommandSubMenu* strip = Strip(category);
    // A row's home is relative to its strip, so the strip's own home is added to get menu
    // coordinates. The strip exists, because RowButton found the row through it.
    at.x += strip->home_x;
    at.y += strip->home_y;
  }
  flash_->Flash(button->inner_button()->GetStateImage(0), at,
                row < 0 ? kMenuCategoryFlashScale : kMenuRowFlashScale);
}

// ---- guide texts ------------------------------------------------------------------------------

void CMainCommandMenu::ShowItemGuide(std::int32_t category, std::int32_t row) {
  const CMainCommandSubMenu* strip = Strip(category);
  const bool isRow = row >= 0 && strip != nullptr;
  const CCommandOptionWidget* item = isRow ? strip->Row(row) : CategoryButton(category);
  std::int32_t time = 0;
  // A category's text gets the unfold time of its strip; rows, and categories without a strip, get
  // 0.
  if (!isRow && strip != nullptr) time = cm::UnfoldMs(std::int32_t(strip->Rows().size()));
  if (item == nullptr || item->Caption().empty()) {
    ClearGuideBars();
    return;
  }
  // For a category, whose command is 0, the mark alone decides.
  const bool available = !item->HasUnavailableMark() && IsMenuCommandAvailable(item->Command());
  ShowGuideTexts(category, item->Caption().c_str(), time, available);
}

void CMainCommandMenu::ShowGuideTexts(std::int32_t category, const char* text, std::int32_t time,
                                      bool available) {
  // The text stands beside its button: category 10 is at place 2. The proceed category does not
  // follow this rule and gets place 4 or 8.
  std::int32_t row = category % 8;
  if (category == cm::kProceedCategory)
    row = IsSecondPage() ? kMenuProceedSecondPageRow : kMenuProceedRow;
  const std::int32_t y = cm::kGuideTop + cm::kCategoryPitch * row;
  // Categories 0 and 8 are the top places of the two pages; their first line starts at a different
  // x.
  const bool indented = category == 0 || category == 8;
  const CPoint first = FromScreen(CPoint(indented ? cm::kGuideIndentedX : cm::kGuideX, y));
  const CPoint second = FromScreen(CPoint(cm::kGuideX, y + cm::kGuideSecondLine));
  guideBars_[0]->ShowAt(&first);
  guideBars_[1]->ShowAt(&second);
  guideBars_[0]->SetTextStyle(kMenuGuideTextStyle);
  guideBars_[0]->SetText(text, time);
  guideBars_[1]->SetTextStyle(kMenuGuideNoteStyle);
  // The second bar is written in both cases, since a note from the previous item would otherwise
  // remain.
  if (available)
    guideBars_[1]->SetText("", 0);
  else
    guideBars_[1]->SetText(GetMsg(cm::kNotAvailableMessage), time + kMenuGuideNoteExtraMs);
}

void CMainCommandMenu::ClearGuideBars() {
  // Initialize makes both bars together, so testing the first covers the second. Calls before that
  // do nothing.
  if (guideBars_[0] == nullptr) return;
  guideBars_[0]->SetTextStyle(kMenuGuideTextStyle);
  guideBars_[0]->SetText("", 0);
  guideBars_[1]->SetTextStyle(kMenuGuideNoteStyle);
  guideBars_[1]->SetText("", kMenuGuideNoteExtraMs);
}

// ---- pages and folding --------------------------------------------------------------------------

bool CMainCommandMenu::IsPageAnimating() const {
  // An empty page counts as moving, so Update does not end a fold on it.
  if (CurrentPageMask(false) == 0) return true;
  for (const CCommandOptionWidget* button : categories_)
    if (button != nullptr && button->IsActive() && button->IsRunning()) return true;
  return false;
}

void CMainCommandMenu::FinishTransitions(std::uint32_t mask) {
  for (std::int32_t c = 0; c < cm::kCategoryCount; ++c) {
    if (!MenuHasCategory(mask, c)) continue;
    categories_[std::size_t(c)]->FinishTransition();
    if (CMainCommandSubMenu* strip = Strip(c)) strip->FinishRows();
  }
}

void CMainCommandMenu::HidePage(std::uint32_t mask) {
  // Mask 0 stands for the current page, not for no categories.
  if (mask == 0) mask = CurrentPageMask(false);
  for (std::int32_t c = 0; c < cm::kCategoryCount; ++c)
    if (MenuHasCategory(mask, c) && categories_[std::size_t(c)]->IsActive())
      categories_[std::size_t(c)]->SetDisabled(true);
}

void CMainCommandMenu::SelectTab() {
  if (tabContainer_ == nullptr) return;
  // Only the full mode has two pages, so the tabs vanish in the others.
  if (mode_ != cm::kFullMode) {
    tabContainer_->SetDisabled(true);
    return;
  }
  tabContainer_->SetDisabled(false);
  image_button* current = tabs_[std::size_t(secondPage_ != 0 ? 1 : 0)];
  // Selects only on a difference, so calling this repeatedly does not lay the tab out again.
  if (tabGroup_->GetSelected() != current) {
    tabGroup_->Select(current, false);
    current->state |= widget_state::kLayoutPending;
  }
}

// Fades the menu away and back. With pageSwitch it fades just the outgoing page, leaving the tabs
// and autoHidden_ as they are.
void CMainCommandMenu::SetAutoHidden(bool hide, bool pageSwitch) {
  if (!hide) {
    if (IsShown()) {
      autoHidden_ = 0;
      return;
    }
    // Showing undoes just what this method hid; a menu disabled for another reason stays so.
    if (autoHidden_ == 0) return;
  } else if (!IsShown() || autoHidden_ != 0) {
    return;
  }
  // Nothing to do while a page switch runs or when the menu is already folding in the wanted
  // direction.
  if (pageSwitch_ != 0 || foldState_ == (hide ? cm::kFoldingOut : cm::kFoldingIn)) return;
  // Ends the running animations, so each button starts the fade from its resting place.
  if (IsPageAnimating()) FinishTransitions(CurrentPageMask(false));
  // For a page switch the mask has the twin in place of the proceed button.
  const std::uint32_t mask = CurrentPageMask(pageSwitch);
  if (mask == 0) {
    SetDisabled(true);
    return;
  }
  if (hide)
    OpenCategory(-1, false);
  else if (!IsShown())
    SetDisabled(false);
  pendingBits_ |= cm::kBusy;
  const std::int32_t kindOfFade = hide ? tk::kFadeOut : tk::kFadeIn;
  for (std::int32_t c = 0; c < cm::kCategoryCount; ++c)
    if (MenuHasCategory(mask, c))
      categories_[std::size_t(c)]->StartTransition(kindOfFade, kMenuPageFadeMs, -1);
  foldState_ = hide ? cm::kFoldingOut : cm::kFoldingIn;
  if (!pageSwitch) {
    autoHidden_ = hide ? 1 : 0;
    if (mode_ == cm::kFullMode) tabContainer_->StartTransition(kindOfFade, kMenuPageFadeMs, -1);
  }
  ClearGuideBars();
}

void CMainCommandMenu::FoldIn() {
  if (!IsShown()) SetDisabled(false);
  pendingBits_ |= cm::kBusy;
  const std::uint32_t page = CurrentPageMask(false);
  // Counts the buttons on the page, not the category numbers, so the stagger has no gaps: the
  // third button starts after 50 ms whatever its category.
  std::int32_t position = 0;
  for (std::int32_t c = 0; c < cm::kCategoryCount; ++c)
    if (MenuHasCategory(page, c))
      StartDelayed(*categories_[std::size_t(c)], anim_transition_kind::kSlideInPastHome,
                   kMenuFoldSlideMs, kMenuFoldSlideDistance, kMenuRowStaggerMs * position++);
  ResetMenuHudGuideStyle();
  if (position == 0) {
    SetDisabled(true);
    return;
  }
  // On a page switch the tabs are standing there already and must not slide in again.
  if (mode_ == cm::kFullMode && pageSwitch_ == 0)
    tabContainer_->StartTransition(tk::kSlideInFromLeft, kMenuFoldSlideMs, kMenuFoldSlideDistance);
  foldState_ = cm::kFoldingIn;
}

void CMainCommandMenu::FoldOut() {
  if (!IsShown()) return;
  const std::uint32_t page = CurrentPageMask(false);
  if (page == 0) {
    SetDisabled(true);
    return;
  }
  // Set before the hovered widget is dropped, so that a leave signal raised by it finds the menu
  // busy.
  pendingBits_ |= cm::kBusy;
  SetHoveredWidget(nullptr, true);
  for (std::int32_t c = 0; c < cm::kCategoryCount; ++c) {
    CCommandOptionWidget* button = categories_[std::size_t(c)];
    if (!MenuHasCategory(page, c) || !button->IsActive()) continue;
    // The category in use fades together with its strip in 300 ms; all others slide out to the
    // left over 500 ms.
    if (c == pendingEnterCategory_ || c == openCategory_) {
      button->StartTransition(tk::kFadeOut, kMenuFoldOutMs, -1);
      if (CMainCommandSubMenu* strip = Strip(c); strip != nullptr && strip->IsActive())
        strip->StartTransition(tk::kFadeOut, kMenuFoldOutMs, -1);
    } else {
      button->StartTransition(tk::kSlideOutLeft, kMenuFoldSlideMs, kMenuFoldOutDistance);
    }
  }
  ClearGuideBars();
  if (balloon_ != nullptr) balloon_->Hide();
  ResetMenuHudGuideStyle();
  foldState_ = cm::kFoldingOut;
  // Cleared so that Update takes this as a real fold out and disables the menu when the buttons
  // have come to rest.
  pageSwitch_ = 0;
  if (mode_ == cm::kFullMode)
    tabContainer_->StartTransition(tk::kSlideOutLeft, kMenuFoldSlideMs, kMenuFoldOutDistance);
}

// Two animations overlap in a page switch: the outgoing page fades while the incoming one slides
// in. The steps below depend on their order, as most of them read secondPage_ or pageSwitch_.
void CMainCommandMenu::OnTabClicked(image_button* tab) {
  if (tab == nullptr || autoHidden_ != 0 || foldState_ == cm::kFoldingOut) return;
  // A click during an earlier switch ends it at once: all buttons go to their end state and the
  // page that was coming in is hidden.
  if (foldState_ == cm::kFoldingIn || pageSwitch_ != 0) {
    FinishTransitions((1u << cm::kCategoryCount) - 1);
    foldState_ = cm::kAtRest;
    HidePage(0);
  }
  CCommandOptionWidget* twin = categories_[cm::kProceedTwin];
  // Done before the page flips, so the twin takes the place where the proceed button stands now.
  twin->SetPositionAndHome(CPoint(0, CategoryButtonY(cm::kProceedCategory)));
  // Must precede the next two lines: SetAutoHidden returns early once pageSwitch_ is set, and it
  // takes the outgoing page from secondPage_.
  SetAutoHidden(true, true);
  pageSwitch_ = 1;
  secondPage_ = secondPage_ != 0 ? 0 : 1;
  CCommandOptionWidget* proceed = categories_[cm::kProceedCategory];
  // The page has flipped, so this is the button's new place. A button in motion is not moved.
  if (!proceed->IsRunning())
    proceed->SetPositionAndHome(CPoint(0, CategoryButtonY(cm::kProceedCategory)));
  FoldIn();
  SelectTab();
  if (GetMainHud().IsRefreshRequested()) RefreshAvailability();
}

// ---- availability and advice --------------------------------------------------------------------

void CMainCommandMenu::RestrictForMapCheck(bool restrict) {
  // The seven buttons are handled one by one; lifting the restriction enables all of them.
  for (std::int32_t c = 0; c < kMapCheckMenuCategories; ++c) {
    CCommandOptionWidget* button = categories_[std::size_t(c)];
    if (button == nullptr) continue;
    const bool allowed =
        std::find(kMapCheckAllowed.begin(), kMapCheckAllowed.end(), c) != kMapCheckAllowed.end();
    SetMenuButtonEnabled(*button, !restrict || allowed);
  }
}

// Sets each button of the current page from the tutorial gates and the commands' panels, and then
// places the advice marks anew.
void CMainCommandMenu::RefreshAvailability() {
  std::uint32_t mask = 0;
  if (mode_ == cm::kFullMode)
    mask = IsSecondPage() ? cm::kRefreshSecondPage : cm::kRefreshFirstPage;
  else if (mode_ == cm::kReducedMode)
    mask = cm::kRefreshReduced;
  pendingBits_ |= cm::kBusy;
  for (std::int32_t c = 0; c < cm::kCategoryCount; ++c) {
    if (!MenuHasCategory(mask, c)) continue;
    CCommandOptionWidget& button = *categories_[std::size_t(c)];
    SetMenuButtonEnabled(button, MenuTutorialAllows(cm::kCategoryGates[std::size_t(c)]));
    // Old advice marks go first; MarkAdvice adds marks but removes none.
    button.SetAdviceMark(false);
    if (c == cm::kProceedCategory && !button.IsRunning())
      button.SetPositionAndHome(CPoint(0, CategoryButtonY(c)));
    const CMainCommandSubMenu* strip = Strip(c);
    if (strip == nullptr) continue;
    for (CCommandOptionWidget* row : strip->Rows()) {
      const std::int32_t command = row->Command();
      const bool allowed = MenuTutorialAllows(cm::RowGateOf(command));
      SetMenuButtonEnabled(*row, allowed);
      row->SetAdviceMark(false);
      // The mark covers both reasons, but they differ in effect: a row the tutorial forbids is
      // disabled too, while one whose command cannot run now stays enabled and just carries the
      // mark.
      row->SetUnavailableMark(!allowed || (command != 0 && !IsMenuCommandAvailable(command)));
    }
  }
  // Hover requests noted before the refresh are dropped along with the busy bit.
  pendingBits_ = 0;
  SelectTab();
  // No advice while a tutorial runs; the marks were cleared above and stay off.
  if (MenuTutorialRuns()) return;
  AdviceEntries entries{};
  // proceedNumber_ is filled here and kept, since ShowAdvice puts it into the proceed text later.
  const std::int32_t count = CollectAdvice(entries, &proceedNumber_);
  if (count > 0) MarkAdvice(count, entries);
}

// Matches entries to rows by command and marks both the row and its category, so the advice can be
// noticed while the strip is closed.
void CMainCommandMenu::MarkAdvice(std::int32_t count, const AdviceEntries& entries) {
  for (std::int32_t c = 0; c < cm::kCategoryCount; ++c) {
    CCommandOptionWidget& button = *categories_[std::size_t(c)];
    if (!MenuHasCategory(cm::kFirstPage, c) || !button.IsButtonEnabled()) continue;
    if (c == cm::kProceedCategory) {
      if (button.HasUnavailableMark()) continue;
      for (std::int32_t i = 0; i < count; ++i)
        if (entries[std::size_t(i)].command == cm::kNoCommand) button.SetAdviceMark(true);
      continue;
    }
    CMainCommandSubMenu* strip = Strip(c);
    if (strip == nullptr) continue;
    std::int32_t matches = 0;
    for (std::size_t r = 0; r < strip->Rows().size(); ++r) {
      CCommandOptionWidget& row = *strip->Rows()[r];
      // Rows that cannot be used get no mark and do not count towards their category's.
      if (!row.IsButtonEnabled() || row.HasUnavailableMark()) continue;
      for (std::int32_t i = 0; i < count; ++i) {
        if (entries[std::size_t(i)].command != row.Command()) continue;
        row.SetAdviceMark(true);
        // If two entries name the same command, the later one's message stays.
        strip->AdviceIds()[r] = entries[std::size_t(i)].message;
        ++matches;
      }
    }
    if (matches > 0) button.SetAdviceMark(true);
  }
}

// Returns true only when the balloon has been filled and shown; Update passes this on so that
// ResolveLeave keeps the balloon.
bool CMainCommandMenu::ShowAdvice(std::int32_t category, std::int32_t row) {
  if (balloon_ == nullptr) return false;
  const bool proceed = category == cm::kProceedCategory;
  // A category as such has no advice text, except for the proceed category, which has no rows to
  // carry one.
  if (!proceed && (category < 0 || row < 0)) {
    balloon_->Hide();
    return false;
  }
  const CCommandOptionWidget* item = proceed ? CategoryButton(category) : RowButton(category, row);
  if (item != nullptr && !item->HasAdviceMark()) {
    balloon_->Hide();
    return false;
  }
  // The balloon counts places one lower for the proceed button than the guide text does: 3 on the
  // second page and 7 elsewhere. Category 10 gives 2.
  const std::int32_t buttonRow =
      proceed ? (IsSecondPage() ? kMenuProceedSecondPageRow : kMenuProceedRow) - 1 : category % 8;
  balloon_->MoveTo(
      FromScreen(CPoint(cm::kBalloonX, cm::kBalloonTop + cm::kCategoryPitch * buttonRow)));
  CBushou* advisor = GetAdviceAdvisor();
  if (advisor == nullptr) return false;
  std::int32_t message = cm::kProceedAdviceMessage;
  if (!proceed) {
    CMainCommandSubMenu* strip = Strip(category);
    if (item == nullptr || strip == nullptr) return false;
    message = strip->AdviceIds()[std::size_t(row)];
    // Message 0 is the value AddRow starts with and means that no advice was stored for this row.
    if (message == 0) return false;
  }
  CBushou* leader = GetPlayerDaimyou();
  // The proceed text takes one more argument, the number from the last advice collection.
  const char* text =
      proceed ? GetMsg(message, advisor, leader, proceedNumber_) : GetMsg(message, advisor, leader);
  std::string wrapped;
  std::vector<std::string> lines;
  // Yields the wrapped text and its separate lines; the balloon needs both the text and the line
  // count.
  WrapText(text, wrapped, kMenuAdviceWrapWidth, &lines, true, kMenuAdviceTextSize);
  balloon_->SetContent(advisor, wrapped.c_str(), std::int32_t(lines.size()));
  balloon_->Show();
  return true;
}
