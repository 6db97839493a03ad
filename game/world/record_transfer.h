// Archive transfers of record references: one record as its 16-bit table id (0xFFFF for
// none), a record followed by an int32 value, and lists of records as an int32 count
// followed by the ids in list order.
//
// Loading turns each id back into a record through the world's table; 0xFFFF and ids
// beyond the table give null. A list count read from a file is bounded by the size of the
// table and by the bytes left in the archive: beyond either bound the archive counts an
// error, the list is left empty and nothing more is read for it.
#pragma once

#include "game/core/node_pool.h"
#include "game/save/archive.h"
#include "game/world/world_contract.h"

#include <cstdint>

inline constexpr std::uint16_t kNoRecordId = 0xFFFF;

// One 16-bit record id in the archive's direction; the id read, or -1 for none.
inline std::int32_t TransferRecordId(CArchive& archive, std::int32_t id) {
  std::uint16_t raw = id < 0 || id > 0xFFFE ? kNoRecordId : static_cast<std::uint16_t>(id);
  archive.Transfer(raw);
  return raw == kNoRecordId ? -1 : raw;
}

// A record reference as its 16-bit id.
template <class T>
void TransferRecordRef(CArchive& archive, T*& record) {
  const std::int32_t id = TransferRecordId(archive, archive.IsLoading() ? -1 : RecordIdOf(record));
  if (archive.IsLoading()) record = LookupRecord<T>(id);
}

// A record reference as its 16-bit id, then an int32 value; true when the archive has
// counted no error.
template <class T>
bool TransferRecordRefAndValue(CArchive& archive, T*& record, std::int32_t& value) {
  TransferRecordRef(archive, record);
  archive.Transfer(value);
  return archive.GetErrorCount() == 0;
}

// The int32 count of a list or map, bounded on load by maxCount entries and by the bytes
// left for entries of entryBytes each. -1 (with an archive error counted) when the count
// read is negative or beyond a bound.
inline std::int32_t TransferBoundedCount(CArchive& archive, std::int32_t count,
                                         std::int32_t maxCount, std::int32_t entryBytes) {
  archive.Transfer(count);
  if (!archive.IsLoading()) return count;
  if (count < 0 || count > maxCount ||
      static_cast<std::int64_t>(count) * entryBytes > archive.GetRemaining()) {
    archive.CountError();
    return -1;
  }
  return count;
}

// A list of record references: int32 count, then one 16-bit id per element (0xFFFF for a
// null element). Loading empties the list and appends in file order, nulls included.
template <class T>
void TransferRecordRefList(CArchive& archive, GameList<T*>& list) {
  if (!archive.IsLoading()) {
    TransferBoundedCount(archive, static_cast<std::int32_t>(list.size()), 0, 2);
    for (T* record : list) TransferRecordRef(archive, record);
    return;
  }
  list.clear();
  const std::int32_t count = TransferBoundedCount(archive, 0, RecordCountOf<T>(), 2);
  for (std::int32_t i = 0; i < count; ++i) {
    T* record = nullptr;
    TransferRecordRef(archive, record);
    list.push_back(record);
  }
}
