// CWorldMisc: a single world record beside the tables holding six lists of map-cell
// objects. The game creates no such objects, so the lists stay empty in play; every saved
// game still carries list 0 in its saved form.
#pragma once

#include "game/core/node_pool.h"
#include "game/world/world_record.h"

class CMapCell;

class CWorldMisc : public CWorldRecord {
 public:
  static constexpr int kListCount = 6;

  CWorldMisc() = default;
  // Empties the lists, list 5 first.
  ~CWorldMisc() override;

  int GetType() const override { return 0; }
  bool IsValid() const override { return true; }
  void Relink() override {}
  // int32 count of list 0, then per entry 0 for an object and -1 for an empty entry.
  // Loading appends the world's map-cell object of each value, which is none.
  bool Serialize(CArchive& archive) override;
  bool SerializeFixed(CArchive& archive) override;
  void Refresh() override { Relink(); }
  const char* GetName() const override { return ""; }

  // Empties the six lists, list 0 first.
  void Reset();

  GameList<CMapCell*> cellLists[kListCount];
};
