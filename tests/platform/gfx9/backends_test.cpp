// Backend selection for the graphics layer's pixel tests.
#include "tests/platform/gfx9/backends.h"

#include "platform/gfx9/gl_backend.h"
#include "platform/gfx9/gl_context.h"

namespace gfx9::testing {

// Builds a Direct3D object for either driver kind: the recorder comes straight back, while OpenGL
// first needs a surfaceless context and yields null with a reason when there is none.
std::vector<plat::DriverKind> AllBackends() {
  return {plat::DriverKind::kNull, plat::DriverKind::kReal};
}

std::string BackendName(plat::DriverKind kind) {
  return kind == plat::DriverKind::kNull ? "Recorder" : "OpenGL";
}

IDirect3D9* MakeDirect3D(plat::DriverKind kind, std::string* why) {
  if (kind == plat::DriverKind::kNull) return CreateRecordingDirect3D();
  std::shared_ptr<GlContext> context = CreateSurfacelessContext(why);
  if (!context) {
    *why = "OpenGL tests skipped: " + *why;
    // FAIL() returns only from this helper, so the null return below still runs.
    FailIfEglRequired(*why);
    return nullptr;
  }
  return CreateGlDirect3D(context, OpenGlMachineProfile(*context));
}

}  // namespace gfx9::testing
