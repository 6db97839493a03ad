// The program's Direct3D driver.
#include "platform/gfx9/driver_choice.h"

#include <memory>

#include "platform/gfx9/direct3d.h"
#include "platform/gfx9/gl_backend.h"
#include "platform/gfx9/gl_context.h"
#include "platform/gfx9/recording_backend.h"

namespace gfx9 {

// Picks and installs the driver: a window, or a headless request for the real kind, tries for an
// OpenGL context, and otherwise or on failure the recording backend is installed. The factory
// lambda holds a shared pointer to the context, so every device it makes draws through that one
// context, which lives at least as long as the factory or a copy of it.
plat::DriverKind InstallDriverForWindow(plat::NativeWindow window, plat::DriverKind headless,
                                        std::string* error) {
  error->clear();
  std::string why;
  std::shared_ptr<GlContext> context;
  // Stays null when no context was tried, which separates a null driver by choice from a failed
  // attempt that has to fill *error.
  const char* surface = nullptr;
  if (window) {
    context = CreateWindowContext(window, &why);
    surface = "window";
  } else if (headless == plat::DriverKind::kReal) {
    context = CreateSurfacelessContext(&why);
    surface = "surfaceless";
  }
  if (context) {
    InstallDriver(OpenGlMachineProfile(*context),
                  [context](const D3DPRESENT_PARAMETERS&) -> std::unique_ptr<Backend> {
                    // The reason is dropped here; CreateDevice reports a null backend as
                    // D3DERR_NOTAVAILABLE.
                    std::string unused;
                    return GlBackend::Create(context, &unused);
                  });
    return plat::DriverKind::kReal;
  }
  if (surface) *error = std::string("OpenGL ") + surface + " context: " + why;
  InstallDriver(DefaultMachineProfile(),
                [](const D3DPRESENT_PARAMETERS&) -> std::unique_ptr<Backend> {
                  return std::make_unique<RecordingBackend>(RecordingBackend::CallLogMode::kNone);
                });
  return plat::DriverKind::kNull;
}

}  // namespace gfx9
