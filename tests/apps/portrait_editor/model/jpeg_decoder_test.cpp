/*
 * Runs generated JPEG files through the decoder and holds the pixels against two others: a plain
 * floating-point decode of the same coefficients, which must match exactly, and libjpeg, which may
 * differ slightly. DecodeOurs drives a good file in a fixed order, from SetData through
 * AnalyzeHeaders and DecodeJpeg to the planes, and then frees them. Both steps return 0 on
 * success; the failures tested here are -1 and -2. The later tests damage or alter single fields
 * of a built file and check that the decoder refuses it, or that the pixels stay the same.
 */
#include "apps/portrait_editor/model/jpeg_decoder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fixtures/apps/convert_files.h"
#include "fixtures/apps/jpeg_file_builder.h"

namespace facetool {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using fixtures::JpegOptions;
using fixtures::JpegSampling;
using fixtures::RgbPicture;

// The -9 means "not run", a value the tests never expect from the decoder. After failed headers,
// decoded stays at -9 while analyzed holds the real result.
struct Decoded {
  int analyzed = -9, decoded = -9;
  RgbPicture picture;
};

// Stops at the first step that fails, so the picture stays empty unless both results are 0. The
// file bytes must outlive the call, since the decoder is given a pointer and a size.
Decoded DecodeOurs(const Bytes& file) {
  JpegDecoder decoder;
  decoder.SetData(file.data(), file.size());
  Decoded d;
  d.analyzed = decoder.AnalyzeHeaders();
  if (d.analyzed != 0) return d;
  d.decoded = decoder.DecodeJpeg();
  if (d.decoded != 0) {
    EXPECT_TRUE(decoder.Plane(0).empty()) << "a failed decode frees its planes";
    return d;
  }
  d.picture.width = decoder.Width();
  d.picture.height = decoder.Height();
  // A plane may hold more rows than the picture, so its size goes by PlaneRows() while the copy
  // below reads just the first Height() rows. Each row is Width() samples long, without padding.
  EXPECT_EQ(decoder.Plane(0).size(), size_t(decoder.PlaneRows()) * size_t(decoder.Width()));
  // The three planes are interleaved into R, G, B triples, the layout that the reference and
  // libjpeg pictures use, so samples can be compared index by index.
  for (int y = 0; y < decoder.Height(); ++y)
    for (int x = 0; x < decoder.Width(); ++x)
      for (int c = 0; c < 3; ++c)
        d.picture.rgb.push_back(decoder.Plane(c)[size_t(y) * size_t(decoder.Width()) + size_t(x)]);
  decoder.FreePlanes();
  decoder.Release();
  return d;
}

// The direct transform, the repeating upsampling and the colour formulas, written plainly over
// the coefficients libjpeg reads from the file.
RgbPicture ReferenceDecode(const fixtures::JpegCoefficients& k) {
  RgbPicture out{k.width, k.height, Bytes(size_t(k.width) * size_t(k.height) * 3)};
  auto sampleAt = [&](const fixtures::JpegComponentCoefficients& c, int px, int py) {
    // The block and the sample inside it that cover picture pixel (px, py).
    const int cx = px * c.h / k.hMax, cy = py * c.v / k.vMax;
    // Blocks lie row by row with 64 coefficients each. For a chroma component with h 1 under hMax
    // 2, picture column 20 becomes cx 10, which is block column 1 and sample 2 inside it.
    // Neighbouring pixels share one sample, and that is the repeating upsampling.
    const int16_t* F =
        c.blocks.data() + (size_t(cy / 8) * size_t(c.blocksWide) + size_t(cx / 8)) * 64;
    const int x = cx % 8, y = cy % 8;
    double s = 0;
    for (int v = 0; v < 8; ++v)
      for (int u = 0; u < 8; ++u) {
        // This factor lies a hair above 1/sqrt(2), and its last digits matter because the result
        // is truncated. A lone first coefficient of 80 after scaling gives 0.25 * 0.5 * 80 = 10
        // and the sample 138; with a factor slightly too small the sum would be 137.99 and the
        // sample 137.
        const double Cu = u == 0 ? 0.707106782373095 : 1.0, Cv = v == 0 ? 0.707106782373095 : 1.0;
        const double f = double(int64_t(F[v * 8 + u]) * c.quant[v * 8 + u]);
        s += Cu * Cv * f * std::cos((2 * x + 1) * u * M_PI / 16) *
             std::cos((2 * y + 1) * v * M_PI / 16);
      }
    // Truncates and does not clamp, so a sample may leave 0..255 here. Only the finished colours
    // are clamped; clamping earlier would change the colours of strong edges.
    return int(128 + 0.25 * s);
  };
  auto clamp = [](double v) { return v < 0 ? 0 : v > 255 ? 255 : int(v); };
  for (int py = 0; py < k.height; ++py)
    for (int px = 0; px < k.width; ++px) {
      const int Y = sampleAt(k.components[0], px, py);
      // A picture without three components gets 128 for both chroma values, which makes the colour
      // terms zero and the three channels equal.
      const int Cb = k.components.size() == 3 ? sampleAt(k.components[1], px, py) : 128;
      const int Cr = k.components.size() == 3 ? sampleAt(k.components[2], px, py) : 128;
      uint8_t* o = out.rgb.data() + (size_t(py) * size_t(k.width) + size_t(px)) * 3;
      // With Y 100, Cb 128 and Cr 228, red is 100 + 140.2, stored as 240, green is 100 - 71.39,
      // stored as 28, and blue stays 100.
      o[0] = uint8_t(clamp(Y + (Cr - 128) * 1.402));
      o[1] = uint8_t(clamp(Y - (Cb - 128) * 0.3441 - (Cr - 128) * 0.7139));
      o[2] = uint8_t(clamp(Y + (Cb - 128) * 1.7718));
    }
  return out;
}

// Averages over the samples of the first picture and compares only as far as both reach, so it
// does not notice a size mismatch. LargestDifference does that.
double MeanDifference(const RgbPicture& a, const RgbPicture& b) {
  double sum = 0;
  for (size_t i = 0; i < a.rgb.size() && i < b.rgb.size(); ++i)
    sum += std::abs(a.rgb[i] - b.rgb[i]);
  return a.rgb.empty() ? 0 : sum / double(a.rgb.size());
}

int LargestDifference(const RgbPicture& a, const RgbPicture& b) {
  // 1000 is more than two bytes can ever differ, so pictures of unequal size fail whichever limit
  // the caller sets.
  if (a.width != b.width || a.height != b.height || a.rgb.size() != b.rgb.size()) return 1000;
  int most = 0;
  for (size_t i = 0; i < a.rgb.size(); ++i) most = std::max(most, std::abs(a.rgb[i] - b.rgb[i]));
  return most;
}

// A file that cannot be opened gives an empty vector, which the caller's check for an empty file
// catches.
Bytes ReadFileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class JpegDecoderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folders.
    folder_ = fs::temp_directory_path() / ("hz_jpeg_" + std::to_string(getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  // A JPEG that ImageMagick's convert writes of a generated picture, with its options.
  Bytes Converted(const std::string& name, const std::string& kind,
                  std::vector<std::string> options) {
    // The order of arguments counts: first the picture, then the options that apply to it, and
    // last the output path.
    std::vector<std::string> arguments = fixtures::ConvertPictureArguments(kind, 64, 48);
    arguments.insert(arguments.end(), options.begin(), options.end());
    const fs::path out = folder_ / name;
    arguments.push_back(out.string());
    EXPECT_TRUE(fixtures::RunConvert(arguments)) << name;
    return ReadFileBytes(out);
  }
  fs::path folder_;
};

TEST_F(JpegDecoderTest, FilesDecodeAsTheDirectFormulaAndCloseToLibjpeg) {
  struct Case {
    std::string what;
    Bytes file;
  };
  const RgbPicture gradient = fixtures::GradientPicture(64, 48);
  // 53 x 37 is no multiple of 8 or 16, so the right and bottom blocks are only partly visible. At
  // 4:2:0 the coded area is 64 x 48, and the surplus must be dropped.
  const RgbPicture odd = fixtures::QuadrantPicture(53, 37);
  std::vector<Case> cases = {
      {"builder 4:4:4", fixtures::BuildJpegFile(gradient, {JpegSampling::Yuv444})},
      {"builder 4:2:0", fixtures::BuildJpegFile(gradient, {JpegSampling::Yuv420})},
      {"builder 4:2:2", fixtures::BuildJpegFile(gradient, {JpegSampling::Yuv422})},
      {"builder grey", fixtures::BuildJpegFile(gradient, {JpegSampling::Grey})},
      {"builder restarts", fixtures::BuildJpegFile(gradient, {JpegSampling::Yuv420, 90, 3})},
      {"builder 53 x 37 at 4:2:0", fixtures::BuildJpegFile(odd, {JpegSampling::Yuv420})},
      {"builder 53 x 37 at 4:2:2", fixtures::BuildJpegFile(odd, {JpegSampling::Yuv422, 75})},
      {"builder crossed tables",
       fixtures::BuildJpegFile(gradient, {JpegSampling::Yuv420, 90, 0, false, true})},
      {"convert 4:2:0",
       Converted("c420.jpg", "gradient", {"-sampling-factor", "4:2:0", "-quality", "90"})},
      {"convert 4:4:4",
       Converted("c444.jpg", "quadrants", {"-sampling-factor", "1x1", "-quality", "95"})},
      {"convert grey",
       Converted("cgrey.jpg", "gradient", {"-colorspace", "Gray", "-quality", "85"})},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(c.file.empty()) << c.what;
    const Decoded ours = DecodeOurs(c.file);
    ASSERT_EQ(ours.analyzed, 0) << c.what;
    ASSERT_EQ(ours.decoded, 0) << c.what;
    fixtures::JpegCoefficients coefficients;
    ASSERT_TRUE(fixtures::ReadJpegCoefficients(c.file, &coefficients)) << c.what;
    // No tolerance here: both sides must truncate at the same places, so a changed constant or an
    // added rounding step in either one shows up.
    EXPECT_EQ(LargestDifference(ours.picture, ReferenceDecode(coefficients)), 0) << c.what;
    RgbPicture libjpeg;
    ASSERT_TRUE(fixtures::DecodeJpegWithLibjpeg(c.file, &libjpeg)) << c.what;
    // The formulas truncate the luma, the chroma (which blue takes 1.7718 times) and the
    // colour, where libjpeg rounds: up to 4 apart, some 1.5 darker on average.
    EXPECT_LE(LargestDifference(ours.picture, libjpeg), 4) << c.what;
    // The average catches a drift the limit of 4 lets through, such as every sample being 3 too
    // dark.
    EXPECT_LT(MeanDifference(ours.picture, libjpeg), 2.0) << c.what;
  }
}

TEST_F(JpegDecoderTest, RestartMarkersChangeNothingAndGreyGivesThreeEqualPlanes) {
  const RgbPicture noise = fixtures::NoisePicture(70, 45, 7);
  const Decoded plain = DecodeOurs(fixtures::BuildJpegFile(noise, {JpegSampling::Yuv420}));
  // At 4:2:0 the 70 x 45 picture has 5 x 3 = 15 coded units. An interval of 1 makes the marker
  // numbers wrap after eight, 2 puts markers in the middle of a row, and 5 puts them at row ends.
  for (int interval : {1, 2, 5}) {
    const Bytes restarted = fixtures::BuildJpegFile(noise, {JpegSampling::Yuv420, 90, interval});
    // Makes sure the file really defines a restart interval; without it the comparison would prove
    // nothing.
    EXPECT_GE(fixtures::FindJpegMarker(restarted, 0xDD), 0);
    const Decoded d = DecodeOurs(restarted);
    ASSERT_EQ(d.decoded, 0);
    EXPECT_EQ(d.picture.rgb, plain.picture.rgb) << interval;
  }
  const Decoded grey = DecodeOurs(fixtures::BuildJpegFile(noise, {JpegSampling::Grey}));
  ASSERT_EQ(grey.decoded, 0);
  for (size_t i = 0; i < grey.picture.rgb.size(); i += 3) {
    ASSERT_EQ(grey.picture.rgb[i], grey.picture.rgb[i + 1]) << i;
    ASSERT_EQ(grey.picture.rgb[i], grey.picture.rgb[i + 2]) << i;
  }
}

TEST_F(JpegDecoderTest, AHeightFromADnlSegmentDecodesAsTheFramesOwn) {
  const Bytes file =
      fixtures::BuildJpegFile(fixtures::GradientPicture(40, 21), {JpegSampling::Yuv420});
  // A DNL segment gives the number of lines after the scan, so the height is not known from the
  // frame header alone. With 21 lines the second row of 16-line units is cut as well.
  const Decoded d = DecodeOurs(fixtures::WithHeightInDnl(file));
  ASSERT_EQ(d.decoded, 0);
  EXPECT_EQ(d.picture.height, 21);
  EXPECT_EQ(d.picture.rgb, DecodeOurs(file).picture.rgb);
}

TEST_F(JpegDecoderTest, ProgressiveAndTruncatedFilesFail) {
  const RgbPicture gradient = fixtures::GradientPicture(64, 48);
  EXPECT_EQ(
      DecodeOurs(fixtures::BuildJpegFile(gradient, {JpegSampling::Yuv420, 90, 0, true})).analyzed,
      -2);
  EXPECT_EQ(DecodeOurs(Converted("cprog.jpg", "gradient", {"-interlace", "JPEG"})).analyzed, -2);
  const Bytes file =
      fixtures::BuildJpegFile(fixtures::NoisePicture(64, 48, 3), {JpegSampling::Yuv420});
  const size_t scan = size_t(fixtures::FindJpegMarker(file, 0xDA));
  // The lengths end in turn inside the headers, right before the scan marker, right after a
  // three-component scan header of 2 + 12 bytes, halfway, and just short of the end.
  for (size_t keep :
       {size_t(0), size_t(1), size_t(20), scan, scan + 14, file.size() / 2, file.size() - 3}) {
    const Decoded d = DecodeOurs(Bytes(file.begin(), file.begin() + long(keep)));
    // Either step may be the one that notices the cut, so the first nonzero result counts. A 0
    // from both would mean that missing data was accepted.
    const int result = d.analyzed != 0 ? d.analyzed : d.decoded;
    EXPECT_TRUE(result == -1 || result == -2) << keep << " bytes: " << result;
  }
}

TEST_F(JpegDecoderTest, HostileSegmentsAreRefusedBeforeAnythingIsAllocated) {
  const Bytes file =
      fixtures::BuildJpegFile(fixtures::GradientPicture(48, 32), {JpegSampling::Yuv420});
  Bytes wrongSelector = file;
  // Marker (2 bytes), length (2) and component count (1) come first, so offset 5 is the first
  // component's selector.
  wrongSelector[size_t(fixtures::FindJpegMarker(file, 0xDA) + 5)] = 9;
  struct Case {
    const char* what;
    Bytes file;
  };
  // The two size limits are tested apart: 16,385 is one past the longest side, while 10,000 x
  // 10,000 keeps both sides legal and fails by its 100 million pixels.
  const Case cases[] = {
      {"H 0", fixtures::WithSamplingFactors(file, 0, 0, 2)},
      {"V 0", fixtures::WithSamplingFactors(file, 1, 1, 0)},
      {"factors that do not divide", fixtures::WithSamplingFactors(file, 1, 3, 1)},
      {"quantisation table 7", fixtures::WithQuantisationTableId(file, 7)},
      {"a 4-component scan", fixtures::WithScanComponentCount(file, 4)},
      {"a 1-component scan of 3 components", fixtures::WithScanComponentCount(file, 1)},
      {"a selector of no component", wrongSelector},
      {"an undefined Huffman table", fixtures::WithScanTables(file, 1, 2, 1)},
      {"a scan table above 2", fixtures::WithScanTables(file, 0, 3, 0)},
      {"width 0", fixtures::WithFrameSize(file, 0, 32)},
      {"height 0", fixtures::WithFrameSize(file, 48, 0)},
      {"16,385 pixels wide", fixtures::WithFrameSize(file, 16385, 32)},
      {"over 64 M pixels", fixtures::WithFrameSize(file, 10000, 10000)},
  };
  for (const Case& c : cases) {
    JpegDecoder decoder;
    decoder.SetData(c.file.data(), c.file.size());
    EXPECT_EQ(decoder.AnalyzeHeaders(), -2) << c.what;
    // DecodeOurs stops after bad headers, so this is where decoding after a failed analysis is
    // tested: it must fail too and leave no planes behind.
    EXPECT_EQ(decoder.DecodeJpeg(), -2) << c.what;
    EXPECT_TRUE(decoder.Plane(0).empty()) << c.what;
    EXPECT_FALSE(decoder.LastErrorText().empty()) << c.what;
  }
  // Fill bytes before a marker, and no picture at all.
  Bytes filled = file;
  filled.insert(filled.begin() + fixtures::FindJpegMarker(file, 0xDB), 0xFF);
  EXPECT_EQ(DecodeOurs(filled).analyzed, -2);
  // Just a start and an end marker. No segment is wrong, so the headers pass, and only decoding
  // reports that there is no picture.
  const Bytes bare = {0xFF, 0xD8, 0xFF, 0xD9};
  const Decoded d = DecodeOurs(bare);
  EXPECT_EQ(d.analyzed, 0);
  EXPECT_EQ(d.decoded, -2);
}

TEST_F(JpegDecoderTest, AnEmptySegmentLengthIsRefusedInsteadOfReadAgain) {
  // APP1 with a length of 0 would step back onto its own marker.
  Bytes file = fixtures::BuildJpegFile(fixtures::GradientPicture(16, 16), {JpegSampling::Yuv444});
  const Bytes app = {0xFF, 0xE1, 0x00, 0x00};
  // Offset 2 is right behind the start marker, so this is the first segment read. A length counts
  // its own two bytes, which makes 2 the smallest valid value.
  file.insert(file.begin() + 2, app.begin(), app.end());
  EXPECT_EQ(DecodeOurs(file).analyzed, -2);
}

}  // namespace
}  // namespace facetool
