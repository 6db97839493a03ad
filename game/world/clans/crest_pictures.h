// A clan crest's pictures: crest k shows as the large picture kCrestPictureBase + k and the
// small one kSmallCrestPictureBase + k.
#pragma once

#include <cstdint>

inline constexpr std::int32_t kCrestPictureBase = 28783;
inline constexpr std::int32_t kSmallCrestPictureBase = 28532;
