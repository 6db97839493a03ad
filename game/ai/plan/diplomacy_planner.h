// The diplomacy step of a corps' strategy turn: the clan's proposals to other clans.
#pragma once

#include "game/core/node_pool.h"

#include <cstdint>

class CBushou;
class CGundan;
class CSeiryoku;

void AiPlanGaikou(CGundan* corps);
// The lord corps past the opening period, no envoy on his way to the clan and at least two
// neighbouring clans, which fill candidates.
bool FindGaikouCandidates(const CGundan* corps, GameList<CSeiryoku*>& candidates);
// The fixed historical proposals while the marriage restriction lasts; true when one went.
bool RunScriptedGaikou(const CGundan* corps, const GameList<CSeiryoku*>& candidates);
// The clan is active, strong, next to the player or next to a clan its lord likes.
bool IsGaikouWorthwhile(const CGundan* corps, const GameList<CSeiryoku*>& candidates);
// Chooses the target and kind (alliance, offer of submission, demand of submission) and
// sends the proposal.
void ChooseGaikouProposal(const CGundan* corps, const GameList<CSeiryoku*>& candidates);
// The checks every target passes; scripted proposals skip the allied-count and target-base
// checks.
bool CanProposeGaikou(const CGundan* corps, const CSeiryoku* target,
                      const GameList<CSeiryoku*>& candidates, bool scripted);
// A marriage proposal of the two officers (the woman goes first) with the value.
void SendMarriageProposal(CSeiryoku* clan, CSeiryoku* target, std::int32_t kind, std::int32_t value,
                          CBushou* a, CBushou* b);
// Stable sort by clan id ascending.
void SortSeiryokuById(GameList<CSeiryoku*>& clans);
