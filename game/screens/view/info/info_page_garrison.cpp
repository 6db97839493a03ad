// The garrison and corps pages.
#include "game/screens/view/info/info_page_garrison.h"

#include <algorithm>
#include <vector>

#include "game/command/diplomacy/keiryaku_orders.h"
#include "game/core/param_table.h"
#include "game/resource/text_format.h"
#include "game/save/system_config.h"
#include "game/screens/view/info/info_page_values.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/part_widget.h"
#include "game/ui/controls/widget_factories.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/info/base_info.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_list_order.h"
#include "game/world/officers/bushou_relations.h"
#include "game/world/stratagems/keiryaku.h"
#include "game/world/turn/game_state.h"
#include "game/world/world_accessors.h"
#include "game/world/world_cursors.h"
#include "lib/owinsys/text/text_buffer_ring.h"

namespace grp = garrison_page;
namespace gdp = gundan_page;

namespace {

// Both pages resolve their subject through this check, so a subject without an active base reaches
// either Refresh as null and hides the page.
CKyoten* GarrisonPagesActiveBase(const CEntityRef& subject) {
  CKyoten* base = subject.GetKyotenRaw();
  return IsActiveMapObject(base) ? base : nullptr;
}

// Gives -1 for an invalid clan, the same picture id the corps page passes when there is no target
// or assisted corps.
std::int32_t GarrisonClanCrest(const CSeiryoku* clan) {
  return IsValidRecord(clan) ? clan->GetKamonPictureId(0) : -1;
}

// The officers the player corps' running secret talks aim at, standing at the base, in the
// officers' standard order.
std::vector<const CBushou*> EnticedOfficersAt(const CKyoten& base) {
  std::vector<const CBushou*> officers;
  const CGameState* state = GetGameState();
  const CGundan* corps = state != nullptr ? state->GetPlayerGundan() : nullptr;
  // Without a valid player corps the list stays empty, and the garrison page then takes its
  // standard frame with no enticed rows.
  if (!IsValidRecord(corps)) return officers;
  const GundanOrderCursor end = corps->BaseOrdersEnd();
  for (GundanOrderCursor it = corps->BaseOrdersBegin(); it != end; ++it) {
    // The corps' orders are of mixed kinds and the static_cast below is unchecked, so this test
    // has to come before it.
    if ((*it)->GetKind() != kKeiryakuOrderKind) continue;
    const CBushou* target = static_cast<const CMeireiKeiryaku*>(*it)->GetTargetBushou();
    // Compares the address of the object the target stands at now, so a target who is elsewhere
    // drops out even while the order against him still runs.
    if (target != nullptr && target->GetLocationObject() == &base) officers.push_back(target);
  }
  // FillEnticing relies on this order: it looks only at the first officer for the castle-lord icon
  // and names only the leading ones when there are too many. The stable sort keeps order sequence
  // among officers who compare equal.
  std::stable_sort(officers.begin(), officers.end(), CompareBushouStatus);
  return officers;
}

}  // namespace

// ---- garrison page

CInfoPageKyotenBushou::CInfoPageKyotenBushou(widget* parent) : CInfoPageBase(parent, grp::kPage) {}

void CInfoPageKyotenBushou::Initialize() {
  // The taller frames first, so that the standard frame and the widgets lie over them.
  for (std::size_t k = 0; k < extraFrames_.size(); ++k) {
    // Each frame is created once; a repeated call keeps the existing one.
    if (extraFrames_[k] != nullptr) continue;
    const std::int32_t frameHeight = grp::kExtraFrameHeights[k];
    extraFrames_[k] = new part_widget(this, 0, 0, width, frameHeight);
    CreatePanelFrame(extraFrames_[k], info_page::kFrameStyle, 0, 0, grp::kPage.frame.width,
                     frameHeight, nullptr);
  }
  CInfoPageBase::Initialize();
  // The icon stands for the portraits too, since they are all created in the same pass. Anything
  // added below this line is likewise created only once.
  if (castleLordIcon_ != nullptr) return;
  castleLordIcon_ =
      CreatePictureWidgetById(FramePart(), grp::kCastleLordIcon, grp::kCastleLordIconRect);
  castleLordIcon_->Initialize();
  for (std::size_t k = 0; k < portraits_.size(); ++k) {
    // Portraits start without a picture (-1); FillEnticing sets their images on each refresh.
    portraits_[k] = CreatePictureWidgetById(FramePart(), -1, grp::kPortraitRects[k]);
    portraits_[k]->Initialize();
  }
}

// Works from the base remembered by the last successful Refresh, and checks again that it is still
// active. Before the first such Refresh, or with the option off, the standard 156 height is
// returned.
layout_rect CInfoPageKyotenBushou::GetLayoutRect() const {
  const layout_rect standard = grp::kPage.frame;
  if (CSystemConfig::GetInstance().GetOptions().Get(grp::kGrowOption) == 0 || base_ == nullptr ||
      !IsActiveMapObject(base_))
    return standard;
  const std::int32_t officers = CountPresentOfficers(*base_);
  // Two officers share a row, rounded up. None gives row 2 and height 156, 1 or 2 give row 3 and
  // 212, 5 give row 5 and 260, and 7 or more stop at row 6 and 284. The cap keeps the index inside
  // the five entries of kRowHeights.
  const std::int32_t row = std::min((officers + 1) / 2 + 2, 6);
  return {0, 0, standard.width, grp::kRowHeights[std::size_t(row - grp::kFirstHeightRow)]};
}

CInfoPageKyotenBushou::LoyaltyCounts CInfoPageKyotenBushou::CountLoyaltyIcons(
    const CKyoten& base) const {
  LoyaltyCounts counts;
  const CSeiryoku* player = GetPlayerSeiryoku();
  const std::int32_t threshold = GetParam(ParamId::KEIRYAKU_H07ZV_FUSEN_HANSHIN_COST);
  const auto end = KyotenResidentsEnd(&base, 0);
  for (auto it = KyotenResidentsBegin(&base, 0); it != end; ++it) {
    const CBushou* officer = *it;
    if (!IsValidRecord(officer) || !officer->IsGeneral()) continue;
    // An officer the player's plot already holds, or with a dead plot, is left out.
    if (officer->pactIndex != keiryaku::kNoSlot) {
      const CKeiryakuSlot* plot = GetKeiryakuSlot(officer);
      // With no valid player clan only the plots of kind 0 exclude an officer.
      if (plot != nullptr &&
          ((IsValidRecord(player) && plot->plottingClan == player->GetIndex()) || plot->kind == 0))
        continue;
    }
    // The two tests point in opposite directions, and neither contains the other: an officer at
    // exactly 100 fails the stratagem test, but passes the normal one if the threshold is 100 or
    // lower.
    const bool counted = stratagemMode_ ? officer->hanshin < grp::kStratagemDiscontentLimit
                                        : officer->hanshin >= threshold;
    if (!counted) continue;
    // An officer with any other mark adds to neither count, so the two numbers need not add up to
    // the officers examined.
    const std::int32_t mark = GetLoyaltyMarkMessageId(officer, officer->GetLoyaltyScore());
    if (mark == grp::kLowestLoyaltyMark) ++counts.lowest;
    if (mark == grp::kMiddleLoyaltyMark) ++counts.middle;
  }
  return counts;
}

void CInfoPageKyotenBushou::Refresh(const CEntityRef& subject) {
  const CKyoten* base = GarrisonPagesActiveBase(subject);
  if (base == nullptr) {
    SetHidden(true);
    return;
  }
  // Has to be set before GetLayoutRect is called below, or the height would be worked out for the
  // previous base.
  base_ = base;
  ShowPicture(grp::kCrestPicture, GetMapObjectCrestId(base));
  SetLabelText(grp::kNameLabel, base->GetName());
  const CSeiryoku* clan = base->GetSeiryoku();
  SetLabelText(grp::kClanLabel, IsValidRecord(clan) ? clan->GetName() : "");
  FillSoldiers(*base);
  FillDurability(*base);
  SetLabelText(grp::kOfficersLabel,
               ScratchPrintf("%d/%d", CountResidents(*base), CountPresentOfficers(*base)));
  const LoyaltyCounts loyalty = CountLoyaltyIcons(*base);
  SetLabelText(grp::kMiddleLoyaltyLabel, ScratchPrintf("%d", loyalty.middle));
  SetLabelText(grp::kLowestLoyaltyLabel, ScratchPrintf("%d", loyalty.lowest));
  const std::int32_t enticing = FillEnticing(*base);
  const PlotMarks plots = PlayerPlotMarks(*base);
  ShowPicture(grp::kFirstPlotPicture, plots.first);
  ShowPicture(grp::kSecondPlotPicture, plots.second);
  ShowFrames(enticing);
  height = GetLayoutRect().height;
  UpdateLabels();
}

void CInfoPageKyotenBushou::FillSoldiers(const CKyoten& base) {
  std::int32_t exact = 0;
  const std::int32_t soldiers = GetDisplayedSoldiers(&base, &exact);
  SetLabelText(grp::kSoldiersLabel, ScratchPrintf("%d", soldiers));
  // The style tells the player whether the number is exact or an estimate, as reported through the
  // out parameter above.
  SetLabelStyle(grp::kSoldiersLabel, exact != 0 ? grp::kExactStyle : grp::kEstimateStyle);
  const std::int32_t capacity = OneIfZero(BaseSoldierLimit(base));
  // A base whose soldiers the player does not know shows its capacity as a full first bar.
  const GaugeValues values =
      SoldiersKnown(base) ? GaugeValues{capacity, 0, soldiers} : GaugeValues{capacity, capacity, 0};
  // SetGauge is skipped when nothing changed, so other code that sets this gauge must also update
  // gauges_, or a later refresh may leave the wrong bar standing.
  if (values == gauges_[grp::kSoldiersGauge]) return;
  gauges_[grp::kSoldiersGauge] = values;
  SetGauge(grp::kSoldiersGauge, values.maximum, values.first, values.second, 0);
}

void CInfoPageKyotenBushou::FillDurability(const CKyoten& base) {
  const BaseDurability durability = DurabilityOf(base);
  SetLabelText(grp::kDurabilityLabel, ScratchPrintf("%5d", durability.value));
  const GaugeValues values{durability.maximum, 0, durability.value};
  // The first value is 0 here while the cache starts at -1, so the first call always lays the
  // gauge out.
  if (values == gauges_[grp::kDurabilityGauge]) return;
  gauges_[grp::kDurabilityGauge] = values;
  SetGauge(grp::kDurabilityGauge, values.maximum, values.first, values.second, 0);
}

std::int32_t CInfoPageKyotenBushou::FillEnticing(const CKyoten& base) {
  const std::vector<const CBushou*> officers = EnticedOfficersAt(base);
  const std::int32_t count = std::int32_t(officers.size());
  // The count is tested first because front() on an empty vector is undefined.
  ShowWidget(castleLordIcon_, count != 0 && officers.front()->IsJoushu());
  for (std::int32_t row = 0; row < grp::kEnticingSlots; ++row) {
    const std::int32_t label = grp::kFirstEnticingLabel + row;
    picture_widget* portrait = portraits_[std::size_t(row)];
    // The last slot turns into a summary only above four officers. Four fill all the slots by
    // name; six show three names and "3 Other".
    if (row == grp::kEnticingSlots - 1 && count > grp::kEnticingSlots) {
      SetLabelText(label, ScratchPrintf("%d Other", count - (grp::kEnticingSlots - 1)));
      portrait->SetImage(-1);
    } else if (row < count) {
      const CBushou* officer = officers[std::size_t(row)];
      SetLabelText(label, officer->GetNameTwoLines());
      portrait->SetImage(officer->GetKaoPictureId(grp::kPortraitSize));
    } else {
      // Unused slots are cleared, since the widgets would otherwise keep the officers of the base
      // shown before.
      SetLabelText(label, "");
      portrait->SetImage(-1);
    }
  }
  return count;
}

// Exactly one of the three frames is shown for any count. One or two officers need only the upper
// line of portraits, three or more also the lower one, hence the 204 and 248 heights.
void CInfoPageKyotenBushou::ShowFrames(std::int32_t enticing) {
  ShowWidget(FrameRecord().frame, enticing == 0);
  ShowWidget(extraFrames_[0], enticing == 1 || enticing == 2);
  ShowWidget(extraFrames_[1], enticing >= 3);
}

// ---- corps page

CInfoPageGundan::CInfoPageGundan(widget* parent) : CInfoPageBase(parent, gdp::kPage) {}

void CInfoPageGundan::Refresh(const CEntityRef& subject) {
  const CKyoten* base = GarrisonPagesActiveBase(subject);
  const CGundan* corps = base != nullptr ? base->GetGundan() : nullptr;
  // Covers both an inactive base and a base without a valid corps; past this point base is known
  // to be non-null.
  if (!IsValidRecord(corps)) {
    SetHidden(true);
    return;
  }
  if (const CSeiryoku* clan = base->GetSeiryoku(); clan != nullptr)
    ShowPicture(gdp::kCrestPicture, GarrisonClanCrest(clan));
  const CBushou* commander = corps->GetCommander();
  SetLabelText(gdp::kCommanderLabel, IsValidRecord(commander) ? commander->GetName() : "");
  SetLabelText(gdp::kBasesLabel, ScratchPrintf("%d", corps->CountKyoten(false)));
  SetLabelText(gdp::kOfficersLabel, ScratchPrintf("%d", corps->CountResidents(0)));
  SetLabelText(gdp::kSoldiersLabel, ScratchPrintf("%d", corps->SumTotalSoldiers()));
  SetLabelText(gdp::kGoldLabel, ScratchPrintf("%d", corps->GetGold()));
  SetLabelText(gdp::kSupplyLabel, ScratchPrintf("%d", corps->GetSupplies()));
  SetLabelText(gdp::kHorsesLabel, ScratchPrintf("%d", corps->GetHorses()));
  SetLabelText(gdp::kMusketsLabel, ScratchPrintf("%d", corps->GetMuskets()));

  const CGundan* target = corps->GetRivalCorps();
  // Stays null without a valid target, so the crest and name below are read only after the target
  // has been checked.
  const CSeiryoku* targetClan = IsValidRecord(target) ? target->GetSeiryoku() : nullptr;
  ShowPicture(gdp::kTargetPicture, IsValidRecord(target) ? GarrisonClanCrest(targetClan) : -1);
  SetLabelText(gdp::kTargetLabel,
               IsValidRecord(target) && IsValidRecord(targetClan) ? targetClan->GetName() : "");

  const CGundan* assist = corps->GetCooperatingCorps();
  if (IsValidRecord(assist)) {
    const CSeiryoku* clan = assist->GetSeiryoku();
    ShowPicture(gdp::kAssistPicture, GarrisonClanCrest(clan));
    const CBushou* assistCommander = assist->GetCommander();
    // An assisted corps of the player's clan is named by its commander, as the clan's name would
    // not tell the player's own corps apart. Other corps go by clan name; the crest is the clan's
    // in both cases.
    const char* name = assist->IsPlayerClan()
                           ? (IsValidRecord(assistCommander) ? assistCommander->GetName() : "")
                           : (IsValidRecord(clan) ? clan->GetName() : "");
    SetLabelText(gdp::kAssistLabel, name);
  } else {
    // Clears what an earlier base's corps may have left in these widgets.
    ShowPicture(gdp::kAssistPicture, -1);
    SetLabelText(gdp::kAssistLabel, "");
  }
}
