// EGL surfaceless and SDL2 window contexts. The X headers' names stay in this file, which is
// built outside the unity batches.
#include "platform/gfx9/gl_context.h"

// libepoxy's headers go first: they define what the EGL headers would define again.
#include <epoxy/glx.h>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL.h>
#include <SDL_syswm.h>

#include <atomic>
#include <cstring>

namespace gfx9 {
namespace {

struct GlVersion {
  int major, minor;
};
constexpr GlVersion kVersions[] = {{4, 5}, {3, 3}};

class SurfacelessContext final : public GlContext {
 public:
  SurfacelessContext(EGLDisplay display, EGLContext context)
      : display_(display), context_(context) {}
  ~SurfacelessContext() override {
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
    // The display stays initialised: EGL counts nothing, and other contexts may share it.
  }
  // A thread holds the current context of one window-system interface at a time: a window's
  // context still current on it (SDL's, through GLX) is let go first.
  bool MakeCurrent() override {
    if (SDL_GL_GetCurrentContext() != nullptr)
      SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr);
    return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
  }
  bool HasWindow() const override { return false; }
  void SwapWindow() override {}
  void DrawableSize(int* width, int* height) const override { *width = *height = 0; }

 private:
  EGLDisplay display_;
  EGLContext context_;
};

// The window is reached through its id: the window layer may destroy it while the device
// still holds resources (a close), and a destroyed window's pointer must not reach SDL.
class WindowContext final : public GlContext {
 public:
  WindowContext(SDL_Window* window, SDL_GLContext context)
      : windowId_(SDL_GetWindowID(window)), context_(context) {}
  ~WindowContext() override {
    if (x_display_ != nullptr) SDL_DelEventWatch(&WindowContext::WatchEvent, this);
    SDL_GL_DeleteContext(context_);
  }
  // False once the window is gone: the device then makes no more GL calls.
  // A surfaceless context still current on the thread is let go first (see above).
  bool MakeCurrent() override {
    SDL_Window* window = Window();
    if (window == nullptr) return false;
    if (eglGetCurrentContext() != EGL_NO_CONTEXT && SDL_GL_GetCurrentContext() != context_)
      eglMakeCurrent(eglGetCurrentDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    return SDL_GL_MakeCurrent(window, context_) == 0;
  }
  bool HasWindow() const override { return true; }
  void SwapWindow() override {
    shown_whole_ = true;
    if (SDL_Window* window = Window()) SDL_GL_SwapWindow(window);
  }
  // Not while the window system may have lost what the window showed (uncovered, shown
  // again, resized) since the last whole present.
  bool PresentsAreas() const override { return x_display_ != nullptr && shown_whole_; }
  void PresentArea(int x, int y, int width, int height) override {
    if (x_display_ != nullptr && Window() != nullptr)
      glXCopySubBufferMESA(x_display_, x_window_, x, y, width, height);
  }
  // With its context current: where SDL made it through GLX on an X window (no EGL context is
  // current then) and GLX copies a rectangle of the back buffer to the window
  // (GLX_MESA_copy_sub_buffer), areas are shown that way.
  void FindAreaCopy() {
    SDL_Window* window = Window();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) ||
        info.subsystem != SDL_SYSWM_X11 || eglGetCurrentContext() != EGL_NO_CONTEXT ||
        glXGetCurrentContext() == nullptr)
      return;
    Display* display = info.info.x11.display;
    if (!epoxy_has_glx_extension(display, DefaultScreen(display), "GLX_MESA_copy_sub_buffer"))
      return;
    x_display_ = display;
    x_window_ = info.info.x11.window;
    SDL_AddEventWatch(&WindowContext::WatchEvent, this);
  }
  void DrawableSize(int* width, int* height) const override {
    *width = *height = 0;
    if (SDL_Window* window = Window()) SDL_GL_GetDrawableSize(window, width, height);
  }

 private:
  SDL_Window* Window() const { return SDL_GetWindowFromID(windowId_); }
  // Sees the window's events as they are queued (on the thread that pumps them).
  static int WatchEvent(void* self, SDL_Event* event) {
    auto* context = static_cast<WindowContext*>(self);
    if (event->type == SDL_WINDOWEVENT && event->window.windowID == context->windowId_) {
      switch (event->window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          context->shown_whole_ = false;
          break;
        default:
          break;
      }
    }
    return 1;
  }

  Uint32 windowId_;
  SDL_GLContext context_;
  Display* x_display_ = nullptr;
  ::Window x_window_ = 0;
  // The window shows the last frame presented: it was presented whole and nothing was lost
  // since.
  std::atomic<bool> shown_whole_{false};
};

bool HasExtension(const char* list, const char* name) {
  if (!list) return false;
  const size_t length = std::strlen(name);
  for (const char* p = std::strstr(list, name); p; p = std::strstr(p + 1, name)) {
    if ((p == list || p[-1] == ' ') && (p[length] == ' ' || p[length] == '\0')) return true;
  }
  return false;
}

}  // namespace

std::unique_ptr<GlContext> CreateSurfacelessContext(std::string* error) {
  const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!HasExtension(client, "EGL_MESA_platform_surfaceless")) {
    *error = "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)";
    return nullptr;
  }
  auto get_display = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
      eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!get_display) {
    *error = "eglGetPlatformDisplayEXT is missing";
    return nullptr;
  }
  EGLDisplay display = get_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  EGLint major = 0, minor = 0;
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
    *error = "the EGL surfaceless display cannot be initialised";
    return nullptr;
  }
  const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
  if (!HasExtension(extensions, "EGL_KHR_surfaceless_context") ||
      !HasExtension(extensions, "EGL_KHR_no_config_context") || !eglBindAPI(EGL_OPENGL_API)) {
    *error = "EGL offers no surfaceless OpenGL context";
    return nullptr;
  }
  for (const GlVersion& version : kVersions) {
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                 version.major,
                                 EGL_CONTEXT_MINOR_VERSION,
                                 version.minor,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                 EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                 EGL_NONE};
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT) continue;
    auto result = std::make_unique<SurfacelessContext>(display, context);
    if (result->MakeCurrent()) return result;
  }
  *error = "EGL cannot create an OpenGL 3.3 core context";
  return nullptr;
}

std::unique_ptr<GlContext> CreateWindowContext(plat::NativeWindow native, std::string* error) {
  auto* window = static_cast<SDL_Window*>(native.handle);
  if (!window) {
    *error = "no window";
    return nullptr;
  }
  for (const GlVersion& version : kVersions) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, version.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, version.minor);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) continue;
    auto result = std::make_unique<WindowContext>(window, context);
    if (result->MakeCurrent()) {
      result->FindAreaCopy();
      return result;
    }
  }
  *error = std::string("SDL cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
  return nullptr;
}

}  // namespace gfx9
