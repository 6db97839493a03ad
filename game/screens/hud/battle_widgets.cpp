// The field battle's force gauges.
#include "game/screens/hud/battle_widgets.h"

#include <algorithm>
#include <string_view>

#include "game/battle/kaisen_butai_manager.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/core/ui_host.h"
#include "game/world/officers/bushou.h"

namespace bl = battle_widget_layout;

namespace {

const CKaisenButaiManager::SideRecord& BattleSideRecord(std::int32_t side) {
  // A side outside 0 and 1 reads the nearest record: -1 gives side 0, 5 gives side 1.
  return GetUnitManager().sideRecord[std::size_t(std::clamp(side, 0, 1))];
}

const char* BattleCommanderName(std::int32_t side) {
  const CBushou* commander = BattleSideRecord(side).commander;
  // Never null, because ReadBattle compares the name as a string_view, which cannot be built from
  // a null pointer.
  return commander != nullptr ? commander->GetName() : "";
}

}  // namespace

// ---- CForceGauge -----------------------------------------------------------------------------

CForceGauge::CForceGauge(widget* parent, std::int32_t side)
    : transition_widget(parent, 0, 0, bl::kGaugeWidth, bl::kGaugeHeight, 0), side_(side) {
  Layout();
}

void CForceGauge::Initialize() {
  if (bar_ == nullptr) {
    new bar_frame_widget(this, bl::kGaugeWidth, bl::kGaugeHeight, bl::kGaugeFrame[0],
                         bl::kGaugeFrame[1], bl::kGaugeFrame[2], true);
    bar_ = new bar_frame_widget(this, bl::kGaugeBarX, bl::kGaugeBarY, bl::kGaugeBarWidth,
                                bl::kGaugeBarHeight, bl::kGaugeBar[0], bl::kGaugeBar[1],
                                bl::kGaugeBar[2], true);
    name_ = new text_widget(this, "", bl::kGaugeNameX, bl::kGaugeNameY, bl::kGaugeNameWidth,
                            bl::kGaugeNameHeight, 1, bl::kNameColour, -1, -1);
  }
  transition_widget::Initialize();
  ReadBattle();
}

void CForceGauge::Layout() {
  const bl::GaugePlace& place = bl::kGaugePlaces[std::size_t(std::clamp(side_, 0, 1))];
  const std::int32_t screenWidth = GetUiHost().GetScreenSize().cx;
  // Side 1 has x = 20 + 148 = 168 from the right edge: on a 1280 wide screen the gauge starts at
  // 1112 and ends at 1260, leaving the same 20 pixels as on the left.
  SetPositionAndHome(CPoint(place.fromRight ? screenWidth - place.x : place.x, place.y));
  state |= widget_state::kLayoutPending;
}

void CForceGauge::ReadBattle() {
  const CKaisenButaiManager::SideRecord& record = BattleSideRecord(side_);
  // At least 1, so an empty record does not divide by zero; the clamp below keeps the bar inside 0
  // to 140.
  const std::int32_t peak = std::max(record.troopsPeak, 1);
  const std::int32_t now = std::clamp(record.troopsNow, 0, peak);
  // Multiplied in 64 bits, then rounded down: 3500 of 10000 troops give 140 * 3500 / 10000 = 49.
  // Very few troops, such as 50 of 10000, give 0 and hide the bar.
  const std::int32_t barWidth =
      std::int32_t(std::int64_t(bl::kGaugeBarWidth) * now / std::int64_t(peak));
  // Layout is requested only when the width changes, so repeated calls cost little.
  if (bar_ != nullptr && bar_->width != barWidth) {
    bar_->width = barWidth;
    bar_->SetDisabled(barWidth <= 0);
    bar_->state |= widget_state::kLayoutPending;
  }
  if (name_ != nullptr) {
    const char* name = BattleCommanderName(side_);
    if (std::string_view(name_->GetText()) != name) name_->SetText(name);
  }
}

std::int32_t CForceGauge::BarWidth() const {
  return bar_ == nullptr || bar_->HasState(widget_state::kHidden) ? 0 : bar_->width;
}
