// CRenderOptions: the 3D map's program-wide quality switches. Load fills them from the
// player's graphics settings (the active system options, mirrored in the registry section
// "GameOption") and three extra registry values, then CheckCaps lowers what the graphics
// device cannot do and writes the capability report to the process log. Every renderer part
// reads the record; nothing else writes it after the check.
#pragma once

#include <cstdint>

namespace gfx9 {
struct D3DCAPS9;
}
class CSystemOptions;

struct CRenderOptions {
  static constexpr int kFeatureSwitchCount = 13;
  // Texture memory below this makes the device a low-memory one (50 MiB).
  static constexpr uint32_t kLowTextureMemory = 52428800u;

  // Thirteen on/off switches set by the capability check.
  uint8_t featureSwitch[kFeatureSwitchCount] = {};
  int32_t fogType = 1;  // 0 none, 1 linear fog, 2 extended fog
  int32_t reducedOtherGraphics = 0;
  int32_t shadow = 1;
  int32_t postEffectType = 1;
  int32_t useShaders = 0;  // the programmable shader path; 1 once published
  float scrollSpeed = 10.0f;
  int32_t instancing = 1;
  int32_t reserved0 = 0;  // always 0
  int32_t cleared = 0;    // cleared by the load and the check
  int32_t topOtherGraphics = 1;
  int32_t effect = 1;
  float itemNearDistance = 25.0f;
  float itemFarDistance = 40.0f;
  float itemNearDistance2 = 25.0f;
  float itemFarDistance2 = 40.0f;
  float constantA = 0.0f;
  float billboardScale = 0.12f;
  float constantB = 30.0f;
  float viewFarDistance = 3500.0f;
  int32_t fullSizeTextures = 0;
  int32_t otherGraphicsLevel = 1;  // "OtherGraph": 0, 1 or 2
  int32_t textureSizeLevels = 0;   // halvings of the maximum texture width down to 1
  uint8_t limitedDevice = 0;       // lacks what skinning and instancing need
  uint8_t lowTextureMemory = 0;
  uint8_t capabilitiesChecked = 0;
  int32_t reserved1 = 0;  // always 0

  // Fills the record from the active system options and the registry, then checks the
  // current device's capabilities.
  void Load();
  // The same from the given options (the registry values still come from the registry),
  // checked against the given capabilities and texture memory.
  void Load(const CSystemOptions& options, const gfx9::D3DCAPS9& caps, uint32_t textureMemory);
  // Lowers the options to what the current device can do and logs the capability report.
  void CheckCaps();
  // The same for a device with these capabilities; textureMemory is the cached answer of
  // the device, reportedTextureMemory the fresh one the report shows.
  void CheckCaps(const gfx9::D3DCAPS9& caps, uint32_t textureMemory,
                 uint32_t reportedTextureMemory);
  void CheckCaps(const gfx9::D3DCAPS9& caps, uint32_t textureMemory) {
    CheckCaps(caps, textureMemory, textureMemory);
  }

 private:
  void ApplyOptions(const CSystemOptions& options);
};

// Constructs the record on first use, publishes it when none is published yet, switches the
// shader path on and resets the map grid constants.
CRenderOptions* CreateRenderOptions();
// The published record; null before CreateRenderOptions.
CRenderOptions* GetRenderOptions();
// Tests: withdraws the published record and gives the record its defaults again.
void ResetRenderOptionsForTest();
