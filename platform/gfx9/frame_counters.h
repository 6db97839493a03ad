// What a device did while its counters ran, for benchmarks that ask where a frame goes: the
// device calls, the draws and triangles its backend rasterized (the recorder rasterizes none)
// and the clears, split into render-target passes (a run of work into one colour and depth
// target), with each pass's pixel-shader invocations and time where the backend can measure
// them (OpenGL's pipeline-statistics and time-elapsed queries). Off unless a caller starts
// them; off, they cost a branch a call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gfx9 {

// One render-target pass: the work between two changes of the colour or depth target, or
// between two sections the caller marked (IDirect3DDevice9::MarkCountedSection).
struct PassCounts {
  // The section the caller marked last before the pass (empty: none).
  std::string section;
  // Serial numbers of render target 0 and of the depth surface (0: none, or a texture's level);
  // a copy's pass has its destination as the target.
  uint64_t target = 0;
  uint64_t depth = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  uint64_t draws = 0;
  uint64_t triangles = 0;
  uint64_t clears = 0;
  // Rectangle copies (StretchRect) and fills into the target.
  uint64_t copies = 0;
  uint64_t pixel_shader_invocations = 0;
  // The pass's time on the renderer (OpenGL's time-elapsed query), in nanoseconds.
  uint64_t gpu_ns = 0;
};

// Mesa's software renderer counts pixel-shader invocations by the 4 x 4 pixel blocks a triangle
// touches, before the depth test: the counts measure the area rasterized (small triangles count
// several times their pixels), not what early depth rejection leaves to shade.
struct FrameCounts {
  // Every operation of the device's front end (states, bindings, draws, resources).
  uint64_t device_calls = 0;
  uint64_t draws = 0;
  // Triangles drawn, every instance of an instanced draw counted.
  uint64_t triangles = 0;
  uint64_t clears = 0;
  uint64_t pixel_shader_invocations = 0;
  // Whether the backend counted the invocations (false: the figures above are 0).
  bool invocations_counted = false;
  std::vector<PassCounts> passes;
};

}  // namespace gfx9
