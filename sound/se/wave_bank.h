// Wave banks "OWB2": a header block of entries (the sounds a game asks for) and their tracks
// (recorded waves), with an optional "HDDB" name block, and a data block of samples the
// tracks point into. CheckWaveBank proves, before a bank is registered, that every lookup
// below stays inside the two blocks and that every track has a format the mixer plays; the
// lookups then only check indices against counts. All numbers are little-endian and read at
// any alignment.
#pragma once

#include <cstdint>
#include <span>

#include "platform/audio/wave_format.h"

namespace obsl::impl::se {

// The result of a header whose first four bytes are not "OWB2".
inline constexpr std::int32_t kObslWrongBankMagic = -11;

inline constexpr std::uint32_t kBankHeaderSize = 24;  // the fixed fields before the entry table
inline constexpr std::uint32_t kEntryFixedSize = 44;  // the entry fields before a default table
inline constexpr std::uint32_t kEntryTableFieldsSize = 48;  // with the table fields (0x4000)
inline constexpr std::uint32_t kTrackRecordSize = 72;
inline constexpr std::uint32_t kNameBlockHeaderSize = 16;
inline constexpr std::uint32_t kNamedEntries = 128;  // names exist for entries 0..127 only

// Entry flags.
inline constexpr std::uint16_t kEntryLoops = 0x0001;
inline constexpr std::uint16_t kEntryKeepOld = 0x0010;
inline constexpr std::uint16_t kEntryOneVariation = 0x0020;
inline constexpr std::uint16_t kEntrySpread3D = 0x0040;
inline constexpr std::uint16_t kEntryVariationMode = 0x3000;
inline constexpr std::uint16_t kEntryTrackTable = 0x4000;

// Variation modes (entry flags 0x3000).
inline constexpr std::uint16_t kVariationRandom = 0x0000;
inline constexpr std::uint16_t kVariationRandomNoRepeat = 0x1000;
inline constexpr std::uint16_t kVariationSequence = 0x2000;
inline constexpr std::uint16_t kVariationFirst = 0x3000;

// Track flags.
inline constexpr std::uint8_t kTrackLoops = 0x01;
inline constexpr std::uint8_t kTrackSharedRandom = 0x10;  // one factor for volume and pitch
inline constexpr std::uint8_t kTrackIgnoresPan = 0x20;    // 2D: the sound's own pan is not added
inline constexpr std::uint8_t kTrackSpread = 0x40;

// Track codecs (format bits 20..23).
inline constexpr std::uint32_t kCodecPcm16 = 0;
inline constexpr std::uint32_t kCodecAdpcm = 1;

// An entry record, decoded; the track table position and record size are resolved by flag
// 0x4000.
struct SWaveEntry {
  std::uint16_t flags;
  std::uint8_t priority;
  std::uint8_t track_count;
  std::uint8_t instance_limit;
  std::uint8_t group;
  std::uint8_t group_limit;
  std::uint8_t variation_count;
  float inner_distance;
  float outer_distance;
  std::uint32_t parameter_3d;
  std::uint32_t play_length;
  std::uint32_t play_length_range;
  std::uint32_t fade_in;
  std::uint32_t fade_in_range;
  std::uint32_t release;
  std::uint32_t release_range;
  std::uint32_t table_offset;
  std::uint32_t track_size;
};

// A track record, decoded.
struct SWaveTrack {
  std::uint32_t format;  // rate bits 0..19, codec bits 20..23, channels bits 24..31
  std::uint16_t adpcm_block_size;
  std::uint16_t adpcm_samples_per_block;
  std::uint32_t channel_mask;
  std::uint32_t length;  // sample frames, also the loop end
  std::uint32_t data_offset;
  std::uint32_t data_size;
  std::uint32_t loop_start;
  std::uint8_t flags;
  std::uint8_t variation;  // bits 0..4
  std::uint8_t lfe_percent;
  std::uint8_t send_percent;
  float volume;
  float volume_range;
  float pitch;
  float pitch_range;
  float pan_x;
  float pan_y;
  std::uint32_t cutoff;
  std::uint32_t cutoff_range;
  std::uint32_t delay;
  std::uint32_t delay_range;
};

// A track's wave format as the voice is created with: PCM (extensible when it carries a mask)
// or MS-ADPCM.
union UTrackFormat {
  plat::audio::WAVEFORMATEX base;
  plat::audio::WAVEFORMATEXTENSIBLE extensible;
  plat::audio::ADPCMWAVEFORMAT adpcm;
};

// 0 for a bank whose every entry, track table and name record lies inside the header block,
// whose every track's samples lie inside the data block, and whose every track has a format
// the mixer plays (and a loop inside its length); kObslWrongBankMagic without "OWB2";
// kObslInvalidArgument (-5) for anything else.
std::int32_t CheckWaveBank(std::span<const std::uint8_t> header,
                           std::span<const std::uint8_t> data);

// Header lookups.
bool IsBank(const std::uint8_t* header);
// Bus 1..4 give outputs 3..6; any other value output 1.
std::uint8_t BankOutput(const std::uint8_t* header);
std::uint8_t BankPriorityBias(const std::uint8_t* header);
std::uint16_t EntryCount(const std::uint8_t* header);
float BankVolume(const std::uint8_t* header);
// Null for an index at or above the entry count and for an offset of 0.
const std::uint8_t* EntryRecord(const std::uint8_t* header, std::uint32_t index);

SWaveEntry ReadEntry(const std::uint8_t* entry);
// Null for an index at or above the track count.
const std::uint8_t* TrackRecord(const std::uint8_t* entry, std::uint32_t index);
SWaveTrack ReadTrack(const std::uint8_t* track);

constexpr std::uint32_t SampleRate(const SWaveTrack& t) { return t.format & 0xFFFFFu; }
constexpr std::uint32_t Codec(const SWaveTrack& t) { return (t.format >> 20) & 0xFu; }
constexpr std::uint32_t Channels(const SWaveTrack& t) { return t.format >> 24; }
// The mask a track plays with: its own, or the default of 4 (0x33) and 6 (0x60F) channels.
std::uint32_t TrackChannelMask(const SWaveTrack& track);
// False for a codec other than 16-bit PCM and MS-ADPCM.
bool BuildTrackFormat(const SWaveTrack& track, UTrackFormat* format);

float TrackSeconds(const SWaveTrack& track);
// The longest track's seconds; 0 for a null entry.
float EntrySeconds(const std::uint8_t* entry);
constexpr bool LoopsEndlessly(const SWaveEntry& e) {
  return (e.flags & kEntryLoops) != 0 && e.play_length == 0;
}

// Null unless the offset is not 0 and the block there starts with "HDDB".
const std::uint8_t* NameBlock(const std::uint8_t* header);
// Null for entry indices of 128 and above.
const std::uint8_t* NameRecord(const std::uint8_t* name_block, std::uint32_t index);
// Null for an invalid entry, no name block or a name offset of 0.
const char* EntryName(const std::uint8_t* header, std::uint32_t index);

}  // namespace obsl::impl::se
