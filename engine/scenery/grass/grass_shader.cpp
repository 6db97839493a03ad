// The grass shader's parameters, wind caches, camera follow, shared state and queued wind.
#include "engine/scenery/grass/grass_shader.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/core/critical_section.h"
#include "engine/core/system.h"
#include "engine/scenery/grass/wind.h"

namespace obgl {

namespace {

// Entries are matched by position: OnInitialize pairs entry i with row i of kGrassDefaults and
// writes both to slot i. The order here, the grass_slot constants and the defaults must therefore
// change together.
constexpr S_SHADER_PARAM_ENTRY kGrassParams[grass_slot::kCount] = {
    ParamEntryFromWord("g_vWindCurrentDir", 0x401),
    ParamEntryFromWord("g_fWindCurrentPower", 0x101),
    ParamEntryFromWord("g_vEyePosition", 0x401),
    ParamEntryFromWord("g_fFarClipBegin", 0x101),
    ParamEntryFromWord("g_fFarClipEnd", 0x101),
    ParamEntryFromWord("g_fNearClip", 0x101),
    ParamEntryFromWord("g_fGrassNearThinOut", 0x101),
    ParamEntryFromWord("g_fFarScaleBegin", 0x101),
    ParamEntryFromWord("g_fFarScaleEnd", 0x101),
    ParamEntryFromWord("g_fWidthScale", 0x101),
    ParamEntryFromWord("g_fHeightScale", 0x101),
    ParamEntryFromWord("g_fPhase", 0x101),
    ParamEntryFromWord("g_fOscPhase", 0x101),
    ParamEntryFromWord("g_vAttribute", 0x401),
    ParamEntryFromWord("g_vAttCache0", 0x401),
    ParamEntryFromWord("g_fAttCache1", 0x101),
    ParamEntryFromWord("g_vFieldRange", 0x401),
    ParamEntryFromWord("g_vPigmentMapScale", 0x203),
};
constexpr S_SHADER_PARAM_DESC kGrassDescription{nullptr, 0, grass_slot::kCount, kGrassParams};

// The single entry only gives the layout something to describe; the state words themselves live in
// the block's extra bytes, kGrassStateBytes long.
constexpr S_SHADER_PARAM_ENTRY kGrassStateEntry[1] = {{"fDummy", 0, ShaderParamType::Vector, 0}};
constexpr S_SHADER_PARAM_DESC kGrassStateLayout{nullptr, 0, 1, kGrassStateEntry};
constexpr size_t kGrassStateBytes = kGrassStateWords * sizeof(uint32_t);

// The defaults in register order, four floats each (the unused components 0).
constexpr float kGrassDefaults[grass_slot::kCount][4] = {
    {1.0f, 0, 0, 0},
    {1.0f},
    {0, 0, 0, 0},
    {10000.0f},
    {20000.0f},
    {1000.0f},
    {1000.0f},
    {1000.0f},
    {2000.0f},
    {0.0f},
    {0.0f},
    {0.0f},
    {0.0f},
    {10.0f, 0.7f, 6.0f, 0.5f},
    {7.0f, 0.0f, 60.0f, 0.0f},
    {0.5f},
    {0, 0, 0, 0},
    {1.0f, 1.0f},
};

// The registers hold a scale as its offset from 1, never below -1: 1.5 becomes 0.5, 1 becomes 0,
// and both 0 and -3 become -1. The register default of 0 thus means unscaled.
float GrassClampedScale(float scale) {
  return std::clamp(scale - 1.0f, -1.0f, std::numeric_limits<float>::max());
}

uint32_t* GrassStateWords(CShaderParamBlock* block) {
  return static_cast<uint32_t*>(block->ExtraBytes());
}

}  // namespace

const S_SHADER_PARAM_DESC* CGrassShader::GetParameterTable() { return &kGrassDescription; }
const S_SHADER_PARAM_DESC* CGrassShader::StateBlockLayout() { return &kGrassStateLayout; }

CGrassShader::~CGrassShader() {
  if (stateBlock_ != nullptr) stateBlock_->Release();
  if (lock_ != nullptr) lock_->Release();
}

// Fills the own registers with their defaults, then joins or creates the shared state block, then
// makes the lock. A false return may leave the state block already held; the destructor releases
// whatever was obtained.
bool CGrassShader::OnInitialize() {
  if (!CShader::OnInitialize() || GetOwnBlock() == nullptr) return false;
  for (uint32_t slot = 0; slot < grass_slot::kCount; ++slot)
    Own().SetValue(slot, kGrassParams[slot].type, kGrassDefaults[slot]);
  // The address of kGrassStateLayout identifies the block, so a block found here keeps the words
  // already in it; only a newly created one is zeroed.
  stateBlock_ = FindParamBlock(&kGrassStateLayout);
  if (stateBlock_ != nullptr) {
    // The destructor releases stateBlock_ unconditionally, so a found block needs a reference of
    // its own.
    stateBlock_->AddRef();
  } else {
    CShaderParamBlock* block =
        CShaderParamBlock::Create(GetAllocator(), &kGrassStateLayout, kGrassStateBytes);
    if (block == nullptr) return false;
    std::memset(block->ExtraBytes(), 0, kGrassStateBytes);
    if (!AttachParamBlock(block)) {
      block->Release();
      return false;
    }
    // The creation's reference is the field's; the slot took one of its own.
    stateBlock_ = block;
  }
  CDX9System* system = CDX9System::Get();
  lock_ = system != nullptr ? system->CreateCriticalSection() : nullptr;
  return lock_ != nullptr;
}

// Compares the extra bytes, not the parameter entries. Two nulls count as equal, one null as
// different.
bool CGrassShader::IsSameState(const CShaderParamBlock* a, const CShaderParamBlock* b) {
  if (a == b) return true;
  if (a == nullptr || b == nullptr) return false;
  return std::memcmp(const_cast<CShaderParamBlock*>(a)->ExtraBytes(),
                     const_cast<CShaderParamBlock*>(b)->ExtraBytes(), kGrassStateBytes) == 0;
}

// Precomputes products of wind direction, power and attribute, so it must run after a change to
// any of these. Power scales only the first two components. With direction (0, 0, 1), power 2 and
// attribute (10, 0.7, 6, 0.5), the first cache becomes (0, 14, 60, 0) and the second 0.5.
void CGrassShader::UpdateCaches() {
  const Vector4 d = Register(grass_slot::kWindCurrentDir);
  const float p = Register(grass_slot::kWindCurrentPower).x;
  const Vector4 a = Register(grass_slot::kAttribute);
  Own().SetVector(grass_slot::kAttCache0, Vector4{d.x * p * a.y * a.x, d.z * p * a.y * a.x,
                                                  a.z * d.z * a.x, -(a.z * d.x * a.x)});
  Own().SetFloat(grass_slot::kAttCache1, a.w);
}

// Writes the registers at once, without the lock. One phase feeds both phase registers here, while
// a queued record carries a separate oscillation value.
void CGrassShader::SetWind(const grass::CWind& wind) {
  Own().SetFloat(grass_slot::kWindCurrentPower, wind.Strength());
  Own().SetVector(grass_slot::kWindCurrentDir, wind.Direction());
  Own().SetVector(grass_slot::kAttribute, wind.Attribute());
  Own().SetFloat(grass_slot::kPhase, wind.Phase());
  Own().SetFloat(grass_slot::kOscPhase, wind.Phase());
  UpdateCaches();
}

void CGrassShader::SetWindDirection(const Vector4& direction) {
  if (Own().SetVector(grass_slot::kWindCurrentDir, direction)) UpdateCaches();
}

void CGrassShader::SetAttribute(const Vector4& attribute) {
  if (Own().SetVector(grass_slot::kAttribute, attribute)) UpdateCaches();
}

void CGrassShader::SetWindPower(float power) {
  if (Own().SetFloat(grass_slot::kWindCurrentPower, power)) UpdateCaches();
}

void CGrassShader::SetEyePosition(const Vector4& eye) {
  Own().SetVector(grass_slot::kEyePosition, eye);
}

void CGrassShader::SetScaling(float farBegin, float farEnd, float widthScale, float heightScale) {
  Own().SetFloat(grass_slot::kFarScaleBegin, farBegin);
  Own().SetFloat(grass_slot::kFarScaleEnd, farEnd);
  Own().SetFloat(grass_slot::kWidthScale, GrassClampedScale(widthScale));
  Own().SetFloat(grass_slot::kHeightScale, GrassClampedScale(heightScale));
}

void CGrassShader::SetCameraFollow(bool eye, bool farClip, bool nearClip) {
  followEye_ = eye;
  followFar_ = farClip;
  followNear_ = nearClip;
}

// Stores one word and flags it for CommitState only when the value differs. Without a state block
// or past the last word the call does nothing.
void CGrassShader::SetStateWord(uint32_t word, uint8_t value) {
  if (stateBlock_ == nullptr || word >= kGrassStateWords) return;
  uint32_t& stored = GrassStateWords(stateBlock_)[word];
  if (stored == value) return;
  stored = value;
  stateChanged_ = true;
}

// A result of 0 can be a stored zero, a missing block or a word out of range.
uint32_t CGrassShader::StateWord(uint32_t word) const {
  return stateBlock_ != nullptr && word < kGrassStateWords ? GrassStateWords(stateBlock_)[word] : 0;
}

// Holds a single record, so a later call before the next commit replaces the earlier one. The
// registers stay untouched until CommitChanges.
void CGrassShader::QueueWind(const S_GRASS_WIND_RECORD& record) {
  CScopedLock lock(true, lock_);
  pendingWind_ = record;
  windPending_.store(true);
}

Vector4 CGrassShader::Register(uint32_t slot) const {
  const float* v = Own().Slot(slot).value.f;
  return Vector4{v[0], v[1], v[2], v[3]};
}

// Reads pendingWind_ without locking; the caller must hold the lock. The caches come last because
// they are computed from the registers just written.
void CGrassShader::ApplyPendingWind() {
  Own().SetFloat(grass_slot::kWindCurrentPower, pendingWind_.strength);
  Own().SetVector(grass_slot::kWindCurrentDir, pendingWind_.direction);
  Own().SetVector(grass_slot::kAttribute, pendingWind_.attribute);
  Own().SetFloat(grass_slot::kPhase, pendingWind_.phase);
  Own().SetFloat(grass_slot::kOscPhase, pendingWind_.oscillation);
  UpdateCaches();
}

void CGrassShader::ApplyFollowedCamera() {
  if (camera_ == nullptr || !(followEye_ || followFar_ || followNear_)) return;
  if (followEye_) SetEyePosition(camera_->eye);
  // Both ends of the far range get the same distance: a farZ of 5000 sets begin and end to 5000.
  if (followFar_) {
    SetFarClipBegin(camera_->farZ);
    SetFarClipEnd(camera_->farZ);
  }
  if (followNear_) SetNearClip(camera_->nearZ);
  UpdateCaches();
}

void CGrassShader::CommitState() {
  if (!stateChanged_ || stateBlock_ == nullptr) return;
  // The state words choose among the library's techniques, as far as its keys reach.
  for (uint32_t word = 0; word < kGrassStateWords; ++word)
    RequestKeyWord(word, static_cast<int32_t>(GrassStateWords(stateBlock_)[word]));
  stateChanged_ = false;
}

// Wind, camera and state words are applied before UpdateDirtyParams and the base commit, so they
// take effect in this commit rather than the next.
void CGrassShader::CommitChanges() {
  // The lock stays held over the commit so a wind queued meanwhile waits for the next one.
  const bool pending = windPending_.load();
  CScopedLock lock(pending, lock_);
  if (pending) ApplyPendingWind();
  ApplyFollowedCamera();
  CommitState();
  UpdateDirtyParams();
  CShader::CommitChanges();
  // Cleared while the lock is still held. A QueueWind waiting on the lock sets the flag again
  // afterwards, so its record is not lost.
  if (pending) windPending_.store(false);
}

}  // namespace obgl
