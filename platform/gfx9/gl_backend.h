// The OpenGL backend: resources as OpenGL textures and renderbuffers, render targets through
// framebuffer objects, the fixed-function 2D path as a generated program, readback with
// glReadPixels and presentation by a flipped blit. Direct3D 9 conventions hold: top-left
// origin (row 0 of every image is its top row), depth range 0..1, pixel centres on integers.
// The thread that creates the backend renders; resources made on other threads get their
// OpenGL objects at that thread's next call.
#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include "platform/gfx9/backend.h"
#include "platform/gfx9/direct3d.h"
#include "platform/gfx9/fixed_function.h"
#include "platform/gfx9/gl_context.h"
#include "platform/gfx9/gl_vertex_input.h"

struct SDL_Cursor;

namespace gfx9 {

// Which sRGB forms of the formats the context offers, with sampler-side decoding switched
// per sampler: the 8-bit colour formats, one-channel L8, the S3TC blocks.
struct GlSrgbForms {
  bool color = false, luminance = false, blocks = false;
};

// What the backend did, for tests and benchmarks: programs linked (fixed-function sides and
// programs alike) and uploads of a program's constant files (one per file that changed).
struct GlBackendCounters {
  uint64_t programs_linked = 0;
  uint64_t constant_uploads = 0;
};

class GlBackend final : public Backend {
 public:
  // A backend on the context (made current here); null with the reason in *error when the
  // context lacks what the backend needs (OpenGL 3.3, clip control, the program).
  static std::unique_ptr<GlBackend> Create(std::shared_ptr<GlContext> context, std::string* error);
  ~GlBackend() override;

  bool Rasterizes() const override { return true; }
  bool RunHandedOverWork() override { return OnRenderThread() && Ready(); }
  void SetPixelWorkSkipped(bool skipped) override { pixel_work_skipped_ = skipped; }
  bool IsPixelWorkSkipped() const override { return pixel_work_skipped_; }
  bool CreateSurface(IDirect3DSurface9& surface) override;
  bool CreateTexture(IDirect3DBaseTexture9& texture) override;
  void DestroyResource(Resource& resource) override;
  void UpdateLevel(IDirect3DBaseTexture9& texture, uint32_t level, uint32_t face) override;
  // Programs the GLSL translators run are accepted (and compiled at once on the rendering
  // thread, so that a program the driver cannot build fails its creation).
  std::optional<shader::ShaderRefusal> CreateShader(ShaderResource& shader, bool pixel) override;
  bool Clear(const DeviceState& state, DWORD count, const D3DRECT* rects, DWORD flags,
             D3DCOLOR color, float z, DWORD stencil) override;
  void Draw(const DeviceState& state, const DrawCall& call) override;
  bool ReadSurface(IDirect3DSurface9& source, IDirect3DSurface9& dest) override;
  bool StretchRect(IDirect3DSurface9& source, const RECT& source_rect, IDirect3DSurface9& dest,
                   const RECT& dest_rect, D3DTEXTUREFILTERTYPE filter) override;
  bool ColorFill(IDirect3DSurface9& surface, const RECT& rect, D3DCOLOR color) override;
  // Where the window can show a rectangle alone (GlContext::PresentArea), a present of areas
  // copies only their rectangles to the window.
  HRESULT Present(IDirect3DSurface9& back_buffer, const RectSet* areas) override;
  // The device cursor is the window system's colour cursor (none without a video system).
  void SetCursorImage(const uint8_t* argb, uint32_t pitch, uint32_t width, uint32_t height,
                      uint32_t hot_x, uint32_t hot_y) override;
  void ShowCursor(bool show) override;
  // Through the fragment-shader invocations query where the context has pipeline statistics.
  bool BeginInvocationSpan() override;
  std::vector<uint64_t> EndInvocationSpans() override;

  const GlBackendCounters& Counters() const { return counters_; }

 private:
  struct CursorDeleter {
    void operator()(SDL_Cursor* cursor) const;
  };
  struct Attachment {
    GLuint name = 0;
    GLenum target = 0;
    GLint level = 0;
    bool operator==(const Attachment&) const = default;
  };
  // Values a program's uniform array was last given, so that a draw uploads only changes.
  template <class T>
  struct UniformCache {
    GLint location = -1;
    std::vector<T> values;
    bool valid = false;
  };
  struct Program {
    GLuint id = 0;
    GLint viewport = -1, wvp = -1, world = -1, view = -1, depth_range = -1, tfactor = -1,
          alpha_ref = -1, constant = -1, clip_plane = -1, fog = -1, fog_color = -1;
    // Programs' constant files: float, int and bool, pixel side then vertex side.
    UniformCache<std::array<float, 4>> pixel_f, vertex_f;
    UniformCache<std::array<int32_t, 4>> pixel_i, vertex_i;
    UniformCache<int32_t> pixel_b, vertex_b;
    // The texture type each sampler of a pixel program is read as
    // (shader::SamplerTextureType, 0 unused).
    std::array<uint8_t, kSamplerCount> sampler_types{};
    bool pixel_program = false;
    // A vertex program's inputs, by the declaration's elements.
    std::vector<GlVertexInput> vertex_inputs;
  };
  // A program is a vertex side and a pixel side: a vertex program (its serial) or the
  // fixed-function vertex side, a pixel program or the fixed-function stages of `fixed`,
  // whose alpha test, vertex kind and fog fields hold for both kinds of pixel side.
  // A vertex side for draws that clip by planes writes the clip distances; the others write
  // none (see kClipDistanceDeclarations).
  struct ProgramKey {
    uint32_t vertex_shader = 0;
    uint32_t pixel_shader = 0;
    FixedFunctionKey fixed;
    bool clip_planes = false;
    // Samplers of a pixel program that hold depth-format 2D textures (read by comparison).
    uint16_t compare_samplers = 0;
    bool operator==(const ProgramKey&) const = default;
  };
  struct ProgramKeyHash {
    size_t operator()(const ProgramKey& key) const {
      return key.fixed.Hash() ^ (static_cast<size_t>(key.vertex_shader) * 0x9E3779B97F4A7C15ull) ^
             (static_cast<size_t>(key.pixel_shader) << 20) ^ (key.clip_planes ? 1ull << 63 : 0) ^
             (static_cast<size_t>(key.compare_samplers) << 44);
    }
  };
  // The sampler states a sampler object was last given, and the kind of texture (its
  // BackendHandle::aux) they were set for: a cube clamps at its face edges whatever the states.
  struct SamplerCache {
    std::array<DWORD, kSamplerStateCount> states{};
    uint32_t kind = 0;
    bool compare = false;
    // Read by point sampling whatever its filters: the texture holds one colour (OneColour).
    bool point = false;
    bool valid = false;
  };

  // Work asked for on another thread (resources made by loader threads), done by the thread
  // that renders at its next call.
  struct PendingWork {
    enum class Kind { kCreateSurface, kCreateTexture, kUpdateLevel } kind;
    Resource* resource;
    uint32_t level, face;
  };

  explicit GlBackend(std::shared_ptr<GlContext> context);
  bool OnRenderThread() const { return std::this_thread::get_id() == render_thread_; }
  void Defer(const PendingWork& work);
  // Runs deferred work; true when the context is current on this thread.
  bool Ready();
  bool MakeSurface(IDirect3DSurface9& surface);
  bool MakeTexture(IDirect3DBaseTexture9& texture);
  void UploadLevel(IDirect3DBaseTexture9& texture, uint32_t level, uint32_t face);
  void DeleteObject(const BackendHandle& handle);
  bool Initialize(std::string* error);
  // StretchRect's copy without scaling between images of one format; false when it cannot.
  bool CopyImage(IDirect3DSurface9& source, const RECT& source_rect, IDirect3DSurface9& dest,
                 const RECT& dest_rect);
  Attachment AttachmentOf(const IDirect3DSurface9* surface) const;
  void Attach(GLenum target, GLenum point, const Attachment& attachment);
  // Binds the device's render targets to the draw framebuffer.
  bool BindTargets(const DeviceState& state);
  // Binds one surface alone as colour (or depth) attachment of a framebuffer.
  bool BindSingle(GLuint framebuffer, IDirect3DSurface9& surface);
  void UploadPlainSurface(IDirect3DSurface9& surface);
  // `cuts`: the rectangles draws are cut to (DeviceState::CutRects), scissored to their
  // bounds; none when nothing cuts them.
  void ApplyStates(const DeviceState& state, const RectSet* cuts);
  // Binds a texture to unit `unit` and brings the unit's sampler object to the states of
  // sampler `unit`.
  void BindTexture(const DeviceState& state, uint32_t unit, const IDirect3DBaseTexture9& texture);
  // The samplers whose bound texture is a depth-format 2D texture, bit per sampler.
  static uint16_t CompareSamplers(const DeviceState& state);
  // The program for a pair of sides, made and cached on first use; null when it cannot be
  // built (it stays in the cache without a name, so the draws are dropped at once).
  Program* ProgramFor(const ProgramKey& key, const DeviceState& state, std::string* error);
  // Links two compiled stages (and deletes them); the uniform locations filled in.
  bool Link(GLuint vs, GLuint fs, Program* program, std::string* error);
  // Binds the textures a pixel program samples.
  void BindProgramTextures(const DeviceState& state, const Program& program);
  // Uploads the constant files a program reads when they changed since its last draw.
  void UploadConstants(const DeviceState& state, Program& program);

  std::shared_ptr<GlContext> context_;
  std::unique_ptr<SDL_Cursor, CursorDeleter> cursor_;
  bool cursor_shown_ = false;
  bool pixel_work_skipped_ = false;
  GLuint vao_ = 0;
  GLuint index_buffer_ = 0;
  GLuint draw_fbo_ = 0;
  GLuint read_fbo_ = 0;
  std::array<GLuint, kSamplerCount> samplers_{};
  std::array<SamplerCache, kSamplerCount> sampler_cache_{};
  GlSrgbForms srgb_;
  // The pixels of a rectangle a present puts on the window (kept between presents).
  std::vector<uint8_t> area_pixels_;
  bool anisotropy_ = false;
  GlVertexStreams streams_;
  std::unordered_map<ProgramKey, Program, ProgramKeyHash> programs_;
  GlBackendCounters counters_;
  // Whether the context counts fragment-shader invocations; the spans' queries, the last one
  // open while a span runs.
  bool pipeline_statistics_ = false;
  // glCopyImageSubData (OpenGL 4.3 or ARB_copy_image).
  bool copy_image_ = false;
  std::vector<GLuint> invocation_queries_;
  bool invocation_query_open_ = false;
  std::array<Attachment, 5> bound_{};  // colour 0-3, depth
  bool complete_ = false;
  std::thread::id render_thread_;
  std::mutex pending_lock_;
  std::vector<PendingWork> pending_;
  std::vector<BackendHandle> pending_deletes_;
  std::atomic<bool> has_pending_{false};
};

// A Direct3D object whose devices render through OpenGL on the given context. The profile
// is the caller's (OpenGlMachineProfile gives the context's own).
IDirect3D9* CreateGlDirect3D(const std::shared_ptr<GlContext>& context, MachineProfile profile);
// What the context offers, over the default profile: renderer name, texture size, render
// targets, compressed formats, and the desktop and modes of SDL's displays when SDL video
// is running.
MachineProfile OpenGlMachineProfile(GlContext& context);

}  // namespace gfx9
