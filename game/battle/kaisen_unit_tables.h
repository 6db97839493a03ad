// The battle units' two node tables: the side tables (one pool of nodes that the units of
// both sides are listed through) and the slot table of 512 entries. Both live on the battle
// heap for one battle; the field battle's units fill them.
#pragma once

#include "engine/core/memory_allocator.h"
#include "game/core/bucketed_node_pool.h"

#include <cstdint>

class CKaisenButai;

inline constexpr std::uint32_t kKaisenSideTableNodes = 1728;
inline constexpr std::uint32_t kKaisenSlotTableEntries = 512;

class CKaisenSideTables {
 public:
  CKaisenSideTables() = default;
  CKaisenSideTables(const CKaisenSideTables&) = delete;
  CKaisenSideTables& operator=(const CKaisenSideTables&) = delete;

  // Takes the 1,728 nodes; false when the allocator cannot give them.
  bool Init(obgl::IMemoryAllocator* allocator);
  void Release();

  std::uint32_t Capacity() const { return nodes_.Capacity(); }

 private:
  CNodeListPool<CKaisenButai*> nodes_;
};

class CKaisenSlotTable {
 public:
  CKaisenSlotTable() = default;
  CKaisenSlotTable(const CKaisenSlotTable&) = delete;
  CKaisenSlotTable& operator=(const CKaisenSlotTable&) = delete;

  // Takes `entries` empty slots; false when the allocator cannot give them.
  bool Init(obgl::IMemoryAllocator* allocator, std::uint32_t entries);
  void Release();

  std::uint32_t Capacity() const { return slots_.Capacity(); }

 private:
  CNodeListPool<CKaisenButai*> slots_;
};

CKaisenSideTables& GetKaisenSideTables();
CKaisenSlotTable& GetKaisenSlotTable();
