// The candidates of the renovation command (order kind 15): which renovation designs a slot
// of a base may take now, whether a slot or a base can be renovated, which bases of a corps
// can, and whether a design fits the base's cost allowance. The panels, the AI planner, the
// advisor and the base edit dialog all ask these.
#pragma once

#include "game/core/node_pool.h"

#include <cstdint>

class CBushou;
class CGundan;
class CKaishuuDesign;
class CKyoten;

// The base edit dialog's working copy of a base: one design per slot, its own development
// values and its own cost test. The editor provides it.
class IKaishuuEditPlan {
 public:
  virtual CKaishuuDesign* GetDesign(std::int32_t slot) const = 0;
  // Development value 0..2 (the plan's stats 8, 9 and 10).
  virtual std::int32_t GetDevelopment(std::int32_t i) const = 0;
  virtual bool FitsCost(const CKaishuuDesign* design) const = 0;

 protected:
  ~IKaishuuEditPlan() = default;
};

namespace kaishuu_candidates {
inline constexpr std::int32_t kKindKaishuu = 15;
inline constexpr std::int32_t kSlotCount = 7;
// The design the tutorial offers, alone, in every slot.
inline constexpr std::int32_t kTutorialDesign = 17;
// The plain-grade option of slot 6.
inline constexpr std::int32_t kPlainDesignOfSlot6 = 48;
// Grade 1 is a category's plain grade; grade 7 ends the renovation of a slot.
inline constexpr std::int32_t kPlainGrade = 1;
inline constexpr std::int32_t kFinalGrade = 7;
// The design only a main castle with an officer of that lineage may take.
inline constexpr std::int32_t kLineageDesign = 28;
inline constexpr std::int32_t kLineageOfDesign28 = 54;
}  // namespace kaishuu_candidates

// Appends the designs the slot (0..6) of the base may take, in id order, and answers their
// count. affordable (when given) is 1 while a passing design is affordable or none was met;
// it falls to 0 when a passing design is too dear and the list is still empty. With a plan
// the plan's designs and values stand for the base's, and gold is not considered.
std::int32_t BuildKaishuuCandidates(GameList<CKaishuuDesign*>& list, const CKyoten* base,
                                    std::int32_t slot, std::int32_t* affordable,
                                    const IKaishuuEditPlan* plan);
// The designs whose predecessor is the design (with none: whose predecessor is no design), in
// id order.
std::int32_t CollectKaishuuSuccessors(GameList<CKaishuuDesign*>& list,
                                      const CKaishuuDesign* design);
bool FitsKaishuuCost(const CKyoten* base, const CKaishuuDesign* design);
// The first requirement of a design's own that the base fails, in the order the design page
// explains them: the clan's unlock flags A and B, the districts (kinds and counts, the district
// facility), the attached facility, the walls, the development minima, the site (mountain,
// branch castle), the lineage of design 28. kMet for a null base or design.
enum class KaishuuRequirement : std::uint8_t {
  kMet,
  kUnlockA,
  kUnlockB,
  kDistrictKind,
  kFacilityKind,
  kWalls,
  kDevelopment,
  kSite,
  kLineage,
};
KaishuuRequirement CheckKaishuuRequirements(const CKyoten* base, const CKaishuuDesign* design);
// One of the base's renovation orders works on the slot (its part).
bool HasRunningKaishuuOnSlot(const CKyoten* base, std::int32_t slot);
bool CanKaishuuSlot(const CKyoten* base, std::int32_t slot, std::int32_t* affordable,
                    bool ignoreDelegation, bool playerRequest);
// The corps' member bases with a slot that can be renovated, each once in member order. The
// caller sets affordable to 1 first.
std::int32_t ListKaishuuKyoten(GameList<CKyoten*>& list, const CGundan* corps,
                               std::int32_t* affordable, bool ignoreDelegation, bool playerRequest);

// Days of a renovation with the design at the base where the list's first officer stands:
// ceil((work amount - the progress of the design's slot) / daily work, speed-up on); 0
// for an empty list, no design, or a first officer who stands at no base.
std::int32_t CalcKaishuuDays(const GameList<CBushou*>& officers, const CKaishuuDesign* design);
