/*
 * Checks a wave bank once as a whole, then answers lookups straight from its raw header bytes,
 * with no index or copy kept. CheckWaveBank walks from the entry table to each entry, its tracks
 * and the names, and it uses the same decoders as the later lookups, so both agree on where a
 * record lies. The lookups follow stored offsets without knowing the block's size, so they need a
 * header that has passed the check. The record and name pointers they return point into the
 * caller's header block and last only as long as it does.
 */
#include "sound/se/wave_bank.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/audio/source_voice.h"
#include "platform/little_endian.h"
#include "sound/device_core.h"

namespace obsl::impl::se {

namespace {

float LoadBankFloat(const std::uint8_t* p) { return std::bit_cast<float>(plat::LoadLe32(p)); }

// Whether [offset, offset + size) lies inside a block of `block_size` bytes (64-bit sums, so
// no field value can wrap).
bool BankRangeInside(std::uint64_t offset, std::uint64_t size, std::uint64_t block_size) {
  // The first test keeps the subtraction from going below zero. Offset 90 and size 20 in a block
  // of 100 fail, as 20 is more than the 10 bytes left; size 0 at offset 100 passes.
  return offset <= block_size && size <= block_size - offset;
}

// A track whose samples lie inside the data block, whose format the mixer plays, and whose
// length and loop lie inside its samples.
bool CheckBankTrack(const SWaveTrack& track, std::uint64_t data_size) {
  // An empty range would pass the bounds test, so a track without samples is refused separately.
  if (!BankRangeInside(track.data_offset, track.data_size, data_size) || track.data_size == 0) {
    return false;
  }
  UTrackFormat format;
  if (!BuildTrackFormat(track, &format)) return false;
  plat::audio::SourceFormat playable;
  if (plat::audio::FAILED(plat::audio::ParseSourceFormat(&format.base, &playable))) return false;
  // The samples must be whole blocks, since the frame count below is blocks times frames per
  // block.
  if (track.data_size % playable.block_align != 0) return false;
  // ADPCM blocks of 70 bytes and 128 samples give 10 blocks and 1280 frames for 700 bytes, so a
  // length of 1281 is refused. The product is taken in 64 bits because it can exceed 32.
  const std::uint64_t frames = static_cast<std::uint64_t>(track.data_size / playable.block_align) *
                               playable.samples_per_block;
  if (track.length > frames) return false;
  // A loop runs from its start to the track's length: it needs at least one frame.
  return (track.flags & kTrackLoops) == 0 || track.loop_start < track.length;
}

bool CheckBankEntry(std::span<const std::uint8_t> header, std::uint32_t offset,
                    std::uint64_t data_size) {
  // The bounds grow in step with what is read: the 44 fixed bytes before the flags, then 48 bytes
  // if the flags announce table fields, and only then ReadEntry, which reads those fields under
  // the same flag.
  if (!BankRangeInside(offset, kEntryFixedSize, header.size())) return false;
  const std::uint8_t* flags_at = header.data() + offset;
  const bool own_table = (plat::LoadLe16(flags_at) & kEntryTrackTable) != 0;
  if (own_table && !BankRangeInside(offset, kEntryTableFieldsSize, header.size())) return false;
  const SWaveEntry entry = ReadEntry(flags_at);
  // An entry without tracks is valid. It has to leave here, because the table size below subtracts
  // one from the track count.
  if (entry.track_count == 0) return true;
  // Every record is read up to its 72nd byte, so smaller records would overlap their next.
  if (entry.track_size < kTrackRecordSize) return false;
  // The table offset counts from the entry, not from the header. The last record needs only its 72
  // bytes, not a full stride: 3 tracks of 80 bytes take 2 * 80 + 72 = 232.
  const std::uint64_t table = static_cast<std::uint64_t>(offset) + entry.table_offset;
  const std::uint64_t table_size =
      static_cast<std::uint64_t>(entry.track_count - 1) * entry.track_size + kTrackRecordSize;
  if (!BankRangeInside(table, table_size, header.size())) return false;
  for (std::uint32_t j = 0; j < entry.track_count; ++j) {
    if (!CheckBankTrack(ReadTrack(TrackRecord(flags_at, j)), data_size)) return false;
  }
  return true;
}

// The name block, when there is one, and the name records of the entries that can have a
// name: each record and each name (with its terminating zero) inside the header block.
bool CheckBankNames(std::span<const std::uint8_t> header) {
  // Needs the 24 fixed header bytes, which CheckWaveBank has tested by the time it calls this.
  const std::uint32_t block = plat::LoadLe32(header.data() + 20);
  if (block == 0) return true;
  if (!BankRangeInside(block, kNameBlockHeaderSize, header.size())) return false;
  const std::uint8_t* name_block = NameBlock(header.data());
  if (name_block == nullptr) return true;  // no "HDDB": the bank has no names
  const std::uint32_t first = plat::LoadLe32(name_block + 8);
  const std::uint32_t record_size = plat::LoadLe32(name_block + 12);
  const std::uint32_t named = std::min<std::uint32_t>(EntryCount(header.data()), kNamedEntries);
  // Each name record starts with a 4-byte name offset, so a smaller stride would make neighbouring
  // offsets overlap.
  if (named > 0 && record_size < 4) return false;
  for (std::uint32_t i = 0; i < named; ++i) {
    const std::uint64_t record =
        static_cast<std::uint64_t>(block) + first + static_cast<std::uint64_t>(i) * record_size;
    if (!BankRangeInside(record, 4, header.size())) return false;
    const std::uint32_t name = plat::LoadLe32(header.data() + record);
    if (name == 0) continue;
    // A name offset counts from its own record. With the block at 1000, first record at 16 and
    // records of 8 bytes, record 2 is at 1032, and a name offset of 40 puts the text at 1072.
    const std::uint64_t text = record + name;
    if (text >= header.size()) return false;
    // EntryName hands the text out as a C string without a length, so its end must be found inside
    // the header here.
    if (std::memchr(header.data() + text, 0, header.size() - text) == nullptr) return false;
  }
  return true;
}

}  // namespace

// The order of the tests matters: each one makes the bytes read by the next available. A header
// too short for the four magic bytes, an empty one included, counts as wrong magic.
std::int32_t CheckWaveBank(std::span<const std::uint8_t> header,
                           std::span<const std::uint8_t> data) {
  if (header.size() < 4 || !IsBank(header.data())) return kObslWrongBankMagic;
  if (header.size() < kBankHeaderSize) return kObslInvalidArgument;
  const std::uint32_t count = EntryCount(header.data());
  if (!BankRangeInside(kBankHeaderSize, 4ull * count, header.size())) return kObslInvalidArgument;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t offset = plat::LoadLe32(header.data() + kBankHeaderSize + 4 * i);
    // Offset 0 marks an unused slot. It passes here, and EntryRecord returns null for it.
    if (offset != 0 && !CheckBankEntry(header, offset, data.size())) return kObslInvalidArgument;
  }
  return CheckBankNames(header) ? 0 : kObslInvalidArgument;
}

bool IsBank(const std::uint8_t* header) {
  return header != nullptr && std::memcmp(header, "OWB2", 4) == 0;
}

std::uint8_t BankOutput(const std::uint8_t* header) {
  const std::uint32_t bus = plat::LoadLe32(header + 16);
  return bus >= 1 && bus <= 4 ? static_cast<std::uint8_t>(bus + 2) : 1;
}

std::uint8_t BankPriorityBias(const std::uint8_t* header) { return header[5]; }

std::uint16_t EntryCount(const std::uint8_t* header) { return plat::LoadLe16(header + 6); }

float BankVolume(const std::uint8_t* header) { return LoadBankFloat(header + 12); }

const std::uint8_t* EntryRecord(const std::uint8_t* header, std::uint32_t index) {
  if (index >= EntryCount(header)) return nullptr;
  const std::uint32_t offset = plat::LoadLe32(header + kBankHeaderSize + 4 * index);
  return offset != 0 ? header + offset : nullptr;
}

SWaveEntry ReadEntry(const std::uint8_t* p) {
  SWaveEntry e;
  e.flags = plat::LoadLe16(p);
  e.priority = p[2];
  e.track_count = p[3];
  e.instance_limit = p[4];
  e.group = p[5];
  e.group_limit = p[6];
  e.variation_count = p[7];
  e.inner_distance = LoadBankFloat(p + 8);
  e.outer_distance = LoadBankFloat(p + 12);
  e.parameter_3d = plat::LoadLe32(p + 16);
  e.play_length = plat::LoadLe32(p + 20);
  e.play_length_range = plat::LoadLe32(p + 24);
  e.fade_in = plat::LoadLe32(p + 28);
  e.fade_in_range = plat::LoadLe32(p + 32);
  e.release = plat::LoadLe32(p + 36);
  e.release_range = plat::LoadLe32(p + 40);
  // Without the flag the tracks directly follow the 44 fixed bytes, 72 bytes apart, so track 2
  // starts at 44 + 144 = 188 from the entry.
  if ((e.flags & kEntryTrackTable) != 0) {
    e.table_offset = plat::LoadLe16(p + 44);
    e.track_size = plat::LoadLe16(p + 46);
  } else {
    e.table_offset = kEntryFixedSize;
    e.track_size = kTrackRecordSize;
  }
  return e;
}

// Decodes the entry again on every call, as the position depends on its table offset and record
// size.
const std::uint8_t* TrackRecord(const std::uint8_t* entry, std::uint32_t index) {
  const SWaveEntry e = ReadEntry(entry);
  if (index >= e.track_count) return nullptr;
  return entry + e.table_offset + static_cast<std::size_t>(index) * e.track_size;
}

SWaveTrack ReadTrack(const std::uint8_t* p) {
  SWaveTrack t;
  t.format = plat::LoadLe32(p);
  t.adpcm_block_size = plat::LoadLe16(p + 4);
  t.adpcm_samples_per_block = plat::LoadLe16(p + 6);
  t.channel_mask = plat::LoadLe32(p + 8);
  t.length = plat::LoadLe32(p + 12);
  t.data_offset = plat::LoadLe32(p + 16);
  t.data_size = plat::LoadLe32(p + 20);
  t.loop_start = plat::LoadLe32(p + 24);
  t.flags = p[28];
  // The upper three bits of the byte are dropped, so 0xE5 reads as variation 5.
  t.variation = static_cast<std::uint8_t>(p[29] & 0x1F);
  t.lfe_percent = p[30];
  t.send_percent = p[31];
  t.volume = LoadBankFloat(p + 32);
  t.volume_range = LoadBankFloat(p + 36);
  t.pitch = LoadBankFloat(p + 40);
  t.pitch_range = LoadBankFloat(p + 44);
  t.pan_x = LoadBankFloat(p + 48);
  t.pan_y = LoadBankFloat(p + 52);
  t.cutoff = plat::LoadLe32(p + 56);
  t.cutoff_range = plat::LoadLe32(p + 60);
  t.delay = plat::LoadLe32(p + 64);
  t.delay_range = plat::LoadLe32(p + 68);
  return t;
}

std::uint32_t TrackChannelMask(const SWaveTrack& track) {
  if (track.channel_mask != 0) return track.channel_mask;
  // By the standard speaker bits, 0x33 is front and back pairs, and 0x60F is front pair, centre,
  // LFE and side pair. Other channel counts get 0, which BuildTrackFormat turns into plain PCM.
  switch (Channels(track)) {
    case 4:
      return 0x33;
    case 6:
      return 0x60F;
    default:
      return 0;
  }
}

bool BuildTrackFormat(const SWaveTrack& track, UTrackFormat* format) {
  namespace audio = plat::audio;
  *format = {};
  const std::uint32_t channels = Channels(track);
  const std::uint32_t rate = SampleRate(track);
  // The union's three formats share this leading part, so what is written through base also holds
  // for the extensible and ADPCM forms.
  audio::WAVEFORMATEX& base = format->base;
  base.nChannels = static_cast<audio::WORD>(channels);
  base.nSamplesPerSec = rate;
  if (Codec(track) == kCodecPcm16) {
    base.wFormatTag = audio::WAVE_FORMAT_PCM;
    base.wBitsPerSample = 16;
    base.nBlockAlign = static_cast<audio::WORD>(2 * channels);
    base.nAvgBytesPerSec = 2 * channels * rate;
    const std::uint32_t mask = TrackChannelMask(track);
    if (mask != 0) {
      base.wFormatTag = audio::WAVE_FORMAT_EXTENSIBLE;
      base.cbSize = audio::kExtensibleExtraSize;
      format->extensible.Samples.wValidBitsPerSample = 16;
      format->extensible.dwChannelMask = mask;
      format->extensible.SubFormat = audio::KSDATAFORMAT_SUBTYPE_PCM;
    }
    return true;
  }
  if (Codec(track) == kCodecAdpcm) {
    base.wFormatTag = audio::WAVE_FORMAT_ADPCM;
    base.wBitsPerSample = 4;
    base.nBlockAlign = track.adpcm_block_size;
    base.cbSize = audio::kAdpcmExtraSize;
    format->adpcm.wSamplesPerBlock = track.adpcm_samples_per_block;
    format->adpcm.wNumCoef = 7;
    std::copy(std::begin(audio::kStandardAdpcmCoefficients),
              std::end(audio::kStandardAdpcmCoefficients), format->adpcm.aCoef);
    // Blocks of 70 bytes and 128 samples at 44100 Hz give 24117 bytes per second. A
    // samples-per-block of 0 only avoids the division; the function still returns true, and
    // CheckBankTrack leaves the verdict to ParseSourceFormat.
    base.nAvgBytesPerSec =
        track.adpcm_samples_per_block != 0
            ? static_cast<std::uint32_t>(static_cast<std::uint64_t>(track.adpcm_block_size) * rate /
                                         track.adpcm_samples_per_block)
            : 0;
    return true;
  }
  return false;
}

float TrackSeconds(const SWaveTrack& track) {
  const std::uint32_t rate = SampleRate(track);
  // The length at the track's own rate, without pitch, delay or loops: 66150 frames at 44100 Hz
  // are 1.5 seconds.
  return rate != 0 ? static_cast<float>(track.length) / static_cast<float>(rate) : 0.0f;
}

float EntrySeconds(const std::uint8_t* entry) {
  if (entry == nullptr) return 0.0f;
  float longest = 0.0f;
  const std::uint32_t count = ReadEntry(entry).track_count;
  for (std::uint32_t j = 0; j < count; ++j) {
    // The index stays below the track count, so TrackRecord does not return null here.
    longest = std::max(longest, TrackSeconds(ReadTrack(TrackRecord(entry, j))));
  }
  return longest;
}

const std::uint8_t* NameBlock(const std::uint8_t* header) {
  const std::uint32_t offset = plat::LoadLe32(header + 20);
  // Reads four bytes at the stored offset, so CheckBankNames tests the block's range before it
  // calls this.
  if (offset == 0 || std::memcmp(header + offset, "HDDB", 4) != 0) return nullptr;
  return header + offset;
}

const std::uint8_t* NameRecord(const std::uint8_t* name_block, std::uint32_t index) {
  // The same limit bounds the loop in CheckBankNames; raising it here alone would reach records
  // that were not checked.
  if (index >= kNamedEntries) return nullptr;
  return name_block + plat::LoadLe32(name_block + 8) +
         static_cast<std::size_t>(index) * plat::LoadLe32(name_block + 12);
}

const char* EntryName(const std::uint8_t* header, std::uint32_t index) {
  // An index past the count or an unused slot has no name, even if a name record exists for it.
  if (EntryRecord(header, index) == nullptr) return nullptr;
  const std::uint8_t* block = NameBlock(header);
  if (block == nullptr) return nullptr;
  const std::uint8_t* record = NameRecord(block, index);
  if (record == nullptr) return nullptr;
  const std::uint32_t offset = plat::LoadLe32(record);
  return offset != 0 ? reinterpret_cast<const char*>(record + offset) : nullptr;
}

}  // namespace obsl::impl::se
