// Log of the calls a device received, with their arguments, for tests that pin exact call
// sequences ("makes no call", "writes exactly two sampler states"). Recording is thread-safe;
// the queries are meant for the test's own thread once the calls are made.
#pragma once

#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace gfx9 {

// One entry per device operation that the log records.
enum class Op : uint16_t {
  kCreateDevice,
  kReset,
  kTestCooperativeLevel,
  kPresent,
  kBeginScene,
  kEndScene,
  kClear,
  kSetRenderState,
  kSetSamplerState,
  kSetTextureStageState,
  kSetTexture,
  kSetTransform,
  kSetViewport,
  kSetScissorRect,
  kSetClipPlane,
  kSetRenderTarget,
  kSetDepthStencilSurface,
  kSetStreamSource,
  kSetStreamSourceFreq,
  kSetIndices,
  kSetVertexDeclaration,
  kSetVertexShader,
  kSetPixelShader,
  kSetVertexShaderConstantF,
  kSetPixelShaderConstantF,
  kSetVertexShaderConstantI,
  kSetPixelShaderConstantI,
  kSetVertexShaderConstantB,
  kSetPixelShaderConstantB,
  kSetSoftwareVertexProcessing,
  kDrawPrimitive,
  kDrawIndexedPrimitive,
  kDrawPrimitiveUP,
  kCreateTexture,
  kCreateCubeTexture,
  kCreateVolumeTexture,
  kCreateVertexBuffer,
  kCreateIndexBuffer,
  kCreateRenderTarget,
  kCreateDepthStencilSurface,
  kCreateOffscreenPlainSurface,
  kCreateVertexDeclaration,
  kCreateVertexShader,
  kCreatePixelShader,
  kGetBackBuffer,
  kGetRenderTargetData,
  kStretchRect,
  kColorFill,
  kUpdateSurface,
  kSetCursorProperties,
  kShowCursor,
  kEvictManagedResources,
  kSetCursorPosition,
  kSetLight,
  kLightEnable,
  kCount
};

// Name of an operation as the device spells it ("SetRenderState").
const char* OpName(Op op);

struct Call {
  Op op;
  uint8_t argc;
  std::array<uint64_t, 6> args;

  uint64_t Arg(size_t i) const { return i < argc ? args[i] : 0; }
  float FloatArg(size_t i) const { return std::bit_cast<float>(static_cast<uint32_t>(Arg(i))); }
  std::string ToString() const;
};

// Argument packing of the recorder: integers as they are, floats by their bits, resources by
// their serial number (0 for null).
inline uint64_t FloatBits(float f) { return std::bit_cast<uint32_t>(f); }

class CallLog {
 public:
  void Record(Op op, std::initializer_list<uint64_t> args);
  void Clear() { calls_.clear(); }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  // Counts the calls recorded or not, from 0, while on (the device's frame counters).
  void SetCounting(bool counting) {
    counting_ = counting;
    counted_.store(0, std::memory_order_relaxed);
  }
  uint64_t Counted() const { return counted_.load(std::memory_order_relaxed); }
  bool Enabled() const { return enabled_; }

  // A position in the log; the queries below look at the calls recorded after it.
  size_t Mark() const { return calls_.size(); }
  std::span<const Call> CallsSince(size_t mark) const;
  size_t CountSince(size_t mark) const { return CallsSince(mark).size(); }
  size_t CountSince(size_t mark, Op op) const;
  // Calls of `op` whose first argument is `first` (a state number, a stage, a register).
  size_t CountSince(size_t mark, Op op, uint64_t first) const;
  std::span<const Call> All() const { return calls_; }
  // One line per call since `mark`, for test failure messages.
  std::string Dump(size_t mark = 0) const;

 private:
  bool enabled_ = false;
  bool counting_ = false;
  std::atomic<uint64_t> counted_{0};
  std::mutex lock_;  // resources may be created on other threads
  std::vector<Call> calls_;
};

}  // namespace gfx9
