// The battle unit manager.
#include "game/battle/kaisen_butai_manager.h"

bool CKaisenButaiManager::Init(obgl::IMemoryAllocator* allocator) {
  allocator_ = allocator;
  return CMapManagerBase::Init(allocator);
}

void CKaisenButaiManager::Term() { allocator_ = nullptr; }

std::uint32_t CKaisenButaiManager::Update(std::uint32_t deltaMs, CStageRender*, std::int32_t) {
  return Step(deltaMs);
}

std::uint32_t CKaisenButaiManager::UpdateSeconds(float seconds, CStageRender*, std::int32_t) {
  return StepSeconds(seconds);
}

// Without battle units there is nothing to bound.
void CKaisenButaiManager::CollectBounds(std::vector<ManagerBoundsBox>&) {}

CKaisenButaiManager& GetUnitManager() {
  static CKaisenButaiManager manager;
  return manager;
}
