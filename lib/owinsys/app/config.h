// od3d_config: the display configuration the window and device code read (size, full
// screen, borderless window, swap effect and presentation requests, texture format) with
// its texture-format check; and the processor detection of the system-information log.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/gfx9/types.h"

class od3d_config {
 public:
  static od3d_config& Instance();

  // False when width or height is 0; else the size and depth 32.
  bool GetMode(int32_t* width, int32_t* height, int32_t* depth) const;
  // Whether texture_format is usable as a texture on the selected device; A4R4G4B4 falls
  // back to A1R5G5B5 when only that is usable.
  bool CheckTextureFormat();

  int32_t width = 0;
  int32_t height = 0;
  bool full_screen = false;
  bool flip = false;
  bool discard = false;
  bool immediate = false;
  gfx9::D3DFORMAT texture_format = gfx9::D3DFORMAT::D3DFMT_A8R8G8B8;
  // The configuration's borderless-window flag, filled by the game with the rest.
  bool borderless = false;
};

// Processor record, filled by DetectProcessor.
struct ProcessorInfo {
  char vendor[128] = {};
  char name[128] = {};
  uint32_t family = 0;
  uint32_t model = 0;
  uint32_t stepping = 0;
  uint32_t supported = 0;  // bit 0 MMX, 1 SSE, 2 SSE2, 3 3DNow!
  uint32_t usable = 0;
  uint32_t always15 = 0;
  uint32_t brand_info = 0;
  uint32_t ext_brand_info = 0;
  uint32_t clock_khz = 0;
};

enum class InstructionSet : uint32_t { Mmx = 1, Sse = 2, Sse2 = 4, Now3D = 8 };

bool HasCpuid();
// Whether a test instruction of the set runs; this build only runs where the set's
// report is trusted, so a reported set is usable.
bool TryInstructionSet(uint32_t set);
// The clock is measured over a short span (20..50 ms) of the process clock.
bool DetectProcessor(ProcessorInfo* info);
// The model name from the vendor string, family, model and brand fields ("Unknown" when
// none applies).
void ProcessorName(const char* vendor, uint32_t family, uint32_t model, uint32_t brandInfo,
                   uint32_t extBrandInfo, char* out, size_t outSize);
