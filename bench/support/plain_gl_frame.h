// The plain OpenGL frame the frame benchmarks measure the renderer against: on a context of
// its own (Mesa's software renderer through EGL surfaceless), one clear and one draw of the same
// number of triangles from one static buffer, tiling a frame buffer of the frame's size once, or
// in layers over as many pixels as the frame it stands beside shades.
#pragma once

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx9/gl_context.h"

namespace hzbench {

// A frame buffer of the frame's size, one static buffer of `triangles` triangles and a program
// that gives each vertex its colour: the least work that draws as many triangles over as many
// pixels. The triangles tile the frame once, or, given `shadedPixels` (a frame's pixel-shader
// invocations), in layers that together give as many invocations: as many whole layers as fit,
// then a band along the frame's top for the rest, each layer taking its share of the triangles
// by its area, every layer passing the depth test.
class PlainGlFrame {
 public:
  PlainGlFrame(std::uint64_t triangles, GLsizei width, GLsizei height,
               std::uint64_t shadedPixels = 0) {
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

    width_ = width;
    height_ = height;
    cells_ = (triangles + 1) / 2;
    vertexCount_ = GLsizei(triangles * 3);
    glGenVertexArrays(1, &vertexArray_);
    glBindVertexArray(vertexArray_);
    glGenBuffers(1, &buffer_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    Fill(0);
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
    if (shadedPixels != 0) MatchShadedPixels(shadedPixels);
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

  // One frame with the pixel-shader invocations counted (OpenGL's pipeline-statistics query);
  // 0 where the driver cannot count them.
  std::uint64_t CountShadedPixels() {
    if (!epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query")) return 0;
    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, query);
    Frame();
    glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
    GLuint64 count = 0;
    glGetQueryObjectui64v(query, GL_QUERY_RESULT, &count);
    glDeleteQueries(1, &query);
    return count;
  }

  void Frame() {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(1.0);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glDrawArrays(GL_TRIANGLES, 0, vertexCount_);
    glFinish();
  }

 private:
  // Llvmpipe counts an invocation for every pixel of each 4 x 4 block a triangle touches, so
  // that small triangles count more than the pixels they cover: the layers' coverage is found
  // from the counts of a few frames (secant steps), until a frame's count is within 1 % of
  // `shadedPixels`; else the closest coverage tried stays.
  void MatchShadedPixels(std::uint64_t shadedPixels) {
    const double target = double(shadedPixels);
    double covered = target, previous = 0.0, previousCount = 0.0;
    double best = target, bestError = -1.0;
    for (int attempt = 0; attempt < 8; ++attempt) {
      Fill(std::max<std::uint64_t>(std::uint64_t(covered), 1));
      const double counted = double(CountShadedPixels());
      if (counted == 0.0) return;
      const double error = std::abs(counted - target) / target;
      if (bestError < 0.0 || error < bestError) {
        best = covered;
        bestError = error;
      }
      if (error < 0.01) return;
      const double slope = attempt == 0 || covered == previous
                               ? 0.0
                               : (counted - previousCount) / (covered - previous);
      previous = covered;
      previousCount = counted;
      covered = slope > 0.0 ? covered + (target - counted) / slope : covered * target / counted;
      covered = std::max(covered, 1.0);
    }
    Fill(std::uint64_t(best));
  }

  // The buffer's triangles over `coveredPixels` pixels in layers (0: the frame once).
  void Fill(std::uint64_t coveredPixels) {
    const std::vector<std::uint64_t> bands = LayerRows(width_, height_, coveredPixels);
    std::uint64_t area = 0;
    for (const std::uint64_t rows : bands) area += rows;
    // Each layer's share of the cells by its area, the rest to the last; none without a cell.
    std::vector<float> vertices;
    vertices.reserve(cells_ * 6 * 6);
    std::uint64_t placed = 0, covered = 0;
    for (std::size_t layer = 0; layer < bands.size() && placed < cells_; ++layer) {
      covered += bands[layer];
      const std::uint64_t upTo =
          layer + 1 == bands.size() ? cells_ : std::max(placed + 1, cells_ * covered / area);
      const std::uint64_t share = std::min(upTo, cells_) - placed;
      AppendGrid(vertices, share, float(width_), float(bands[layer]),
                 float(bands[layer]) / float(height_));
      placed += share;
    }
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(),
                 GL_STATIC_DRAW);
  }

  // The rows of each layer: whole frames, then the band that covers the rest of
  // `coveredPixels` (to the nearest row); one whole frame when none is given.
  static std::vector<std::uint64_t> LayerRows(GLsizei width, GLsizei height,
                                              std::uint64_t coveredPixels) {
    const auto frame = std::uint64_t(width) * std::uint64_t(height);
    if (coveredPixels == 0 || frame == 0) return {std::uint64_t(height)};
    std::vector<std::uint64_t> rows(coveredPixels / frame, std::uint64_t(height));
    const std::uint64_t band =
        (coveredPixels % frame + std::uint64_t(width) / 2) / std::uint64_t(width);
    if (band != 0) rows.push_back(band);
    if (rows.empty()) rows.push_back(1);
    return rows;
  }

  // `cells` cells of two triangles each tiling a band of `width` x `height` pixels that runs
  // from the frame's top edge down over `fraction` of it: columns x rows as square as the band
  // allows, the last row's cells widened to fill it.
  static void AppendGrid(std::vector<float>& vertices, std::uint64_t cells, float width,
                         float height, float fraction) {
    if (cells == 0) return;
    const auto columns = std::max<std::uint64_t>(
        1, std::uint64_t(std::ceil(std::sqrt(double(cells) * width / height))));
    const std::uint64_t rows = (cells + columns - 1) / columns;
    const float top = 1.0f, bottom = 1.0f - 2.0f * fraction;
    for (std::uint64_t cell = 0; cell < cells; ++cell) {
      const std::uint64_t row = cell / columns;
      const std::uint64_t inRow = row + 1 == rows ? cells - row * columns : columns;
      const float x0 = float(cell % columns) / float(inRow) * 2.0f - 1.0f;
      const float x1 = x0 + 2.0f / float(inRow);
      const float y0 = top + (bottom - top) * float(row) / float(rows);
      const float y1 = top + (bottom - top) * float(row + 1) / float(rows);
      const float shade = float(cell % 7) / 7.0f;
      for (const auto& [x, y] :
           {std::pair{x0, y0}, {x1, y0}, {x0, y1}, {x1, y0}, {x1, y1}, {x0, y1}})
        vertices.insert(vertices.end(), {x, y, 0.5f, shade, 0.5f, 1.0f - shade});
    }
  }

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
  GLsizei width_ = 0, height_ = 0, vertexCount_ = 0;
  std::uint64_t cells_ = 0;
  bool ready_ = false;
};

}  // namespace hzbench
