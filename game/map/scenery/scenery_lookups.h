// The fixed lookups of the scenery vocabulary that the map's unit and base display places
// district buildings, town blocks and decorations with: which scenery kind shows a district
// facility, which model set a district state selects, which share of a base's town blocks a
// facility tints and with which tint, and the value the display paints into its district
// overlay for an object. Plain functions over built-in tables.
#pragma once

#include <cstdint>
#include <span>

struct SceneryEntry;

// A tint request 1..4 on a share of a base's town blocks; request -1 means no tint.
struct SceneryTintRule {
  std::int32_t request = -1;
  std::int32_t percent = 0;
};

// The overlay value of every object that carries a tint request (flags bits 1..4).
inline constexpr std::int32_t kSceneryOverlayValueTinted = 6;

// The scenery kind that shows facility `code`, -1 for a code with no building.
std::int32_t FacilityKindToSceneryKind(std::uint32_t code);
// The pair for district kinds 3..44 (request -1 when the kind tints nothing), null for any
// other kind.
const SceneryTintRule* SceneryKindTintRule(std::uint32_t kind);
// The district overlay value of a kind at a development level: kind 0 adds min(level / 2, 2)
// to its 3; kinds outside 0..56 give 0.
std::int32_t SceneryKindOverlayValue(std::uint32_t kind, std::uint32_t level);
// The overlay value of a placed object: 0 while the owner hides it (detail state 254),
// kSceneryOverlayValueTinted with a tint request, else its kind's value.
std::int32_t SceneryEntryOverlayValue(const SceneryEntry& entry);
// The mode a district building object takes from its district's state 0..4: 3, 1, 0, -1 (no
// model), 2. Other states have no model either.
std::int32_t SceneryModeOfDistrictState(std::uint32_t state);
// i for 0, 1 and 2; -1 otherwise.
std::int32_t SceneryStateIndex(std::uint32_t i);

// Applies a facility's tint to the town-block objects a district names: the first
// count x percent / 100 get tint request bit `request` (bits 0 and 5..7 kept, the other
// requests cleared), the rest lose every request, and each object not hidden by the owner is
// set to detail state 255 so that the next detail pass rebuilds it. A rule without a
// request 1..5 changes nothing; null entries are skipped.
void ApplySceneryTint(std::span<SceneryEntry* const> blocks, const SceneryTintRule& rule);
