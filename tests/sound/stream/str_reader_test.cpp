/*
 * Drives a stream reader slot directly, with no thread and no voice, over WAV, Ogg Vorbis,
 * "OOVS"-wrapped Vorbis and XWMA files that the tests build themselves. A test normally opens a
 * file on the slot, seeks, pulls buffers with SubmitDirect until the record carries kStrRecordEnd,
 * and then closes the slot. The record and the loop counter carry the playback state from one
 * submit to the next, so a test passes the same pair each time. An open reader holds a reference
 * on its file, and the files are mostly locals, so the stream is closed before its file goes out
 * of scope.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "fixtures/sound/stream_file_builder.h"
#include "sound/stream/oovs_header.h"
#include "sound/stream/str_reader_slot.h"
#include "sound/stream/wma_str_reader.h"
#include "sound/stream_voice_output.h"

namespace obsl {
namespace {

using fixtures::Bytes;
using fixtures::TestStrFile;
using plat::audio::E_FAIL;
using plat::audio::E_INVALIDARG;
using plat::audio::E_UNEXPECTED;
using plat::audio::S_FALSE;
using plat::audio::S_OK;

constexpr std::uint32_t kReaderWorkBytes = 256 * 1024;

// A 48 kHz 16-bit WAV of `frames` frames of the test signal.
fixtures::WavDesc TestWav(std::uint32_t frames, std::uint16_t channels = 2) {
  // The samples are made here, before a caller edits the result. A test that later changes
  // channels, bits or rate therefore alters what the header claims and leaves the sample bytes as
  // 16-bit data of the original channel count.
  fixtures::WavDesc desc;
  desc.channels = channels;
  desc.samples = fixtures::SampleBytes(fixtures::StreamTestSignal(frames, channels));
  return desc;
}

// Mode 0 takes the value as a frame number. Mode 1 reads the same field as milliseconds, so the
// mode must be set along with the value.
SStrSeekRequest FrameSeek(std::uint32_t frame) {
  SStrSeekRequest request;
  request.mode = 0;
  request.value.frames_or_ms = frame;
  return request;
}

// Every test starts with a fresh slot that already has its work buffer. The slot is given a raw
// pointer into work_, so work_ is declared first and is destroyed after the slot.
class StrReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(slot_.SetWorkBuffer(work_.data(), kReaderWorkBytes), S_OK); }

  HRESULT Open(TestStrFile& file, std::uint64_t offset = 0) {
    return slot_.OpenStream(&file, offset);
  }

  // Direct-mode submits without a voice fill the buffer and the record, and answer 1.
  HRESULT SubmitDirect(StreamBufferRecord* record, std::uint32_t* loops, std::uint32_t capacity) {
    // The whole buffer is cleared and refilled on each call, so a test must copy out the samples
    // it wants to keep before submitting again.
    buffer_.assign(capacity, 0);
    return slot_.SubmitNext(output_, buffer_.data(), capacity, record, loops);
  }

  // A default member initializer cannot use parentheses, and plain braces would take the size as a
  // single element's value, hence the spelled-out vector.
  std::vector<std::uint8_t> work_ = std::vector<std::uint8_t>(kReaderWorkBytes);
  CObslStrReaderSlot slot_;
  StreamVoiceOutput output_;
  std::vector<std::uint8_t> buffer_;
};

TEST_F(StrReaderTest, ProbingGoesByContentNotByName) {
  const Bytes ogg = fixtures::EncodeVorbis({2, 44'100, 4'410, 0.1f, {}});
  TestStrFile named_wav = TestStrFile::OnDisk(fixtures::WriteTempStreamFile("music.wav", ogg));
  ASSERT_EQ(Open(named_wav), S_OK);
  EXPECT_EQ(slot_.GetLayerCount(), 1);
  EXPECT_EQ(slot_.GetSurroundFlag(), 1);  // only the Vorbis reader has one
  EXPECT_EQ(slot_.GetTotalFrames(), 4'410u);
  // The reader holds exactly one reference while the stream is open, and closing gives it back. A
  // failed open must leave none behind, as checked for the refused file below.
  EXPECT_EQ(named_wav.References(), 1u);
  EXPECT_EQ(slot_.CloseStream(), S_OK);
  EXPECT_EQ(named_wav.References(), 0u);

  fixtures::WavDesc avi = TestWav(1'000);
  // Just the four-byte form type changes and the rest stays a well-formed WAV, so the refusal can
  // come from nothing else. The length of 4 keeps the string's terminator out of the field.
  std::memcpy(avi.form, "AVI ", 4);
  TestStrFile other = TestStrFile::InMemory(fixtures::BuildWav(avi));
  EXPECT_EQ(Open(other), E_FAIL);
  EXPECT_FALSE(slot_.HasReader());
  EXPECT_EQ(other.References(), 0u);
  TestStrFile empty = TestStrFile::InMemory({});
  EXPECT_EQ(Open(empty), E_FAIL);
}

TEST_F(StrReaderTest, SlotRulesWithoutAndWithAReader) {
  // Closing an empty slot is harmless and answers S_FALSE, which lets the table-driven tests below
  // close after an open that was refused.
  EXPECT_EQ(slot_.CloseStream(), S_FALSE);
  EXPECT_EQ(slot_.Seek(FrameSeek(0)), E_FAIL);
  EXPECT_EQ(slot_.StopStream(), E_FAIL);
  // Without a reader the slot counts as buffered and has no format, so the format pointer needs a
  // null check before use.
  EXPECT_TRUE(slot_.IsBuffered());
  EXPECT_EQ(slot_.GetFormat(), nullptr);
  StreamBufferRecord record;
  std::uint32_t loops = 0;
  EXPECT_EQ(slot_.SubmitNext(output_, nullptr, 0, &record, &loops), E_FAIL);
  EXPECT_EQ(slot_.SubmitWhole(output_, &record), E_FAIL);
  // A buffer with no size is invalid, whereas null together with zero is the accepted way to take
  // the buffer away, as done further down.
  EXPECT_EQ(slot_.SetWorkBuffer(work_.data(), 0), E_INVALIDARG);

  TestStrFile file = TestStrFile::InMemory(fixtures::BuildWav(TestWav(4'800)));
  ASSERT_EQ(Open(file), S_OK);
  // The work buffer cannot be changed while a reader is open. The same call succeeds once the
  // stream is closed.
  EXPECT_EQ(slot_.SetWorkBuffer(nullptr, 0), E_FAIL);
  StreamInfo info;
  ASSERT_TRUE(slot_.GetCurrentInfo(&info));
  EXPECT_EQ(info.channels, 2);
  EXPECT_EQ(info.marker, 255);
  EXPECT_EQ(info.sample_rate, 48'000u);
  EXPECT_EQ(info.total_frames, 4'800u);
  // last_frame is inclusive, so it is one less than the total: 4,800 frames end at frame 4,799.
  EXPECT_EQ(info.last_frame, 4'799u);
  StreamInfo probed;
  EXPECT_FALSE(slot_.ProbeInfo(&probed, &file, 0));  // a reader is current
  EXPECT_EQ(slot_.CloseStream(), S_OK);
  // Probing works on an empty slot and leaves no reader or reference behind, so the file's count
  // is still zero afterwards.
  EXPECT_TRUE(slot_.ProbeInfo(&probed, &file, 0));
  EXPECT_EQ(probed.total_frames, 4'800u);
  EXPECT_EQ(file.References(), 0u);

  // A file source needs the work buffer; a memory source does not.
  ASSERT_EQ(slot_.SetWorkBuffer(nullptr, 0), S_OK);
  TestStrFile disk = TestStrFile::OnDisk(
      fixtures::WriteTempStreamFile("slot.wav", fixtures::BuildWav(TestWav(10))));
  EXPECT_EQ(Open(disk), E_FAIL);
  EXPECT_EQ(Open(file), S_OK);
  slot_.CloseStream();
}

// One thread keeps asking for information while this one replaces the reader 200 times. An answer
// must come from one whole reader or from none, never from a half-replaced one.
TEST_F(StrReaderTest, ReadersAreSwappedSafelyWhileOtherThreadsAsk) {
  TestStrFile wav = TestStrFile::InMemory(fixtures::BuildWav(TestWav(4'800)));
  TestStrFile ogg = TestStrFile::InMemory(fixtures::EncodeVorbis({2, 48'000, 9'600, 0.1f, {}}));
  std::atomic<bool> done{false};
  std::atomic<int> odd_answers{0};
  std::thread asker([&] {
    while (!done.load()) {
      const std::uint32_t total = slot_.GetTotalFrames();
      // Zero means no reader is current; 4,800 is the WAV's length and 9,600 the Ogg's. Any other
      // total would be a torn or stale read.
      if (total != 0 && total != 4'800 && total != 9'600) odd_answers.fetch_add(1);
      StreamInfo info;
      slot_.GetCurrentInfo(&info);
      slot_.IsBuffered();
    }
  });
  for (int i = 0; i < 200; ++i) {
    // Each open replaces the current reader without a close in between. The zero reference counts
    // at the end show that each replaced reader let go of its file.
    ASSERT_EQ(Open(i % 2 == 0 ? wav : ogg), S_OK);
  }
  slot_.CloseStream();
  done.store(true);
  // The thread uses the slot and the locals by reference, so it must be finished before the
  // counter is judged and the locals are destroyed.
  asker.join();
  EXPECT_EQ(odd_answers.load(), 0);
  EXPECT_EQ(wav.References(), 0u);
  EXPECT_EQ(ogg.References(), 0u);
}

TEST_F(StrReaderTest, WavLoopRules) {
  using fixtures::WavLoopDesc;
  // The loop values are, in order, start, inclusive end, type, loop count and sampler data size;
  // those left out keep the builder's defaults.
  struct LoopCase {
    const char* what;
    bool after_data;
    WavLoopDesc loop;
    HRESULT result;
    std::uint32_t loop_start;
    std::uint32_t loop_size;
    std::uint32_t total;
  };
  // The loop end is inclusive: 100..199 gives a size of 199 - 100 + 1 = 100 frames, and the total
  // shrinks to 200 because nothing after the loop is played. An end equal to the total is
  // tolerated and cut to the last frame, so 100..1,000 gives 900 frames. An end of 1,001 is an
  // error, while an unsupported kind of loop is merely ignored and the file plays once.
  const LoopCase cases[] = {
      {"smpl after data: no loop", true, {100, 199}, S_OK, 0, 0, 1'000},
      {"a forward loop", false, {100, 199}, S_OK, 100, 100, 200},
      {"end equal to the total", false, {100, 1'000}, S_OK, 100, 900, 1'000},
      {"end at the last frame", false, {0, 999}, S_OK, 0, 1'000, 1'000},
      {"start equal to the total", false, {1'000, 1'000}, E_UNEXPECTED, 0, 0, 0},
      {"end before start", false, {500, 400}, E_UNEXPECTED, 0, 0, 0},
      {"end past the total", false, {0, 1'001}, E_UNEXPECTED, 0, 0, 0},
      {"backward loop type: no loop", false, {100, 199, 1}, S_OK, 0, 0, 1'000},
      {"no loop counted", false, {100, 199, 0, 0}, S_OK, 0, 0, 1'000},
      {"sampler data: no loop", false, {100, 199, 0, 1, 4}, S_OK, 0, 0, 1'000},
  };
  for (const LoopCase& c : cases) {
    fixtures::WavDesc desc = TestWav(1'000);
    desc.has_loop = true;
    desc.loop = c.loop;
    desc.sampler_after_data = c.after_data;
    TestStrFile file = TestStrFile::InMemory(fixtures::BuildWav(desc));
    ASSERT_EQ(Open(file), c.result) << c.what;
    // A refused file leaves no reader, so there are no loop values to compare and nothing to
    // close.
    if (c.result != S_OK) continue;
    EXPECT_EQ(slot_.GetLoopStart(), c.loop_start) << c.what;
    EXPECT_EQ(slot_.GetLoopSize(), c.loop_size) << c.what;
    EXPECT_EQ(slot_.GetTotalFrames(), c.total) << c.what;
    slot_.CloseStream();
  }
}

TEST_F(StrReaderTest, WavFormatAndChunkChecks) {
  struct FormatCase {
    const char* what;
    fixtures::WavDesc desc;
    HRESULT result;
  };
  // Starts from a valid file and applies a single change, so each case fails for the reason it
  // names.
  auto with = [](auto change) {
    fixtures::WavDesc desc = TestWav(100);
    change(desc);
    return desc;
  };
  // A format the reader does not accept gives E_UNEXPECTED, while a chunk that claims more bytes
  // than the file holds gives E_FAIL.
  const FormatCase cases[] = {
      {"PCM", TestWav(100), S_OK},
      {"float", with([](fixtures::WavDesc& s) { s.tag = 3, s.bits = 32; }), S_OK},
      {"extensible PCM", with([](fixtures::WavDesc& s) { s.tag = 0xFFFE, s.extra_size = 22; }),
       S_OK},
      {"extensible ADPCM",
       with([](fixtures::WavDesc& s) { s.tag = 0xFFFE, s.extra_size = 22, s.sub_format = 2; }),
       E_UNEXPECTED},
      {"9 channels", with([](fixtures::WavDesc& s) { s.channels = 9; }), E_UNEXPECTED},
      {"rate below 1,000", with([](fixtures::WavDesc& s) { s.rate = 999; }), E_UNEXPECTED},
      {"8-bit", with([](fixtures::WavDesc& s) { s.bits = 8; }), E_UNEXPECTED},
      {"zero bits", with([](fixtures::WavDesc& s) { s.bits = 0; }), E_UNEXPECTED},
      {"PCM with extra bytes", with([](fixtures::WavDesc& s) { s.extra_size = 2; }), E_UNEXPECTED},
      {"data past the file's end", with([](fixtures::WavDesc& s) { s.data_size_override = 1'000; }),
       E_FAIL},
  };
  for (const FormatCase& c : cases) {
    TestStrFile file = TestStrFile::InMemory(fixtures::BuildWav(c.desc));
    EXPECT_EQ(Open(file), c.result) << c.what;
    slot_.CloseStream();
  }
  // A cut file: the chunk walk reads past the end.
  Bytes cut = fixtures::BuildWav(TestWav(100));
  // A RIFF header takes 12 bytes and the smallest fmt chunk 8 + 16, so a file of 30 bytes cannot
  // hold the 36 they need.
  cut.resize(30);
  TestStrFile cut_file = TestStrFile::InMemory(cut);
  EXPECT_EQ(Open(cut_file), E_FAIL);
}

TEST_F(StrReaderTest, DirectLoopingWavWrapsAtTheLoopEndAndNeverPassesIt) {
  // 1,000 frames, loop 200..599: frames 600.. are never played.
  fixtures::WavDesc desc = TestWav(1'000);
  desc.has_loop = true;
  desc.loop = {200, 599};
  TestStrFile file = TestStrFile::InMemory(fixtures::BuildWav(desc));
  ASSERT_EQ(Open(file), S_OK);
  ASSERT_EQ(slot_.Seek(FrameSeek(0)), S_OK);
  // The counter holds the jumps back still to be made, not the passes. With 1, frames 0..599 play,
  // then 200..599 once more, which makes 600 + 400 = 1,000 frames.
  std::uint32_t loops = 1;
  std::vector<std::int16_t> played;
  StreamBufferRecord record;
  const std::uint32_t capacity = 480 * 4;  // 10 ms at 48 kHz stereo
  // About three buffers are enough for 1,000 frames at 480 each. The limit of 10 keeps a reader
  // that never reports its end from hanging the test.
  for (int i = 0; i < 10 && (record.flags & kStrRecordEnd) == 0; ++i) {
    ASSERT_EQ(SubmitDirect(&record, &loops, capacity), S_FALSE);  // no voice
    const auto* samples = reinterpret_cast<const std::int16_t*>(buffer_.data());
    // record.frames says how much of the buffer is valid. The last buffer is shorter than its
    // capacity, and its remaining zeros must not count as played.
    played.insert(played.end(), samples, samples + record.frames * 2);
  }
  EXPECT_EQ(loops, 0u);
  ASSERT_EQ(played.size(), (600u + 400u) * 2);
  for (std::uint32_t f = 0; f < 1'000; ++f) {
    // Maps output frames back to source frames: 599 is still 599, 600 jumps to 200, and 999 is the
    // loop's last frame, 599.
    const std::uint32_t source = f < 600 ? f : 200 + (f - 600);
    ASSERT_EQ(played[f * 2], fixtures::StreamTestSample(source, 0)) << f;
  }
  // The position is a source frame, one past the last frame played. It is neither the 1,000 frames
  // put out nor the length of the file's data.
  EXPECT_EQ(record.position, 600u);

  // Less than 10 ms per buffer cannot feed a voice.
  EXPECT_EQ(SubmitDirect(&record, &loops, 479 * 4), E_FAIL);
  slot_.CloseStream();
}

// The mode picks which value is read and how: 1 is milliseconds and 2 is a fraction of the total.
// The resulting frame must lie inside the stream, so the total itself is already out of range.
TEST_F(StrReaderTest, SeekModes) {
  TestStrFile file = TestStrFile::InMemory(fixtures::BuildWav(TestWav(96'000)));
  ASSERT_EQ(Open(file), S_OK);
  SStrSeekRequest request;
  request.mode = 1;
  request.value.frames_or_ms = 1'500;
  ASSERT_EQ(slot_.Seek(request), S_OK);
  // 1,500 ms at 48 frames per millisecond is frame 72,000. For a WAV, the requested start and the
  // actual start are the same.
  EXPECT_EQ(slot_.GetRequestedStart(), 72'000u);
  EXPECT_EQ(slot_.GetStartPosition(), 72'000u);
  request.mode = 2;
  request.value.fraction = 0.25f;
  ASSERT_EQ(slot_.Seek(request), S_OK);
  EXPECT_EQ(slot_.GetStartPosition(), 24'000u);
  // The valid range is 0 up to but not including 1, since 1.0 would land on frame 96,000, one past
  // the last.
  request.value.fraction = -0.5f;
  EXPECT_EQ(slot_.Seek(request), E_INVALIDARG);
  request.value.fraction = 1.0f;
  EXPECT_EQ(slot_.Seek(request), E_INVALIDARG);
  request.mode = 3;
  EXPECT_EQ(slot_.Seek(request), E_INVALIDARG);
  EXPECT_EQ(slot_.Seek(FrameSeek(96'000)), E_INVALIDARG);
  EXPECT_EQ(slot_.Seek(FrameSeek(95'999)), S_OK);
  slot_.CloseStream();
}

TEST_F(StrReaderTest, VorbisLoopsFromItsComment) {
  const Bytes ogg = fixtures::EncodeVorbis({2, 48'000, 96'000, 0.1f, {"TITLE=x", "LOOP=44100"}});
  TestStrFile file = TestStrFile::InMemory(ogg);
  ASSERT_EQ(Open(file), S_OK);
  EXPECT_EQ(slot_.GetLoopStart(), 44'100u);
  // For Vorbis the loop size is in bytes, whereas the WAV tests above read it in frames. The loop
  // runs from the comment's frame to the end: 51,900 frames of 4 bytes (two 16-bit channels) make
  // 207,600.
  EXPECT_EQ(slot_.GetLoopSize(), 4u * (96'000 - 44'100));
  SStrSeekRequest request;
  request.mode = 1;
  request.value.frames_or_ms = 1'500;
  ASSERT_EQ(slot_.Seek(request), S_OK);
  EXPECT_EQ(slot_.GetStartPosition(), 72'000u);
  EXPECT_EQ(slot_.Seek(FrameSeek(96'000)), E_INVALIDARG);
  slot_.CloseStream();

  // Without the comment, and with a loop start past the end, it plays once.
  for (const char* comment : {"TITLE=x", "LOOP=96000", "LOOP=x"}) {
    TestStrFile once =
        TestStrFile::InMemory(fixtures::EncodeVorbis({2, 48'000, 96'000, 0.1f, {comment}}));
    ASSERT_EQ(Open(once), S_OK) << comment;
    // An unusable loop comment does not fail the open. It is treated like a missing one, and a
    // loop size of 0 means the stream does not loop.
    EXPECT_EQ(slot_.GetLoopSize(), 0u) << comment;
    slot_.CloseStream();
  }
}

TEST_F(StrReaderTest, OovsHeaderFlagsAndScramble) {
  const Bytes ogg = fixtures::EncodeVorbis({2, 44'100, 44'100, 0.1f, {}});
  struct OovsCase {
    const char* what;
    SOovsHeader header;
    std::uint32_t loop_size;
    std::int32_t surround;
    std::int32_t layers;
  };
  // The second header value is the loop start, the fourth the flags and the fifth the layer byte.
  // A wrapped stream loops unless kOovsNoLoop is set, even from frame 0: 44,100 frames of 4 bytes.
  // The layer byte counts only together with kOovsLayerCountValid; without the flag, a 3 still
  // gives one layer.
  const OovsCase cases[] = {
      {"loops from its header", {0, 1'000, 0, 0, 0}, 4u * 43'100, 0, 1},
      {"flag bit 0 plays once", {0, 1'000, 0, kOovsNoLoop, 0}, 0, 0, 1},
      {"surround", {0, 0, 0, kOovsSurround, 0}, 4u * 44'100, 1, 1},
      {"layer byte 0 stands for 2", {0, 0, 0, kOovsLayerCountValid, 0}, 4u * 44'100, 0, 2},
      {"layer byte 3", {0, 0, 0, kOovsLayerCountValid, 3}, 4u * 44'100, 0, 3},
      {"layer byte without its flag", {0, 0, 0, 0, 3}, 4u * 44'100, 0, 1},
  };
  for (const OovsCase& c : cases) {
    TestStrFile file = TestStrFile::InMemory(fixtures::WrapOovs(ogg, c.header));
    ASSERT_EQ(Open(file), S_OK) << c.what;
    EXPECT_EQ(slot_.GetLoopSize(), c.loop_size) << c.what;
    EXPECT_EQ(slot_.GetSurroundFlag(), c.surround) << c.what;
    EXPECT_EQ(slot_.GetLayerCount(), c.layers) << c.what;
    slot_.CloseStream();
  }
  // The scramble is an involution limited to the first 256 payload bytes.
  Bytes head(300, 0x42);
  OovsTransform(head.data(), 300, 0);
  EXPECT_NE(head[0], 0x42);
  EXPECT_EQ(head[256], 0x42);
  // The last argument is the position within the payload. Undoing the scramble in two pieces, the
  // later one first, shows that the result depends on position alone, so a reader may fetch the
  // payload in chunks of any size and order.
  OovsTransform(head.data() + 100, 200, 100);
  OovsTransform(head.data(), 100, 0);
  EXPECT_EQ(head, Bytes(300, 0x42));
  // A stream scrambled with another transform is not Vorbis to the decoder.
  Bytes plain = ogg;
  Bytes wrapped = fixtures::WrapOovs(ogg, {});
  // The first 256 payload bytes are put back unscrambled. The reader applies its transform to them
  // anyway, which garbles the Ogg page header that the decoder looks for.
  std::memcpy(wrapped.data() + kOovsHeaderBytes, plain.data(), 256);
  TestStrFile foreign = TestStrFile::InMemory(wrapped);
  EXPECT_EQ(Open(foreign), E_FAIL);
}

TEST_F(StrReaderTest, CutOggFilesAreRefusedOrShortened) {
  const Bytes ogg = fixtures::EncodeVorbis({2, 48'000, 96'000, 0.1f, {}});
  // "OOVS" names its payload size: a file cut short of it is refused.
  Bytes oovs = fixtures::WrapOovs(ogg, {});
  // Multiplying before dividing keeps the integer arithmetic from rounding the factor down to
  // zero.
  oovs.resize(oovs.size() * 6 / 10);
  TestStrFile cut_oovs = TestStrFile::InMemory(oovs);
  EXPECT_EQ(Open(cut_oovs), E_FAIL);
  EXPECT_EQ(cut_oovs.References(), 0u);
  // A plain Ogg stream is as long as its last whole page says.
  Bytes plain = ogg;
  plain.resize(plain.size() * 6 / 10);
  TestStrFile cut_plain = TestStrFile::InMemory(plain);
  ASSERT_EQ(Open(cut_plain), S_OK);
  EXPECT_GT(slot_.GetTotalFrames(), 0u);
  // The original length of 96,000 frames is no longer reachable, so the total must follow from the
  // pages that are left.
  EXPECT_LT(slot_.GetTotalFrames(), 96'000u);
  slot_.CloseStream();
}

TEST_F(StrReaderTest, VorbisChannelMasks) {
  struct MaskCase {
    std::uint32_t channels;
    std::uint32_t oovs_mask;
    std::uint32_t layers;
    HRESULT result;
    std::uint32_t mask;
  };
  // Without a mask in the header, one is chosen by channel count: 4 channels give 0x603, front
  // left and right (0x3) plus side left and right (0x600). A mask in the header wins, as with
  // 0x33, which uses the back pair instead. Nine channels are refused as a single layer but
  // accepted as three layers, and then carry no speaker mask.
  const MaskCase cases[] = {
      {4, 0, 1, S_OK, 0x603},   {8, 0, 1, S_OK, 0x63F}, {3, 0, 1, S_OK, 0x7},
      {4, 0x33, 1, S_OK, 0x33}, {9, 0, 1, E_FAIL, 0},   {9, 0, 3, S_OK, 0},
  };
  for (const MaskCase& c : cases) {
    const Bytes ogg = fixtures::EncodeVorbis({c.channels, 48'000, 4'800, 0.1f, {}});
    ASSERT_FALSE(ogg.empty()) << c.channels;
    SOovsHeader header;
    header.channel_mask = c.oovs_mask;
    header.flags = c.layers != 1 ? kOovsLayerCountValid : 0;
    header.layer_count = static_cast<std::uint8_t>(c.layers);
    // The file is wrapped only when the case needs a header field; otherwise the plain Ogg stream
    // is tested.
    TestStrFile file = TestStrFile::InMemory(
        c.oovs_mask != 0 || c.layers != 1 ? fixtures::WrapOovs(ogg, header) : ogg);
    ASSERT_EQ(Open(file), c.result) << c.channels << " channels";
    if (c.result != S_OK) continue;
    // GetFormat is read here as the longer extensible structure. The channel mask exists only in
    // that form, so the tag is checked as well.
    const auto* format =
        reinterpret_cast<const plat::audio::WAVEFORMATEXTENSIBLE*>(slot_.GetFormat());
    EXPECT_EQ(format->Format.wFormatTag, plat::audio::WAVE_FORMAT_EXTENSIBLE);
    EXPECT_EQ(format->Format.nBlockAlign, 2 * c.channels);
    EXPECT_EQ(format->dwChannelMask, c.mask) << c.channels << " channels";
    slot_.CloseStream();
  }
}

TEST_F(StrReaderTest, DirectVorbisDecodesTheSignal) {
  const Bytes ogg = fixtures::EncodeVorbis({1, 48'000, 9'600, 0.9f, {"LOOP=4800"}});
  TestStrFile file = TestStrFile::InMemory(ogg);
  ASSERT_EQ(Open(file), S_OK);
  ASSERT_EQ(slot_.Seek(FrameSeek(0)), S_OK);
  StreamBufferRecord record;
  std::uint32_t loops = 1;
  std::uint32_t frames = 0;
  int wraps = 0;
  // 4,096 bytes hold 2,048 mono 16-bit frames, so the expected 14,400 frames need about eight
  // buffers; 40 is just a guard against an endless stream.
  for (int i = 0; i < 40 && (record.flags & kStrRecordEnd) == 0; ++i) {
    ASSERT_EQ(SubmitDirect(&record, &loops, 4'096), S_FALSE);
    frames += record.frames;
    wraps += (record.flags & kStrRecordWrapped) != 0 ? 1 : 0;
    if (i == 0) {
      // Lossy, but close to the ramp it was made from.
      const auto* samples = reinterpret_cast<const std::int16_t*>(buffer_.data());
      // With one channel, the sample index is also the frame number.
      EXPECT_NEAR(samples[1'000], fixtures::StreamTestSample(1'000, 0), 600);
    }
  }
  EXPECT_EQ(wraps, 1);
  // One full pass of 9,600 frames, then the loop from 4,800 to the end once more.
  EXPECT_EQ(frames, 9'600u + 4'800u);
  slot_.CloseStream();
}

TEST_F(StrReaderTest, XwmaContainerChecks) {
  // Packets of 2,048 bytes decoding to 4,096 bytes each (1,024 stereo frames).
  std::vector<std::uint32_t> table;
  // The table is cumulative: each entry is the number of decoded bytes up to the end of its
  // packet, from 4,096 to 81,920. It must therefore rise at every step.
  for (std::uint32_t i = 1; i <= 20; ++i) table.push_back(i * 4'096);
  struct XwmaCase {
    const char* what;
    fixtures::XwmaDesc desc;
    HRESULT result;
  };
  auto with = [&](auto change) {
    fixtures::XwmaDesc desc;
    desc.packet_table = table;
    change(desc);
    return desc;
  };
  // The data size has to be a whole number of packets, so two bytes less than 20 × 2,048 is
  // refused. Two equal table entries would mean a packet that decodes to nothing.
  const XwmaCase cases[] = {
      {"valid", with([](fixtures::XwmaDesc&) {}), S_OK},
      {"WMA 3", with([](fixtures::XwmaDesc& s) { s.tag = 0x162; }), S_OK},
      {"PCM tag", with([](fixtures::XwmaDesc& s) { s.tag = 1; }), E_UNEXPECTED},
      {"7 channels", with([](fixtures::XwmaDesc& s) { s.channels = 7; }), E_UNEXPECTED},
      {"data not packets × size",
       with([](fixtures::XwmaDesc& s) { s.data_size_override = 20 * 2'048 - 2; }), E_UNEXPECTED},
      {"no table", with([](fixtures::XwmaDesc& s) { s.with_table = false; }), E_FAIL},
      {"table not increasing",
       with([](fixtures::XwmaDesc& s) { s.packet_table[5] = s.packet_table[4]; }), E_UNEXPECTED},
  };
  for (const XwmaCase& c : cases) {
    TestStrFile file = TestStrFile::InMemory(fixtures::BuildXwma(c.desc));
    EXPECT_EQ(Open(file), c.result) << c.what;
    slot_.CloseStream();
  }
}

TEST_F(StrReaderTest, XwmaSeekLandsOnThePacketAndSkipsItsHead) {
  std::vector<std::uint32_t> table;
  for (std::uint32_t i = 1; i <= 20; ++i) table.push_back(i * 4'096);
  fixtures::XwmaDesc desc;
  desc.packet_table = table;
  TestStrFile file = TestStrFile::InMemory(fixtures::BuildXwma(desc));
  ASSERT_EQ(Open(file), S_OK);
  // The total comes from the last table entry: 81,920 bytes at 4 bytes per stereo frame is 20,480
  // frames.
  EXPECT_EQ(slot_.GetTotalFrames(), 20u * 1'024);
  // Frame 5,220 lies inside packet 5, counted from 0, which starts at frame 5,120. Decoding can
  // start only at a packet, so the reader begins there and drops the first 100 frames.
  ASSERT_EQ(slot_.Seek(FrameSeek(5 * 1'024 + 100)), S_OK);
  StreamBufferRecord record;
  std::uint32_t loops = 0;
  // Compressed packets are handed over whole, so a buffer smaller than one packet is refused. The
  // refusal does not use up the packet: the next submit still delivers it.
  EXPECT_EQ(SubmitDirect(&record, &loops, 1'000), E_FAIL);   // below one packet
  ASSERT_EQ(SubmitDirect(&record, &loops, 2'048), S_FALSE);  // no voice: nothing submitted
  EXPECT_EQ(record.frames, 1'024u - 100);
  // The position moves to the end of the packet, frame 6,144. decoded_bytes covers the whole
  // packet, including the 100 skipped frames, while record.frames leaves them out.
  EXPECT_EQ(record.position, 6u * 1'024);
  EXPECT_EQ(record.decoded_bytes, 4'096u);
  EXPECT_EQ(record.packet_count, 1u);
  // The last packet ends the stream.
  ASSERT_EQ(slot_.Seek(FrameSeek(19 * 1'024)), S_OK);
  ASSERT_EQ(SubmitDirect(&record, &loops, 2'048), S_FALSE);
  // The end flag comes with the last packet itself, not with an extra empty submit after it.
  EXPECT_EQ(record.flags & kStrRecordEnd, kStrRecordEnd);
  EXPECT_EQ(record.position, 20u * 1'024);
  slot_.CloseStream();
}

}  // namespace
}  // namespace obsl
