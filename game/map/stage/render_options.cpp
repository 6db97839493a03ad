// The render options: loading from the settings and lowering to the device's capabilities.
#include "game/map/stage/render_options.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "game/map/stage/renderer/stage_render.h"
#include "game/save/registry_settings.h"
#include "game/save/system_config.h"
#include "game/save/system_options.h"
#include "lib/owinsys/app/d3d_system.h"
#include "lib/owinsys/system/process_log.h"
#include "platform/gfx9/device.h"
#include "platform/gfx9/types.h"

namespace {

// Option numbers of the graphics settings the record reads.
constexpr int32_t kRenderOptionItemLod = 18;
constexpr int32_t kRenderOptionCameraFar = 19;
constexpr int32_t kRenderOptionOtherGraph = 24;
constexpr int32_t kRenderOtherGraphTop = 2;

constexpr float kRenderViewFarMin = 3500.0f;
constexpr float kRenderViewFarMax = 6000.0f;

// Feature switches the capability check gates, named by what each needs; their readers
// give them their meaning.
constexpr int kRenderSwitchShadersPs3Memory = 5;
constexpr int kRenderSwitchShadersFullDevice = 7;
constexpr int kRenderSwitchShadersPs3FullDevice = 9;
constexpr int kRenderSwitchShaders = 11;
constexpr int kRenderSwitchShadersPs3 = 12;

// Maps steps 0 to 4 to 0, 0.25, 0.5, 0.75 and 1. Values outside are clamped, which keeps the
// blends in ApplyOptions between their end points.
float ClampedQuarterOf(int32_t value) { return std::clamp(float(value) * 0.25f, 0.0f, 1.0f); }

// A registry float of "GameOption" when it is exactly 4 bytes and finite, else fallback.
float ReadGameOptionFloat(const char* name, float fallback) {
  std::vector<uint8_t> bytes;
  // The size is tested before the copy, because memcpy reads four bytes however many the registry
  // gave.
  if (!ReadSettingValue(kSectionGameOption, name, bytes) || bytes.size() != sizeof(float))
    return fallback;
  float value = 0.0f;
  std::memcpy(&value, bytes.data(), sizeof value);
  return std::isfinite(value) ? value : fallback;
}

// A D3D shader version word keeps the major number in bits 8 to 15: 0xFFFF0300 gives 3.
uint32_t PixelShaderMajor(uint32_t version) { return (version >> 8) & 0xFFu; }

// The device answers its texture memory once a run; the report asks afresh.
uint32_t CachedAvailableTextureMemory(const gfx9::IDirect3DDevice9* device) {
  // Without a device the answer is 0 but nothing is kept, so a later call that has one still asks
  // it. The first real answer then stands, even if it is 0.
  static std::optional<uint32_t> cached;
  if (!cached && device != nullptr) cached = device->GetAvailableTextureMem();
  return cached.value_or(0);
}

CRenderOptions& RenderOptionsRecord() {
  static CRenderOptions record;
  return record;
}

// Held apart from the record, so the record can exist while GetRenderOptions still answers null.
CRenderOptions*& PublishedRenderOptions() {
  static CRenderOptions* published = nullptr;
  return published;
}

}  // namespace

// Leaves useShaders alone: CreateRenderOptions turns it on, and a record still at its default of 0
// takes the path without shaders in CheckCaps.
void CRenderOptions::ApplyOptions(const CSystemOptions& options) {
  fullSizeTextures = options.GetFlag(option_flag::kTextures) ? 0 : 1;
  effect = options.GetFlag(option_flag::kEffects) ? 1 : 0;
  const float a = ClampedQuarterOf(options.Get(kRenderOptionCameraFar));
  const float b = ClampedQuarterOf(options.Get(kRenderOptionItemLod));
  viewFarDistance = kRenderViewFarMax;
  itemNearDistance = (1.0f - b) * 15.0f + b * 55.0f;
  // The camera option a counts only while b is below 1: at b = 0 the distance falls from 80 to 65
  // as a rises, at b = 1 it is 90 whatever a is. With both at 0.5 it is 0.5 * 72.5 + 45 = 81.25.
  itemFarDistance = (1.0f - b) * ((1.0f - a) * 80.0f + a * 65.0f) + b * 90.0f;
  itemFarDistance2 = 5.55f;
  fogType = 2;
  // At b = 1 this is about 4.83, below the 5.55 of itemFarDistance2, so the minimum taken in
  // CheckCaps leaves it unchanged.
  itemNearDistance2 = b * 100.0f * 290.0f / 6000.0f;
  const int32_t otherGraph = options.Get(kRenderOptionOtherGraph);
  if (otherGraph == kRenderOtherGraphTop) {
    topOtherGraphics = 1;
    otherGraphicsLevel = 2;
    reducedOtherGraphics = 0;
  } else {
    topOtherGraphics = 0;
    reducedOtherGraphics = 1;
    // Values other than 1 and 2, unexpected ones included, end at level 0.
    otherGraphicsLevel = otherGraph == 1 ? 1 : 0;
  }
  shadow = options.GetFlag(option_flag::kShadows) ? 1 : 0;
  postEffectType = options.GetFlag(option_flag::kPostEffects) ? 1 : 0;
  constantA = 40.0f;
  constantB = 3.0f;
  cleared = 0;
  instancing = ReadSettingDword(kSectionGameOption, "UseInstansing", 1);
  scrollSpeed = ReadGameOptionFloat("ScrollSpeed", 10.0f);
  billboardScale = ReadGameOptionFloat("BillboardScale", 0.1f);
}

void CRenderOptions::Load() {
  ApplyOptions(CSystemConfig::GetInstance().GetOptions());
  // The check has to come second: ApplyOptions overwrites the shadow, fog, instancing and graphics
  // levels that the check lowers.
  CheckCaps();
}

void CRenderOptions::Load(const CSystemOptions& options, const gfx9::D3DCAPS9& caps,
                          uint32_t textureMemory) {
  ApplyOptions(options);
  CheckCaps(caps, textureMemory);
}

void CRenderOptions::CheckCaps() {
  // With no system or no current device the capabilities stay zero, so the shader major is 0 and
  // the check takes the path without shaders.
  gfx9::D3DCAPS9 caps{};
  const CD3D9System* system = CD3D9System::GetInstance();
  const DeviceEntry* entry = system != nullptr ? system->GetCurrentDevice() : nullptr;
  if (entry != nullptr) caps = entry->caps;
  const gfx9::IDirect3DDevice9* device = CurrentD3DDevice();
  // Only the log shows this figure. The switches follow the cached one, so once that is kept,
  // lowTextureMemory does not flip between checks as free memory moves.
  const uint32_t fresh = device != nullptr ? device->GetAvailableTextureMem() : 0;
  CheckCaps(caps, CachedAvailableTextureMemory(device), fresh);
}

void CRenderOptions::CheckCaps(const gfx9::D3DCAPS9& caps, uint32_t textureMemory,
                               uint32_t reportedTextureMemory) {
  CProcessLog& log = CProcessLog::Instance();
  textureSizeLevels = 0;
  // A width of 4096 gives 12; widths of 0 and 1 give 0.
  for (uint32_t w = caps.MaxTextureWidth; w > 1; w >>= 1) ++textureSizeLevels;
  log.Printf("MaxTextureWidth [%u]\n", unsigned(caps.MaxTextureWidth));

  const uint32_t ps = PixelShaderMajor(caps.PixelShaderVersion);
  lowTextureMemory = textureMemory < kLowTextureMemory ? 1 : 0;
  log.Printf("AvailableTextureMem [%u]\n", unsigned(reportedTextureMemory));
  log.Printf("MaxVertexBlendMatrices [%u]\n", unsigned(caps.MaxVertexBlendMatrices));
  log.Printf("D3DTEXOPCAPS_MODULATE2X [%u]\n",
             unsigned(caps.TextureOpCaps & gfx9::D3DTEXOPCAPS_MODULATE2X));
  log.Printf("D3DDTCAPS_UBYTE4 [%u]\n", unsigned(caps.DeclTypes & gfx9::D3DDTCAPS_UBYTE4));
  log.Printf("D3DDTCAPS_UBYTE4N [%u]\n", unsigned(caps.DeclTypes & gfx9::D3DDTCAPS_UBYTE4N));

  // Once cleared, useShaders is not raised by another load or check, only by CreateRenderOptions.
  if (useShaders == 0 || ps < 2) {
    useShaders = 0;
    instancing = 0;
    fogType = 1;
    topOtherGraphics = 0;
    reducedOtherGraphics = 1;
    shadow = 0;
    otherGraphicsLevel = 0;
  } else if (ps == 2) {
    reducedOtherGraphics = 1;
    fogType = 1;
    topOtherGraphics = 0;
    shadow = 1;
    instancing = 0;
    if (otherGraphicsLevel == 2) otherGraphicsLevel = 1;
  }
  if (useShaders == 0 || lowTextureMemory != 0) postEffectType = 0;
  const bool skinningDecls = (caps.DeclTypes & gfx9::D3DDTCAPS_UBYTE4) != 0 &&
                             (caps.DeclTypes & gfx9::D3DDTCAPS_UBYTE4N) != 0;
  limitedDevice =
      useShaders != 0 && (ps <= 2 || caps.MaxVertexBlendMatrices < 4 || !skinningDecls) ? 1 : 0;
  // Runs after the shader branches and overrides them. Shader major 2 meets the ps <= 2 test
  // above, so the shadow set to 1 in that branch ends at 0.
  if (limitedDevice != 0) {
    shadow = 0;
    instancing = 0;
    fogType = 1;
  }
  // A device that cannot index past 65535 gets no instancing, whatever its shader version.
  if (caps.MaxVertexIndex <= 0xFFFFu) instancing = 0;
  log.Printf("MaxVertexIndex [%u]\n", unsigned(caps.MaxVertexIndex));

  cleared = 0;
  viewFarDistance = std::clamp(viewFarDistance, kRenderViewFarMin, kRenderViewFarMax);
  itemNearDistance = std::min(itemNearDistance, itemFarDistance);
  itemNearDistance2 = std::min(itemNearDistance2, itemFarDistance2);

  const bool shaders = useShaders != 0;
  const bool limited = limitedDevice != 0;
  // The switches start on and the five named ones are then decided below, so the others stay at 1
  // on every device.
  std::fill(std::begin(featureSwitch), std::end(featureSwitch), uint8_t{1});
  featureSwitch[kRenderSwitchShadersPs3Memory] = shaders && lowTextureMemory == 0 && ps >= 3;
  featureSwitch[kRenderSwitchShadersFullDevice] = shaders && !limited;
  featureSwitch[kRenderSwitchShadersPs3FullDevice] = shaders && ps >= 3 && !limited;
  if (!shaders) {
    featureSwitch[kRenderSwitchShaders] = 0;
    featureSwitch[kRenderSwitchShadersPs3] = 0;
  } else if (ps < 3) {
    featureSwitch[kRenderSwitchShadersPs3] = 0;
  }
  capabilitiesChecked = 1;
}

CRenderOptions* CreateRenderOptions() {
  CRenderOptions& record = RenderOptionsRecord();
  // A repeated call keeps the published pointer but sets useShaders and resets the map constants
  // again. The other fields keep their values; Load is what fills them.
  if (PublishedRenderOptions() == nullptr) PublishedRenderOptions() = &record;
  record.useShaders = 1;
  CStageRender::ResetMapConstants();
  return &record;
}

CRenderOptions* GetRenderOptions() { return PublishedRenderOptions(); }

void ResetRenderOptionsForTest() {
  PublishedRenderOptions() = nullptr;
  // The record is assigned over, not destroyed, so pointers handed out earlier still point at it
  // and now see the defaults.
  RenderOptionsRecord() = CRenderOptions{};
}
