// The top bar's information strip.
#include "game/screens/hud/top_bar/top_bar_info.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "game/resource/text_format.h"
#include "game/resource/text_tables.h"
#include "game/resource/wrap_text.h"
#include "game/screens/hud/top_bar/top_bar_builder.h"
#include "game/screens/view/game_view_screen.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/ui_host.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/officers/bushou.h"
#include "game/world/turn/game_state.h"
#include "game/world/tutorial.h"
#include "game/world/world.h"
#include "game/world/world_accessors.h"

namespace tb = top_bar;

namespace {

// Keeps the strip's date, lord, crest and figures in step with the game while rewriting a label
// only when its value has changed. Initialize builds the widgets and fills in the first values;
// after that the bar calls RefreshDate and ShowClan, which compare the game with the copies kept
// here. The stored month is also read by the bar to decide when to rank the clans again, so it
// must change only when the label does.
const CGameState* InfoGameState() {
  const CWorld* world = GetWorld();
  return world != nullptr ? world->GetGameState() : nullptr;
}

// The display name of the lord of the clan that owns the clan's slot-0 corps; "" without one.
const char* LordNameOf(const CSeiryoku& clan) {
  const CGundan* corps = clan.GetGundan(0);
  const CSeiryoku* owner = corps != nullptr ? corps->GetSeiryoku() : nullptr;
  const CBushou* lord = owner != nullptr ? owner->GetDaimyou() : nullptr;
  return lord != nullptr ? lord->GetName() : "";
}

}  // namespace

// Prefers the place above the icon and falls back to below it. For an icon at (860, 30) of 40 by
// 40, a tooltip of 200 by 60 and a screen of 1000 by 700, x is pulled back to 800; y would be -30,
// so it becomes 70 plus the gap.
CPoint PlaceTopBarTooltip(CPoint iconAt, CSize iconSize, CSize tooltip, CSize screen) {
  CPoint at(std::max(0, iconAt.x), iconAt.y - tooltip.cy);
  // The outer max wins when the tooltip is wider than the screen, so its left edge stays visible.
  at.x = std::max(0, std::min(at.x, screen.cx - tooltip.cx));
  if (at.y < 0) at.y = iconAt.y + iconSize.cy + tb::kTooltipBelowGap;
  at.y = std::max(0, std::min(at.y, screen.cy - tooltip.cy));
  return at;
}

CTopBarInfo2::CTopBarInfo2(widget* parent)
    : transition_widget(parent, 0, 0, tb::kWidth, tb::kHeight, 1) {
  hit_options |= widget_hit::kViaChildren;
}

void CTopBarInfo2::Initialize() {
  // The first icon stands for the whole set: once it exists, nothing is built again.
  if (icons_[0] == nullptr) {
    picture_widget* background = top_bar_builder::MakePicture(this, tb::kInfoBackground);
    background->SetVisibleBit(true);
    top_bar_builder::MakePicture(this, tb::kInfoDivider);
    for (std::int32_t i = 0; i < tb::kInfoIcons; ++i) {
      hover_picture_widget* icon =
          top_bar_builder::MakeHoverPicture(this, tb::kInfoIconRows[std::size_t(i)]);
      // The index is captured by value, so each icon keeps its own tooltip after the loop has
      // ended.
      icon->sig_enter.Connect([this, i](widget*) { ShowTooltip(i); });
      icon->sig_leave.Connect([this](widget*) { HideTooltip(); });
      icons_[std::size_t(i)] = icon;
    }
    for (std::int32_t i = 0; i < tb::kInfoLabels; ++i)
      labels_[std::size_t(i)] =
          top_bar_builder::MakeLabel(this, tb::kInfoLabelRows[std::size_t(i)]);
  }
  if (const CSeiryoku* player = GetPlayerSeiryoku(); IsValidRecord(player)) WriteLord(*player);
  // The shown copies and the labels are filled together, so the first RefreshDate finds nothing to
  // rewrite unless the date has moved.
  if (const CGameState* game = InfoGameState()) {
    shownYear_ = game->GetCurrentDate().year;
    shownMonth_ = game->GetCurrentDate().month;
    labels_[tb::kYearLabel]->SetText(NumToText(shownYear_));
    labels_[tb::kMonthLabel]->SetText(GetMonthAbbrev(shownMonth_));
  }
  widget::Initialize();
}

void CTopBarInfo2::SetHidden(bool hidden) {
  // Active and hidden are opposites, so unequal values mean the strip is already in the wanted
  // state and the base call is left out.
  if (IsActive() != hidden) return;
  transition_widget::SetHidden(hidden);
}

void CTopBarInfo2::RefreshDate() {
  if (const CGameState* game = InfoGameState()) {
    const CGameDate& date = game->GetCurrentDate();
    if (date.year != shownYear_) {
      shownYear_ = date.year;
      labels_[tb::kYearLabel]->SetText(NumToText(shownYear_));
    }
    if (date.month != shownMonth_) {
      shownMonth_ = date.month;
      labels_[tb::kMonthLabel]->SetText(GetMonthAbbrev(shownMonth_));
    }
  }
  framed_text_widget* line = labels_[tb::kTutorialLabel];
  if (line == nullptr) return;
  const CWorld* world = GetWorld();
  const bool tutorial = world != nullptr && world->GetTutorial().IsActive();
  // Hidden equal to tutorial marks a mismatch, so the line is switched only when the tutorial
  // starts or ends.
  if (line->HasState(widget_state::kHidden) == tutorial) line->SetDisabled(!tutorial);
}

void CTopBarInfo2::WriteLord(const CSeiryoku& clan) {
  labels_[tb::kNameLabel]->SetText(LordNameOf(clan));
  hover_picture_widget* crest = icons_[0];
  crest->GetElement()->SetImage(clan.GetKamonPictureId(tb::kInfoCrestVariant));
  crest->SetLayoutPending(true);
}

void CTopBarInfo2::ShowClan(const CSeiryoku* clan) {
  if (!IsValidRecord(clan) || labels_[0] == nullptr) return;
  // The lord's name is the key for both the name label and the crest; while it stays the same,
  // neither is rewritten.
  if (std::strcmp(LordNameOf(*clan), labels_[tb::kNameLabel]->GetText()) != 0) WriteLord(*clan);
  const CGundan* corps = clan->GetGundan(0);
  // Without a valid slot-0 corps the figures keep their last values, though the name may already
  // have changed.
  if (!IsValidRecord(corps)) return;
  WriteFigure(tb::kGoldLabel, corps->GetGold());
  WriteFigure(tb::kSuppliesLabel, corps->GetSupplies());
  WriteFigure(tb::kHorsesLabel, corps->GetHorses());
  WriteFigure(tb::kMusketsLabel, corps->GetMuskets());
  WriteFigure(tb::kInnovationLabel, clan->GetInnovation());
  // The count is narrowed to signed 16 bits before it is shown, so 40000 would read as -25536.
  WriteFigure(tb::kLaborLabel, std::int16_t(corps->GetFreeWorkers()));
}

void CTopBarInfo2::WriteFigure(std::int32_t label, std::int32_t value) {
  const auto i = std::size_t(label);
  // The flag is needed beside the value: a first figure equal to the stored start value would
  // otherwise look unchanged and never be written.
  if (valueShown_[i] && shownValues_[i] == value) return;
  valueShown_[i] = true;
  shownValues_[i] = value;
  labels_[i]->SetText(NumToText(value));
}

void CTopBarInfo2::SetTutorialText(const char* text) {
  framed_text_widget* line = labels_[tb::kTutorialLabel];
  if (line == nullptr) return;
  const tb::LabelRow& row = tb::kInfoLabelRows[tb::kTutorialLabel];
  // The room left to the right of the line, from the strip's place on the screen, less a reserve.
  const std::int32_t available =
      GetUiHost().GetScreenSize().cx - row.at.x - GetAbsolutePosition().x - tb::kTutorialReserve;
  const std::int32_t wrapWidth = std::min(available, tb::kTutorialFullWidth);
  // With room for the full width the text goes in as it is; only a narrower space needs wrapping.
  // A null text clears the line.
  if (wrapWidth == tb::kTutorialFullWidth || text == nullptr) {
    line->SetText(text != nullptr ? text : "");
    return;
  }
  std::string wrapped;
  WrapText(text, wrapped, wrapWidth, tb::kTutorialFontSize);
  line->SetText(wrapped);
}

void CTopBarInfo2::ShowTooltip(std::int32_t icon) {
  CGameViewScreen* view = CGameViewScreen::Current();
  if (icon < 0 || icon >= tb::kInfoIcons || view == nullptr) return;
  // The text is set before the tooltip is measured, because its size enters the placement; it is
  // shown last, so it appears already in place.
  view->SetTooltipText(tb::kInfoTooltips[std::size_t(icon)]);
  const tb::PictureRow& row = tb::kInfoIconRows[std::size_t(icon)];
  const CPoint strip = GetAbsolutePosition();
  view->MoveTooltip(PlaceTopBarTooltip(CPoint(strip.x + row.at.x, strip.y + row.at.y), row.size,
                                       view->GetTooltipSize(), GetUiHost().GetScreenSize()));
  view->ShowTooltip();
}

void CTopBarInfo2::HideTooltip() {
  if (CGameViewScreen* view = CGameViewScreen::Current()) view->HideTooltip();
}

framed_text_widget* CTopBarInfo2::Label(std::int32_t index) const {
  // An index outside the table gives null, so callers such as IsPushed must test the result.
  return index >= 0 && index < tb::kInfoLabels ? labels_[std::size_t(index)] : nullptr;
}

hover_picture_widget* CTopBarInfo2::Icon(std::int32_t index) const {
  return index >= 0 && index < tb::kInfoIcons ? icons_[std::size_t(index)] : nullptr;
}
