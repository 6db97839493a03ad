// What the reply dialogs show the player before he answers a diplomatic matter: the
// negotiation reply's text, its friendship gain and floor, and the friendship the agreement
// would bring; the court reply's text, its donation and whether the player can pay it. Plain
// rules that read the world and change nothing: the answer is applied by the code that asked
// (ResolveGaikouProposal, ApplyGaikouOutcome, the court passes).
#pragma once

#include <cstdint>
#include <string>

class CBushou;
class CGaikouProposal;
class CGundan;
class CSeiryoku;
class CTokusei;

// ---- the negotiation reply (dialog kinds 0..13: 0 reinforcement request, 1 alliance,
// 2 marriage, 3 ceasefire request, 4 and 5 peace outcomes, 6 break-off, 7 and 8 vassalage,
// 9..12 coalition acts, 13 coalition withdrawal)
inline constexpr std::int32_t kGaikouReplyKindCount = 14;
// The term of an alliance proposal's term choice 3, in months, that means "unlimited".
inline constexpr std::int32_t kUnlimitedAllianceMonths = 361;
// The alliance proposal's term choice that takes the explicit months of the proposal.
inline constexpr std::int32_t kExplicitAllianceTerm = 3;

// The friendship the agreement of the kind brings (the alliance by its term choice, 0 for the
// explicit term); 0 for kinds without a gain.
std::int32_t GetAgreementGain(std::int32_t dialogKind, std::int32_t termChoice);
// The friendship floor of the tie the kind makes (kinds 1, 2, 8, 9..12); 0 for the others.
std::int32_t GetAgreementFloor(std::int32_t dialogKind);
// The friendship shown as the agreement's result: min(100, f + gain), raised to the kind's
// floor when below it.
std::int32_t GetAgreementFriendship(std::int32_t friendship, std::int32_t dialogKind,
                                    std::int32_t termChoice);
// The months of an alliance proposal: the explicit months for term choice 3, else the term
// choice's standard term (6, 12 or 24).
std::int32_t GetProposalTermMonths(const CGaikouProposal& proposal);
// The clan that speaks on the right of the reply: the proposal's mediator when it names one,
// else the computer clan.
CSeiryoku* GetReplyCounterpart(CSeiryoku* computer, const CGaikouProposal& proposal);
// The reply's text for the kind, by the counterpart's attitude toward the player; empty unless
// both clans and both lords are valid and the kind is 0..13. The coalition wording of kinds 9
// and 10 is chosen when the proposal's coalition index names a coalition (not -1).
std::string GetProposalText(std::int32_t dialogKind, CSeiryoku* computer, CSeiryoku* player,
                            const CGaikouProposal& proposal);

// ---- the court reply (modes 0 the player's own petition, 1 a recommendation, 2 a title)
inline constexpr std::int32_t kCourtReplyModeCount = 3;
// The gold the player's corps can spend, kept within 0..10,000,000.
std::int32_t GetCourtGold(const CGundan* corps);
// The donation the post costs.
std::int32_t GetPostCost(const CTokusei* post);
// The gold left after the donation, 0 when that is below 1.
std::int32_t GetGoldAfterDonation(std::int32_t gold, std::int32_t cost);
// Whether the player may accept: a title always; a post only when there is a corps and a
// post and the corps' gold covers the donation (the court pays from nothing else).
bool CanAcceptCourtReply(std::int32_t mode, const CGundan* corps, const CTokusei* post);
// The court reply's text: empty unless the player's clan, the messenger, the player's lord
// and the post are valid.
std::string GetCourtReplyText(std::int32_t mode, const CSeiryoku* player, const CSeiryoku* subject,
                              const CBushou* messenger, const CTokusei* post);
