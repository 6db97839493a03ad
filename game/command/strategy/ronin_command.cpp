// The hiring command's candidates, check and execution.
#include "game/command/strategy/ronin_command.h"

#include "game/command/order_frame.h"
#include "game/command/strategy/command_reports.h"
#include "game/save/first_time_help.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/corps/gundan.h"
#include "game/world/corps/gundan_evaluation.h"
#include "game/world/corps/gundan_formation.h"
#include "game/world/entity_ref.h"
#include "game/world/map/map_object.h"
#include "game/world/map/map_object_queries.h"
#include "game/world/officers/bushou.h"
#include "game/world/officers/bushou_group_ability.h"
#include "game/world/records/action_log.h"
#include "game/world/rules/officers/bushou_transfer.h"
#include "game/world/turn/expense_ledger.h"
#include "game/world/turn/game_state.h"
#include "game/world/turn/turn_predicates.h"
#include "game/world/world.h"
#include "game/world/world_record.h"

#include <algorithm>

namespace {

// The resident list of a base that CollectRoninCandidates reads.
constexpr std::int32_t kRoninStayCategory = 2;
constexpr std::int32_t kRoninMsgLogOne = 18636;
constexpr std::int32_t kRoninMsgLogMany = 18708;
constexpr std::int32_t kRoninMsgHired = 16422;
constexpr std::int32_t kRoninMsgLordEngaged = 16432;
constexpr std::int32_t kRoninMsgNone = 16447;
constexpr std::int32_t kRoninMsgNoGold = 16435;
constexpr std::int32_t kRoninSeHired = 15;
constexpr std::int32_t kRoninHelpPage = 21;
constexpr std::int32_t kRoninLogCategory = 4;
constexpr std::int32_t kRoninLedgerCategory = 7;
// Bits 36..40 of the flag word take bits 34..35 of an officer whose growth is noticed.
constexpr int kRoninNoticeShift = 34;
constexpr int kRoninNoticeWidth = 2;
// The target field is wider than its source: two bits hold 0 to 3, which always fits in five.
constexpr int kRoninMarkShift = 36;
constexpr int kRoninMarkWidth = 5;

std::int32_t RoninAbilitySum(const CBushou* officer) {
  return officer->GetSeiji() + officer->GetTousotsu() + officer->GetChiryaku() +
         officer->GetBuyuu();
}

// The officer index settles equal sums, so the order does not depend on how the officers were
// chosen: sums 300, 280 and 300 for indices 7, 3 and 5 sort as 5, 7, 3.
bool RoninBetter(const CBushou* a, const CBushou* b) {
  const std::int32_t sa = RoninAbilitySum(a);
  const std::int32_t sb = RoninAbilitySum(b);
  return sa != sb ? sa > sb : a->GetIndex() < b->GetIndex();
}

}  // namespace

// Appends without clearing, so the caller passes an empty list. The officers of a base for which
// IsInKaisen holds are left out, which can leave no candidates although officers are there.
void CollectRoninCandidates(const CGundan* corps, std::vector<CBushou*>& out) {
  if (corps == nullptr) return;
  for (const CKyoten* base : corps->MemberBases()) {
    if (base == nullptr || IsInKaisen(base)) continue;
    for (CBushou* officer : *base->Residents(kRoninStayCategory)) out.push_back(officer);
  }
}

CommandRefusal CheckRoninAvailable() {
  CommandRefusal refusal;
  // Set before the lookups, so a missing world, game state, corps or clan is refused without text.
  refusal.msgId = CommandRefusal::kWithoutText;
  CWorld* world = GetWorld();
  CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  const CGundan* corps = state != nullptr ? state->GetPlayerGundan() : nullptr;
  if (!IsValidRecord(corps) || !IsValidRecord(corps->GetSeiryoku())) return refusal;
  const CSeiryoku* clan = corps->GetSeiryoku();
  const CBushou* lord = clan->GetDaimyou();
  // All three worded refusals share these first two arguments. The lord's case appends the clan as
  // a third and the gold case the cheapest cost, so the order must match the message texts.
  refusal.args = {MsgArg::Of(PickBestOfficer(corps, nullptr)), MsgArg::Of(lord)};
  if (lord != nullptr && IsInKaisen(lord->GetLocationObject())) {
    refusal.msgId = kRoninMsgLordEngaged;
    refusal.args.push_back(MsgArg::Of(clan));
    return refusal;
  }
  std::vector<CBushou*> candidates;
  CollectRoninCandidates(corps, candidates);
  if (candidates.empty()) {
    refusal.msgId = kRoninMsgNone;
    return refusal;
  }
  // The empty list has already returned, so front() is valid. Gold for the cheapest candidate is
  // enough: with costs 300, 120 and 200, a corps with 120 gold passes and one with 119 is refused
  // and told 120.
  std::int32_t cheapest = CalcBushouGoldCost(candidates.front());
  for (const CBushou* officer : candidates)
    cheapest = std::min(cheapest, CalcBushouGoldCost(officer));
  if (corps->GetGold() < cheapest) {
    refusal.msgId = kRoninMsgNoGold;
    refusal.args.push_back(MsgArg::Number(cheapest));
    return refusal;
  }
  return CommandRefusal{};
}

// text keeps its old content when hiring is possible and when the refusal has no text.
bool CheckRoninPossible(std::string* text) {
  const CommandRefusal refusal = CheckRoninAvailable();
  if (refusal.IsAvailable()) return true;
  if (text != nullptr && refusal.msgId != CommandRefusal::kWithoutText) *text = refusal.Text();
  return false;
}

std::int32_t SumHireCost(const std::vector<CBushou*>& officers) {
  std::int32_t total = 0;
  for (const CBushou* officer : officers)
    if (officer != nullptr) total += CalcBushouGoldCost(officer);
  return total;
}

// Works in stages: drop the officers who do not accept the clan, sort the rest, announce them,
// then move and pay for them one by one. The log, the speech and the total therefore deal only
// with officers who are really hired.
void HireRonin(const std::vector<CBushou*>& officers, CGundan* corps) {
  GetSimPresentation().RefreshHud();
  if (corps == nullptr) return;
  CSeiryoku* clan = corps->GetSeiryoku();
  std::vector<CBushou*> kept;
  for (CBushou* officer : officers)
    if (officer != nullptr && officer->AcceptsEmployment(clan)) kept.push_back(officer);
  std::stable_sort(kept.begin(), kept.end(), RoninBetter);
  // The officer with the highest ability sum is named in the log and speaks for the group. He is
  // null exactly when n is 0, so the test n > 0 below also protects the speech.
  CBushou* first = kept.empty() ? nullptr : kept.front();
  const auto n = static_cast<std::int32_t>(kept.size());
  if (first != nullptr && corps->IsPlayerClan()) {
    const std::string log =
        n == 1
            ? OrderMsg(kRoninMsgLogOne, {MsgArg::Of(first), MsgArg::Of(clan)})
            : OrderMsg(kRoninMsgLogMany, {MsgArg::Of(first), MsgArg::Of(clan), MsgArg::Number(n)});
    PostActionLog(kRoninLogCategory, 1, log.c_str(), clan);
  }
  if (!IsReportShown(corps) && n > 0) {
    PlayCommandSe(kRoninSeHired);
    SpeakBushou(first,
                OrderMsg(kRoninMsgHired, {MsgArg::Of(first), MsgArg::Of(LordOfGundan(corps))}));
  }
  // Summed over the whole group before the first officer moves or any gold is taken.
  const std::int32_t total = SumHireCost(kept);
  CheckScreenAffordable(corps->IsPlayerLordCorps() && !IsReportShown(corps), corps, total);
  for (CBushou* officer : kept) {
    CEntityRef destination;
    // The destination is the base where the officer already is, read before MoveBushou is called.
    destination.SetKyoten(AsKyoten(officer->GetLocationObject()));
    MoveBushou(officer, corps, &destination, false);
    // Written for every hired officer, so an earlier value does not survive: with the notice,
    // source bits of 3 store 3; without it the field becomes 0.
    officer->SetFlagField(kRoninMarkShift, kRoninMarkWidth,
                          officer->IsAbilityGrowthNotice()
                              ? officer->GetFlagField(kRoninNoticeShift, kRoninNoticeWidth)
                              : 0);
    const std::int32_t cost = CalcBushouGoldCost(officer);
    // Gold leaves officer by officer: costs of 120 and 200 make two deductions. Every corps pays,
    // but only the player's lord corps also gets a ledger entry for each.
    SubGundanKin(corps, cost);
    if (corps->IsPlayerLordCorps()) GetKinLedger().AddCategory(kRoninLedgerCategory, cost, false);
  }
  if (corps->IsPlayerClan() && !IsReportShown(nullptr) && n > 0) ShowFirstTimeHelp(kRoninHelpPage);
}
