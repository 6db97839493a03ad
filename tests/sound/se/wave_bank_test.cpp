/*
 * Builds small wave banks in memory, puts them through CheckWaveBank and reads them back. A bank
 * is a header and a data block: the header's entry table leads to entry records, an entry to its
 * track records, and a track to its samples in the data block. The readers take bare pointers with
 * no size, so the tests check a bank before they read it. One test damages copies of a good bank,
 * and the last one fixes which odd banks must still pass.
 */
#include "sound/se/wave_bank.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "fixtures/sound/wave_bank_builder.h"
#include "platform/little_endian.h"

namespace obsl::impl::se {
namespace {

using fixtures::ConstantAdpcm;
using fixtures::ConstantPcm16;
using fixtures::WaveBankBuilder;
using fixtures::WaveBankImage;
using fixtures::WaveEntryDesc;
using fixtures::WaveTrackDesc;

// The default of 480 frames is 960 bytes of 16-bit mono, or 10 ms at 48 kHz.
// DamagedBanksAreRefused counts on it: its 480, 481 and 959 sit right at these limits, so a new
// default means new numbers there.
WaveTrackDesc PlainTrack(std::size_t frames = 480) {
  WaveTrackDesc track;
  track.data = ConstantPcm16(frames, 1000);
  return track;
}

WaveEntryDesc EntryOf(std::vector<WaveTrackDesc> tracks, std::string name = {}) {
  WaveEntryDesc entry;
  entry.tracks = std::move(tracks);
  entry.name = std::move(name);
  return entry;
}

std::int32_t Check(const WaveBankImage& bank) { return CheckWaveBank(bank.header, bank.data); }

TEST(WaveBank, HeaderFieldsAndTheOutputOfEachBus) {
  for (std::uint32_t bus = 0; bus <= 7; ++bus) {
    const WaveBankImage bank = WaveBankBuilder().Bus(bus).PriorityBias(7).Volume(0.5f).Build();
    ASSERT_EQ(Check(bank), 0);
    // Buses 1 to 4 map to outputs 3 to 6, and the others tested, 0 and 5 to 7, fall back to output
    // 1; bus 3, for example, gives 5.
    const std::uint8_t expected = bus >= 1 && bus <= 4 ? static_cast<std::uint8_t>(bus + 2) : 1;
    EXPECT_EQ(BankOutput(bank.header.data()), expected) << "bus " << bus;
    EXPECT_EQ(BankPriorityBias(bank.header.data()), 7);
    EXPECT_EQ(BankVolume(bank.header.data()), 0.5f);
  }
}

// An absent entry keeps its place, so "third" stays at index 2 and the count stays 3. EntryRecord
// gives null both for the hole at 1 and for index 3 past the end, so an index below the count
// still needs its pointer tested.
TEST(WaveBank, AZeroEntryOffsetIsAnAbsentEntryBetweenPresentOnes) {
  const WaveBankImage bank = WaveBankBuilder()
                                 .Entry(EntryOf({PlainTrack()}, "first"))
                                 .EmptyEntry()
                                 .Entry(EntryOf({PlainTrack(), PlainTrack(960)}, "third"))
                                 .Build();
  ASSERT_EQ(Check(bank), 0);
  const std::uint8_t* h = bank.header.data();
  EXPECT_EQ(EntryCount(h), 3);
  EXPECT_NE(EntryRecord(h, 0), nullptr);
  EXPECT_EQ(EntryRecord(h, 1), nullptr);
  EXPECT_NE(EntryRecord(h, 2), nullptr);
  EXPECT_EQ(EntryRecord(h, 3), nullptr);
  EXPECT_STREQ(EntryName(h, 0), "first");
  EXPECT_EQ(EntryName(h, 1), nullptr);
  EXPECT_STREQ(EntryName(h, 2), "third");
  EXPECT_EQ(ReadEntry(EntryRecord(h, 2)).track_count, 2);
  EXPECT_EQ(TrackRecord(EntryRecord(h, 2), 2), nullptr);
  EXPECT_FLOAT_EQ(EntrySeconds(EntryRecord(h, 2)), 0.02f);  // the longer track
  EXPECT_EQ(EntrySeconds(nullptr), 0.0f);
}

// With 200 entries, 128 and 130 are real entries; their null names come from the limit on names
// and not from a missing entry. Indices 127 and 128 stand on either side of that limit, and the
// bank as a whole is still accepted.
TEST(WaveBank, EntriesFrom128OnHaveNoName) {
  WaveBankBuilder builder;
  for (int i = 0; i < 200; ++i)
    builder.Entry(EntryOf({PlainTrack(8)}, "entry" + std::to_string(i)));
  const WaveBankImage bank = builder.Build();
  ASSERT_EQ(Check(bank), 0);
  EXPECT_STREQ(EntryName(bank.header.data(), 0), "entry0");
  EXPECT_STREQ(EntryName(bank.header.data(), 127), "entry127");
  EXPECT_EQ(EntryName(bank.header.data(), 128), nullptr);
  EXPECT_EQ(EntryName(bank.header.data(), 130), nullptr);
  EXPECT_EQ(NameRecord(NameBlock(bank.header.data()), 130), nullptr);
}

TEST(WaveBank, ABankWithoutANameBlockHasNoNames) {
  WaveBankImage bank = WaveBankBuilder().Entry(EntryOf({PlainTrack()})).Build();
  ASSERT_EQ(Check(bank), 0);
  EXPECT_EQ(NameBlock(bank.header.data()), nullptr);
  EXPECT_EQ(EntryName(bank.header.data(), 0), nullptr);
  // An offset to bytes inside the header that are no "HDDB" means no names either.
  plat::StoreLe32(bank.header.data() + 20, 24);
  // Offset 24 is the start of the entry table. An offset to other bytes inside the header only
  // loses the names; a name block that runs over the header's end makes the whole bank fail, as
  // DamagedBanksAreRefused shows.
  ASSERT_EQ(Check(bank), 0);
  EXPECT_EQ(NameBlock(bank.header.data()), nullptr);
}

TEST(WaveBank, ALoopWithAPlayLengthIsNoEndlessLoop) {
  struct LoopCase {
    std::uint16_t flags;
    std::uint32_t play_length;
    bool endless;
  };
  // The entry's loop flag alone does not decide: with a play length of 500 the loop is not
  // endless, with length 0 it is. Length 0 without the flag is no endless loop either.
  for (const LoopCase c :
       {LoopCase{0x0001, 500, false}, LoopCase{0x0001, 0, true}, LoopCase{0x0000, 0, false}}) {
    WaveEntryDesc entry = EntryOf({PlainTrack()});
    entry.flags = c.flags;
    entry.play_length = c.play_length;
    const WaveBankImage bank = WaveBankBuilder().Entry(entry).Build();
    ASSERT_EQ(Check(bank), 0);
    EXPECT_EQ(LoopsEndlessly(ReadEntry(EntryRecord(bank.header.data(), 0))), c.endless)
        << c.flags << " " << c.play_length;
  }
}

TEST(WaveBank, AnEntryMayPlaceItsOwnTrackTable) {
  WaveEntryDesc entry = EntryOf({PlainTrack(100), PlainTrack(200)});
  // This flag makes the entry's own table offset and record size count. Track i then lies at
  // table_offset + i * track_record_size from the entry, so track 1 is at 64 + 80 = 144.
  entry.flags = kEntryTrackTable;
  entry.table_offset = 64;
  entry.track_record_size = 80;
  entry.tracks[1].pan_x = -0.5f;
  entry.tracks[1].variation = 3;
  const WaveBankImage bank = WaveBankBuilder().Entry(entry).Build();
  ASSERT_EQ(Check(bank), 0);
  const std::uint8_t* e = EntryRecord(bank.header.data(), 0);
  EXPECT_EQ(TrackRecord(e, 1) - e, 64 + 80);
  const SWaveTrack second = ReadTrack(TrackRecord(e, 1));
  EXPECT_EQ(second.length, 200u);
  EXPECT_EQ(second.pan_x, -0.5f);
  EXPECT_EQ(second.variation, 3);
  EXPECT_EQ(second.data_offset, 200u);  // after the first track's 100 frames
}

TEST(WaveBank, TrackFormatsAsTheVoiceIsMadeWith) {
  WaveTrackDesc quad = PlainTrack();
  quad.channels = 4;
  const WaveBankImage bank = WaveBankBuilder().Entry(EntryOf({quad})).Build();
  ASSERT_EQ(Check(bank), 0);
  const SWaveTrack track = ReadTrack(TrackRecord(EntryRecord(bank.header.data(), 0), 0));
  UTrackFormat format;
  ASSERT_TRUE(BuildTrackFormat(track, &format));
  EXPECT_EQ(format.base.wFormatTag, plat::audio::WAVE_FORMAT_EXTENSIBLE);
  // 0x33 is front left and right (0x3) plus back left and right (0x30).
  EXPECT_EQ(format.extensible.dwChannelMask, 0x33u);
  EXPECT_EQ(format.base.nBlockAlign, 8);

  SWaveTrack adpcm{};
  // The format word holds the rate in its low bits, the codec from bit 20 and the channel count
  // from bit 24: here 22,050 Hz, ADPCM, mono. A mono block of 36 bytes has a 7-byte header with
  // two samples in it, then two samples a byte: (36 - 7) * 2 + 2 = 60.
  adpcm.format = 22'050u | 1u << 20 | 1u << 24;
  adpcm.adpcm_block_size = 36;
  adpcm.adpcm_samples_per_block = 60;
  ASSERT_TRUE(BuildTrackFormat(adpcm, &format));
  EXPECT_EQ(format.base.wFormatTag, plat::audio::WAVE_FORMAT_ADPCM);
  EXPECT_EQ(format.adpcm.wSamplesPerBlock, 60);
  // 13,230 bytes a second. The product comes first because 22,050 / 60 is 367.5 and integer
  // division would lose the half.
  EXPECT_EQ(format.base.nAvgBytesPerSec, 36u * 22'050u / 60u);
  adpcm.format = 22'050u | 2u << 20 | 1u << 24;
  EXPECT_FALSE(BuildTrackFormat(adpcm, &format));
}

// Every damage a registered bank could carry, each refused before the mixer reads anything.
TEST(WaveBank, DamagedBanksAreRefused) {
  // Each case edits its own copy of one good bank. A header whose first four bytes are cut or
  // wrong gives kObslWrongBankMagic; every other case gives -5.
  struct DamageCase {
    const char* what;
    std::function<void(WaveBankImage&)> damage;
    std::int32_t result;
  };
  const auto put32 = [](std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t v) {
    plat::StoreLe32(bytes.data() + at, v);
  };
  const std::uint32_t track0 = 44;  // the first track record from its entry
  // Two of the cases aim at sums that wrap in 32 bits. Entry offset 0xFFFFFFF0 plus 44 bytes comes
  // to 28, and data offset 0xFFFFFFFF plus 960 bytes comes to 959; both would look in range if the
  // check added in 32 bits.
  const DamageCase cases[] = {
      {"wrong magic", [](WaveBankImage& b) { b.header[3] = '3'; }, kObslWrongBankMagic},
      {"three bytes", [](WaveBankImage& b) { b.header.resize(3); }, kObslWrongBankMagic},
      {"header cut in the fixed fields", [](WaveBankImage& b) { b.header.resize(20); }, -5},
      {"entry table past the header",
       [&](WaveBankImage& b) { plat::StoreLe16(b.header.data() + 6, 60'000); }, -5},
      {"entry offset past the header",
       [&](WaveBankImage& b) { put32(b.header, 24, static_cast<std::uint32_t>(b.header.size())); },
       -5},
      {"entry record cut by the header end",
       [&](WaveBankImage& b) {
         // Leaves 40 bytes, 4 short of the 44 that come before an entry's first track record.
         put32(b.header, 24, static_cast<std::uint32_t>(b.header.size() - 40));
       },
       -5},
      {"entry offset near 2^32", [&](WaveBankImage& b) { put32(b.header, 24, 0xFFFFFFF0u); }, -5},
      {"track table past the header",
       [&](WaveBankImage& b) { b.header[b.entry_offsets[0] + 3] = 200; }, -5},
      {"own table offset past the header",
       [&](WaveBankImage& b) {
         plat::StoreLe16(b.header.data() + b.entry_offsets[0], kEntryTrackTable);
         plat::StoreLe16(b.header.data() + b.entry_offsets[0] + 44, 0xFFF0);
         plat::StoreLe16(b.header.data() + b.entry_offsets[0] + 46, 72);
       },
       -5},
      {"own track records of 8 bytes",
       [&](WaveBankImage& b) {
         plat::StoreLe16(b.header.data() + b.entry_offsets[0], kEntryTrackTable);
         plat::StoreLe16(b.header.data() + b.entry_offsets[0] + 44, 44);
         plat::StoreLe16(b.header.data() + b.entry_offsets[0] + 46, 8);
       },
       -5},
      {"samples past the data block",
       [&](WaveBankImage& b) { put32(b.header, b.entry_offsets[0] + track0 + 16, 2); }, -5},
      {"sample size past the data block",
       [&](WaveBankImage& b) { put32(b.header, b.entry_offsets[0] + track0 + 20, 0xFFFFFFFEu); },
       -5},
      {"data offset wrapping",
       [&](WaveBankImage& b) { put32(b.header, b.entry_offsets[0] + track0 + 16, 0xFFFFFFFFu); },
       -5},
      {"no samples",
       [&](WaveBankImage& b) { put32(b.header, b.entry_offsets[0] + track0 + 20, 0); }, -5},
      {"length beyond the samples",
       [&](WaveBankImage& b) { put32(b.header, b.entry_offsets[0] + track0 + 12, 481); }, -5},
      {"loop start at the length",
       [&](WaveBankImage& b) {
         b.header[b.entry_offsets[0] + track0 + 28] = kTrackLoops;
         put32(b.header, b.entry_offsets[0] + track0 + 24, 480);
       },
       -5},
      {"codec 2",
       [&](WaveBankImage& b) {
         put32(b.header, b.entry_offsets[0] + track0, 48'000u | 2u << 20 | 1u << 24);
       },
       -5},
      {"no channels",
       [&](WaveBankImage& b) { put32(b.header, b.entry_offsets[0] + track0, 48'000u); }, -5},
      {"13 channels",
       [&](WaveBankImage& b) { put32(b.header, b.entry_offsets[0] + track0, 48'000u | 13u << 24); },
       -5},
      {"rate 500 Hz",
       [&](WaveBankImage& b) { put32(b.header, b.entry_offsets[0] + track0, 500u | 1u << 24); },
       -5},
      {"odd byte count",
       [&](WaveBankImage& b) { put32(b.header, b.entry_offsets[0] + track0 + 20, 959); }, -5},
      {"ADPCM with a wrong samples-per-block",
       [&](WaveBankImage& b) {
         const std::size_t t = b.entry_offsets[0] + track0;
         put32(b.header, t, 48'000u | 1u << 20 | 1u << 24);
         plat::StoreLe16(b.header.data() + t + 4, 64);
         // A 64-byte mono block holds (64 - 7) * 2 + 2 = 116 frames, so 100 does not agree with
         // the block size.
         plat::StoreLe16(b.header.data() + t + 6, 100);
         put32(b.header, t + 12, 100);
       },
       -5},
      {"name block past the header",
       [&](WaveBankImage& b) {
         put32(b.header, 20, static_cast<std::uint32_t>(b.header.size() - 8));
       },
       -5},
      {"name records past the header",
       [&](WaveBankImage& b) { put32(b.header, b.name_block_offset + 8, 0x7FFFFFFF); }, -5},
      {"name records of 2 bytes",
       [&](WaveBankImage& b) { put32(b.header, b.name_block_offset + 12, 2); }, -5},
      {"name past the header",
       [&](WaveBankImage& b) { put32(b.header, b.name_block_offset + 16, 0x10000); }, -5},
      {"name without its zero",
       [&](WaveBankImage& b) {
         b.header.pop_back();  // the last name's terminator
       },
       -5},
  };
  // The entry needs a name, or there would be no name block for the name cases to damage.
  WaveEntryDesc entry = EntryOf({PlainTrack()}, "only");
  const WaveBankImage good = WaveBankBuilder().Entry(entry).Build();
  // Without this, a bank refused for some other reason would make the -5 cases pass.
  ASSERT_EQ(Check(good), 0);
  for (const DamageCase& c : cases) {
    WaveBankImage bank = good;
    c.damage(bank);
    EXPECT_EQ(Check(bank), c.result) << c.what;
  }
}

TEST(WaveBank, UsableOddFormsAreAccepted) {
  WaveTrackDesc adpcm;
  adpcm.codec = 1;
  adpcm.adpcm_block_size = 64;
  adpcm.adpcm_samples_per_block = fixtures::AdpcmFramesPerBlock(64);
  adpcm.data = ConstantAdpcm(3, 64, 500);
  WaveTrackDesc looped = PlainTrack();
  looped.flags = kTrackLoops;
  // The last frame, so the loop is one frame long; 480 would be refused.
  looped.loop_start = 479;
  WaveTrackDesc shorter = PlainTrack();
  shorter.length = 0;  // plays nothing, reads nothing
  WaveEntryDesc no_tracks;
  no_tracks.track_count = 0;
  const WaveBankImage bank =
      WaveBankBuilder().Entry(EntryOf({adpcm, looped, shorter})).Entry(no_tracks).Names(8).Build();
  EXPECT_EQ(Check(bank), 0);
  // Three blocks of 116 frames, 348 in all.
  EXPECT_EQ(ReadTrack(TrackRecord(EntryRecord(bank.header.data(), 0), 0)).length, 3u * 116u);
}

}  // namespace
}  // namespace obsl::impl::se
