// The plain OpenGL frame the frame benchmarks measure the renderer against: on a context of
// its own (Mesa's software renderer through EGL surfaceless), one clear and one draw of the same
// number of triangles from one static buffer, tiling a frame buffer of the frame's size once.
#pragma once

#include <epoxy/gl.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx9/gl_context.h"

namespace hzbench {

// A frame buffer of the frame's size, one static buffer of `triangles` triangles tiling it in
// a grid, and a program that gives each vertex its colour: the least work that draws as many
// triangles over as many pixels.
class PlainGlFrame {
 public:
  PlainGlFrame(std::uint64_t triangles, GLsizei width, GLsizei height) {
    context_ = gfx9::CreateSurfacelessContext(&error_);
    if (!context_ || !context_->MakeCurrent() || triangles == 0) return;
    glGenFramebuffers(1, &framebuffer_);
    glGenRenderbuffers(2, renderbuffers_);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              renderbuffers_[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              renderbuffers_[1]);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return;
    glViewport(0, 0, width, height);

    // Columns x rows cells of two triangles each, as square as the frame allows.
    const std::uint64_t cells = (triangles + 1) / 2;
    const auto columns = std::uint64_t(std::ceil(std::sqrt(double(cells) * width / height)));
    const std::uint64_t rows = (cells + columns - 1) / columns;
    std::vector<float> vertices;
    vertices.reserve(cells * 6 * 6);
    for (std::uint64_t cell = 0; cell < cells; ++cell) {
      const float x0 = float(cell % columns) / float(columns) * 2.0f - 1.0f;
      const float y0 = float(cell / columns) / float(rows) * 2.0f - 1.0f;
      const float x1 = x0 + 2.0f / float(columns), y1 = y0 + 2.0f / float(rows);
      const float shade = float(cell % 7) / 7.0f;
      for (const auto& [x, y] :
           {std::pair{x0, y0}, {x1, y0}, {x0, y1}, {x1, y0}, {x1, y1}, {x0, y1}})
        vertices.insert(vertices.end(), {x, y, 0.5f, shade, 0.5f, 1.0f - shade});
    }
    vertexCount_ = GLsizei(triangles * 3);
    glGenVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
    glGenBuffers(1, &buffer_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<const void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    program_ = Link(
        "#version 330 core\n"
        "layout(location = 0) in vec3 position;\n"
        "layout(location = 1) in vec3 colour;\n"
        "out vec3 shade;\n"
        "void main() { shade = colour; gl_Position = vec4(position, 1.0); }\n",
        "#version 330 core\n"
        "in vec3 shade;\n"
        "out vec4 result;\n"
        "void main() { result = vec4(shade, 1.0); }\n");
    if (program_ == 0) return;
    glUseProgram(program_);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    ready_ = true;
  }
  ~PlainGlFrame() {
    if (!context_) return;
    glDeleteProgram(program_);
    glDeleteBuffers(1, &buffer_);
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteRenderbuffers(2, renderbuffers_);
    glDeleteFramebuffers(1, &framebuffer_);
  }
  PlainGlFrame(const PlainGlFrame&) = delete;
  PlainGlFrame& operator=(const PlainGlFrame&) = delete;

  bool Ready() const { return ready_; }

  void Frame() {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(1.0);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLES, 0, vertexCount_);
    glFinish();
  }

 private:
  static GLuint Compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == 0) {
      glDeleteShader(shader);
      return 0;
    }
    return shader;
  }
  static GLuint Link(const char* vertexSource, const char* fragmentSource) {
    const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource);
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource);
    GLuint program = 0;
    if (vertex != 0 && fragment != 0) {
      program = glCreateProgram();
      glAttachShader(program, vertex);
      glAttachShader(program, fragment);
      glLinkProgram(program);
      GLint linked = 0;
      glGetProgramiv(program, GL_LINK_STATUS, &linked);
      if (linked == 0) {
        glDeleteProgram(program);
        program = 0;
      }
    }
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    return program;
  }

  std::unique_ptr<gfx9::GlContext> context_;
  std::string error_;
  GLuint framebuffer_ = 0, renderbuffers_[2] = {}, vertexArray_ = 0, buffer_ = 0, program_ = 0;
  GLsizei vertexCount_ = 0;
  bool ready_ = false;
};

}  // namespace hzbench
