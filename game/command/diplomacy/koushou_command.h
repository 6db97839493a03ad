// The negotiation command's execution: one clan sends an envoy to another with a proposal
// (alliance, marriage, dissolution, vassalage, submission). Nothing is decided here: the
// pending negotiation is written into the target clan's relation record about the
// proposer, and the daily negotiation pass resolves it when its days have run out. A
// player proposer pays the friendship price of an alliance or a marriage and is told that
// the envoy left. The negotiation panel and the computer clans' diplomacy planners call it.
#pragma once

#include <cstdint>

class CGaikouProposal;
class CSeiryoku;

namespace koushou {
// The negotiation kinds this command starts; every other kind is ignored.
inline constexpr std::int32_t kKindAlliance = 1;
inline constexpr std::int32_t kKindMarriage = 2;
inline constexpr std::int32_t kKindDissolve = 6;
inline constexpr std::int32_t kKindVassal = 7;
inline constexpr std::int32_t kKindSubmit = 8;
// The travel days computed from the two lords' places are kept within these.
inline constexpr std::int32_t kMinDays = 5;
inline constexpr std::int32_t kMaxDays = 25;
}  // namespace koushou

// Starts the negotiation of the kind from proposer to target. The proposal (null counts as
// a cleared one) gives the alliance term (amount, 0..2), the marriage partners (bride and
// groom fields, in either order) and the days (extra5; 0 = the lords' travel time at
// "GAIKOU_H07_KOUSHOU_SPEED" map cells a day, 5..25, or 0 when either lord stands nowhere
// on the map). Nothing happens unless both clans are valid or for an alliance whose term
// lies outside 0..2; any other kind only asks for a HUD refresh.
void ExecuteKoushou(CSeiryoku* proposer, CSeiryoku* target, std::int32_t kind,
                    const CGaikouProposal* proposal);
