// The world's town layouts.
#include "game/world/bases/town_layout.h"

#include "game/world/bases/kyoten.h"
#include "game/world/world.h"

STownLayoutEntry* CTownLayouts::Find(std::uint32_t node) {
  const auto it = entries_.find(node);
  return it != entries_.end() ? &it->second : nullptr;
}

const STownLayoutEntry* CTownLayouts::Find(std::uint32_t node) const {
  const auto it = entries_.find(node);
  return it != entries_.end() ? &it->second : nullptr;
}

STownLayoutEntry& CTownLayouts::Obtain(std::uint32_t node) { return entries_[node]; }
void CTownLayouts::Erase(std::uint32_t node) { entries_.erase(node); }
void CTownLayouts::Clear() { entries_.clear(); }

CTownLayouts* GetTownLayouts() {
  CWorld* world = GetWorld();
  return world != nullptr ? world->GetTownLayouts() : nullptr;
}

std::uint32_t TownNodeOf(const CKyoten* base) {
  return base != nullptr ? static_cast<std::uint16_t>(base->GetNodeIndex()) : kTownNoNode;
}

const STownLayoutEntry* FindTownEntry(std::uint32_t node) {
  const CTownLayouts* layouts = GetTownLayouts();
  return layouts != nullptr ? layouts->Find(node) : nullptr;
}
