// The castle renovation command (strategy command 17) without its panel: the command's
// availability for a corps with the bases it may renovate, whether a renovation is
// affordable at a base, and the execution that issues the renovation order (kind 15) from
// the panel's or the renovation planner's selection.
#pragma once

#include "game/command/command_refusal.h"
#include "game/core/node_pool.h"

#include <cstdint>
#include <string>

class CBushou;
class CGundan;
class CKaishuuDesign;
class CKyoten;

namespace kaishuu {
inline constexpr std::int32_t kCommand = 17;
inline constexpr std::uint8_t kNoCategory = 255;
}  // namespace kaishuu

// The choices handed to the order: the base, the design, the officers (the order keeps the
// first) and the part category 0..6 (kNoCategory none).
struct KaishuuSelection {
  CKyoten* base = nullptr;
  CKaishuuDesign* design = nullptr;
  GameList<CBushou*> officers;
  std::uint8_t category = kaishuu::kNoCategory;
};

// Some part category of the base (category 6 only while it can be renovated now) has a
// valid successor design of its installed one, of that category, that fits the base's cost
// points, no renovation order works on that category, and the corps' gold reaches the
// cheapest such successor.
bool CanKaishuuAtBase(const CKyoten* base);
// The command's availability for the corps: refused without text without a corps. The
// bases where some part can be renovated go to candidates, those of them where
// CanKaishuuAtBase holds to affordable (each when given). With candidates the corps' workers
// must reach the command's worker count (else 16891, naming it, even when none is
// affordable); without any the reason is 16889, or 16890 when a part failed for lack of
// gold.
CommandRefusal CollectBases(const CGundan* corps, GameList<CKyoten*>* candidates,
                            GameList<CKyoten*>* affordable);
// Whether the map pick accepts the base: a candidate base (of CollectBases) is accepted;
// any other is refused with its reason written when reason is given: 17569 another clan's,
// 17372 another corps', 17891 a busy base, 19356 or 19350 when no part can be renovated
// (19356 when one failed for lack of gold), else the base command check's own reason or
// 19351.
bool CheckKaishuuBase(const CGundan* corps, const CKyoten* base,
                      const GameList<CKyoten*>& candidates, std::string* reason);
// Issues the renovation order of the selection. Nothing happens without a base, a design
// and a first officer standing at that base, or when no order can be made. The order takes
// the design, the category and the first officer, charges the corps the workers and the
// design's gold and installs the design as the part's design under renovation; the chosen
// development officers leave their posts; for an officer of the player's lord corps sound
// 22 and his speech (16849 naming the workers while they stay below
// "H07NUMWOKER_CMDNAISEIKAISHUU", else 16892) unless reports are held back, and the
// action-log entry 19365. The HUD refreshes.
void IssueKaishuuOrder(const KaishuuSelection& selection);
