/*
 * Runs the quest-script commands that deal with relations between clans: attitudes, proposals,
 * ceasefires and coalitions. Clan operands are resolved first, and a command stops quietly if one
 * it needs is missing. Most offers are built from a cleared proposal and pass through one helper
 * into the general proposal routine, while ceasefires, friendship and clan-pair entries are
 * written directly. Base demands, requests against a third clan and the ending of coalitions go
 * through the quest world services.
 */
#include "game/ai/diplomacy/clan_relations.h"
#include "game/ai/diplomacy/gaikou_resolution.h"
#include "game/ai/diplomacy/relation_events.h"
#include "game/world/bases/kyoten.h"
#include "game/world/clans/gaikou_proposal.h"
#include "game/world/clans/rengou.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/coalitions/rengou_membership.h"
#include "game/world/officers/bushou.h"
#include "game/world/quest/quest_world_commands.h"
#include "game/world/quest/quest_world_services.h"
#include "game/world/turn/front_line_refresh.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"
#include "game/world/world_record.h"

#include <algorithm>
#include <string>

namespace {

// Exclusive bounds: the highest accepted base id is 600 and the highest officer id is 3621.
constexpr std::int32_t kDiploBaseCount = 601;
constexpr std::int32_t kDiploOfficerCount = 3622;
// The scripted attitude value is stored with this offset.
constexpr std::int32_t kScriptedAttitudeOffset = 8000;
// The alliance subtype whose term is the proposal's own value.
constexpr std::int32_t kAllianceTermOwnValue = 3;
// The dated clan-pair entry of a scripted pact.
constexpr std::int32_t kQuestClanPairCode = 7;

// Alliance months either way, a marriage tie, or one the other's suzerain.
bool AreClansBound(const CSeiryoku* a, const CSeiryoku* b) {
  // Alliance months and suzerainty are tested from both sides because either clan may hold the
  // entry. A ceasefire is not a bond here, and QuestProposeBreakOff handles it separately.
  return a->GetDoumeiMonths(b) > 0 || b->GetDoumeiMonths(a) > 0 || IsEngumi(a, b) ||
         IsSuzerain(a, b) || IsSuzerain(b, a);
}

// The proposal routine with the script's value as its quiet switch (non-zero: no envoy or
// speech boxes, and a player receiver accepts without being asked) and the join flag set.
void ProposeByQuest(CSeiryoku* proposer, CSeiryoku* receiver, GaikouProposalKind kind,
                    const CGaikouProposal& proposal, std::int32_t value) {
  // The routine takes the receiver first and the proposer second, the reverse of this helper. Both
  // have the same type, so a swap would compile without complaint and turn the offer round.
  ResolveGaikouProposal(receiver, proposer, static_cast<std::int32_t>(kind), &proposal, value != 0,
                        true);
}

// Clearing gives the fields that a proposal kind does not fill a defined state, so callers set
// only what their kind needs.
CGaikouProposal EmptyProposal() {
  CGaikouProposal proposal;
  proposal.Clear();
  return proposal;
}

CBushou* DiploOfficer(const CWorld& world, std::int32_t id) {
  if (id < 0 || id >= kDiploOfficerCount) return nullptr;
  CBushou* officer = world.GetBushou(id);
  return IsValidRecord(officer) ? officer : nullptr;
}

}  // namespace

void QuestSetAttitudeRecord(CWorld& world, std::int32_t clan, std::int32_t kind, std::int32_t value,
                            std::int32_t value2) {
  CSeiryoku* s = FindQuestClan(world, clan);
  if (s == nullptr) return;
  s->SetDiplomacyValue(kind);
  // The offset is added in 64 bits and the result is held to the 16-bit range. A value of 100 is
  // stored as 8100; 30000 would make 38000 and is stored as 32767.
  s->SetDiplomacyShort1(static_cast<std::int16_t>(
      std::clamp<std::int64_t>(std::int64_t{value} + kScriptedAttitudeOffset, -32768, 32767)));
  s->SetDiplomacyShort2(static_cast<std::int16_t>(value2));
  s->SetDiplomacyText("");
  // Must follow the setters so that the refresh works from the new record.
  RefreshAttitudeToPlayer(s, false, false, false);
}

void QuestDemandBase(CWorld& world, std::int32_t clanA, std::int32_t clanB, std::int32_t base,
                     std::int32_t value) {
  CSeiryoku* a = FindQuestClan(world, clanA);
  CSeiryoku* b = FindQuestClan(world, clanB);
  if (a == nullptr || b == nullptr || base < 0 || base >= kDiploBaseCount) return;
  CKyoten* k = world.GetKyoten(base);
  if (!IsActiveMapObject(k)) return;
  // Only the operands are checked here; the demand itself, with clanA named first and clanB
  // second, is left to the service.
  GetQuestWorldServices().DemandKyoten(a, b, k, value);
}

void QuestProposeAlliance(CWorld& world, std::int32_t clanA, std::int32_t clanB, std::int32_t value,
                          std::int32_t value2) {
  CSeiryoku* a = FindQuestClan(world, clanA);
  CSeiryoku* b = FindQuestClan(world, clanB);
  if (a == nullptr || b == nullptr) return;
  CGaikouProposal proposal = EmptyProposal();
  // For an alliance this field carries the subtype, not a quantity. Subtype 3 makes the routine
  // take the term from the value field, which holds the script's number.
  proposal.amount = kAllianceTermOwnValue;
  proposal.value = value;
  // The second script value is not part of the offer; it is the quiet switch of ProposeByQuest.
  ProposeByQuest(a, b, GaikouProposalKind::Alliance, proposal, value2);
}

void QuestProposeMarriage(CWorld& world, std::int32_t clanA, std::int32_t clanB,
                          std::int32_t officer1, std::int32_t officer2, std::int32_t value) {
  CSeiryoku* a = FindQuestClan(world, clanA);
  CSeiryoku* b = FindQuestClan(world, clanB);
  CBushou* first = DiploOfficer(world, officer1);
  CBushou* second = DiploOfficer(world, officer2);
  if (a == nullptr || b == nullptr || first == nullptr || second == nullptr) return;
  CGaikouProposal proposal = EmptyProposal();
  // The script may name the couple in either order. Only the first officer is tested: if she is
  // female she is the bride, otherwise the second officer is, so a man followed by a woman still
  // lands in the right fields.
  const bool firstIsBride = first->IsFemale();
  proposal.bride = firstIsBride ? first : second;
  proposal.groom = firstIsBride ? second : first;
  ProposeByQuest(a, b, GaikouProposalKind::Marriage, proposal, value);
}

void QuestRequestAgainst(CWorld& world, std::int32_t clanA, std::int32_t clanB, std::int32_t clanC,
                         std::int32_t value) {
  CSeiryoku* a = FindQuestClan(world, clanA);
  CSeiryoku* b = FindQuestClan(world, clanB);
  CSeiryoku* c = FindQuestClan(world, clanC);
  if (a == nullptr || b == nullptr || c == nullptr) return;
  // Goes to the service rather than ProposeByQuest, with the third clan passed as an argument of
  // its own.
  GetQuestWorldServices().RequestAgainst(a, b, c, value, true);
}

void QuestImposeCeasefire(CWorld& world, std::int32_t clanA, std::int32_t clanB,
                          std::int32_t months) {
  CSeiryoku* a = FindQuestClan(world, clanA);
  CSeiryoku* b = FindQuestClan(world, clanB);
  // Clans already joined by alliance, marriage or suzerainty are left as they are; the ceasefire
  // is only for unbound clans.
  if (a == nullptr || b == nullptr || AreClansBound(a, b)) return;
  SetCeasefireAtLeast(a, b, months);
}

void QuestProposeBreakOff(CWorld& world, std::int32_t clanA, std::int32_t clanB,
                          std::int32_t endCeasefire) {
  CSeiryoku* a = FindQuestClan(world, clanA);
  CSeiryoku* b = FindQuestClan(world, clanB);
  if (a == nullptr || b == nullptr) return;
  // The ceasefire is removed first and on both sides, even if only one side still shows months.
  // The bases concerned are then marked for refresh, whether or not a bond remains to be broken.
  if (endCeasefire != 0 && (a->GetTeisenMonths(b) > 0 || b->GetTeisenMonths(a) > 0)) {
    a->SetTeisenMonths(b, 0);
    b->SetTeisenMonths(a, 0);
    MarkRelatedKyotenForRefresh(a, b, false, true, 0, nullptr, nullptr);
  }
  if (!AreClansBound(a, b)) return;
  // The same operand serves twice: a non-zero value both ends the ceasefire above and makes this
  // proposal quiet.
  ProposeByQuest(a, b, GaikouProposalKind::BreakOff, EmptyProposal(), endCeasefire);
}

void QuestProposeSubordination(CWorld& world, std::int32_t clanA, std::int32_t clanB,
                               std::int32_t value) {
  CSeiryoku* a = FindQuestClan(world, clanA);
  CSeiryoku* b = FindQuestClan(world, clanB);
  if (a == nullptr || b == nullptr) return;
  // If the receiving clan leads a coalition while both coalitions stand, the confrontation is
  // ended before the demand is made.
  if (BothRengouValid() && b->IsRengouLeader()) GetQuestWorldServices().EndRengouConfrontation();
  ProposeByQuest(a, b, GaikouProposalKind::SubordinationDemand, EmptyProposal(), value);
}

void QuestProposeSubmission(CWorld& world, std::int32_t clanA, std::int32_t clanB,
                            std::int32_t value) {
  CSeiryoku* a = FindQuestClan(world, clanA);
  CSeiryoku* b = FindQuestClan(world, clanB);
  if (a == nullptr || b == nullptr) return;
  // Here clanA is the one offering its own submission and clanB receives it.
  ProposeByQuest(a, b, GaikouProposalKind::SubmissionOffer, EmptyProposal(), value);
}

void QuestSetFriendship(CWorld& world, std::int32_t clan, std::int32_t friendship) {
  CSeiryoku* s = FindQuestClan(world, clan);
  const CGameState* state = world.GetGameState();
  const CSeiryoku* player = state != nullptr ? state->GetPlayerSeiryoku() : nullptr;
  if (s == nullptr || !IsValidRecord(player)) return;
  // The value is always set between the named clan and the player's clan, so the command needs a
  // valid player clan and takes no second operand.
  SetFriendship(s, player, friendship);
}

void QuestRecordClanPair(CWorld& world, std::int32_t clanA, std::int32_t clanB) {
  CSeiryoku* a = FindQuestClan(world, clanA);
  CSeiryoku* b = FindQuestClan(world, clanB);
  const CGameState* state = world.GetGameState();
  // Pairs that involve the player are not recorded. The game state is required because the entry
  // is stamped with its current date.
  if (a == nullptr || b == nullptr || state == nullptr || a->IsPlayer() || b->IsPlayer()) return;
  AddClanPairSlot(state->GetCurrentDate(), a, b, kQuestClanPairCode);
}

void QuestInviteToCoalition(CWorld& world, std::int32_t coalition, std::int32_t clan,
                            std::int32_t value, std::int32_t deferred) {
  CRengou* rengou = GetRengou(coalition);
  if (rengou == nullptr) return;
  if (CSeiryoku* s = FindQuestClan(world, clan)) {
    CGaikouProposal proposal = EmptyProposal();
    proposal.coalitionIndex = coalition;
    const auto& members = rengou->Members();
    // Takes the second member in the list, or null when there are fewer than two: members A, B, C
    // give B, and a list holding only A gives null.
    proposal.thirdClan = members.size() > 1 ? *std::next(members.begin()) : nullptr;
    // The earlier state is saved and put back instead of simply switching refresh on, so a
    // suspension that was already in force outside this command survives it.
    const bool wasSuspended = IsMapObjectRefreshSuspended();
    if (deferred != 0) SetMapObjectRefreshSuspended(true);
    ProposeByQuest(rengou->GetLeader(), s, GaikouProposalKind::CoalitionInvitation, proposal,
                   value);
    if (deferred != 0) SetMapObjectRefreshSuspended(wasSuspended);
  }
  // Runs even when the clan did not resolve. With deferred set, no refresh is marked here and that
  // is left for later.
  if (deferred == 0)
    MarkRelatedKyotenForRefresh(nullptr, nullptr, false, false, 0, nullptr, nullptr);
}

void QuestProposeWithdrawal(CWorld& world, std::int32_t ignored, std::int32_t clan) {
  static_cast<void>(ignored);
  CSeiryoku* s = FindQuestClan(world, clan);
  CRengou* rengou = s != nullptr ? s->GetRengou() : nullptr;
  // The leader is both the receiver of the offer and its third clan, so a coalition without a
  // valid leader cannot be left this way.
  if (!IsValidRecord(rengou) || !IsValidRecord(rengou->GetLeader())) return;
  CGaikouProposal proposal = EmptyProposal();
  proposal.coalitionIndex = rengou->GetIndex();
  proposal.thirdClan = rengou->GetLeader();
  // The script has no quiet operand here; the fixed 1 means a withdrawal is always made without
  // envoy or speech boxes.
  ProposeByQuest(s, rengou->GetLeader(), GaikouProposalKind::CoalitionWithdrawal, proposal, 1);
}

void QuestDissolveCoalitions(CWorld& world) {
  static_cast<void>(world);
  // Acts only while both coalitions are valid; a single one is left standing.
  if (BothRengouValid()) GetQuestWorldServices().EndRengouConfrontation();
}

void QuestSetCoalitionSwitchB(CWorld& world, std::int32_t value) {
  if (CGameState* state = world.GetGameState()) state->QuestScriptValue = value;
}

void QuestFormCoalitions(CWorld& world, std::int32_t nameKindA, std::int32_t nameKindB,
                         std::int32_t clanA, std::int32_t clanB) {
  CSeiryoku* a = FindQuestClan(world, clanA);
  CSeiryoku* b = FindQuestClan(world, clanB);
  if (a == nullptr || b == nullptr) return;
  IQuestWorldServices& services = GetQuestWorldServices();
  // The old pair is ended before the new coalitions are created in slots 0 and 1.
  if (BothRengouValid()) services.EndRengouConfrontation();
  // The names are formatted in a scratch buffer: each is kept before the next is made.
  const std::string nameA = GetRengouTypeName(nameKindA, b);
  // Each coalition is named with the opposing clan as input: the one led by clanA takes its name
  // from clanB, and the reverse below.
  const CRengou* first = CreateRengou(a, b, nameA.c_str(), 0, false);
  const std::string nameB = GetRengouTypeName(nameKindB, a);
  const CRengou* second = CreateRengou(b, a, nameB.c_str(), 1, false);
  // The switch is set only when both sides exist, so a half-formed pair does not turn it on.
  if (first != nullptr && second != nullptr) services.SetCoalitionSwitchA(1);
}
