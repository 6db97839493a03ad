// The portrait editor's resampling and region rendering.
#include "apps/portrait_editor/model/picture_resample.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace facetool {
namespace {

// Where one destination column or row samples the source: its neighbours (clamped at the
// source's edges, so an edge pixel is taken twice) and its fraction.
struct SampleAxis {
  int32_t minus = 0, zero = 0, one = 0, two = 0;
  double fraction = 0;
};

// The sample positions of `count` destination steps of `step` source pixels from `origin`,
// over a source axis of `size` pixels.
std::vector<SampleAxis> SampleAxes(int32_t count, double origin, double step, int32_t size) {
  // A negative count is taken as 0, since it would turn into a huge size_t and a failing
  // allocation.
  std::vector<SampleAxis> axes(size_t(std::max(count, 0)));
  for (int32_t i = 0; i < count; ++i) {
    // Each position is computed from i, not added up step by step, so rounding errors don't
    // gather. A 100-pixel crop over 40 columns has step 2.5, so column 3 samples at 7.5: zero 7,
    // fraction 0.5.
    const double f = origin + i * step;
    SampleAxis& a = axes[size_t(i)];
    // The cast rounds down only because f is never negative; the callers' argument check keeps the
    // origin at 0 or more.
    a.zero = int32_t(f);
    a.fraction = f - a.zero;
    // The clamp is against the whole source, not the crop, so samples at the crop's border blend
    // in pixels just outside it. With size 10, zero 8 gives one 9 and two 9.
    a.one = a.zero < size - 1 ? a.zero + 1 : a.zero;
    a.minus = a.zero > 0 ? a.zero - 1 : a.zero;
    a.two = a.zero < size - 2 ? a.one + 1 : a.one;
  }
  return axes;
}

// Where every destination column and row samples: column x at left + x x CW / TW, row y
// (counted from the bottom) at (source height - top - CH) + y x CH / TH.
struct SampleGrid {
  std::vector<SampleAxis> columns, rows;
  // The row origin is the crop's lower edge counted from the bottom: height 100, top 10 and ch 60
  // give 30, which BottomRow turns back into row 69 from the top.
  SampleGrid(const CDIB& source, int32_t tw, int32_t th, int32_t left, int32_t top, int32_t cw,
             int32_t ch)
      : columns(SampleAxes(tw, left, double(cw) / tw, source.GetWidth())),
        rows(SampleAxes(th, double(source.GetHeight() - top - ch), double(ch) / th,
                        source.GetHeight())) {}
};

// Must pass before a SampleGrid is built: it rules out division by a zero tw or th and keeps every
// neighbour index inside the source. The sums are 64-bit so that a large left or top cannot
// overflow.
bool ResampleArgumentsServe(const CDIB& destination, const CDIB& source, int32_t tw, int32_t th,
                            int32_t left, int32_t top, int32_t cw, int32_t ch) {
  return destination.BitCount() == 32 && source.BitCount() == 32 && !destination.Empty() &&
         !source.Empty() && destination.GetWidth() == tw && destination.GetHeight() == th &&
         tw > 0 && th > 0 && cw > 0 && ch > 0 && left >= 0 && top >= 0 &&
         int64_t(left) + cw <= source.GetWidth() && int64_t(top) + ch <= source.GetHeight();
}

// Source row r counted from the bottom.
const uint8_t* BottomRow(const CDIB& picture, int32_t r) {
  return picture.RowAddress(picture.GetHeight() - 1 - r);
}

// The mean is moved halfway to white, so the result lies in 127 to 255: bytes 10, 20, 40 have mean
// 23 and give 139.
uint8_t GreyOf(const uint8_t* p) { return uint8_t(((p[0] + p[1] + p[2]) / 3 + 255) / 2); }

}  // namespace

// The weight of a pixel at distance t. It is 1 at 0 and 0 at 1 and 2, so a sample right on a pixel
// returns that pixel. Halfway between two pixels the four weights are -0.0625, 0.5625, 0.5625,
// -0.0625, which sum to 1.
double SharpKernel(double t) {
  if (t < 0) t = -t;
  if (t <= 1) return 1.5 * t * t * t - 2.5 * t * t + 1;
  if (t < 2) return -0.5 * t * t * t + 2.5 * t * t - 4 * t + 2;
  return 0;
}

void ResizePictureSmooth(CDIB& destination, const CDIB& source, int32_t tw, int32_t th,
                         int32_t left, int32_t top, int32_t cw, int32_t ch) {
  if (!ResampleArgumentsServe(destination, source, tw, th, left, top, cw, ch)) return;
  const SampleGrid grid(source, tw, th, left, top, cw, ch);
  const std::vector<SampleAxis>& columns = grid.columns;
  const std::vector<SampleAxis>& rows = grid.rows;
  for (int32_t y = 0; y < th; ++y) {
    const SampleAxis& r = rows[size_t(y)];
    const uint8_t* row0 = BottomRow(source, r.zero);
    const uint8_t* row1 = BottomRow(source, r.one);
    const double dy = r.fraction;
    // y counts from the bottom, as the row samples do, so the output row is mirrored too; changing
    // only one of them would flip the picture.
    uint8_t* out = destination.RowAddress(th - 1 - y);
    for (int32_t x = 0; x < tw; ++x, out += 4) {
      const SampleAxis& c = columns[size_t(x)];
      const double dx = c.fraction;
      const uint8_t* p00 = row0 + size_t(c.zero) * 4;
      const uint8_t* p10 = row0 + size_t(c.one) * 4;
      const uint8_t* p01 = row1 + size_t(c.zero) * 4;
      const uint8_t* p11 = row1 + size_t(c.one) * 4;
      for (int k = 0; k < 4; ++k) {
        // Both weights of a pair lie in 0 to 1 and sum to 1, so the value stays within the byte
        // range and needs no clamp, unlike in ResizePictureSharp. Alpha is interpolated like a
        // colour and does not weight the others.
        const double v =
            ((1 - dx) * p00[k] + dx * p10[k]) * (1 - dy) + ((1 - dx) * p01[k] + dx * p11[k]) * dy;
        out[k] = uint8_t(int32_t(v));
      }
    }
  }
}

void ResizePictureSharp(CDIB& destination, const CDIB& source, int32_t tw, int32_t th, int32_t left,
                        int32_t top, int32_t cw, int32_t ch) {
  if (!ResampleArgumentsServe(destination, source, tw, th, left, top, cw, ch)) return;
  const SampleGrid grid(source, tw, th, left, top, cw, ch);
  const std::vector<SampleAxis>& columns = grid.columns;
  const std::vector<SampleAxis>& rows = grid.rows;
  // Each column's four source offsets and weights, computed once.
  struct ColumnTaps {
    // Byte offsets from a row's start, so the same taps serve all four source rows.
    size_t at[4];
    double weight[4];
  };
  std::vector<ColumnTaps> taps(columns.size());
  for (size_t x = 0; x < columns.size(); ++x) {
    const SampleAxis& c = columns[x];
    const double dx = c.fraction;
    // Offsets and weights must keep the same order: the pixel before the sample, the one at it,
    // and the two after, at distances 1 + dx, dx, 1 - dx and 2 - dx.
    taps[x] = ColumnTaps{
        {size_t(c.minus) * 4, size_t(c.zero) * 4, size_t(c.one) * 4, size_t(c.two) * 4},
        {SharpKernel(1 + dx), SharpKernel(dx), SharpKernel(1 - dx), SharpKernel(2 - dx)}};
  }
  for (int32_t y = 0; y < th; ++y) {
    const SampleAxis& r = rows[size_t(y)];
    const double dy = r.fraction;
    const uint8_t* sourceRows[4] = {BottomRow(source, r.minus), BottomRow(source, r.zero),
                                    BottomRow(source, r.one), BottomRow(source, r.two)};
    const double rowWeight[4] = {SharpKernel(1 + dy), SharpKernel(dy), SharpKernel(1 - dy),
                                 SharpKernel(2 - dy)};
    uint8_t* out = destination.RowAddress(th - 1 - y);
    for (int32_t x = 0; x < tw; ++x, out += 4) {
      const ColumnTaps& t = taps[size_t(x)];
      double sum[4] = {0, 0, 0, 0};
      // Each source row is first summed across its four columns, then added with its row weight,
      // which equals weighting all 16 pixels by column weight times row weight.
      for (int j = 0; j < 4; ++j) {
        const uint8_t* row = sourceRows[j];
        const uint8_t* a = row + t.at[0];
        const uint8_t* b = row + t.at[1];
        const uint8_t* c = row + t.at[2];
        const uint8_t* d = row + t.at[3];
        for (int k = 0; k < 4; ++k) {
          const double rowSum =
              t.weight[0] * a[k] + t.weight[1] * b[k] + t.weight[2] * c[k] + t.weight[3] * d[k];
          sum[k] = j == 0 ? rowWeight[0] * rowSum : sum[k] + rowWeight[j] * rowSum;
        }
      }
      for (int k = 0; k < 4; ++k) {
        const double v = sum[k];
        // The negative outer weights can overshoot: 0, 255, 255, 0 sampled halfway gives 286.875,
        // and 255, 0, 0, 255 gives -31.875. Without the clamp the byte would wrap.
        out[k] = v < 0 ? 0 : v > 255 ? 255 : uint8_t(int32_t(v));
      }
    }
  }
}

void RenderRegionOpaque(const CDIB& source, CDIB& destination, int32_t scrollX, int32_t scrollY,
                        const Rect* grey) {
  if (destination.Empty() || destination.BitCount() != 32) return;
  // Filled before the source is checked, so an unusable source still leaves a black picture, and
  // the loop below need only write where the source lies.
  destination.Fill(0);
  if (source.Empty() || source.BitCount() != 32) return;
  const int32_t w = destination.GetWidth(), h = destination.GetHeight();
  // Columns c0 up to but not including c1 show the source: scrollX -20, a source 50 wide and a
  // destination 100 wide give 20 to 70. Using c0 as the lower limit of c1 makes the range empty,
  // never reversed, when nothing overlaps.
  const int32_t c0 = std::clamp(-scrollX, 0, w);
  const int32_t c1 = std::clamp(source.GetWidth() - scrollX, c0, w);
  for (int32_t r = 0; r < h; ++r) {
    const int32_t sy = scrollY + r;
    if (sy < 0 || sy >= source.GetHeight()) continue;
    const uint8_t* from = source.RowAddress(sy) + size_t(scrollX + c0) * 4;
    uint8_t* to = destination.RowAddress(r) + size_t(c0) * 4;
    // The rectangle's right and bottom are exclusive and in source coordinates, so it moves with
    // the picture as it scrolls.
    const bool rowOutside = grey != nullptr && (sy < grey->top || sy >= grey->bottom);
    for (int32_t c = c0; c < c1; ++c, from += 4, to += 4) {
      const int32_t sx = scrollX + c;
      if (grey != nullptr && (rowOutside || sx < grey->left || sx >= grey->right)) {
        to[0] = to[1] = to[2] = GreyOf(from);
      } else {
        to[0] = from[0];
        to[1] = from[1];
        to[2] = from[2];
      }
      to[3] = 255;
    }
  }
}

void RenderRegionOverChecker(const CDIB& source, CDIB& destination, int32_t scrollX,
                             int32_t scrollY, const Rect* grey) {
  if (destination.Empty() || destination.BitCount() != 32) return;
  const bool drawable = !source.Empty() && source.BitCount() == 32;
  const int32_t w = destination.GetWidth(), h = destination.GetHeight();
  // Without a usable source both limits are w and rowInside is false, so every row becomes
  // checker.
  const int32_t c0 = drawable ? std::clamp(-scrollX, 0, w) : w;
  const int32_t c1 = drawable ? std::clamp(source.GetWidth() - scrollX, c0, w) : w;
  for (int32_t r = 0; r < h; ++r) {
    uint8_t* row = destination.RowAddress(r);
    const int32_t sy = scrollY + r;
    const bool rowInside = drawable && sy >= 0 && sy < source.GetHeight();
    // Shaded by destination column and row, so the squares stay still while the picture scrolls
    // over them.
    auto checker = [&](int32_t from, int32_t to) {
      for (int32_t c = from; c < to; ++c) {
        uint8_t* p = row + size_t(c) * 4;
        p[0] = p[1] = p[2] = CheckerShade(c, r);
        p[3] = 255;
      }
    };
    if (!rowInside) {
      checker(0, w);
      continue;
    }
    // Only the sides are drawn here; the pixels between c0 and c1 mix in their own checker shade
    // below. Together they cover the whole row, so no Fill is needed first.
    checker(0, c0);
    checker(c1, w);
    const uint8_t* from = source.RowAddress(sy) + size_t(scrollX + c0) * 4;
    uint8_t* to = row + size_t(c0) * 4;
    const bool rowOutside = grey != nullptr && (sy < grey->top || sy >= grey->bottom);
    for (int32_t c = c0; c < c1; ++c, from += 4, to += 4) {
      const int32_t sx = scrollX + c;
      const int32_t k = CheckerShade(c, r);
      const int32_t a = from[3];
      if (grey != nullptr && (rowOutside || sx < grey->left || sx >= grey->right)) {
        const int32_t g = GreyOf(from);
        // The pixel is greyed before it is blended, so the checker showing through keeps its own
        // shade.
        to[0] = to[1] = to[2] = uint8_t((g * a + k * (255 - a)) / 255);
      } else {
        // Alpha 0 leaves the checker and 255 the picture; colour 100 with alpha 51 over shade 255
        // gives (5100 + 52020) / 255 = 224.
        to[0] = uint8_t((from[0] * a + k * (255 - a)) / 255);
        to[1] = uint8_t((from[1] * a + k * (255 - a)) / 255);
        to[2] = uint8_t((from[2] * a + k * (255 - a)) / 255);
      }
      to[3] = 255;
    }
  }
}

}  // namespace facetool
