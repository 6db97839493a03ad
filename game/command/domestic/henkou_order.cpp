#include "game/command/domestic/henkou_order.h"

#include "game/command/domestic/work_rates.h"
#include "game/core/param_table.h"
#include "game/world/bases/kukaku.h"
#include "game/world/bases/kukaku_bonuses.h"
#include "game/world/bases/kyoten.h"
#include "game/world/bases/kyoten_cells.h"
#include "game/world/game_rules.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/records/action_log.h"
#include "game/world/sim_presentation.h"

#include <string>

namespace {

constexpr std::int32_t kHenkouDoneJingle = 12;
constexpr std::int32_t kHenkouSeMode = 3;
constexpr std::int32_t kHenkouDoneMsg = 19131;
constexpr std::int32_t kHenkouSeichouKind = 5;
constexpr std::int32_t kHenkouDoneSe = 97;
constexpr std::int32_t kHenkouDoneEffect = 4;

}  // namespace

const CMeireiKukakuWork::KindNumbers& CMeireiHenkou::Numbers() const {
  static const KindNumbers numbers{kCommand, ParamId::HENKOU_COMMAND_COST,
                                   OrderStopTexts{19143, 19258, 19259, 19144}};
  return numbers;
}

std::int32_t CMeireiHenkou::WorkDays(const GameList<CBushou*>& officers) const {
  return CalcHenkouDays(officers);
}

void CMeireiHenkou::Complete(CKyoten& base, std::int32_t index) {
  const MapPoint centre = GetKukakuCentre(&base, index);
  RebuildDistrict(&base, index, GetDevelopmentKind());
  RecomputeKukakuBonuses(&base);
  RecomputeDistrictCapacities(&base);
  ClampCellsToCapacity(&base);
  AddDevelopment(0, 0, 0, &base);
  CBushou* leader = GetLeader();
  const bool player = IsPlayerLordCorps();
  if (player) {
    GetSimPresentation().PlaySe(kHenkouDoneJingle, 0, kHenkouSeMode);
    const std::string text = OrderMsg(kHenkouDoneMsg, {MsgArg::Of(leader)});
    PostActionLog(0, 0, text.c_str(), leader != nullptr ? leader->GetSeiryoku() : nullptr);
  }
  if (IGameRules* rules = GetGameRules()) {
    rules->GiveSeichouExpReported(leader, GetParam(ParamId::SEICHOU_EXP_HENKOU), kHenkouSeichouKind,
                                  IsPlayerLordCorps());
  }
  ISimMapView& view = GetSimMapView();
  const WorldPoint at = view.MapPointToWorld(centre);
  if (player) view.PlayPositionalSound(kHenkouDoneSe, at);
  view.PlayEffect(kHenkouDoneEffect, at, nullptr, 1.0f);
}

CMeireiHenkou* CreateHenkouOrder(const KukakuWorkArgs& args) {
  auto* order = static_cast<CMeireiHenkou*>(CreateAndRegisterMeirei(CMeireiHenkou::kKind));
  if (order == nullptr) return nullptr;
  if (!order->Setup(args)) {
    order->Finish();
    return nullptr;
  }
  return order;
}
