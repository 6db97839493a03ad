// Backend selection for the graphics layer's pixel tests.
#include "tests/platform/gfx9/backends.h"

namespace gfx9::testing {

std::vector<BackendKind> AllBackends() { return {BackendKind::kRecorder}; }

std::string BackendName(BackendKind kind) {
  return kind == BackendKind::kRecorder ? "Recorder" : "OpenGL";
}

IDirect3D9* MakeDirect3D(BackendKind kind, std::string* why) {
  if (kind == BackendKind::kRecorder) return CreateRecordingDirect3D();
  *why = "backend not available";
  return nullptr;
}

}  // namespace gfx9::testing
