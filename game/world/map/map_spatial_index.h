// CMapSpatialIndex: a loose quadtree over the map area that holds the graph's vertices, so
// that radius and nearest queries look at the vertices of a few cells instead of all.
//
// Level k (0 = the whole area) holds 4^k cells numbered from (4^k - 1) / 3; inside a level
// a cell is numbered by the Morton code of its column and row (column bits in the even bit
// positions, row bits in the odd ones). The parent of cell c is (c - 1) / 4 and its
// children are 4c + 1 .. 4c + 4. Each vertex goes into the smallest cell that holds the
// square of 1 map unit around it. Entries and query results come from fixed pools of
// 1,500, so queries allocate nothing; a query's result is valid until the next query.
#pragma once

#include <cstdint>
#include <vector>

class CMapGraphVertex;

class CMapSpatialIndex {
 public:
  static constexpr std::int32_t kPoolEntries = 1500;
  static constexpr std::int32_t kMaxLevels = 9;

  // Sets up the area (x0, y0)..(x1, y1) with levels (1..9) below the whole area, and the
  // pools. False for a level count outside 1..9 or an empty area.
  bool Init(float x0, float y0, float x1, float y1, std::int32_t levels);
  // Empties the cells and frees the pools.
  void Release();
  bool IsReady() const { return !cellHeads_.empty(); }

  std::int32_t GetLevels() const { return levels_; }
  // (4^(levels+1) - 1) / 3.
  std::int32_t GetCellCount() const { return static_cast<std::int32_t>(cellHeads_.size()); }
  std::int32_t GetItemCount() const { return itemCount_; }

  // The smallest cell holding both corners (xa, ya) (the smaller) and (xb, yb) (the
  // larger), each clamped into the area; 0 (the whole area) before Init.
  std::int32_t CellOfRect(float xa, float ya, float xb, float yb) const;
  // The vertex into the cell of its point ± 1 (at the head of the cell's list). False when
  // the pool is used up or the index is not set up.
  bool Insert(CMapGraphVertex* vertex);
  // The vertices of the rectangle's cell, then of its descendants (depth first, children
  // in order), then of its parent and every further ancestor up to cell 0.
  const std::vector<CMapGraphVertex*>& CollectCandidates(float xa, float ya, float xb, float yb);

 private:
  struct Entry {
    CMapGraphVertex* vertex = nullptr;
    std::int32_t next = -1;
  };
  // Column or row of a coordinate at the finest level.
  std::int32_t FinestIndex(float v, float origin, float end, float cellSize) const;
  std::uint32_t MortonOf(float x, float y) const;
  void AppendCell(std::int32_t cell);
  void AppendSubtree(std::int32_t cell);

  float x0_ = 0, y0_ = 0, x1_ = 0, y1_ = 0;
  float cellWidth_ = 0, cellHeight_ = 0;
  std::int32_t levels_ = 0;
  std::int32_t itemCount_ = 0;
  std::vector<std::int32_t> cellHeads_;
  std::vector<Entry> entries_;
  std::vector<CMapGraphVertex*> results_;
};
