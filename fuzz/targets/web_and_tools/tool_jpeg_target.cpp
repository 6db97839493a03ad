// Fuzz target: JPEG files through the portrait editor's decoder. Headers are analysed; a
// picture of at most a megapixel is decoded too, and its planes' size checked.
#include <cstdint>

#include "apps/portrait_editor/model/jpeg_decoder.h"
#include "fixtures/apps/jpeg_file_builder.h"
#include "fuzz/targets/fuzz_target.h"

namespace hzfuzz {
namespace {

constexpr int64_t kJpegDecodePixels = int64_t(1) << 20;

}  // namespace

bool RunToolJpegInput(std::span<const uint8_t> input) {
  facetool::JpegDecoder decoder;
  decoder.SetData(input.data(), input.size());
  if (decoder.AnalyzeHeaders() != 0) return false;
  if (int64_t(decoder.Width()) * decoder.Height() > kJpegDecodePixels) return true;
  if (decoder.DecodeJpeg() != 0) return false;
  // The planes hold every row the MCUs cover, each exactly the picture's width.
  const size_t planeBytes = size_t(decoder.PlaneRows()) * size_t(decoder.Width());
  bool whole = true;
  for (int c = 0; c < 3; ++c) whole = whole && decoder.Plane(c).size() == planeBytes;
  decoder.FreePlanes();
  decoder.Release();
  return whole;
}

std::vector<FuzzBytes> ToolJpegSeeds() {
  using fixtures::JpegSampling;
  const fixtures::RgbPicture picture = fixtures::GradientPicture(37, 21);
  std::vector<FuzzBytes> seeds;
  for (JpegSampling sampling :
       {JpegSampling::Yuv444, JpegSampling::Yuv422, JpegSampling::Yuv420, JpegSampling::Grey})
    seeds.push_back(fixtures::BuildJpegFile(picture, {sampling, 80}));
  seeds.push_back(fixtures::BuildJpegFile(picture, {JpegSampling::Yuv420, 70, 2}));
  seeds.push_back(
      fixtures::WithHeightInDnl(fixtures::BuildJpegFile(picture, {JpegSampling::Yuv420})));
  return seeds;
}

}  // namespace hzfuzz
