// The registered-officer record and its entry block: new and unset states, the byte layout
// as written, the older versions, and hostile blocks.
#include "game/save/edit_bushou_data.h"

#include <gtest/gtest.h>

#include <limits>

#include "fixtures/save/edit_data_builder.h"
#include "game/save/archive.h"
#include "game/save/edit_bushou_entry.h"

namespace {

using fixtures::EditBytes;
using fixtures::EditRecordDesc;

// Pushes blocks of bytes through an archive and an entry and compares the record that comes out,
// or the refusal, with what the block should give. The fixtures turn an EditRecordDesc into a
// block, ReadEntryBytes loads it, and WrittenEntryBytes saves a record back to bytes, so both
// directions can be held against the same block. EveryFieldOffDefault feeds the round trip and the
// version cases; the tests of hostile blocks start from a plain description and spoil single
// values. The last test checks how names become file names.
EditBytes WrittenEntryBytes(const CEditBushouData& record) {
  std::vector<std::uint8_t> buffer(4096);
  CArchive archive;
  archive.OpenFixedBuffer(buffer.data(), static_cast<std::int32_t>(buffer.size()),
                          CArchive::kModeSave, false);
  CEditBushouEntry entry(std::make_unique<CEditBushouData>(record));
  EXPECT_TRUE(entry.Serialize(archive, "C:\\nowhere"));
  // The write position is the length of the block. Without this cut the comparison with a built
  // block would fail on the unused rest of the 4096 bytes.
  buffer.resize(static_cast<std::size_t>(archive.GetPosition()));
  return buffer;
}

// Reads one entry block; null when the entry refuses it.
std::unique_ptr<CEditBushouEntry> ReadEntryBytes(EditBytes bytes) {
  CArchive archive;
  archive.OpenFixedBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                          CArchive::kModeLoad, false);
  auto entry = std::make_unique<CEditBushouEntry>();
  if (!entry->Serialize(archive)) return nullptr;
  return entry;
}

EditRecordDesc EveryFieldOffDefault() {
  EditRecordDesc s;
  s.family = "Takanori";
  s.familyReading = "taka";
  s.given = "Shigemasa";
  s.givenReading = "shige";
  s.biography = "A test officer.";
  s.male = 0;
  s.kaoId = 8030;
  s.birth = 1530;
  s.death = 1601;
  s.attrA = 3;
  s.attrB = 2;
  s.father = 10004;
  s.attrD = 12;
  s.lea = 91;
  s.val = 22;
  s.intel = 33;
  s.pol = 44;
  // The lists hold 3, 0 and 2 elements, which are the 5 four-byte elements in the round trip's
  // expected size. The empty one checks that a count of zero is read and written.
  s.list3 = {5, 6, 7};
  s.list1 = {};
  s.list2 = {10001, 17};
  s.attrE = 9;
  s.location = 41;
  s.status = 3;
  s.editId = 10002;
  s.enabled = 0;
  s.voice = 12;
  // 0xFFFF stands for no senpou: the round trip expects a null pointer after reading, and 0xFFFF
  // again when that null is written.
  s.senpou = 0xFFFF;
  s.sourceId = 1915;
  s.attrC = 4;
  s.tier = 2;
  s.tenet = 75;
  s.reqLoyalty = 12;
  s.ideals = 5;
  s.debut = 1546;
  s.attrF = 1;
  s.growth = 20;
  s.relative = 10007;
  // Each slot gets a value tied to its index, so a table read from a shifted offset shows:
  // location slot 39 must hold 117 and trait slot 19 must hold 133.
  for (std::size_t n = 0; n < 40; ++n) {
    s.scenarioLocation[n] = static_cast<std::int32_t>(n * 3);
    s.scenarioStatus[n] = static_cast<std::int32_t>(n % 9);
  }
  for (std::size_t i = 0; i < 20; ++i) s.traits[i] = static_cast<std::int32_t>(i * 7);
  return s;
}

TEST(EditBushouDataTest, NewAndUnsetStatesHoldTheirYearsAndSlots) {
  CEditBushouData record;
  EXPECT_EQ(record.deathYear, 1578);
  EXPECT_EQ(record.debutYear, 1534);
  EXPECT_EQ(record.lifespan, 60);
  for (std::size_t n = 0; n < 40; ++n) {
    EXPECT_EQ(record.scenarioStatus[n], 7);
    EXPECT_EQ(record.scenarioLocation[n], 39);
  }
  record.ResetToEmpty();
  EXPECT_EQ(record.deathYear, 1578);
  EXPECT_EQ(record.kaoId, 0);
  EXPECT_EQ(record.enabled, 0);
  record.birthYear = 1550;
  // Both the birth and the death year count, so a lifespan of 1 puts the death in the birth year:
  // 1550 + 1 - 1 = 1550.
  record.SetLifespan(1);
  EXPECT_EQ(record.deathYear, 1550);
  // Twenty letters go in and fourteen are kept. Building a std::string from the field also needs
  // the terminator to be there.
  record.SetFamilyName("ABCDEFGHIJKLMNOPQRST");
  EXPECT_EQ(std::string(record.familyName), "ABCDEFGHIJKLMN");
}

TEST(EditBushouDataTest, EveryFieldRoundTripsAndIsWrittenInTheFileLayout) {
  const EditRecordDesc desc = EveryFieldOffDefault();
  const EditBytes built = fixtures::EditEntryBlock(desc);
  ASSERT_EQ(built.size(), 36u + 796u + 5u * 4u);  // 36-byte head, record, 5 list elements

  std::unique_ptr<CEditBushouEntry> entry = ReadEntryBytes(built);
  ASSERT_NE(entry, nullptr);
  const CEditBushouData& read = *entry->GetRecord();
  EXPECT_EQ(read.JoinedName(), "TakanoriShigemasa");
  EXPECT_EQ(read.lifespan, 1601 - 1530 + 1);
  EXPECT_EQ(read.list3, (std::vector<std::int32_t>{5, 6, 7}));
  EXPECT_TRUE(read.list1.empty());
  EXPECT_EQ(read.list2, (std::vector<std::int32_t>{10001, 17}));
  EXPECT_EQ(read.tier, 2);
  EXPECT_EQ(read.relative, 10007);
  EXPECT_EQ(read.scenarioLocation[39], 117);
  EXPECT_EQ(read.tokusei[19], 133);
  EXPECT_EQ(read.senpou, nullptr);

  // The bytes are compared with the fixture's block and not only read again: a reader and a writer
  // that swapped the same two fields would still agree with each other.
  EXPECT_EQ(WrittenEntryBytes(read), built);
  std::unique_ptr<CEditBushouEntry> again = ReadEntryBytes(WrittenEntryBytes(read));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(*again->GetRecord(), read);
}

TEST(EditBushouDataTest, OlderVersionsFillWhatTheirBlocksLack) {
  struct Case {
    std::int32_t version;
    std::int32_t lea;
    std::int32_t storedTier;
    std::int32_t tier;
  };
  // Below version 9 the stored tier is ignored and derived from the abilities: 90 gives 3, 89
  // gives 2, 60 gives 1 and 59 gives 0, whatever storedTier says. From version 9 the stored value
  // counts, so 95 with a stored 1 stays 1.
  const Case cases[] = {
      {7, 90, 0, 3}, {8, 89, 0, 2}, {8, 60, 3, 1}, {8, 59, 3, 0}, {9, 95, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version * 1000 + c.lea);
    EditRecordDesc desc = EveryFieldOffDefault();
    desc.lea = c.lea;
    // With the other three at 10, lea is the highest ability, and it alone separates the cases.
    desc.val = desc.intel = desc.pol = 10;
    desc.tier = c.storedTier;
    desc.father = 1217;
    fixtures::EditEntryHead head;
    head.version = c.version;
    std::unique_ptr<CEditBushouEntry> entry = ReadEntryBytes(fixtures::EditEntryBlock(desc, head));
    ASSERT_NE(entry, nullptr);
    const CEditBushouData& read = *entry->GetRecord();
    EXPECT_EQ(read.tier, c.tier);
    // A version 7 record keeps a new record's scenario tables and traits, although the description
    // fills them, and its father id is translated, 1217 becoming 1855. From version 8 on, 1217 is
    // taken as it stands.
    if (c.version < 8) {
      const CEditBushouData fresh;
      EXPECT_EQ(read.father, 1855);
      EXPECT_EQ(read.relative, -1);
      EXPECT_EQ(read.scenarioStatus, fresh.scenarioStatus);
      EXPECT_EQ(read.scenarioLocation, fresh.scenarioLocation);
      EXPECT_EQ(read.tokusei, fresh.tokusei);
    } else {
      EXPECT_EQ(read.father, 1217);
      EXPECT_EQ(read.relative, 10007);
    }
  }
}

TEST(EditBushouDataTest, EntryExtensionsAreSkipped) {
  fixtures::EditEntryHead head;
  // The two extensions differ in length, so skipping a wrong number of bytes would start the
  // record at a wrong offset and spoil the name.
  head.firstExtension = {1, 2, 3, 4, 5};
  head.secondExtension = {6, 7, 8};
  EditRecordDesc desc;
  desc.family = "Ext";
  std::unique_ptr<CEditBushouEntry> entry = ReadEntryBytes(fixtures::EditEntryBlock(desc, head));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->GetRecord()->JoinedName(), "Ext");

  head = {};
  head.firstExtensionPresent = 0;
  head.magic = fixtures::kEditBaseEntryMagic;
  entry = ReadEntryBytes(fixtures::EditEntryBlock(desc, head));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->GetRecord()->JoinedName(), "Ext");
}

TEST(EditBushouDataTest, HostileBlocksAreRefusedOrBroughtIntoRange) {
  EditRecordDesc desc;
  desc.family = "ABCDEFGHIJKLMNO";
  desc.unterminatedFamily = true;
  desc.sourceId = 5000;
  desc.father = 9000;
  desc.relative = -7;
  desc.traits[0] = 300;
  desc.traits[1] = 12;
  desc.ideals = 0xFF;
  desc.voice = 40;
  desc.status = 77;
  desc.scenarioLocation[3] = 5000;
  desc.reqLoyalty = 99;
  desc.tier = 9;
  desc.editId = 123;
  desc.kaoId = -5;
  desc.male = 0;
  std::unique_ptr<CEditBushouEntry> entry = ReadEntryBytes(fixtures::EditEntryBlock(desc));
  // Values out of range do not refuse the entry. They are replaced one by one, so trait 300
  // becomes -1 while the 12 beside it stays.
  ASSERT_NE(entry, nullptr);
  const CEditBushouData& read = *entry->GetRecord();
  EXPECT_EQ(std::string(read.familyName), "ABCDEFGHIJKLMN");
  EXPECT_EQ(read.sourceId, -1);
  EXPECT_EQ(read.father, -1);
  EXPECT_EQ(read.relative, -1);
  EXPECT_EQ(read.tokusei[0], -1);
  EXPECT_EQ(read.tokusei[1], 12);
  EXPECT_EQ(read.ideals, 0);
  EXPECT_EQ(read.voiceType, 6);
  // The replacements 7 and 39 are the values a new record's scenario slots hold, while a
  // reqLoyalty of 99 comes down to 15.
  EXPECT_EQ(read.currentStatus, 7);
  EXPECT_EQ(read.scenarioLocation[3], 39);
  EXPECT_EQ(read.reqLoyalty, 15);
  EXPECT_EQ(read.tier, 0);
  EXPECT_EQ(read.editId, -1);
  EXPECT_EQ(read.kaoId, 8024);
}

TEST(EditBushouDataTest, ListCountsBeyondTheDataAndCutBlocksFailTheEntry) {
  EditRecordDesc desc;
  desc.family = "Count";
  // At four bytes an element this count would need about 8 GB, and the block holds no element for
  // it.
  desc.list1CountOverride = 0x7FFFFFFF;
  EXPECT_EQ(ReadEntryBytes(fixtures::EditEntryBlock(desc)), nullptr);
  // Here all 1001 elements are really in the block, so only a limit on the count itself can refuse
  // it.
  desc.list1CountOverride = 1001;
  desc.list1.assign(1001, 3);
  EXPECT_EQ(ReadEntryBytes(fixtures::EditEntryBlock(desc)), nullptr);

  EditRecordDesc whole;
  whole.family = "Cut";
  EditBytes bytes = fixtures::EditEntryBlock(whole);
  // The cuts fall inside the 36-byte head, four bytes into the record, and just before the last
  // byte.
  for (const std::size_t keep : {std::size_t{10}, std::size_t{40}, bytes.size() - 1}) {
    EditBytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(keep));
    EXPECT_EQ(ReadEntryBytes(cut), nullptr) << keep;
  }
  fixtures::EditEntryHead head;
  head.secondExtension.assign(4, 0);
  bytes = fixtures::EditEntryBlock(whole, head);
  // A second extension claiming more bytes than the block holds.
  bytes[32] = 0xFF;
  bytes[33] = 0xFF;
  EXPECT_EQ(ReadEntryBytes(bytes), nullptr);
}

// A world officer keeps his years in 16 bits and his active year is 15 years after his
// birth: a record with a year outside -32768..32752 is refused, read whole (the archive stays
// healthy, so a store reads on), and no lifespan is computed from its years.
TEST(EditBushouDataTest, YearsNoOfficerHoldsAreRefusedAfterTheWholeBlock) {
  struct Case {
    const char* what;
    std::int32_t birth, death, debut;
    bool accepted;
  };
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  // The upper bound comes from the active year: 32752 + 15 = 32767 still fits 16 bits, and a birth
  // in 32753 would give 32768. The death and the debut year are tested on their own, each beside
  // valid years.
  const Case kCases[] = {
      {"the lowest and the highest years held", -32768, 32752, 32752, true},
      {"an unset record", -1, 1578, -1, true},
      {"a lifespan beyond int32", kMin, kMax, 1534, false},
      {"a birth after the last year", 32753, 32760, 32760, false},
      {"a death before the first year", 1519, -32769, 1534, false},
      {"an active year beyond 16 bits", 1519, 1578, 40000, false},
  };
  for (const Case& c : kCases) {
    EditRecordDesc desc;
    desc.family = "Years";
    desc.birth = c.birth;
    desc.death = c.death;
    desc.debut = c.debut;
    EditBytes bytes = fixtures::EditEntryBlock(desc);
    // The archive is opened here and not through ReadEntryBytes, because its state after a refusal
    // is part of the test: with nothing remaining, a next entry would start at the right byte.
    CArchive archive;
    archive.OpenFixedBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                            CArchive::kModeLoad, false);
    CEditBushouEntry entry;
    EXPECT_EQ(entry.Serialize(archive), c.accepted) << c.what;
    EXPECT_TRUE(archive.IsHealthy()) << c.what;
    EXPECT_EQ(archive.GetRemaining(), 0) << c.what;
    // Only accepted years may enter this sum: with kMin and kMax it would itself overflow. The
    // widest accepted case gives 32752 + 32768 + 1 = 65521.
    if (c.accepted) EXPECT_EQ(entry.GetRecord()->lifespan, c.death - c.birth + 1) << c.what;
  }
}

TEST(EditBushouDataTest, PlayerTextBecomesASafeFileName) {
  // Separators, wildcards and control characters become underscores, leading dots and trailing
  // dots or blanks go, and dots inside stay. When nothing is left, as with three dots, the stem is
  // one underscore.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"TakedaShingen", "TakedaShingen"},
      {"..\\..\\x:", "_.._x_"},
      {"a/b*c?d\"e<f>g|h", "a_b_c_d_e_f_g_h"},
      {"...", "_"},
      {"Name. . ", "Name"},
      {"tab\there", "tab_here"},
  };
  for (const auto& [text, stem] : cases) EXPECT_EQ(MakeOfficerFileStem(text), stem) << text;

  CEditBushouData record;
  record.SetFamilyName("..\\..\\x:");
  const std::string path = MakeOfficerFileName(record, false, "C:\\u\\EDIT\\BUSHOU");
  EXPECT_EQ(path, "C:\\u\\EDIT\\BUSHOU\\_.._x_.07P");
  // Only the file name is altered; the name in the record stays as the player typed it.
  EXPECT_EQ(std::string(record.familyName), "..\\..\\x:");
  record.SetFamilyName("");
  EXPECT_EQ(MakeOfficerFileName(record, true, "C:\\u"), "");
}

}  // namespace
