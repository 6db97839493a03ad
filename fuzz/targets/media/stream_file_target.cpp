// Fuzz target: stream files (RIFF WAVE, Ogg Vorbis, "OOVS", RIFF XWMA). The input is the file,
// held as an in-memory stream source; the reader slot probes it and opens the reader its
// first bytes call for. An opened stream has its information read and, without a voice,
// a few buffers filled from the start (one loop pass allowed) and from its middle, as the
// streaming voice pulls them.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "fixtures/sound/stream_file_builder.h"
#include "fuzz/targets/fuzz_target.h"
#include "sound/stream/oovs_header.h"
#include "sound/stream/str_reader_slot.h"
#include "sound/stream_voice_output.h"

namespace hzfuzz {
namespace {

// Buffers filled from one position; the fill of a buffer is bounded by its capacity.
constexpr int kStreamFuzzSubmits = 12;
constexpr uint32_t kStreamFuzzMaxCapacity = 256 * 1024;
constexpr uint32_t kStreamFuzzWorkBytes = 64 * 1024;

obsl::SStrSeekRequest StreamFuzzSeek(obsl::EStrSeekMode mode, uint32_t frames, float fraction) {
  obsl::SStrSeekRequest request;
  request.mode = static_cast<int32_t>(mode);
  if (mode == obsl::EStrSeekMode::kFraction) {
    request.value.fraction = fraction;
  } else {
    request.value.frames_or_ms = frames;
  }
  return request;
}

// Room for 10 ms of frames (the least a PCM buffer may hold) and for one xWMA packet; 0 when
// that is more than the target hands out.
uint32_t StreamFuzzCapacity(const plat::audio::WAVEFORMATEX& format) {
  const uint64_t frame_bytes = std::max<uint64_t>(format.nBlockAlign, 1);
  const uint64_t need =
      std::max<uint64_t>(frame_bytes * (format.nSamplesPerSec / 100 + 1), format.nBlockAlign);
  return need <= kStreamFuzzMaxCapacity ? static_cast<uint32_t>(need) : 0;
}

void FillStreamFuzzBuffers(obsl::CObslStrReaderSlot& slot, obsl::StreamVoiceOutput& output,
                           std::vector<uint8_t>& buffer) {
  obsl::StreamBufferRecord record;
  uint32_t loops = 1;
  for (int i = 0; i < kStreamFuzzSubmits && (record.flags & obsl::kStrRecordEnd) == 0; ++i) {
    if (slot.SubmitNext(output, buffer.data(), static_cast<uint32_t>(buffer.size()), &record,
                        &loops) != plat::audio::S_FALSE) {
      return;  // an error, or (with no voice) nothing more to fill
    }
  }
}

}  // namespace

bool RunStreamFileInput(std::span<const uint8_t> input) {
  fixtures::TestStrFile file =
      fixtures::TestStrFile::InMemory(FuzzBytes(input.begin(), input.end()));
  std::vector<uint8_t> work(kStreamFuzzWorkBytes);
  obsl::CObslStrReaderSlot slot;
  if (slot.SetWorkBuffer(work.data(), kStreamFuzzWorkBytes) != plat::audio::S_OK) return false;
  obsl::StreamInfo probed;
  const bool probe = slot.ProbeInfo(&probed, &file, 0);
  if (slot.OpenStream(&file, 0) != plat::audio::S_OK) return false;

  obsl::StreamInfo info;
  slot.GetCurrentInfo(&info);
  const plat::audio::WAVEFORMATEX* format = slot.GetFormat();
  const uint32_t total = slot.GetTotalFrames();
  const uint32_t capacity = format != nullptr ? StreamFuzzCapacity(*format) : 0;
  obsl::StreamVoiceOutput output;
  obsl::StreamBufferRecord whole;
  slot.SubmitWhole(output, &whole);
  if (capacity != 0) {
    std::vector<uint8_t> buffer(capacity);
    if (slot.Seek(StreamFuzzSeek(obsl::EStrSeekMode::kFrames, 0, 0.0f)) == plat::audio::S_OK) {
      FillStreamFuzzBuffers(slot, output, buffer);
    }
    if (slot.Seek(StreamFuzzSeek(obsl::EStrSeekMode::kFraction, 0, 0.5f)) == plat::audio::S_OK) {
      FillStreamFuzzBuffers(slot, output, buffer);
    }
    slot.Seek(StreamFuzzSeek(obsl::EStrSeekMode::kMilliseconds, 100, 0.0f));
    slot.Seek(StreamFuzzSeek(obsl::EStrSeekMode::kFrames, total, 0.0f));  // refused: past the end
  }
  slot.CloseStream();
  // Probing read the same header as opening did.
  return probe && probed.total_frames == info.total_frames;
}

std::vector<FuzzBytes> StreamFileSeeds() {
  fixtures::WavDesc wav;
  wav.channels = 2;
  wav.rate = 8'000;
  wav.samples = fixtures::SampleBytes(fixtures::StreamTestSignal(400, 2));
  wav.has_loop = true;
  wav.loop = {100, 299};
  fixtures::WavDesc mono_float;
  mono_float.tag = 3;
  mono_float.channels = 1;
  mono_float.bits = 32;
  mono_float.rate = 8'000;
  mono_float.samples = FuzzBytes(4 * 200, 0x3F);

  const FuzzBytes ogg = fixtures::EncodeVorbis({1, 8'000, 1'600, 0.1f, {"LOOP=400"}});
  obsl::SOovsHeader oovs_head{};
  oovs_head.loop_start = 200;

  fixtures::XwmaDesc xwma;
  xwma.channels = 1;
  xwma.rate = 8'000;
  xwma.packet_bytes = 256;
  xwma.bytes_per_second = 2'000;
  for (uint32_t i = 1; i <= 4; ++i) xwma.packet_table.push_back(i * 512);

  return {fixtures::BuildWav(wav), fixtures::BuildWav(mono_float), ogg,
          fixtures::WrapOovs(ogg, oovs_head), fixtures::BuildXwma(xwma)};
}

}  // namespace hzfuzz
