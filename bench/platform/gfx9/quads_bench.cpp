// 10,000 2D quads per frame through the front end, the way the engine's 2D batch sends them
// (a locked dynamic vertex buffer, 255 quads per indexed draw): CPU time per quad on the
// recorder, frame time on the OpenGL backend, and beside it a direct OpenGL draw of the same
// quads with the same batching; and the quads through a pixel program (the 2D batch's mode
// 5) with a constant change every 100 quads, beside the fixed-function path with the same
// batches in the same run (target: within 1.3x).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/shader/shader_assembler.h"
#include "platform/gfx9/direct3d.h"
#include "platform/gfx9/gl_backend.h"
#include "platform/gfx9/gl_context.h"

namespace gfx9 {
namespace {

// At 255 quads a draw this makes 40 draws: 39 full batches hold 9,945 quads and the last one holds
// 55.
constexpr int kQuads = 10000;
constexpr int kQuadsPerBatch = 255;
constexpr UINT kWidth = 1280;
constexpr UINT kHeight = 720;
constexpr UINT kTextureSize = 16;

// The offsets 0, 16 and 20 of position, color and u are written out as numbers in QuadScene's
// declaration and in the attribute pointers of BM_OpenGLDirectQuads, so a change of layout has to
// reach both. One vertex is 28 bytes.
struct Vertex {
  float x, y, z, w;
  D3DCOLOR color;
  float u, v;
};

struct Quad {
  float x, y;
  D3DCOLOR color;
};

// The fixed seed gives each benchmark the same quads in the same order, which keeps their times
// comparable. Taking 16 off the ranges keeps a whole quad inside the target: x stops at 1263 and y
// at 703.
std::vector<Quad> MakeQuads() {
  std::vector<Quad> quads;
  uint32_t seed = 12345;
  auto next = [&seed] {
    // The unsigned multiply wraps at 32 bits, which serves as the generator's modulus. The low
    // eight bits are dropped because they repeat after short periods.
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  quads.reserve(kQuads);
  for (int i = 0; i < kQuads; ++i) {
    quads.push_back({static_cast<float>(next() % (kWidth - 16)),
                     static_cast<float>(next() % (kHeight - 16)),
                     0x80000000u | (next() & 0xFFFFFF)});
  }
  return quads;
}

// A quad at (100, 40) covers 99.5 to 115.5 across and 39.5 to 55.5 down. Direct3D 9 puts pixel
// centres at whole coordinates, so the half-pixel shift lines the 16 texels up with 16 pixels. The
// corners go top left, top right, bottom left, bottom right, the order QuadIndices relies on.
void WriteQuad(Vertex* v, const Quad& q) {
  const float l = q.x - 0.5f, t = q.y - 0.5f, r = l + 16, b = t + 16;
  v[0] = {l, t, 0, 1, q.color, 0, 0};
  v[1] = {r, t, 0, 1, q.color, 1, 0};
  v[2] = {l, b, 0, 1, q.color, 0, 1};
  v[3] = {r, b, 0, 1, q.color, 1, 1};
}

// Quad 1 gives 4, 5, 6, 6, 5, 7: two triangles with the same winding that share an edge. The
// highest index of a full batch is 1019, well within 16 bits.
std::vector<uint16_t> QuadIndices() {
  std::vector<uint16_t> indices;
  for (uint16_t q = 0; q < kQuadsPerBatch; ++q) {
    const uint16_t b = static_cast<uint16_t>(q * 4);
    indices.insert(indices.end(), {b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2),
                                   static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 1),
                                   static_cast<uint16_t>(b + 3)});
  }
  return indices;
}

// A device with the 2D batch's resources: declaration, dynamic vertex buffer, quad indices,
// a texture, stage 0 MODULATE and alpha blending.
class QuadScene {
 public:
  // Takes over the caller's reference to d3d, which may be null. If no device is made, the other
  // members stay null and Ready() reports false.
  explicit QuadScene(IDirect3D9* d3d) : d3d_(d3d) {
    D3DPRESENT_PARAMETERS params{};
    params.BackBufferWidth = kWidth;
    params.BackBufferHeight = kHeight;
    params.BackBufferFormat = D3DFORMAT::D3DFMT_A8R8G8B8;
    params.Windowed = 1;
    if (!d3d_ || FAILED(d3d_->CreateDevice(0, D3DDEVTYPE::D3DDEVTYPE_HAL, nullptr, 0x46, &params,
                                           &device_))) {
      return;
    }
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITIONT, 0},
                                          {0, 16, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                          {0, 20, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                          D3DDECL_END};
    device_->CreateVertexDeclaration(elements, &declaration_);
    // Room for exactly one full batch, 28,560 bytes, which DrawFrame refills for each draw. The
    // dynamic usage is what allows its discarding lock.
    device_->CreateVertexBuffer(sizeof(Vertex) * 4 * kQuadsPerBatch,
                                D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL::D3DPOOL_DEFAULT,
                                &vertices_, nullptr);
    const std::vector<uint16_t> indices = QuadIndices();
    device_->CreateIndexBuffer(static_cast<UINT>(indices.size() * 2), 0, D3DFORMAT::D3DFMT_INDEX16,
                               D3DPOOL::D3DPOOL_MANAGED, &indices_, nullptr);
    void* data = nullptr;
    indices_->Lock(0, 0, &data, 0);
    std::memcpy(data, indices.data(), indices.size() * 2);
    indices_->Unlock();
    device_->CreateTexture(kTextureSize, kTextureSize, 1, 0, D3DFORMAT::D3DFMT_A8R8G8B8,
                           D3DPOOL::D3DPOOL_MANAGED, &texture_, nullptr);
    D3DLOCKED_RECT locked;
    texture_->LockRect(0, &locked, nullptr, 0);
    for (UINT y = 0; y < kTextureSize; ++y) {
      // Rows are stepped by Pitch, which can be larger than the 64 bytes of texels in a row. Red
      // grows with x and green with y, so texel (3, 2) is 0xFF302000.
      auto* row =
          reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch);
      for (UINT x = 0; x < kTextureSize; ++x) row[x] = 0xFF000000u | (x * 16) << 16 | (y * 16) << 8;
    }
    texture_->UnlockRect(0);
    using enum D3DRENDERSTATETYPE;
    using enum D3DTEXTURESTAGESTATETYPE;
    device_->SetVertexDeclaration(declaration_);
    device_->SetStreamSource(0, vertices_, 0, sizeof(Vertex));
    device_->SetIndices(indices_);
    device_->SetTexture(0, texture_);
    // The first arguments stay at Direct3D's default, the texture, so the stage yields texture
    // times diffuse in colour and alpha, the same product the fragment shader of
    // BM_OpenGLDirectQuads computes.
    device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device_->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device_->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
  }
  ~QuadScene() {
    for (Unknown* object : std::initializer_list<Unknown*>{
             pixel_shader_, texture_, indices_, vertices_, declaration_, device_, d3d_}) {
      if (object) object->Release();
    }
  }
  bool Ready() const { return device_ && texture_; }
  IDirect3DDevice9* Device() const { return device_; }

  // The 2D batch's mode-5 program: texture x diffuse x c0.
  bool MakePixelProgram() {
    // Needs a device, so check Ready() first. This only creates the program; UsePixelProgram binds
    // it, and DrawFrame gives c0 its values when change_constant is true.
    const fixtures::AssembledShader assembled = fixtures::AssembleShader(
        "ps_2_0\n"
        "dcl t0.xy\n"
        "dcl v0\n"
        "dcl_2d s0\n"
        "texld r0, t0, s0\n"
        "mul r0, r0, v0\n"
        "mul r0, r0, c0\n"
        "mov oC0, r0\n");
    return assembled.ok() && SUCCEEDED(device_->CreatePixelShader(
                                 assembled.code.data(), &pixel_shader_, assembled.code.size()));
  }
  // Binds the pixel program (true) or the fixed-function path (false).
  void UsePixelProgram(bool use) { device_->SetPixelShader(use ? pixel_shader_ : nullptr); }

  // Draws the quads in draws of `per_draw`; with `change_constant`, c0 takes a new value
  // before every draw.
  void DrawFrame(const std::vector<Quad>& quads, size_t per_draw = kQuadsPerBatch,
                 bool change_constant = false) {
    // per_draw must lie between 1 and kQuadsPerBatch: with 0 the loop would not advance, and a
    // larger batch would run past the vertex and index buffers.
    device_->BeginScene();
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    for (size_t first = 0; first < quads.size(); first += per_draw) {
      const size_t count = std::min<size_t>(per_draw, quads.size() - first);
      if (change_constant) {
        // The shade runs from 0.5 to just under 1 and starts over every 512 quads: first = 300
        // gives about 0.793, first = 600 about 0.586. Alpha stays 1, so the blending is the same
        // as on the fixed-function path.
        const float shade = 0.5f + static_cast<float>(first % 512) / 1024.0f;
        const float c0[4] = {shade, shade, 1.0f, 1.0f};
        device_->SetPixelShaderConstantF(0, c0, 1);
      }
      void* data = nullptr;
      // Discarding lets the driver hand out fresh storage, so batches already queued keep their
      // vertices. Each batch is written from the start of the buffer, hence the zero base vertex
      // and start index in the draw.
      vertices_->Lock(0, 0, &data, D3DLOCK_DISCARD);
      auto* v = static_cast<Vertex*>(data);
      for (size_t i = 0; i < count; ++i) WriteQuad(v + 4 * i, quads[first + i]);
      vertices_->Unlock();
      device_->DrawIndexedPrimitive(D3DPRIMITIVETYPE::D3DPT_TRIANGLELIST, 0, 0,
                                    static_cast<UINT>(count * 4), 0, static_cast<UINT>(count * 2));
    }
    device_->EndScene();
    device_->Present(nullptr, nullptr, nullptr, nullptr);
  }

 private:
  IDirect3D9* d3d_;
  IDirect3DDevice9* device_ = nullptr;
  IDirect3DVertexDeclaration9* declaration_ = nullptr;
  IDirect3DVertexBuffer9* vertices_ = nullptr;
  IDirect3DIndexBuffer9* indices_ = nullptr;
  IDirect3DTexture9* texture_ = nullptr;
  IDirect3DPixelShader9* pixel_shader_ = nullptr;
};

void BM_RecorderQuads(benchmark::State& state) {
  const std::vector<Quad> quads = MakeQuads();
  QuadScene scene(CreateRecordingDirect3D());
  if (!scene.Ready()) {
    state.SkipWithError("recording device not created");
    return;
  }
  for (auto _ : state) {
    scene.DrawFrame(quads);
    // Without this the log would keep the calls of past frames and grow with the iteration count.
    // Clearing it is part of the measured time.
    scene.Device()->Log().Clear();
  }
  state.SetItemsProcessed(state.iterations() * kQuads);
  // Rate and invert together turn the count into time per quad. The value is in seconds, so 50 ns
  // is held as 0.00000005 and printed with a unit prefix.
  state.counters["ns_per_quad"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kQuads,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RecorderQuads)->Unit(benchmark::kMicrosecond);

std::shared_ptr<GlContext> Context(std::string* why) {
  // Made on the first call and kept until the process ends, so the OpenGL benchmarks below all
  // draw on this one context.
  static std::shared_ptr<GlContext> context = CreateSurfacelessContext(why);
  return context;
}

void BM_OpenGLFrontEndQuads(benchmark::State& state) {
  std::string why;
  std::shared_ptr<GlContext> context = Context(&why);
  if (!context) {
    state.SkipWithError(why.c_str());
    return;
  }
  const std::vector<Quad> quads = MakeQuads();
  QuadScene scene(CreateGlDirect3D(context, OpenGlMachineProfile(*context)));
  if (!scene.Ready()) {
    state.SkipWithError("OpenGL device not created");
    return;
  }
  for (auto _ : state) {
    scene.DrawFrame(quads);
    // Waits for the rendering to end; without it an iteration could time little more than the
    // queuing of commands.
    glFinish();
  }
  state.SetItemsProcessed(state.iterations() * kQuads);
}
BENCHMARK(BM_OpenGLFrontEndQuads)->Unit(benchmark::kMillisecond)->UseRealTime();

// Frames of the quads in draws of 100, through the mode-5 pixel program with c0 changed
// before every draw and through the fixed-function path, alternately in each iteration;
// the counters give each path's frame time and their ratio.
void BM_OpenGLPixelProgramBesideFixedFunctionQuads(benchmark::State& state) {
  std::string why;
  std::shared_ptr<GlContext> context = Context(&why);
  if (!context) {
    state.SkipWithError(why.c_str());
    return;
  }
  // Both paths use this batch size, 100 draws a frame instead of 40, so their ratio shows the cost
  // of the program and its constants and not of a different batching.
  constexpr size_t kPerConstant = 100;
  const std::vector<Quad> quads = MakeQuads();
  QuadScene scene(CreateGlDirect3D(context, OpenGlMachineProfile(*context)));
  if (!scene.Ready() || !scene.MakePixelProgram()) {
    state.SkipWithError("OpenGL device or pixel program not created");
    return;
  }
  using Clock = std::chrono::steady_clock;
  Clock::duration fixed{}, program{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    scene.UsePixelProgram(false);
    scene.DrawFrame(quads, kPerConstant);
    glFinish();
    const Clock::time_point middle = Clock::now();
    scene.UsePixelProgram(true);
    scene.DrawFrame(quads, kPerConstant, true);
    glFinish();
    fixed += middle - start;
    program += Clock::now() - middle;
  }
  const double iterations = static_cast<double>(state.iterations());
  const double fixed_ms = std::chrono::duration<double, std::milli>(fixed).count() / iterations;
  const double program_ms = std::chrono::duration<double, std::milli>(program).count() / iterations;
  state.counters["fixed_function_ms"] = fixed_ms;
  state.counters["pixel_program_ms"] = program_ms;
  state.counters["program_vs_fixed"] = fixed_ms > 0 ? program_ms / fixed_ms : 0;
}
BENCHMARK(BM_OpenGLPixelProgramBesideFixedFunctionQuads)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same quads drawn with plain OpenGL: one program, one streamed vertex buffer per batch
// of 255 quads, one indexed draw each, into a framebuffer object of the same size.
void BM_OpenGLDirectQuads(benchmark::State& state) {
  std::string why;
  std::shared_ptr<GlContext> context = Context(&why);
  // The GL calls below go straight to the current context, so it has to be this one before the
  // first of them.
  if (!context || !context->MakeCurrent()) {
    state.SkipWithError(why.c_str());
    return;
  }
  // Adding 0.5 undoes the shift made by WriteQuad, since OpenGL's pixel centres lie at halves. The
  // left edge at 99.5 becomes 100 / 1280 * 2 - 1 = -0.84375, and the top edge at 39.5 becomes 1 -
  // 40 / 720 * 2, about 0.889.
  const char* vs_source = R"(#version 330 core
layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aTexCoord;
uniform vec2 uSize;
out vec4 vColor;
out vec2 vTexCoord;
void main() {
  gl_Position = vec4((aPosition.x + 0.5) / uSize.x * 2.0 - 1.0,
                     1.0 - (aPosition.y + 0.5) / uSize.y * 2.0, aPosition.z, 1.0);
  vColor = aColor;
  vTexCoord = aTexCoord;
})";
  const char* fs_source = R"(#version 330 core
in vec4 vColor;
in vec2 vTexCoord;
uniform sampler2D uTexture;
out vec4 oColor;
void main() { oColor = texture(uTexture, vTexCoord) * vColor; })";
  auto compile = [&](GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
  };
  const GLuint program = glCreateProgram();
  const GLuint vs = compile(GL_VERTEX_SHADER, vs_source);
  const GLuint fs = compile(GL_FRAGMENT_SHADER, fs_source);
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLuint vao, vbo, ebo, fbo, target, texture;
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &vbo);
  glGenBuffers(1, &ebo);
  glGenFramebuffers(1, &fbo);
  glGenTextures(1, &target);
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, target);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
  std::vector<uint32_t> texels(kTextureSize * kTextureSize);
  for (UINT y = 0; y < kTextureSize; ++y) {
    for (UINT x = 0; x < kTextureSize; ++x) {
      texels[y * kTextureSize + x] = 0xFF000000u | (x * 16) << 16 | (y * 16) << 8;
    }
  }
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTextureSize, kTextureSize, 0, GL_BGRA, GL_UNSIGNED_BYTE,
               texels.data());
  // The texture has a single level, while GL's defaults expect a full mipmap chain and would treat
  // it as incomplete. Nearest filtering matches Direct3D 9's default point sampling.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // The vertex array comes first because it records the element buffer binding and the attribute
  // setup made while it is bound.
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo);
  const std::vector<uint16_t> indices = QuadIndices();
  glUseProgram(program);
  glUniform2f(glGetUniformLocation(program, "uSize"), kWidth, kHeight);
  glViewport(0, 0, kWidth, kHeight);
  // With the upper-left origin, clip y = 1 lands in the target's first row, so the picture is
  // stored top row first, as in Direct3D.
  glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  const std::vector<Quad> quads = MakeQuads();
  std::vector<Vertex> batch(4 * kQuadsPerBatch);
  for (auto _ : state) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    for (size_t first = 0; first < quads.size(); first += kQuadsPerBatch) {
      const size_t count = std::min<size_t>(kQuadsPerBatch, quads.size() - first);
      for (size_t i = 0; i < count; ++i) WriteQuad(&batch[4 * i], quads[first + i]);
      // Specifying the whole store anew lets the driver give fresh memory while earlier draws
      // still read the old one, the counterpart of the discarding lock in QuadScene::DrawFrame.
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * 4 * sizeof(Vertex)),
                   batch.data(), GL_STREAM_DRAW);
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
      glEnableVertexAttribArray(1);
      // A D3DCOLOR lies in memory as blue, green, red, alpha; GL_BGRA puts the channels back in
      // order for the shader. GL accepts that size only with normalized values.
      glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                            reinterpret_cast<const void*>(16));
      glEnableVertexAttribArray(2);
      glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                            reinterpret_cast<const void*>(20));
      // Twelve bytes are the six 16-bit indices of one quad, so the last batch of 55 sends 660
      // bytes from the front of the full list.
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * 12), indices.data(),
                   GL_STREAM_DRAW);
      glDrawElementsBaseVertex(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_SHORT,
                               nullptr, 0);
    }
    glFinish();
  }
  state.SetItemsProcessed(state.iterations() * kQuads);
  // The shared context outlives this function, so its objects have to be deleted by hand. The
  // program is still in use here, and GL puts off its deletion until it is no longer current.
  glDeleteTextures(1, &texture);
  glDeleteTextures(1, &target);
  glDeleteFramebuffers(1, &fbo);
  glDeleteBuffers(1, &ebo);
  glDeleteBuffers(1, &vbo);
  glDeleteVertexArrays(1, &vao);
  glDeleteProgram(program);
}
BENCHMARK(BM_OpenGLDirectQuads)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace gfx9
