// The conclusion of an arrived diplomatic proposal between two clans and the immediate
// outcome of the requests that do not travel.
//
// ResolveGaikouProposal takes one of three routes: A, the player's proposal reaches a
// computer clan (envoy and speech boxes, notices); B, between two computer clans (log
// entries when the player knows them); C, a computer clan's proposal reaches the player,
// who answers it (the envoy announcement and the reply dialog are questions on the
// presentation seam). Then the kind's effect is applied through the diplomacy rules
// (game/ai/gaikou_rules.h) and the coalition operations, and the negotiation is cleared.
#pragma once

#include <cstdint>

class CGaikouProposal;
class CSeiryoku;

// Proposal kinds: the negotiation kind of the receiver's relation record.
enum class GaikouProposalKind : std::int32_t {
  Alliance = 0,
  Marriage = 1,
  SubordinationDemand = 2,
  BreakOff = 3,
  SubmissionOffer = 4,
  FoundUnderReceiver = 5,
  FoundUnderProposer = 6,
  CoalitionInvitation = 7,
  CoalitionEntryRequest = 8,
  CoalitionWithdrawal = 9,
};

// The reply dialog is put to the player as the generic question of this id plus the reply
// dialog kind (1..13; the dialog is built from the proposal, not from a message text), with
// the proposer and the receiver as arguments: 1 accepts.
inline constexpr std::int32_t kGaikouReplyQuestionBase = -100;
std::int32_t GetGaikouReplyDialogKind(std::int32_t proposalKind);

// The CGaikouProposal fields this code reads: `object` the reinforcement's map object,
// `amount` the alliance term class (0..2: 6, 12, 24 months; 3: `value` months), `bride` and
// `groom`, `mediator`, `thirdClan` the coalition's target (kinds 5, 6), `coalitionIndex` the
// coalition slot (-1 none), `extra12` the counter-coalition name code, `mediatedClan` the
// second party of a mediated ceasefire and `value2` the skip of the coalition follow-up.
void ResolveGaikouProposal(CSeiryoku* r, CSeiryoku* p, std::int32_t kind,
                           const CGaikouProposal* proposal, bool quiet, bool joinFlag);

// The immediate outcome of the reply-dialog kinds 0 (reinforcement), 3 (ceasefire), 4 (peace)
// and 5 (mediated ceasefire).
void ApplyGaikouOutcome(CSeiryoku* p, CSeiryoku* r, std::int32_t kind,
                        const CGaikouProposal* proposal);

// The envoy of A arrives at the player B: true when the player receives him (a break-off is
// always received).
bool AnnounceEnvoyToPlayer(CSeiryoku* b, CSeiryoku* a, bool breakOff);

// The achievement record's diplomacy counter is its total B, the total that achievement 16
// counts toward 5000: the friendship the player's proposals gain is added to it, kept within
// 0..100000, and only while records may be updated.
inline constexpr std::int32_t kDiplomacyCounterMax = 100000;
void AddDiplomacyCounter(std::int32_t amount);
