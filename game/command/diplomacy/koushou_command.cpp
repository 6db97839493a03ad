// The negotiation command's execution.
#include "game/command/diplomacy/koushou_command.h"

#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/diplomacy/gaikou_proposals.h"
#include "game/command/strategy/command_reports.h"
#include "game/core/param_table.h"
#include "game/world/clans/gaikou_proposal.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei.h"
#include "game/world/records/action_log.h"
#include "game/world/sim_presentation.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

constexpr std::int32_t kKoushouSe = 22;
constexpr std::int32_t kKoushouLogCategory = 1;
constexpr std::int32_t kKoushouLogFlag = 1;
// The plain message box.
constexpr std::int32_t kKoushouBoxStyle = 0;

// What a kind writes, and what a player proposer is shown and pays.
struct KoushouKindRow {
  std::int32_t kind;
  std::int32_t code;  // the kind code of the relation record
  std::int32_t boxMsg;
  std::int32_t logMsg;
};

constexpr std::array<KoushouKindRow, 5> kKoushouKinds = {{
    {koushou::kKindAlliance, 0, 18163, 18162},
    {koushou::kKindMarriage, 1, 18206, 18205},
    {koushou::kKindDissolve, 3, 18176, 18175},
    {koushou::kKindVassal, 2, 18192, 18191},
    {koushou::kKindSubmit, 4, 18321, 18320},
}};

const KoushouKindRow* FindKoushouKind(std::int32_t kind) {
  const auto it = std::find_if(kKoushouKinds.begin(), kKoushouKinds.end(),
                               [kind](const KoushouKindRow& row) { return row.kind == kind; });
  return it != kKoushouKinds.end() ? &*it : nullptr;
}

std::string KoushouMsg(std::int32_t msgId, std::initializer_list<MsgArg> args) {
  const char* text =
      GetSimPresentation().GetMsg(msgId, args.begin(), static_cast<std::int32_t>(args.size()));
  return text != nullptr ? text : "";
}

// The friendship the target withdraws from a player proposer: the alliance term's price,
// the marriage price, nothing for the other kinds.
std::int32_t KoushouPrice(std::int32_t kind, std::int32_t term) {
  if (kind == koushou::kKindAlliance) return GetAllianceCost(term);
  if (kind == koushou::kKindMarriage) return GetParam(ParamId::GAIKOU_H07_COMMAND_ENGUMI);
  return 0;
}

// The player's side: the sound, the box, the log entry and the price.
void ReportKoushou(const KoushouKindRow& row, CSeiryoku* proposer, CSeiryoku* target,
                   std::int32_t term) {
  const CBushou* lord = target->GetDaimyou();
  PlayCommandSe(kKoushouSe);
  const std::string box =
      row.kind == koushou::kKindAlliance
          ? KoushouMsg(row.boxMsg, {MsgArg::Of(lord), MsgArg::Number(GetAllianceTermMonths(term))})
          : KoushouMsg(row.boxMsg, {MsgArg::Of(lord)});
  GetSimPresentation().ShowMessageList(box.c_str(), kKoushouBoxStyle);
  PostActionLog(kKoushouLogCategory, kKoushouLogFlag,
                KoushouMsg(row.logMsg, {MsgArg::Of(lord)}).c_str(), proposer);
  if (const std::int32_t price = KoushouPrice(row.kind, term); price != 0)
    AddFriendship(target, proposer, -price);
}

// The days of a proposal without its own: the travel time between the two lords' places.
std::int32_t KoushouTravelDays(const CSeiryoku* proposer, const CSeiryoku* target) {
  const CMapObject* from = proposer->GetDaimyouLocation();
  const CMapObject* to = target->GetDaimyouLocation();
  if (!IsActiveMapObject(from) || !IsActiveMapObject(to)) return 0;
  return std::clamp(CalcTravelTimeScaled(from->GetPosition(), to->GetPosition(),
                                         GetParam(ParamId::GAIKOU_H07_KOUSHOU_SPEED)),
                    koushou::kMinDays, koushou::kMaxDays);
}

}  // namespace

void ExecuteKoushou(CSeiryoku* proposer, CSeiryoku* target, std::int32_t kind,
                    const CGaikouProposal* proposal) {
  if (!IsValidRecord(proposer) || !IsValidRecord(target)) return;
  CGaikouProposal cleared;
  cleared.Clear();
  const CGaikouProposal& p = proposal != nullptr ? *proposal : cleared;
  const std::int32_t term = p.amount;
  // The term indexes the alliance tables; an alliance without a valid term is not started.
  if (kind == koushou::kKindAlliance && (term < 0 || term > 2)) return;
  GetSimPresentation().RefreshHud();
  const KoushouKindRow* row = FindKoushouKind(kind);
  if (row == nullptr) return;
  if (proposer->IsPlayer()) ReportKoushou(*row, proposer, target, term);
  SetNegotiationKind(target, proposer, row->code);
  if (kind == koushou::kKindAlliance) SetNegotiationTerm(target, proposer, term);
  if (kind == koushou::kKindMarriage) {
    const bool firstIsOwn = p.bride != nullptr && p.bride->GetSeiryoku() == proposer;
    SetNegotiationPartnerBushou(target, proposer, firstIsOwn ? p.bride : p.groom);
    SetNegotiationOwnBushou(target, proposer, firstIsOwn ? p.groom : p.bride);
  }
  const std::int32_t days = p.extra5 != 0 ? p.extra5 : KoushouTravelDays(proposer, target);
  SetNegotiationDays(target, proposer, days);
}
