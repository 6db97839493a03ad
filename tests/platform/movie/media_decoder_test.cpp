/*
 * Drives the decoder directly, without a graph, a renderer or a clock. Each test writes a file
 * into its own folder, opens it and calls Step until the decoder reports its end or the wanted
 * picture is there. Pictures and sounds collect in two vectors that the caller passes to each
 * step.
 */
#include "platform/movie/media_decoder.h"

#include <gtest/gtest.h>

#include "tests/platform/movie/movie_test_support.h"

namespace plat::movie {
namespace {

using movie_test::ClipFolder;

TEST(MediaDecoder, DecodesEveryFrameOfTheToneClipInOrderAndItsSound) {
  ClipFolder folder;
  const fixtures::MovieClipDesc desc = movie_test::ToneClip();
  const std::string path = folder.Clip("tone.wmv", desc);
  ASSERT_FALSE(path.empty());
  MediaDecoder decoder;
  ASSERT_TRUE(decoder.Open(path));
  EXPECT_TRUE(decoder.HasVideo());
  EXPECT_TRUE(decoder.HasAudio());
  EXPECT_EQ(decoder.Width(), 64);
  EXPECT_EQ(decoder.Height(), 48);
  EXPECT_NEAR(static_cast<double>(decoder.Duration()), 10'000'000.0, 333'334.0);

  std::vector<DecodedPicture> pictures;
  std::vector<DecodedSound> sounds;
  // One step may yield pictures, sound or neither, so only the returned state ends the loop, not
  // the size of a vector.
  DecodeStep step = DecodeStep::kMore;
  while (step == DecodeStep::kMore) step = decoder.Step(pictures, sounds);
  EXPECT_EQ(step, DecodeStep::kEnd);
  ASSERT_EQ(pictures.size(), 30u);
  for (int i = 0; i < 30; ++i) {
    const DecodedPicture& p = pictures[static_cast<std::size_t>(i)];
    ASSERT_EQ(p.rows.size(), 48u * Rgb24Pitch(64));
    EXPECT_TRUE(movie_test::NearColour(p.rows.data(), fixtures::ClipFrameColour(i))) << i;
    // Start times are in 100-nanosecond units. The tolerance is just over a millisecond, which
    // admits times rounded to whole milliseconds: frame 1 at 330,000 is 3,333 off.
    EXPECT_NEAR(static_cast<double>(p.start), i * 333'333.3, 10'001.0) << i;
  }
  std::size_t samples = 0;
  for (const DecodedSound& s : sounds) samples += s.samples.size();
  // The samples are interleaved stereo, so half their number is the count of frames. At least
  // 45,600 are wanted, 95 percent of one second at 48 kHz.
  EXPECT_GE(samples / 2, 48'000u * 95 / 100);
}

TEST(MediaDecoder, RowsAreBottomUpWithAFourByteAlignedPitch) {
  ClipFolder folder;
  fixtures::MovieClipDesc desc;
  desc.width = 70;
  desc.height = 48;
  desc.frames = 2;
  // Each frame gets two colours, red for the upper band and blue for the lower, so that the row
  // order shows.
  desc.colours = {{0xE02020, 0x2020E0}, {0xE02020, 0x2020E0}};
  const std::string path = folder.Clip("bands.wmv", desc);
  ASSERT_FALSE(path.empty());
  MediaDecoder decoder;
  ASSERT_TRUE(decoder.Open(path));
  EXPECT_FALSE(decoder.HasAudio());
  EXPECT_EQ(Rgb24Pitch(70), 212);
  std::vector<DecodedPicture> pictures;
  std::vector<DecodedSound> sounds;
  while (decoder.Step(pictures, sounds) == DecodeStep::kMore) {}
  ASSERT_FALSE(pictures.empty());
  const std::vector<std::uint8_t>& rows = pictures[0].rows;
  ASSERT_EQ(rows.size(), 48u * 212u);
  // The first row in memory is the picture's bottom (blue), the last its top (red).
  EXPECT_TRUE(movie_test::NearColour(rows.data() + 2 * 212 + 30, 0x2020E0, 16));
  // Byte 30 of a row is the blue byte of pixel 10. Row 45 counted from the bottom is the third
  // from the top, at offset 45 * 212 + 30 = 9,570.
  EXPECT_TRUE(movie_test::NearColour(rows.data() + 45 * 212 + 30, 0xE02020, 16));
}

TEST(MediaDecoder, SeekMakesTheFrameAtThePositionComeNext) {
  ClipFolder folder;
  const fixtures::MovieClipDesc desc = movie_test::ToneClip();
  const std::string path = folder.Clip("tone.wmv", desc);
  MediaDecoder decoder;
  ASSERT_TRUE(decoder.Open(path));
  // 200,000,000 / 30 = 6,666,666, the start of frame 20 rounded down.
  ASSERT_TRUE(decoder.Seek(20 * 10'000'000LL / 30));
  std::vector<DecodedPicture> pictures;
  std::vector<DecodedSound> sounds;
  // Sound may come before the first picture, so the loop steps on until a picture is there or the
  // file ends.
  while (pictures.empty() && decoder.Step(pictures, sounds) == DecodeStep::kMore) {}
  ASSERT_FALSE(pictures.empty());
  EXPECT_EQ(movie_test::FrameOfColour(desc, pictures[0].rows.data()), 20);
}

TEST(MediaDecoder, RefusesWhatIsNoMovie) {
  ClipFolder folder;
  ASSERT_TRUE(fixtures::WriteNoiseFile(folder.Path("noise.wmv"), 4'096, 7));
  MediaDecoder decoder;
  // Open answers a plain false for both files; the graph's tests tell the two cases apart by code.
  EXPECT_FALSE(decoder.Open(folder.Path("noise.wmv")));
  EXPECT_FALSE(decoder.Open(folder.Path("missing.wmv")));
}

}  // namespace
}  // namespace plat::movie
