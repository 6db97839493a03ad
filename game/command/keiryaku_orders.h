// The searches for running secret-talk orders (order kind 16) aimed at an officer, which the
// secret-talk panel, the stratagem planner and records, the collusion command and the officer
// list orders use.
//
// An order's kind test and its target are asked of the world contract, which the order
// subsystem answers; while none is installed no order matches.
#pragma once

#include "game/core/node_pool.h"

#include <cstdint>

class CBushou;
class CGundan;
class CMeirei;

inline constexpr std::int32_t kKeiryakuOrderKind = 16;

// The first secret-talk order of the corps whose target is the officer, walking the corps'
// member bases in order and each base's order list in order; null unless both are valid
// records.
CMeirei* FindKeiryakuOrderOnTarget(const CGundan* corps, const CBushou* officer);
// The number of registered secret-talk orders, of every corps and clan, whose target is the
// officer, each appended to out when given; 0 unless the officer is a valid record.
std::int32_t CountKeiryakuOrdersOnTarget(const CBushou* officer, GameList<CMeirei*>* out);
