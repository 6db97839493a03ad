// The working copy of the road edit dialog: the roads the player may change and a working
// level for each, and the commit that writes them into the world. The dialog changes only
// the working levels until OK; the commit then ends the road orders working on a changed
// road, stores the levels, tells the road layer and has every base re-checked.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

class CKaidou;
class CWorld;

class KaidouEditValues {
 public:
  static constexpr std::int32_t kRoadCount = 2250;

  // The editable roads in id order with their current levels as working levels: every
  // valid road but those with an end vertex of kind 3 or 4, flag bits 0x12 (closed) or
  // road kind 3 or 4.
  void CollectRoads(const CWorld& world);
  const std::vector<CKaidou*>& Roads() const { return roads_; }

  // Road kind 1 goes up to level 2, the others to 4.
  static std::int32_t MaxLevel(const CKaidou* road);
  std::int32_t GetLevel(const CKaidou* road) const;
  // Stores the level of an edited road (a road not collected is ignored).
  void SetLevel(const CKaidou* road, std::int32_t level);
  // A click on the road: one level up, back to 0 past its maximum.
  void CycleLevel(const CKaidou* road);
  // Every edited road one level up or down, within 0..its maximum.
  void RaiseAll();
  void LowerAll();

  // Some edited road's working level differs from its level.
  bool IsChanged() const;
  // Writes the working levels into the world (see the file comment); nothing while no
  // level differs.
  void Commit(const CWorld& world) const;

 private:
  bool IsEdited(const CKaidou* road) const;

  std::array<std::int32_t, kRoadCount> levels_{};
  std::vector<CKaidou*> roads_;
};
