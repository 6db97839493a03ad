// The layout every game screen shares: bands and a centred panel scaled from the 1280 x 720
// design to the configured screen, a rectangle that covers the screen with content of another
// aspect, the crest-and-name plate (a 20-px crest followed by a name, centred in a span), and
// the placement of popups (the game view's help balloon, a dialog's caption panel) next to
// what they explain without leaving the screen.
#pragma once

#include <cstdint>

#include "game/ui/controls/layout_records.h"
#include "lib/owinsys/types/geometry.h"

class CBushou;
class dialog_base;
class picture_widget;
class text_widget;
class widget;

// ---- Bands and the centred 788 x 410 panel, from the configured screen size ----------------
int32_t BottomBarTop();
int32_t TopBarHeight();
int32_t CenteredPanelX();
inline int32_t CenteredPanelX2() { return CenteredPanelX(); }
int32_t CenteredPanelY();
int32_t CenteredPanelMidX();
inline int32_t CenteredPanelMidX2() { return CenteredPanelMidX(); }
int32_t CenteredPanelX286();
int32_t CenteredPanelX342();
int32_t CenteredDialogTop();

// Content of contentWidth x contentHeight scaled to cover the whole screen, the overflow
// centred (a negative x or y). Nothing for a null out.
void CoverScreenRect(int32_t contentWidth, int32_t contentHeight, layout_rect* out);
// CoverScreenRect under the name the movie and picture screens use.
inline void ScreenFitRect(int32_t contentWidth, int32_t contentHeight, layout_rect* out) {
  CoverScreenRect(contentWidth, contentHeight, out);
}

// ---- The crest-and-name plate ---------------------------------------------------------------
inline constexpr int32_t kNamePlateCrestWidth = 20;

// The plate of a text at a font size centred in the span starting at x: where the crest and
// the text go. True when the plate is at least as wide as the span.
bool MeasureNamePlate(int32_t x, int32_t spanWidth, const char* text, int32_t* crestX,
                      int32_t* textX, int32_t fontSize);
// The same for an officer's name (one-line names count 9 px a byte of the two-line name; the
// others the wider of the family and the given name at 18 px).
bool MeasureOfficerNamePlate(int32_t x, int32_t spanWidth, const CBushou& officer, int32_t* crestX,
                             int32_t* textX);
// Puts the crest picture and the text label of a plate at (x, y); the too-wide flag.
bool ShowCrestAndText(int32_t x, int32_t y, int32_t spanWidth, int32_t ignored, int32_t crestId,
                      const char* text, picture_widget* crest, text_widget* label);
// The officer's plate in a box: the crest centred vertically, the two-line name at the top.
bool ShowOfficerCrestAndName(int32_t x, int32_t y, int32_t boxWidth, int32_t boxHeight,
                             int32_t crestId, const CBushou& officer, picture_widget* crest,
                             text_widget* label);
// The plate of an officer's clan crest and name in the box; without an officer the crest and
// the text are cleared. 0 when either widget is missing.
bool ShowBushouCrestAndName(const layout_rect& box, const CBushou* officer, picture_widget* crest,
                            text_widget* label);

// ---- Popups ---------------------------------------------------------------------------------
// A popup of popupSize at the anchor point: above it, else below the anchor with a 24-px gap,
// kept on the screen.
void PlacePopupNearAnchor(CPoint anchor, CSize popupSize, CSize anchorSize, CPoint* out);

// The game view's help balloon, which that screen installs while it exists.
class IHelpBalloon {
 public:
  virtual void SetBalloonText(const char* text) = 0;
  // (0, 0) while the balloon has nothing to show.
  virtual CSize GetBalloonSize() = 0;
  virtual void MoveBalloonTo(CPoint screenPoint) = 0;
  virtual void ShowBalloon(bool show) = 0;

 protected:
  ~IHelpBalloon() = default;
};
// Installs the balloon (null: none, the balloon calls then do nothing); the previous one.
IHelpBalloon* SetHelpBalloon(IHelpBalloon* balloon);
IHelpBalloon* GetHelpBalloon();

// Where the balloon goes for a rectangle of a widget (relative to it), by placement kind:
// 0 and 3 above the rectangle, 1 below it, 2 at the bottom-left of the screen; moved by the
// offset and kept on the screen.
enum class balloon_placement : int32_t { above = 0, below = 1, corner = 2, above_pinned = 3 };
void ShowHelpBalloon(const widget& owner, const CRect& rect, const char* text,
                     balloon_placement kind, CPoint offset);
void ShowHelpBalloonAt(const widget& owner, const CRect& rect, const char* text,
                       balloon_placement kind);
void HideHelpBalloon();

// The dialog's caption panel above a rectangle of the dialog (below it when there is no
// room), on the screen; HideCaption hides it (nothing for null).
void ShowCaptionNear(dialog_base& dialog, const CRect& rect, const char* text);
void HideCaption(dialog_base* dialog);
