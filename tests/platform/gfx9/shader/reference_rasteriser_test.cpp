// The reference rasteriser: triangle lists of vertex outputs into a frame of pixels, with
// the pixel interpreter run over 2x2 quads and fixed-function fog after it.
#include "tests/platform/gfx9/shader/reference_rasteriser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <map>

#include "fixtures/gfx/png/frame_png.h"
#include "platform/gfx9/device.h"
#include "platform/gfx9/resources.h"

namespace gfx9::reference {
namespace {

using shader::DeclUsage;

using RasterVec4 = std::array<double, 4>;

// The values a vertex carries to the pixels.
struct RasterAttributes {
  // These are all the vertex outputs the pixel stage can receive; an output with any other
  // semantic is not carried over.
  std::array<Float4, 2> color{};
  std::array<Float4, 8> texcoord{};
  float fog = 0.0f;
};

RasterAttributes RasterAttributesOf(const VertexOutputs& v) {
  RasterAttributes a;
  for (uint32_t i = 0; i < a.color.size(); ++i) a.color[i] = v.Read(DeclUsage::kColor, i);
  for (uint32_t i = 0; i < a.texcoord.size(); ++i) a.texcoord[i] = v.Read(DeclUsage::kTexCoord, i);
  // The fog factor is read from the first component, which is where RasterLinkOutputs puts it for
  // a model 3 program.
  a.fog = v.Read(DeclUsage::kFog, 0)[0];
  return a;
}

double RasterDot(const RasterVec4& a, const RasterVec4& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
}

// Clips a convex polygon of clip-space positions to dot(plane, p) >= 0.
std::vector<RasterVec4> RasterClip(const std::vector<RasterVec4>& polygon,
                                   const RasterVec4& plane) {
  // Walks the edges a to b, keeping each a on the inner side and adding a point wherever an edge
  // crosses the plane. The order of the vertices survives, so the winding can still be read
  // afterwards, and an empty polygon stays empty.
  std::vector<RasterVec4> out;
  for (size_t i = 0; i < polygon.size(); ++i) {
    const RasterVec4& a = polygon[i];
    const RasterVec4& b = polygon[(i + 1) % polygon.size()];
    const double da = RasterDot(plane, a), db = RasterDot(plane, b);
    if (da >= 0.0) out.push_back(a);
    if ((da >= 0.0) != (db >= 0.0)) {
      // The two distances lie on different sides, so da - db is not zero and t falls in 0..1: da =
      // 1 and db = -3 give t = 0.25.
      const double t = da / (da - db);
      RasterVec4 p;
      for (int c = 0; c < 4; ++c) p[c] = a[c] + (b[c] - a[c]) * t;
      out.push_back(p);
    }
  }
  return out;
}

// The viewport's mapping of clip space to the screen, in homogeneous form: (x_s w, y_s w, w)
// is linear in the clip-space position.
struct RasterViewport {
  double x, y, half_width, half_height;

  explicit RasterViewport(const D3DVIEWPORT9& vp)
      : x(vp.X), y(vp.Y), half_width(vp.Width * 0.5), half_height(vp.Height * 0.5) {}

  // Leaves out the division by w, so that a vertex with w at or below zero can still take part in
  // RasterTriangle's determinants. In a 64x64 viewport at the origin, clip position (-1, 1, 0, 1)
  // maps to (0, 0, 1), the centre of the top left pixel.
  std::array<double, 3> Homogeneous(const RasterVec4& p) const {
    return {(x + half_width) * p[3] + p[0] * half_width,
            (y + half_height) * p[3] - p[1] * half_height, p[3]};
  }
};

double RasterDeterminant(const std::array<double, 3>& a, const std::array<double, 3>& b,
                         const std::array<double, 3>& c) {
  return a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
         a[2] * (b[0] * c[1] - b[1] * c[0]);
}

// A convex polygon on the screen, its vertices in clockwise order (positive area with y
// downwards), and the edge functions that decide coverage.
class RasterCoverage {
 public:
  explicit RasterCoverage(std::vector<std::array<double, 2>> points) : points_(std::move(points)) {
    // Covers takes the inner side of each edge to be the positive one, which holds for clockwise
    // order alone. The caller must read the winding before it hands the points over, as it is lost
    // here.
    if (Area() < 0.0) std::reverse(points_.begin(), points_.end());
  }

  // The shoelace sum. With y downwards it is positive for clockwise order: (0,0), (4,0), (4,4),
  // (0,4) add up to 32, an area of 16.
  double Area() const {
    double twice = 0.0;
    for (size_t i = 0; i < points_.size(); ++i) {
      const auto& a = points_[i];
      const auto& b = points_[(i + 1) % points_.size()];
      twice += a[0] * b[1] - b[0] * a[1];
    }
    return twice * 0.5;
  }

  // Whether the point is covered, and its distance to the nearest edge when it is.
  bool Covers(double px, double py, double* distance) const {
    double nearest = INFINITY;
    for (size_t i = 0; i < points_.size(); ++i) {
      const auto& a = points_[i];
      const auto& b = points_[(i + 1) % points_.size()];
      const double dx = b[0] - a[0], dy = b[1] - a[1];
      const double length = std::hypot(dx, dy);
      // Clipping can repeat a point: a vertex exactly on the plane, followed by one outside, is
      // emitted both as kept and as the crossing. Such an edge has no direction and would divide
      // by zero below.
      if (length == 0.0) continue;
      // The cross product is the edge's length times the signed distance from it. For the edge
      // (0,0)-(4,0) and the point (1,2) it is 8, so the distance is 8 / 4 = 2 pixels.
      const double e = dx * (py - a[1]) - dy * (px - a[0]);
      // Top edges (horizontal, the polygon below) and left edges own their centres.
      const bool owns = dy < 0.0 || (dy == 0.0 && dx > 0.0);
      // Two clockwise neighbours walk their shared edge in opposite directions, so just one of
      // them owns it and a centre exactly on it is not drawn twice.
      if (e < 0.0 || (e == 0.0 && !owns)) return false;
      nearest = std::min(nearest, e / length);
    }
    *distance = nearest;
    return true;
  }

  void Bounds(double* min_x, double* min_y, double* max_x, double* max_y) const {
    *min_x = *min_y = INFINITY;
    *max_x = *max_y = -INFINITY;
    for (const auto& p : points_) {
      *min_x = std::min(*min_x, p[0]);
      *max_x = std::max(*max_x, p[0]);
      *min_y = std::min(*min_y, p[1]);
      *max_y = std::max(*max_y, p[1]);
    }
  }

 private:
  std::vector<std::array<double, 2>> points_;
};

// Picks the factor's source by table mode and brings it into 0..1, where 1 leaves the pixel's
// colour as it is. LINEAR from 0.25 to 0.75 gives 0.5 at depth 0.5.
float RasterFogFactor(const RasterStates& states, float depth, float vertex_fog) {
  float f = vertex_fog;
  switch (states.fog_table_mode) {
    case RasterFogMode::kNone:
      break;
    case RasterFogMode::kLinear:
      f = (states.fog_end - depth) / (states.fog_end - states.fog_start);
      break;
    case RasterFogMode::kExp:
      f = std::exp(-states.fog_density * depth);
      break;
    case RasterFogMode::kExp2:
      f = std::exp(-(states.fog_density * depth) * (states.fog_density * depth));
      break;
  }
  // The NaN test has to come first, since std::clamp hands a NaN back unchanged. With fog_start
  // equal to fog_end, other depths give an infinity, which clamps to 0 or 1.
  return std::isnan(f) ? 0.0f : std::clamp(f, 0.0f, 1.0f);
}

// Reorders the packed A, R, G, B bytes into red, green, blue, alpha, each scaled to 0..1.
Float4 RasterColorOf(D3DCOLOR color) {
  const auto channel = [&](int shift) {
    return static_cast<float>((color >> shift) & 0xFF) / 255.0f;
  };
  return {channel(16), channel(8), channel(0), channel(24)};
}

// One triangle's setup: the perspective-correct weights of its three vertices at any screen
// point. The weight of vertex j at p is det(M with row j replaced by p) for the rows
// (x_s w, y_s w, w) of the vertices, normalised to a sum of 1 (Cramer's rule on
// sum(weight_j * row_j) ~ (p, 1)).
class RasterTriangle {
 public:
  RasterTriangle(const std::array<RasterVec4, 3>& clip, const RasterViewport& viewport) {
    for (int j = 0; j < 3; ++j) rows_[j] = viewport.Homogeneous(clip[j]);
  }

  // Because w is part of the rows, the weights apply to the vertex values directly, with no
  // division by w for each attribute. For the rows (0,0,1), (4,0,1), (0,4,1) and the point (1,1)
  // the determinants are 8, 4 and 4, so the weights are 0.5, 0.25 and 0.25.
  bool Weights(double px, double py, std::array<double, 3>* weights) const {
    const std::array<double, 3> p{px, py, 1.0};
    std::array<double, 3>& w = *weights;
    w[0] = RasterDeterminant(p, rows_[1], rows_[2]);
    w[1] = RasterDeterminant(rows_[0], p, rows_[2]);
    w[2] = RasterDeterminant(rows_[0], rows_[1], p);
    const double sum = w[0] + w[1] + w[2];
    if (sum == 0.0 || !std::isfinite(sum)) return false;
    for (double& v : w) v /= sum;
    return true;
  }

 private:
  std::array<std::array<double, 3>, 3> rows_{};
};

// Sums in double and rounds to float once per component, so the reference adds little error of its
// own to a comparison at 1e-6.
Float4 RasterBlend(const std::array<double, 3>& w, const Float4& a, const Float4& b,
                   const Float4& c) {
  Float4 v;
  for (int i = 0; i < 4; ++i) v[i] = static_cast<float>(w[0] * a[i] + w[1] * b[i] + w[2] * c[i]);
  return v;
}

struct RasterShaded {
  PixelInputs inputs;
  // Depth and fog stay outside the program's inputs; the fog step after the pixel stage needs
  // them.
  float depth = 0.0f;
  float fog = 0.0f;
};

// Clips the triangle, projects it, drops it by area or winding, marks the covered centres and then
// shades them quad by quad. The clipped polygon decides coverage alone; the values are
// interpolated from the three original vertices, so clipping does not alter them.
void RasteriseOne(const std::array<const VertexOutputs*, 3>& v, const RasterPixelStage& stage,
                  const RasterStates& states, uint32_t triangle, ReferenceFrame* frame) {
  std::array<RasterVec4, 3> clip;
  for (int j = 0; j < 3; ++j) {
    for (int c = 0; c < 4; ++c) clip[j][c] = v[j]->position[c];
  }
  std::vector<RasterVec4> polygon(clip.begin(), clip.end());
  polygon = RasterClip(polygon, {0, 0, 1, 0});   // z >= 0
  polygon = RasterClip(polygon, {0, 0, -1, 1});  // z <= w
  for (int i = 0; i < 6; ++i) {
    if (!(states.clip_plane_enable & (1u << i))) continue;
    const Float4& plane = states.clip_planes[i];
    polygon = RasterClip(polygon, {plane[0], plane[1], plane[2], plane[3]});
  }
  // Less than three corners means the planes left nothing to draw.
  if (polygon.size() < 3) return;

  const RasterViewport viewport(states.viewport);
  std::vector<std::array<double, 2>> screen;
  for (const RasterVec4& p : polygon) {
    // The two depth clips leave 0 <= z <= w, so w cannot be negative here. Written as a negation,
    // the test also stops a NaN before the division.
    if (!(p[3] > 0.0)) return;  // only the eye point itself: z = w = 0
    const auto h = viewport.Homogeneous(p);
    screen.push_back({h[0] / p[3], h[1] / p[3]});
  }
  // The winding of the polygon's own order (clipping keeps the triangle's).
  double twice_area = 0.0;
  for (size_t i = 0; i < screen.size(); ++i) {
    const auto& a = screen[i];
    const auto& b = screen[(i + 1) % screen.size()];
    twice_area += a[0] * b[1] - b[0] * a[1];
  }
  // A triangle seen edge on has no winding to cull by, and an infinite or NaN area none that can
  // be trusted.
  if (twice_area == 0.0 || !std::isfinite(twice_area)) return;
  const bool clockwise = twice_area > 0.0;
  // D3DCULL_CCW, the default in RasterStates, drops triangles of negative area, and D3DCULL_CW
  // those of positive area.
  if ((states.cull_mode == D3DCULL_CW && clockwise) ||
      (states.cull_mode == D3DCULL_CCW && !clockwise)) {
    return;
  }
  const float face = clockwise ? 1.0f : -1.0f;
  const RasterCoverage coverage(std::move(screen));
  // Takes the unclipped corners, whose rows stay valid even when some of them lie behind the eye.
  const RasterTriangle setup(clip, viewport);
  const std::array<RasterAttributes, 3> attributes = {
      RasterAttributesOf(*v[0]), RasterAttributesOf(*v[1]), RasterAttributesOf(*v[2])};

  // The pixels the viewport and the frame hold, within the polygon's bounds.
  double min_x, min_y, max_x, max_y;
  coverage.Bounds(&min_x, &min_y, &max_x, &max_y);
  const D3DVIEWPORT9& vp = states.viewport;
  // The last column that both the viewport and the frame hold: a viewport 64 wide at 0 over a
  // frame 32 wide ends at column 31.
  const double right = std::min<double>(vp.X + vp.Width, frame->width) - 1.0;
  const double bottom = std::min<double>(vp.Y + vp.Height, frame->height) - 1.0;
  // Rounding inwards keeps the centres within the bounds: a polygon from 9.5 to 10.5 holds column
  // 10 alone. The limits are applied in double, before the casts below, so a huge polygon cannot
  // overflow an int.
  const double x0 = std::max<double>(vp.X, std::ceil(min_x)),
               x1 = std::min(right, std::floor(max_x));
  const double y0 = std::max<double>(vp.Y, std::ceil(min_y)),
               y1 = std::min(bottom, std::floor(max_y));
  if (x0 > x1 || y0 > y1) return;
  const int left = static_cast<int>(x0), top = static_cast<int>(y0);
  const int width = static_cast<int>(x1) - left + 1, height = static_cast<int>(y1) - top + 1;
  // Holds the distance to the nearest edge in pixels. An owned edge gives 0, which still counts as
  // covered, so the mark for an uncovered centre has to be negative.
  std::vector<double> inside(static_cast<size_t>(width * height), -1.0);  // <0: not covered
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      double distance = 0.0;
      if (coverage.Covers(left + x, top + y, &distance)) {
        inside[static_cast<size_t>(y * width + x)] = distance;
      }
    }
  }
  // Quads start on even coordinates and can reach one pixel past the scanned rectangle on either
  // side, so the bounds are tested before the array is read.
  const auto covered_at = [&](int x, int y) {
    return x >= left && x < left + width && y >= top && y < top + height &&
           inside[static_cast<size_t>((y - top) * width + (x - left))] >= 0.0;
  };
  // Works for centres outside the triangle as well. There a weight turns negative and the values
  // continue on the triangle's plane, which is what the helper pixels of a quad need.
  const auto shade_at = [&](int x, int y) {
    RasterShaded s;
    std::array<double, 3> w{1.0 / 3, 1.0 / 3, 1.0 / 3};
    setup.Weights(x, y, &w);
    const auto& [a, b, c] = attributes;
    for (size_t i = 0; i < a.color.size(); ++i) {
      s.inputs.color[i] = RasterBlend(w, a.color[i], b.color[i], c.color[i]);
    }
    for (size_t i = 0; i < a.texcoord.size(); ++i) {
      s.inputs.texcoord[i] = RasterBlend(w, a.texcoord[i], b.texcoord[i], c.texcoord[i]);
    }
    s.inputs.position = {static_cast<float>(x), static_cast<float>(y), 0.0f, 0.0f};
    s.inputs.face = face;
    // Clip z and w are blended apart and divided afterwards, because these weights are not linear
    // on the screen. With weights 0.5 and 0.5, z of 0 and 3 and w of 1 and 3, the result is 1.5 /
    // 2 = 0.75, where averaging the two quotients would give 0.5.
    double z = 0.0, cw = 0.0;
    for (int j = 0; j < 3; ++j) {
      z += w[j] * clip[j][2];
      cw += w[j] * clip[j][3];
    }
    s.depth = static_cast<float>(vp.MinZ + (z / cw) * (vp.MaxZ - vp.MinZ));
    s.fog = static_cast<float>(w[0] * a.fog + w[1] * b.fog + w[2] * c.fog);
    return s;
  };

  // Without a program the fixed-function stages run, and these are fogged like model 2; a model 3
  // program has to do its own fog.
  const bool fogged =
      states.fog_enable && (!stage.program || !stage.program->program().version.IsModel3());
  const Float4 fog_color = RasterColorOf(states.fog_color);
  for (int qy = top & ~1; qy < top + height; qy += 2) {
    for (int qx = left & ~1; qx < left + width; qx += 2) {
      std::array<bool, 4> covered{};
      bool any = false;
      // The assignment runs before the "|=", which does not short-circuit, so all four flags are
      // filled even after the first hit.
      for (int p = 0; p < 4; ++p) any |= covered[p] = covered_at(qx + (p & 1), qy + (p >> 1));
      if (!any) continue;
      std::array<RasterShaded, 4> shaded;
      PixelInterpreter::Quad quad;
      // All four pixels are shaded, covered or not, since a program's derivatives are differences
      // between the pixels of a quad.
      for (int p = 0; p < 4; ++p) {
        shaded[p] = shade_at(qx + (p & 1), qy + (p >> 1));
        quad[p] = shaded[p].inputs;
      }
      PixelInterpreter::QuadOutputs outputs{};
      if (stage.program) {
        outputs = stage.program->RunQuad(quad);
      } else {
        // The fixed-function model sees one pixel at a time and has no access to its neighbours.
        // An empty function passes the diffuse colour through.
        for (int p = 0; p < 4; ++p) {
          outputs[p].color[0] =
              stage.fixed_function ? stage.fixed_function(quad[p]) : quad[p].color[0];
          outputs[p].color_written[0] = true;
        }
      }
      for (int p = 0; p < 4; ++p) {
        if (!covered[p]) continue;
        const int x = qx + (p & 1), y = qy + (p >> 1);
        PixelOutputs& out = outputs[p];
        if (fogged) {
          // Fog is mixed in after the pixel stage has finished: with f = 0.25, a colour of 0.8 and
          // a fog colour of 0.4 become 0.2 + 0.3 = 0.5. The loop stops before alpha.
          const float f = RasterFogFactor(states, shaded[p].depth, shaded[p].fog);
          for (int c = 0; c < 3; ++c)
            out.color[0][c] = f * out.color[0][c] + (1.0f - f) * fog_color[c];
        }
        RasterPixel& pixel = frame->At(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
        pixel.covered = true;
        // A centre half a pixel from an edge is covered but not inside, so CompareWithFloatTarget
        // draws it in the picture and leaves it out of the count.
        pixel.inside = inside[static_cast<size_t>((y - top) * width + (x - left))] >= 1.0;
        pixel.triangle = triangle;
        pixel.depth = shaded[p].depth;
        pixel.face = face;
        pixel.fog = shaded[p].fog;
        pixel.inputs = shaded[p].inputs;
        pixel.outputs = out;
      }
    }
  }
}

// The outputs of a vertex as the pixel side receives them.
void RasterLinkOutputs(const shader::ShaderProgram& program,
                       const shader::ShaderInterface& interface, VertexOutputs* outputs) {
  // Edits the outputs in place, between the vertex program and the interpolation. Clamping after
  // interpolation would give other colours: 0 and 2 meet at 0.5 when clamped first, at 1 when
  // clamped last.
  for (VertexOutputValue& v : outputs->values) {
    if (!program.version.IsModel3()) {
      if (v.semantic.usage == DeclUsage::kColor) {
        for (float& c : v.value) c = std::clamp(c, 0.0f, 1.0f);
      }
      continue;
    }
    for (const shader::ShaderLinkRegister& reg : interface.outputs) {
      // An output is matched to its dcl by semantic, and the first match settles it.
      if (reg.semantic != v.semantic) continue;
      Float4 kept{};
      // Components the dcl does not name read 0: a mask of x and y turns (1, 2, 3, 4) into (1, 2,
      // 0, 0).
      for (int c = 0; c < 4; ++c) kept[c] = (reg.mask & (1u << c)) ? v.value[c] : 0.0f;
      if (v.semantic.usage == DeclUsage::kFog) {
        // The fog is the first component the dcl names.
        int first = 0;
        while (first < 3 && !(reg.mask & (1u << first))) ++first;
        // A fog output declared with the y component alone has its value in v.value[1]; it moves
        // to the first component, where RasterAttributesOf looks for it.
        kept = {v.value[first], 0.0f, 0.0f, 0.0f};
      }
      v.value = kept;
      break;
    }
  }
}

std::string RasterFrameName(const std::string& name) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  // Outside a running test gtest has no current test, and the name is then used without a prefix.
  return test ? std::string(test->name()) + "_" + name : name;
}

}  // namespace

RasterStates RasterStatesOf(const IDirect3DDevice9& device) {
  using enum D3DRENDERSTATETYPE;
  RasterStates s;
  device.GetViewport(&s.viewport);
  const auto state = [&](D3DRENDERSTATETYPE type) {
    DWORD value = 0;
    device.GetRenderState(type, &value);
    return value;
  };
  s.cull_mode = state(D3DRS_CULLMODE);
  s.clip_plane_enable = state(D3DRS_CLIPPLANEENABLE);
  for (DWORD i = 0; i < 6; ++i) device.GetClipPlane(i, s.clip_planes[i].data());
  s.fog_enable = state(D3DRS_FOGENABLE) != 0;
  s.fog_color = state(D3DRS_FOGCOLOR);
  const DWORD table = state(D3DRS_FOGTABLEMODE);
  // A value above 3 has no enumerator and falls back to kNone, so the switch in RasterFogFactor
  // meets only modes it handles.
  s.fog_table_mode = table <= 3 ? static_cast<RasterFogMode>(table) : RasterFogMode::kNone;
  // The fog distances and the density are floats stored bit for bit in DWORD states, so they are
  // reinterpreted and not converted.
  s.fog_start = std::bit_cast<float>(state(D3DRS_FOGSTART));
  s.fog_end = std::bit_cast<float>(state(D3DRS_FOGEND));
  s.fog_density = std::bit_cast<float>(state(D3DRS_FOGDENSITY));
  return s;
}

void RasteriseTriangles(std::span<const VertexOutputs> vertices, std::span<const uint32_t> indices,
                        const RasterPixelStage& pixels, const RasterStates& states,
                        ReferenceFrame* frame) {
  for (size_t t = 0; t + 3 <= indices.size(); t += 3) {
    // The number is taken before the indices are checked, so a triangle that is skipped or culled
    // still uses one up. The numbers thus follow the position in the list and run on across draws
    // into the same frame.
    const uint32_t triangle = frame->triangles++;
    std::array<const VertexOutputs*, 3> v{};
    bool whole = true;
    for (int j = 0; j < 3; ++j) {
      // An index past the vertices makes the whole triangle drop out without an error. One or two
      // indices left over at the end of the list are ignored by the loop's condition.
      whole = whole && indices[t + j] < vertices.size();
      if (whole) v[j] = &vertices[indices[t + j]];
    }
    if (whole) RasteriseOne(v, pixels, states, triangle, frame);
  }
}

// Checks the programs and the list first, then for each instance decodes and runs the vertices,
// links their outputs and rasterises. The answer is the reason for stopping, or an empty string.
std::string DrawReference(const ReferenceDraw& draw, ReferenceFrame* frame) {
  if (!draw.vertex_program) return "no vertex program";
  if (draw.indices.size() % 3 != 0) return "the index list is not whole triangles";
  const VertexInterpreter vertex(*draw.vertex_program, draw.vertex_constants);
  if (!vertex.refusal().empty()) return "vertex program: " + vertex.refusal();
  // Declared outside the branch because stage.program points into it and must stay valid for every
  // instance.
  std::optional<PixelInterpreter> pixel;
  RasterPixelStage stage;
  if (draw.pixel_program) {
    pixel.emplace(*draw.pixel_program, draw.pixel_constants, draw.samplers);
    if (!pixel->refusal().empty()) return "pixel program: " + pixel->refusal();
    stage.program = &*pixel;
  } else {
    stage.fixed_function = draw.fixed_function;
  }
  // Counts the elements before the end marker, whose stream is 0xFF; each decoded vertex must
  // deliver exactly this many attributes.
  size_t elements = 0;
  while (elements < draw.elements.size() && draw.elements[elements].Stream != 0xFF) ++elements;

  for (uint32_t instance = 0; instance < draw.instances; ++instance) {
    // Each vertex runs once per instance, however often the list names it.
    std::map<uint32_t, uint32_t> slot_of;
    std::vector<VertexOutputs> vertices;
    std::vector<uint32_t> list;
    for (const uint32_t index : draw.indices) {
      // Gives each distinct index the next free slot: the list 7, 3, 7 becomes 0, 1, 0 with two
      // vertices run. A repeated index keeps its first slot and goes no further.
      const auto [at, fresh] = slot_of.try_emplace(index, static_cast<uint32_t>(vertices.size()));
      list.push_back(at->second);
      if (!fresh) continue;
      // Added in 64 bits because the base may be negative: base -5 with index 3 gives -2, which is
      // reported and does not wrap round to a huge vertex number.
      const int64_t number = int64_t{draw.base_vertex} + index;
      if (number < 0 || number > UINT32_MAX)
        return "vertex " + std::to_string(number) + " outside the streams";
      const VertexAttributes attributes =
          DecodeVertex(draw.elements, draw.streams, static_cast<uint32_t>(number), instance);
      if (attributes.size() != elements) {
        return "the declaration cannot feed vertex " + std::to_string(number) + " of instance " +
               std::to_string(instance);
      }
      VertexOutputs out = vertex.Run(attributes);
      // An unfinished run has no complete outputs, so it ends the draw before they are linked.
      if (!out.finished) return "the vertex program ran over the step limit";
      RasterLinkOutputs(*draw.vertex_program, vertex.machine()->Interface(), &out);
      vertices.push_back(std::move(out));
    }
    // The renumbered list goes along with the compacted vertices; the draw's own indices would not
    // fit them.
    RasteriseTriangles(vertices, list, stage, draw.states, frame);
  }
  return "";
}

ReferenceFrame BuildReferenceFrame(const ReferenceDraw& draw, uint32_t width, uint32_t height,
                                   std::string* error) {
  ReferenceFrame frame(width, height);
  const std::string why = DrawReference(draw, &frame);
  // The error may be null when the caller does not want the reason. On success it is overwritten
  // with an empty string.
  if (error) *error = why;
  return frame;
}

FrameComparison CompareWithFloatTarget(const ReferenceFrame& frame, std::span<const float> target,
                                       const FrameTolerance& tolerance, const std::string& name) {
  FrameComparison result;
  const size_t count = size_t{frame.width} * frame.height;
  // A target of the wrong size cannot be indexed safely, so it is reported as one wrong value,
  // with nothing compared and no pictures written.
  if (target.size() != count * 4) {
    result.wrong = 1;
    result.first = "the target holds " + std::to_string(target.size()) + " values, not " +
                   std::to_string(count * 4);
    return result;
  }
  fixtures::FrameImage got{frame.width, frame.height, std::vector<uint8_t>(count * 4)};
  fixtures::FrameImage want = got;
  for (uint32_t y = 0; y < frame.height; ++y) {
    for (uint32_t x = 0; x < frame.width; ++x) {
      const RasterPixel& pixel = frame.At(x, y);
      const size_t at = (size_t{y} * frame.width + x) * 4;
      const bool drawn = pixel.covered && !pixel.outputs.killed;
      const Float4& value = drawn ? pixel.outputs.color[0] : tolerance.background;
      for (int c = 0; c < 4; ++c) {
        // The pictures take every pixel, edge pixels included, which is why this loop runs before
        // the test for inside pixels.
        got.rgba[at + c] = static_cast<uint8_t>(StoreUnorm8(target[at + c]));
        want.rgba[at + c] = static_cast<uint8_t>(StoreUnorm8(value[c]));
      }
      if (!pixel.inside) continue;
      // Counts pixels, while wrong counts single channels, so wrong can reach four times this
      // number. As ok() looks at wrong alone, it also holds when nothing was compared.
      ++result.compared;
      for (int c = 0; c < 4; ++c) {
        if (!(tolerance.channels & (1u << c))) continue;
        const float g = target[at + c];
        // A drawn value is held to the caller's tolerance, a killed pixel to a fixed 1e-6 around
        // the background.
        const bool match = drawn ? FloatsMatch(g, value[c], tolerance.relative, tolerance.magnitude)
                                 : std::fabs(g - value[c]) <= 1e-6f;
        if (match) continue;
        if (result.wrong++ == 0) {
          result.first = "(" + std::to_string(x) + "," + std::to_string(y) + ") channel " +
                         std::to_string(c) + ": " + std::to_string(g) + " against " +
                         std::to_string(value[c]) + (drawn ? "" : " (killed)");
        }
      }
    }
  }
  const std::string file = RasterFrameName(name);
  result.frame_png = fixtures::WriteFramePng(file, got);
  result.reference_png = fixtures::WriteFramePng(file + "_reference", want);
  return result;
}

// Takes the size from the target itself and checks the format first, as the rows are copied as
// four floats a pixel. On false the caller's vector is left as it was.
bool ReadFloatTargetPixels(IDirect3DDevice9& device, IDirect3DSurface9* target,
                           std::vector<float>* pixels) {
  D3DSURFACE_DESC desc{};
  if (!target || target->GetDesc(&desc) != D3D_OK ||
      desc.Format != D3DFORMAT::D3DFMT_A32B32G32R32F) {
    return false;
  }
  IDirect3DSurface9* copy = nullptr;
  if (device.CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format,
                                         D3DPOOL::D3DPOOL_SYSTEMMEM, &copy, nullptr) != D3D_OK) {
    return false;
  }
  bool read = false;
  D3DLOCKED_RECT locked{};
  // The order matters: the copy is locked only once it has been filled, and unlocked only if the
  // lock succeeded.
  if (device.GetRenderTargetData(target, copy) == D3D_OK &&
      copy->LockRect(&locked, nullptr, D3DLOCK_READONLY) == D3D_OK) {
    // A row's length in floats, 256 for 64 pixels; the surface's pitch is in bytes and may be
    // larger than the row.
    const size_t row = size_t{desc.Width} * 4;
    pixels->resize(row * desc.Height);
    for (UINT y = 0; y < desc.Height; ++y) {
      std::memcpy(pixels->data() + y * row,
                  static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch,
                  row * sizeof(float));
    }
    copy->UnlockRect();
    read = true;
  }
  // The raw pointer owns the copy, so each path after its creation has to come through here; an
  // early return above would leak it.
  copy->Release();
  return read;
}

}  // namespace gfx9::reference
