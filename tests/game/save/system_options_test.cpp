/*
 * Checks the options record on its own: the values a new one holds, what Set takes, folds or
 * ignores, and how Get reads it back. Numbered options, two-bit settings, flags and text fields
 * are reached through separate accessors but can share storage, so a value set through one is
 * often read through another. The stored form is checked by writing a record into a memory
 * archive, looking at fixed offsets, and loading it into a second record. Other cases cover
 * copying, the wiping of the credential and the caption tables.
 */
#include "game/save/system_options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "game/save/archive.h"
#include "game/save/system_config.h"

namespace {

// Options 0 to 68 are listed one by one; 69 and -1 lie outside and read as -1. Option 41 also
// reads -1, though it can be set.
TEST(SystemOptions, NewRecordDefaults) {
  const CSystemOptions o;
  for (int i = 0; i < CSystemOptions::kMusicSlots; ++i) EXPECT_EQ(o.GetMusicSlot(i), -1);
  EXPECT_TRUE(o.GetLegacyMap().empty());
  struct Case {
    int32_t n;
    int32_t value;
  };
  const Case cases[] = {
      {0, 1280 | 720 << 16},
      {1, 0},
      {2, 0},
      {3, 1},
      {4, 1},
      {5, 1},
      {6, 1},
      {7, 3},
      {8, 1},
      {9, 1},
      {10, 100},
      {11, 100},
      {12, 100},
      {13, 1},
      {14, 0},
      {15, 0},
      {16, 2},
      {17, 1},
      {18, 3},
      {19, 3},
      {20, 1},
      {21, 1},
      {22, 1},
      {23, 1},
      {24, 2},
      {25, 1},
      {26, 1},
      {27, 1},
      {28, 1},
      {29, 1},
      {30, 1},
      {31, 0},
      {32, 0},
      {33, 0},
      {34, 0},
      {35, 0},
      {36, 0},
      {37, 0},
      {38, 0},
      {39, 1},
      {40, 0},
      {41, -1},
      {42, 0},
      {43, 1},
      {44, 1},
      {45, 0},
      {46, 1},
      {47, 1},
      {48, 0},
      {49, 0},
      {50, 0},
      {51, 0},
      {52, 0},
      {53, 0},
      {54, 0},
      {55, 1},
      {56, 0},
      {57, 0},
      {58, 0},
      {59, 0},
      {60, 0},
      {61, 1},
      {62, 1},
      {63, 0},
      {64, 1},
      {65, 1},
      {66, 1},
      {67, 0},
      {68, 0},
      {69, -1},
      {-1, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(o.Get(c.n), c.value) << "option " << c.n;
  for (int n = 0; n <= 15; ++n) EXPECT_EQ(o.GetSetting2(n), n == 12 || n == 15 ? 0 : 1) << n;
}

// Width is the low 16 bits and height the high 16, so 1920 + 1080 * 65536 is 70780800 and splits
// back into 1920 and 1080.
TEST(SystemOptions, ScreenSizePacksWidthAndHeight) {
  CSystemOptions o;
  o.Set(0, 1920 + 1080 * 65536);
  EXPECT_EQ(o.GetWidth(), 1920);
  EXPECT_EQ(o.GetHeight(), 1080);
  EXPECT_EQ(o.Get(0), 1920 + 1080 * 65536);
}

TEST(SystemOptions, WindowModeMapsThreeChoices) {
  struct Case {
    int32_t set;
    int32_t get;
    bool windowed;
    bool noFrame;
  };
  const Case cases[] = {{2, 2, true, true},
                        {1, 1, true, false},
                        {0, 0, false, false},
                        {5, 0, false, false},
                        {-1, 0, false, false}};
  for (const Case& c : cases) {
    CSystemOptions o;
    // Starting from 2 shows that an unknown choice such as 5 falls to 0 and does not leave the
    // earlier mode in place.
    o.Set(30, 2);
    o.Set(30, c.set);
    EXPECT_EQ(o.Get(30), c.get) << c.set;
    EXPECT_EQ(o.IsWindowed(), c.windowed) << c.set;
    EXPECT_EQ(o.IsNoFrame(), c.noFrame) << c.set;
  }
}

TEST(SystemOptions, FirstBootIsSetOnly) {
  CSystemOptions o;
  o.Set(41, 1);
  EXPECT_TRUE(o.GetFlag(option_flag::kFirstBoot));
  EXPECT_EQ(o.Get(41), -1);
  o.Set(41, 0);
  EXPECT_FALSE(o.GetFlag(option_flag::kFirstBoot));
}

// Option 4 reads setting 14. Settings take two bits each, so setting 14 sits at bit 28 of the
// settings word, and only SetSetting2 changes it here.
TEST(SystemOptions, DifficultyFourIsReadOnlyThroughSet) {
  CSystemOptions o;
  const int32_t before = o.Get(4);
  o.Set(4, 3);
  EXPECT_EQ(o.Get(4), before);
  o.SetSetting2(14, 3);
  EXPECT_EQ(o.Get(4), 3);
  EXPECT_EQ(o.GetSettingsWord() >> 28 & 3u, 3u);
}

TEST(SystemOptions, QualityPresetRows) {
  struct Case {
    int32_t quality;
    int32_t values[10];  // 17, 20, 21, 22, 18, 19, 24, 57, 58, 59
  };
  const Case cases[] = {
      {0, {0, 0, 0, 0, 1, 1, 0, 0, 0, 0}},
      {1, {1, 1, 1, 1, 3, 3, 2, 0, 0, 0}},
      {2, {1, 1, 1, 1, 3, 3, 2, 1, 1, 1}},
      {7, {1, 1, 1, 1, 3, 3, 2, 1, 1, 1}},  // out of range takes the nearest row
  };
  const int32_t options[10] = {17, 20, 21, 22, 18, 19, 24, 57, 58, 59};
  for (const Case& c : cases) {
    CSystemOptions o;
    o.Set(13, c.quality);
    o.Set(23, 0);  // Fog Quality is not part of the preset
    // 4 appears in no row for option 18, so the preset must overwrite it. Option 23 starts at 1 in
    // a new record, so the 0 set above shows that the preset leaves it alone.
    o.Set(18, 4);
    o.ApplyQualityPreset();
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(o.Get(options[i]), c.values[i])
          << "quality " << c.quality << " option " << options[i];
    }
    EXPECT_EQ(o.Get(23), 0);
    EXPECT_EQ(o.Get(13), c.quality);
  }
}

// The copy constructor starts with an empty legacy map, while assignment keeps the map the target
// already had. Neither takes over the source's entry 3.
TEST(SystemOptions, CopyLeavesLegacyMapBehindAndKeepsTheRest) {
  CSystemOptions o;
  o.GetLegacyMap()[3] = {"entry", 9};
  o.Set(7, 2);
  o.SetAccountName("player");
  const CSystemOptions copy(o);
  EXPECT_TRUE(copy.GetLegacyMap().empty());
  EXPECT_EQ(copy.Get(7), 2);
  EXPECT_STREQ(copy.GetAccountName(), "player");
  CSystemOptions assigned;
  assigned.GetLegacyMap()[1] = {"kept", 1};
  assigned = o;
  EXPECT_EQ(assigned.GetLegacyMap().size(), 1u);
  EXPECT_EQ(assigned.GetLegacyMap().at(1).text, "kept");
}

// The last valid index and the first invalid one are tried in pairs: 75 and 76 for music, 1023 and
// 1024 for scenes, 33 and 34 for movies. Long text is cut, to 256 characters for the account name
// and 12 for the short text.
TEST(SystemOptions, BoundedAccessorsIgnoreOutOfRange) {
  CSystemOptions o;
  o.SetMusicSlot(76, 5);
  o.SetMusicSlot(-1, 5);
  o.SetMusicSlot(75, 5);
  EXPECT_EQ(o.GetMusicSlot(75), 5);
  EXPECT_EQ(o.GetMusicSlot(76), -1);
  o.SetScenePlayed(1023, true);
  o.SetScenePlayed(1024, true);
  EXPECT_TRUE(o.IsScenePlayed(1023));
  EXPECT_FALSE(o.IsScenePlayed(1024));
  o.SetMovieViewed(33, true);
  o.SetMovieViewed(34, true);
  EXPECT_TRUE(o.IsMovieViewed(33));
  EXPECT_FALSE(o.IsMovieViewed(34));
  o.SetHelpSeen(84, true);
  EXPECT_TRUE(o.IsHelpSeen(84));
  EXPECT_FALSE(o.IsHelpSeen(85));
  o.SetSortSetting(6, 9);
  EXPECT_EQ(o.GetSortSetting(6), 0);
  const std::string longText(300, 'a');
  o.SetAccountName(longText.c_str());
  EXPECT_EQ(std::strlen(o.GetAccountName()), 256u);
  o.SetShortText("0123456789abcdef");
  EXPECT_STREQ(o.GetShortText(), "0123456789ab");
}

// Buffer offsets are file offsets less 36, so 180 here is 216 in the file. The 76 music slots of 4
// bytes run from 180 to 484, and the flag word at 923 ends the 931 bytes.
TEST(SystemOptions, StoredFieldsTakeTheFileLayout) {
  CSystemOptions o;
  o.Set(2, 4);
  o.SetMusicSlot(0, 401);
  o.SetShortText("abc");
  o.SetPhotoOptionByte(1);
  o.SetFlagWord(0x0102030405060708ull);
  std::vector<uint8_t> bytes(2000);
  CArchive ar(38);
  ar.OpenFixedBuffer(bytes.data(), 2000, CArchive::kModeSave, false);
  o.TransferStoredFields(ar);
  ASSERT_EQ(ar.GetPosition(), 931);
  int32_t v = 0;
  std::memcpy(&v, &bytes[0], 4);
  EXPECT_EQ(v, 4);  // option 2 first
  std::memcpy(&v, &bytes[180], 4);
  EXPECT_EQ(v, 401);           // music slot 0 at file offset 216
  EXPECT_EQ(bytes[484], 'a');  // the 13-character field at 520
  EXPECT_EQ(bytes[497], 1);    // the photo byte at 533
  uint64_t flags = 0;
  std::memcpy(&flags, &bytes[923], 8);  // the flag word at 959
  EXPECT_EQ(flags, 0x0102030405060708ull);

  CSystemOptions back;
  CArchive in(38);
  // The load gets exactly 931 bytes, so reading even one more than was saved would raise the error
  // count.
  in.OpenFixedBuffer(bytes.data(), 931, CArchive::kModeLoad, false);
  back.TransferStoredFields(in);
  EXPECT_EQ(in.GetErrorCount(), 0);
  EXPECT_FALSE(back.StoredFieldsDiffer(o));
}

TEST(SystemOptions, CredentialIsWipedWhenTheRecordGoes) {
  alignas(CSystemOptions) unsigned char storage[sizeof(CSystemOptions)];
  // The record is built in a local byte array so that its memory can still be searched after the
  // destructor call.
  auto* o = new (storage) CSystemOptions();
  o->SetAccountCredential("wipe-me-please");
  const std::string needle = "wipe-me-please";
  const auto contains = [&] {
    return std::search(std::begin(storage), std::end(storage), needle.begin(), needle.end()) !=
           std::end(storage);
  };
  EXPECT_TRUE(contains());
  o->~CSystemOptions();
  EXPECT_FALSE(contains());
}

// An option or value without a caption gives an empty string, which callers can print without a
// null check.
TEST(SystemOptions, NamesAndValueLabels) {
  EXPECT_STREQ(GetOptionName(0), "Screen Size");
  EXPECT_STREQ(GetOptionName(64), "Regent\xD6s Whispers");
  EXPECT_STREQ(GetOptionName(41), "");
  EXPECT_STREQ(GetOptionName(69), "");
  // The value names come from the one option caption table.
  EXPECT_STREQ(GetOptionCaption(14, 0), "DirectX\xD2");
  EXPECT_STREQ(GetOptionCaption(30, 2), "No Frame");
  EXPECT_STREQ(GetOptionCaption(65, 3), "Extreme");
  EXPECT_STREQ(GetOptionCaption(65, 6), "Edit");
  EXPECT_STREQ(GetOptionCaption(65, 7), "");
  EXPECT_STREQ(GetOptionCaption(2, 5), "");
}

}  // namespace
