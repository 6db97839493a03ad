/*
 * Each store operation appends its name to its own log, in call order. Only the two Initialize
 * methods act on Record's answer, so a failing name that matches another operation is logged and
 * changes nothing else.
 */
#include "game/map/stage/stage_seams.h"

#include <algorithm>

size_t CStageSeamLog::CountOf(std::string_view call) const {
  return size_t(std::count(calls_.begin(), calls_.end(), call));
}

bool CStageSeamLog::Record(std::string_view call) {
  calls_.emplace_back(call);
  // The call is already logged here, so an operation that is told to fail still counts in CountOf.
  return !failing_.empty() && failing_ == call;
}

bool CBattleMapStore::Initialize() {
  if (Record("Initialize")) return false;
  ready_ = true;
  return true;
}

void CBattleMapStore::ReleaseObjects() { Record("ReleaseObjects"); }

void CBattleMapStore::RegisterShadowCasters() { Record("ShadowCasters"); }

void CBattleMapStore::Teardown() {
  Record("Teardown");
  ready_ = false;
}

bool CPlacedObjectStore::Initialize() {
  // A failure returns before the slots are touched and leaves ready_ as it was.
  if (Record("Initialize")) return false;
  effectSlots_.Initialize();
  ready_ = true;
  return true;
}

void CPlacedObjectStore::Release() {
  Record("Release");
  effectSlots_.ReleaseAllSlots();
  ready_ = false;
}

void CPlacedObjectStore::PrepareGroup(int32_t group) { Record("Prepare:" + std::to_string(group)); }
void CPlacedObjectStore::DrawGroup(int32_t group) { Record("Draw:" + std::to_string(group)); }
void CPlacedObjectStore::DrawShadowCasters(int32_t group) {
  Record("ShadowCasters:" + std::to_string(group));
}
