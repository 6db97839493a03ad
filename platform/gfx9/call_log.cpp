// Call log of the graphics layer.
#include "platform/gfx9/call_log.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace gfx9 {
namespace {

// Turns device calls into log entries and answers questions about them. Record stores an operation
// with its arguments, and the queries cut the stored calls at a mark taken earlier and count or
// print what follows it. Both CountSince overloads and Dump go through CallsSince, so they share
// its handling of a mark past the end. This table is indexed by the value of Op, so its names must
// stay in the enum's order: a swapped pair mislabels calls, and a missing name leaves a null
// pointer at the end.
constexpr std::array<const char*, static_cast<size_t>(Op::kCount)> kOpNames = {
    "CreateDevice",
    "Reset",
    "TestCooperativeLevel",
    "Present",
    "BeginScene",
    "EndScene",
    "Clear",
    "SetRenderState",
    "SetSamplerState",
    "SetTextureStageState",
    "SetTexture",
    "SetTransform",
    "SetViewport",
    "SetScissorRect",
    "SetClipPlane",
    "SetRenderTarget",
    "SetDepthStencilSurface",
    "SetStreamSource",
    "SetStreamSourceFreq",
    "SetIndices",
    "SetVertexDeclaration",
    "SetVertexShader",
    "SetPixelShader",
    "SetVertexShaderConstantF",
    "SetPixelShaderConstantF",
    "SetVertexShaderConstantI",
    "SetPixelShaderConstantI",
    "SetVertexShaderConstantB",
    "SetPixelShaderConstantB",
    "SetSoftwareVertexProcessing",
    "DrawPrimitive",
    "DrawIndexedPrimitive",
    "DrawPrimitiveUP",
    "CreateTexture",
    "CreateCubeTexture",
    "CreateVolumeTexture",
    "CreateVertexBuffer",
    "CreateIndexBuffer",
    "CreateRenderTarget",
    "CreateDepthStencilSurface",
    "CreateOffscreenPlainSurface",
    "CreateVertexDeclaration",
    "CreateVertexShader",
    "CreatePixelShader",
    "GetBackBuffer",
    "GetRenderTargetData",
    "StretchRect",
    "ColorFill",
    "UpdateSurface",
    "SetCursorProperties",
    "ShowCursor",
    "EvictManagedResources",
    "SetCursorPosition",
    "SetLight",
    "LightEnable",
};

}  // namespace

const char* OpName(Op op) {
  const auto index = static_cast<size_t>(op);
  return index < kOpNames.size() ? kOpNames[index] : "?";
}

// Prints each stored argument as an unsigned integer, so a float appears as its bits: 1.0f reads
// 1065353216.
std::string Call::ToString() const {
  std::string text = OpName(op);
  text += '(';
  for (size_t i = 0; i < argc; ++i) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, i ? ", %llu" : "%llu",
                  static_cast<unsigned long long>(args[i]));
    text += buffer;
  }
  text += ')';
  return text;
}

void CallLog::Record(Op op, std::initializer_list<uint64_t> args) {
  // Counted before the enabled test, so the frame counters work while nothing is being stored.
  if (counting_) counted_.fetch_add(1, std::memory_order_relaxed);
  if (!enabled_) return;
  // Six arguments fit in a Call; further ones are dropped, and unused slots stay 0.
  Call call{op, static_cast<uint8_t>(std::min<size_t>(args.size(), 6)), {}};
  std::copy_n(args.begin(), call.argc, call.args.begin());
  std::lock_guard<std::mutex> hold(lock_);
  calls_.push_back(call);
}

std::span<const Call> CallLog::CallsSince(size_t mark) const {
  // A mark taken before Clear can lie past the end, and subspan must not get such an offset. The
  // span returned points into calls_, so use it before the next Record or Clear.
  if (mark >= calls_.size()) return {};
  return std::span<const Call>(calls_).subspan(mark);
}

size_t CallLog::CountSince(size_t mark, Op op) const {
  const auto calls = CallsSince(mark);
  return static_cast<size_t>(
      std::count_if(calls.begin(), calls.end(), [op](const Call& c) { return c.op == op; }));
}

size_t CallLog::CountSince(size_t mark, Op op, uint64_t first) const {
  const auto calls = CallsSince(mark);
  // Arg(0) is 0 for a call without arguments, so such a call also matches when first is 0.
  return static_cast<size_t>(std::count_if(
      calls.begin(), calls.end(), [&](const Call& c) { return c.op == op && c.Arg(0) == first; }));
}

std::string CallLog::Dump(size_t mark) const {
  std::string text;
  for (const Call& call : CallsSince(mark)) {
    text += call.ToString();
    text += '\n';
  }
  return text;
}

}  // namespace gfx9
