// OpenGL entry points the graphics layer uses, loaded through the context's
// GetProcAddress (the table below is generated from the list of names).
#pragma once

#include <GL/glcorearb.h>

namespace gfx9 {

// Holds one typed pointer per OpenGL function, so that callers reach OpenGL through a table object
// rather than through linked symbols. The pointer types come from glcorearb.h and carry each
// function's signature and calling convention. Every slot is null until Load fills it, and calling
// through a null slot is undefined behaviour. A new function needs both a member here and a
// matching lookup in Load: with the member alone, Load can still return true while the slot stays
// null. Copying the struct copies the plain pointers; it owns nothing.
struct GlFunctions {
  PFNGLGETERRORPROC GetError = nullptr;
  PFNGLGETSTRINGPROC GetString = nullptr;
  // In a core profile GetString no longer accepts GL_EXTENSIONS. Extension names are read one at a
  // time through this pointer, with indices from 0 up to the GL_NUM_EXTENSIONS count that
  // GetIntegerv gives.
  PFNGLGETSTRINGIPROC GetStringi = nullptr;
  PFNGLGETINTEGERVPROC GetIntegerv = nullptr;
  PFNGLENABLEPROC Enable = nullptr;
  PFNGLDISABLEPROC Disable = nullptr;
  PFNGLVIEWPORTPROC Viewport = nullptr;
  PFNGLDEPTHRANGEPROC DepthRange = nullptr;
  PFNGLSCISSORPROC Scissor = nullptr;
  PFNGLCLEARCOLORPROC ClearColor = nullptr;
  PFNGLCLEARDEPTHPROC ClearDepth = nullptr;
  PFNGLCLEARSTENCILPROC ClearStencil = nullptr;
  PFNGLCLEARPROC Clear = nullptr;
  PFNGLCOLORMASKPROC ColorMask = nullptr;
  PFNGLCOLORMASKIPROC ColorMaski = nullptr;
  PFNGLDEPTHMASKPROC DepthMask = nullptr;
  PFNGLSTENCILMASKPROC StencilMask = nullptr;
  PFNGLDEPTHFUNCPROC DepthFunc = nullptr;
  PFNGLBLENDFUNCSEPARATEPROC BlendFuncSeparate = nullptr;
  PFNGLBLENDEQUATIONSEPARATEPROC BlendEquationSeparate = nullptr;
  PFNGLBLENDCOLORPROC BlendColor = nullptr;
  PFNGLCULLFACEPROC CullFace = nullptr;
  PFNGLFRONTFACEPROC FrontFace = nullptr;
  // A core profile accepts only GL_FRONT_AND_BACK as the face, so front and back cannot have
  // different fill modes.
  PFNGLPOLYGONMODEPROC PolygonMode = nullptr;
  PFNGLSTENCILFUNCSEPARATEPROC StencilFuncSeparate = nullptr;
  PFNGLSTENCILOPSEPARATEPROC StencilOpSeparate = nullptr;
  PFNGLPOLYGONOFFSETPROC PolygonOffset = nullptr;
  PFNGLGENTEXTURESPROC GenTextures = nullptr;
  PFNGLDELETETEXTURESPROC DeleteTextures = nullptr;
  PFNGLBINDTEXTUREPROC BindTexture = nullptr;
  PFNGLTEXIMAGE2DPROC TexImage2D = nullptr;
  PFNGLTEXSUBIMAGE2DPROC TexSubImage2D = nullptr;
  PFNGLCOMPRESSEDTEXIMAGE2DPROC CompressedTexImage2D = nullptr;
  PFNGLCOMPRESSEDTEXSUBIMAGE2DPROC CompressedTexSubImage2D = nullptr;
  PFNGLTEXIMAGE3DPROC TexImage3D = nullptr;
  PFNGLTEXSUBIMAGE3DPROC TexSubImage3D = nullptr;
  PFNGLCOMPRESSEDTEXIMAGE3DPROC CompressedTexImage3D = nullptr;
  PFNGLCOMPRESSEDTEXSUBIMAGE3DPROC CompressedTexSubImage3D = nullptr;
  PFNGLTEXPARAMETERIPROC TexParameteri = nullptr;
  PFNGLTEXPARAMETERIVPROC TexParameteriv = nullptr;
  PFNGLPIXELSTOREIPROC PixelStorei = nullptr;
  PFNGLACTIVETEXTUREPROC ActiveTexture = nullptr;
  PFNGLGENFRAMEBUFFERSPROC GenFramebuffers = nullptr;
  PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers = nullptr;
  PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
  PFNGLFRAMEBUFFERTEXTURE2DPROC FramebufferTexture2D = nullptr;
  PFNGLFRAMEBUFFERTEXTURELAYERPROC FramebufferTextureLayer = nullptr;
  PFNGLFRAMEBUFFERRENDERBUFFERPROC FramebufferRenderbuffer = nullptr;
  // Drawing to or reading from an incomplete framebuffer raises GL_INVALID_FRAMEBUFFER_OPERATION
  // instead of giving a result, so this belongs after the attachments are set and before the first
  // use.
  PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus = nullptr;
  PFNGLDRAWBUFFERSPROC DrawBuffers = nullptr;
  PFNGLREADBUFFERPROC ReadBuffer = nullptr;
  PFNGLBLITFRAMEBUFFERPROC BlitFramebuffer = nullptr;
  PFNGLREADPIXELSPROC ReadPixels = nullptr;
  PFNGLGENRENDERBUFFERSPROC GenRenderbuffers = nullptr;
  PFNGLDELETERENDERBUFFERSPROC DeleteRenderbuffers = nullptr;
  PFNGLBINDRENDERBUFFERPROC BindRenderbuffer = nullptr;
  PFNGLRENDERBUFFERSTORAGEPROC RenderbufferStorage = nullptr;
  PFNGLGENBUFFERSPROC GenBuffers = nullptr;
  PFNGLDELETEBUFFERSPROC DeleteBuffers = nullptr;
  PFNGLBINDBUFFERPROC BindBuffer = nullptr;
  PFNGLBUFFERDATAPROC BufferData = nullptr;
  PFNGLGENVERTEXARRAYSPROC GenVertexArrays = nullptr;
  PFNGLDELETEVERTEXARRAYSPROC DeleteVertexArrays = nullptr;
  // A core profile has no default vertex array object: one must be generated and bound before
  // attribute pointers are set or anything is drawn, else those calls raise GL_INVALID_OPERATION.
  PFNGLBINDVERTEXARRAYPROC BindVertexArray = nullptr;
  PFNGLENABLEVERTEXATTRIBARRAYPROC EnableVertexAttribArray = nullptr;
  PFNGLDISABLEVERTEXATTRIBARRAYPROC DisableVertexAttribArray = nullptr;
  PFNGLVERTEXATTRIBPOINTERPROC VertexAttribPointer = nullptr;
  // Sets the constant that a shader input reads while the array at its location is disabled; it
  // has no effect on a draw whose array there is enabled.
  PFNGLVERTEXATTRIB4FPROC VertexAttrib4f = nullptr;
  PFNGLCREATESHADERPROC CreateShader = nullptr;
  PFNGLSHADERSOURCEPROC ShaderSource = nullptr;
  PFNGLCOMPILESHADERPROC CompileShader = nullptr;
  PFNGLGETSHADERIVPROC GetShaderiv = nullptr;
  PFNGLGETSHADERINFOLOGPROC GetShaderInfoLog = nullptr;
  PFNGLCREATEPROGRAMPROC CreateProgram = nullptr;
  PFNGLATTACHSHADERPROC AttachShader = nullptr;
  PFNGLLINKPROGRAMPROC LinkProgram = nullptr;
  PFNGLGETPROGRAMIVPROC GetProgramiv = nullptr;
  PFNGLGETPROGRAMINFOLOGPROC GetProgramInfoLog = nullptr;
  PFNGLDELETESHADERPROC DeleteShader = nullptr;
  PFNGLDELETEPROGRAMPROC DeleteProgram = nullptr;
  PFNGLUSEPROGRAMPROC UseProgram = nullptr;
  PFNGLGETUNIFORMLOCATIONPROC GetUniformLocation = nullptr;
  PFNGLUNIFORM1IPROC Uniform1i = nullptr;
  PFNGLUNIFORM1FPROC Uniform1f = nullptr;
  PFNGLUNIFORM2FPROC Uniform2f = nullptr;
  PFNGLUNIFORM4FPROC Uniform4f = nullptr;
  PFNGLUNIFORM3IPROC Uniform3i = nullptr;
  PFNGLUNIFORMMATRIX4FVPROC UniformMatrix4fv = nullptr;
  PFNGLDRAWARRAYSPROC DrawArrays = nullptr;
  // Adds the base vertex to each index after it is read: index 2 with base vertex 100 fetches
  // vertex 102. One index buffer can thus serve vertices stored at different places.
  PFNGLDRAWELEMENTSBASEVERTEXPROC DrawElementsBaseVertex = nullptr;
  PFNGLCLIPCONTROLPROC ClipControl = nullptr;
  PFNGLFINISHPROC Finish = nullptr;
  PFNGLFLUSHPROC Flush = nullptr;
  // A sampler object bound to a texture unit overrides the sampling settings made on the texture
  // itself with TexParameteri; binding sampler 0 brings the texture's own settings back.
  PFNGLGENSAMPLERSPROC GenSamplers = nullptr;
  PFNGLDELETESAMPLERSPROC DeleteSamplers = nullptr;
  PFNGLBINDSAMPLERPROC BindSampler = nullptr;
  PFNGLSAMPLERPARAMETERIPROC SamplerParameteri = nullptr;
  PFNGLSAMPLERPARAMETERFPROC SamplerParameterf = nullptr;
  PFNGLSAMPLERPARAMETERFVPROC SamplerParameterfv = nullptr;

  // Loads every entry point; false when one is missing.
  bool Load(void* (*get_proc)(const char* name, void* user), void* user);
};

}  // namespace gfx9
