// The 13 key tables of the figure animations, loaded from the resource archives.
//
// Key file: two unused int32, rows R and columns C (int32), then per cell {byte offset of
// its first key record from the file start, key count} (int32 each), then the key records
// of 28 bytes. After loading, each row keeps the first int32 of the last key record of its
// first cell (0 when that cell has none), and the table the last row whose first cell has
// keys.
#pragma once

#include "engine/core/memory_allocator.h"
#include "game/units/presentation/resource_file_source.h"

#include <array>
#include <cstdint>

inline constexpr int kMotionKeyTableCount = 13;
inline constexpr std::uint32_t kMotionKeyRecordBytes = 28;

struct MotionKeyCell {
  std::int32_t offset;  // of the first key record, from the file start
  std::int32_t count;
};

struct MotionKeyRecord {
  std::uint8_t bytes[kMotionKeyRecordBytes];
};

class CMotionKeyTable {
 public:
  virtual ~CMotionKeyTable();

  // Reads the table from a key file; false (nothing kept) when the file is malformed or the
  // allocator cannot hold it.
  bool Build(const std::uint8_t* data, std::uint32_t size, obgl::IMemoryAllocator* allocator);
  void Release();

  std::int32_t Rows() const { return rows_; }
  std::int32_t Columns() const { return columns_; }
  const MotionKeyCell* Cell(std::int32_t row, std::int32_t column) const;
  // The key records of a cell; null when it has none.
  const MotionKeyRecord* Keys(std::int32_t row, std::int32_t column) const;
  std::int32_t LastKeyOfRow(std::int32_t row) const;
  std::int32_t LastRowWithKeys() const { return lastRowWithKeys_; }

 private:
  obgl::IMemoryAllocator* allocator_ = nullptr;
  std::int32_t rows_ = 0;
  std::int32_t columns_ = 0;
  MotionKeyCell* cells_ = nullptr;
  MotionKeyRecord* keys_ = nullptr;
  std::int32_t headerSize_ = 0;
  std::int32_t keyCount_ = 0;
  std::int32_t* lastKeys_ = nullptr;
  std::int32_t lastRowWithKeys_ = -1;
};

class CMotionKeyTables {
 public:
  CMotionKeyTables() = default;
  CMotionKeyTables(const CMotionKeyTables&) = delete;
  CMotionKeyTables& operator=(const CMotionKeyTables&) = delete;
  ~CMotionKeyTables() { Release(); }

  // 1 when all 13 files load and build; 0 otherwise (what was built stays until Release).
  int Load(obgl::IMemoryAllocator* allocator, IResourceFileSource& files = ArchiveResourceFiles());
  void Release();

  const CMotionKeyTable& Table(int i) const { return tables_[i]; }

 private:
  std::array<CMotionKeyTable, kMotionKeyTableCount> tables_{};
};
