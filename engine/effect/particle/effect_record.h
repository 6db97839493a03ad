// Reading and writing the fields of relocatable effect-data records: little-endian words at
// byte offsets from a record's start, and self-relative references (a signed 32-bit byte
// offset counted from the field that holds it, 0 = none). Records are 4-byte aligned inside
// their block, so a field is read in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace obgl {

template <typename T>
inline T& RecordField(void* record, std::ptrdiff_t offset) {
  return *reinterpret_cast<T*>(static_cast<std::uint8_t*>(record) + offset);
}
template <typename T>
inline const T& RecordField(const void* record, std::ptrdiff_t offset) {
  return *reinterpret_cast<const T*>(static_cast<const std::uint8_t*>(record) + offset);
}
inline float& RecordFloat(void* record, std::ptrdiff_t offset) {
  return RecordField<float>(record, offset);
}
inline float RecordFloat(const void* record, std::ptrdiff_t offset) {
  return RecordField<float>(record, offset);
}
inline float* RecordFloats(void* record, std::ptrdiff_t offset) {
  return &RecordField<float>(record, offset);
}
inline const float* RecordFloats(const void* record, std::ptrdiff_t offset) {
  return &RecordField<float>(record, offset);
}
inline std::uint8_t* RecordBytes(void* record, std::ptrdiff_t offset) {
  return static_cast<std::uint8_t*>(record) + offset;
}
inline const std::uint8_t* RecordBytes(const void* record, std::ptrdiff_t offset) {
  return static_cast<const std::uint8_t*>(record) + offset;
}

// The target of the self-relative reference stored at `offset`, or null when it is 0.
inline void* RelativeTarget(void* record, std::ptrdiff_t offset) {
  const std::int32_t rel = RecordField<std::int32_t>(record, offset);
  return rel == 0 ? nullptr : RecordBytes(record, offset + rel);
}
inline const void* RelativeTarget(const void* record, std::ptrdiff_t offset) {
  const std::int32_t rel = RecordField<std::int32_t>(record, offset);
  return rel == 0 ? nullptr : RecordBytes(record, offset + rel);
}

// Every record family begins with its size and its kind.
inline std::uint32_t RecordU32(const void* record, std::ptrdiff_t offset) {
  return RecordField<std::uint32_t>(record, offset);
}
inline std::int32_t RecordI32(const void* record, std::ptrdiff_t offset) {
  return RecordField<std::int32_t>(record, offset);
}
// The code word of an expression program stored in place at the offset.
inline const std::uint32_t* RecordProgram(const void* record, std::ptrdiff_t offset) {
  return &RecordField<std::uint32_t>(record, offset);
}
inline std::uint32_t RecordSize(const void* record) {
  return RecordField<std::uint32_t>(record, 0);
}
inline std::uint32_t RecordKind(const void* record) {
  return RecordField<std::uint32_t>(record, 4);
}

// The bounds a record verifier checks references against: [begin, end) of the block.
struct RecordBounds {
  const std::uint8_t* begin = nullptr;
  const std::uint8_t* end = nullptr;

  // Whether `bytes` bytes at `at` lie inside the block and `at` is 4-byte aligned.
  bool Holds(const void* at, std::size_t bytes) const {
    const auto* p = static_cast<const std::uint8_t*>(at);
    if (p < begin || p > end) return false;
    if (static_cast<std::size_t>(end - p) < bytes) return false;
    return (reinterpret_cast<std::uintptr_t>(p) & 3u) == 0;
  }
  // The record `at` when its size word fits in the block, is at least `minimum` and the
  // whole record fits; null otherwise.
  const void* Record(const void* at, std::size_t minimum) const {
    if (at == nullptr || !Holds(at, 8)) return nullptr;
    const std::uint32_t size = RecordSize(at);
    if (size < minimum || !Holds(at, size)) return nullptr;
    return at;
  }
  // The target of a self-relative reference at `offset` inside `record`, null when it is
  // 0; `*ok` cleared when it points outside the block.
  const void* Target(const void* record, std::ptrdiff_t offset, bool* ok) const {
    if (!Holds(RecordBytes(record, offset), 4)) {
      *ok = false;
      return nullptr;
    }
    const std::int32_t rel = RecordField<std::int32_t>(record, offset);
    if (rel == 0) return nullptr;
    const std::uint8_t* field = RecordBytes(record, offset);
    const std::ptrdiff_t low = begin - field;
    const std::ptrdiff_t high = end - field;
    if (rel < low || rel >= high) {
      *ok = false;
      return nullptr;
    }
    return field + rel;
  }
};

}  // namespace obgl
