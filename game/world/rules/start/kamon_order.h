// The crests a new daimyou's clan may bear, in the order the crest choice shows them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/world/clans/crest_pictures.h"

// The 140 crests offered, in display order: six favourites first, then by index.
inline constexpr std::array<std::int32_t, 140> kKamonDisplayOrder = {
    182, 36,  86,  91,  92,  112, 0,   1,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,
    14,  15,  16,  17,  18,  19,  20,  21,  22,  24,  25,  27,  28,  29,  30,  31,  32,  33,
    38,  39,  40,  41,  44,  47,  51,  52,  53,  54,  55,  56,  57,  58,  59,  63,  64,  65,
    66,  67,  68,  69,  70,  73,  74,  75,  76,  79,  82,  83,  84,  85,  88,  89,  93,  96,
    97,  98,  99,  100, 101, 103, 104, 105, 106, 107, 108, 109, 110, 111, 113, 114, 115, 116,
    117, 119, 120, 121, 122, 123, 124, 125, 128, 129, 132, 133, 136, 137, 142, 143, 150, 151,
    156, 161, 170, 176, 178, 181, 183, 186, 195, 196, 212, 213, 214, 215, 216, 217, 218, 219,
    220, 221, 222, 223, 225, 226, 227, 228, 231, 235, 236, 237, 238, 239};

// The display order without the crests valid clans (of the 120 clan records) bear; the
// current crest (the clan being edited) stays offered.
std::vector<std::int32_t> BuildOfferedCrests(std::int32_t current);
// The crest's position in the list (its low byte compared), 0 when it is absent.
std::int32_t FindCrestPosition(const std::vector<std::int32_t>& crests, std::int32_t crest);
