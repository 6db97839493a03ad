// The headquarters relocation command without its panel: which bases the lord's own corps
// may take as its new headquarters, the before-and-after comparison of the lord's corps and
// of the bases outside control, and the move itself.
#pragma once

#include "game/command/command_refusal.h"

#include <cstdint>
#include <vector>

class CGundan;
class CKyoten;

// The pick of a new headquarters for the acting corps: another clan's base (17366), a base of
// a commander-led corps (17364) or the corps' current headquarters (17363) is refused; an
// inactive base, or a missing corps or clan, is refused without text.
CommandRefusal CheckHonjinTarget(const CGundan* acting, const CKyoten* base);
// The clan's bases that pass CheckHonjinTarget, corps by corps in list order.
std::vector<CKyoten*> CollectHonjinTargets(const CGundan* acting);
// Available when some base of the clan passes; else 15884 (best officer, lord), or without
// text when there is no acting corps or clan.
CommandRefusal CheckHonjinAvailable(const CGundan* acting);

// The comparison shown before the move: bases and category-0 residents of the lord's corps
// and of the group outside control (the clan's corps in slot 1) now and after the move.
struct HonjinPreview {
  std::vector<CKyoten*> lordBasesAfter;
  std::vector<CKyoten*> outsideBasesAfter;
  std::int32_t lordBasesNow = 0;
  std::int32_t outsideBasesNow = 0;
  std::int32_t lordOfficersNow = 0;
  std::int32_t outsideOfficersNow = 0;
  std::int32_t lordOfficersAfter = 0;
  std::int32_t outsideOfficersAfter = 0;
  // The advisor's comment: 15967 when a group keeps a single officer and an officer is on
  // his way between the groups, else 15806 with a chosen base and 15807 without.
  std::int32_t adviceMsgId = 0;
};
// The comparison for moving the acting corps' headquarters to the base (null: none chosen),
// from PreviewHeadquarters with the lord's location; all zero without an acting corps and
// clan.
HonjinPreview PreviewHonjinMove(const CGundan* acting, CKyoten* base);
// The bases that would change group while the pointer rests on the candidate: those that
// would join the lord's corps, then those that would leave it, for a candidate that passes
// the target test and is neither the picked base nor the headquarters; else empty.
std::vector<CKyoten*> CollectHonjinHoverBases(const CGundan* acting, CKyoten* candidate,
                                              const CKyoten* picked);

// Confirms the move: the HUD refreshes; only for the player's lord corps the lord announces
// 15885, the clan's bases are redistributed around the base (AssignKyotenToGundan without
// notice) and the log gets 17417. Another corps changes nothing in the world.
void ExecuteHonjinMove(CGundan* acting, CKyoten* base);
