#include "game/map/stage/stage_seams.h"

#include <algorithm>

size_t CStageSeamLog::CountOf(std::string_view call) const {
  return size_t(std::count(calls_.begin(), calls_.end(), call));
}

bool CStageSeamLog::Record(std::string_view call) {
  calls_.emplace_back(call);
  return !failing_.empty() && failing_ == call;
}

int32_t CMapEffectManager::Initialize() {
  if (Record("Initialize")) return -1;
  initialized_ = true;
  return 0;
}

void CMapEffectManager::Release() {
  Record("Release");
  initialized_ = false;
}

int32_t CMapEffectManager::StartEffect(int32_t kind) {
  Record("StartEffect:" + std::to_string(kind));
  return nextHandle_++;
}

void CMapEffectManager::StopEffect(int32_t handle) {
  Record("StopEffect:" + std::to_string(handle));
}

bool CStagePostEffect::BeginFrame(obgl::CDX9GraphicsDevice*, const obgl::S_CAMERA& camera, uint32_t,
                                  float, uint32_t) {
  lastCamera_ = camera;
  return !Record("BeginFrame");
}

void CStagePostEffect::SetCaptureMode(int32_t mode) {
  Record("SetCaptureMode:" + std::to_string(mode));
  captureMode_ = mode;
}

void CStagePostEffect::SetEnvironmentExtra(const S_STAGE_ENV_EXTRA&) {
  Record("SetEnvironmentExtra");
}

gfx9::HRESULT CStagePostEffect::CreateDeviceObjects() {
  return Record("CreateDeviceObjects") ? gfx9::E_FAIL : 0;
}
gfx9::HRESULT CStagePostEffect::RestoreDeviceObjects() {
  return Record("RestoreDeviceObjects") ? gfx9::E_FAIL : 0;
}
gfx9::HRESULT CStagePostEffect::InvalidateDeviceObjects() {
  return Record("InvalidateDeviceObjects") ? gfx9::E_FAIL : 0;
}
gfx9::HRESULT CStagePostEffect::DeleteDeviceObjects() {
  return Record("DeleteDeviceObjects") ? gfx9::E_FAIL : 0;
}

void CStagePattern::Initialize() { Record("Initialize"); }

void CStagePattern::SetPulseRange(float low, float high) {
  Record("SetPulseRange");
  pulse_[0] = low;
  pulse_[1] = high;
}

void CStagePattern::SetPreset(float a, float b, float c, float d) {
  Record("SetPreset");
  preset_[0] = a;
  preset_[1] = b;
  preset_[2] = c;
  preset_[3] = d;
}

void CStagePattern::ReleaseTexture() { Record("ReleaseTexture"); }
void CStagePattern::Update() { Record("Update"); }

void CSunFlare::Initialize() { Record("Initialize"); }
void CSunFlare::Release() { Record("Release"); }
void CSunFlare::Update() { Record("Update"); }
void CSunFlare::Draw(obgl::CDX9GraphicsDevice*) { Record("Draw"); }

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
  if (Record("Initialize")) return false;
  ready_ = true;
  return true;
}

void CPlacedObjectStore::Release() {
  Record("Release");
  ready_ = false;
}

void CPlacedObjectStore::PrepareGroup(int32_t group) { Record("Prepare:" + std::to_string(group)); }
void CPlacedObjectStore::DrawGroup(int32_t group) { Record("Draw:" + std::to_string(group)); }
void CPlacedObjectStore::DrawShadowCasters(int32_t group) {
  Record("ShadowCasters:" + std::to_string(group));
}

void CStageRenderMembers::Prepare() { Record("Prepare"); }
bool CStageRenderMembers::InitMembers() { return !Record("InitMembers"); }
void CStageRenderMembers::ReleaseLayers() { Record("ReleaseLayers"); }
void CStageRenderMembers::Draw(std::string_view part) { Record("Draw:" + std::string(part)); }

gfx9::HRESULT CStageRenderMembers::CreateDeviceObjects() {
  return Record("CreateDeviceObjects") ? gfx9::E_FAIL : 0;
}
gfx9::HRESULT CStageRenderMembers::RestoreDeviceObjects() {
  return Record("RestoreDeviceObjects") ? gfx9::E_FAIL : 0;
}
gfx9::HRESULT CStageRenderMembers::InvalidateDeviceObjects() {
  return Record("InvalidateDeviceObjects") ? gfx9::E_FAIL : 0;
}
gfx9::HRESULT CStageRenderMembers::DeleteDeviceObjects() {
  return Record("DeleteDeviceObjects") ? gfx9::E_FAIL : 0;
}
