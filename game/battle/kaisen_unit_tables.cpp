// The battle units' side and slot tables.
#include "game/battle/kaisen_unit_tables.h"

bool CKaisenSideTables::Init(obgl::IMemoryAllocator* allocator) {
  // The pool's Init answers with a number, and zero alone counts as failure.
  return nodes_.Init(kKaisenSideTableNodes, allocator) != 0;
}

void CKaisenSideTables::Release() { nodes_.Release(); }

bool CKaisenSlotTable::Init(obgl::IMemoryAllocator* allocator, std::uint32_t entries) {
  return slots_.Init(entries, allocator) != 0;
}

void CKaisenSlotTable::Release() { slots_.Release(); }

// The table is constructed on the first call, and later calls return the same object; it holds
// nodes only between Init and Release.
CKaisenSideTables& GetKaisenSideTables() {
  static CKaisenSideTables tables;
  return tables;
}

CKaisenSlotTable& GetKaisenSlotTable() {
  static CKaisenSlotTable table;
  return table;
}
