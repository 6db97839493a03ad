// CSiteHistory and CMarchTrail.
#include "game/world/map/site_history.h"

#include "game/save/archive.h"
#include "game/world/map/map_graph.h"
#include "game/world/officers/bushou.h"
#include "game/world/record_table.h"
#include "game/world/record_transfer.h"
#include "game/world/turn/game_state.h"
#include "game/world/world.h"

#include <algorithm>

namespace {

// A count read from a save never exceeds the fixed rows behind it (nor goes below 0).
std::int16_t BoundTraceCount(std::int16_t count, std::int32_t capacity) {
  // With a capacity of 180, a stored 200 becomes 180 and -5 becomes 0. Clamping is done in 32 bits
  // to match the capacity's type.
  return static_cast<std::int16_t>(std::clamp<std::int32_t>(count, 0, capacity));
}

}  // namespace

bool IsTraceDateOld(const CGameDate& written) {
  const CWorld* world = GetWorld();
  const CGameState* state = world != nullptr ? world->GetGameState() : nullptr;
  if (state == nullptr) return false;
  return state->GetCurrentDate().ToDays() - written.ToDays() > 2;
}

// ---- CSiteHistory

std::int32_t CSiteHistory::GetIndex() const { return RecordIdOf(this); }

void CSiteHistory::Reset() {
  // Without an element the row no longer counts as valid.
  element_ = nullptr;
  date_.Set(0, 1, 1, 0);
  count_ = 0;
  values_.fill(0);
}

std::int32_t* CSiteHistory::GetValue(std::int32_t i) {
  return i >= 0 && i < kValueCount ? &values_[static_cast<std::size_t>(i)] : nullptr;
}

bool CSiteHistory::Serialize(CArchive& archive) {
  // A typed archive moves no data, so the record keeps its present contents.
  if (archive.IsTyped()) return archive.IsHealthy();
  // The order of these transfers is the save layout; loading and saving share it, so moving one
  // breaks existing saves.
  CMapGraph::GetInstance().SerializeElementRef(archive, element_);
  date_.Serialize(archive);
  archive.Transfer(count_);
  // All 180 values are transferred whatever the count says, which keeps each row's layout fixed.
  for (std::int32_t& value : values_) archive.Transfer(value);
  if (archive.IsLoading()) count_ = BoundTraceCount(count_, kValueCount);
  return archive.IsHealthy();
}

// ---- CMarchTrail

std::int32_t CMarchTrail::GetIndex() const { return RecordIdOf(this); }

void CMarchTrail::Reset() {
  // Emptying slot 0 is what makes the trail invalid.
  officers_.fill(nullptr);
  date_.Set(0, 1, 1, 0);
  crestPictureId_ = 0;
  count_ = 0;
  points_.fill(MapPoint{});
  relationToPlayer_ = 0;
  ended_ = 0;
}

CBushou* CMarchTrail::GetOfficer(std::int32_t i) const {
  return i >= 0 && i < kOfficerSlots ? officers_[static_cast<std::size_t>(i)] : nullptr;
}

void CMarchTrail::SetOfficer(std::int32_t i, CBushou* officer) {
  if (i >= 0 && i < kOfficerSlots) officers_[static_cast<std::size_t>(i)] = officer;
}

MapPoint* CMarchTrail::GetPoint(std::int32_t i) {
  return i >= 0 && i < kPointCount ? &points_[static_cast<std::size_t>(i)] : nullptr;
}

bool CMarchTrail::Serialize(CArchive& archive) {
  if (archive.IsTyped()) return archive.IsHealthy();
  for (CBushou*& officer : officers_) TransferRecordRef(archive, officer);
  // The saved order differs from the order of the members, so rearranging the class must not
  // rearrange these calls.
  archive.Transfer(ended_);
  archive.Transfer(relationToPlayer_);
  date_.Serialize(archive);
  archive.Transfer(crestPictureId_);
  archive.Transfer(count_);
  // Unused points are transferred too, so the count isn't needed to find the end of the record.
  for (MapPoint& point : points_) {
    archive.Transfer(point.x);
    archive.Transfer(point.y);
  }
  // Bounded on loading so that a loop up to the count stays within the range where GetPoint
  // returns a point.
  if (archive.IsLoading()) count_ = BoundTraceCount(count_, kPointCount);
  return archive.IsHealthy();
}
