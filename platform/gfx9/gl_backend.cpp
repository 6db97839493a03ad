// The OpenGL backend of the graphics layer.
#include "platform/gfx9/gl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "platform/gfx9/fixed_function.h"
#include "platform/gfx9/format.h"
#include "platform/gfx9/resources.h"
#include "platform/gfx9/shader/glsl_pixel_emitter.h"
#include "platform/gfx9/shader/glsl_vertex_emitter.h"

namespace gfx9 {
namespace {

// Compressed formats of the S3TC extension and their sRGB forms, and the one-channel sRGB
// format (the values the extensions define).
constexpr GLenum kDxt1 = 0x83F1;
constexpr GLenum kDxt3 = 0x83F2;
constexpr GLenum kDxt5 = 0x83F3;
constexpr GLenum kSrgbDxt1 = 0x8C4D;
constexpr GLenum kSrgbDxt3 = 0x8C4E;
constexpr GLenum kSrgbDxt5 = 0x8C4F;
constexpr GLenum kSrgbR8 = 0x8FBD;
// Sampler parameters of the sRGB-decode and anisotropic-filtering extensions.
constexpr GLenum kSrgbDecode = 0x8A48;
constexpr GLint kDecode = 0x8A49;
constexpr GLint kSkipDecode = 0x8A4A;
constexpr GLenum kMaxAnisotropy = 0x84FE;

// Kinds of backend object kept in BackendHandle::aux.
enum class GlKind : uint32_t { kNone, kTexture2D, kCube, kVolume, kRenderbuffer };

// One row ties a Direct3D format to its OpenGL storage, to the layout of its CPU copy and to the
// way a sampler presents its channels.
struct GlFormat {
  D3DFORMAT format;
  // The linear form, used when the row has no sRGB form or TextureFormat finds that the context
  // does not offer it.
  GLenum internal;
  // The sRGB form that holds the same bytes (0: none). Such a format is made in its sRGB
  // form, so that each sampler decodes it or not (SRGBTEXTURE) and each draw encodes into
  // it or not (SRGBWRITEENABLE); copies and readback move the bytes unchanged either way.
  GLenum srgb;
  // How the bytes of the CPU copy are laid out, for uploads and for reading back. Compressed rows
  // hold 0 in both, since the compressed upload calls take a byte count instead of a layout.
  GLenum data_format, type;
  bool compressed;
  // Which stored channel, or constant 0 or 1, a sampler returns for red, green, blue and alpha.
  // MakeTexture sets it on textures; surfaces of their own go without it.
  std::array<GLint, 4> swizzle;
};

constexpr std::array<GLint, 4> kRgba = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
// For formats whose fourth channel is padding or absent: whatever byte is stored there, a sampler
// reads alpha as 1.
constexpr std::array<GLint, 4> kRgb1 = {GL_RED, GL_GREEN, GL_BLUE, GL_ONE};
// An alpha-only texel is stored in the red channel, so red moves to alpha and the colour reads as
// black.
constexpr std::array<GLint, 4> kAlphaOnly = {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED};
// Direct3D 9 reads the channels that a one-channel or two-channel format lacks as 1, where OpenGL
// would give 0 for green and blue.
constexpr std::array<GLint, 4> kR111 = {GL_RED, GL_ONE, GL_ONE, GL_ONE};
constexpr std::array<GLint, 4> kRg11 = {GL_RED, GL_GREEN, GL_ONE, GL_ONE};
constexpr std::array<GLint, 4> kLuminance = {GL_RED, GL_RED, GL_RED, GL_ONE};
// The first byte of an A8L8 texel is luminance and the second alpha, stored as red and green.
// Bytes 0x40, 0xFF read as about (0.25, 0.25, 0.25, 1).
constexpr std::array<GLint, 4> kLuminanceAlpha = {GL_RED, GL_RED, GL_RED, GL_GREEN};

using enum D3DFORMAT;
// Direct3D names channels from the high bits down, so A8R8G8B8 lies in little-endian memory as B,
// G, R, A and uploads as GL_BGRA. DXT2 shares the storage of DXT3, and DXT4 that of DXT5: the
// pairs differ in whether colour is premultiplied, not in encoding. D24X8 gets storage with
// stencil bits, but HasStencil leaves it out, so it is attached as depth alone.
constexpr GlFormat kGlFormats[] = {
    {D3DFMT_A8R8G8B8, GL_RGBA8, GL_SRGB8_ALPHA8, GL_BGRA, GL_UNSIGNED_BYTE, false, kRgba},
    {D3DFMT_X8R8G8B8, GL_RGBA8, GL_SRGB8_ALPHA8, GL_BGRA, GL_UNSIGNED_BYTE, false, kRgb1},
    {D3DFMT_A8B8G8R8, GL_RGBA8, GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE, false, kRgba},
    {D3DFMT_X8B8G8R8, GL_RGBA8, GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE, false, kRgb1},
    {D3DFMT_R8G8B8, GL_RGB8, GL_SRGB8, GL_BGR, GL_UNSIGNED_BYTE, false, kRgb1},
    {D3DFMT_R5G6B5, GL_RGB565, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, false, kRgb1},
    {D3DFMT_A1R5G5B5, GL_RGB5_A1, 0, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false, kRgba},
    {D3DFMT_X1R5G5B5, GL_RGB5_A1, 0, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false, kRgb1},
    {D3DFMT_A4R4G4B4, GL_RGBA4, 0, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, false, kRgba},
    {D3DFMT_A8, GL_R8, 0, GL_RED, GL_UNSIGNED_BYTE, false, kAlphaOnly},
    {D3DFMT_L8, GL_R8, kSrgbR8, GL_RED, GL_UNSIGNED_BYTE, false, kLuminance},
    // Alpha shares the texel with luminance here, and an sRGB form would decode both.
    {D3DFMT_A8L8, GL_RG8, 0, GL_RG, GL_UNSIGNED_BYTE, false, kLuminanceAlpha},
    {D3DFMT_A2B10G10R10, GL_RGB10_A2, 0, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, false, kRgba},
    {D3DFMT_G16R16, GL_RG16, 0, GL_RG, GL_UNSIGNED_SHORT, false, kRg11},
    {D3DFMT_A16B16G16R16, GL_RGBA16, 0, GL_RGBA, GL_UNSIGNED_SHORT, false, kRgba},
    {D3DFMT_R16F, GL_R16F, 0, GL_RED, GL_HALF_FLOAT, false, kR111},
    {D3DFMT_G16R16F, GL_RG16F, 0, GL_RG, GL_HALF_FLOAT, false, kRg11},
    {D3DFMT_A16B16G16R16F, GL_RGBA16F, 0, GL_RGBA, GL_HALF_FLOAT, false, kRgba},
    {D3DFMT_R32F, GL_R32F, 0, GL_RED, GL_FLOAT, false, kR111},
    {D3DFMT_G32R32F, GL_RG32F, 0, GL_RG, GL_FLOAT, false, kRg11},
    {D3DFMT_A32B32G32R32F, GL_RGBA32F, 0, GL_RGBA, GL_FLOAT, false, kRgba},
    {D3DFMT_DXT1, kDxt1, kSrgbDxt1, 0, 0, true, kRgba},
    {D3DFMT_DXT2, kDxt3, kSrgbDxt3, 0, 0, true, kRgba},
    {D3DFMT_DXT3, kDxt3, kSrgbDxt3, 0, 0, true, kRgba},
    {D3DFMT_DXT4, kDxt5, kSrgbDxt5, 0, 0, true, kRgba},
    {D3DFMT_DXT5, kDxt5, kSrgbDxt5, 0, 0, true, kRgba},
    {D3DFMT_D24S8, GL_DEPTH24_STENCIL8, 0, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, false, kRgba},
    {D3DFMT_D24X8, GL_DEPTH24_STENCIL8, 0, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, false, kRgba},
    {D3DFMT_D24FS8, GL_DEPTH32F_STENCIL8, 0, GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV,
     false, kRgba},
    {D3DFMT_D16, GL_DEPTH_COMPONENT16, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, false, kRgba},
    {D3DFMT_D16_LOCKABLE, GL_DEPTH_COMPONENT16, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, false,
     kRgba},
    {D3DFMT_D32, GL_DEPTH_COMPONENT32, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, false, kRgba},
};

// Returns null for a format without a row, such as D3DFMT_P8. CreateSurface and CreateTexture use
// that to refuse the format before any OpenGL work is done or queued.
const GlFormat* FindFormat(D3DFORMAT format) {
  for (const GlFormat& f : kGlFormats) {
    if (f.format == format) return &f;
  }
  return nullptr;
}

// The internal format a colour texture or surface is made in: the sRGB form where the
// context has it (EXT_texture_sRGB_decode lets samplers skip the decoding).
GLenum TextureFormat(const GlFormat& format, const GlSrgbForms& forms) {
  // The answer for a format must not change once objects exist: UploadLevel passes it again for
  // compressed data, where it has to match the storage, and CopyImage compares two answers to see
  // whether texels can be copied directly. The flags in forms are therefore set once, in
  // Initialize.
  if (format.srgb == 0) return format.internal;
  const bool offered = format.compressed        ? forms.blocks
                       : format.srgb == kSrgbR8 ? forms.luminance
                                                : forms.color;
  return offered ? format.srgb : format.internal;
}

// The CPU copy uploads directly when its layout matches the OpenGL one.
bool Uploadable(D3DFORMAT format) { return format != D3DFMT_D24FS8; }

// Decides whether a depth surface goes to the combined depth-stencil attachment point or to the
// depth point alone.
bool HasStencil(D3DFORMAT format) {
  return format == D3DFMT_D24S8 || format == D3DFMT_D24FS8 || format == D3DFMT_D24X4S4 ||
         format == D3DFMT_D15S1;
}

// Both interfaces number the faces +X, -X, +Y, -Y, +Z, -Z, so face 3 is the negative Y image. The
// face must be in 0 to 5.
GLenum CubeFace(uint32_t face) { return GL_TEXTURE_CUBE_MAP_POSITIVE_X + face; }

GLenum CompareFunction(DWORD d3d) {
  // Both sets of comparison values run in the same order without gaps, so an offset converts them:
  // D3DCMP_LESSEQUAL is 4, which gives GL_NEVER + 3, or GL_LEQUAL. A value outside the range
  // passes every test.
  return d3d >= D3DCMP_NEVER && d3d <= D3DCMP_ALWAYS ? GL_NEVER + (d3d - D3DCMP_NEVER) : GL_ALWAYS;
}

GLenum BlendFactor(DWORD d3d) {
  // Indexed by the D3DBLEND value, which starts at 1, so entry 0 is a filler. D3DBLEND_SRCALPHA is
  // 5 and finds GL_SRC_ALPHA. The order of the entries must follow the Direct3D numbering.
  constexpr GLenum kFactors[] = {GL_ZERO,
                                 GL_ZERO,
                                 GL_ONE,
                                 GL_SRC_COLOR,
                                 GL_ONE_MINUS_SRC_COLOR,
                                 GL_SRC_ALPHA,
                                 GL_ONE_MINUS_SRC_ALPHA,
                                 GL_DST_ALPHA,
                                 GL_ONE_MINUS_DST_ALPHA,
                                 GL_DST_COLOR,
                                 GL_ONE_MINUS_DST_COLOR,
                                 GL_SRC_ALPHA_SATURATE,
                                 GL_SRC_ALPHA,            // BOTHSRCALPHA
                                 GL_ONE_MINUS_SRC_ALPHA,  // BOTHINVSRCALPHA
                                 GL_CONSTANT_COLOR,
                                 GL_ONE_MINUS_CONSTANT_COLOR};
  return d3d < std::size(kFactors) ? kFactors[d3d] : GL_ONE;
}

GLenum BlendEquation(DWORD d3d) {
  // Indexed by D3DBLENDOP, which also starts at 1; the filler at 0 and any value past the end mean
  // plain addition.
  constexpr GLenum kOps[] = {GL_FUNC_ADD, GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT,
                             GL_MIN,      GL_MAX};
  return d3d < std::size(kOps) ? kOps[d3d] : GL_FUNC_ADD;
}

GLenum StencilOp(DWORD d3d) {
  // Indexed by D3DSTENCILOP from 1. The saturating operations come first, at 4 and 5, and are
  // OpenGL's plain GL_INCR and GL_DECR, which clamp; the wrapping ones are at 7 and 8.
  constexpr GLenum kOps[] = {GL_KEEP, GL_KEEP,   GL_ZERO,      GL_REPLACE,  GL_INCR,
                             GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
  return d3d < std::size(kOps) ? kOps[d3d] : GL_KEEP;
}

GLint AddressMode(DWORD d3d) {
  switch (d3d) {
    case D3DTADDRESS_MIRROR:
      return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP:
      return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER:
      return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRRORONCE:
      return GL_MIRROR_CLAMP_TO_EDGE;
    // D3DTADDRESS_WRAP lands here, together with any value the cases above do not name.
    default:
      return GL_REPEAT;
  }
}

// Whether every texel a sampler can read of a 2D texture holds the one colour a clear of the
// whole level left (nothing written since): the level read without mipmapping, else every
// level. Away from a border colour any filter then reads that colour.
bool HoldsOneColour(const IDirect3DBaseTexture9& texture, DWORD mip, GLint base_level) {
  // Only a render target's levels are cleared; the others (which a loader thread may be
  // writing meanwhile) are not asked.
  if ((texture.Usage() & D3DUSAGE_RENDERTARGET) == 0) return false;
  const GLint last = static_cast<GLint>(texture.GetLevelCount()) - 1;
  // The range matches what BindTexture lets the sampler reach. Without mipmapping that is the base
  // level alone; with it the base level is 0 and every level down to the last counts.
  const GLint first = mip == 0 ? base_level : 0;
  const GLint end = mip == 0 ? base_level : last;
  std::optional<D3DCOLOR> colour;
  for (GLint level = first; level <= end; ++level) {
    const IDirect3DSurface9* surface = texture.LevelSurface(static_cast<uint32_t>(level));
    if (surface == nullptr || !surface->Cleared().colour) return false;
    // Two levels cleared to different colours are not one colour, since a blend between levels
    // would show both.
    if (colour && *colour != *surface->Cleared().colour) return false;
    colour = surface->Cleared().colour;
  }
  // An empty range of levels leaves no colour and so answers false.
  return colour.has_value();
}

GLenum PrimitiveMode(D3DPRIMITIVETYPE type) {
  switch (type) {
    case D3DPRIMITIVETYPE::D3DPT_POINTLIST:
      return GL_POINTS;
    case D3DPRIMITIVETYPE::D3DPT_LINELIST:
      return GL_LINES;
    case D3DPRIMITIVETYPE::D3DPT_LINESTRIP:
      return GL_LINE_STRIP;
    case D3DPRIMITIVETYPE::D3DPT_TRIANGLELIST:
      return GL_TRIANGLES;
    case D3DPRIMITIVETYPE::D3DPT_TRIANGLESTRIP:
      return GL_TRIANGLE_STRIP;
    case D3DPRIMITIVETYPE::D3DPT_TRIANGLEFAN:
      return GL_TRIANGLE_FAN;
  }
  // Reached when the value is none of the enumerators, which a cast from an application's integer
  // can produce.
  return GL_TRIANGLES;
}

// The product for row vectors: a is applied first, then b. Each element is written while a and b
// are still being read, so out must be a different matrix from both.
void Multiply(const D3DMATRIX& a, const D3DMATRIX& b, D3DMATRIX* out) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      out->m[r][c] = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c] +
                     a.m[r][3] * b.m[3][c];
    }
  }
}

// Returns a shader that the caller owns, or 0 with the driver's log in error. The log is cut to
// what fits in the buffer, and its zero fill keeps the text terminated when the driver writes
// nothing.
GLuint Compile(GLenum kind, const char* source, std::string* error) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    *error = std::string("shader compilation failed: ") + log;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

// The constructing thread is recorded as the render thread; work that arrives on other threads is
// queued for it.
GlBackend::GlBackend(std::shared_ptr<GlContext> context)
    : context_(std::move(context)), render_thread_(std::this_thread::get_id()) {}

// Makes the context current first, since Initialize calls OpenGL at once. Returns null and fills
// error on failure; a backend whose set-up stops half way is destroyed here, and its destructor
// releases what was made.
std::unique_ptr<GlBackend> GlBackend::Create(std::shared_ptr<GlContext> context,
                                             std::string* error) {
  if (!context || !context->MakeCurrent()) {
    *error = "the OpenGL context cannot be made current";
    return nullptr;
  }
  std::unique_ptr<GlBackend> backend(new GlBackend(std::move(context)));
  if (!backend->Initialize(error)) return nullptr;
  return backend;
}

bool GlBackend::Initialize(std::string* error) {
  // The entry points are libepoxy's, which resolves each on first use through the current
  // context (EGL or GLX alike). A function the context lacks would end the process there, so
  // what the backend calls is checked here: the core functions of OpenGL 3.3 and clip control.
  const int version = epoxy_gl_version();
  // The version is ten times the major number plus the minor one. A 4.5 context has clip control
  // in its core and passes as it is; a 3.3 or 4.4 context passes if it lists the extension; a 3.2
  // context is refused either way.
  if (version < 33 || (version < 45 && !epoxy_has_gl_extension("GL_ARB_clip_control"))) {
    *error = "OpenGL 4.5, or 3.3 with clip control, is needed";
    return false;
  }
  glGenVertexArrays(1, &vao_);
  streams_.Create();
  glGenBuffers(1, &index_buffer_);
  glGenFramebuffers(1, &draw_fbo_);
  glGenFramebuffers(1, &read_fbo_);
  glGenSamplers(static_cast<GLsizei>(samplers_.size()), samplers_.data());
  // Without the decode extension a texture in an sRGB form would be decoded at every read,
  // whatever SRGBTEXTURE says. The other two flags therefore require this one as well as the
  // extension that defines their own formats.
  srgb_.color = epoxy_has_gl_extension("GL_EXT_texture_sRGB_decode");
  srgb_.luminance = srgb_.color && epoxy_has_gl_extension("GL_EXT_texture_sRGB_R8");
  srgb_.blocks = srgb_.color && epoxy_has_gl_extension("GL_EXT_texture_sRGB") &&
                 epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
  // This and the two flags below follow one pattern: the feature is in the core from the version
  // tested, and an extension offers it before that. The code that uses each feature checks its
  // flag first.
  pipeline_statistics_ =
      version >= 46 || epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query");
  copy_image_ = version >= 43 || epoxy_has_gl_extension("GL_ARB_copy_image");
  anisotropy_ = version >= 46 || epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic") ||
                epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic");
  // A 0..1 depth range, as Direct3D has it. Window y grows with the row index under the
  // lower-left origin, so row 0 is the top row with the vertex sides negating y
  // (GlPositionOf says why this origin); clockwise on Direct3D's screen, with y down, is
  // counter-clockwise in those window coordinates.
  glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
  glFrontFace(GL_CCW);
  // Rows pass between memory and OpenGL without padding. An L8 row of 5 texels takes 5 bytes,
  // where the default alignment of 4 would make OpenGL step 8 bytes to the next row.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glBindVertexArray(vao_);
  // OpenGL keeps an error until it is asked for, so this one query covers all the set-up calls
  // above.
  if (glGetError() != GL_NO_ERROR) {
    *error = "OpenGL refused the backend's set-up (clip control missing?)";
    return false;
  }
  // The most common program, made now so that a driver that cannot build it fails here.
  DeviceState defaults;
  // The defaults with one 2D texture in stage 0 and pre-transformed vertices make the key; the two
  // zeros stand for no vertex shader and no pixel shader. The program stays in the cache for the
  // draws that use it.
  SetDefaultStates(defaults);
  StageTextures textures{};
  textures[0] = StageTexture::k2D;
  if (!ProgramFor(ProgramKey{0, 0, FixedFunctionKeyOf(defaults, textures, true)}, defaults,
                  error)) {
    return false;
  }
  return true;
}

// Takes over both shaders: they are deleted here whether linking works or not, so the caller must
// not delete them again. OpenGL keeps a deleted shader alive while it is attached to a program. On
// failure program->id is 0, the mark ProgramFor reads as a failed build.
bool GlBackend::Link(GLuint vs, GLuint fs, Program* program, std::string* error) {
  program->id = glCreateProgram();
  glAttachShader(program->id, vs);
  glAttachShader(program->id, fs);
  glLinkProgram(program->id);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint linked = 0;
  glGetProgramiv(program->id, GL_LINK_STATUS, &linked);
  if (!linked) {
    char log[1024] = {};
    glGetProgramInfoLog(program->id, sizeof log, nullptr, log);
    *error = std::string("a program does not link: ") + log;
    glDeleteProgram(program->id);
    program->id = 0;
    return false;
  }
  ++counters_.programs_linked;
  // A name that the linked program does not use gives location -1. OpenGL ignores a glUniform call
  // on -1, so Draw can set most uniforms without asking, while UploadConstants tests for it to
  // skip whole constant files.
  auto uniform = [&](const char* name) { return glGetUniformLocation(program->id, name); };
  program->viewport = uniform("uViewport");
  program->wvp = uniform("uWvp");
  program->world = uniform("uWorld");
  program->view = uniform("uView");
  program->depth_range = uniform("uDepthRange");
  program->tfactor = uniform("uTFactor");
  program->alpha_ref = uniform("uAlphaRef");
  program->constant = uniform("uConstant");
  program->clip_plane = uniform("uClipPlane");
  program->fog = uniform("uFog");
  program->fog_color = uniform("uFogColor");
  program->pixel_f.location = uniform("uC");
  program->pixel_i.location = uniform("uI");
  program->pixel_b.location = uniform("uB");
  program->vertex_f.location = uniform("uVC");
  program->vertex_i.location = uniform("uVI");
  program->vertex_b.location = uniform("uVB");
  // glUniform1i writes to the program in use. The sampler numbers are stored in the program, so
  // setting them once at link time is enough: sampler i reads texture unit i from then on.
  glUseProgram(program->id);
  for (GLint i = 0; i < static_cast<GLint>(kTextureStageCount); ++i) {
    glUniform1i(uniform(("uTexture" + std::to_string(i)).c_str()), i);
  }
  for (GLint i = 0; i < static_cast<GLint>(kSamplerCount); ++i) {
    glUniform1i(uniform(("uS" + std::to_string(i)).c_str()), i);
  }
  return true;
}

// Finds or builds the program for a key. The shader serials in the key must be those of the
// shaders in state, because the source is translated from state while the result is cached under
// the key. Returns null when no program can be had.
GlBackend::Program* GlBackend::ProgramFor(const ProgramKey& key, const DeviceState& state,
                                          std::string* error) {
  if (auto found = programs_.find(key); found != programs_.end()) {
    // An id of 0 marks a key whose build failed before. Such a key returns null at once, without
    // touching error, so a shader that cannot be built costs one attempt and not one for every
    // draw.
    return found->second.id != 0 ? &found->second : nullptr;
  }
  // The entry goes into the cache before the build, so every early return below leaves it there
  // with no program id.
  Program& program = programs_[key];
  std::string fs_source;
  // The pixel side is generated first because it settles the list of varyings that the vertex side
  // must write. This list serves fixed-function fragments; a pixel program replaces it with the
  // list it reads.
  std::vector<LinkedVarying> varyings(FixedFunctionVaryings().begin(),
                                      FixedFunctionVaryings().end());
  if (key.pixel_shader != 0) {
    shader::EmittedPixelProgram emitted;
    // The emitters return a refusal when they cannot translate, so a true result here is the
    // failure.
    if (shader::EmitPixelProgram(state.pixel_shader->Program(),
                                 {key.fixed.alpha_func, key.fixed.fog, key.compare_samplers},
                                 &emitted)) {
      *error = "the pixel program cannot be translated";
      return nullptr;
    }
    fs_source = std::move(emitted.source);
    varyings = std::move(emitted.varyings);
    // The size of each value list is the number of registers that UploadConstants compares and
    // sends. Lists left empty cost nothing at a draw.
    program.pixel_f.values.resize(emitted.constant_count);
    if (emitted.reads_ints) program.pixel_i.values.resize(kShaderConstantsI);
    if (emitted.reads_bools) program.pixel_b.values.resize(kShaderConstantsB);
    // BindProgramTextures reads these to know which units the program samples and what kind of
    // texture each one expects.
    for (size_t i = 0; i < kSamplerCount; ++i) {
      program.sampler_types[i] = static_cast<uint8_t>(emitted.samplers[i]);
    }
    program.pixel_program = true;
  } else {
    fs_source = FixedFunctionFragmentSource(key.fixed);
  }
  std::string vs_source;
  if (key.vertex_shader != 0) {
    shader::EmittedVertexProgram emitted;
    // The vertex program gets the varyings chosen above, so that its outputs match the inputs of
    // the fragment side, together with the fog and clip-plane choices of the key.
    if (shader::EmitVertexProgram(state.vertex_shader->Program(),
                                  {varyings, key.fixed.fog == FogMode::kVertex, key.clip_planes},
                                  &emitted)) {
      *error = "the vertex program cannot be translated";
      return nullptr;
    }
    vs_source = std::move(emitted.source);
    program.vertex_f.values.resize(emitted.constant_count);
    // The inputs are kept with the program because Draw hands them to the vertex streams, which
    // need the usage and index of each register.
    for (const shader::VertexProgramInput& input : emitted.inputs) {
      program.vertex_inputs.push_back(
          {input.reg, input.usage, input.usage_index, {0.0f, 0.0f, 0.0f, 1.0f}});
    }
    if (emitted.reads_ints) program.vertex_i.values.resize(kShaderConstantsI);
    if (emitted.reads_bools) program.vertex_b.values.resize(kShaderConstantsB);
  } else {
    vs_source = FixedFunctionVertexSource(
        FixedFunctionVertexOptions{key.fixed.pretransformed, key.fixed.fog, key.fixed.vertex_fog,
                                   varyings, key.clip_planes, key.fixed.eye_fog});
  }
  const GLuint vs = Compile(GL_VERTEX_SHADER, vs_source.c_str(), error);
  // With no vertex shader the fragment side is not compiled, so fs is 0 if either one failed.
  const GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fs_source.c_str(), error) : 0;
  if (!fs) {
    // Link, which would otherwise take over the vertex shader, is not reached on this path.
    if (vs) glDeleteShader(vs);
    return nullptr;
  }
  if (!Link(vs, fs, &program, error)) return nullptr;
  return &program;
}

// Tests at creation whether a shader can be used, and returns nothing on success. The trial source
// is translated with default options and thrown away; the real program is built by ProgramFor,
// since it depends on fog, alpha test, clip planes and the shader on the other side.
std::optional<shader::ShaderRefusal> GlBackend::CreateShader(ShaderResource& shader, bool pixel) {
  constexpr shader::ShaderRefusal kRefused{0, shader::ShaderRefusalReason::kBackendRefused};
  std::string source;
  if (pixel) {
    shader::EmittedPixelProgram emitted;
    // Translation needs no OpenGL, so a refusal from it is reported on any thread.
    if (auto refusal = shader::EmitPixelProgram(shader.Program(), {}, &emitted)) return refusal;
    source = std::move(emitted.source);
  } else {
    shader::EmittedVertexProgram emitted;
    if (auto refusal = shader::EmitVertexProgram(shader.Program(), {}, &emitted)) return refusal;
    source = std::move(emitted.source);
  }
  // Another thread cannot reach the context: the program is built at its first draw.
  if (!OnRenderThread()) return std::nullopt;
  if (!Ready()) return kRefused;
  std::string error;
  const GLuint compiled =
      Compile(pixel ? GL_FRAGMENT_SHADER : GL_VERTEX_SHADER, source.c_str(), &error);
  if (!compiled) return kRefused;
  // The compiled shader served only to show that the driver accepts the source.
  glDeleteShader(compiled);
  return std::nullopt;
}

// Goes by the samplers the pixel program declares and not by the textures that are set, so a
// texture on a unit the program does not read costs nothing.
void GlBackend::BindProgramTextures(const DeviceState& state, const Program& program) {
  for (uint32_t unit = 0; unit < kSamplerCount; ++unit) {
    const auto type = static_cast<shader::SamplerTextureType>(program.sampler_types[unit]);
    if (type == shader::SamplerTextureType::kUnknown) continue;
    const IDirect3DBaseTexture9* texture = state.textures[unit];
    if (texture && texture->Backend().name != 0) {
      BindTexture(state, unit, *texture);
      continue;
    }
    // No texture: the unit reads an incomplete texture, (0, 0, 0, 1).
    glActiveTexture(GL_TEXTURE0 + unit);
    // Binding 0 also removes the texture an earlier draw left on this unit, which the program
    // would otherwise sample.
    glBindTexture(type == shader::SamplerTextureType::kCube     ? GL_TEXTURE_CUBE_MAP
                  : type == shader::SamplerTextureType::kVolume ? GL_TEXTURE_3D
                                                                : GL_TEXTURE_2D,
                  0);
  }
}

namespace {

// Uploads the first `values.size()` registers of a constant file when they differ from
// what the program was last given; true when it uploaded.
template <class T, size_t N, class Upload>
bool GlUploadChanged(const std::array<T, N>& file, std::vector<T>& values, bool& valid,
                     Upload upload) {
  // A program's list may not reach past the register file, so the smaller of the two sizes bounds
  // both the comparison and the copy.
  const size_t count = std::min(values.size(), N);
  if (count == 0) return false;
  // Equal values count only once something was uploaded. Before that the list holds initial values
  // that say nothing of what the program holds, and a file of the same values would be skipped.
  if (valid &&
      std::equal(values.begin(), values.begin() + static_cast<ptrdiff_t>(count), file.begin())) {
    return false;
  }
  // The list is updated before the upload because the callback sends from the list and not from
  // the file.
  std::copy_n(file.begin(), count, values.begin());
  valid = true;
  upload(static_cast<GLsizei>(count));
  return true;
}

}  // namespace

// Sends the constant registers that changed since this program last ran. The cache belongs to the
// program because uniforms do: switching between two programs leaves the values of both in place.
// The program must be the one in use, as Draw arranges with glUseProgram.
void GlBackend::UploadConstants(const DeviceState& state, Program& program) {
  auto floats = [&](const auto& file, UniformCache<std::array<float, 4>>& cache) {
    if (cache.location < 0) return;
    // The helper's true or false is added as 1 or 0, so the counter rises once for each file sent,
    // whatever the number of registers.
    counters_.constant_uploads += GlUploadChanged(file, cache.values, cache.valid, [&](GLsizei n) {
      // The first element exists here: the helper returns before this call when the list is empty.
      glUniform4fv(cache.location, n, cache.values[0].data());
    });
  };
  auto ints = [&](const auto& file, UniformCache<std::array<int32_t, 4>>& cache) {
    if (cache.location < 0) return;
    counters_.constant_uploads += GlUploadChanged(file, cache.values, cache.valid, [&](GLsizei n) {
      glUniform4iv(cache.location, n, cache.values[0].data());
    });
  };
  auto bools = [&](const auto& file, UniformCache<int32_t>& cache) {
    if (cache.location < 0) return;
    counters_.constant_uploads += GlUploadChanged(file, cache.values, cache.valid, [&](GLsizei n) {
      glUniform1iv(cache.location, n, cache.values.data());
    });
  };
  floats(state.ps_constants.f, program.pixel_f);
  ints(state.ps_constants.i, program.pixel_i);
  bools(state.ps_constants.b, program.pixel_b);
  floats(state.vs_constants.f, program.vertex_f);
  ints(state.vs_constants.i, program.vertex_i);
  bools(state.vs_constants.b, program.vertex_b);
}

GlBackend::~GlBackend() {
  // Object names mean something only in the context that made them, so without it nothing can be
  // deleted.
  if (!context_->MakeCurrent()) return;
  for (const auto& entry : programs_) {
    if (entry.second.id != 0) glDeleteProgram(entry.second.id);
  }
  glDeleteVertexArrays(1, &vao_);
  streams_.Destroy();
  glDeleteBuffers(1, &index_buffer_);
  glDeleteFramebuffers(1, &draw_fbo_);
  glDeleteFramebuffers(1, &read_fbo_);
  glDeleteSamplers(static_cast<GLsizei>(samplers_.size()), samplers_.data());
  if (!invocation_queries_.empty())
    glDeleteQueries(static_cast<GLsizei>(invocation_queries_.size()), invocation_queries_.data());
}

// ---- Pixel-shader invocation spans -----------------------------------------------------

bool GlBackend::BeginInvocationSpan() {
  // Opening a span closes the one before it, since OpenGL allows one active query of each target
  // at a time. Returns false, with nothing opened, where the context cannot count or the call
  // comes from another thread.
  if (!pipeline_statistics_ || !OnRenderThread()) return false;
  if (invocation_query_open_) {
    glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
    glEndQuery(GL_TIME_ELAPSED);
  }
  GLuint queries[2] = {};
  glGenQueries(2, queries);
  glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, queries[0]);
  glBeginQuery(GL_TIME_ELAPSED, queries[1]);
  // Each span adds two queries, invocations first and elapsed time second. EndInvocationSpans
  // returns the results in this order, so three spans give six numbers, with the time of the
  // second span at index 3.
  invocation_queries_.insert(invocation_queries_.end(), {queries[0], queries[1]});
  invocation_query_open_ = true;
  return true;
}

// Closes the open span, returns the results of all spans since the last call and forgets them. On
// another thread it returns an empty list and leaves the queries alone.
std::vector<uint64_t> GlBackend::EndInvocationSpans() {
  std::vector<uint64_t> counts;
  if (!OnRenderThread()) return counts;
  if (invocation_query_open_) {
    glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
    glEndQuery(GL_TIME_ELAPSED);
  }
  invocation_query_open_ = false;
  for (const GLuint query : invocation_queries_) {
    GLuint64 count = 0;
    // Asking for the result waits until the renderer has finished the work of the query, so this
    // loop can stall. It runs after the last span so that the wait falls outside everything
    // measured.
    glGetQueryObjectui64v(query, GL_QUERY_RESULT, &count);
    counts.push_back(count);
  }
  if (!invocation_queries_.empty())
    glDeleteQueries(static_cast<GLsizei>(invocation_queries_.size()), invocation_queries_.data());
  invocation_queries_.clear();
  return counts;
}

// ---- Device cursor ---------------------------------------------------------------------

// Shutting the video system down frees every cursor already.
void GlBackend::CursorDeleter::operator()(SDL_Cursor* cursor) const {
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_FreeCursor(cursor);
}

// Builds a cursor from 32-bit pixels with pitch bytes from row to row. If any step fails, the
// previous cursor stays in use.
void GlBackend::SetCursorImage(const uint8_t* argb, uint32_t pitch, uint32_t width, uint32_t height,
                               uint32_t hot_x, uint32_t hot_y) {
  if (!SDL_WasInit(SDL_INIT_VIDEO) || width == 0 || height == 0) return;
  // The surface refers to the caller's pixels without copying them, and the cast is there because
  // SDL's parameter is not const. Freeing such a surface leaves the pixels to the caller.
  SDL_Surface* image = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint8_t*>(argb), static_cast<int>(width), static_cast<int>(height), 32,
      static_cast<int>(pitch), SDL_PIXELFORMAT_ARGB8888);
  if (!image) return;
  std::unique_ptr<SDL_Cursor, CursorDeleter> cursor(
      SDL_CreateColorCursor(image, static_cast<int>(hot_x), static_cast<int>(hot_y)));
  SDL_FreeSurface(image);
  if (!cursor) return;
  // While the cursor is hidden the new image is only stored; ShowCursor sets it when the cursor is
  // shown again.
  if (cursor_shown_) SDL_SetCursor(cursor.get());
  cursor_ = std::move(cursor);  // the previous cursor is freed only after the new one is set
}

void GlBackend::ShowCursor(bool show) {
  // Recorded even before the video system is up, so that an image set later follows the last wish.
  cursor_shown_ = show;
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  // The game shows the cursor again at every mouse move; only changes reach the window system.
  if (show && cursor_ && SDL_GetCursor() != cursor_.get()) SDL_SetCursor(cursor_.get());
  const int wanted = show ? SDL_ENABLE : SDL_DISABLE;
  if (SDL_ShowCursor(SDL_QUERY) != wanted) SDL_ShowCursor(wanted);
}

// ---- Resources -----------------------------------------------------------------------
// Resources may be made and released on loader threads; the context belongs to the thread
// that renders, so their OpenGL work waits for that thread's next call.

void GlBackend::Defer(const PendingWork& work) {
  std::lock_guard<std::mutex> hold(pending_lock_);
  // The entry holds a plain pointer to the resource. DestroyResource removes entries for a
  // resource that goes away, which keeps these pointers valid until the work runs.
  pending_.push_back(work);
  has_pending_.store(true, std::memory_order_release);
}

// Must succeed before any OpenGL call that touches resources: it makes the context current and
// then carries out what other threads queued. Call it on the render thread, and without holding
// pending_lock_, which it takes itself.
bool GlBackend::Ready() {
  if (!context_->MakeCurrent()) return false;
  // The flag saves taking the lock at every call when nothing is queued. Work queued just after
  // this test waits for the next call.
  if (!has_pending_.load(std::memory_order_acquire)) return true;
  // The work runs under the lock so that a resource cannot go away meanwhile.
  std::lock_guard<std::mutex> hold(pending_lock_);
  // The queue holds copies of handles, since the resources they came from may be gone. Nothing
  // called from here on may take pending_lock_ again: the mutex is not recursive, so a call to
  // Defer, Ready or DestroyResource from these helpers would deadlock.
  for (const BackendHandle& handle : pending_deletes_) DeleteObject(handle);
  pending_deletes_.clear();
  for (const PendingWork& work : pending_) {
    switch (work.kind) {
      case PendingWork::Kind::kCreateSurface:
        MakeSurface(*static_cast<IDirect3DSurface9*>(work.resource));
        break;
      case PendingWork::Kind::kCreateTexture: {
        auto& texture = *static_cast<IDirect3DBaseTexture9*>(work.resource);
        // The break leaves the switch, so the remaining work still runs. The thread that asked was
        // already told the creation succeeded, and a failure at this point is not reported back to
        // it.
        if (!MakeTexture(texture)) break;
        // Levels written before the texture existed here.
        for (uint32_t level = 0; level < texture.GetLevelCount(); ++level) {
          for (uint32_t face = 0; face < texture.FaceCount(); ++face) {
            UploadLevel(texture, level, face);
          }
        }
        break;
      }
      case PendingWork::Kind::kUpdateLevel:
        UploadLevel(*static_cast<IDirect3DBaseTexture9*>(work.resource), work.level, work.face);
        break;
    }
  }
  pending_.clear();
  // Cleared while the lock is still held: a thread waiting in Defer adds its work afterwards and
  // sets the flag again, so its entry is not missed.
  has_pending_.store(false, std::memory_order_release);
  return true;
}

bool GlBackend::CreateSurface(IDirect3DSurface9& surface) {
  const GlFormat* format = FindFormat(surface.Desc().Format);
  // The format test needs no context and is answered at once on every thread. Block formats are
  // refused because they cannot be rendered to; they exist here only as textures.
  if (!format || format->compressed) return false;
  if (!OnRenderThread()) {
    // True here means the creation is queued. The OpenGL object appears at the render thread's
    // next Ready.
    Defer({PendingWork::Kind::kCreateSurface, &surface, 0, 0});
    return true;
  }
  return Ready() && MakeSurface(surface);
}

bool GlBackend::CreateTexture(IDirect3DBaseTexture9& texture) {
  if (!FindFormat(texture.Format())) return false;
  if (!OnRenderThread()) {
    Defer({PendingWork::Kind::kCreateTexture, &texture, 0, 0});
    return true;
  }
  // Ready comes first so that older queued work, including deletions, is done before the new
  // texture is made.
  return Ready() && MakeTexture(texture);
}

void GlBackend::UpdateLevel(IDirect3DBaseTexture9& texture, uint32_t level, uint32_t face) {
  if (!OnRenderThread()) {
    // No texels are copied into the queue. The upload reads the level's memory when the work runs,
    // so several updates queued for one level all send its latest contents.
    Defer({PendingWork::Kind::kUpdateLevel, &texture, level, face});
    return;
  }
  if (Ready()) UploadLevel(texture, level, face);
}

// Ends the OpenGL side of a resource from any thread. When it returns, no queued work refers to
// the resource, and its handle is empty.
void GlBackend::DestroyResource(Resource& resource) {
  BackendHandle handle;
  {
    // Waits for a running Ready to finish its queue, so a resource is never taken away in the
    // middle of its own upload.
    std::lock_guard<std::mutex> hold(pending_lock_);
    handle = resource.Backend();
    resource.Backend() = BackendHandle{};
    // Creation or uploads still waiting for this resource would follow a dangling pointer once it
    // is gone.
    std::erase_if(pending_, [&](const PendingWork& w) { return w.resource == &resource; });
    if (!OnRenderThread()) {
      if (handle.name != 0) {
        // Only the render thread may delete the object, so the handle is passed on and outlives
        // the resource.
        pending_deletes_.push_back(handle);
        has_pending_.store(true, std::memory_order_release);
      }
      return;
    }
  }
  // Outside the block above on purpose: Ready takes the same lock when work is pending, and taking
  // it twice on one thread would deadlock.
  if (handle.name != 0 && Ready()) DeleteObject(handle);
}

void GlBackend::DeleteObject(const BackendHandle& handle) {
  // The name ~0u matches no real attachment, so the next BindTargets sees a difference and
  // attaches again. That matters because OpenGL may give the freed name to a new object, which
  // would look unchanged. Textures and renderbuffers number their names separately, so a match can
  // be accidental; it costs one extra attach.
  for (Attachment& a : bound_) {
    // OpenGL detaches a deleted object; the next bind must attach again.
    if (a.name == handle.name) a = Attachment{~0u, 0, 0};
  }
  // The kind stored at creation picks the call, as the name alone does not tell a renderbuffer
  // from a texture.
  if (static_cast<GlKind>(handle.aux) == GlKind::kRenderbuffer) {
    glDeleteRenderbuffers(1, &handle.name);
  } else {
    glDeleteTextures(1, &handle.name);
  }
}

// Makes the object behind a surface that is not part of a texture. Depth formats become
// renderbuffers, which can be attached but not sampled; colour formats become textures of one
// level, which CopyImage and UploadPlainSurface rely on.
bool GlBackend::MakeSurface(IDirect3DSurface9& surface) {
  const D3DSURFACE_DESC& desc = surface.Desc();
  const GlFormat* format = FindFormat(desc.Format);
  if (!format || format->compressed) return false;
  BackendHandle& handle = surface.Backend();
  if (IsDepthFormat(desc.Format)) {
    glGenRenderbuffers(1, &handle.name);
    glBindRenderbuffer(GL_RENDERBUFFER, handle.name);
    glRenderbufferStorage(GL_RENDERBUFFER, format->internal, static_cast<GLsizei>(desc.Width),
                          static_cast<GLsizei>(desc.Height));
    handle.aux = static_cast<uint32_t>(GlKind::kRenderbuffer);
  } else {
    glGenTextures(1, &handle.name);
    glBindTexture(GL_TEXTURE_2D, handle.name);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(TextureFormat(*format, srgb_)),
                 static_cast<GLsizei>(desc.Width), static_cast<GLsizei>(desc.Height), 0,
                 format->data_format, format->type, nullptr);
    // Says that level 0 is the whole chain. By default OpenGL expects smaller levels too and
    // treats the texture as incomplete without them.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    handle.aux = static_cast<uint32_t>(GlKind::kTexture2D);
  }
  return glGetError() == GL_NO_ERROR;
}

// Reserves storage for each level and face. Plain formats start without contents and are filled by
// UploadLevel; compressed ones are created straight from the CPU copy.
bool GlBackend::MakeTexture(IDirect3DBaseTexture9& texture) {
  const GlFormat* format = FindFormat(texture.Format());
  if (!format) return false;
  const D3DRESOURCETYPE type = texture.GetType();
  GLenum target = GL_TEXTURE_2D;
  GlKind kind = GlKind::kTexture2D;
  if (type == D3DRESOURCETYPE::D3DRTYPE_CUBETEXTURE) {
    target = GL_TEXTURE_CUBE_MAP;
    kind = GlKind::kCube;
  } else if (type == D3DRESOURCETYPE::D3DRTYPE_VOLUMETEXTURE) {
    target = GL_TEXTURE_3D;
    kind = GlKind::kVolume;
  }
  const GLenum internal = TextureFormat(*format, srgb_);
  BackendHandle& handle = texture.Backend();
  glGenTextures(1, &handle.name);
  handle.aux = static_cast<uint32_t>(kind);
  glBindTexture(target, handle.name);
  // Allows a chain that stops early: a 256-texel texture with 3 levels is complete once the
  // maximum is level 2, where OpenGL would otherwise look for levels down to 1 x 1.
  glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(texture.GetLevelCount()) - 1);
  glTexParameteriv(target, GL_TEXTURE_SWIZZLE_RGBA, format->swizzle.data());
  for (uint32_t level = 0; level < texture.GetLevelCount(); ++level) {
    if (kind == GlKind::kVolume) {
      auto& volume = static_cast<IDirect3DVolumeTexture9&>(texture);
      D3DVOLUME_DESC desc{};
      volume.GetLevelDesc(level, &desc);
      if (format->compressed) {
        // LevelSize covers one slice, so the depth multiplies it. A DXT1 level of 8 x 8 x 2 has 2
        // rows of 16 bytes a slice, 64 bytes in all.
        const size_t size = LevelSize(texture.Format(), desc.Width, desc.Height) * desc.Depth;
        glCompressedTexImage3D(target, static_cast<GLint>(level), internal,
                               static_cast<GLsizei>(desc.Width), static_cast<GLsizei>(desc.Height),
                               static_cast<GLsizei>(desc.Depth), 0, static_cast<GLsizei>(size),
                               volume.LevelMemory(level));
      } else {
        glTexImage3D(target, static_cast<GLint>(level), static_cast<GLint>(internal),
                     static_cast<GLsizei>(desc.Width), static_cast<GLsizei>(desc.Height),
                     static_cast<GLsizei>(desc.Depth), 0, format->data_format, format->type,
                     nullptr);
      }
      continue;
    }
    for (uint32_t face = 0; face < texture.FaceCount(); ++face) {
      IDirect3DSurface9* surface = texture.LevelSurface(level, face);
      // A cube is bound as a whole but its images are specified face by face, so the image target
      // differs from the target the texture is bound to.
      const GLenum image_target = kind == GlKind::kCube ? CubeFace(face) : GL_TEXTURE_2D;
      const auto w = static_cast<GLsizei>(surface->Desc().Width);
      const auto h = static_cast<GLsizei>(surface->Desc().Height);
      if (format->compressed) {
        glCompressedTexImage2D(image_target, static_cast<GLint>(level), internal, w, h, 0,
                               static_cast<GLsizei>(surface->MemorySize()), surface->Memory());
      } else {
        glTexImage2D(image_target, static_cast<GLint>(level), static_cast<GLint>(internal), w, h, 0,
                     format->data_format, format->type, nullptr);
      }
    }
  }
  return glGetError() == GL_NO_ERROR;
}

// Sends one level from the CPU copy into storage that MakeTexture has reserved. Volumes send all
// their slices and ignore face.
void GlBackend::UploadLevel(IDirect3DBaseTexture9& texture, uint32_t level, uint32_t face) {
  const GlFormat* format = FindFormat(texture.Format());
  const BackendHandle& handle = texture.Backend();
  // A name of 0 means the texture does not exist in OpenGL yet. Nothing is lost when its creation
  // is still queued, because Ready uploads every level right after making it.
  if (!format || handle.name == 0 || !Uploadable(texture.Format())) return;
  const auto kind = static_cast<GlKind>(handle.aux);
  if (kind == GlKind::kVolume) {
    auto& volume = static_cast<IDirect3DVolumeTexture9&>(texture);
    D3DVOLUME_DESC desc{};
    volume.GetLevelDesc(level, &desc);
    glBindTexture(GL_TEXTURE_3D, handle.name);
    if (format->compressed) {
      const size_t size = LevelSize(texture.Format(), desc.Width, desc.Height) * desc.Depth;
      // For compressed data the format argument must equal the internal format of the storage,
      // which is why the choice between the linear and the sRGB form is asked for again here.
      glCompressedTexSubImage3D(GL_TEXTURE_3D, static_cast<GLint>(level), 0, 0, 0,
                                static_cast<GLsizei>(desc.Width), static_cast<GLsizei>(desc.Height),
                                static_cast<GLsizei>(desc.Depth), TextureFormat(*format, srgb_),
                                static_cast<GLsizei>(size), volume.LevelMemory(level));
    } else {
      glTexSubImage3D(GL_TEXTURE_3D, static_cast<GLint>(level), 0, 0, 0,
                      static_cast<GLsizei>(desc.Width), static_cast<GLsizei>(desc.Height),
                      static_cast<GLsizei>(desc.Depth), format->data_format, format->type,
                      volume.LevelMemory(level));
    }
    return;
  }
  IDirect3DSurface9* surface = texture.LevelSurface(level, face);
  if (!surface) return;
  const GLenum target = kind == GlKind::kCube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
  const GLenum image_target = kind == GlKind::kCube ? CubeFace(face) : GL_TEXTURE_2D;
  glBindTexture(target, handle.name);
  const auto w = static_cast<GLsizei>(surface->Desc().Width);
  const auto h = static_cast<GLsizei>(surface->Desc().Height);
  if (format->compressed) {
    glCompressedTexSubImage2D(image_target, static_cast<GLint>(level), 0, 0, w, h,
                              TextureFormat(*format, srgb_),
                              static_cast<GLsizei>(surface->MemorySize()), surface->Memory());
  } else {
    glTexSubImage2D(image_target, static_cast<GLint>(level), 0, 0, w, h, format->data_format,
                    format->type, surface->Memory());
  }
}

void GlBackend::UploadPlainSurface(IDirect3DSurface9& surface) {
  // Offscreen plain surfaces of the default pool are lockable: their CPU copy is the truth.
  const GlFormat* format = FindFormat(surface.Desc().Format);
  // Passes over levels of textures, render targets, surfaces without a CPU copy and anything not
  // stored as a 2D texture. For a render target the OpenGL image is the current one, and an upload
  // would overwrite what was drawn.
  if (!format || surface.Container() || (surface.Desc().Usage & D3DUSAGE_RENDERTARGET) ||
      !surface.HasMemory() || surface.Backend().name == 0 ||
      static_cast<GlKind>(surface.Backend().aux) != GlKind::kTexture2D) {
    return;
  }
  glBindTexture(GL_TEXTURE_2D, surface.Backend().name);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(surface.Desc().Width),
                  static_cast<GLsizei>(surface.Desc().Height), format->data_format, format->type,
                  surface.Memory());
}

// ---- Framebuffers --------------------------------------------------------------------

GlBackend::Attachment GlBackend::AttachmentOf(const IDirect3DSurface9* surface) const {
  // An empty attachment, with name 0, detaches whatever is at the point.
  if (!surface) return {};
  // A level of a texture has no OpenGL object of its own: it is reached through the texture's
  // name, its level and, for cubes, its face.
  if (const IDirect3DBaseTexture9* texture = surface->Container()) {
    const bool cube = static_cast<GlKind>(texture->Backend().aux) == GlKind::kCube;
    return {texture->Backend().name, cube ? CubeFace(surface->Face()) : GLenum{GL_TEXTURE_2D},
            static_cast<GLint>(surface->Level())};
  }
  const auto kind = static_cast<GlKind>(surface->Backend().aux);
  return {surface->Backend().name,
          static_cast<GLenum>(kind == GlKind::kRenderbuffer ? GL_RENDERBUFFER : GL_TEXTURE_2D), 0};
}

void GlBackend::Attach(GLenum target, GLenum point, const Attachment& a) {
  if (a.target == GL_RENDERBUFFER) {
    glFramebufferRenderbuffer(target, point, GL_RENDERBUFFER, a.name);
  } else {
    // An empty attachment carries no target, and the call needs a valid one even to detach with
    // name 0, so the 2D target stands in.
    glFramebufferTexture2D(target, point, a.target ? a.target : GL_TEXTURE_2D, a.name, a.level);
  }
}

// Points the draw framebuffer at the targets in state. bound_ remembers what is attached, the
// colour targets first and the depth surface in slot 4, so repeated draws into the same targets
// change nothing. Returns whether the framebuffer can be drawn to.
bool GlBackend::BindTargets(const DeviceState& state) {
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, draw_fbo_);
  bool changed = false;
  GLenum buffers[kMaxRenderTargets];
  for (uint32_t i = 0; i < kMaxRenderTargets; ++i) {
    const Attachment a = AttachmentOf(state.render_targets[i]);
    if (!(a == bound_[i])) {
      Attach(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, a);
      bound_[i] = a;
      changed = true;
    }
    // An empty slot maps to GL_NONE, so output number i of a shader still goes to target i when
    // there is a gap before it.
    buffers[i] = a.name ? GL_COLOR_ATTACHMENT0 + i : GL_NONE;
  }
  const Attachment depth = AttachmentOf(state.depth_stencil);
  if (!(depth == bound_[4])) {
    // Both the depth and the stencil point are emptied first. Going from a D24S8 surface to a D16
    // one fills only the depth point, and the old stencil buffer would otherwise stay attached
    // beside it.
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    if (depth.name) {
      const bool stencil = HasStencil(state.depth_stencil->Desc().Format);
      Attach(GL_DRAW_FRAMEBUFFER, stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
             depth);
    }
    bound_[4] = depth;
    changed = true;
  }
  if (changed) {
    glDrawBuffers(kMaxRenderTargets, buffers);
    // The check can be slow in a driver, so its answer is kept in complete_ and reused until an
    // attachment changes.
    complete_ = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  return complete_;
}

bool GlBackend::BindSingle(GLuint framebuffer, IDirect3DSurface9& surface) {
  // The read framebuffer is re-attached on every use; the draw one goes through the cache.
  const Attachment a = AttachmentOf(&surface);
  const bool depth = IsDepthFormat(surface.Desc().Format);
  const GLenum target = framebuffer == read_fbo_ ? GL_READ_FRAMEBUFFER : GL_DRAW_FRAMEBUFFER;
  glBindFramebuffer(target, framebuffer);
  if (framebuffer == draw_fbo_) {
    // A temporary state with this one surface goes through BindTargets, so bound_ stays true to
    // the framebuffer. The next draw then finds a difference and attaches the device's own targets
    // again.
    DeviceState single;
    if (depth) {
      single.depth_stencil = &surface;
    } else {
      single.render_targets[0] = &surface;
    }
    return BindTargets(single);
  }
  // For a depth surface the colour point is emptied, so that an image of an earlier read does not
  // take part in the completeness check.
  Attach(target, GL_COLOR_ATTACHMENT0, depth ? Attachment{} : a);
  glFramebufferRenderbuffer(target, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
  if (depth) {
    Attach(target,
           HasStencil(surface.Desc().Format) ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
           a);
  }
  // Depth reads have no colour buffer to read from, and naming an empty one would leave the
  // framebuffer incomplete on some contexts.
  glReadBuffer(depth ? GL_NONE : GL_COLOR_ATTACHMENT0);
  return glCheckFramebufferStatus(target) == GL_FRAMEBUFFER_COMPLETE;
}

// ---- Pixel work ----------------------------------------------------------------------

bool GlBackend::Clear(const DeviceState& state, DWORD count, const D3DRECT* rects, DWORD flags,
                      D3DCOLOR color, float z, DWORD stencil) {
  // False tells the caller that nothing was cleared, whether pixel work is switched off, the
  // context is unavailable or the targets do not form a usable framebuffer.
  if (pixel_work_skipped_ || !Ready() || !BindTargets(state)) return false;
  // With encoding on, the clear colour would be converted on its way into an sRGB target; off, the
  // bytes land as the application gave them.
  glDisable(GL_FRAMEBUFFER_SRGB);
  const RectSet areas = state.ClearAreas();
  GLbitfield mask = 0;
  if (flags & D3DCLEAR_TARGET) {
    mask |= GL_COLOR_BUFFER_BIT;
    // glClear obeys the write masks, and the last draw may have left some channels off.
    // ApplyStates sets the masks again before the next draw, so nothing has to be restored here.
    // The depth and stencil masks below are opened for the same reason.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The colour is packed as 0xAARRGGBB: 0xFF804020 gives red 128/255, green 64/255, blue 32/255
    // and alpha 1.
    glClearColor(((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f,
                 (color & 0xFF) / 255.0f, (color >> 24) / 255.0f);
  }
  if (flags & D3DCLEAR_ZBUFFER) {
    mask |= GL_DEPTH_BUFFER_BIT;
    glDepthMask(GL_TRUE);
    glClearDepth(z);
  }
  if (flags & D3DCLEAR_STENCIL) {
    mask |= GL_STENCIL_BUFFER_BIT;
    glStencilMask(0xFF);
    glClearStencil(static_cast<GLint>(stencil));
  }
  // A rectangle that covers the colour targets whole goes without the scissor: the driver then
  // clears the surfaces whole, where a scissored clear draws a rectangle through the pixel
  // pipeline (on Mesa's software renderer one pixel-shader run a pixel). A depth surface larger
  // than the colour target (the device's depth buffer is at least 1024 square) is then cleared
  // beyond the target too: no draw into these targets reaches that part.
  const auto covers_all = [&](const RECT& r) {
    const auto covers = [&](const IDirect3DSurface9* surface) {
      // An absent target needs no clearing and so counts as covered.
      return surface == nullptr ||
             (r.left <= 0 && r.top <= 0 && r.right >= static_cast<int32_t>(surface->Desc().Width) &&
              r.bottom >= static_cast<int32_t>(surface->Desc().Height));
    };
    // The depth surface decides only when there is no colour target in slot 0.
    const IDirect3DSurface9* colour = state.render_targets[0];
    if (colour == nullptr) return covers(state.depth_stencil);
    for (const IDirect3DSurface9* target : state.render_targets)
      if (!covers(target)) return false;
    return true;
  };
  // Clears the part of a rectangle that lies inside an area. r is passed by value because it is
  // narrowed in place: a left edge of -10 in an area that starts at 0 becomes 0.
  auto clear_rect = [&](RECT r, const RECT& area) {
    r.left = std::max(r.left, area.left);
    r.top = std::max(r.top, area.top);
    r.right = std::min(r.right, area.right);
    r.bottom = std::min(r.bottom, area.bottom);
    // Drops rectangles that miss the area or are inverted. glScissor rejects a negative size, and
    // the clear would then use the scissor left from before.
    if (r.right <= r.left || r.bottom <= r.top) return;
    if (covers_all(r)) {
      glDisable(GL_SCISSOR_TEST);
    } else {
      glEnable(GL_SCISSOR_TEST);
      glScissor(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    glClear(mask);
  };
  for (const RECT& area : areas.Rects()) {
    // No rectangles means the whole of each area. Otherwise every rectangle is cut against every
    // area, so one rectangle may lead to several clears.
    if (count == 0) {
      clear_rect(area, area);
    } else {
      for (DWORD i = 0; i < count; ++i)
        clear_rect(RECT{rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2}, area);
    }
  }
  return true;
}

bool GlBackend::ReadSurface(IDirect3DSurface9& source, IDirect3DSurface9& dest) {
  const GlFormat* format = FindFormat(source.Desc().Format);
  // The tests run from left to right and the framebuffer is bound last, so nothing is changed in
  // OpenGL for a format that cannot be read back.
  if (!format || format->compressed || !Ready() || !BindSingle(read_fbo_, source)) {
    return false;
  }
  // Writes rows without padding in the layout of the source's format, so dest needs memory for the
  // same size and format. Row 0 of the image is its top row here, and the rows arrive in that
  // order.
  glReadPixels(0, 0, static_cast<GLsizei>(source.Desc().Width),
               static_cast<GLsizei>(source.Desc().Height), format->data_format, format->type,
               dest.Memory());
  return glGetError() == GL_NO_ERROR;
}

bool GlBackend::StretchRect(IDirect3DSurface9& source, const RECT& source_rect,
                            IDirect3DSurface9& dest, const RECT& dest_rect,
                            D3DTEXTUREFILTERTYPE filter) {
  if (!Ready()) return false;
  // Reports success without copying, unlike Clear, which reports false in this mode.
  if (pixel_work_skipped_) return true;
  // The application may have written the source through its CPU copy since the last use, so the
  // OpenGL image is refreshed before either way of copying reads it.
  UploadPlainSurface(source);
  const bool depth = IsDepthFormat(source.Desc().Format);
  // The direct copy is tried first. When its conditions do not hold it returns false and the blit
  // below does the work.
  if (!depth && CopyImage(source, source_rect, dest, dest_rect)) return true;
  if (!BindSingle(read_fbo_, source) || !BindSingle(draw_fbo_, dest)) return false;
  // A blit is cut by the scissor of the draw framebuffer, which an earlier clear or draw may have
  // left on.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_FRAMEBUFFER_SRGB);
  glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // OpenGL scales and mirrors from the corners given. A blit that includes depth or stencil must
  // use nearest filtering or it fails with an error, so the linear filter is kept to colour.
  glBlitFramebuffer(
      source_rect.left, source_rect.top, source_rect.right, source_rect.bottom, dest_rect.left,
      dest_rect.top, dest_rect.right, dest_rect.bottom,
      depth ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : GL_COLOR_BUFFER_BIT,
      !depth && filter == D3DTEXTUREFILTERTYPE::D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
  return glGetError() == GL_NO_ERROR;
}

bool GlBackend::CopyImage(IDirect3DSurface9& source, const RECT& source_rect,
                          IDirect3DSurface9& dest, const RECT& dest_rect) {
  // Without scaling, between single-sampled 2D images of one OpenGL format, a stretch is a
  // copy of the texels: a blit samples them, which costs a software renderer several times
  // as much (its sRGB images never take its own copy path).
  const int32_t width = source_rect.right - source_rect.left;
  const int32_t height = source_rect.bottom - source_rect.top;
  // Equal sizes rule out scaling, and the positive sizes rule out mirrored or empty rectangles,
  // which the copy call cannot express.
  if (!copy_image_ || width != dest_rect.right - dest_rect.left ||
      height != dest_rect.bottom - dest_rect.top || width <= 0 || height <= 0 ||
      source.Desc().MultiSampleType != D3DMULTISAMPLE_TYPE::D3DMULTISAMPLE_NONE ||
      dest.Desc().MultiSampleType != D3DMULTISAMPLE_TYPE::D3DMULTISAMPLE_NONE)
    return false;
  const GlFormat* from_format = FindFormat(source.Desc().Format);
  const GlFormat* to_format = FindFormat(dest.Desc().Format);
  // What counts is the OpenGL storage, not the Direct3D format: A8R8G8B8 and A8B8G8R8 share one
  // internal format and differ only in upload order, so a copy between them keeps the colours.
  if (from_format == nullptr || to_format == nullptr || from_format->compressed ||
      to_format->compressed ||
      TextureFormat(*from_format, srgb_) != TextureFormat(*to_format, srgb_))
    return false;
  const Attachment from = AttachmentOf(&source);
  const Attachment to = AttachmentOf(&dest);
  // Renderbuffers and cube faces report another target and are left to the blit, as is a surface
  // that has no OpenGL object yet.
  if (from.name == 0 || to.name == 0 || from.target != GL_TEXTURE_2D || to.target != GL_TEXTURE_2D)
    return false;
  glCopyImageSubData(from.name, GL_TEXTURE_2D, from.level, source_rect.left, source_rect.top, 0,
                     to.name, GL_TEXTURE_2D, to.level, dest_rect.left, dest_rect.top, 0, width,
                     height, 1);
  return glGetError() == GL_NO_ERROR;
}

bool GlBackend::ColorFill(IDirect3DSurface9& surface, const RECT& rect, D3DCOLOR color) {
  if (!Ready()) return false;
  if (pixel_work_skipped_) return true;
  if (!BindSingle(draw_fbo_, surface)) return false;
  glDisable(GL_FRAMEBUFFER_SRGB);
  // The fill is a clear, which covers the whole target unless the scissor limits it to the
  // rectangle.
  glEnable(GL_SCISSOR_TEST);
  glScissor(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f,
               (color & 0xFF) / 255.0f, (color >> 24) / 255.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  return glGetError() == GL_NO_ERROR;
}

HRESULT GlBackend::Present(IDirect3DSurface9& back_buffer, const RectSet* areas) {
  if (!Ready()) return D3DERR_DEVICELOST;
  // Without a window there is nowhere to show the picture; the flush still sends the frame's work
  // to the renderer.
  if (!context_->HasWindow()) {
    glFlush();
    return D3D_OK;
  }
  int width = 0, height = 0;
  context_->DrawableSize(&width, &height);
  // Our images keep their top row first; the window's framebuffer has it last. A window of
  // the back buffer's size takes each pixel as it is (a filtered copy costs a software
  // renderer several times as much for the same picture).
  const auto buffer_width = static_cast<GLint>(back_buffer.Desc().Width);
  const auto buffer_height = static_cast<GLint>(back_buffer.Desc().Height);
  const bool same_size = buffer_width == width && buffer_height == height;
  // A rectangle alone is shown over what the window shows, the last frame presented to it,
  // where the window system can and the window lost nothing since.
  const bool in_area = areas != nullptr && same_size && context_->PresentsAreas();
  // Nothing changed since the last frame shown, so the window already holds the right picture.
  if (in_area && areas->Empty()) return D3D_OK;
  if (!BindSingle(read_fbo_, back_buffer)) return D3DERR_DRIVERINTERNALERROR;
  // Framebuffer 0 is the window's own. It is bound after BindSingle, which touches only the read
  // side here.
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_FRAMEBUFFER_SRGB);
  if (in_area && context_->PutsAreas()) {
    // The back buffer keeps the top row first, as the window system does: each rectangle is
    // read back and put on the window as it is. A copy into the window's framebuffer would be
    // a draw of its own for a software renderer, and showing it another flush and copy.
    const std::span<const RECT> rects = areas->Rects();
    for (size_t i = 0; i < rects.size(); ++i) {
      const RECT& a = rects[i];
      const int w = a.right - a.left, h = a.bottom - a.top;
      // Four bytes a pixel: a rectangle of 100 x 50 needs 20000 bytes. The buffer is a member, so
      // its memory is reused from frame to frame, and the casts keep the product out of int.
      area_pixels_.resize(size_t(w) * size_t(h) * 4);
      glReadPixels(a.left, a.top, w, h, GL_BGRA, GL_UNSIGNED_BYTE, area_pixels_.data());
      context_->PutArea(area_pixels_.data(), a.left, a.top, w, h, i + 1 == rects.size());
    }
    return D3D_OK;
  }
  if (in_area) {
    // Image rows top to bottom are the window's rows height - 1 down to 0. Every rectangle is
    // copied before the first is shown: the copies are one piece of work for the renderer.
    for (const RECT& a : areas->Rects())
      glBlitFramebuffer(a.left, a.top, a.right, a.bottom, a.left, height - a.top, a.right,
                        height - a.bottom, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // The window counts rows from the bottom, so the lower edge gives the origin: in a window 480
    // high, rows 10 to 30 of the image become y = 450 with a height of 20.
    for (const RECT& a : areas->Rects())
      context_->PresentArea(a.left, height - a.bottom, a.right - a.left, a.bottom - a.top);
    return D3D_OK;
  }
  // The destination runs from height down to 0, which turns the image over as it is copied: row 0
  // of the back buffer lands at the top of the window.
  glBlitFramebuffer(0, 0, buffer_width, buffer_height, 0, height, width, 0, GL_COLOR_BUFFER_BIT,
                    same_size ? GL_NEAREST : GL_LINEAR);
  context_->SwapWindow();
  return D3D_OK;
}

// ---- Drawing -------------------------------------------------------------------------

void GlBackend::ApplyStates(const DeviceState& state, const RectSet* cuts) {
  using enum D3DRENDERSTATETYPE;
  // Sets the fixed state of a draw from scratch, without a cache, because clears, fills, copies
  // and presents change the scissor, the masks and the encoding in between. The viewport's Y needs
  // no flip, since row 0 of the image is at window y 0.
  const D3DVIEWPORT9& vp = state.viewport;
  glViewport(static_cast<GLint>(vp.X), static_cast<GLint>(vp.Y), static_cast<GLsizei>(vp.Width),
             static_cast<GLsizei>(vp.Height));
  glDepthRange(vp.MinZ, vp.MaxZ);
  if (cuts != nullptr) {
    // One scissor can hold only the box around all the cuts. When there are several, Draw narrows
    // it to each in turn.
    const RECT s = cuts->Bounds();
    glEnable(GL_SCISSOR_TEST);
    // An empty set must give a size of 0, which draws nothing; a negative size would be rejected
    // and leave the old scissor in force.
    glScissor(s.left, s.top, std::max(0, s.right - s.left), std::max(0, s.bottom - s.top));
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
  // Without a depth surface the depth test, the bias and the stencil test are all off, whatever
  // the render states say.
  const bool depth = state.depth_stencil != nullptr;
  if (depth && state.Render(D3DRS_ZENABLE)) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(CompareFunction(state.Render(D3DRS_ZFUNC)));
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  glDepthMask(depth && state.Render(D3DRS_ZWRITEENABLE) ? GL_TRUE : GL_FALSE);
  // The constant bias is in depth-range units; GL counts it in steps of the depth buffer's
  // resolution (16 or 24 bits).
  const float slope = std::bit_cast<float>(state.Render(D3DRS_SLOPESCALEDEPTHBIAS));
  const float bias = std::bit_cast<float>(state.Render(D3DRS_DEPTHBIAS));
  if (depth && (slope != 0.0f || bias != 0.0f)) {
    const D3DFORMAT format = state.depth_stencil->Desc().Format;
    const bool shallow = format == D3DFMT_D16 || format == D3DFMT_D16_LOCKABLE;
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Multiplying by the largest depth value turns range units into steps: a bias of 0.0001 is
    // about 6.6 steps in a 16-bit buffer and about 1678 in a 24-bit one. Formats other than the
    // two 16-bit ones use the 24-bit scale.
    glPolygonOffset(slope, bias * (shallow ? 65535.0f : 16777215.0f));
  } else {
    glDisable(GL_POLYGON_OFFSET_FILL);
  }
  if (depth && state.Render(D3DRS_STENCILENABLE)) {
    glEnable(GL_STENCIL_TEST);
    glStencilFuncSeparate(GL_FRONT_AND_BACK, CompareFunction(state.Render(D3DRS_STENCILFUNC)),
                          static_cast<GLint>(state.Render(D3DRS_STENCILREF)),
                          state.Render(D3DRS_STENCILMASK));
    glStencilOpSeparate(GL_FRONT_AND_BACK, StencilOp(state.Render(D3DRS_STENCILFAIL)),
                        StencilOp(state.Render(D3DRS_STENCILZFAIL)),
                        StencilOp(state.Render(D3DRS_STENCILPASS)));
    glStencilMask(state.Render(D3DRS_STENCILWRITEMASK));
  } else {
    glDisable(GL_STENCIL_TEST);
  }
  if (state.Render(D3DRS_ALPHABLENDENABLE)) {
    glEnable(GL_BLEND);
    const DWORD src = state.Render(D3DRS_SRCBLEND);
    const DWORD dst = state.Render(D3DRS_DESTBLEND);
    const DWORD op = state.Render(D3DRS_BLENDOP);
    // Unless separate alpha blending is on, alpha uses the factors and the operation of colour,
    // and the three alpha states are ignored.
    const bool separate = state.Render(D3DRS_SEPARATEALPHABLENDENABLE) != 0;
    const DWORD src_a = separate ? state.Render(D3DRS_SRCBLENDALPHA) : src;
    const DWORD dst_a = separate ? state.Render(D3DRS_DESTBLENDALPHA) : dst;
    const DWORD op_a = separate ? state.Render(D3DRS_BLENDOPALPHA) : op;
    glBlendFuncSeparate(BlendFactor(src), BlendFactor(dst), BlendFactor(src_a), BlendFactor(dst_a));
    glBlendEquationSeparate(BlendEquation(op), BlendEquation(op_a));
    const D3DCOLOR factor = state.Render(D3DRS_BLENDFACTOR);
    glBlendColor(((factor >> 16) & 0xFF) / 255.0f, ((factor >> 8) & 0xFF) / 255.0f,
                 (factor & 0xFF) / 255.0f, (factor >> 24) / 255.0f);
  } else {
    glDisable(GL_BLEND);
  }
  // Only draws encode: clears, colour fills and copies move the bytes as they are.
  if (state.Render(D3DRS_SRGBWRITEENABLE)) {
    glEnable(GL_FRAMEBUFFER_SRGB);
  } else {
    glDisable(GL_FRAMEBUFFER_SRGB);
  }
  constexpr D3DRENDERSTATETYPE kWriteMasks[] = {D3DRS_COLORWRITEENABLE, D3DRS_COLORWRITEENABLE1,
                                                D3DRS_COLORWRITEENABLE2, D3DRS_COLORWRITEENABLE3};
  for (GLuint i = 0; i < kMaxRenderTargets; ++i) {
    const DWORD m = state.Render(kWriteMasks[i]);
    // The bits of a mask are red 1, green 2, blue 4 and alpha 8, so a mask of 7 writes colour and
    // keeps the alpha already in the target.
    glColorMaski(i, (m & 1) != 0, (m & 2) != 0, (m & 4) != 0, (m & 8) != 0);
  }
  // The mode names the winding to drop. Clockwise on Direct3D's screen is counter-clockwise in
  // window coordinates, which Initialize made the front face, so D3DCULL_CW drops the front.
  switch (state.Render(D3DRS_CULLMODE)) {
    case D3DCULL_CW:
      glEnable(GL_CULL_FACE);
      glCullFace(GL_FRONT);
      break;
    case D3DCULL_CCW:
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
      break;
    default:
      glDisable(GL_CULL_FACE);
      break;
  }
  glPolygonMode(GL_FRONT_AND_BACK,
                state.Render(D3DRS_FILLMODE) == D3DFILL_WIREFRAME ? GL_LINE : GL_FILL);
}

// Builds a bit mask of the samplers that hold 2D depth textures. It is part of the program key
// because such a texture is read by comparison, which needs different shader code. Depth textures
// in samplers 0 and 2 give a mask of 5.
uint16_t GlBackend::CompareSamplers(const DeviceState& state) {
  uint16_t mask = 0;
  for (uint32_t i = 0; i < 16 && i < kSamplerCount; ++i) {
    const IDirect3DBaseTexture9* texture = state.textures[i];
    if (texture && texture->Backend().name != 0 &&
        static_cast<GlKind>(texture->Backend().aux) == GlKind::kTexture2D &&
        IsDepthFormat(texture->Format()))
      mask = static_cast<uint16_t>(mask | 1u << i);
  }
  return mask;
}

void GlBackend::BindTexture(const DeviceState& state, uint32_t unit,
                            const IDirect3DBaseTexture9& texture) {
  using enum D3DSAMPLERSTATETYPE;
  const uint32_t kind = texture.Backend().aux;
  GLenum target = GL_TEXTURE_2D;
  if (static_cast<GlKind>(kind) == GlKind::kCube) target = GL_TEXTURE_CUBE_MAP;
  if (static_cast<GlKind>(kind) == GlKind::kVolume) target = GL_TEXTURE_3D;
  const DWORD mip = state.Sampler(unit, D3DSAMP_MIPFILTER);
  const auto last = static_cast<GLint>(texture.GetLevelCount()) - 1;
  // The state is limited to 15 before the cast, so that a huge value cannot turn negative, and
  // then to the last level: MAXMIPLEVEL 3 on a texture of two levels reads level 1.
  const GLint max_mip_level = std::min(
      static_cast<GLint>(std::min<DWORD>(state.Sampler(unit, D3DSAMP_MAXMIPLEVEL), 15)), last);
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(target, texture.Backend().name);
  // Without mipmapping the one level read is MAXMIPLEVEL; that is the texture's base level.
  glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, mip == 0 ? max_mip_level : 0);
  const GLuint sampler = samplers_[unit];
  // A bound sampler object overrides the texture's own filter and wrap settings, so one texture
  // can be read in different ways on different units. The base level is not among these settings
  // and is set on the texture itself, ahead of the cache test below.
  glBindSampler(unit, sampler);
  SamplerCache& cache = sampler_cache_[unit];
  // A depth texture is read by comparison (less or equal: lit where the stored depth is not
  // nearer than the reference).
  const bool compare =
      static_cast<GlKind>(kind) == GlKind::kTexture2D && IsDepthFormat(texture.Format());
  // A texture of one colour reads the same under point sampling as under a bilinear filter, for
  // a fraction of the rasterizer's work (an empty bloom read over the whole frame): exact away
  // from a border colour, which a bilinear read blends in at the edges.
  const bool point = static_cast<GlKind>(kind) == GlKind::kTexture2D && !compare &&
                     state.Sampler(unit, D3DSAMP_ADDRESSU) != D3DTADDRESS_BORDER &&
                     state.Sampler(unit, D3DSAMP_ADDRESSV) != D3DTADDRESS_BORDER &&
                     HoldsOneColour(texture, mip, max_mip_level);
  // The sampler keeps its parameters between draws, so they are set again only when an input to
  // them changes. The states alone do not decide: a draw into a texture or a new kind of texture
  // can change point, compare or kind while every state stays the same.
  if (cache.valid && cache.kind == kind && cache.compare == compare && cache.point == point &&
      cache.states == state.sampler[unit])
    return;
  cache.valid = true;
  cache.kind = kind;
  cache.compare = compare;
  cache.point = point;
  cache.states = state.sampler[unit];
  glSamplerParameteri(sampler, GL_TEXTURE_COMPARE_MODE,
                      compare ? GL_COMPARE_REF_TO_TEXTURE : GL_NONE);
  glSamplerParameteri(sampler, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);

  const bool cube = static_cast<GlKind>(kind) == GlKind::kCube;
  // Cube maps are clamped at their edges whatever the address states say, since a direction never
  // leaves the cube and wrapping would bring in texels from the far side of a face.
  auto wrap = [&](D3DSAMPLERSTATETYPE type) {
    return cube ? GL_CLAMP_TO_EDGE : AddressMode(state.Sampler(unit, type));
  };
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, wrap(D3DSAMP_ADDRESSU));
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, wrap(D3DSAMP_ADDRESSV));
  glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, wrap(D3DSAMP_ADDRESSW));
  // NONE reads as point and ANISOTROPIC as linear, with the anisotropy limit on top.
  const DWORD mag = state.Sampler(unit, D3DSAMP_MAGFILTER);
  const DWORD min = state.Sampler(unit, D3DSAMP_MINFILTER);
  // Filter values run none 0, point 1, linear 2 and anisotropic 3, so a test for 2 or more takes
  // in both smooth kinds.
  const bool mag_linear = mag >= 2 && !point;
  const bool min_linear = min >= 2 && !point;
  // Levels of one colour need no blend between them either.
  const DWORD mip_read = point ? std::min<DWORD>(mip, 1) : mip;
  // OpenGL holds the filter within a level and the one between levels in a single value. A linear
  // minifier with a point mip filter gives GL_LINEAR_MIPMAP_NEAREST, and with a linear one
  // GL_LINEAR_MIPMAP_LINEAR.
  GLint min_filter = min_linear ? GL_LINEAR : GL_NEAREST;
  if (mip_read == 1) min_filter = min_linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
  if (mip_read >= 2) min_filter = min_linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
  glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, mag_linear ? GL_LINEAR : GL_NEAREST);
  glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, min_filter);
  // With mipmapping MAXMIPLEVEL clamps the level of detail from below.
  glSamplerParameterf(
      sampler, GL_TEXTURE_MIN_LOD,
      mip == 0 ? -1000.0f : static_cast<float>(state.Sampler(unit, D3DSAMP_MAXMIPLEVEL)));
  glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS,
                      std::bit_cast<float>(state.Sampler(unit, D3DSAMP_MIPMAPLODBIAS)));
  const D3DCOLOR border = state.Sampler(unit, D3DSAMP_BORDERCOLOR);
  // The border colour is packed as 0xAARRGGBB and goes to OpenGL as red, green, blue, alpha in 0
  // to 1.
  const float border_rgba[4] = {((border >> 16) & 0xFF) / 255.0f, ((border >> 8) & 0xFF) / 255.0f,
                                (border & 0xFF) / 255.0f, (border >> 24) / 255.0f};
  glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border_rgba);
  if (anisotropy_) {
    const bool anisotropic = !point && (mag == 3 || min == 3);
    const DWORD limit = std::clamp<DWORD>(state.Sampler(unit, D3DSAMP_MAXANISOTROPY), 1, 16);
    // Set back to 1 when not wanted, because the sampler still holds the limit of the texture that
    // used this unit before.
    glSamplerParameterf(sampler, kMaxAnisotropy, anisotropic ? static_cast<float>(limit) : 1.0f);
  }
  if (srgb_.color) {
    // Textures are stored in their sRGB form whether or not the application wants decoding, so
    // skipping is the normal case here, and the state turns decoding on. A texture without an sRGB
    // form reads the same either way.
    glSamplerParameteri(sampler, kSrgbDecode,
                        state.Sampler(unit, D3DSAMP_SRGBTEXTURE) ? kDecode : kSkipDecode);
  }
}

void GlBackend::Draw(const DeviceState& state, const DrawCall& call) {
  // The vertex side is a vertex program or the fixed-function one: pre-transformed with a
  // POSITIONT element, else POSITION 0 through the transforms.
  if (pixel_work_skipped_ || !state.declaration) return;
  const auto& elements = state.declaration->Elements();
  const bool pretransformed =
      !state.vertex_shader && std::any_of(elements.begin(), elements.end(), [](const auto& e) {
        return e.Usage == D3DDECLUSAGE_POSITIONT && e.UsageIndex == 0;
      });
  // Ready may create textures and targets that loader threads asked for, so it runs before the
  // targets are bound and before the textures below are tested for an OpenGL name.
  if (!Ready() || !BindTargets(state)) return;
  StageTextures textures{};
  for (uint32_t i = 0; i < kTextureStageCount; ++i) {
    const IDirect3DBaseTexture9* texture = state.textures[i];
    // A texture that is set but has no OpenGL object counts as none, so the fixed-function key
    // does not ask for a read of it.
    if (!texture || texture->Backend().name == 0) continue;
    switch (static_cast<GlKind>(texture->Backend().aux)) {
      case GlKind::kTexture2D:
        textures[i] = StageTexture::k2D;
        break;
      case GlKind::kCube:
        textures[i] = StageTexture::kCube;
        break;
      case GlKind::kVolume:
        textures[i] = StageTexture::kVolume;
        break;
      default:
        break;
    }
  }
  ProgramKey key;
  key.fixed = FixedFunctionKeyOf(state, textures, pretransformed);
  // Planes apply to transformed vertices only: pre-transformed ones are past clipping.
  const DWORD planes = pretransformed ? 0
                                      : state.Render(D3DRENDERSTATETYPE::D3DRS_CLIPPLANEENABLE) &
                                            ((1u << state.clip_planes.size()) - 1);
  // The key records only whether any plane is on. Which planes apply is switched by the glEnable
  // calls further down, so changing from plane 0 to plane 1 needs no new program.
  key.clip_planes = planes != 0;
  if (state.vertex_shader) {
    key.vertex_shader = state.vertex_shader->Serial();
    // The fixed-function fog of the vertex side does not apply to a vertex program. Clearing these
    // fields keeps one pair of shaders from being built again for every fog setting that makes no
    // difference to it.
    key.fixed.vertex_fog = 0;
    key.fixed.eye_fog = false;
  }
  if (state.pixel_shader) {
    // A pixel program keeps of the fixed-function key only what holds for every pixel side;
    // a ps_3_0 is never fogged.
    key.pixel_shader = state.pixel_shader->Serial();
    key.compare_samplers = CompareSamplers(state);
    // Pixel programs fog on the window depth.
    key.fixed.eye_fog = false;
    // The texture stages do not affect a pixel program either, so clearing them lets all stage
    // settings share one cached program.
    key.fixed.stages = {};
    key.fixed.stage_count = 0;
    if (state.pixel_shader->Program().version.IsModel3()) {
      key.fixed.fog = FogMode::kNone;
      key.fixed.vertex_fog = 0;
    }
  }
  std::string error;
  Program* program = ProgramFor(key, state, &error);
  // The draw is dropped when its program cannot be built; the message in error goes no further.
  if (!program) return;
  RectSet cuts;
  const bool cut = state.CutRects(&cuts);
  ApplyStates(state, cut ? &cuts : nullptr);
  // Comes before the uniform uploads below, which all write to the program in use.
  glUseProgram(program->id);
  glBindVertexArray(vao_);
  if (program->pixel_program) {
    BindProgramTextures(state, *program);
  } else {
    for (uint32_t i = 0; i < key.fixed.stage_count; ++i) {
      if (key.fixed.stages[i].texture != StageTexture::kNone) {
        BindTexture(state, i, *state.textures[i]);
      }
    }
  }
  UploadConstants(state, *program);
  auto color_of = [](D3DCOLOR c) {
    return std::array<float, 4>{((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f,
                                (c & 0xFF) / 255.0f, (c >> 24) / 255.0f};
  };
  using enum D3DRENDERSTATETYPE;
  const auto factor = color_of(state.Render(D3DRS_TEXTUREFACTOR));
  glUniform4fv(program->tfactor, 1, factor.data());
  // The inner arrays lie one after another, so a single call from the first one sends the
  // constants of every stage.
  std::array<std::array<float, 4>, kTextureStageCount> constants;
  for (uint32_t i = 0; i < kTextureStageCount; ++i) {
    constants[i] = color_of(state.Stage(i, D3DTEXTURESTAGESTATETYPE::D3DTSS_CONSTANT));
  }
  glUniform4fv(program->constant, kTextureStageCount, constants[0].data());
  // Passed on in its own scale of 0 to 255 and not divided down to 0 to 1; the mask keeps the low
  // eight bits.
  glUniform1f(program->alpha_ref, static_cast<float>(state.Render(D3DRS_ALPHAREF) & 0xFF));
  glUniform4f(program->viewport, static_cast<float>(state.viewport.X),
              static_cast<float>(state.viewport.Y), static_cast<float>(state.viewport.Width),
              static_cast<float>(state.viewport.Height));
  glUniform2f(program->depth_range, state.viewport.MinZ, state.viewport.MaxZ);
  const auto fog_color = color_of(state.Render(D3DRS_FOGCOLOR));
  glUniform4fv(program->fog_color, 1, fog_color.data());
  glUniform4f(program->fog, std::bit_cast<float>(state.Render(D3DRS_FOGSTART)),
              std::bit_cast<float>(state.Render(D3DRS_FOGEND)),
              std::bit_cast<float>(state.Render(D3DRS_FOGDENSITY)), 0.0f);
  if (!pretransformed) {
    D3DMATRIX world_view, wvp;
    // Vertices are row vectors, so the matrix applied first stands on the left: world, then view,
    // then projection.
    Multiply(state.world, state.view, &world_view);
    Multiply(world_view, state.projection, &wvp);
    // Row-major for row vectors reads as the column-major matrix for column vectors.
    glUniformMatrix4fv(program->wvp, 1, GL_FALSE, &wvp.m[0][0]);
    glUniformMatrix4fv(program->world, 1, GL_FALSE, &state.world.m[0][0]);
    glUniformMatrix4fv(program->view, 1, GL_FALSE, &state.view.m[0][0]);
  }
  if (key.clip_planes) {
    glUniform4fv(program->clip_plane, static_cast<GLsizei>(state.clip_planes.size()),
                 state.clip_planes[0].data());
  }
  // Every plane is switched on or off explicitly, because one left on by an earlier draw would go
  // on cutting this one.
  for (GLenum i = 0; i < state.clip_planes.size(); ++i) {
    if (planes & (1u << i)) {
      glEnable(GL_CLIP_DISTANCE0 + i);
    } else {
      glDisable(GL_CLIP_DISTANCE0 + i);
    }
  }

  // Each side supplies its own list of inputs: the vertex program's registers, or the fixed layout
  // for transformed or pre-transformed vertices.
  if (state.vertex_shader) {
    streams_.Bind(state, call, program->vertex_inputs);
  } else {
    streams_.Bind(state, call, FixedFunctionVertexInputs(pretransformed));
  }

  const GLenum mode = PrimitiveMode(call.type);
  // Direct3D counts primitives and OpenGL counts vertices. Ten triangles take 30 vertices as a
  // list and 12 as a strip or fan; ten lines take 20 as a list and 11 as a strip; points stay at
  // ten.
  UINT count = call.primitive_count;
  switch (call.type) {
    case D3DPRIMITIVETYPE::D3DPT_LINELIST:
      count *= 2;
      break;
    case D3DPRIMITIVETYPE::D3DPT_LINESTRIP:
      count += 1;
      break;
    case D3DPRIMITIVETYPE::D3DPT_TRIANGLELIST:
      count *= 3;
      break;
    case D3DPRIMITIVETYPE::D3DPT_TRIANGLESTRIP:
    case D3DPRIMITIVETYPE::D3DPT_TRIANGLEFAN:
      count += 2;
      break;
    default:
      break;
  }
  // The index buffer is looked at only for indexed draws, as state.indices need not be set for the
  // others.
  const bool wide = call.indexed && state.indices->Format() == D3DFMT_INDEX32;
  if (call.indexed) {
    const size_t index_size = wide ? 4 : 2;
    // The element buffer binding is stored in the vertex array object, so vao_ has to be bound by
    // now.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, index_buffer_);
    // Only the indices of this draw are copied, starting call.start indices into the buffer, which
    // is why the draw call passes a null offset. Giving the buffer new storage each time spares
    // waiting for draws that still read the old contents.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * index_size),
                 state.indices->Data() + call.start * index_size, GL_STREAM_DRAW);
  }
  const auto issue = [&] {
    // Indices are lowered by min_index to match streams that start there. With base vertex 100 and
    // min index 20 the streams begin at vertex 120, so index 25 reads element 5, which is vertex
    // 125.
    if (call.indexed) {
      // The streams start at the draw's first vertex, base vertex + min index.
      glDrawElementsInstancedBaseVertex(
          mode, static_cast<GLsizei>(count), wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, nullptr,
          static_cast<GLsizei>(call.instances), -static_cast<GLint>(call.min_index));
    } else {
      glDrawArrays(mode, 0, static_cast<GLsizei>(count));
    }
  };
  // A cut of several rectangles draws once in each (they are disjoint, so no pixel is drawn
  // twice); the one scissor ApplyStates set serves a single one.
  if (cut && cuts.Rects().size() > 1) {
    for (const RECT& r : cuts.Rects()) {
      // The scissor test is already on, since ApplyStates enables it whenever there are cuts; only
      // its rectangle changes between the draws.
      glScissor(r.left, r.top, r.right - r.left, r.bottom - r.top);
      issue();
    }
  } else {
    issue();
  }
}

// ---- Direct3D objects and profiles -----------------------------------------------------

IDirect3D9* CreateGlDirect3D(const std::shared_ptr<GlContext>& context, MachineProfile profile) {
  // The lambda holds its own reference to the context, so the context lives as long as the factory
  // does. Each call makes a separate backend, and a failed one comes back as null with its message
  // dropped.
  return CreateDirect3D(std::move(profile),
                        [context](const D3DPRESENT_PARAMETERS&) -> std::unique_ptr<Backend> {
                          std::string error;
                          return GlBackend::Create(context, &error);
                        });
}

MachineProfile OpenGlMachineProfile(GlContext& context) {
  MachineProfile profile = DefaultMachineProfile();
  AdapterProfile& adapter = profile.adapters[0];
  // Without a current context nothing can be asked of OpenGL, and the default profile is returned
  // as it stands.
  if (!context.MakeCurrent()) return profile;
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (renderer) adapter.description = renderer;
  GLint value = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
  adapter.caps.MaxTextureWidth = adapter.caps.MaxTextureHeight = static_cast<DWORD>(value);
  glGetIntegerv(GL_MAX_3D_TEXTURE_SIZE, &value);
  adapter.caps.MaxVolumeExtent = static_cast<DWORD>(value);
  glGetIntegerv(GL_MAX_DRAW_BUFFERS, &value);
  // Four is the number of render-target slots in Direct3D 9; a driver that offers more is cut to
  // that.
  adapter.caps.NumSimultaneousRTs = static_cast<DWORD>(std::clamp(value, 1, 4));
  bool s3tc = false;
  GLint extensions = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &extensions);
  // The extensions are asked for one at a time, since a core-profile context no longer offers them
  // as a single string.
  for (GLint i = 0; i < extensions; ++i) {
    const auto* name =
        reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    if (name && std::strcmp(name, "GL_EXT_texture_compression_s3tc") == 0) s3tc = true;
  }
  if (!s3tc) {
    // The block formats have no uncompressed fallback in kGlFormats, so they are taken off the
    // list when the context cannot store them.
    std::erase_if(adapter.texture_formats, [](D3DFORMAT f) { return IsBlockFormat(f); });
  }
  // sRGB reads and writes both stand on the sRGB texture forms, made only with decoding
  // switchable per sampler (GlBackend::Initialize).
  if (!epoxy_has_gl_extension("GL_EXT_texture_sRGB_decode")) {
    // These removals mirror the flags Initialize sets in srgb_: the profile must not promise an
    // sRGB read or write for a format that TextureFormat would store in its linear form. A change
    // to one belongs in the other.
    adapter.srgb_read_formats.clear();
    adapter.srgb_write_formats.clear();
  } else {
    if (!epoxy_has_gl_extension("GL_EXT_texture_sRGB_R8")) {
      std::erase(adapter.srgb_read_formats, D3DFMT_L8);
    }
    if (!s3tc || !epoxy_has_gl_extension("GL_EXT_texture_sRGB")) {
      std::erase_if(adapter.srgb_read_formats, [](D3DFORMAT f) { return IsBlockFormat(f); });
    }
  }
  // Without SDL's video system there is no display to ask, and the modes of the default profile
  // stay.
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
      adapter.desktop = D3DDISPLAYMODE{static_cast<UINT>(desktop.w), static_cast<UINT>(desktop.h),
                                       static_cast<UINT>(desktop.refresh_rate), D3DFMT_X8R8G8B8};
      // The default modes are dropped only once the desktop mode is known, so a failed query
      // leaves the profile whole.
      adapter.modes.clear();
      // SDL returns a negative count on failure, in which case the loop does not run and the list
      // stays empty.
      for (int i = 0, n = SDL_GetNumDisplayModes(0); i < n; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) != 0) continue;
        adapter.modes.push_back(D3DDISPLAYMODE{static_cast<UINT>(mode.w), static_cast<UINT>(mode.h),
                                               static_cast<UINT>(mode.refresh_rate),
                                               D3DFMT_X8R8G8B8});
      }
    }
  }
  return profile;
}

}  // namespace gfx9
