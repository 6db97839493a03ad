// The collusion command without its panel.
#include "game/command/diplomacy/naitsuu_command.h"

#include "game/army/butai.h"
#include "game/command/diplomacy/keiryaku_orders.h"
#include "game/command/list_orders.h"
#include "game/command/strategy/command_reports.h"
#include "game/core/param_table.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/clans/seiryoku_hostility.h"
#include "game/world/corps/gundan.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei.h"
#include "game/world/records/action_log.h"
#include "game/world/rules/corps/meirei_membership.h"
#include "game/world/stratagems/keiryaku.h"
#include "game/world/turn/expense_ledger.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

constexpr std::int32_t kNaitsuuSe = 22;
constexpr std::int32_t kNaitsuuLogCategory = 4;
constexpr std::int32_t kNaitsuuLedgerCategory = 5;
constexpr std::int32_t kNaitsuuBoxStyle = 0;

// What each stratagem kind costs and reports.
struct NaitsuuKindRow {
  // A parameter id, not an amount: the price is looked up when it is paid or shown, for the
  // player's side through ExecuteCollusion and GetCollusionCost.
  ParamId cost;
  // Handed to IssueKeiryakuCommand by AiExecuteCollusion, which uses neither of the two message
  // ids of the row.
  ParamId aiCost;
  // This text and the log text are both filled by NaitsuuMsg with the target as their single
  // argument.
  std::int32_t boxMsg;
  std::int32_t logMsg;
};

// Kinds 1 Pacify, 2 Betray, 3 Extract.
constexpr std::array<NaitsuuKindRow, 3> kNaitsuuKinds = {{
    {ParamId::KEIRYAKU_H07ZV_FUSEN_COMMAND_COST, ParamId::KEIRYAKU_H07ZV_ALGOFUSEN_COMMAND_COST,
     17154, 17151},
    {ParamId::KEIRYAKU_H07ZV_NEGAERI_COMMAND_COST, ParamId::KEIRYAKU_H07ZV_ALGONEGAERI_COMMAND_COST,
     17155, 17152},
    {ParamId::KEIRYAKU_H07ZV_HIKINUKI_COMMAND_COST,
     ParamId::KEIRYAKU_H07ZV_ALGOHIKINUKI_COMMAND_COST, 17156, 17153},
}};

// The map pick's guide texts.
constexpr std::int32_t kNaitsuuGuideNothing = 17134;
constexpr std::int32_t kNaitsuuGuideBase = 17206;
constexpr std::int32_t kNaitsuuGuideUnit = 17207;
constexpr std::int32_t kNaitsuuGuideNoEnemy = 17139;
// The guide text of a place's refusal code 0..5; code 6 has none.
constexpr std::array<std::int32_t, 7> kNaitsuuPlaceGuides = {17138, 17291, 17137, 17136,
                                                             17135, 17135, 0};
constexpr std::int32_t kNaitsuuMsgAlreadyTalking = 17247;

// The refusal message of each code 0..6.
constexpr std::array<std::int32_t, 7> kNaitsuuRefusalMsgs = {
    15685, 15685, 15684, 15683, 15682, 15681, naitsuu::kMsgTableFull};

// The rows stand in kind order, so kind 2 finds row 2 - 1 = 1, Betray. The range test comes before
// the subtraction: kind 0 or 4 answers null instead of indexing outside the table, and callers use
// that null as their test for an unknown kind. A new kind needs its row at the matching position.
const NaitsuuKindRow* FindNaitsuuKind(std::int32_t kind) {
  if (kind < keiryaku::kKindFusen || kind > keiryaku::kKindHikinuki) return nullptr;
  return &kNaitsuuKinds[static_cast<std::size_t>(kind - keiryaku::kKindFusen)];
}

// Gives a null clan for a null corps, so CheckNaitsuuMapTarget can test the clan alone.
CSeiryoku* NaitsuuClanOf(const CGundan* corps) {
  return corps != nullptr ? corps->GetSeiryoku() : nullptr;
}

// Every officer but the lord of every corps of the clans in range that the corps' clan may
// treat as enemies, clan by clan, corps by corps.
void CollectNaitsuuOfficers(const CGundan* corps, const GameList<CSeiryoku*>& clansInRange,
                            GameList<CBushou*>& out) {
  const CSeiryoku* own = NaitsuuClanOf(corps);
  for (const CSeiryoku* clan : clansInRange) {
    if (!CheckSeiryokuHostility(own, clan, false, nullptr)) continue;
    for (const CGundan* member : clan->GetGundanList()) {
      if (member == nullptr) continue;
      for (CBushou* officer : member->Officers())
        if (officer != nullptr && !officer->IsDaimyou()) out.push_back(officer);
    }
  }
}

// The officers of one place were not selected by clan, so the clans in range go along for the
// check to judge them. ComputeNaitsuuAvailability passes null there, because it gathers its
// officers from clans in range to begin with.
std::int32_t FilterNaitsuuPlace(const CGundan* corps, const GameList<CBushou*>& officers,
                                GameList<CBushou*>& out) {
  GameList<CSeiryoku*> clansInRange;
  CollectClansInRange(clansInRange, NaitsuuClanOf(corps));
  return CheckFusenTargets(corps, officers, &out, false, &clansInRange);
}

// A missing text becomes an empty string, since a std::string must not be built from a null
// pointer. The result is a copy; a caller's c_str() on it is good only until the end of that
// statement.
std::string NaitsuuMsg(std::int32_t msgId, const CBushou* target) {
  const MsgArg arg = MsgArg::Of(target);
  const char* text = GetSimPresentation().GetMsg(msgId, &arg, 1);
  return text != nullptr ? text : "";
}

}  // namespace

// The tests run from the corps to the table to the officers. A full table therefore answers code 6
// with an empty candidate list, even when there are officers who could be targeted.
std::int32_t ComputeNaitsuuAvailability(const CGundan* corps, GameList<CBushou*>* candidates) {
  // Cleared before the first return, so a refused call does not leave the caller with the
  // candidates of an earlier one.
  if (candidates != nullptr) candidates->clear();
  if (corps == nullptr) return naitsuu::kNoCorps;
  if (FindFreeKeiryakuSlot(true) == keiryaku::kNoSlot) return naitsuu::kTableFull;
  GameList<CSeiryoku*> clansInRange;
  CollectClansInRange(clansInRange, NaitsuuClanOf(corps));
  // No clan in range answers the same code 0 as clans without a suitable officer.
  if (clansInRange.empty()) return 0;
  GameList<CBushou*> officers;
  CollectNaitsuuOfficers(corps, clansInRange, officers);
  return CheckFusenTargets(corps, officers, candidates, false, nullptr);
}

CommandRefusal CheckNaitsuuAvailable(const CGundan* corps, GameList<CBushou*>* candidates) {
  const std::int32_t code = ComputeNaitsuuAvailability(corps, candidates);
  // Must come before the range test below: kNoCorps is 7 and the message table ends at 6, so the
  // code would otherwise fall out there and read as available.
  if (code == naitsuu::kNoCorps) return {CommandRefusal::kWithoutText, {}};
  // kAvailable (-1) leaves here, and the empty refusal means that the command may be used.
  if (code < 0 || code >= static_cast<std::int32_t>(kNaitsuuRefusalMsgs.size())) return {};
  const std::int32_t msgId = kNaitsuuRefusalMsgs[static_cast<std::size_t>(code)];
  // Here and for code 5 the amount shown is that of Pacify, whichever kind is chosen later. Betray
  // and Extract get their own checks when the confirmation step opens.
  if (code == 3)
    return RefuseForCorps(corps, msgId,
                          {MsgArg::Number(GetParam(ParamId::KEIRYAKU_H07ZV_FUSEN_HANSHIN_COST))});
  if (code == 5)
    return RefuseForCorps(corps, msgId,
                          {MsgArg::Number(GetParam(ParamId::KEIRYAKU_H07ZV_FUSEN_COMMAND_COST))});
  return RefuseForCorps(corps, msgId);
}

// A missing base or resident list answers 0, no candidate, and leaves the list untouched.
std::int32_t CollectNaitsuuTargetsAtBase(const CGundan* corps, const CKyoten* base,
                                         GameList<CBushou*>& out) {
  const GameList<CBushou*>* residents = base != nullptr ? base->Residents(0) : nullptr;
  return residents != nullptr ? FilterNaitsuuPlace(corps, *residents, out) : 0;
}

std::int32_t CollectNaitsuuTargetsInUnit(const CGundan* corps, const CButai* unit,
                                         GameList<CBushou*>& out) {
  return unit != nullptr ? FilterNaitsuuPlace(corps, unit->Officers(), out) : 0;
}

// The highlights are tested first, so a highlighted place is accepted without judging its officers
// again. An object without a clan, or an inactive one of an enemy clan, is refused with guide 0.
bool CheckNaitsuuMapTarget(const CGundan* corps, const CMapObject* object,
                           const GameList<CMapObject*>& highlights, std::int32_t* guideMsg) {
  std::int32_t guide = 0;
  bool accepted = false;
  const CSeiryoku* own = NaitsuuClanOf(corps);
  const CSeiryoku* owner = object != nullptr ? object->GetSeiryoku() : nullptr;
  if (object == nullptr) {
    guide = kNaitsuuGuideNothing;
  } else if (std::find(highlights.begin(), highlights.end(), object) != highlights.end()) {
    guide = object->IsButai() ? kNaitsuuGuideUnit : kNaitsuuGuideBase;
    accepted = true;
  } else if (own != nullptr && owner != nullptr) {
    if (!CheckSeiryokuHostility(own, owner, false, nullptr)) {
      guide = kNaitsuuGuideNoEnemy;
    } else if (IsActiveMapObject(object)) {
      // Needed only because the collecting functions fill a list; the code alone decides here and
      // the officers are dropped.
      GameList<CBushou*> found;
      const std::int32_t code = object->IsButai()
                                    ? CollectNaitsuuTargetsInUnit(corps, AsButai(object), found)
                                    : CollectNaitsuuTargetsAtBase(corps, AsKyoten(object), found);
      // A place accepted this way keeps guide 0; the guide table is read only for refusals. Code
      // 1, for example, gives 17291.
      accepted = code == naitsuu::kAvailable;
      if (!accepted && code >= 0 && code < static_cast<std::int32_t>(kNaitsuuPlaceGuides.size()))
        guide = kNaitsuuPlaceGuides[static_cast<std::size_t>(code)];
    }
  }
  if (guideMsg != nullptr) *guideMsg = guide;
  return accepted;
}

bool ConfirmNaitsuuTarget(const CGundan* corps, const CBushou* target) {
  if (FindKeiryakuOrderOnTarget(corps, target) == nullptr) return true;
  const MsgArg arg = MsgArg::Of(target);
  // Reached only when talks are running; every answer but 1 stops the command.
  return GetSimPresentation().Ask(kNaitsuuMsgAlreadyTalking, {&arg, 1}, 0) == 1;
}

// The sorts run from the weakest key to the strongest, and each relies on the next to keep equal
// officers in their order. Two officers with equal discontent and loyalty and the ids 9 and 4 end
// as 4, 9. Changing the order of the calls changes which key leads.
void SortNaitsuuTargets(GameList<CBushou*>& list) {
  list.sort([](const CBushou* a, const CBushou* b) { return a->GetIndex() < b->GetIndex(); });
  SortBushouByChuusei(list);
  SortBushouByHanshin(list);
}

std::int32_t GetNaitsuuArrivalDays(const CGundan* corps, const CBushou* target) {
  const CKyoten* headquarters = corps != nullptr ? corps->GetHeadquarters() : nullptr;
  if (headquarters == nullptr || target == nullptr) return 0;
  // A computed time of 2 days becomes 5, 12 stays 12 and 31 becomes 25. The 0 returned above lies
  // outside this range and so marks a missing corps, headquarters or target.
  return std::clamp(CalcTravelTimeScaled(headquarters->GetPosition(), target->GetMapPosition(),
                                         GetParam(ParamId::GAIKOU_H07_KOUSHOU_SPEED)),
                    5, 25);
}

CommandRefusal ExecuteCollusion(CGundan* corps, CBushou* target, std::int32_t kind) {
  const NaitsuuKindRow* row = FindNaitsuuKind(kind);
  if (row == nullptr || !IsValidRecord(corps) || !IsValidRecord(target))
    return {CommandRefusal::kWithoutText, {}};
  // Without a free entry the stratagem could not be recorded: nothing is paid or logged.
  if (FindFreeKeiryakuSlot(true) == keiryaku::kNoSlot)
    return RefuseForCorps(corps, naitsuu::kMsgTableFull);
  // The orders are gathered first and stopped afterwards, so the loop does not walk the game's own
  // orders while they are being stopped.
  GameList<CMeirei*> talks;
  CountKeiryakuOrdersOnTarget(target, &talks);
  for (CMeirei* order : talks) AbortMeirei(order);
  // Has to run before CreateKeiryakuSlot: afterwards it would free the entry just made for the
  // same target.
  ClearKeiryakuSlot(target);
  const std::int32_t days = GetNaitsuuArrivalDays(corps, target);
  CreateKeiryakuSlot(kind, target, corps, days, true);
  PlayCommandSe(kNaitsuuSe);
  GetSimPresentation().ShowMessageList(NaitsuuMsg(row->boxMsg, target).c_str(), kNaitsuuBoxStyle);
  PostActionLog(kNaitsuuLogCategory, 1, NaitsuuMsg(row->logMsg, target).c_str(),
                NaitsuuClanOf(corps));
  // Read once, so that the corps and the ledger book the same amount. The corps gets it as a
  // negative change, the ledger as a positive sum.
  const std::int32_t cost = GetParam(row->cost);
  corps->AddGold(-cost);
  GetKinLedger().AddCategory(kNaitsuuLedgerCategory, cost, false);
  // Comes after the payment, so that the HUD is redrawn with the new gold.
  GetSimPresentation().RefreshHud();
  return {};
}

// Kind 0, which GetNaitsuuStratagemKind answers while no kind is chosen, costs 0 here.
std::int32_t GetCollusionCost(std::int32_t kind) {
  if (kind < 1 || kind > static_cast<std::int32_t>(kNaitsuuKinds.size())) return 0;
  return GetParam(kNaitsuuKinds[static_cast<std::size_t>(kind - 1)].cost);
}

bool AiExecuteCollusion(CGundan* corps, CBushou* officer, std::int32_t kind) {
  const NaitsuuKindRow* row = FindNaitsuuKind(kind);
  // The corps is tested for validity before IsPlayerClan is called on it. The free entry is looked
  // for in the computer range, so a full player range does not hold the computer clans back.
  if (row == nullptr || !IsValidRecord(corps) || !IsValidRecord(officer) || corps->IsPlayerClan() ||
      FindFreeKeiryakuSlot(false) == keiryaku::kNoSlot)
    return false;
  IssueKeiryakuCommand(kind, officer, corps, GetParam(row->aiCost));
  return true;
}
