/*
 * Constant tables answer which kind, tint rule, overlay value or model mode belongs to a code, and
 * each lookup checks its index first, so an unknown code gets a fixed fallback. ApplySceneryTint
 * is the one function that writes: it changes the flags of entries and marks them for rebuilding,
 * and SceneryEntryOverlayValue later reads those same flag bits.
 */
#include "game/map/scenery/scenery_lookups.h"

#include <algorithm>
#include <array>

#include "game/map/scenery/scenery_table.h"

namespace {

// Facility codes 0..74; -1: no building.
constexpr std::array<std::int8_t, 75> kFacilitySceneryKinds = {
    -1, -1, -1, -1, -1, -1, -1, -1, -1,  // 0..8
    3,  4,  5,  6,                       // 9..12
    38, 12,                              // 13, 14
    7,  8,  9,                           // 15..17
    34, 35, 24,                          // 18..20
    15, 16, 17, 18,                      // 21..24
    23, 31, 32, 22,                      // 25..28
    19, 20, 13, 14,                      // 29..32
    27, 39, 33, 28, 29,                  // 33..37
    10, 11, 30, 21, 36,                  // 38..42
    25, 26, 37,                          // 43..45
    40, 41, 42, 44, 43,                  // 46..50
    -1, -1, -1, -1, -1, -1, -1, -1,      // 51..58
    -1, -1, -1, -1, -1, -1, -1,          // 59..65
    45, 46, 47, 48, 49, 50, 51, 52, 53,  // 66..74
};

struct KindTint {
  std::uint8_t kind;
  SceneryTintRule rule;
};
// Only kinds that tint are listed, as request and percent. Kinds must stay within 3 to 44, because
// BuildTintRules uses them as array positions.
constexpr KindTint kKindTints[] = {
    {13, {2, 30}}, {14, {2, 50}}, {21, {4, 30}}, {22, {1, 50}}, {25, {3, 30}},
    {26, {3, 50}}, {28, {4, 30}}, {29, {4, 50}}, {30, {4, 30}}, {31, {1, 30}},
    {32, {1, 50}}, {36, {4, 50}}, {41, {4, 30}},
};

constexpr std::uint32_t kFirstTintKind = 3;
constexpr std::uint32_t kLastTintKind = 44;

// Spreads the short list into one rule per kind at compile time, kind 13 landing at index 10.
// Kinds not listed keep the default request of -1.
constexpr std::array<SceneryTintRule, kLastTintKind - kFirstTintKind + 1> BuildTintRules() {
  std::array<SceneryTintRule, kLastTintKind - kFirstTintKind + 1> rules{};
  for (const KindTint& t : kKindTints) rules[t.kind - kFirstTintKind] = t.rule;
  return rules;
}
constexpr auto kSceneryTintRules = BuildTintRules();

// Kinds 0..56; kind 0 adds min(level / 2, 2).
constexpr std::array<std::int8_t, kSceneryKindCount> kSceneryOverlayValues = {
    3, 1, 2,                       // 0..2
    1, 1, 1, 1, 1, 1, 1,           // 3..9
    6, 6, 1,                       // 10..12
    6, 6, 6, 6, 6, 6, 6, 6, 6, 6,  // 13..22
    6, 1,                          // 23, 24
    6, 6, 6, 6, 6, 6, 6, 6, 6,     // 25..33
    1, 1, 6, 6, 1, 6, 1, 1,        // 34..41
    6, 6, 6,                       // 42..44
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 45..54
    0, 0,                          // 55, 56
};

// District states 0..4.
constexpr std::array<std::int8_t, 5> kDistrictStateModes = {3, 1, 0, -1, 2};

// Flags bits 1..4: the tint requests the display sets.
constexpr std::uint8_t kSceneryTintRequestBits = 0x1E;

}  // namespace

std::int32_t FacilityKindToSceneryKind(std::uint32_t code) {
  return code < kFacilitySceneryKinds.size() ? kFacilitySceneryKinds[code] : -1;
}

const SceneryTintRule* SceneryKindTintRule(std::uint32_t kind) {
  if (kind < kFirstTintKind || kind > kLastTintKind) return nullptr;
  return &kSceneryTintRules[kind - kFirstTintKind];
}

// For kind 0, level 3 gives 3 + 1 = 4, and any level from 4 up gives 5.
std::int32_t SceneryKindOverlayValue(std::uint32_t kind, std::uint32_t level) {
  if (kind >= kSceneryOverlayValues.size()) return 0;
  const std::int32_t value = kSceneryOverlayValues[kind];
  return kind == 0 ? value + std::int32_t(std::min(level / 2, 2u)) : value;
}

std::int32_t SceneryEntryOverlayValue(const SceneryEntry& entry) {
  // Tested before the tint bits, so a hidden entry gives 0 even while it carries a request.
  if (entry.detailState == kSceneryDetailHidden) return 0;
  if ((entry.flags & kSceneryTintRequestBits) != 0) return kSceneryOverlayValueTinted;
  return SceneryKindOverlayValue(entry.kind, entry.level);
}

// State 2 selects mode 0, the kind's own models. States 0, 1 and 4 select modes 3, 1 and 2, whose
// models are the same for every kind.
std::int32_t SceneryModeOfDistrictState(std::uint32_t state) {
  return state < kDistrictStateModes.size() ? kDistrictStateModes[state] : -1;
}

std::int32_t SceneryStateIndex(std::uint32_t i) { return i <= 2 ? std::int32_t(i) : -1; }

void ApplySceneryTint(std::span<SceneryEntry* const> blocks, const SceneryTintRule& rule) {
  // Also keeps the default request of -1 away from the shift below, where a negative count would
  // be undefined.
  if (rule.request < 1 || rule.request > 5) return;
  const std::uint8_t bit = std::uint8_t(1u << rule.request);
  // Bits 0 and 5..7 stay; the request's own bit is set on the tinted share.
  const std::uint8_t kept = std::uint8_t(~kSceneryTintRequestBits);
  // Rounds down: 7 blocks at 30 percent give 210 / 100 = 2. Null entries count towards the share,
  // a negative percent tints none, and one above 100 tints all.
  const std::size_t tinted = blocks.size() * std::size_t(std::max(rule.percent, 0)) / 100;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    SceneryEntry* entry = blocks[i];
    if (entry == nullptr) continue;
    entry->flags =
        i < tinted ? std::uint8_t((entry->flags & kept) | bit) : std::uint8_t(entry->flags & kept);
    // A hidden entry keeps its state, since overwriting it would lose the owner's choice to hide
    // it; its flags are still updated.
    if (entry->detailState != kSceneryDetailHidden) entry->detailState = kSceneryDetailNone;
  }
}
