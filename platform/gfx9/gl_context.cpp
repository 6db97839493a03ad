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
#include <bit>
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
    if (x_gc_ != nullptr) XFreeGC(x_display_, x_gc_);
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
  bool PutsAreas() const override { return PresentsAreas() && x_gc_ != nullptr; }
  void PutArea(const uint8_t* pixels, int x, int y, int width, int height, bool last) override {
    if (x_gc_ == nullptr || Window() == nullptr) return;
    XImage image{};
    image.width = width;
    image.height = height;
    image.format = ZPixmap;
    // The image only lends the pixels: nothing here frees them.
    image.data = const_cast<char*>(reinterpret_cast<const char*>(pixels));
    image.byte_order = LSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = LSBFirst;
    image.bitmap_pad = 32;
    image.depth = 24;
    image.bytes_per_line = width * 4;
    image.bits_per_pixel = 32;
    image.red_mask = 0xFF0000;
    image.green_mask = 0x00FF00;
    image.blue_mask = 0x0000FF;
    if (XInitImage(&image) == 0) return;
    XPutImage(x_display_, x_window_, x_gc_, &image, 0, 0, x, y, unsigned(width), unsigned(height));
    if (last) XFlush(x_display_);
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
    if (TakesPixelsAsRead(display, x_window_)) x_gc_ = XCreateGC(display, x_window_, 0, nullptr);
  }
  // A window of 24-bit true colour whose server keeps 32 bits a pixel, least significant byte
  // first, red to blue from the top: the pixels OpenGL reads as blue, green, red and alpha on
  // this (little-endian) machine are its own.
  static bool TakesPixelsAsRead(Display* display, ::Window window) {
    if constexpr (std::endian::native != std::endian::little) return false;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.depth != 24 ||
        attributes.visual == nullptr || attributes.visual->red_mask != 0xFF0000 ||
        attributes.visual->green_mask != 0x00FF00 || attributes.visual->blue_mask != 0x0000FF ||
        ImageByteOrder(display) != LSBFirst)
      return false;
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    bool found = false;
    for (int i = 0; i < count; ++i)
      found = found || (formats[i].depth == 24 && formats[i].bits_per_pixel == 32 &&
                        formats[i].scanline_pad == 32);
    if (formats != nullptr) XFree(formats);
    return found;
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
  // Where the window takes the pixels OpenGL reads as they are (PutsAreas).
  GC x_gc_ = nullptr;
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
