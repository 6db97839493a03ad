// The patrol command (command 10) without its screen: the availability test, the test of a
// target base, the gold the confirmation shows, and the order creation that the command's
// panel and the computer clans' patrol planner share. A patrol is a timed order of kind 4
// that pays H07_JUNSATSU_COST: the one cost the test, the preview and the order use.
#pragma once

#include "game/command/command_refusal.h"
#include "game/core/node_pool.h"

#include <cstdint>

class CGundan;
struct ChousaArgs;
class CKyoten;

inline constexpr std::int32_t kJunsatsuCommand = 10;

// The patrol parameters: the base to patrol and the officers (the first leads).
using PatrolParameters = ChousaArgs;

// H07_JUNSATSU_COST.
std::int32_t GetPatrolCost();
// The corps' gold after paying the patrol, within 0..10,000,000 as the confirmation shows it.
std::int32_t GetPatrolGoldAfter(const CGundan* corps);

// Whether the corps can patrol now, by the first failing test: 15808 without a base its
// clan may patrol, 15810 without an idle officer, 15809 (cost) when the gold is below the
// patrol cost. Each message takes the corps' best officer and the clan's lord. A refusal
// without a message for a null corps.
CommandRefusal CheckPatrolAvailable(const CGundan* corps);

// Whether the base may be picked from the candidates (the bases the clan may patrol): an
// active candidate passes; otherwise 17330 for a base already patrolled, 17332 for another
// base of the clan (its patrol is running), 17331 for a base of another clan.
CommandRefusal CheckPatrolTarget(const CGundan* corps, const GameList<CKyoten*>& candidates,
                                 const CKyoten* base);

// Creates and sets up the kind-4 order of the parameters, releases the officers'
// development posts and refreshes the HUD; nothing when no order can be created.
void CreatePatrolOrder(const PatrolParameters& params);

// The confirmation: for the player's lord corps, when the first officer has a clan, sound 22
// and, for a base not yet patrolled, his speech 15811 and the action-log entry 17513 naming
// him and the base; then CreatePatrolOrder.
void ConfirmPatrol(const CGundan* actingCorps, const PatrolParameters& params);
