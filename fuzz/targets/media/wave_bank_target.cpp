// Fuzz target: wave banks "OWB2". The input holds both blocks of a bank: a 4-byte
// little-endian header size, the header block, then the data block (the rest). Each block is
// copied into its own allocation of exactly its size, so that a read past either block is
// caught, and checked as registration checks it. An accepted bank has every entry's lookups
// run as the sound effects read them: entry and track records, names, formats and the first
// and last byte of each track's samples.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fixtures/sound/wave_bank_builder.h"
#include "fuzz/targets/fuzz_target.h"
#include "platform/audio/source_voice.h"
#include "platform/little_endian.h"
#include "sound/se/wave_bank.h"

namespace hzfuzz {
namespace {

namespace se = obsl::impl::se;

FuzzBytes JoinWaveBankBlocks(const fixtures::WaveBankImage& bank) {
  FuzzBytes input(4);
  plat::StoreLe32(input.data(), static_cast<uint32_t>(bank.header.size()));
  input.insert(input.end(), bank.header.begin(), bank.header.end());
  input.insert(input.end(), bank.data.begin(), bank.data.end());
  return input;
}

// Reads what a track's lookups give, summed.
uint32_t WalkWaveBankTrack(const uint8_t* record, const std::vector<uint8_t>& data) {
  const se::SWaveTrack track = se::ReadTrack(record);
  se::UTrackFormat format;
  if (!se::BuildTrackFormat(track, &format)) return 0;
  plat::audio::SourceFormat playable;
  if (plat::audio::FAILED(plat::audio::ParseSourceFormat(&format.base, &playable))) return 0;
  uint32_t sum = se::TrackChannelMask(track) + (se::TrackSeconds(track) > 0.0f ? 1u : 0u);
  if (track.data_size != 0) {
    sum += data[track.data_offset] + data[track.data_offset + (track.data_size - 1)];
  }
  return sum;
}

}  // namespace

bool RunWaveBankInput(std::span<const uint8_t> input) {
  if (input.size() < 4) return false;
  const uint32_t header_size = plat::LoadLe32(input.data());
  const std::span<const uint8_t> rest = input.subspan(4);
  if (header_size > rest.size()) return false;
  const std::vector<uint8_t> header(rest.begin(), rest.begin() + header_size);
  const std::vector<uint8_t> data(rest.begin() + header_size, rest.end());
  if (se::CheckWaveBank(header, data) != 0) return false;

  const uint8_t* bank = header.data();
  uint32_t sum =
      se::BankOutput(bank) + se::BankPriorityBias(bank) + (se::BankVolume(bank) > 0.0f ? 1u : 0u);
  const uint32_t count = se::EntryCount(bank);
  for (uint32_t i = 0; i <= count; ++i) {  // one past the end: the lookups refuse it
    const uint8_t* entry = se::EntryRecord(bank, i);
    if (const char* name = se::EntryName(bank, i)) sum += static_cast<uint32_t>(std::strlen(name));
    if (entry == nullptr) continue;
    const se::SWaveEntry e = se::ReadEntry(entry);
    sum += se::LoopsEndlessly(e) ? 1u : 0u;
    sum += se::EntrySeconds(entry) > 0.0f ? 1u : 0u;
    for (uint32_t j = 0; j <= e.track_count; ++j) {
      const uint8_t* track = se::TrackRecord(entry, j);
      if (track != nullptr) sum += WalkWaveBankTrack(track, data);
    }
  }
  // A volatile store keeps the reads above from being dropped as unused.
  [[maybe_unused]] volatile uint32_t kept = sum;
  return true;
}

std::vector<FuzzBytes> WaveBankSeeds() {
  fixtures::WaveTrackDesc pcm;
  pcm.data = fixtures::ConstantPcm16(96, 1000);
  fixtures::WaveTrackDesc looped;
  looped.data = fixtures::CountingPcm16(64);
  looped.flags = se::kTrackLoops;
  looped.loop_start = 10;
  fixtures::WaveTrackDesc adpcm;
  adpcm.codec = se::kCodecAdpcm;
  adpcm.adpcm_block_size = 64;
  adpcm.adpcm_samples_per_block = fixtures::AdpcmFramesPerBlock(64);
  adpcm.data = fixtures::ConstantAdpcm(2, 64, 500);
  fixtures::WaveTrackDesc quad;
  quad.channels = 4;
  quad.data = fixtures::ConstantPcm16(4 * 16, 7);

  fixtures::WaveEntryDesc plain;
  plain.tracks = {pcm};
  plain.name = "plain";
  fixtures::WaveEntryDesc variations;
  variations.flags = se::kEntryLoops | se::kVariationSequence;
  variations.tracks = {looped, adpcm, quad};
  variations.name = "variations";
  fixtures::WaveEntryDesc own_table;
  own_table.flags = se::kEntryTrackTable;
  own_table.table_offset = 56;
  own_table.track_record_size = 80;
  own_table.tracks = {pcm, adpcm};

  return {
      JoinWaveBankBlocks(fixtures::WaveBankBuilder().Entry(plain).Build()),
      JoinWaveBankBlocks(fixtures::WaveBankBuilder()
                             .Bus(2)
                             .PriorityBias(3)
                             .Volume(0.5f)
                             .Entry(plain)
                             .EmptyEntry()
                             .Entry(variations)
                             .Entry(own_table)
                             .Names(8)
                             .Build()),
  };
}

}  // namespace hzfuzz
