// What the timed domestic orders share: paying a command's workers and gold when an order
// is set up, booking the cost for the player's lord corps, and refunding it when an order
// is stopped before its work began.
#pragma once

#include <cstdint>

class CGundan;
class CMeirei;

// The expense category of the domestic orders' command costs.
inline constexpr std::int32_t kOrderCostCategory = 3;
// The scene type of the command phase: refunds there take back the booked spending.
inline constexpr std::int32_t kCommandPhaseScene = 6;

// The corps gives the command's workers (GetCommandWorkerCount for the order's leader and
// id) and pays the gold; the player's lord corps books the gold in column 0 of the
// category. Gold and workers are clamped at 0, never checked (the candidate tests are).
void PayOrderCost(const CMeirei& order, CGundan* corps, std::int32_t command, std::int32_t gold,
                  std::int32_t category);
// Gives the gold back to the corps; for the player's lord corps the spending is taken back
// from column 0 during the command phase, else the refund is booked in column 1.
void RefundOrderCost(CGundan* corps, std::int32_t gold, std::int32_t category);

// The current scene type, read through a seam the scene flow installs (-1 while none is).
std::int32_t GetCurrentSceneType();
using SceneTypeSource = std::int32_t (*)();
// Installs the source; null restores the default. Answers the previous one.
SceneTypeSource SetSceneTypeSource(SceneTypeSource source);
