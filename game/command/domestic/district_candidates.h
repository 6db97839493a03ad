// The candidate tests and lists of the commands that act on a base's districts or its main
// building: the district change (order kind 13), which turns a built district into another
// site category; the expansion (order kind 12), which builds a new district next to a built
// one; and the repair (order kind 1), which restores the main building's durability.
//
// A refusal writes the whole text of its message into the caller's reason buffer; a list
// form appends to the caller's list (when given) and answers the count.
#pragma once

#include "game/core/node_pool.h"

#include <cstdint>
#include <string>

class CGundan;
class CKukaku;
class CKyoten;

namespace district_candidates {
inline constexpr std::int32_t kKindRepair = 1;
inline constexpr std::int32_t kKindConstruction = 8;
inline constexpr std::int32_t kKindExpansion = 12;
inline constexpr std::int32_t kKindChange = 13;

inline constexpr std::int32_t kMsgExpansionRunning = 19150;
inline constexpr std::int32_t kMsgNothingToChange = 19158;
inline constexpr std::int32_t kMsgChangeRunning = 19159;
inline constexpr std::int32_t kMsgRepairRunning = 19202;
inline constexpr std::int32_t kMsgFullDurability = 19203;
inline constexpr std::int32_t kMsgAlreadyBuilt = 19245;
inline constexpr std::int32_t kMsgNoBuiltNeighbour = 19246;
inline constexpr std::int32_t kMsgSlotsFull = 19261;
inline constexpr std::int32_t kMsgAllowanceUsed = 19301;
inline constexpr std::int32_t kMsgNotBuilt = 19307;
inline constexpr std::int32_t kMsgLastOfItsSite = 19308;
inline constexpr std::int32_t kMsgConstructionRunning = 19316;
inline constexpr std::int32_t kMsgNoSiteTwice = 19320;
}  // namespace district_candidates

// ---- district change
bool CanHenkouKyoten(const CKyoten* base, std::string* reason);
// A change always leaves at least one built district of the site category it leaves.
bool CanHenkouKukaku(const CKukaku* district, std::string* reason);
std::int32_t ListHenkouKukaku(const CKyoten* base, std::string* reason, GameList<CKukaku*>* list);

// ---- expansion
bool CanKakuchouKyoten(const CKyoten* base, std::int32_t gold, std::string* reason,
                       bool ignoreDelegation, bool playerRequest);
bool CanKakuchouKukaku(const CKukaku* district, std::string* reason);
std::int32_t ListKakuchouKukaku(const CKyoten* base, std::string* reason, GameList<CKukaku*>* list);
// The corps' member bases (member order) where an expansion can start now, for the player.
std::int32_t ListKakuchouKyoten(const CGundan* corps, GameList<CKyoten*>* list);

// ---- repair
bool CanShuufukuKyoten(const CKyoten* base, std::string* reason, bool ignoreDelegation,
                       bool playerRequest);
std::int32_t ListShuufukuKyoten(const CGundan* corps, GameList<CKyoten*>* list);
