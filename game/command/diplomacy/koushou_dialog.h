// The negotiation dialog's rules (step 1 of command 28) without its page: the kinds it
// offers and why each may not be proposed, the alliance terms the target's friendship pays
// for, the friendship price of the choice, the marriage partner lists, and the proposal
// record that ExecuteKoushou receives. The dialog's working state is a plain record.
//
// The five kind checks map onto the availability tests of the diplomacy rules:
//   alliance (kind 1)  CanProposeAlliance(P, T, false, false)
//   marriage (kind 2)  CanProposeMarriage(P, T, no officers, false)
//   dissolve (kind 6)  CanProposeBreakOff(P, T)
//   vassal (kind 7)    CanProposeSubordination(P, T)
//   submit (kind 8)    CanProposeSubmission(P, T)
// and the price of a kind is the command friendship of its reply dialog kind
// (GetCommandFriendship).
#pragma once

#include "game/command/command_refusal.h"
#include "game/core/node_pool.h"
#include "game/world/clans/gaikou_proposal.h"

#include <cstdint>

class CBushou;
class CMapObject;
class CSeiryoku;

namespace koushou {
// No kind or no alliance term chosen.
inline constexpr std::int32_t kNone = -1;
inline constexpr std::int32_t kTermCount = 3;
// The marriage sides.
inline constexpr std::int32_t kSideProposer = 0;
inline constexpr std::int32_t kSideTarget = 1;
}  // namespace koushou

// Whether the dialog offers the kind at all: alliance, marriage, dissolve, vassal and submit
// (1, 2, 6, 7, 8); kinds 0, 3, 4, 5 and 9..13 never appear.
bool IsKoushouKindOffered(std::int32_t kind);
// The kind's check of P proposing to T: 0 when it may be proposed, the test's code otherwise;
// -1 for a kind the dialog does not offer.
std::int32_t CheckKoushouKind(const CSeiryoku* p, const CSeiryoku* t, std::int32_t kind);
// The message that explains a refusal code of a kind's check, 0 for a code without one:
//   alliance  2..7 -> 18167, 18168, 18169, 18170, 18171, 18315
//   marriage  2..6 -> 18208..18212, 8 -> 18318, 9 -> 18317
//   dissolve  1 -> 18181, 2 -> 18180, 3 -> 18566
//   vassal    2..6 -> 18196, 18295, 18197, 18198, 18316
//   submit    2..9 -> 18323..18330
std::int32_t GetKoushouRefusalMsg(std::int32_t kind, std::int32_t code);
// The reason the kind's button is disabled: none (msgId 0) when it may be proposed; the
// check's message (the dissolve's army contact 18181 naming T's lord); refused without text
// for a code the dialog does not explain and for a kind it does not offer.
CommandRefusal GetKoushouKindRefusal(const CSeiryoku* p, const CSeiryoku* t, std::int32_t kind);
// Some offered kind may be proposed.
bool AnyKoushouKindAllowed(const CSeiryoku* p, const CSeiryoku* t);

// The longest alliance term 0..2 whose price T's friendship for P pays, -1 when none does
// (then no term may be chosen).
std::int32_t GetHighestAllianceTerm(const CSeiryoku* p, const CSeiryoku* t);
// The friendship price of a kind 0..13 (0 outside); the alliance costs its chosen term's
// price, nothing while no term is chosen.
std::int32_t GetKoushouKindCost(std::int32_t kind, std::int32_t term);

// The clan's marriage candidates of one side: its grooms followed by its brides, without the
// officers a pending negotiation already names, ordered by officer id with the women first.
GameList<CBushou*> CollectEngumiPartnerCandidates(const CSeiryoku* clan);
// The compatibility line of two partners: 18207 a match (or a partner missing), 18202 the
// same sex, 18203 close kin or not valid, 18204 a generation apart.
std::int32_t GetEngumiCompatibilityMsg(const CBushou* own, const CBushou* other);

// The dialog's working state. The proposal's amount is the chosen term, its bride and groom
// fields the partners (the proposer's first unless only the target's is a woman) and extra5
// the days.
struct KoushouDialog {
  CSeiryoku* proposer = nullptr;
  CSeiryoku* target = nullptr;
  std::int32_t kind = koushou::kNone;
  std::int32_t highestTerm = koushou::kNone;
  std::int32_t term = koushou::kNone;
  CBushou* ownPartner = nullptr;
  CBushou* otherPartner = nullptr;
  CGaikouProposal proposal;
};

// The dialog for the proposer and the picked object (its owner is the target clan): the
// proposal cleared, its days the lords' travel time at "GAIKOU_H07_KOUSHOU_SPEED" map cells a
// day, 5..25, 0 when either lord's place is missing.
KoushouDialog OpenKoushouDialog(CSeiryoku* proposer, const CMapObject* target);
// Choices of the player; each is refused (false, nothing changes) when its button would be
// disabled: a kind not offered or refused by its check, a term above the highest allowed.
bool SelectKoushouKind(KoushouDialog& dialog, std::int32_t kind);
bool SelectAllianceTerm(KoushouDialog& dialog, std::int32_t term);
// The partner of a side (null clears it); the proposal's partners follow.
void SelectEngumiPartner(KoushouDialog& dialog, std::int32_t side, CBushou* officer);
// The price of the current choice and T's friendship for P after it.
std::int32_t GetSelectedCost(const KoushouDialog& dialog);
std::int32_t GetFriendshipAfter(const KoushouDialog& dialog);
// The execute buttons: a kind chosen that may be proposed, an alliance with a term, a
// marriage with both partners who may marry.
bool CanExecuteKoushouDialog(const KoushouDialog& dialog);
