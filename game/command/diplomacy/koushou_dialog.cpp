// The negotiation dialog's rules.
#include "game/command/diplomacy/koushou_dialog.h"

#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/diplomacy/gaikou_proposals.h"
#include "game/command/diplomacy/koushou_command.h"
#include "game/core/param_table.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/map/map_object.h"
#include "game/world/officers/bushou.h"
#include "game/world/orders/meirei.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// The highest kind index of the dialog's buttons.
constexpr std::int32_t kKoushouLastKind = 13;
// Named because GetKoushouKindRefusal compares against it: it is the one refusal text that is
// given an argument, the target's lord.
constexpr std::int32_t kMsgDissolveContact = 18181;

// The message of each refusal code of a kind's check (0 for a code without text).
struct KoushouRefusalRow {
  std::int32_t kind;
  std::array<std::int32_t, 10> msgByCode;
};

// The table also defines which kinds are offered, so a new row needs a matching case in
// CheckKoushouKind. The code is used directly as the column: marriage code 8 gives 18318, while
// marriage code 7 gives 0 and so has no text.
constexpr std::array<KoushouRefusalRow, 5> kKoushouRefusals = {{
    {koushou::kKindAlliance, {0, 0, 18167, 18168, 18169, 18170, 18171, 18315, 0, 0}},
    {koushou::kKindMarriage, {0, 0, 18208, 18209, 18210, 18211, 18212, 0, 18318, 18317}},
    {koushou::kKindDissolve, {0, kMsgDissolveContact, 18180, 18566, 0, 0, 0, 0, 0, 0}},
    {koushou::kKindVassal, {0, 0, 18196, 18295, 18197, 18198, 18316, 0, 0, 0}},
    {koushou::kKindSubmit, {0, 0, 18323, 18324, 18325, 18326, 18327, 18328, 18329, 18330}},
}};

const KoushouRefusalRow* FindKoushouRefusals(std::int32_t kind) {
  const auto it = std::find_if(kKoushouRefusals.begin(), kKoushouRefusals.end(),
                               [kind](const KoushouRefusalRow& row) { return row.kind == kind; });
  return it != kKoushouRefusals.end() ? &*it : nullptr;
}

bool IsKoushouTerm(std::int32_t term) { return term >= 0 && term < koushou::kTermCount; }

// A missing location gives 0, which bypasses the lower limit of 5; otherwise 3 days become 5 and
// 40 become 25. ExecuteKoushou treats a stored 0 as no value and works out the days itself.
std::int32_t KoushouDialogDays(const CSeiryoku* proposer, const CSeiryoku* target) {
  const CMapObject* from = proposer != nullptr ? proposer->GetDaimyouLocation() : nullptr;
  const CMapObject* to = target != nullptr ? target->GetDaimyouLocation() : nullptr;
  if (from == nullptr || to == nullptr) return 0;
  return std::clamp(CalcTravelTimeScaled(to->GetPosition(), from->GetPosition(),
                                         GetParam(ParamId::GAIKOU_H07_KOUSHOU_SPEED)),
                    koushou::kMinDays, koushou::kMaxDays);
}

// The partners go into the proposal with the proposer's first, unless only the target's is
// a woman.
void StoreEngumiPartners(KoushouDialog& dialog) {
  CBushou* own = dialog.ownPartner;
  CBushou* other = dialog.otherPartner;
  // With no own partner yet and a woman on the other side, she goes into bride and groom stays
  // null. If both are women there is no swap. ExecuteKoushou tells the sides apart by the clan of
  // bride, so either arrangement works.
  const bool swap = other != nullptr && other->IsFemale() && (own == nullptr || !own->IsFemale());
  dialog.proposal.bride = swap ? other : own;
  dialog.proposal.groom = swap ? own : other;
}

}  // namespace

bool IsKoushouKindOffered(std::int32_t kind) { return FindKoushouRefusals(kind) != nullptr; }

// A result of 0 means the kind may be proposed; other codes select the refusal text. The marriage
// check gets no partners, because the chosen pair is judged separately by CheckEngumiPair.
std::int32_t CheckKoushouKind(const CSeiryoku* p, const CSeiryoku* t, std::int32_t kind) {
  switch (kind) {
    case koushou::kKindAlliance:
      return CanProposeAlliance(p, t, false, false);
    case koushou::kKindMarriage:
      return CanProposeMarriage(p, t, nullptr, nullptr, false);
    case koushou::kKindDissolve:
      return CanProposeBreakOff(p, t);
    case koushou::kKindVassal:
      return CanProposeSubordination(p, t);
    case koushou::kKindSubmit:
      return CanProposeSubmission(p, t);
    default:
      return koushou::kNone;
  }
}

// The result is 0 for an unknown kind, a code outside the row and a code without text alike, so
// the caller needs a single test.
std::int32_t GetKoushouRefusalMsg(std::int32_t kind, std::int32_t code) {
  const KoushouRefusalRow* row = FindKoushouRefusals(kind);
  if (row == nullptr || code < 0 || code >= static_cast<std::int32_t>(row->msgByCode.size()))
    return 0;
  return row->msgByCode[static_cast<std::size_t>(code)];
}

CommandRefusal GetKoushouKindRefusal(const CSeiryoku* p, const CSeiryoku* t, std::int32_t kind) {
  if (!IsKoushouKindOffered(kind)) return {CommandRefusal::kWithoutText, {}};
  const std::int32_t code = CheckKoushouKind(p, t, kind);
  // An empty refusal means the kind is allowed, which differs from kWithoutText, a refusal that
  // has nothing to show.
  if (code == 0) return {};
  const std::int32_t msgId = GetKoushouRefusalMsg(kind, code);
  if (msgId == 0) return {CommandRefusal::kWithoutText, {}};
  if (msgId == kMsgDissolveContact)
    return {msgId, {MsgArg::Of(t != nullptr ? t->GetDaimyou() : nullptr)}};
  return {msgId, {}};
}

bool AnyKoushouKindAllowed(const CSeiryoku* p, const CSeiryoku* t) {
  return std::any_of(
      kKoushouRefusals.begin(), kKoushouRefusals.end(),
      [p, t](const KoushouRefusalRow& row) { return CheckKoushouKind(p, t, row.kind) == 0; });
}

// The friendship read is the target's towards the proposer, the same value that pays the price.
// The loop keeps the last affordable term: if the costs were 10, 20 and 30, a friendship of 25
// would give term 1. If none is affordable the result stays kNone.
std::int32_t GetHighestAllianceTerm(const CSeiryoku* p, const CSeiryoku* t) {
  const std::int32_t friendship = GetFriendship(t, p);
  std::int32_t highest = koushou::kNone;
  for (std::int32_t term = 0; term < koushou::kTermCount; ++term)
    if (GetAllianceCost(term) <= friendship) highest = term;
  return highest;
}

std::int32_t GetKoushouKindCost(std::int32_t kind, std::int32_t term) {
  if (kind < 0 || kind > kKoushouLastKind) return 0;
  // The alliance is priced by its term, so until a valid term is chosen its cost is 0.
  if (kind == koushou::kKindAlliance) return IsKoushouTerm(term) ? GetAllianceCost(term) : 0;
  return GetCommandFriendship(kind);
}

GameList<CBushou*> CollectEngumiPartnerCandidates(const CSeiryoku* clan) {
  std::vector<CBushou*> grooms;
  std::vector<CBushou*> brides;
  std::vector<CBushou*> promised;
  ListEngumiGrooms(clan, grooms);
  ListEngumiBrides(clan, brides);
  ListNegotiationBushou(clan, promised);
  std::vector<CBushou*> all;
  for (CBushou* officer : grooms) all.push_back(officer);
  for (CBushou* officer : brides) all.push_back(officer);
  // Officers already named in a pending negotiation are taken out, so nobody can be offered for
  // two marriages.
  std::erase_if(all, [&promised](const CBushou* officer) {
    return std::find(promised.begin(), promised.end(), officer) != promised.end();
  });
  std::stable_sort(all.begin(), all.end(), [](const CBushou* a, const CBushou* b) {
    return a->GetIndex() < b->GetIndex();
  });
  // This second sort must be stable and must come after the sort by index: women move to the front
  // while index order survives within each group. A woman 7, a man 3 and a woman 5 end up as 5, 7,
  // 3.
  std::stable_sort(all.begin(), all.end(), [](const CBushou* a, const CBushou* b) {
    return a->IsFemale() && !b->IsFemale();
  });
  GameList<CBushou*> out;
  for (CBushou* officer : all) out.push_back(officer);
  return out;
}

std::int32_t GetEngumiCompatibilityMsg(const CBushou* own, const CBushou* other) {
  constexpr std::array<std::int32_t, 4> kMsgs = {18207, 18202, 18203, 18204};
  if (own == nullptr || other == nullptr) return kMsgs[0];
  const std::int32_t code = CheckEngumiPair(own, other);
  // A code outside 0..3 gets the same message as code 0, as does a missing partner above.
  return code >= 0 && code < 4 ? kMsgs[static_cast<std::size_t>(code)] : kMsgs[0];
}

KoushouDialog OpenKoushouDialog(CSeiryoku* proposer, const CMapObject* target) {
  KoushouDialog dialog;
  dialog.proposer = proposer;
  dialog.target = target != nullptr ? target->GetSeiryoku() : nullptr;
  dialog.proposal.Clear();
  // The days are written after Clear, which would otherwise wipe them. With no target clan they
  // are 0.
  dialog.proposal.extra5 = KoushouDialogDays(proposer, dialog.target);
  dialog.highestTerm = GetHighestAllianceTerm(proposer, dialog.target);
  return dialog;
}

bool SelectKoushouKind(KoushouDialog& dialog, std::int32_t kind) {
  // A refused kind leaves the earlier selection as it was. An accepted one changes the kind alone;
  // the term and partners already picked stay in the dialog.
  if (!IsKoushouKindOffered(kind) || CheckKoushouKind(dialog.proposer, dialog.target, kind) != 0)
    return false;
  dialog.kind = kind;
  return true;
}

bool SelectAllianceTerm(KoushouDialog& dialog, std::int32_t term) {
  // The limit was worked out when the dialog opened and is not renewed here.
  if (!IsKoushouTerm(term) || term > dialog.highestTerm) return false;
  dialog.term = term;
  // The term is held twice: dialog.term feeds the cost and the final check, proposal.amount is
  // what ExecuteKoushou reads. They must change together.
  dialog.proposal.amount = term;
  return true;
}

void SelectEngumiPartner(KoushouDialog& dialog, std::int32_t side, CBushou* officer) {
  (side == koushou::kSideTarget ? dialog.otherPartner : dialog.ownPartner) = officer;
  // Both proposal fields are rebuilt after each pick, since a new partner on one side can change
  // which field the other belongs in.
  StoreEngumiPartners(dialog);
}

std::int32_t GetSelectedCost(const KoushouDialog& dialog) {
  return GetKoushouKindCost(dialog.kind, dialog.term);
}

std::int32_t GetFriendshipAfter(const KoushouDialog& dialog) {
  const std::int32_t cost = GetSelectedCost(dialog);
  // A friendship of 60 and a cost of 20 give 40. A selection without a price gives 0, not the
  // present friendship.
  return cost > 0 ? GetFriendship(dialog.target, dialog.proposer) - cost : 0;
}

// The kind is checked again at this moment, because an earlier successful selection does not prove
// it is still allowed. An alliance then needs a valid term, whose price was compared with the
// friendship in SelectAllianceTerm. A marriage needs both partners and a pair code of 0; the other
// kinds need nothing more.
bool CanExecuteKoushouDialog(const KoushouDialog& dialog) {
  if (!IsKoushouKindOffered(dialog.kind) ||
      CheckKoushouKind(dialog.proposer, dialog.target, dialog.kind) != 0)
    return false;
  if (dialog.kind == koushou::kKindAlliance) return IsKoushouTerm(dialog.term);
  if (dialog.kind == koushou::kKindMarriage)
    return dialog.ownPartner != nullptr && dialog.otherPartner != nullptr &&
           CheckEngumiPair(dialog.ownPartner, dialog.otherPartner) == 0;
  return true;
}
