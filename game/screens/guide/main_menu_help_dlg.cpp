// The help browser.
#include "game/screens/guide/main_menu_help_dlg.h"

#include <span>
#include <string>

#include "game/resource/get_msg.h"
#include "game/resource/text_measure.h"
#include "game/save/help_pages.h"
#include "game/save/system_config.h"
#include "game/screens/guide/help_layout.h"
#include "game/screens/guide/image_help_dlg.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/image_button.h"
#include "game/ui/controls/tab_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/lists/scrollbar.h"

namespace {

using P = help_part_kind;

// ---- The row
enum : std::size_t { kRowUnread, kRowDivider, kRowTitle, kRowHighlight, kRowParts };
// Indexed by the kRow enumerators above, so the two orders must agree. The title row spells out
// textFlags and colour only because the initializer is positional and textOffset, the last field,
// needs a value of its own.
constexpr std::array<help_part, kRowParts> kHelpRowParts = {{
    {P::kPicture, {4, 4, 24, 24}, 29606},
    {P::kPicture, {34, 5, 2, 22}, 29274},
    {P::kButton,
     {32, 2, 708, 28},
     -1,
     -1,
     {29261, 29261, 29270, 29261, 29270, 29264},
     0,
     kHelpLabelColour,
     {6, 0}},
    {P::kBar, {30, 0, 712, 32}, 29258},
}};
constexpr std::int32_t kHelpDividerPage = 29273;
constexpr std::int32_t kHelpDividerEmpty = 29274;

// ---- The list
constexpr std::int32_t kHelpRowPitch = CHelpMenuRow::kHeight;
constexpr std::int32_t kHelpBarInset = 2;
constexpr std::int32_t kHelpRowsRight = 28;

// ---- The dialog, relative to its content box
constexpr std::array<help_part, 4> kMainMenuHelpParts = {{
    {P::kFrame, {0, 0, 804, 520}, 30168},
    {P::kFrame, {34, 106, 716, 394}, 29497},
    {P::kPicture, {338, 10, 128, 32}, 29149},
    {P::kPlaceholder, {14, 41, 776, 2}, 30127},
}};
constexpr help_part kMainMenuHelpClose = {
    P::kButton, {0, 0, 104, 48}, -1, -1, {31023, 31024, 31025, 31026, 31026, 31024}};
constexpr std::int32_t kMainMenuCloseSound = 37;
constexpr std::int32_t kMainMenuCloseBelowTop = 532;
constexpr CPoint kMainMenuTabsAt{34, 82};
constexpr CSize kMainMenuTabPage{732, 380};
constexpr std::int32_t kMainMenuTabPageY = 32;
constexpr std::int32_t kMainMenuTabHeight = 28;
// Added to the measured caption width: a caption 40 pixels wide gets a tab of 57.
constexpr std::int32_t kMainMenuTabPadding = 17;
constexpr std::int32_t kMainMenuTabCaptionSize = 13;
// Relative to a tab's page, hence the negative origin: the list starts 28 pixels left of the page
// and 2 above it, and its right edge lies at 736.
constexpr layout_rect kMainMenuListRect{-28, -2, 764, 384};

}  // namespace

// ---- CHelpMenuRow --------------------------------------------------------------------------

CHelpMenuRow::CHelpMenuRow(CHelpMenuListCtrl* list, std::int32_t px, std::int32_t py,
                           std::int32_t w)
    : widget(list, px, py, w, kHeight, 1), list_(list), page_(kNoHelpPage) {
  unread_ = static_cast<picture_widget*>(MakeHelpPart(this, kHelpRowParts[kRowUnread]));
  divider_ = static_cast<picture_widget*>(MakeHelpPart(this, kHelpRowParts[kRowDivider]));
  highlight_ = static_cast<bar_frame_widget*>(MakeHelpPart(this, kHelpRowParts[kRowHighlight]));
  title_ = static_cast<image_button*>(MakeHelpPart(this, kHelpRowParts[kRowTitle]));
  title_->SetLabelAlignLeft();
  highlight_->SetHidden(true);
  title_->sig_enter.Connect([this](widget*) {
    // Hovering lights the row only while it holds a page; an emptied row stays dark.
    highlight_->SetHidden(!title_->HasState(widget_state::kEnabled) || page_ >= kNoHelpPage);
  });
  title_->sig_leave.Connect([this](widget*) { highlight_->SetHidden(true); });
  title_->sig_click.Connect([this](widget*) {
    if (page_ < kNoHelpPage) list_->OpenPage(page_);
  });
  // A new row starts empty and gets its real page from the list's Layout.
  SetPage(kNoHelpPage);
}

void CHelpMenuRow::SetPage(std::int32_t page) {
  page_ = page;
  // A page without steps is treated like no page at all. Storing kNoHelpPage makes the click and
  // hover handlers ignore the row, and returning early keeps steps[0] below from being read on an
  // empty list.
  if (!HasHelpSteps(page)) {
    page_ = kNoHelpPage;
    title_->SetText("");
    title_->SetEnabled(false);
    unread_->SetHidden(true);
    divider_->SetImage(kHelpDividerEmpty);
    // Scrolling can empty a row while the pointer is still over its title, so the highlight is
    // taken off here and not left to the leave signal.
    highlight_->SetHidden(true);
    return;
  }
  // A page is listed under the title of its first step.
  title_->SetText(GetMsg(HelpPageSteps(page).steps[0].title));
  title_->SetEnabled(true);
  // The read state is sampled only here, so a mark changes on screen only when SetPage runs again,
  // which Layout does for each row.
  unread_->SetHidden(CSystemConfig::GetInstance().IsHelpSeen(page));
  divider_->SetImage(kHelpDividerPage);
}

// ---- CHelpMenuListCtrl ---------------------------------------------------------------------

CHelpMenuListCtrl::CHelpMenuListCtrl(widget* parentWidget, widget* owner, std::int32_t px,
                                     std::int32_t py, std::int32_t w, std::int32_t h,
                                     std::vector<std::int32_t> pages)
    : widget(parentWidget, px, py, w, h, 1), owner_(owner), pages_(std::move(pages)) {}

void CHelpMenuListCtrl::Initialize() {
  // The scroll bar doubles as the "already built" flag, so the rows are created once.
  if (bar_ == nullptr) {
    // The height of the whole list in pixels: 20 pages of 32 make 640. Scroll positions are
    // therefore pixels and not row numbers.
    const std::int32_t range = std::int32_t(pages_.size()) * kHelpRowPitch;
    bar_ = new scrollbar(this, width - kScrollbarWidth, kHelpBarInset);
    bar_->Create(height - 2 * kHelpBarInset, 0, 0, range);
    bar_->SetRange(0, range, height);
    bar_->line_step = kHelpRowPitch;
    bar_->sig_changed.Connect([this](widget*) { Layout(); });
    // A fixed pool of rows is reused for any number of pages. The two extra rows cover the
    // rounding and the row cut off at the top: a height of 384 gives 382 / 32 + 2 = 13 rows.
    const std::int32_t rows = (height - kHelpBarInset) / kHelpRowPitch + 2;
    for (std::int32_t i = 0; i < rows; ++i)
      rows_.push_back(new CHelpMenuRow(this, 0, kHelpRowPitch * i, width - kHelpRowsRight));
    Layout();
  }
  widget::Initialize();
}

void CHelpMenuListCtrl::OnMouseWheel(const input_event& event) {
  // The wheel is left to the scroll bar, whose change signal is connected to Layout and so moves
  // the rows.
  if (bar_ != nullptr) bar_->OnMouseWheel(event);
}

void CHelpMenuListCtrl::Layout() {
  const std::int32_t position = bar_ != nullptr ? bar_->GetPosition() : 0;
  // At position 70 the first page index is 2 and the remainder 6, so row 0 shows pages_[2] at y =
  // -6 and row 1 shows pages_[3] at y = 26.
  const std::int32_t first = position / kHelpRowPitch;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    rows_[i]->MoveTo(0, kHelpRowPitch * std::int32_t(i) - position % kHelpRowPitch);
    const std::size_t index = std::size_t(first) + i;
    // Rows past the last page are emptied, not hidden, which also covers a category shorter than
    // the pool.
    rows_[i]->SetPage(index < pages_.size() ? pages_[index] : kNoHelpPage);
  }
}

void CHelpMenuListCtrl::OpenPage(std::int32_t page) {
  // The page runs modally, so Layout below runs only after the player has closed it.
  ShowHelpPage(page, owner_);
  Layout();
}

// ---- CMainMenuHelpDlg ----------------------------------------------------------------------

CMainMenuHelpDlg::CMainMenuHelpDlg()
    : fade_dialog_base(0, 0, GetUiHost().GetScreenSize().cx, GetUiHost().GetScreenSize().cy,
                       false) {
  cancelable = true;
}

void CMainMenuHelpDlg::Initialize() {
  // Built once; tabSet is read only inside this block, so changing it afterwards has no effect.
  if (tabs_ == nullptr) {
    const CSize screen = GetUiHost().GetScreenSize();
    const CPoint origin(screen.cx / 2 - kBoxSize.cx / 2, screen.cy / 2 - kBoxSize.cy / 2);
    auto* box = new widget(this, origin.x, origin.y, kBoxSize.cx, kBoxSize.cy, 1);
    for (const help_part& part : kMainMenuHelpParts) MakeHelpPart(box, part);
    tabs_ = new tab_widget(box, kMainMenuTabsAt.x, kMainMenuTabsAt.y, kMainMenuTabPage.cx,
                           kMainMenuTabPageY + kMainMenuTabPage.cy, 1);
    // The two arrays have different sizes and thus different types, so one branch is made a span
    // explicitly for the other to convert to. Any nonzero tabSet picks the civil set.
    const std::span<const help_tab> set =
        tabSet != 0 ? std::span<const help_tab>(kHelpCivilTabs) : kHelpMilitaryTabs;
    for (const help_tab& tab : set) {
      // A string_view does not promise a terminating zero, and the calls below take a C string.
      const std::string label(tab.label);
      auto* page =
          new widget(tabs_, 0, kMainMenuTabPageY, kMainMenuTabPage.cx, kMainMenuTabPage.cy, 1);
      const HelpPageList pages = HelpPagesOfCategory(tab.category);
      // Only the first count entries of the category's array are copied. The dialog itself is
      // passed as the owner, so opening a page disables the whole browser and not just the list.
      lists_.push_back(new CHelpMenuListCtrl(
          page, this, kMainMenuListRect.x, kMainMenuListRect.y, kMainMenuListRect.width,
          kMainMenuListRect.height,
          std::vector<std::int32_t>(pages.pages.begin(), pages.pages.begin() + pages.count)));
      const std::int32_t tabWidth =
          MeasureWord(label.c_str(), nullptr, true, kMainMenuTabCaptionSize) + kMainMenuTabPadding;
      // Tabs and lists_ grow together, so a tab's number is also its index for GetList.
      AddStandardTab(*tabs_, page, label.c_str(), tabWidth, kMainMenuTabHeight);
    }
    tabs_->SelectTab(0);
    help_part close = kMainMenuHelpClose;
    close.rect.x = screen.cx / 2 - close.rect.width / 2;
    // The button is a child of the full-screen dialog, so the box origin is added to its offset.
    close.rect.y = origin.y + kMainMenuCloseBelowTop;
    close_ = static_cast<image_button*>(MakeHelpPart(this, close));
    close_->click_sound = kMainMenuCloseSound;
    close_->sig_click.Connect([this](widget*) { EndModal(); });
  }
  fade_dialog_base::Initialize();
}

CHelpMenuListCtrl* CMainMenuHelpDlg::GetList(std::int32_t tab) const {
  // Out-of-range tabs give null, and so does every tab before Initialize has filled lists_.
  return tab >= 0 && tab < std::int32_t(lists_.size()) ? lists_[std::size_t(tab)] : nullptr;
}
