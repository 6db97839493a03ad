// The negotiation command's target rules (command 28) without its panel: which map object
// the player may approach (the place where another clan's lord stands), the guide line of a
// hovered object, the candidate list the panel highlights, the command's refusal, and the
// confirmation questions asked before ExecuteKoushou runs.
//
// The five kind checks of the negotiation dialog decide together whether a clan can be
// approached at all (KoushouKindCheck in koushou_dialog.h).
#pragma once

#include "game/command/command_refusal.h"
#include "game/core/node_pool.h"

#include <cstdint>

class CGaikouProposal;
class CGundan;
class CMapObject;
class CSeiryoku;

namespace koushou {
inline constexpr std::int32_t kCommand = 28;
// The refusal of a command with nobody left to approach.
inline constexpr std::int32_t kMsgNoTarget = 16120;
// The guide line of an object that may be picked (naming the target's lord).
inline constexpr std::int32_t kGuideAccepted = 18222;
}  // namespace koushou

// The answer of the map pick: whether the object may be picked and the guide line's message.
struct KoushouPickTest {
  bool accepted = false;
  CommandRefusal guide;
};

// The pick test of an object for the player's clan P, in the order the guide explains it:
// no object, P's own, or not its clan's lord location 18219; not within P's diplomatic reach
// 18217; P has a suzerain other than the target 18319; the target has a suzerain other than
// P 18218; a negotiation from P already under way there 18220 (with the target's lord); a
// coalition founding aimed at it pending 18593; every kind check refusing 18221; rival
// coalitions 18465; else accepted with 18222 (the target's lord).
KoushouPickTest TestKoushouTarget(const CSeiryoku* player, const CMapObject* object);
// The same as a yes/no answer.
bool IsKoushouTarget(const CSeiryoku* player, const CMapObject* object);

// Whether some diplomacy target clan of P has no negotiation of P under way, no founding aimed
// at it pending and at least one kind that may be proposed (suzerains and reach aside).
bool HasKoushouTarget(const CSeiryoku* player);
// The objects the player may pick now, in the world's order (bases, then army units).
GameList<CMapObject*> CollectKoushouCandidates(const CSeiryoku* player);
// The command's refusal: 16120 spoken by the corps' best officer to the lord when P has no
// target; without text when there is no player clan.
CommandRefusal CheckKoushouCommand(const CSeiryoku* player, const CGundan* corps);

// A base named in one of P's attack-request entries belongs to T.
bool HoldsClanObject(const CSeiryoku* p, const CSeiryoku* t);
// Another clan's attack-request entry for P names a base of T.
bool OtherHoldsClanObjectFor(const CSeiryoku* p, const CSeiryoku* t);

// The player confirms a negotiation of the dialog kind: for an alliance, marriage, vassalage
// or submission with an attack request that concerns the target, the player is asked 18119
// (P's request on a base of the target) and then 18120 (another clan's request for P on one),
// both naming the target's lord; a No ends it with nothing done. Otherwise ExecuteKoushou
// runs. True when it ran.
bool ConfirmKoushou(CSeiryoku* player, CSeiryoku* target, std::int32_t kind,
                    const CGaikouProposal& proposal);
