// Two diplomacy commands without their screens that the relation code carries out at once:
// the reinforcement request (command 24: another clan is asked to send troops to a base) and
// the truce mediation (command 26: the player's clan mediates a six-month truce between two
// clans at war). Both cost friendship of the clans involved toward the player, which the
// confirmation previews.
#pragma once

#include "game/command/command_refusal.h"
#include "game/core/node_pool.h"

#include <cstdint>

class CKyoten;
class CSeiryoku;

// A clan's friendship toward the player now and after the command's price, kept within the
// relation floor of their strongest tie and 100.
struct FriendshipPreview {
  std::int32_t now = 0;
  std::int32_t after = 0;
};
// The preview for a friendship drop of the clan toward the player; zeros for a missing clan.
FriendshipPreview PreviewFriendshipDrop(const CSeiryoku* clan, const CSeiryoku* player,
                                        std::int32_t drop);

// ---- reinforcement request
struct DiplomacyRequest {
  CSeiryoku* askedClan = nullptr;
  CKyoten* destination = nullptr;
};
// The player's clan asks the clan for reinforcements to the destination: the relation code's
// outcome of kind 0 with the destination as the proposal's object. The HUD refreshes.
void IssueDiplomacyRequest(const DiplomacyRequest& request);
// The asked clan's friendship preview with the price "GAIKOU_H07_COMMAND_ENGUN".
FriendshipPreview PreviewDiplomacyRequest(const CSeiryoku* askedClan);

// ---- truce mediation
// The clans the player may mediate between: the player's diplomacy targets, and for every
// qualified clan each other qualified clan at war with it (agreement D) without a truce
// (agreement B), once per such partner. A clan qualifies when it is not at war with the
// player, is among the targets, is of no rival coalition, holds at least
// "GAIKOU_H07_COMMAND_TEISEN" friendship toward the player, has not severed relations, serves
// no suzerain, is at war without a truce with some clan, and has no more national power than
// the player's clan. Candidates are listed only when at least two clans qualify.
struct TeisenCandidates {
  GameList<CSeiryoku*> targets;
  GameList<CSeiryoku*> candidates;
};
void CollectTeisenCandidates(const CSeiryoku* player, TeisenCandidates& out);
// The command's availability: at least two candidates and no suzerain of the player's clan;
// refused with 16316 (naming the suzerain) when the player serves one, else 16317.
CommandRefusal CheckTeisenPossible(const TeisenCandidates& candidates);
// The mediation between the two clans: the relation code's outcome of kind 5 from the
// player's clan to the first clan, with the second as the mediated clan. The HUD refreshes.
void ApplyTeisenMediation(CSeiryoku* first, CSeiryoku* second);
// A mediated clan's friendship preview with the price "GAIKOU_H07_COMMAND_TEISEN".
FriendshipPreview PreviewTeisenMediation(const CSeiryoku* clan);
