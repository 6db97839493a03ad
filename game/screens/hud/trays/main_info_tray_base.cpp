// The information trays' shared behaviour.
#include "game/screens/hud/trays/main_info_tray_base.h"

#include <cstdlib>

#include "game/army/butai.h"
#include "game/resource/get_msg.h"
#include "game/screens/hud/widgets/label_widgets.h"
#include "game/screens/hud/widgets/widget_hint.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/core/ui_host.h"
#include "game/ui/elements/frame_element.h"
#include "game/ui/elements/image_element.h"
#include "game/ui/elements/styled_image_element.h"
#include "game/ui/elements/text_element.h"
#include "game/ui/elements/text_style.h"
#include "game/ui/lists/list_cell_elements.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/tribes/kokujin.h"
#include "game/world/turn/turn_predicates.h"

namespace {

// A row's index is its mode. needsShownTray separates the slides out, which need a tray on screen,
// from the slides in, for which ShowHide first puts the tray at its home.
struct TraySlide {
  std::int32_t kind;
  std::int32_t durationMs;
  std::int32_t distance;
  bool needsShownTray;
};

// ShowHide's modes 0..4.
constexpr TraySlide kTraySlides[] = {
    {transition_kind::kSlideInFromLeft, 200, 40, false},
    {transition_kind::kSlideInFromLeft, 500, 240, false},
    {transition_kind::kSlideOutRight, 125, 40, true},
    {transition_kind::kSlideOutRight, 75, 40, true},
    {transition_kind::kSlideOutRight, 500, 240, true},
};

// The pip counts by the distance |m - p|: below each bound, the count of its row.
constexpr std::int32_t kTrayPipBounds[] = {10, 30, 50};

}  // namespace

CMainInfoTrayBase::CMainInfoTrayBase(widget* parent, std::int32_t homeY, std::int32_t width,
                                     std::int32_t height)
    : transition_widget(parent, GetUiHost().GetScreenSize().cx - tray_layout::kRightInset, homeY,
                        width, height, 1),
      homeY_(homeY) {
  busy_buttons |= widget_busy::kLeft;
}

// During a battle the screen width decides y instead of homeY_: a screen 1,280 wide gives (1048,
// 48), one 1,024 wide gives (792, 116).
void CMainInfoTrayBase::PlaceAtHome() {
  const CSize screen = GetUiHost().GetScreenSize();
  std::int32_t y = homeY_;
  if (IsKaisenRunning())
    y = screen.cx >= tray_layout::kBattleWideScreen ? tray_layout::kBattleHomeYWide
                                                    : tray_layout::kBattleHomeYNarrow;
  SetPositionAndHome(CPoint(screen.cx - tray_layout::kRightInset, y));
}

void CMainInfoTrayBase::ShowHide(std::int32_t mode) {
  // The running slide is finished even when the mode turns out to be out of range. Doing it first
  // lets IsTrayShown below see the state that slide ends in.
  if (IsRunning()) FinishTransition();
  if (mode < 0 || mode >= std::int32_t(std::size(kTraySlides))) return;
  const TraySlide& slide = kTraySlides[mode];
  if (slide.needsShownTray) {
    if (!IsTrayShown()) return;
  } else {
    // The home is worked out anew for each slide in, since the screen size or the battle state may
    // have changed since the tray was last placed.
    PlaceAtHome();
  }
  StartTransition(slide.kind, slide.durationMs, slide.distance);
}

bool CMainInfoTrayBase::IsTrayShown() const {
  return HasState(widget_state::kInitialized) && !HasState(widget_state::kFinalized) &&
         !HasState(widget_state::kHidden);
}

// The order of the AddPart calls fixes the part numbers that the trays keep as constants, so a row
// added to a table shifts the parts after it. The tribe tray's 7 pictures become parts 1 to 7, its
// 11 value texts 8 to 18 and its 2 captions 19 and 20.
part_widget* CMainInfoTrayBase::BuildParts(std::span<const TrayPictureRow> pictures,
                                           std::span<const TrayTextRow> rows,
                                           std::span<text_element*> texts,
                                           std::span<const TrayCaptionRow> captions) {
  auto* parts = new part_widget(this, 0, 0, width, height);
  const CPoint origin(0, 0);
  parts->AddPart(new frame_element(tray_layout::kFrameImage, width, height, false), &origin, true,
                 true);
  for (const TrayPictureRow& row : pictures) {
    image_element* picture = row.style >= 0 ? new styled_image_element(row.image, row.style)
                                            : new image_element(row.image);
    if (row.stretch > 0) picture->SetWidth(row.stretch);
    parts->AddPart(picture, &row.at, true, true);
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    auto* text =
        new text_element("", rows[i].at, rows[i].box, rows[i].align, tray_layout::kValueColour);
    // texts may be shorter than rows: the surplus texts still become parts, but the tray gets no
    // pointer to them.
    if (i < texts.size()) texts[i] = text;
    parts->AddPart(text, &rows[i].at, true, true);
  }
  for (const TrayCaptionRow& row : captions) {
    auto* text =
        new text_element(row.text, row.at, row.box, row.align, tray_layout::kCaptionColour);
    ApplyTextStyle(text, tray_layout::kCaptionStyle, false);
    parts->AddPart(text, &row.at, true, true);
  }
  return parts;
}

image_button* CMainInfoTrayBase::MakeButton(const TrayButtonRow& row, int32_t command) {
  const int32_t first = row.firstImage;
  auto* button = new image_button(
      this, "", row.at.x, row.at.y, tray_layout::kButtonSize, tray_layout::kButtonSize,
      state_image_ids{first, first + 1, first + 2, first + 3, -1, -1}, 0, command);
  if (row.tooltip >= 0) button->SetTooltips(GetMsg(row.tooltip), "");
  return button;
}

void CMainInfoTrayBase::ShowPicture(part_widget& parts, int32_t part, int32_t image) {
  // Visibility is set for whatever kind of part this is; the picture changes only if the part is
  // an image element.
  parts.SetPartVisible(part, image >= 0);
  if (image < 0) return;
  if (auto* picture = dynamic_cast<image_element*>(parts.GetPart(part))) picture->SetImage(image);
}

void CMainInfoTrayBase::EnableForSubject() {
  if (!IsTrayShown()) SetDisabled(false);
}

// The tooltip is read at each hover, so a text changed later is the one shown. The handler
// captures this, so the button must not outlive its tray.
void CMainInfoTrayBase::ConnectHint(button_widget* button) {
  button->sig_enter.Connect([this](widget* w) {
    auto* hovered = static_cast<button_widget*>(w);
    if (hovered == nullptr) return;
    const char* tip = hovered->GetTooltip();
    if (tip != nullptr && *tip != '\0') ShowWidgetHint(this, hovered, tip, 0);
  });
  button->sig_leave.Connect([](widget*) { HideWidgetHint(); });
}

std::int32_t RatingPipCount(std::int32_t m, std::int32_t p) {
  // The difference is taken in 64 bits because two int32 values far apart would overflow 32.
  const std::int64_t d = std::llabs(std::int64_t(m) - std::int64_t(p));
  std::int32_t pips = 0;
  // A distance equal to a bound counts: 80 against 50 is 30 apart, reaches 10 and 30 but not 50,
  // and gives 2 pips.
  for (std::int32_t bound : kTrayPipBounds)
    if (d >= bound) ++pips;
  return pips;
}

std::int32_t RatingPipPicture(std::int32_t m, std::int32_t p) {
  return m < p ? tray_layout::kPipBelow : tray_layout::kPipAbove;
}

// For row 1 with m 45 and p 60, first is 7 and the distance 15 gives 1 pip. Only i = 2 passes i >=
// 3 - 1, so part 9 shows kPipBelow while parts 7 and 8 are hidden.
void SetRatingPips(part_widget& parts, std::int32_t row, std::int32_t m, std::int32_t p) {
  const std::int32_t first = tray_layout::kFirstPipPart + 3 * row;
  const std::int32_t shown = RatingPipCount(m, p);
  const std::int32_t picture = RatingPipPicture(m, p);
  for (std::int32_t i = 0; i < 3; ++i) {
    if (auto* pip = dynamic_cast<image_element*>(parts.GetPart(first + i))) pip->SetImage(picture);
    parts.SetPartVisible(first + i, i >= 3 - shown);
  }
}

std::int32_t TribeUnitCrestPictureId(const CButai* unit) {
  if (unit == nullptr || !unit->IsKokujinButai()) return -1;
  const CKokujin* tribe = unit->GetKokujin();
  if (tribe == nullptr) return -1;
  // An owner that fails the test falls through to the tribe's own crest. The -1 returned above
  // suits ShowPicture, which hides the part for a negative id.
  if (const CSeiryoku* owner = tribe->GetOwner(); IsValidRecord(owner))
    return owner->GetKamonPictureId(0);
  return TribeCrestPictureId(tribe);
}

void FillOfficerRow(IconTextLabel& row, const CBushou* officer) {
  // The disabled row keeps its old name and portrait; both are overwritten before the row is
  // enabled again.
  if (!IsValidRecord(officer)) {
    row.SetDisabled(true);
    return;
  }
  row.SetLabelText(officer->GetNameTwoLines());
  row.SetIcon(officer->GetKaoPictureId(0));
  row.SetDisabled(false);
}
