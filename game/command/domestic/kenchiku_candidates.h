// The candidates of the construction command (order kind 8): which bases of a corps can
// take a construction now, which districts of a base can, which facility kinds a district
// can take, and why a choice is refused. The construction panel, the AI planner, the
// advisor and the month-start rules all ask these.
//
// A refusal writes the whole text of its message into the caller's reason buffer (the
// last refusal met); a list form appends to the caller's list (when given) and answers the
// count.
#pragma once

#include "game/core/node_pool.h"

#include <cstdint>
#include <string>

class CGundan;
class CKukaku;
class CKyoten;
class CShisetsu;

namespace kenchiku_candidates {
// The one facility kind the tutorial lets the player build.
inline constexpr std::int32_t kTutorialKind = 48;
// A district's level from which upgrades open.
inline constexpr std::int32_t kUpgradeLevel = 100;
}  // namespace kenchiku_candidates

// The facility kind's parent (the kind it upgrades), gold cost, region code (-1: any) and
// unlock needs, as the construction rules read them.
const CShisetsu* GetShisetsuParent(const CShisetsu* kind);
std::int32_t GetShisetsuRegion(const CShisetsu* kind);
// The district's region code: the region of its base's province (-1 without one).
std::int32_t GetKukakuRegion(const CKukaku* district);
// The district's level toward upgrades (0..100).
std::int32_t GetKukakuLevel(const CKukaku* district);

bool CanKenchikuShisetsu(const CKukaku* district, std::int32_t kind, bool ignoreCost,
                         std::string* reason, std::int32_t* hidden);
bool CanKenchikuShisetsuByIndex(const CKyoten* base, std::int32_t d, std::int32_t kind,
                                bool ignoreCost, std::string* reason, std::int32_t* hidden);
std::int32_t ListKenchikuShisetsu(const CKukaku* district, bool ignoreCost, std::string* reason,
                                  GameList<CShisetsu*>* list);
std::int32_t ListKenchikuShisetsuByIndex(const CKyoten* base, std::int32_t d, bool ignoreCost,
                                         std::string* reason, GameList<CShisetsu*>* list);
bool CanKenchikuKukaku(const CKukaku* district, bool ignoreCost, std::string* reason);
std::int32_t ListKenchikuKukaku(const CKyoten* base, bool ignoreCost, GameList<CKukaku*>* list,
                                std::string* reason);
bool CanKenchikuKyoten(const CKyoten* base, const CGundan* corps, bool ignoreCost,
                       std::string* reason, bool ignoreDelegation, bool playerRequest);
std::int32_t ListKenchikuKyoten(const CGundan* corps, bool ignoreCost, GameList<CKyoten*>* list,
                                bool ignoreDelegation, bool playerRequest);
// The valid district facility kind (9..50) of the lowest gold cost, the first of equal ones;
// null when none is valid.
const CShisetsu* GetCheapestShisetsu();
// The other kind is given and is the kind's parent.
bool IsShisetsuUpgradeOf(const CShisetsu* kind, const CShisetsu* other);
// The kinds whose parent is the kind and that the base's clan and the district allow.
std::int32_t ListShisetsuUpgrades(const CShisetsu* kind, GameList<CShisetsu*>* list,
                                  const CKyoten* base, const CKukaku* district);
bool HasHenkouOrderOn(const CKukaku* district);
bool HasKenchikuOrderOn(const CKukaku* district);
