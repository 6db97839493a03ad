// 2,000 draws a frame switching among 20 vs_3_0/ps_3_0 pairs with 16 constant registers set
// per draw (8 of each stage), through the front end on the OpenGL backend, beside the same
// draws through 20 pre-linked OpenGL programs with direct uniform uploads, alternately in the
// same run (target: within 1.5x). The draws are small quads, so the frame time is the cost
// of switching programs and uploading constants, not of filling pixels.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <epoxy/gl.h>

#include "fixtures/shader/shader_assembler.h"
#include "platform/gfx9/direct3d.h"
#include "platform/gfx9/gl_backend.h"
#include "platform/gfx9/gl_context.h"

namespace gfx9 {
namespace {

// The pair changes at every draw, so a frame makes 2,000 program switches and draws each pair 100
// times.
constexpr int kSwitchDraws = 2000;
constexpr int kSwitchPairs = 20;
constexpr UINT kSwitchSize = 256;
// The GLSL arrays uVC and uPC spell this size out by hand, and the assembled programs reach up to
// c7, so a change here has to be carried into both.
constexpr UINT kSwitchRegisters = 8;  // per stage

// Pair i: the vertex program moves the quad by c0 and hands the pixel program c1 * c2 plus
// one of c3-c7; the pixel program scales it by c0 and adds one of c1-c7.
std::string SwitchVertexText(int pair) {
  // Pair 13 adds c6 (3 + 13 % 5) and, being 10 or more, also scales x by c7. Pairs five apart in
  // the same half share this text, but their pixel programs differ, so no two of the 20 pairs are
  // alike.
  return "vs_3_0\ndcl_position v0\ndcl_position o0\ndcl_texcoord0 o1\n"
         "add o0, v0, c0\nmad r0, c1, c2, c" +
         std::to_string(3 + pair % 5) + (pair >= 10 ? "\nmul r0.x, r0.x, c7.x\n" : "\n") +
         "mov o1, r0\n";
}
std::string SwitchPixelText(int pair) {
  // Pair 9 adds c3 (1 + 9 % 7) and, being odd, multiplies the result by c7. DirectSwitchScene
  // picks its registers by the same arithmetic, and the two must change together.
  return "ps_3_0\ndcl_texcoord0 v0\nmad r0, v0, c0, c" + std::to_string(1 + pair % 7) +
         (pair % 2 ? "\nmul r0, r0, c7\n" : "\n") + "mov oC0, r0\n";
}

// The constants of one draw: an offset in c0, the rest made from the draw's number.
std::array<float, 4 * kSwitchRegisters> SwitchConstants(int draw) {
  // Both stages on both sides receive this same array. 97 shares no factor with the 20 pairs, so a
  // pair meets the same values again only after 1,940 draws. Draw 0 gives the offset (-0.5, 0.5)
  // and 0.04 in c1.x.
  std::array<float, 4 * kSwitchRegisters> values{};
  const float f = static_cast<float>(draw % 97) / 97.0f;
  for (size_t i = 0; i < values.size(); ++i) values[i] = f + static_cast<float>(i) * 0.01f;
  values[0] = f - 0.5f;
  values[1] = 0.5f - f;
  // Zeros here keep the quad's z at 0 and w at 1 once the vertex program has added c0.
  values[2] = values[3] = 0.0f;
  return values;
}

// A quad 1/16 of the target wide at the top left (clip space, w 1).
constexpr float kSwitchQuad[4][4] = {
    {-1, 1, 0, 1}, {-0.875f, 1, 0, 1}, {-1, 0.875f, 0, 1}, {-0.875f, 0.875f, 0, 1}};

// The front end's side: a device with the 20 pairs, the quad's buffer and declaration.
class SwitchScene {
 public:
  // Takes over the caller's reference to d3d, which may be null. An early return leaves ready_
  // false and whatever was already made in the members, where the destructor releases it.
  explicit SwitchScene(IDirect3D9* d3d) : d3d_(d3d) {
    D3DPRESENT_PARAMETERS params{};
    params.BackBufferWidth = kSwitchSize;
    params.BackBufferHeight = kSwitchSize;
    params.BackBufferFormat = D3DFORMAT::D3DFMT_A8R8G8B8;
    params.Windowed = 1;
    if (!d3d_ || FAILED(d3d_->CreateDevice(0, D3DDEVTYPE::D3DDEVTYPE_HAL, nullptr, 0x46, &params,
                                           &device_))) {
      return;
    }
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0},
                                          D3DDECL_END};
    device_->CreateVertexDeclaration(elements, &declaration_);
    device_->CreateVertexBuffer(sizeof kSwitchQuad, 0, 0, D3DPOOL::D3DPOOL_MANAGED, &quad_,
                                nullptr);
    void* data = nullptr;
    quad_->Lock(0, 0, &data, 0);
    std::memcpy(data, kSwitchQuad, sizeof kSwitchQuad);
    quad_->Unlock();
    for (int i = 0; i < kSwitchPairs; ++i) {
      const fixtures::AssembledShader vs = fixtures::AssembleShader(SwitchVertexText(i));
      const fixtures::AssembledShader ps = fixtures::AssembleShader(SwitchPixelText(i));
      // The last argument of both create calls is the code's length in 32-bit words, not bytes.
      if (!vs.ok() || !ps.ok() ||
          FAILED(device_->CreateVertexShader(vs.code.data(), &vertex_[i], vs.code.size())) ||
          FAILED(device_->CreatePixelShader(ps.code.data(), &pixel_[i], ps.code.size()))) {
        return;
      }
    }
    using enum D3DRENDERSTATETYPE;
    // This state is set once and kept by the device; between draws DrawFrame changes only shaders
    // and constants.
    device_->SetVertexDeclaration(declaration_);
    device_->SetStreamSource(0, quad_, 0, sizeof kSwitchQuad[0]);
    device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device_->SetRenderState(D3DRS_ZENABLE, 0);
    ready_ = true;
  }
  // Releases the objects before the device and the device before the interface that made it,
  // skipping pointers an early return left null.
  ~SwitchScene() {
    for (auto* shader : vertex_) {
      if (shader) shader->Release();
    }
    for (auto* shader : pixel_) {
      if (shader) shader->Release();
    }
    for (Unknown* object : std::initializer_list<Unknown*>{quad_, declaration_, device_, d3d_}) {
      if (object) object->Release();
    }
  }
  bool Ready() const { return ready_; }

  // Call it only when Ready() is true. Present belongs to the timed frame, and the caller follows
  // with glFinish to wait for the rendering.
  void DrawFrame() {
    device_->BeginScene();
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    for (int draw = 0; draw < kSwitchDraws; ++draw) {
      const int pair = draw % kSwitchPairs;
      const auto constants = SwitchConstants(draw);
      device_->SetVertexShader(vertex_[pair]);
      device_->SetPixelShader(pixel_[pair]);
      device_->SetVertexShaderConstantF(0, constants.data(), kSwitchRegisters);
      device_->SetPixelShaderConstantF(0, constants.data(), kSwitchRegisters);
      device_->DrawPrimitive(D3DPRIMITIVETYPE::D3DPT_TRIANGLESTRIP, 0, 2);
    }
    device_->EndScene();
    device_->Present(nullptr, nullptr, nullptr, nullptr);
  }

 private:
  IDirect3D9* d3d_;
  IDirect3DDevice9* device_ = nullptr;
  IDirect3DVertexDeclaration9* declaration_ = nullptr;
  IDirect3DVertexBuffer9* quad_ = nullptr;
  std::array<IDirect3DVertexShader9*, kSwitchPairs> vertex_{};
  std::array<IDirect3DPixelShader9*, kSwitchPairs> pixel_{};
  bool ready_ = false;
};

// The direct side, on a context of its own: the same programs written as GLSL by hand,
// linked once, with their constant arrays uploaded by glUniform4fv before each draw.
class DirectSwitchScene {
 public:
  // The GL calls of this class act on whichever context is current, so the caller must make this
  // scene's own context current before building, drawing or destroying it.
  DirectSwitchScene() {
    for (int i = 0; i < kSwitchPairs; ++i) {
      // A pixel is 2/256 wide in clip space, so p.w / 256 is the half-pixel shift between Direct3D
      // 9's pixel centres and OpenGL's; that 256 has to follow kSwitchSize. Negating y puts the
      // top of the picture in the target's first row.
      const std::string vs = std::string(R"(#version 330 core
layout(location = 0) in vec4 aPosition;
uniform vec4 uVC[8];
out vec4 vTexCoord0;
void main() {
  vec4 p = aPosition + uVC[0];
  gl_Position = vec4(p.x + p.w / 256.0, p.w / 256.0 - p.y, p.zw);
  vTexCoord0 = uVC[1] * uVC[2] + uVC[)") +
                             std::to_string(3 + i % 5) + "];\n" +
                             (i >= 10 ? "  vTexCoord0.x *= uVC[7].x;\n" : "") + "}\n";
      const std::string fs = std::string(R"(#version 330 core
in vec4 vTexCoord0;
uniform vec4 uPC[8];
out vec4 oColor;
void main() {
  vec4 r0 = vTexCoord0 * uPC[0] + uPC[)") +
                             std::to_string(1 + i % 7) + "];\n" +
                             (i % 2 ? "  r0 *= uPC[7];\n" : "") + "  oColor = r0;\n}\n";
      programs_[i] = Link(vs, fs);
      if (!programs_[i]) return;
      vertex_constants_[i] = glGetUniformLocation(programs_[i], "uVC");
      pixel_constants_[i] = glGetUniformLocation(programs_[i], "uPC");
    }
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenFramebuffers(1, &fbo_);
    glGenTextures(1, &target_);
    glBindTexture(GL_TEXTURE_2D, target_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSwitchSize, kSwitchSize, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                 nullptr);
    // The framebuffer and the vertex array stay bound for good: a surfaceless context has no
    // default framebuffer to draw to, and DrawFrame binds neither.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target_, 0);
    glViewport(0, 0, kSwitchSize, kSwitchSize);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof kSwitchQuad, kSwitchQuad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof kSwitchQuad[0], nullptr);
    // Depth runs from 0 to 1 as in Direct3D. The vertex shader already flips y, so the origin
    // stays at the lower left.
    glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
    ready_ = true;
  }
  ~DirectSwitchScene() {
    glDeleteTextures(1, &target_);
    glDeleteFramebuffers(1, &fbo_);
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
    for (GLuint program : programs_) {
      if (program) glDeleteProgram(program);
    }
  }
  bool Ready() const { return ready_; }

  void DrawFrame() {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    for (int draw = 0; draw < kSwitchDraws; ++draw) {
      const int pair = draw % kSwitchPairs;
      const auto constants = SwitchConstants(draw);
      glUseProgram(programs_[pair]);
      // Pair 0's vertex program reads nothing above uVC[3], yet all eight registers are sent: GL
      // ignores values past the array's last active element.
      glUniform4fv(vertex_constants_[pair], kSwitchRegisters, constants.data());
      glUniform4fv(pixel_constants_[pair], kSwitchRegisters, constants.data());
      glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
  }

 private:
  // A shader that did not compile makes the link fail, so the link status alone covers both
  // stages, and a failure comes back as 0.
  static GLuint Link(const std::string& vs_source, const std::string& fs_source) {
    auto compile = [](GLenum kind, const std::string& source) {
      const GLuint shader = glCreateShader(kind);
      const char* text = source.c_str();
      glShaderSource(shader, 1, &text, nullptr);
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
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
      glDeleteProgram(program);
      return 0;
    }
    return program;
  }

  std::array<GLuint, kSwitchPairs> programs_{};
  std::array<GLint, kSwitchPairs> vertex_constants_{}, pixel_constants_{};
  GLuint vao_ = 0, vbo_ = 0, fbo_ = 0, target_ = 0;
  bool ready_ = false;
};

void BM_OpenGLProgramPairsBesideDirectPrograms(benchmark::State& state) {
  std::string why;
  std::shared_ptr<GlContext> context = CreateSurfacelessContext(&why);
  if (!context) {
    state.SkipWithError(why.c_str());
    return;
  }
  SwitchScene scene(CreateGlDirect3D(context, OpenGlMachineProfile(*context)));
  if (!scene.Ready()) {
    state.SkipWithError("OpenGL device or programs not created");
    return;
  }
  // The direct scene leaves its framebuffer, vertex array and clip control set, so it gets a
  // second context that keeps them apart from the front end's state.
  std::unique_ptr<GlContext> direct_context = CreateSurfacelessContext(&why);
  if (!direct_context || !direct_context->MakeCurrent()) {
    state.SkipWithError(why.c_str());
    return;
  }
  auto direct = std::make_unique<DirectSwitchScene>();
  if (!direct->Ready()) {
    state.SkipWithError("the direct programs do not link");
    return;
  }
  // One frame each first: the front end links its pairs on their first draws.
  scene.DrawFrame();
  // glFinish waits on the current context. Only the direct side is made current by hand; the front
  // end is relied on to switch to its own context when it draws.
  glFinish();
  direct_context->MakeCurrent();
  direct->DrawFrame();
  glFinish();
  using Clock = std::chrono::steady_clock;
  Clock::duration front_end{}, plain{};
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    direct_context->MakeCurrent();
    direct->DrawFrame();
    glFinish();
    const Clock::time_point middle = Clock::now();
    scene.DrawFrame();
    glFinish();
    plain += middle - start;
    front_end += Clock::now() - middle;
  }
  // The last frame was the front end's, so the direct context must be current again before the
  // scene deletes its GL objects.
  direct_context->MakeCurrent();
  direct.reset();
  const double iterations = static_cast<double>(state.iterations());
  const double plain_ms = std::chrono::duration<double, std::milli>(plain).count() / iterations;
  const double front_ms = std::chrono::duration<double, std::milli>(front_end).count() / iterations;
  state.counters["direct_ms"] = plain_ms;
  state.counters["front_end_ms"] = front_ms;
  // With 4 ms direct and 5 ms through the front end this is 1.25, inside the target.
  state.counters["front_end_vs_direct"] = plain_ms > 0 ? front_ms / plain_ms : 0;
}
// Real time also counts work on driver threads, which this thread's CPU time would miss. The time
// reported per iteration is both frames together, so compare the counters instead.
BENCHMARK(BM_OpenGLProgramPairsBesideDirectPrograms)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace gfx9
