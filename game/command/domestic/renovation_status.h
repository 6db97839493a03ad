// Whether a castle part of a base waits for its renovation: a design is planned for the part
// and no renovation order of the base is working on that design. The renovation page marks
// such a part, and the part whose order runs, differently.
#pragma once

#include <cstdint>

class CKyoten;

// True when the base has a planned design for the part (0..6) and none of its running
// renovation orders (kind 15) carries that design; false for a null base or another part.
bool IsRenovationPending(const CKyoten* base, std::int32_t part);

// The marker of a castle part on the renovation page: 29933 while its renovation is pending,
// 29934 while the order of its planned design runs, kRenovationMarkerHidden when nothing is
// planned for the part (also for a null base or another part). The page shows its marker
// picture with this picture id, or hides it.
inline constexpr std::int32_t kRenovationMarkerPending = 29933;
inline constexpr std::int32_t kRenovationMarkerRunning = 29934;
inline constexpr std::int32_t kRenovationMarkerHidden = -1;
std::int32_t GetRenovationMarkerPicture(const CKyoten* base, std::int32_t part);
