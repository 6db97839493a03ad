// The arrangements of the scenery kinds that are several models: town blocks of style A
// (kind 1) and style B (kind 2), and rows of small buildings (kind 54). Every choice comes
// from the keyed generator with a key that starts at a value of the object's position and
// advances by fixed steps, so an object looks the same after every rebuild and no draw
// touches any random state.
#pragma once

#include <cstdint>
#include <span>

#include "game/map/scenery/scenery_instances.h"

enum class TownStyle : std::uint8_t { kA, kB };

// The first key of an object's arrangement: the low 32 bits of trunc(100 (3x + 2y + z)).
std::uint32_t TownSeed(const SceneryEntry& entry);
// The houses of a town block: rows of depth n = size / 3 + 1 and width m = size % 3 + 1
// (the size code param clamped to 0..8), patterns by level (at most 5) chosen by key; the
// style's special building alone for some size-8 blocks of level 5. At most out.size()
// instances; the count written.
std::uint32_t GenerateTownBlock(const SceneryEntry& entry, std::span<SceneryInstanceDesc> out,
                                std::uint32_t detail, std::uint32_t param, TownStyle style);
// A row of pieces chosen by key along the block's depth, shifted sideways by the width; at
// most out.size() instances; the count written.
std::uint32_t GenerateRow(const SceneryEntry& entry, std::span<SceneryInstanceDesc> out,
                          std::uint32_t detail, std::uint32_t param);
