// The unit action entries, the bank of eight and the unit's action stack.
#include "game/army/unit_action.h"

#include "game/save/archive.h"
#include "game/world/map/map_object.h"

void CButaiAction::Set(std::uint8_t kind, const CEntityRef& target, std::uint16_t counter) {
  kind_ = kind;
  target_ = target;
  counter_ = counter;
}

void CButaiAction::Clear() {
  kind_ = 0;
  target_.Release();
  counter_ = 0;
}

void CButaiAction::DropStaleTarget() {
  const EntityKind kind = target_.GetKind();
  if ((kind == EntityKind::Kyoten || kind == EntityKind::Butai) &&
      !IsActiveMapObject(target_.GetMapObjectRaw())) {
    target_.Release();
  }
}

bool CButaiAction::Serialize(CArchive& archive) {
  // The old layout goes through int32 temporaries so that one code path both saves and loads. The
  // members are written back only on loading, cut to their width: a stored kind of 258 would
  // become 2.
  if (archive.GetVersion() < static_cast<std::int32_t>(ButaiRecordVersion::NarrowFields)) {
    std::int32_t kind = kind_;
    archive.Transfer(kind);
    target_.Serialize(archive);
    std::int32_t counter = counter_;
    archive.Transfer(counter);
    if (archive.IsLoading()) {
      kind_ = static_cast<std::uint8_t>(kind);
      counter_ = static_cast<std::uint16_t>(counter);
    }
  } else {
    target_.Serialize(archive);
    archive.Transfer(counter_);
    archive.Transfer(kind_);
  }
  return archive.GetErrorCount() == 0;
}

CButaiAction* CUnitActionBank::At(std::int32_t i) {
  return i >= 0 && i < kCapacity ? &entries_[static_cast<std::size_t>(i)] : nullptr;
}

const CButaiAction* CUnitActionBank::At(std::int32_t i) const {
  return i >= 0 && i < kCapacity ? &entries_[static_cast<std::size_t>(i)] : nullptr;
}

bool CButaiActionStack::Push(std::uint8_t kind, const CEntityRef& target, std::uint16_t counter) {
  // value_ is the index of the top entry, not a count. With capacity 8 a push at index 7 is
  // refused, so at most seven entries lie over the base.
  if (value_ + 1 >= kCapacity) return false;
  ++value_;
  Top().Set(kind, target, counter);
  return true;
}

void CButaiActionStack::Pop() {
  if (value_ <= 0) return;
  // Cleared before the index drops, so no old target stays behind above the top; Serialize writes
  // those entries too.
  Top().Clear();
  --value_;
}

void CButaiActionStack::Reset() {
  while (value_ > 0) Pop();
  // The base entry keeps its kind and target and only starts counting again; Clear empties it as
  // well.
  entries_[0].SetCounter(0);
}

void CButaiActionStack::Clear() {
  for (CButaiAction& entry : entries_) entry.Clear();
  value_ = 0;
}

bool CButaiActionStack::HasKind(std::uint8_t kind) const {
  for (std::int32_t i = 0; i <= value_; ++i) {
    if (entries_[static_cast<std::size_t>(i)].GetKind() == kind) return true;
  }
  return false;
}

bool CButaiActionStack::Serialize(CArchive& archive) {
  archive.Transfer(value_);
  if (archive.IsLoading() && (value_ < 0 || value_ >= kCapacity)) {
    archive.CountError();
    value_ = 0;
  }
  // All eight entries are read even after a bad top index, so the archive stays in step with the
  // data that follows.
  for (CButaiAction& entry : entries_) entry.Serialize(archive);
  return archive.GetErrorCount() == 0;
}

CArchive& operator<<(CArchive& archive, CButaiActionStack& stack) {
  stack.Serialize(archive);
  return archive;
}
