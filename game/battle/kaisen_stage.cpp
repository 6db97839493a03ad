/*
 * Turns each stage request into a record appended to one list, and holds the pointer that decides
 * which stage answers. Requests pass through Record, which packs integers and flags into a and b
 * and floats into v, so Count can tally them by kind. Light and ambient colour are also kept as
 * state, because the view reads them back. Clear empties the list but leaves those two values as
 * last set.
 */
#include "game/battle/kaisen_stage.h"

#include <algorithm>

namespace {

// Returns a reference to the pointer itself, so SetKaisenStage can assign through it. Being a
// local static, it is ready on first use, even during another file's static initialisation.
IKaisenStage*& InstalledKaisenStage() {
  static IKaisenStage* stage = nullptr;
  return stage;
}

}  // namespace

void CRecordingKaisenStage::Record(KaisenStageCall call, std::int32_t a, std::int32_t b,
                                   Vector4 v) {
  calls_.push_back({call, a, b, v});
}

void CRecordingKaisenStage::LoadBattleGround(std::int32_t battleType) {
  Record(KaisenStageCall::kLoadBattleGround, battleType);
}

void CRecordingKaisenStage::SetBattleSetting(std::int32_t index, bool on) {
  Record(KaisenStageCall::kSetBattleSetting, index, on ? 1 : 0);
}

void CRecordingKaisenStage::ApplyWeatherAndLighting(std::int32_t lightingId, std::int32_t weather,
                                                    float transition) {
  Record(KaisenStageCall::kApplyWeatherAndLighting, lightingId, weather,
         {transition, 0.0f, 0.0f, 0.0f});
}

void CRecordingKaisenStage::UpdateEnvironmentTime() {
  Record(KaisenStageCall::kUpdateEnvironmentTime);
}

void CRecordingKaisenStage::SetLightDirection(float x, float y, float z) {
  // Stored as given, without normalising; w is 0 for a direction, where the ambient colour carries
  // 1.
  light_ = {x, y, z, 0.0f};
  Record(KaisenStageCall::kSetLightDirection, 0, 0, light_);
}

void CRecordingKaisenStage::SetAmbientColour(float r, float g, float b) {
  ambient_ = {r, g, b, 1.0f};
  Record(KaisenStageCall::kSetAmbientColour, 0, 0, ambient_);
}

void CRecordingKaisenStage::SetPostEffect(float value) {
  Record(KaisenStageCall::kSetPostEffect, 0, 0, {value, 0.0f, 0.0f, 0.0f});
}

void CRecordingKaisenStage::RaiseRefresh() { Record(KaisenStageCall::kRaiseRefresh); }

void CRecordingKaisenStage::SetPlacedObjectShown(std::int32_t index, bool shown) {
  Record(KaisenStageCall::kSetPlacedObjectShown, index, shown ? 1 : 0);
}

void CRecordingKaisenStage::MovePlacedObject(std::int32_t index, const Vector4& world,
                                             float rotation) {
  // The rotation travels in w.
  Record(KaisenStageCall::kMovePlacedObject, index, 0, {world.x, world.y, world.z, rotation});
}

void CRecordingKaisenStage::SetPlacedObjectTint(std::int32_t index, const Vector4* tint) {
  // b tells no tint from an all-zero one, since both leave v at zeros: null gives b = 0, a zero
  // colour b = 1. The colour is copied, so the record stays readable after the caller's tint is
  // gone.
  Record(KaisenStageCall::kSetPlacedObjectTint, index, tint != nullptr ? 1 : 0,
         tint != nullptr ? *tint : Vector4{});
}

void CRecordingKaisenStage::RefreshPlacedObjects() {
  Record(KaisenStageCall::kRefreshPlacedObjects);
}

// `world` is left unwritten, so callers must test the result before reading it.
bool CRecordingKaisenStage::PickMouseWorldPoint(Vector4* /*world*/) {
  Record(KaisenStageCall::kPickMouseWorldPoint);
  return false;
}

void CRecordingKaisenStage::SampleCameraHeights() { Record(KaisenStageCall::kSampleCameraHeights); }

std::size_t CRecordingKaisenStage::Count(KaisenStageCall call) const {
  return std::size_t(std::count_if(calls_.begin(), calls_.end(),
                                   [call](const KaisenStageRecord& r) { return r.call == call; }));
}

CRecordingKaisenStage& DefaultKaisenStage() {
  static CRecordingKaisenStage stage;
  return stage;
}

IKaisenStage& GetKaisenStage() {
  IKaisenStage* stage = InstalledKaisenStage();
  return stage != nullptr ? *stage : DefaultKaisenStage();
}

IKaisenStage* SetKaisenStage(IKaisenStage* stage) {
  // Read before the slot is overwritten, so a caller can hand the result back later to restore
  // what was there, null included.
  IKaisenStage* previous = InstalledKaisenStage();
  InstalledKaisenStage() = stage;
  return previous;
}
