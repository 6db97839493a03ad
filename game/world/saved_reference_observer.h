// The observer seam of tools that check references: while one is installed, every entity
// reference and every record pointer that a save writes is reported to it with the archive
// position it is written at, so that a checker can walk every reference of the world
// through the serializers themselves. Nothing is reported while loading, and nothing
// changes for the game: with no observer (the default) a transfer pays one pointer test.
#pragma once

#include "game/save/archive.h"
#include "game/world/record_table.h"

#include <cstdint>

class CEntityRef;
class CMeirei;

class ISavedReferenceObserver {
 public:
  virtual ~ISavedReferenceObserver() = default;
  // A tagged reference, at the position of its kind field.
  virtual void OnEntityRef(const CEntityRef& ref, std::int32_t position) = 0;
  // A pointer to a record of a world table (null for none), at the position of its id.
  virtual void OnRecordRef(RecordTable table, const void* record, std::int32_t position) = 0;
  // A plain pointer to a running order (null for none), at the position of its id.
  virtual void OnOrderRef(const CMeirei* order, std::int32_t position) = 0;
};

namespace saved_reference_detail {
inline ISavedReferenceObserver* gObserver = nullptr;
}  // namespace saved_reference_detail

// Installs the observer (null for none); returns the previous one.
ISavedReferenceObserver* SetSavedReferenceObserver(ISavedReferenceObserver* observer);

// The observer when one is installed and the archive is saving; else null.
inline ISavedReferenceObserver* SavedReferenceObserverFor(const CArchive& archive) {
  ISavedReferenceObserver* observer = saved_reference_detail::gObserver;
  return observer != nullptr && !archive.IsLoading() ? observer : nullptr;
}
