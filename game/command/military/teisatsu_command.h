// The investigation command (command 6) without its screen: the availability test, the test
// of a target base, and the execution that the command's panel and the computer clans'
// scouting planner share. An investigation is a timed order of kind 3 that pays
// H07_TEISATSU_COST.
#pragma once

#include "game/command/command_refusal.h"
#include "game/core/node_pool.h"

#include <cstdint>

class CGundan;
struct ChousaArgs;
class CKyoten;

inline constexpr std::int32_t kTeisatsuCommand = 6;

// The request the panel fills and the planner builds: the target base and the officers
// (the first reports and leads).
using TeisatsuRequest = ChousaArgs;

// Whether the corps can send an investigation now, by the first failing test: 15881 without
// a base its clan may investigate, 15883 without an idle officer, 15882 (cost) when the gold
// is below H07_TEISATSU_COST. Each message takes the corps' best officer and the clan's lord.
// A refusal without a message for a null corps.
CommandRefusal CheckTeisatsuAvailable(const CGundan* corps);

// Whether the base may be picked from the targets (the bases the clan may investigate):
// without a message when the base is no active map object or the corps or its clan is not
// valid; otherwise 17404 while the clan's own investigation of it runs, 17410 for a base of
// the clan itself, else 17405.
CommandRefusal CanPickTeisatsuBase(const CGundan* corps, const GameList<CKyoten*>& targets,
                                   const CKyoten* base);

// Creates and sets up the kind-3 order of the request and releases the officers'
// development posts; the HUD refreshes in every case.
void IssueTeisatsuOrder(const TeisatsuRequest& request);

// The player's report of the acting corps' investigation, then IssueTeisatsuOrder: for the
// player's lord corps, when the first officer has a clan, sound 22, his speech 15812 and the
// action-log entry 17514 naming him and the base. Other corps investigate silently.
void ReportTeisatsu(const CGundan* actingCorps, const TeisatsuRequest& request);
