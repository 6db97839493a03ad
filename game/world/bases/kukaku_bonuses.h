// The adjacency bonuses of a base's districts: each built district's capacity bonus of a
// category is its own facility's bonus of that category plus the neighbour bonus of the
// facility of every adjacent district.
#pragma once

#include <cstddef>
#include <cstdint>

class CKyoten;
class CShisetsu;

// Where a facility kind keeps its bonus bytes (signed, one per category 0..2): its own
// district's bonus and the bonus it gives each adjacent district.
inline constexpr std::size_t kShisetsuByteSelfBonus = 1;
inline constexpr std::size_t kShisetsuByteNeighbourBonus = 4;

// The bonus byte of category c (0..2) of the kind; 0 for no kind or another c.
std::int32_t GetShisetsuSelfBonus(const CShisetsu* kind, std::int32_t c);
std::int32_t GetShisetsuNeighbourBonus(const CShisetsu* kind, std::int32_t c);

// For an active base, every valid built district takes, for categories 0, 1 and 2, the
// bonus of its facility (when it holds one) plus the neighbour bonus of each valid district
// with a facility named in its adjacency mask; the sum is stored clamped to 0..31 (the
// district keeps five bits of it).
void RecomputeKukakuBonuses(CKyoten* base);
