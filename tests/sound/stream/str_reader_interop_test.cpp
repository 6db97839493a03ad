// The stream readers against files in the shapes other encoders write: WAV files of 16- and
// 32-bit integer and float samples, one to eight channels, 22.05 to 48 kHz, with the chunks
// other encoders add; Ogg Vorbis of every quality, with comments, chained links and two
// multiplexed streams; damaged and empty files. What a reader delivers, from memory and from
// disk and after seeks, must be the data chunk's bytes (WAV) or what libvorbisfile itself
// decodes (Ogg), and what it cannot play is refused at open.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/sound/stream_file_builder.h"
#include "platform/little_endian.h"
#include "sound/stream/str_reader_slot.h"
#include "sound/stream_voice_output.h"

namespace obsl {
namespace {

using fixtures::Bytes;
using fixtures::TestStrFile;
using fixtures::WavSampleKind;
using plat::audio::E_FAIL;
using plat::audio::E_INVALIDARG;
using plat::audio::E_UNEXPECTED;
using plat::audio::S_OK;

// The work buffer the game gives each stream player.
constexpr std::uint32_t kGameWorkBytes = 0x20000;
// Large enough to hold a test stream whole: the biggest WAV shape, 48'003 stereo float frames,
// takes 384'024 bytes.
constexpr std::uint32_t kLargeWorkBytes = 4 * 1024 * 1024;
// Not a multiple of a 12 or 24 byte frame, so a full buffer of six-channel sound ends in unused
// bytes and only the record's frame count tells how much is valid.
constexpr std::uint32_t kInteropSubmitBytes = 16 * 1024;
// Submits that find the ring empty before a read is taken as hung (a hang guard, not a timing).
constexpr int kInteropIdleGuard = 20'000;

// An error keeps the samples gathered before it, so a test can check both what was delivered and
// how the read stopped. The ended flag is set only by the end-of-stream buffer.
struct InteropRead {
  Bytes pcm;
  HRESULT last = S_OK;  // the error that stopped the read, S_OK when it reached the end
  bool ended = false;
};

// Submits buffers without a voice until the end-of-stream buffer or an error, gathering what
// each submitted buffer carried.
InteropRead InteropReadToEnd(CObslStrReaderSlot& slot) {
  StreamVoiceOutput output;
  // One buffer serves every submit. That works because no voice plays from it and its bytes are
  // copied out before the next call.
  std::vector<BYTE> buffer(kInteropSubmitBytes);
  const WAVEFORMATEX* format = slot.GetFormat();
  // Without a format the frame size is 0, and nothing is gathered whatever the records say.
  const std::uint32_t frame_bytes = format != nullptr ? format->nBlockAlign : 0;
  std::uint32_t loops = 0;
  InteropRead read;
  for (int idle = 0; idle < kInteropIdleGuard;) {
    // A fresh record for each call, so the state checked below can only come from this submit and
    // not from an earlier one.
    StreamBufferRecord record;
    const HRESULT hr = slot.SubmitNext(output, buffer.data(), kInteropSubmitBytes, &record, &loops);
    if (plat::audio::FAILED(hr)) {
      read.last = hr;
      return read;
    }
    // No error and no submitted record means the ring had nothing ready yet. The sleep gives the
    // reader time to fill it.
    if (record.state.load() != kStrRecordSubmitted) {
      ++idle;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    // The guard counts empty submits in a row, not in total, so a long stream that stalls now and
    // then is not taken as hung. It takes 20'000 of them, at least 20 seconds of sleep, to give
    // up.
    idle = 0;
    // Only whole frames are copied: 682 frames of 24 bytes are 16'368 bytes, and the last 16 of
    // the buffer are left out.
    read.pcm.insert(read.pcm.end(), buffer.begin(),
                    buffer.begin() + static_cast<std::ptrdiff_t>(record.frames * frame_bytes));
    // Tested after the copy, because the buffer that carries the end flag can also carry the last
    // frames.
    if ((record.flags & kStrRecordEnd) != 0) {
      read.ended = true;
      return read;
    }
  }
  // The guard ran out. The caller sees an error with the ended flag still false, and the samples
  // read until then.
  read.last = E_FAIL;
  return read;
}

// The value is a frame index and the unit is left at the request's default. The tests rely on that
// when they compare with the data from start times the frame size.
SStrSeekRequest InteropFrameSeek(std::uint32_t frame) {
  SStrSeekRequest request;
  request.value.frames_or_ms = frame;
  return request;
}

// The offset is in bytes. One at or past the end gives an empty result instead of an iterator
// beyond the buffer.
Bytes InteropTail(const Bytes& bytes, std::size_t from) {
  return from < bytes.size() ? Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end())
                             : Bytes{};
}

const char* InteropKindName(WavSampleKind kind) {
  // There is no default case, so a compiler that checks switches over enums can point here when a
  // kind is added.
  switch (kind) {
    case WavSampleKind::kInt16:
      return "16-bit";
    case WavSampleKind::kInt32:
      return "32-bit";
    case WavSampleKind::kFloat32:
      return "float";
  }
  return "?";
}

// A slot with a work buffer of its own size, and a source either in memory or on disk.
class StrReaderInteropTest : public ::testing::Test {
 protected:
  void UseWork(std::uint32_t bytes) {
    // The open stream may still be using the old buffer, and assign can free that memory, so the
    // stream is closed first. The slot gets the new address only after the resize.
    slot_.CloseStream();
    work_.assign(bytes, 0);
    ASSERT_EQ(slot_.SetWorkBuffer(work_.data(), bytes), S_OK);
  }

  // The name matters only on disk. The slot keeps using the returned file while a stream is open,
  // so a test closes the stream before the file goes out of scope.
  static TestStrFile Source(const Bytes& bytes, bool on_disk, const std::string& name) {
    return on_disk ? TestStrFile::OnDisk(fixtures::WriteTempStreamFile(name, bytes))
                   : TestStrFile::InMemory(bytes);
  }

  // Opens, seeks to `start` and reads to the end.
  InteropRead OpenAndRead(TestStrFile& file, std::uint32_t start) {
    InteropRead read;
    read.last = slot_.OpenStream(&file, 0);
    // Anything but S_OK ends the attempt, and the caller sees that code with no samples and the
    // ended flag false. After a failed seek the stream is still open, and closing it is left to
    // the caller.
    if (read.last != S_OK) return read;
    read.last = slot_.Seek(InteropFrameSeek(start));
    if (read.last != S_OK) return read;
    return InteropReadToEnd(slot_);
  }

  // Declared before the slot, so the slot is destroyed first and never outlives the memory it was
  // given.
  std::vector<std::uint8_t> work_;
  CObslStrReaderSlot slot_;
};

struct WavShape {
  WavSampleKind kind;
  std::uint16_t channels;
  std::uint32_t rate;
  std::uint32_t frames;
};

// Every frame count is odd, so no data size is a multiple of the 16 KiB submit buffer and the end
// of the stream never falls on a full buffer.
constexpr WavShape kWavShapes[] = {
    {WavSampleKind::kInt16, 1, 22'050, 10'001},   {WavSampleKind::kInt16, 2, 44'100, 44'101},
    {WavSampleKind::kInt32, 2, 44'100, 30'011},   {WavSampleKind::kFloat32, 2, 48'000, 48'003},
    {WavSampleKind::kInt16, 6, 48'000, 24'007},   {WavSampleKind::kInt32, 6, 32'000, 9'999},
    {WavSampleKind::kFloat32, 1, 22'050, 11'025}, {WavSampleKind::kFloat32, 6, 44'100, 7'001},
};

// The chunks sox and ffmpeg put before the data: tags, a broadcast extension, padding.
std::vector<fixtures::WavChunk> InteropEncoderChunks() {
  // The tag text is 5 bytes, as its size field says, and the zero after it is the pad byte that
  // RIFF asks for after an odd size. With the pad the list is 18 bytes long.
  fixtures::WavChunk list{
      "LIST", {'I', 'N', 'F', 'O', 'I', 'S', 'F', 'T', 5, 0, 0, 0, 'L', 'a', 'v', 'f', '!', 0}};
  fixtures::WavChunk bext{"bext", Bytes(602, 0)};
  // An odd size again, this time for a whole chunk. A reader that forgets the pad byte looks for
  // the next header one byte early and misses the data chunk.
  fixtures::WavChunk junk{"JUNK", Bytes(27, 0)};
  return {list, bext, junk};
}

TEST_F(StrReaderInteropTest, WavShapesDeliverTheirDataChunkFromMemoryAndDiskAndAfterSeeks) {
  UseWork(kLargeWorkBytes);
  for (const WavShape& shape : kWavShapes) {
    fixtures::WavDesc desc =
        fixtures::TestSignalWav(shape.frames, shape.channels, shape.rate, shape.kind);
    desc.chunks_before_data = InteropEncoderChunks();
    // Copied before the stray byte is added, so the expected data holds whole frames only. For the
    // first shape the data chunk is 20'003 bytes, which is still 10'001 frames of 2 bytes.
    const Bytes samples = desc.samples;
    // A stray byte after the last whole frame (an odd data size) is not played.
    desc.samples.push_back(0x77);
    const Bytes wav = fixtures::BuildWav(desc);
    const std::uint32_t frame_bytes =
        shape.channels * (shape.kind == WavSampleKind::kInt16 ? 2u : 4u);
    for (const bool on_disk : {false, true}) {
      // The start, a point inside and the last frame. Starting at the last frame must deliver
      // exactly one frame together with the end flag.
      for (const std::uint32_t start : {0u, shape.frames / 3, shape.frames - 1}) {
        TestStrFile file = Source(wav, on_disk, "shape.wav");
        const InteropRead read = OpenAndRead(file, start);
        SCOPED_TRACE(::testing::Message()
                     << InteropKindName(shape.kind) << " " << shape.channels << " ch " << shape.rate
                     << " Hz from " << start << (on_disk ? " on disk" : ""));
        ASSERT_EQ(read.last, S_OK);
        EXPECT_TRUE(read.ended);
        EXPECT_EQ(slot_.GetTotalFrames(), shape.frames);
        EXPECT_EQ(read.pcm, InteropTail(samples, static_cast<std::size_t>(start) * frame_bytes));
        slot_.CloseStream();
        // The slot holds a reference while the stream is open, and closing must give it back.
        EXPECT_EQ(file.References(), 0u);
      }
    }
  }
}

TEST_F(StrReaderInteropTest, WavThatCannotStreamFromTheWorkBufferIsRefusedAtOpenNeverAtPlay) {
  UseWork(kGameWorkBytes);
  struct RefusedCase {
    WavSampleKind kind;
    std::uint16_t channels;
    std::uint32_t rate;
  };
  // Half a second of each is more than the game's 128 KiB.
  constexpr RefusedCase kRefused[] = {
      {WavSampleKind::kInt32, 2, 44'100},
      {WavSampleKind::kFloat32, 2, 48'000},
      {WavSampleKind::kInt16, 6, 44'100},
  };
  // Half a second of these takes 176'400, 192'000 and 264'600 bytes, against a work buffer of
  // 131'072.
  for (const RefusedCase& c : kRefused) {
    SCOPED_TRACE(::testing::Message()
                 << InteropKindName(c.kind) << " " << c.channels << " ch " << c.rate << " Hz");
    // As many frames as the rate, so one second of sound. A file shorter than the work buffer
    // would be accepted and would not show the refusal.
    const fixtures::WavDesc desc = fixtures::TestSignalWav(c.rate, c.channels, c.rate, c.kind);
    const Bytes wav = fixtures::BuildWav(desc);
    TestStrFile disk = Source(wav, true, "wide.wav");
    EXPECT_EQ(slot_.OpenStream(&disk, 0), kStrWorkBufferTooSmall);
    EXPECT_FALSE(slot_.HasReader());
    StreamInfo info;
    // Probing follows the same rule as opening, so a file that cannot play does not report any
    // info either.
    EXPECT_FALSE(slot_.ProbeInfo(&info, &disk, 0));
    EXPECT_EQ(disk.References(), 0u);
    // From memory it needs no ring and plays.
    TestStrFile memory = Source(wav, false, "");
    const InteropRead read = OpenAndRead(memory, 0);
    ASSERT_EQ(read.last, S_OK);
    EXPECT_TRUE(read.ended);
    EXPECT_EQ(read.pcm, desc.samples);
    slot_.CloseStream();
  }
  // A clip smaller than the work buffer streams whole, however wide its frames.
  const fixtures::WavDesc clip = fixtures::TestSignalWav(4'800, 6, 48'000, WavSampleKind::kInt32);
  TestStrFile clip_file = Source(fixtures::BuildWav(clip), true, "clip.wav");
  const InteropRead clip_read = OpenAndRead(clip_file, 0);
  ASSERT_EQ(clip_read.last, S_OK);
  EXPECT_EQ(clip_read.pcm, clip.samples);
  slot_.CloseStream();

  // Whatever the shape: either the open is refused, or the stream plays from the start.
  for (const WavSampleKind kind :
       {WavSampleKind::kInt16, WavSampleKind::kInt32, WavSampleKind::kFloat32}) {
    for (const std::uint16_t channels : {1, 2, 4, 6, 8}) {
      for (const std::uint32_t rate : {22'050u, 44'100u, 48'000u}) {
        SCOPED_TRACE(::testing::Message()
                     << InteropKindName(kind) << " " << channels << " ch " << rate << " Hz");
        const fixtures::WavDesc desc = fixtures::TestSignalWav(rate, channels, rate, kind);
        TestStrFile file = Source(fixtures::BuildWav(desc), true, "any.wav");
        const HRESULT opened = slot_.OpenStream(&file, 0);
        // The limit is half a second of sound in bytes. Six 16-bit channels at 22'050 Hz need
        // 132'300 and are just refused, while two at 48'000 Hz need 96'000 and are accepted.
        const std::uint64_t half_second =
            static_cast<std::uint64_t>(desc.bits / 8) * channels * rate / 2;
        if (half_second > kGameWorkBytes) {
          EXPECT_EQ(opened, kStrWorkBufferTooSmall);
          // A refused open leaves no stream behind, so there is nothing to close.
          continue;
        }
        ASSERT_EQ(opened, S_OK);
        ASSERT_EQ(slot_.Seek(InteropFrameSeek(0)), S_OK);
        const InteropRead read = InteropReadToEnd(slot_);
        EXPECT_EQ(read.last, S_OK);
        // One second of 16-bit stereo at 48 kHz is 192'000 bytes, more than the work buffer, so
        // such a file has to pass through it in parts to match.
        EXPECT_EQ(read.pcm, desc.samples);
        slot_.CloseStream();
      }
    }
  }
}

TEST_F(StrReaderInteropTest, BrokenWavFilesAreRefusedWithoutACrash) {
  UseWork(kLargeWorkBytes);
  fixtures::WavDesc desc = fixtures::TestSignalWav(2'000, 2, 44'100, WavSampleKind::kInt32);
  desc.chunks_before_data = InteropEncoderChunks();
  const Bytes wav = fixtures::BuildWav(desc);
  // A block align that is not one frame would be refused by the voice.
  Bytes odd_block = wav;
  // The offset is the 12-byte RIFF header, the 8-byte chunk header and 12 bytes into the format
  // chunk, so it holds only while that chunk comes first. A 32-bit stereo frame is 8 bytes, so 6
  // cannot be right.
  odd_block[12 + 8 + 12] = 6;  // the block align, little-endian
  odd_block[12 + 8 + 13] = 0;
  TestStrFile odd_block_file = TestStrFile::InMemory(odd_block);
  EXPECT_EQ(slot_.OpenStream(&odd_block_file, 0), E_UNEXPECTED);
  // Every cut of the file: refused, or (cut inside the data chunk's samples: the data lies
  // past the end) refused as well; never a crash, never a reference left.
  for (std::size_t size = 0; size < wav.size(); size += 37) {
    for (const bool on_disk : {false, true}) {
      TestStrFile file = Source(Bytes(wav.begin(), wav.begin() + static_cast<std::ptrdiff_t>(size)),
                                on_disk, "cut.wav");
      EXPECT_TRUE(plat::audio::FAILED(slot_.OpenStream(&file, 0))) << size;
      EXPECT_EQ(file.References(), 0u);
    }
  }
  // A chunk header cut off after the data chunk is never read.
  fixtures::WavDesc trailing = desc;
  // Five bytes of an eight-byte chunk header. The file must still play, so the search for chunks
  // has to stop once the data chunk is found.
  trailing.trailing = {'L', 'I', 'S', 'T', 0xFF};
  TestStrFile trailing_file = TestStrFile::InMemory(fixtures::BuildWav(trailing));
  const InteropRead read = OpenAndRead(trailing_file, 0);
  EXPECT_EQ(read.last, S_OK);
  EXPECT_EQ(read.pcm, desc.samples);
  slot_.CloseStream();
}

TEST_F(StrReaderInteropTest, StreamsOfNoFramesReportNoLastFrame) {
  UseWork(kGameWorkBytes);
  fixtures::WavDesc empty_wav = fixtures::TestSignalWav(0, 2, 44'100, WavSampleKind::kInt16);
  const fixtures::VorbisDesc empty_ogg{2, 44'100, 0, 0.4f, {}};
  const Bytes files[] = {fixtures::BuildWav(empty_wav), fixtures::EncodeVorbis(empty_ogg)};
  for (const Bytes& bytes : files) {
    for (const bool on_disk : {false, true}) {
      TestStrFile file = Source(bytes, on_disk, "empty.snd");
      StreamInfo probed;
      // Probed before anything is open, so the info comes from the file itself and not from a
      // current stream.
      ASSERT_TRUE(slot_.ProbeInfo(&probed, &file, 0));
      EXPECT_EQ(probed.total_frames, 0u);
      // The last frame is normally the total minus one. With a total of 0 that would wrap around,
      // so it must be reported as 0.
      EXPECT_EQ(probed.last_frame, 0u);
      ASSERT_EQ(slot_.OpenStream(&file, 0), S_OK);
      StreamInfo info;
      ASSERT_TRUE(slot_.GetCurrentInfo(&info));
      EXPECT_EQ(info.total_frames, 0u);
      EXPECT_EQ(info.last_frame, 0u);
      // There is no frame to start at.
      EXPECT_EQ(slot_.Seek(InteropFrameSeek(0)), E_INVALIDARG);
      slot_.CloseStream();
    }
  }
}

// Quality comes before the frame count here, while the encoder's description takes the frames
// first, so the fields are passed one by one in the encoder's order.
struct VorbisShape {
  std::uint32_t channels;
  std::uint32_t rate;
  float quality;
  std::uint32_t frames;
  std::vector<std::string> comments;
};

TEST_F(StrReaderInteropTest, VorbisDeliversWhatLibvorbisfileDecodesFromMemoryAndDisk) {
  // The qualities reach from the lowest to the highest that libvorbis accepts. The loop comments
  // must not change what a read to the end delivers, since the reference decode ignores them.
  const VorbisShape shapes[] = {
      {1, 22'050, -0.1f, 30'001, {}},
      {2, 44'100, 0.5f, 88'207, {"TITLE=interop", "ARTIST=fixture"}},
      {5, 48'000, 1.0f, 20'000, {}},
      {2, 32'000, 0.3f, 40'000, {"LOOP=1000"}},
      {4, 44'100, 0.0f, 12'345, {"LOOPSTART=100", "LOOPLENGTH=200"}},
  };
  for (const std::uint32_t work : {kGameWorkBytes, kLargeWorkBytes}) {
    UseWork(work);
    for (const VorbisShape& shape : shapes) {
      const Bytes ogg = fixtures::EncodeVorbis(
          {shape.channels, shape.rate, shape.frames, shape.quality, shape.comments});
      ASSERT_FALSE(ogg.empty());
      // The middle start is moved by 17 to land on no round number: 30'001 frames give 15'017. A
      // seek that only reaches a nearby page or packet would deliver different samples.
      for (const std::uint32_t start : {0u, shape.frames / 2 + 17, shape.frames - 1}) {
        const fixtures::VorbisReference reference = fixtures::DecodeVorbisReference(ogg, start);
        ASSERT_TRUE(reference.opened);
        ASSERT_FALSE(reference.failed);
        for (const bool on_disk : {false, true}) {
          SCOPED_TRACE(::testing::Message()
                       << shape.channels << " ch " << shape.rate << " Hz q" << shape.quality
                       << " from " << start << (on_disk ? " on disk, work " : " in memory, work ")
                       << work);
          TestStrFile file = Source(ogg, on_disk, "shape.ogg");
          const InteropRead read = OpenAndRead(file, start);
          ASSERT_EQ(read.last, S_OK);
          EXPECT_TRUE(read.ended);
          EXPECT_EQ(slot_.GetTotalFrames(), reference.total_frames);
          EXPECT_EQ(slot_.GetChannelCount(), reference.channels);
          EXPECT_EQ(read.pcm, reference.pcm);
          slot_.CloseStream();
        }
      }
    }
  }
}

// Each link in a chain or a multiplex needs a serial number of its own, because Ogg tells logical
// streams apart by it.
fixtures::VorbisDesc InteropLink(std::uint32_t channels, std::uint32_t rate, std::uint32_t frames,
                                 std::uint32_t serial) {
  fixtures::VorbisDesc desc{channels, rate, frames, 0.3f, {}};
  desc.serial = serial;
  return desc;
}

// Chaining in Ogg is plain concatenation: each link brings its own header pages.
Bytes InteropChain(const std::vector<fixtures::VorbisDesc>& links) {
  Bytes chained;
  for (const fixtures::VorbisDesc& link : links) {
    const Bytes ogg = fixtures::EncodeVorbis(link);
    chained.insert(chained.end(), ogg.begin(), ogg.end());
  }
  return chained;
}

TEST_F(StrReaderInteropTest, ChainedOggOfOneFormatPlaysAcrossItsLinksAndSeeksIntoThem) {
  UseWork(kGameWorkBytes);
  const Bytes chained =
      InteropChain({InteropLink(2, 44'100, 30'000, 11), InteropLink(2, 44'100, 20'001, 12),
                    InteropLink(2, 44'100, 25'000, 13)});
  // The links begin at frames 0, 30'000 and 50'001. The second start is ten frames before the
  // first boundary and crosses it almost at once; the third lies 499 frames into the last link.
  for (const std::uint32_t start : {0u, 29'990u, 50'500u}) {
    const fixtures::VorbisReference reference = fixtures::DecodeVorbisReference(chained, start);
    ASSERT_TRUE(reference.opened);
    ASSERT_EQ(reference.links, 3);
    ASSERT_EQ(reference.total_frames, 75'001u);
    for (const bool on_disk : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "from " << start << (on_disk ? " on disk" : ""));
      TestStrFile file = Source(chained, on_disk, "chain.ogg");
      const InteropRead read = OpenAndRead(file, start);
      ASSERT_EQ(read.last, S_OK);
      EXPECT_EQ(slot_.GetTotalFrames(), 75'001u);
      EXPECT_EQ(read.pcm, reference.pcm);
      slot_.CloseStream();
    }
  }
}

TEST_F(StrReaderInteropTest, ChainedOggWhoseLinksDifferInRateOrChannelsIsRefusedAtOpen) {
  UseWork(kGameWorkBytes);
  // The first chain differs in rate, the second in channels. In the third the first two links
  // agree and only the last one differs, so a check that stops at the second link would let it
  // through.
  const std::vector<fixtures::VorbisDesc> chains[] = {
      {InteropLink(2, 44'100, 10'000, 21), InteropLink(2, 22'050, 10'000, 22)},
      {InteropLink(2, 44'100, 10'000, 21), InteropLink(1, 44'100, 10'000, 22)},
      {InteropLink(2, 48'000, 10'000, 21), InteropLink(2, 48'000, 10'000, 22),
       InteropLink(6, 32'000, 10'000, 23)},
  };
  for (const auto& links : chains) {
    const Bytes chained = InteropChain(links);
    // libvorbisfile sees all the links, which shows that the chain is well formed and that the
    // refusal below is the reader's own rule.
    ASSERT_EQ(fixtures::DecodeVorbisReference(chained).links, static_cast<long>(links.size()));
    for (const bool on_disk : {false, true}) {
      TestStrFile file = Source(chained, on_disk, "mixed.ogg");
      EXPECT_EQ(slot_.OpenStream(&file, 0), E_UNEXPECTED) << links.size() << " links";
      EXPECT_FALSE(slot_.HasReader());
      StreamInfo info;
      EXPECT_FALSE(slot_.ProbeInfo(&info, &file, 0));
      EXPECT_EQ(file.References(), 0u);
    }
  }
}

TEST_F(StrReaderInteropTest, OggOfTwoMultiplexedStreamsPlaysAsLibvorbisfileDecodesIt) {
  UseWork(kGameWorkBytes);
  const Bytes two =
      fixtures::MultiplexOgg(fixtures::EncodeVorbis(InteropLink(2, 44'100, 30'000, 31)),
                             fixtures::EncodeVorbis(InteropLink(1, 44'100, 20'000, 32)));
  ASSERT_FALSE(two.empty());
  for (const std::uint32_t start : {0u, 12'345u}) {
    const fixtures::VorbisReference reference = fixtures::DecodeVorbisReference(two, start);
    ASSERT_TRUE(reference.opened);
    for (const bool on_disk : {false, true}) {
      SCOPED_TRACE(::testing::Message() << "from " << start << (on_disk ? " on disk" : ""));
      TestStrFile file = Source(two, on_disk, "two.ogg");
      const InteropRead read = OpenAndRead(file, start);
      // The reader has to follow the reference in failure too: if libvorbisfile reports an error
      // on this file, the read must stop with one after the same samples.
      ASSERT_EQ(read.last, reference.failed ? E_FAIL : S_OK);
      // The two streams have different channel counts, so this also tells which of them was
      // chosen.
      EXPECT_EQ(slot_.GetChannelCount(), reference.channels);
      EXPECT_EQ(slot_.GetTotalFrames(), reference.total_frames);
      EXPECT_EQ(read.pcm, reference.pcm);
      slot_.CloseStream();
    }
  }
}

TEST_F(StrReaderInteropTest, DamagedOggDeliversEveryFrameBeforeTheDamageThenTheError) {
  const Bytes ogg = fixtures::EncodeVorbis({2, 44'100, 3 * 44'100, 0.4f, {}});
  const std::size_t pages = fixtures::SplitOggPages(ogg).size();
  // The first pages carry the Vorbis headers, and damage there would keep the file from opening.
  // With nine pages the damaged ones are 3, 4 and 6, all different.
  ASSERT_GT(pages, 8u);
  for (const std::size_t page : {pages / 3, pages / 2, pages - 3}) {
    const Bytes damaged = fixtures::DamageOggPage(ogg, page);
    const fixtures::VorbisReference reference = fixtures::DecodeVorbisReference(damaged);
    ASSERT_TRUE(reference.opened);
    ASSERT_TRUE(reference.failed) << "page " << page;
    ASSERT_FALSE(reference.pcm.empty());
    // A small ring streams (and fills to the brim), a large one holds the whole stream.
    for (const std::uint32_t work : {16'384u, kGameWorkBytes, kLargeWorkBytes}) {
      UseWork(work);
      for (const bool on_disk : {false, true}) {
        SCOPED_TRACE(::testing::Message()
                     << "page " << page << " of " << pages
                     << (on_disk ? " on disk, work " : " in memory, work ") << work);
        TestStrFile file = Source(damaged, on_disk, "damaged.ogg");
        const InteropRead read = OpenAndRead(file, 0);
        // The error may come only after every good frame has been handed out. Reporting it as soon
        // as decoding hits the damage would lose what is still waiting in the ring.
        EXPECT_EQ(read.last, E_FAIL);
        EXPECT_FALSE(read.ended);
        // Compared separately so that a failure shows at once how many bytes are missing or extra.
        EXPECT_EQ(read.pcm.size(), reference.pcm.size());
        EXPECT_EQ(read.pcm, reference.pcm);
        slot_.CloseStream();
        EXPECT_EQ(file.References(), 0u);
      }
    }
  }
}

TEST_F(StrReaderInteropTest, BrokenOggFilesAreRefusedOrEndInAnErrorWithoutACrash) {
  UseWork(kGameWorkBytes);
  const Bytes ogg = fixtures::EncodeVorbis({2, 22'050, 22'050, 0.2f, {"LOOP=100"}});
  for (std::size_t size = 0; size < ogg.size(); size += 97) {
    Bytes cut(ogg.begin(), ogg.begin() + static_cast<std::ptrdiff_t>(size));
    Bytes garbled = ogg;
    // XOR with a nonzero value changes each of the eight bytes for certain. The size check matters
    // near the end, where fewer than eight are left.
    for (std::size_t at = size; at < garbled.size() && at < size + 8; ++at) garbled[at] ^= 0xA5;
    for (const Bytes* bytes : {&cut, &garbled}) {
      TestStrFile file = TestStrFile::InMemory(*bytes);
      // The order matters: a stream of no frames opens but refuses a seek, so it is sorted out
      // before the seek and counts as handled.
      if (slot_.OpenStream(&file, 0) == S_OK && slot_.GetTotalFrames() != 0 &&
          slot_.Seek(InteropFrameSeek(0)) == S_OK) {
        // Whatever opens plays to its end or to an error.
        const InteropRead read = InteropReadToEnd(slot_);
        EXPECT_TRUE(read.ended || plat::audio::FAILED(read.last)) << size;
      }
      // Reached after a failed open as well, and the reference count must be zero either way.
      slot_.CloseStream();
      EXPECT_EQ(file.References(), 0u);
    }
  }
}

// --- Files written by the Debian encoders, when they are installed. ---

bool InteropHasTool(const char* name) {
  // The shell's own lookup gives exit status 0 when the name is found, without starting the tool.
  const std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

bool InteropRun(const std::string& command) {
  // The redirection goes at the end, so it covers only the last command if several are joined.
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// The quotes keep spaces in the temporary path together. A path that itself contains a single
// quote would end them early.
std::string InteropQuote(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

// A file that cannot be opened comes back empty, and the helpers below check for that before they
// play it.
Bytes InteropReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class StrReaderEncoderTest : public StrReaderInteropTest {
 protected:
  void SetUp() override {
    // The process id and the test name keep test processes that run at the same time out of each
    // other's folders.
    folder_ = std::filesystem::temp_directory_path() /
              ("hz_encoders_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
    // The source every encoder converts: 16-bit stereo at 44.1 kHz, of an odd length.
    source_ = folder_ / "source.wav";
    ASSERT_TRUE(fixtures::WriteSoundFixtureFile(
        source_,
        fixtures::BuildWav(fixtures::TestSignalWav(44'101, 2, 44'100, WavSampleKind::kInt16))));
  }
  void TearDown() override {
    // Closed first, because an open stream may still be reading a file in the folder. The error
    // code overload keeps a failed removal from throwing.
    slot_.CloseStream();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // Plays `file` from disk and from memory, from the start and from `seek`, against the raw
  // frames in `raw` (frame_bytes each).
  void ExpectWavPlaysAs(const std::filesystem::path& file, const Bytes& raw,
                        std::uint32_t frame_bytes, std::uint32_t seek) {
    const Bytes bytes = InteropReadFile(file);
    // An empty file here means that the encoder wrote nothing, which is reported as such and not
    // as a playback error.
    ASSERT_FALSE(bytes.empty()) << file;
    for (const bool on_disk : {false, true}) {
      for (const std::uint32_t start : {0u, seek}) {
        SCOPED_TRACE(::testing::Message() << file.filename() << " from " << start
                                          << (on_disk ? " on disk" : " in memory"));
        TestStrFile source =
            on_disk ? TestStrFile::OnDisk(file.string()) : TestStrFile::InMemory(bytes);
        const InteropRead read = OpenAndRead(source, start);
        ASSERT_EQ(read.last, S_OK);
        EXPECT_EQ(read.pcm, InteropTail(raw, static_cast<std::size_t>(start) * frame_bytes));
        slot_.CloseStream();
      }
    }
  }

  void ExpectOggPlaysAsLibvorbisfile(const std::filesystem::path& file, std::uint32_t seek) {
    const Bytes bytes = InteropReadFile(file);
    ASSERT_FALSE(bytes.empty()) << file;
    for (const std::uint32_t start : {0u, seek}) {
      // The reference is decoded from the same bytes for each start, so one decode serves both the
      // disk and the memory source.
      const fixtures::VorbisReference reference = fixtures::DecodeVorbisReference(bytes, start);
      ASSERT_TRUE(reference.opened) << file;
      for (const bool on_disk : {false, true}) {
        SCOPED_TRACE(::testing::Message() << file.filename() << " from " << start
                                          << (on_disk ? " on disk" : " in memory"));
        TestStrFile source =
            on_disk ? TestStrFile::OnDisk(file.string()) : TestStrFile::InMemory(bytes);
        const InteropRead read = OpenAndRead(source, start);
        ASSERT_EQ(read.last, S_OK);
        EXPECT_EQ(read.pcm, reference.pcm);
        slot_.CloseStream();
      }
    }
  }

  std::filesystem::path folder_;
  std::filesystem::path source_;
};

TEST_F(StrReaderEncoderTest, WavFilesWrittenBySoxPlayAsSoxReadsThem) {
  if (!InteropHasTool("sox")) GTEST_SKIP() << "sox is not installed";
  UseWork(kLargeWorkBytes);
  struct SoxCase {
    const char* name;
    const char* options;  // output options and effects
    std::uint32_t frame_bytes;
    const char* raw;  // how sox writes the same samples raw
  };
  const SoxCase cases[] = {
      {"s16_mono_22k.wav", "-b 16 -e signed-integer -c 1 -r 22050", 2, "-b 16 -e signed-integer"},
      {"s32_stereo.wav", "-b 32 -e signed-integer", 8, "-b 32 -e signed-integer"},
      {"float_48k.wav", "-b 32 -e floating-point -r 48000", 8, "-b 32 -e floating-point"},
      {"s16_6ch.wav", "-b 16 -e signed-integer -c 6", 12, "-b 16 -e signed-integer"},
      {"s16_odd.wav", "-b 16 -e signed-integer trim 0 10001s", 4, "-b 16 -e signed-integer"},
  };
  for (const SoxCase& c : cases) {
    const std::filesystem::path out = folder_ / c.name;
    const std::filesystem::path raw = folder_ / (std::string(c.name) + ".raw");
    const std::string options = c.options;
    // sox wants format options before the output name and effects after it, so the string is split
    // at the effect. The odd case becomes the format options and \" trim 0 10001s\", whose leading
    // space separates it from the quoted path.
    const auto effects_at = options.find(" trim");
    const std::string format = options.substr(0, effects_at);
    const std::string effects = effects_at == std::string::npos ? "" : options.substr(effects_at);
    ASSERT_TRUE(InteropRun("sox " + InteropQuote(source_) + " " + format + " " + InteropQuote(out) +
                           effects))
        << c.name;
    // Converted from the file just written and not from the source, so resampling and channel
    // mixing are already in it and the raw data holds the very samples the reader should deliver.
    ASSERT_TRUE(
        InteropRun("sox " + InteropQuote(out) + " -t raw " + c.raw + " " + InteropQuote(raw)))
        << c.name;
    // The seek must lie inside the shortest file, which has 10'001 frames. For the six-channel
    // case frame 777 is byte 9'324 of the raw data.
    ExpectWavPlaysAs(out, InteropReadFile(raw), c.frame_bytes, 777);
  }
}

TEST_F(StrReaderEncoderTest, WavFilesWrittenByFfmpegPlayAsFfmpegReadsThem) {
  if (!InteropHasTool("ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
  UseWork(kLargeWorkBytes);
  struct FfmpegCase {
    const char* name;
    const char* options;
    std::uint32_t frame_bytes;
    const char* raw;  // the raw format of the same samples
  };
  const FfmpegCase cases[] = {
      {"s16_tags.wav", "-c:a pcm_s16le -metadata title=interop", 4, "-f s16le -c:a pcm_s16le"},
      {"s32_bext.wav", "-c:a pcm_s32le -write_bext 1", 8, "-f s32le -c:a pcm_s32le"},
      {"float_48k.wav", "-c:a pcm_f32le -ar 48000", 8, "-f f32le -c:a pcm_f32le"},
      {"s16_6ch.wav", "-c:a pcm_s16le -ac 6", 12, "-f s16le -c:a pcm_s16le"},
      {"s16_22k_mono.wav", "-c:a pcm_s16le -ac 1 -ar 22050", 2, "-f s16le -c:a pcm_s16le"},
  };
  for (const FfmpegCase& c : cases) {
    const std::filesystem::path out = folder_ / c.name;
    const std::filesystem::path raw = folder_ / (std::string(c.name) + ".raw");
    // Without -nostdin ffmpeg could read the test's own input, and without -y it would ask before
    // replacing a file.
    ASSERT_TRUE(InteropRun("ffmpeg -nostdin -v error -y -i " + InteropQuote(source_) + " " +
                           c.options + " " + InteropQuote(out)))
        << c.name;
    // The raw output names the same sample format as the file, so no conversion comes between the
    // two.
    ASSERT_TRUE(InteropRun("ffmpeg -nostdin -v error -y -i " + InteropQuote(out) + " " + c.raw +
                           " " + InteropQuote(raw)))
        << c.name;
    ExpectWavPlaysAs(out, InteropReadFile(raw), c.frame_bytes, 777);
  }
}

TEST_F(StrReaderEncoderTest, OggFilesWrittenByOggencPlayAsLibvorbisfileDecodesThem) {
  if (!InteropHasTool("oggenc")) GTEST_SKIP() << "oggenc is not installed";
  UseWork(kGameWorkBytes);
  for (const int quality : {-1, 0, 3, 6, 10}) {
    const std::filesystem::path out = folder_ / ("q" + std::to_string(quality) + ".ogg");
    ASSERT_TRUE(InteropRun("oggenc -Q -q " + std::to_string(quality) +
                           " -c TITLE=interop -c LOOP=1000 -o " + InteropQuote(out) + " " +
                           InteropQuote(source_)))
        << quality;
    // These files keep the source's 44'101 frames, so a seek to 20'000 lands well inside each of
    // them.
    ExpectOggPlaysAsLibvorbisfile(out, 20'000);
  }
  // Links of other rates, chained by concatenation, are refused.
  const std::filesystem::path low = folder_ / "low.ogg";
  ASSERT_TRUE(InteropRun("oggenc -Q --resample 22050 -o " + InteropQuote(low) + " " +
                         InteropQuote(source_)));
  // Made by the loop above, so quality 3 has to stay in its list. Its links run at 44'100 and
  // 22'050 Hz.
  Bytes chained = InteropReadFile(folder_ / "q3.ogg");
  const Bytes second = InteropReadFile(low);
  chained.insert(chained.end(), second.begin(), second.end());
  TestStrFile file = TestStrFile::OnDisk(fixtures::WriteTempStreamFile("chained.ogg", chained));
  EXPECT_EQ(slot_.OpenStream(&file, 0), E_UNEXPECTED);
}

TEST_F(StrReaderEncoderTest, OggFilesWrittenByFfmpegPlayAsLibvorbisfileDecodesThem) {
  if (!InteropHasTool("ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
  UseWork(kGameWorkBytes);
  const std::filesystem::path probe = folder_ / "probe.ogg";
  // Some ffmpeg builds come without this encoder, and a trial run is what tells. A failure here
  // skips the test, while later ones fail it.
  if (!InteropRun("ffmpeg -nostdin -v error -y -i " + InteropQuote(source_) + " -c:a libvorbis " +
                  InteropQuote(probe))) {
    GTEST_SKIP() << "ffmpeg has no libvorbis encoder";
  }
  struct FfmpegOggCase {
    const char* name;
    const char* options;
  };
  const FfmpegOggCase cases[] = {
      {"q-1.ogg", "-q:a -1"},
      {"q10_48k.ogg", "-q:a 10 -ar 48000"},
      {"mono_22k_loop.ogg", "-q:a 4 -ac 1 -ar 22050 -metadata LOOP=500"},
      {"6ch.ogg", "-q:a 2 -ac 6"},
  };
  for (const FfmpegOggCase& c : cases) {
    const std::filesystem::path out = folder_ / c.name;
    ASSERT_TRUE(InteropRun("ffmpeg -nostdin -v error -y -i " + InteropQuote(source_) +
                           " -c:a libvorbis " + c.options + " " + InteropQuote(out)))
        << c.name;
    // The 22'050 Hz case has about half the source's frames, some 22'050, so the seek to 9'000 is
    // inside every file.
    ExpectOggPlaysAsLibvorbisfile(out, 9'000);
  }
}

}  // namespace
}  // namespace obsl
