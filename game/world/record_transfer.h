// Archive transfers of what records hold besides plain numbers: pointers to other world
// records, lists, vectors and maps of such pointers, entity-reference lists, bit vectors
// and fixed byte arrays. Every transfer runs in the archive's direction: it reads in load
// mode and writes otherwise.
//
// A record pointer travels as its 16-bit table id, 0xFFFF for none; loading turns the id
// back into a record through the world's table, so 0xFFFF and ids beyond the table give
// null. A sequence travels as a 32-bit count followed by its elements in order; loading
// empties the container first and appends in file order. A count read from a file is
// bounded by the size of the element's table (where there is one) and by the bytes left in
// the archive: beyond either bound the archive counts an error, the container is left
// empty and nothing more is read for it.
#pragma once

#include "game/core/node_pool.h"
#include "game/save/archive.h"
#include "game/world/record_table.h"
#include "game/world/saved_reference_observer.h"

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

class CEntityRef;

inline constexpr std::uint16_t kNoRecordId = 0xFFFF;

// One 16-bit record id in the archive's direction; the id read, or -1 for none.
inline std::int32_t TransferRecordId(CArchive& archive, std::int32_t id) {
  std::uint16_t raw = id < 0 || id > 0xFFFE ? kNoRecordId : static_cast<std::uint16_t>(id);
  archive.Transfer(raw);
  return raw == kNoRecordId ? -1 : raw;
}

// A record pointer as its 16-bit id.
template <class T>
void TransferRecordRef(CArchive& archive, T*& record) {
  if (ISavedReferenceObserver* observer = SavedReferenceObserverFor(archive))
    observer->OnRecordRef(TableOf(static_cast<const T*>(nullptr)), record, archive.GetPosition());
  const std::int32_t id = TransferRecordId(archive, archive.IsLoading() ? -1 : RecordIdOf(record));
  if (archive.IsLoading()) record = LookupRecord<T>(id);
}

// A record pointer as its 16-bit id, then an int32 value; true when the archive has
// counted no error.
template <class T>
bool TransferRecordRefAndValue(CArchive& archive, T*& record, std::int32_t& value) {
  TransferRecordRef(archive, record);
  archive.Transfer(value);
  return archive.GetErrorCount() == 0;
}

// The 32-bit count of a sequence or map, bounded on load by maxCount entries and by the
// bytes left for entries of at least entryBytes each. -1 (with an archive error counted)
// when the count read is negative or beyond a bound.
inline std::int32_t TransferBoundedCount(CArchive& archive, std::int32_t count,
                                         std::int32_t maxCount, std::int32_t entryBytes) {
  archive.Transfer(count);
  if (!archive.IsLoading()) return count;
  if (archive.GetErrorCount() != 0) return -1;
  if (count < 0 || count > maxCount ||
      static_cast<std::int64_t>(count) * entryBytes > archive.GetRemaining()) {
    archive.CountError();
    return -1;
  }
  return count;
}

// A sequence of record pointers (a list or a vector): 32-bit count, then one 16-bit id per
// element (0xFFFF for a null element).
template <class T, class Sequence>
void TransferRecordRefSequence(CArchive& archive, Sequence& sequence) {
  if (!archive.IsLoading()) {
    TransferBoundedCount(archive, static_cast<std::int32_t>(sequence.size()), 0, 2);
    for (T* record : sequence) TransferRecordRef(archive, record);
    return;
  }
  sequence.clear();
  const std::int32_t count = TransferBoundedCount(archive, 0, RecordCountOf<T>(), 2);
  for (std::int32_t i = 0; i < count; ++i) {
    T* record = nullptr;
    TransferRecordRef(archive, record);
    sequence.push_back(record);
  }
}

template <class T>
void TransferRecordRefList(CArchive& archive, GameList<T*>& list) {
  TransferRecordRefSequence<T>(archive, list);
}

template <class T>
void TransferRecordRefVector(CArchive& archive, std::vector<T*>& vector) {
  TransferRecordRefSequence<T>(archive, vector);
}

// A sequence of {record pointer, 32-bit value} entries (a map in key order, or a vector
// of pairs in order): 32-bit count, then per entry the 16-bit id and the 4-byte value. An
// entry whose key loads as null is an archive error and is dropped.
template <class T, class Sequence, class Insert>
void TransferRecordIntSequence(CArchive& archive, Sequence& sequence, Insert insert) {
  constexpr std::int32_t kEntryBytes = 6;
  if (!archive.IsLoading()) {
    TransferBoundedCount(archive, static_cast<std::int32_t>(sequence.size()), 0, kEntryBytes);
    for (const auto& [key, value] : sequence) {
      T* record = key;
      std::int32_t v = value;
      TransferRecordRefAndValue(archive, record, v);
    }
    return;
  }
  sequence.clear();
  const std::int32_t count = TransferBoundedCount(archive, 0, RecordCountOf<T>(), kEntryBytes);
  for (std::int32_t i = 0; i < count; ++i) {
    T* record = nullptr;
    std::int32_t value = 0;
    TransferRecordRefAndValue(archive, record, value);
    if (record == nullptr) {
      archive.CountError();
      continue;
    }
    insert(sequence, record, value);
  }
}

// ---- the named members of the family, one per record kind they carry

inline void TransferGundanHoushinRef(CArchive& a, CGundanHoushin*& r) { TransferRecordRef(a, r); }
inline void TransferBushouRef(CArchive& a, CBushou*& r) { TransferRecordRef(a, r); }
inline void TransferGundanRef(CArchive& a, CGundan*& r) { TransferRecordRef(a, r); }
inline void TransferKyotenRef(CArchive& a, CKyoten*& r) { TransferRecordRef(a, r); }
inline void TransferSeiryokuRef(CArchive& a, CSeiryoku*& r) { TransferRecordRef(a, r); }
inline void TransferKahouRef(CArchive& a, CKahou*& r) { TransferRecordRef(a, r); }
inline void TransferRengouRef(CArchive& a, CRengou*& r) { TransferRecordRef(a, r); }
inline void TransferSeisakuRef(CArchive& a, CSeisaku*& r) { TransferRecordRef(a, r); }
inline void TransferSenpouGroupRef(CArchive& a, CSenpouGroup*& r) { TransferRecordRef(a, r); }
inline void TransferSenpouRef(CArchive& a, CSenpou*& r) { TransferRecordRef(a, r); }
inline void TransferShisetsuRef(CArchive& a, CShisetsu*& r) { TransferRecordRef(a, r); }
inline void TransferKaimeiRef(CArchive& a, CKaimei*& r) { TransferRecordRef(a, r); }
inline void TransferKuniRef(CArchive& a, CKuni*& r) { TransferRecordRef(a, r); }
inline void TransferMapNodeRef(CArchive& a, CMapNode*& r) { TransferRecordRef(a, r); }
inline void TransferChihouRef(CArchive& a, CChihou*& r) { TransferRecordRef(a, r); }

inline void TransferBushouList(CArchive& a, GameList<CBushou*>& l) { TransferRecordRefList(a, l); }
inline void TransferGundanList(CArchive& a, GameList<CGundan*>& l) { TransferRecordRefList(a, l); }
inline void TransferKahouList(CArchive& a, GameList<CKahou*>& l) { TransferRecordRefList(a, l); }
inline void TransferKuniList(CArchive& a, GameList<CKuni*>& l) { TransferRecordRefList(a, l); }
inline void TransferKyotenRefList(CArchive& a, GameList<CKyoten*>& l) {
  TransferRecordRefList(a, l);
}
inline void TransferMapNodeList(CArchive& a, GameList<CMapNode*>& l) {
  TransferRecordRefList(a, l);
}
inline void TransferGundanVector(CArchive& a, std::vector<CGundan*>& v) {
  TransferRecordRefVector(a, v);
}

// A map from clan to 32-bit value, in key order; rebuilt by inserting each loaded pair.
inline void TransferSeiryokuIntMap(CArchive& a, GameMap<CSeiryoku*, std::int32_t>& map) {
  TransferRecordIntSequence<CSeiryoku>(
      a, map, [](auto& m, CSeiryoku* key, std::int32_t value) { m[key] = value; });
}

// A vector of {province, 32-bit value} pairs, in order.
inline void TransferKuniIntVector(CArchive& a,
                                  std::vector<std::pair<CKuni*, std::int32_t>>& vector) {
  TransferRecordIntSequence<CKuni>(
      a, vector, [](auto& v, CKuni* key, std::int32_t value) { v.emplace_back(key, value); });
}

// A list of entity references: 32-bit count, then each reference in its saved form.
void TransferEntityRefList(CArchive& archive, GameList<CEntityRef>& list);

// A bit vector: 32-bit bit count, then one byte (0 or 1) per bit; loading resizes the
// vector to the count. Bytes other than 0 and 1 load as set bits.
void TransferBitVector(CArchive& archive, std::vector<bool>& bits);

// A byte array of N bytes, as one transfer per byte.
template <std::size_t N>
void TransferBytes(CArchive& archive, std::uint8_t (&bytes)[N]) {
  archive.TransferByteRun(bytes, N);
}
template <std::size_t N>
void TransferBytes(CArchive& archive, char (&bytes)[N]) {
  archive.TransferByteRun(bytes, N);
}

// 2,281 16-bit values, in order (the order registry's free chain).
void TransferShorts2281(CArchive& archive, std::int16_t (&values)[2281]);

// One 32-bit value.
inline void TransferInt(CArchive& archive, std::int32_t& value) { archive.Transfer(value); }
