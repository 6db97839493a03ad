// Loading of the OpenGL entry points.
#include "platform/gfx9/gl_functions.h"

namespace gfx9 {
namespace {

// Fills a GlFunctions table by asking the caller's get_proc for each OpenGL function by name. Load
// passes a slot, the function's exact C name and the caller's opaque user pointer to LoadOne,
// which stores the answer and reports whether it was non-null; Load folds these reports into one
// result. The slots live in the table object, so no global state is touched, and no OpenGL
// function is called while loading. After a failure the slots that were found stay filled and the
// others hold null.
template <class T>
bool LoadOne(T& slot, const char* name, void* (*get_proc)(const char*, void*), void* user) {
  // T is deduced from the slot and the cast accepts whatever address comes back, so the compiler
  // cannot check that slot and name belong together: DrawArrays paired with "glClear" would build
  // and later be called with the wrong signature. The slot is overwritten even by null, so loading
  // again can drop a pointer found earlier.
  slot = reinterpret_cast<T>(get_proc(name, user));
  return slot != nullptr;
}

}  // namespace

// get_proc is called without a check and must not be null. The user pointer is handed through
// untouched on each lookup, so it may be anything get_proc itself accepts. The table is complete
// only after a true result; a caller that goes on after false has to test a slot before calling
// through it.
bool GlFunctions::Load(void* (*get_proc)(const char* name, void* user), void* user) {
  // Can only turn from true to false, since each line below ands its report into it; a later
  // success never hides an earlier miss.
  bool ok = true;
  // The &= operator evaluates its right side even when ok is already false, so a missing function
  // does not stop the lookups after it. With && the first miss would leave the remaining slots at
  // their old values.
  ok &= LoadOne(GetError, "glGetError", get_proc, user);
  ok &= LoadOne(GetString, "glGetString", get_proc, user);
  ok &= LoadOne(GetStringi, "glGetStringi", get_proc, user);
  ok &= LoadOne(GetIntegerv, "glGetIntegerv", get_proc, user);
  ok &= LoadOne(Enable, "glEnable", get_proc, user);
  ok &= LoadOne(Disable, "glDisable", get_proc, user);
  ok &= LoadOne(Viewport, "glViewport", get_proc, user);
  ok &= LoadOne(DepthRange, "glDepthRange", get_proc, user);
  ok &= LoadOne(Scissor, "glScissor", get_proc, user);
  ok &= LoadOne(ClearColor, "glClearColor", get_proc, user);
  ok &= LoadOne(ClearDepth, "glClearDepth", get_proc, user);
  ok &= LoadOne(ClearStencil, "glClearStencil", get_proc, user);
  ok &= LoadOne(Clear, "glClear", get_proc, user);
  ok &= LoadOne(ColorMask, "glColorMask", get_proc, user);
  // One letter apart from the line above in both slot and name. The plain form sets the write mask
  // of all draw buffers, this one that of a single buffer given by index, so the two have
  // different signatures and must not be crossed.
  ok &= LoadOne(ColorMaski, "glColorMaski", get_proc, user);
  ok &= LoadOne(DepthMask, "glDepthMask", get_proc, user);
  ok &= LoadOne(StencilMask, "glStencilMask", get_proc, user);
  ok &= LoadOne(DepthFunc, "glDepthFunc", get_proc, user);
  ok &= LoadOne(BlendFuncSeparate, "glBlendFuncSeparate", get_proc, user);
  ok &= LoadOne(BlendEquationSeparate, "glBlendEquationSeparate", get_proc, user);
  ok &= LoadOne(BlendColor, "glBlendColor", get_proc, user);
  ok &= LoadOne(CullFace, "glCullFace", get_proc, user);
  ok &= LoadOne(FrontFace, "glFrontFace", get_proc, user);
  ok &= LoadOne(PolygonMode, "glPolygonMode", get_proc, user);
  ok &= LoadOne(StencilFuncSeparate, "glStencilFuncSeparate", get_proc, user);
  ok &= LoadOne(StencilOpSeparate, "glStencilOpSeparate", get_proc, user);
  ok &= LoadOne(PolygonOffset, "glPolygonOffset", get_proc, user);
  ok &= LoadOne(GenTextures, "glGenTextures", get_proc, user);
  ok &= LoadOne(DeleteTextures, "glDeleteTextures", get_proc, user);
  ok &= LoadOne(BindTexture, "glBindTexture", get_proc, user);
  ok &= LoadOne(TexImage2D, "glTexImage2D", get_proc, user);
  ok &= LoadOne(TexSubImage2D, "glTexSubImage2D", get_proc, user);
  ok &= LoadOne(CompressedTexImage2D, "glCompressedTexImage2D", get_proc, user);
  ok &= LoadOne(CompressedTexSubImage2D, "glCompressedTexSubImage2D", get_proc, user);
  ok &= LoadOne(TexImage3D, "glTexImage3D", get_proc, user);
  ok &= LoadOne(TexSubImage3D, "glTexSubImage3D", get_proc, user);
  ok &= LoadOne(CompressedTexImage3D, "glCompressedTexImage3D", get_proc, user);
  ok &= LoadOne(CompressedTexSubImage3D, "glCompressedTexSubImage3D", get_proc, user);
  ok &= LoadOne(TexParameteri, "glTexParameteri", get_proc, user);
  ok &= LoadOne(TexParameteriv, "glTexParameteriv", get_proc, user);
  ok &= LoadOne(PixelStorei, "glPixelStorei", get_proc, user);
  ok &= LoadOne(ActiveTexture, "glActiveTexture", get_proc, user);
  ok &= LoadOne(GenFramebuffers, "glGenFramebuffers", get_proc, user);
  ok &= LoadOne(DeleteFramebuffers, "glDeleteFramebuffers", get_proc, user);
  ok &= LoadOne(BindFramebuffer, "glBindFramebuffer", get_proc, user);
  ok &= LoadOne(FramebufferTexture2D, "glFramebufferTexture2D", get_proc, user);
  ok &= LoadOne(FramebufferTextureLayer, "glFramebufferTextureLayer", get_proc, user);
  ok &= LoadOne(FramebufferRenderbuffer, "glFramebufferRenderbuffer", get_proc, user);
  ok &= LoadOne(CheckFramebufferStatus, "glCheckFramebufferStatus", get_proc, user);
  ok &= LoadOne(DrawBuffers, "glDrawBuffers", get_proc, user);
  ok &= LoadOne(ReadBuffer, "glReadBuffer", get_proc, user);
  ok &= LoadOne(BlitFramebuffer, "glBlitFramebuffer", get_proc, user);
  ok &= LoadOne(ReadPixels, "glReadPixels", get_proc, user);
  ok &= LoadOne(GenRenderbuffers, "glGenRenderbuffers", get_proc, user);
  ok &= LoadOne(DeleteRenderbuffers, "glDeleteRenderbuffers", get_proc, user);
  ok &= LoadOne(BindRenderbuffer, "glBindRenderbuffer", get_proc, user);
  ok &= LoadOne(RenderbufferStorage, "glRenderbufferStorage", get_proc, user);
  ok &= LoadOne(GenBuffers, "glGenBuffers", get_proc, user);
  ok &= LoadOne(DeleteBuffers, "glDeleteBuffers", get_proc, user);
  ok &= LoadOne(BindBuffer, "glBindBuffer", get_proc, user);
  ok &= LoadOne(BufferData, "glBufferData", get_proc, user);
  ok &= LoadOne(GenVertexArrays, "glGenVertexArrays", get_proc, user);
  ok &= LoadOne(DeleteVertexArrays, "glDeleteVertexArrays", get_proc, user);
  ok &= LoadOne(BindVertexArray, "glBindVertexArray", get_proc, user);
  ok &= LoadOne(EnableVertexAttribArray, "glEnableVertexAttribArray", get_proc, user);
  ok &= LoadOne(DisableVertexAttribArray, "glDisableVertexAttribArray", get_proc, user);
  ok &= LoadOne(VertexAttribPointer, "glVertexAttribPointer", get_proc, user);
  ok &= LoadOne(VertexAttrib4f, "glVertexAttrib4f", get_proc, user);
  ok &= LoadOne(CreateShader, "glCreateShader", get_proc, user);
  ok &= LoadOne(ShaderSource, "glShaderSource", get_proc, user);
  ok &= LoadOne(CompileShader, "glCompileShader", get_proc, user);
  ok &= LoadOne(GetShaderiv, "glGetShaderiv", get_proc, user);
  ok &= LoadOne(GetShaderInfoLog, "glGetShaderInfoLog", get_proc, user);
  ok &= LoadOne(CreateProgram, "glCreateProgram", get_proc, user);
  ok &= LoadOne(AttachShader, "glAttachShader", get_proc, user);
  ok &= LoadOne(LinkProgram, "glLinkProgram", get_proc, user);
  ok &= LoadOne(GetProgramiv, "glGetProgramiv", get_proc, user);
  ok &= LoadOne(GetProgramInfoLog, "glGetProgramInfoLog", get_proc, user);
  ok &= LoadOne(DeleteShader, "glDeleteShader", get_proc, user);
  ok &= LoadOne(DeleteProgram, "glDeleteProgram", get_proc, user);
  ok &= LoadOne(UseProgram, "glUseProgram", get_proc, user);
  ok &= LoadOne(GetUniformLocation, "glGetUniformLocation", get_proc, user);
  ok &= LoadOne(Uniform1i, "glUniform1i", get_proc, user);
  ok &= LoadOne(Uniform1f, "glUniform1f", get_proc, user);
  ok &= LoadOne(Uniform2f, "glUniform2f", get_proc, user);
  ok &= LoadOne(Uniform4f, "glUniform4f", get_proc, user);
  ok &= LoadOne(Uniform3i, "glUniform3i", get_proc, user);
  ok &= LoadOne(UniformMatrix4fv, "glUniformMatrix4fv", get_proc, user);
  ok &= LoadOne(DrawArrays, "glDrawArrays", get_proc, user);
  ok &= LoadOne(DrawElementsBaseVertex, "glDrawElementsBaseVertex", get_proc, user);
  // Part of core OpenGL only from 4.5 on, and available earlier through ARB_clip_control. It
  // counts like the other entries: a null answer here makes the result false even when the rest
  // was found.
  ok &= LoadOne(ClipControl, "glClipControl", get_proc, user);
  ok &= LoadOne(Finish, "glFinish", get_proc, user);
  ok &= LoadOne(Flush, "glFlush", get_proc, user);
  ok &= LoadOne(GenSamplers, "glGenSamplers", get_proc, user);
  ok &= LoadOne(DeleteSamplers, "glDeleteSamplers", get_proc, user);
  ok &= LoadOne(BindSampler, "glBindSampler", get_proc, user);
  ok &= LoadOne(SamplerParameteri, "glSamplerParameteri", get_proc, user);
  ok &= LoadOne(SamplerParameterf, "glSamplerParameterf", get_proc, user);
  ok &= LoadOne(SamplerParameterfv, "glSamplerParameterfv", get_proc, user);
  // False says that at least one lookup gave null, not which one; the slots still null in the
  // table tell that.
  return ok;
}

}  // namespace gfx9
