// The field battle's unit manager: the battle units, their terrain grid, the battle camera
// and the frame step of one battle. It is brought up with the battle set on the battle heap
// and taken down at teardown, and owns the map while a battle runs. Until the field battle
// gives it units it steps its clock and has nothing to draw, bound or pick.
#pragma once

#include "game/battle/map_manager_base.h"

#include <cstdint>
#include <vector>

class CKaisenButaiManager final : public CMapManagerBase {
 public:
  CKaisenButaiManager() = default;

  bool Init(obgl::IMemoryAllocator* allocator) override;
  void Term() override;
  std::uint32_t Update(std::uint32_t deltaMs, CStageRender* stage, std::int32_t mode) override;
  std::uint32_t UpdateSeconds(float seconds, CStageRender* stage, std::int32_t mode) override;
  void Tick() override {}
  // Nothing beyond the battle's own drawing.
  void DrawHook() override {}
  void CollectBounds(std::vector<ManagerBoundsBox>& boxes) override;
  void PickFocus() override {}

  // The battle allocator while the manager is up, else null.
  obgl::IMemoryAllocator* Allocator() const { return allocator_; }

 private:
  obgl::IMemoryAllocator* allocator_ = nullptr;
};

CKaisenButaiManager& GetUnitManager();
