// Reinforcement requests: a requester R asks a supporter H to take or retake a base a third
// clan holds (the target base) or to defend one of its own (the ward base). A running
// request lives in H's clan record, indexed by R: the months left, the target or ward base
// and H's aid contribution. This file judges and closes running requests (early when the
// base's fate is decided, or at expiry) with their rewards, penalties, hand-over and player
// notices; says which clans a clan may ask and which bases a request may name; and makes
// the advisor's suggestion when one of the player's bases is outnumbered.
//
// In every operation the first clan is the supporter H and the second the requester R.
#pragma once

#include <cstdint>
#include <vector>

class CKyoten;
class CSeiryoku;

// Grades of EvaluateReinforcement.
inline constexpr std::int32_t kReinforcementGood = 0;
inline constexpr std::int32_t kReinforcementFair = 1;
inline constexpr std::int32_t kReinforcementPoor = 2;

// The clan-pair code of a supporter penalised for poor work.
inline constexpr std::int32_t kClanPairReinforcementPenalty = 5;

// How well H serves R's running request (grade 0, 1 or 2); 2 when both are null.
std::int32_t EvaluateReinforcement(const CSeiryoku* h, const CSeiryoku* r);
// ConcludeReinforcement for every requester of H's running requests (a copy of the months
// map is walked, since a conclusion changes it).
void CheckReinforcements(CSeiryoku* h);
// Closes the request early when its base's fate is decided; otherwise nothing.
void ConcludeReinforcement(CSeiryoku* h, CSeiryoku* r);
// Closes the request at the end of its term.
void ExpireReinforcement(CSeiryoku* h, CSeiryoku* r);
// The request ends: R leaves H's months and aid maps and both bases are cleared.
void EndReinforcement(CSeiryoku* h, CSeiryoku* r);

// 1 when the computer requester R may ask H, else 0.
std::int32_t CanRequestReinforcementAi(const CSeiryoku* r, const CSeiryoku* h);
// One reason code per clan of the world's live-clan list, in list order (0: may be asked);
// 1 when some clan has code 0.
std::int32_t ListReinforcementSupporters(const CSeiryoku* r, std::vector<std::int32_t>& out);
// One code per base of the world's base list (0: may be named); 1 when some base may be
// named. With a base to look for, the soldiers of H's bases that can reach it are added to
// soldierSum (when given); stopAtFirst ends the walk at the first base that may be named.
std::int32_t ListReinforcementTargets(const CSeiryoku* r, const CSeiryoku* h,
                                      std::vector<std::int32_t>& out, const CKyoten* lookFor,
                                      std::int32_t* soldierSum, bool stopAtFirst);
// The target code of base B for a request by R to H (0: may be named).
std::int32_t CheckReinforcementTarget(const CSeiryoku* r, const CSeiryoku* h, const CKyoten* b);
// True when A may propose to B a request about base K; adds to *out (set to 0 first) the
// soldiers of B's bases that could join.
bool CanProposeReinforcement(const CSeiryoku* a, const CSeiryoku* b, const CKyoten* k,
                             std::int32_t* out);
// The advisor suggests a supporter for the player's outnumbered base K: 1 when he did.
std::int32_t SuggestReinforcementToPlayer(CKyoten* k);
// 1, with the base and the clan, when some live clan X other than R holds as the target base
// of its request by R a base owned by O.
std::int32_t FindHelperAgainst(const CSeiryoku* r, const CSeiryoku* o, CKyoten** outBase,
                               CSeiryoku** outClan);
// The target bases (ward bases) of H's running requests, in map order.
void ListRequestTargetBases(const CSeiryoku* h, std::vector<CKyoten*>& out);
void ListRequestWardBases(const CSeiryoku* h, std::vector<CKyoten*>& out);
