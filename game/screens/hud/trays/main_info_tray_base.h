// CMainInfoTrayBase: what the five information trays at the main screen's right edge share.
// The HUD makes each tray once, hands it the selected entity through the tray's SetSubject,
// and slides it in and out with ShowHide; a tray that is handed an unusable subject disables
// itself (disabled widgets are not drawn) and keeps the subject it showed before, so that it
// never shows partial data.
#pragma once

#include <cstdint>
#include <span>

#include "game/ui/controls/transition_widget.h"

class CBushou;
class CButai;
class CEntityRef;
class IconTextLabel;
class CWorldRecord;
class button_widget;
class image_button;
class part_widget;
class text_element;

// The HUD's tray kinds (also the index of the tray in the HUD).
namespace tray_kind {
inline constexpr std::int32_t kCastle = 0;
inline constexpr std::int32_t kUnit = 1;
inline constexpr std::int32_t kBattleUnit = 2;
inline constexpr std::int32_t kTribe = 3;
inline constexpr std::int32_t kClan = 4;
inline constexpr std::int32_t kNone = 5;
inline constexpr std::int32_t kCount = 5;
}  // namespace tray_kind

namespace tray_layout {
// Trays stand this far from the screen's right edge (their x is W - 232).
inline constexpr std::int32_t kRightInset = 232;
inline constexpr std::int32_t kHomeY = 156;
inline constexpr std::int32_t kClanHomeY = 20;
// During a field battle: y 48 on screens at least 1,052 wide, 116 on narrower ones.
inline constexpr std::int32_t kBattleWideScreen = 1052;
inline constexpr std::int32_t kBattleHomeYWide = 48;
inline constexpr std::int32_t kBattleHomeYNarrow = 116;
// The rating pips: pictures below and at or above the plain value, first part of row 0.
inline constexpr std::int32_t kPipBelow = 30354;
inline constexpr std::int32_t kPipAbove = 30355;
inline constexpr std::int32_t kFirstPipPart = 4;
}  // namespace tray_layout

// ShowHide's modes.
namespace tray_show {
inline constexpr std::int32_t kSlideIn = 0;
inline constexpr std::int32_t kSlideInSlow = 1;
inline constexpr std::int32_t kSlideOut = 2;
inline constexpr std::int32_t kSlideOutQuick = 3;
inline constexpr std::int32_t kSlideOutSlow = 4;
}  // namespace tray_show

// The layout tables of a tray's part widget: after the frame (part 0) its pictures, value
// texts and captions, in that order, are its parts.
struct TrayPictureRow {
  CPoint at;
  int32_t image;
  int32_t style = -1;   // a styled picture (portraits) for 0 and more
  int32_t stretch = 0;  // a width the picture is stretched to (separators)
};
struct TrayTextRow {
  CPoint at;
  CPoint box;
  uint32_t align;
};
struct TrayCaptionRow {
  const char* text;
  CPoint at;
  CPoint box;
  uint32_t align;
};
struct TrayButtonRow {
  CPoint at;
  int32_t firstImage;  // normal; disabled, hovered and pressed follow
  int32_t tooltip;     // a message id; -1 for none
};

namespace tray_layout {
inline constexpr int32_t kFrameImage = 30168;
inline constexpr int32_t kSeparator = 30127;
inline constexpr int32_t kSeparatorWidth = 204;
inline constexpr int32_t kPortraitStyle = 15;
inline constexpr int32_t kValueColour = 35;
inline constexpr int32_t kCaptionColour = 19;
inline constexpr int32_t kCaptionStyle = 19;
inline constexpr int32_t kButtonSize = 20;
}  // namespace tray_layout

class CMainInfoTrayBase : public transition_widget {
 public:
  // At (W - 232, homeY) of the current screen width W, created with input.
  CMainInfoTrayBase(widget* parent, std::int32_t homeY, std::int32_t width, std::int32_t height);

  std::int32_t GetTypeId() const override { return 0; }
  bool IsKindOf(std::int32_t id) const override {
    return id == 0 || transition_widget::IsKindOf(id);
  }
  // The HUD's part refresh re-reads the subject (RefreshSubject).
  void Refresh() override { RefreshSubject(); }

  // Position and home at the tray's place for the screen size and the battle state.
  virtual void PlaceAtHome();
  // Re-reads the remembered subject: true when it still passes the tray's test (its
  // SetSubject ran again), false when not (the tray changed nothing).
  virtual bool RefreshSubject() = 0;
  // Re-evaluates which buttons are enabled.
  virtual void UpdateButtons() {}
  // The remembered subject as a world record, or null.
  virtual CWorldRecord* GetSubjectRecord() const = 0;
  // True when the tray shows the entity the reference names.
  virtual bool IsSubject(const CEntityRef& ref) const = 0;

  // A running slide ends first. Mode 0 slides in from the home (200 ms), 1 slowly (500 ms);
  // 2, 3 and 4 slide a shown tray out (125, 75, 500 ms); other modes do nothing.
  void ShowHide(std::int32_t mode);
  // Initialized, neither finalized nor disabled.
  bool IsTrayShown() const;

 protected:
  // The home y the tray uses while no field battle runs.
  std::int32_t HomeY() const { return homeY_; }
  // The tray's part widget of its size: the frame, the pictures, the value texts (their
  // elements into texts, in order, empty, palette colour 35, style 0) and the captions.
  part_widget* BuildParts(std::span<const TrayPictureRow> pictures,
                          std::span<const TrayTextRow> rows, std::span<text_element*> texts,
                          std::span<const TrayCaptionRow> captions);
  // The image buttons of the rows, numbered 0, 1 ... in order, clicks to onClick.
  template <class Tray>
  void BuildButtons(std::span<const TrayButtonRow> rows, std::span<image_button*> buttons,
                    void (Tray::*onClick)(widget*));
  // Shows the part with the picture, or hides it for a negative id.
  static void ShowPicture(part_widget& parts, int32_t part, int32_t image);
  // The first step of every SetSubject with a usable subject: a hidden tray is shown.
  void EnableForSubject();
  // The button's click goes to onClick, its hover shows its tooltip, leaving hides it.
  template <class Tray>
  void BindButton(button_widget* button, void (Tray::*onClick)(widget*));
  void ConnectHint(button_widget* button);
  image_button* MakeButton(const TrayButtonRow& row, int32_t command);

 private:
  std::int32_t homeY_;
};

// The pips of a row that compares a modified value m with the plain value p: 0 pips for
// |m - p| < 10, 1 below 30, 2 below 50, else 3.
std::int32_t RatingPipCount(std::int32_t m, std::int32_t p);
// The pips' picture: 30354 when m < p, else 30355.
std::int32_t RatingPipPicture(std::int32_t m, std::int32_t p);
// Row r uses parts 4 + 3r .. 6 + 3r of the parts: all three take picture 30354 when m < p,
// else 30355; the last RatingPipCount of them are shown.
void SetRatingPips(part_widget& parts, std::int32_t row, std::int32_t m, std::int32_t p);

// A tribe's army unit's crest: the tribe's clan's, else the tribe's own; -1 for a unit that
// is not a tribe's or null.
std::int32_t TribeUnitCrestPictureId(const CButai* unit);
// An officer row: a valid officer's two-line name and small portrait, enabled; without one
// the row is disabled.
void FillOfficerRow(IconTextLabel& row, const CBushou* officer);

// ---- template definitions

#include "game/ui/controls/image_button.h"

template <class Tray>
void CMainInfoTrayBase::BuildButtons(std::span<const TrayButtonRow> rows,
                                     std::span<image_button*> buttons,
                                     void (Tray::*onClick)(widget*)) {
  for (std::size_t i = 0; i < rows.size() && i < buttons.size(); ++i) {
    buttons[i] = MakeButton(rows[i], int32_t(i));
    BindButton(buttons[i], onClick);
  }
}

template <class Tray>
void CMainInfoTrayBase::BindButton(button_widget* button, void (Tray::*onClick)(widget*)) {
  Tray* self = static_cast<Tray*>(this);
  button->sig_click.Connect([self, onClick](widget* w) { (self->*onClick)(w); });
  ConnectHint(button);
}
