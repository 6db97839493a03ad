// CWorldRecord: the base of every world record, and CWorldObject, the record with a map
// position on which officers, placed buildings and timed orders stand.
//
// The world and the save code handle records only through these operations. A record's
// id is its index in its world table.
#pragma once

#include "game/core/map_point.h"

#include <concepts>
#include <cstddef>

class CArchive;

class CWorldRecord {
 public:
  CWorldRecord() = default;
  virtual ~CWorldRecord() = default;
  CWorldRecord(const CWorldRecord&) = delete;
  CWorldRecord& operator=(const CWorldRecord&) = delete;

  // Record type number, a constant per class.
  virtual int GetType() const = 0;
  // True while the record's slot is in use.
  virtual bool IsValid() const = 0;
  // Post-load fix-up, run after every record has been loaded.
  virtual void Relink() = 0;
  // Transfers the saved part; true when the archive has counted no error.
  virtual bool Serialize(CArchive& archive) = 0;
  // Transfers the fixed-data part; true when the archive has counted no error.
  virtual bool SerializeFixed(CArchive& archive) = 0;
  // Run after every load and before every autosave.
  virtual void Refresh() = 0;
  // Display text.
  virtual const char* GetName() const = 0;
};

class CWorldObject : public CWorldRecord {
 public:
  virtual MapPoint GetMapPosition() const = 0;
};

// Null-safe validity test: false for null, else the record's own test. Taking the caller's
// own type lets a call on a final class skip the virtual dispatch.
template <std::derived_from<CWorldRecord> T>
bool IsValidRecord(const T* record) {
  return record != nullptr && record->IsValid();
}
constexpr bool IsValidRecord(std::nullptr_t) { return false; }

// The answer of a serializer that transfers nothing: true when the archive has counted
// no error.
bool IsArchiveHealthy(const CArchive& archive);

// A record whose post-load passes do nothing and whose saved parts are empty unless the
// class overrides them; Refresh runs Relink.
class CBasicRecord : public CWorldRecord {
 public:
  void Relink() override {}
  bool Serialize(CArchive& archive) override { return IsArchiveHealthy(archive); }
  bool SerializeFixed(CArchive& archive) override { return IsArchiveHealthy(archive); }
  void Refresh() override { Relink(); }
  const char* GetName() const override { return ""; }
};
