// CMeireiKaishuu (order kind 15): renovating one part of a base's castle after a design.
// Each day at 8:00 the leader's daily work is added to the part's progress, which the base
// keeps; when it reaches the design's work amount the design is installed, the castle's
// durability follows, the player is told and the order ends. A renovation stopped and
// issued again with the same design goes on from the progress it left.
#pragma once

#include "game/core/node_pool.h"
#include "game/world/orders/meirei.h"

#include <cstdint>

class CKaishuuDesign;

// The command's arguments, as the renovation panel or planner fills them.
struct KaishuuArgs {
  CKaishuuDesign* design = nullptr;
  GameList<CBushou*> officers;
  // The castle part 0..6; any other value renovates part 0.
  std::int8_t part = 0;
};

class CMeireiKaishuu final : public CMeireiTask {
 public:
  static constexpr std::int32_t kKind = 15;
  static constexpr std::int32_t kCommand = 17;

  std::int32_t GetKind() const override { return kKind; }
  bool IsKind(std::int32_t k) const override { return k == kKind || CMeireiTask::IsKind(k); }
  bool Serialize(CArchive& archive) override;
  std::int32_t Step() override;
  // Gives the gold back when stopped on the day of issue, then releases the officers; the
  // part keeps its pending design and progress.
  CMeirei* Cancel() override;
  bool Validate() override;
  // Days of work left; 0 without a base or a design.
  std::int32_t GetRemainingDays() const override;

  // Sets the order up and pays. False, with nothing paid, without a leader at a base.
  bool Setup(const KaishuuArgs& args);
  std::int32_t GetPlannedDays() const;
  CKaishuuDesign* GetDesign() const { return design_; }
  // The part 0..6 the order works on (a stored value outside counts as 0).
  std::int32_t GetPart() const;
  void SetPart(std::int32_t part) { part_ = part; }
  // The ambient work sound at the base's main building.
  void PlayWorkSound() const;

 private:
  void Complete(CKyoten& base, std::int32_t part);

  CKaishuuDesign* design_ = nullptr;
  std::int32_t part_ = 0;
};
