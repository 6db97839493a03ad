// The portrait editor's picture work on a decoded 4,000 x 3,000 photo: the five portrait
// sizes made from it (the rectangle fitted, resampled, alpha and outline masks) beside a
// plain bilinear loop over the same rectangles; the JPEG decoder at 1 and 12 megapixels beside
// libjpeg-turbo; and the crop dialog's view painted over the checker.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "apps/portrait_editor/model/crop_dialog_model.h"
#include "apps/portrait_editor/model/jpeg_decoder.h"
#include "bench/support/bench_fixture.h"
#include "fixtures/apps/jpeg_file_builder.h"
#include "fixtures/apps/tool_resources.h"

namespace {

using facetool::CDIB;
using facetool::CropDialogModel;

// Measures the portrait editor's conversion, decoding and painting on a synthetic photo. A noise
// picture is encoded as JPEG, decoded into planes and woven into a surface, on which one crop
// dialog per portrait size is started. The smooth and sharp conversions and the plain loop share
// those dialogs, and the plain loop reads the crop rectangles that the conversion placed, so a
// conversion has to come first. The decoding benchmark encodes its own file for each size, and the
// painting benchmark uses a dialog of its own on the shared photo.
struct PortraitSize {
  int32_t width, height;
};
// The index ties things together: dialog i and target i belong to size i, so the order here fixes
// theirs.
constexpr PortraitSize kPortraitSizes[] = {{422, 600}, {240, 240}, {204, 120}, {96, 82}, {48, 48}};

std::vector<uint8_t> PhotoJpeg(int32_t width, int32_t height) {
  return fixtures::BuildJpegFile(fixtures::NoisePicture(width, height, 11),
                                 {fixtures::JpegSampling::Yuv420, 85});
}

// The decoded photo as the editor holds it, and as shown.
struct Photo {
  facetool::Surface shown;
  facetool::CropMasks masks;
  Photo() {
    const std::vector<uint8_t> jpeg = PhotoJpeg(4000, 3000);
    facetool::JpegDecoder decoder;
    decoder.SetData(jpeg.data(), jpeg.size());
    // Headers are analysed before the decoding, and the surface takes its size from the decoder
    // only after both.
    decoder.AnalyzeHeaders();
    decoder.DecodeJpeg();
    shown.Create(decoder.Width(), decoder.Height());
    for (int32_t y = 0; y < decoder.Height(); ++y)
      for (int32_t x = 0; x < decoder.Width(); ++x) {
        // The planes are indexed without row padding: at width 4,000, x = 5 and y = 2 give 8,005.
        const size_t at = size_t(y) * size_t(decoder.Width()) + size_t(x);
        uint8_t* p = shown.PixelAt(x, y);
        // The planes go in reverse order, plane 2 into byte 0 and plane 0 into byte 2, and the
        // fourth byte is set to full alpha.
        p[0] = decoder.Plane(2)[at];
        p[1] = decoder.Plane(1)[at];
        p[2] = decoder.Plane(0)[at];
        p[3] = 255;
      }
    masks.s = fixtures::BuildOutlineMask(322);
    masks.l = fixtures::BuildOutlineMask(323);
    masks.ll = fixtures::BuildOutlineMask(324);
  }
};

// A dialog per size, started on the photo (the start copies the photo, which the conversion
// does not count).
struct Dialogs {
  // Held by reference, and read again by ConvertFiveSizes, so the photo must outlive this object.
  const Photo& photo;
  std::vector<CropDialogModel> dialogs;
  explicit Dialogs(const Photo& shownPhoto) : photo(shownPhoto) {
    for (const PortraitSize& size : kPortraitSizes) {
      dialogs.emplace_back(size.width, size.height, photo.shown, photo.shown.Width(),
                           photo.shown.Height());
      dialogs.back().Start(800, 600);
    }
  }
};

// The inner call is an argument and so is evaluated first: the photo is decoded before the dialogs
// are started on it.
Dialogs& TheDialogs() { return hzbench::Fixture<Dialogs>(hzbench::Fixture<Photo>()); }

// Runs each dialog through the steps of a user's confirmation; `targets` needs an element for
// every dialog.
void ConvertFiveSizes(facetool::Resampling resampling, std::vector<CDIB>& targets) {
  Dialogs& made = TheDialogs();
  for (size_t i = 0; i < made.dialogs.size(); ++i) {
    CropDialogModel& dialog = made.dialogs[i];
    dialog.SetResampling(resampling);
    // The largest rectangle of the size's proportions the photo holds.
    dialog.MoveCropTo(0, 0);
    // The move to the corner comes first so that the rectangle has the whole photo to grow into.
    // The point asked for, (4001, 3001) here, lies outside the photo, so the final size is left to
    // the dialog's own limits.
    dialog.ResizeCropTo(made.photo.shown.Width() + 1, made.photo.shown.Height() + 1);
    dialog.Ok(targets[i], made.photo.masks);
  }
}

// Bilinear resampling written straightforwardly: every pixel computes its position, its
// neighbours and its weights.
void PlainBilinear(CDIB& target, const CDIB& source, int32_t tw, int32_t th, int32_t left,
                   int32_t top, int32_t cw, int32_t ch) {
  const int32_t sw = source.GetWidth(), sh = source.GetHeight();
  for (int32_t y = 0; y < th; ++y) {
    for (int32_t x = 0; x < tw; ++x) {
      // With a 3,000 wide crop at left 0 and a 48 wide target the step is 62.5: x = 1 lands on
      // 62.5, which gives columns 62 and 63 with weight 0.5 each.
      const double fx = left + x * (double(cw) / tw), fy = top + y * (double(ch) / th);
      // The cast truncates, which equals rounding down only while left and top are not negative.
      const int32_t x0 = int32_t(fx), y0 = int32_t(fy);
      // In the last column or row the neighbour is the pixel itself, so nothing beyond the image
      // is read.
      const int32_t x1 = x0 < sw - 1 ? x0 + 1 : x0, y1 = y0 < sh - 1 ? y0 + 1 : y0;
      const double dx = fx - x0, dy = fy - y0;
      // Four bytes per pixel are assumed here and for the target, so both images must be 32-bit.
      const uint8_t* a = source.RowAddress(y0) + size_t(x0) * 4;
      const uint8_t* b = source.RowAddress(y0) + size_t(x1) * 4;
      const uint8_t* c = source.RowAddress(y1) + size_t(x0) * 4;
      const uint8_t* d = source.RowAddress(y1) + size_t(x1) * 4;
      uint8_t* out = target.RowAddress(y) + size_t(x) * 4;
      // The four weights add up to 1, so a result stays within the range of its neighbours and
      // fits a byte; the cast drops the fraction.
      for (int k = 0; k < 4; ++k)
        out[k] =
            uint8_t(((1 - dx) * a[k] + dx * b[k]) * (1 - dy) + ((1 - dx) * c[k] + dx * d[k]) * dy);
    }
  }
}

void PlainFiveSizes(std::vector<CDIB>& targets) {
  std::vector<CropDialogModel>& dialogs = TheDialogs().dialogs;
  for (size_t i = 0; i < dialogs.size(); ++i) {
    const PortraitSize size = kPortraitSizes[i];
    // A target that already has the width is reused, which keeps allocation out of the repeated
    // runs.
    if (targets[i].GetWidth() != size.width)
      targets[i].Create(size.width, size.height, h07tool::RowOrder::BottomUp, nullptr, 32);
    // Read, not set: the rectangle is the one ConvertFiveSizes left in this dialog.
    const facetool::Rect r = dialogs[i].CropRect();
    PlainBilinear(targets[i], dialogs[i].WorkingCopy(), size.width, size.height, r.left, r.top,
                  r.Width(), r.Height());
  }
}

double Milliseconds(const std::chrono::steady_clock::duration& d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// All three in one run, so that their ratios compare like with like.
void BM_FiveSizeConversion(benchmark::State& state) {
  std::vector<CDIB> targets(std::size(kPortraitSizes));
  // An untimed run that builds the fixtures and places the rectangles, so that the first timed
  // pass does not pay for decoding the photo.
  ConvertFiveSizes(facetool::Resampling::Sharp, targets);
  double smooth = 0, sharp = 0, plain = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    ConvertFiveSizes(facetool::Resampling::Smooth, targets);
    auto t1 = std::chrono::steady_clock::now();
    ConvertFiveSizes(facetool::Resampling::Sharp, targets);
    auto t2 = std::chrono::steady_clock::now();
    // Last of the three, on the rectangles the sharp pass has just used.
    PlainFiveSizes(targets);
    auto t3 = std::chrono::steady_clock::now();
    smooth += Milliseconds(t1 - t0);
    sharp += Milliseconds(t2 - t1);
    plain += Milliseconds(t3 - t2);
    benchmark::DoNotOptimize(targets[0].Bits());
  }
  const double n = double(state.iterations());
  state.counters["smooth_ms"] = smooth / n;
  state.counters["sharp_ms"] = sharp / n;
  state.counters["plain_ms"] = plain / n;
  // Ratios of the totals, as the iteration count cancels out; below 1 means faster than the plain
  // loop.
  state.counters["smooth_over_plain"] = smooth / plain;
  state.counters["sharp_over_plain"] = sharp / plain;
}
BENCHMARK(BM_FiveSizeConversion)->Unit(benchmark::kMillisecond);

void BM_JpegDecode(benchmark::State& state) {
  const int32_t width = int32_t(state.range(0)), height = int32_t(state.range(1));
  // Encoded once, outside the loop, so only decoding is measured.
  const std::vector<uint8_t> jpeg = PhotoJpeg(width, height);
  double ours = 0, libjpeg = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    // Constructed inside the interval but destroyed at the end of the iteration, after t2, so
    // neither counter includes its destruction.
    facetool::JpegDecoder decoder;
    decoder.SetData(jpeg.data(), jpeg.size());
    decoder.AnalyzeHeaders();
    if (decoder.DecodeJpeg() != 0) state.SkipWithError("the decoder refused the file");
    benchmark::DoNotOptimize(decoder.Plane(0).data());
    auto t1 = std::chrono::steady_clock::now();
    fixtures::RgbPicture picture;
    fixtures::DecodeJpegWithLibjpeg(jpeg, &picture, false);
    auto t2 = std::chrono::steady_clock::now();
    ours += Milliseconds(t1 - t0);
    libjpeg += Milliseconds(t2 - t1);
  }
  // Scales both decoders to a common unit: 120 ms for 4000 x 3000, 12 megapixels, would show as
  // 10.
  const double n = double(state.iterations()), megapixels = width * double(height) / 1e6;
  state.counters["ms_per_megapixel"] = ours / n / megapixels;
  state.counters["libjpeg_ms_per_megapixel"] = libjpeg / n / megapixels;
}
BENCHMARK(BM_JpegDecode)->Args({1000, 1000})->Args({4000, 3000})->Unit(benchmark::kMillisecond);

void BM_CropViewPaint(benchmark::State& state) {
  const Photo& photo = hzbench::Fixture<Photo>();
  // Separate from the shared dialogs, so moving this crop leaves theirs alone.
  CropDialogModel dialog(240, 240, photo.shown, photo.shown.Width(), photo.shown.Height());
  dialog.Start(1024 + 160, 700 + 32);
  dialog.MoveCropTo(300, 200);
  // Kept across iterations, so later paints can use the same surface; its size after the last
  // paint is reported below.
  facetool::Surface buffer;
  for (auto _ : state) {
    dialog.Paint(buffer);
    benchmark::DoNotOptimize(buffer.Bytes().data());
  }
  state.counters["width"] = buffer.Width();
  state.counters["height"] = buffer.Height();
}
BENCHMARK(BM_CropViewPaint)->Unit(benchmark::kMillisecond);

}  // namespace
