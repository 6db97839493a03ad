// Fuzz target: the music files the sound manager reads into memory. The input is the file;
// it is split as a two-part file (both parts) and, scrambled with a downloadable music
// stream's read key, loaded as a keyed file. Each source is read through whole in blocks,
// pointed into and duplicated, as the stream channels read it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/dlc/dlc_content_builder.h"
#include "fixtures/sound/stream_file_builder.h"
#include "fuzz/targets/fuzz_scratch.h"
#include "fuzz/targets/fuzz_target.h"
#include "game/core/sound/sound_file_source.h"
#include "game/resource/dlc_content_kind.h"

namespace hzfuzz {
namespace {

constexpr std::int32_t kMusicFuzzContent = 205;

bool ReadMusicFuzzSource(CSoundFileSource* source) {
  if (source == nullptr) return false;
  std::vector<std::uint8_t> block(4096);
  const std::uint64_t size = source->GetSize();
  for (std::uint64_t at = 0; at < size; at += block.size()) {
    const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(block.size(), size - at));
    std::uint32_t error = 0;
    source->Read(block.data(), count, at, &error);
  }
  std::uint32_t error = 0;
  source->Read(block.data(), 16, size, &error);  // past the end: refused
  source->GetPointer(size);
  source->GetPointer(size + 1);
  source->Duplicate();
  return true;
}

FuzzBytes MusicFuzzConcat(const FuzzBytes& a, const FuzzBytes& b) {
  FuzzBytes bytes = a;
  bytes.insert(bytes.end(), b.begin(), b.end());
  return bytes;
}

}  // namespace

bool RunMusicFileInput(std::span<const std::uint8_t> input) {
  const std::string plain = WriteFuzzScratchFile("music/two-part.h07", input);
  const std::uint32_t key = dlc::ContentKey(dlc::ContentKind::kMusicStream, kMusicFuzzContent);
  const std::string keyed = WriteFuzzScratchFile(
      "music/" + dlc::ContentFileName(dlc::ContentKind::kMusicStream, kMusicFuzzContent),
      fixtures::ScrambleDlcContent(key, fixtures::DlcBytes(input.begin(), input.end())));
  if (plain.empty() || keyed.empty()) return false;
  const bool first = ReadMusicFuzzSource(CSoundFileSource::LoadPart(plain, 0).get());
  const bool second = ReadMusicFuzzSource(CSoundFileSource::LoadPart(plain, 1).get());
  const bool whole = ReadMusicFuzzSource(CSoundFileSource::LoadKeyed(keyed, key).get());
  return first && second && whole;
}

// Two-part files: two WAVE files (one of odd length, padded), and a WAVE file with a loop
// before an XWMA file.
std::vector<FuzzBytes> MusicFileSeeds() {
  fixtures::WavDesc intro;
  intro.samples = fixtures::SampleBytes(fixtures::StreamTestSignal(300, 2));
  fixtures::WavDesc odd;
  odd.channels = 1;
  odd.bits = 8;
  odd.samples = fixtures::Bytes(301, 0x80);
  fixtures::WavDesc looped = intro;
  looped.has_loop = true;
  looped.loop.end = 299;
  fixtures::XwmaDesc xwma;
  xwma.packet_table = {4096, 8192};
  xwma.packet_bytes = 64;
  return {MusicFuzzConcat(fixtures::BuildWav(odd), fixtures::BuildWav(intro)),
          MusicFuzzConcat(fixtures::BuildWav(looped), fixtures::BuildXwma(xwma))};
}

}  // namespace hzfuzz
