// The shared screen layout, the crest-and-name plate and the popup placement.
#include "game/ui/dialogs/screen_layout.h"

#include <algorithm>
#include <cstring>

#include "game/resource/text_measure.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/dialogs/dialog_base.h"
#include "game/world/officers/bushou.h"

namespace {

// The design the bands and the panel are drawn for.
constexpr int32_t kLayoutDesignHeight = 720;
constexpr int32_t kLayoutBottomBarDesign = 138;
constexpr int32_t kLayoutTopBarDesign = 46;
constexpr int32_t kLayoutPanelWidth = 788;
constexpr int32_t kLayoutPanelHeight = 410;
constexpr int32_t kLayoutDialogHeight = 430;
// The gap between an anchor and a popup placed below it.
constexpr int32_t kLayoutPopupGap = 24;
// The width a byte of a one-line officer name counts, and the size names are measured at.
constexpr int32_t kLayoutOneLineByteWidth = 9;
constexpr int32_t kLayoutNameSize = 18;
// Where the corner balloon sits: 24 px from the left, 44 px above the bottom.
constexpr int32_t kLayoutCornerBalloonX = 24;
constexpr int32_t kLayoutCornerBalloonBottom = 44;

// Asked anew on each call, so the layout functions follow a change of the screen size.
CSize LayoutScreen() { return GetUiHost().GetScreenSize(); }

// x kept from going left of the screen, then its right end pulled onto it.
int32_t LayoutClampX(int32_t x, int32_t w, int32_t screenWidth) {
  // The right edge is handled last and wins: a popup 1300 px wide on a 1280 px screen ends at x
  // -20, with its left end cut off.
  x = std::max(x, 0);
  if (x + w > screenWidth) x = screenWidth - w;
  return x;
}

// Not owned here. Whoever installs a balloon has to replace it through SetHelpBalloon before
// destroying it, or the calls below would use a dead pointer.
IHelpBalloon* g_help_balloon = nullptr;

}  // namespace

// Multiplies before dividing, as 138 / 720 alone would be 0 in integers. A height of 720 gives 720
// - 138 = 582, and 1080 gives 1080 - 207 = 873.
int32_t BottomBarTop() {
  const int32_t h = LayoutScreen().cy;
  return h - h * kLayoutBottomBarDesign / kLayoutDesignHeight;
}
int32_t TopBarHeight() { return LayoutScreen().cy * kLayoutTopBarDesign / kLayoutDesignHeight; }
// The panel keeps its 788 x 410 size on every screen and just its position changes: 1280 x 720
// puts it at (246, 155).
int32_t CenteredPanelX() { return (LayoutScreen().cx - kLayoutPanelWidth) / 2; }
int32_t CenteredPanelY() { return (LayoutScreen().cy - kLayoutPanelHeight) / 2; }
int32_t CenteredPanelMidX() { return CenteredPanelX() + kLayoutPanelWidth / 2; }
// The 286 px are counted from the panel's left edge and do not scale: 246 + 286 = 532 on a 1280 px
// screen.
int32_t CenteredPanelX286() { return CenteredPanelX() + 286; }
int32_t CenteredPanelX342() { return CenteredPanelX() + 342; }
// Centred and then raised by 10 px: (720 - 430) / 2 - 10 = 135.
int32_t CenteredDialogTop() { return (LayoutScreen().cy - kLayoutDialogHeight) / 2 - 10; }

// Both content sizes must be nonzero, as they are divisors. Content of 1280 x 720 on a 1920 x 1200
// screen has scales 1.5 and about 1.67; the larger gives a width of 2133 at x -106, with the full
// 1200 px of height.
void CoverScreenRect(int32_t contentWidth, int32_t contentHeight, layout_rect* out) {
  if (out == nullptr) return;
  const CSize screen = LayoutScreen();
  const float sx = float(screen.cx) / float(contentWidth);
  const float sy = float(screen.cy) / float(contentHeight);
  // The larger scale is the one that leaves no bare strip. The side that sets it is copied from
  // the screen size, so rounding cannot make it a pixel short.
  if (sx > sy) {
    const int32_t h = int32_t(float(contentHeight) * sx);
    *out = layout_rect{0, (screen.cy - h) / 2, screen.cx, h};
  } else {
    const int32_t w = int32_t(float(contentWidth) * sy);
    *out = layout_rect{(screen.cx - w) / 2, 0, w, screen.cy};
  }
}

namespace {

// For x 100, a span of 140 and a text of 60, the plate is 80 wide: the crest goes to 100 + 70 - 40
// = 130 and the text to 150. A plate wider than the span stays centred and so starts left of x. An
// exact fit already returns true. Either output may be null.
bool LayoutPlateOfWidth(int32_t x, int32_t spanWidth, int32_t textWidth, int32_t* crestX,
                        int32_t* textX) {
  const int32_t plate = textWidth + kNamePlateCrestWidth;
  const int32_t crest = x + spanWidth / 2 - plate / 2;
  if (crestX != nullptr) *crestX = crest;
  if (textX != nullptr) *textX = crest + kNamePlateCrestWidth;
  return plate >= spanWidth;
}

}  // namespace

bool MeasureNamePlate(int32_t x, int32_t spanWidth, const char* text, int32_t* crestX,
                      int32_t* textX, int32_t fontSize) {
  const int32_t t = MeasureWord(text, nullptr, true, fontSize);
  return LayoutPlateOfWidth(x, spanWidth, t, crestX, textX);
}

bool MeasureOfficerNamePlate(int32_t x, int32_t spanWidth, const CBushou& officer, int32_t* crestX,
                             int32_t* textX) {
  int32_t t = 0;
  // A single-word name is not measured but counted by bytes, so 10 bytes make 90 px. Otherwise the
  // family and given names stand on separate lines, and the wider one decides the plate's width.
  if (officer.IsSingleWordName()) {
    const char* name = officer.GetNameTwoLines();
    t = kLayoutOneLineByteWidth * int32_t(name != nullptr ? std::strlen(name) : 0);
  } else {
    t = std::max(MeasureWord(officer.GetFamilyNameText(), nullptr, true, kLayoutNameSize),
                 MeasureWord(officer.GetGivenNameText(), nullptr, true, kLayoutNameSize));
  }
  return LayoutPlateOfWidth(x, spanWidth, t, crestX, textX);
}

bool ShowCrestAndText(int32_t x, int32_t y, int32_t spanWidth, int32_t ignored, int32_t crestId,
                      const char* text, picture_widget* crest, text_widget* label) {
  static_cast<void>(ignored);
  int32_t crestX = 0;
  int32_t textX = 0;
  // The too-wide flag is just reported: the widgets are placed and filled all the same, and the
  // caller decides what to do about it.
  const bool tooWide = MeasureNamePlate(x, spanWidth, text, &crestX, &textX, kLayoutNameSize);
  if (crest != nullptr) {
    crest->x = crestX;
    crest->y = y;
    crest->SetImage(crestId);
  }
  if (label != nullptr) {
    label->x = textX;
    label->y = y;
    label->SetText(text != nullptr ? text : "");
  }
  return tooWide;
}

bool ShowOfficerCrestAndName(int32_t x, int32_t y, int32_t boxWidth, int32_t boxHeight,
                             int32_t crestId, const CBushou& officer, picture_widget* crest,
                             text_widget* label) {
  int32_t crestX = 0;
  int32_t textX = 0;
  const bool tooWide = MeasureOfficerNamePlate(x, boxWidth, officer, &crestX, &textX);
  if (crest != nullptr) {
    crest->x = crestX;
    // In a box 44 px high at y 10 the crest goes to 10 + (44 - 20) / 2 = 22, while the label
    // starts at the top of the box.
    crest->y = y + (boxHeight - kNamePlateCrestWidth) / 2;
    crest->SetImage(crestId);
  }
  if (label != nullptr) {
    label->x = textX;
    label->y = y;
    const char* name = officer.GetNameTwoLines();
    label->SetText(name != nullptr ? name : "");
  }
  return tooWide;
}

// False has three sources: a missing widget, no officer, or a plate narrower than the box.
bool ShowBushouCrestAndName(const layout_rect& box, const CBushou* officer, picture_widget* crest,
                            text_widget* label) {
  if (crest == nullptr || label == nullptr) return false;
  if (officer != nullptr)
    return ShowOfficerCrestAndName(box.x, box.y, box.width, box.height,
                                   officer->GetClanCrestPictureId(), *officer, crest, label);
  crest->SetImage(-1);
  label->SetText("");
  return false;
}

// On a 1280 x 720 screen, a 200 x 150 popup for a 40 x 30 anchor at (1200, 100) is pulled left to
// x 1080. Above the anchor it would start at y -50, so it goes below, to 100 + 30 + 24 = 154.
void PlacePopupNearAnchor(CPoint anchor, CSize popupSize, CSize anchorSize, CPoint* out) {
  if (out == nullptr) return;
  const CSize screen = LayoutScreen();
  out->x = LayoutClampX(anchor.x, popupSize.cx, screen.cx);
  out->y = anchor.y - popupSize.cy;
  if (out->y < 0) out->y = anchor.y + anchorSize.cy + kLayoutPopupGap;
  // Runs last, so the bottom edge wins: a popup that fits neither above nor below may cover its
  // anchor, and one taller than the screen loses its top.
  if (out->y + popupSize.cy > screen.cy) out->y = screen.cy - popupSize.cy;
}

// Handing back the previous balloon lets a caller restore it later.
IHelpBalloon* SetHelpBalloon(IHelpBalloon* balloon) {
  IHelpBalloon* previous = g_help_balloon;
  g_help_balloon = balloon;
  return previous;
}

IHelpBalloon* GetHelpBalloon() { return g_help_balloon; }

void ShowHelpBalloon(const widget& owner, const CRect& rect, const char* text,
                     balloon_placement kind, CPoint offset) {
  IHelpBalloon* balloon = g_help_balloon;
  if (balloon == nullptr) return;
  // The text goes in before the size is asked for, because the placement needs the size that
  // belongs to this text.
  balloon->SetBalloonText(text != nullptr ? text : "");
  const CPoint s = owner.GetAbsolutePosition();
  const CSize size = balloon->GetBalloonSize();
  const CSize screen = LayoutScreen();
  const int32_t below = s.y + rect.top + rect.Height();
  CPoint at(0, 0);
  switch (kind) {
    case balloon_placement::above:
    // Starts out like above; the two differ further down, when the balloon would pass the top of
    // the screen.
    case balloon_placement::above_pinned:
      at = CPoint(s.x + rect.left, s.y + rect.top - size.cy);
      break;
    case balloon_placement::below:
      at = CPoint(s.x + rect.left, below);
      break;
    case balloon_placement::corner:
      // This is the balloon's top edge: 676 on a 720 px screen. A balloon 60 px high does not fit
      // there, and the bottom check lifts it to 660.
      at = CPoint(kLayoutCornerBalloonX, screen.cy - kLayoutCornerBalloonBottom);
      break;
  }
  // The offset is added before the limits are applied, so it cannot push the balloon past the
  // right or bottom edge.
  at.x = LayoutClampX(at.x + offset.x, size.cx, screen.cx);
  at.y += offset.y;
  // A pinned balloon stays at the top edge, even over its rectangle. The others drop to the
  // rectangle's bottom edge, without a gap and without the vertical offset.
  if (at.y < 0) at.y = kind == balloon_placement::above_pinned ? 0 : below;
  if (at.y + size.cy > screen.cy) at.y = screen.cy - size.cy;
  // Moved before it is shown, so it does not appear at its former place.
  balloon->MoveBalloonTo(at);
  balloon->ShowBalloon(true);
}

void ShowHelpBalloonAt(const widget& owner, const CRect& rect, const char* text,
                       balloon_placement kind) {
  ShowHelpBalloon(owner, rect, text, kind, CPoint(0, 0));
}

void HideHelpBalloon() {
  if (g_help_balloon != nullptr) g_help_balloon->ShowBalloon(false);
}

// Same order as for the balloon: set the text, measure, place, show. Here the fallback below the
// rectangle keeps the 24 px gap.
void ShowCaptionNear(dialog_base& dialog, const CRect& rect, const char* text) {
  dialog.SetCaptionText(text);
  const CSize size = dialog.GetCaptionSize();
  const CPoint s = dialog.GetAbsolutePosition();
  const CSize screen = LayoutScreen();
  CPoint at(LayoutClampX(s.x + rect.left, size.cx, screen.cx), s.y + rect.top - size.cy);
  if (at.y < 0) at.y = s.y + rect.top + rect.Height() + kLayoutPopupGap;
  if (at.y + size.cy > screen.cy) at.y = screen.cy - size.cy;
  dialog.MoveCaption(at);
  dialog.ShowCaption(true);
}

void HideCaption(dialog_base* dialog) {
  if (dialog != nullptr) dialog->ShowCaption(false);
}
