// Officer files: export, import, the folder search and the previous title's files.
#include "game/save/edit_officer_files.h"

#include <gtest/gtest.h>

#include "game/save/archive.h"
#include "game/save/edit_bushou_entry.h"
#include "game/save/prev_bushou_edit_data.h"
#include "platform/fs/atomic_write.h"
#include "tests/game/save/edit_data_test_support.h"

namespace {

using edit_test::EditStoreSetup;
using edit_test::NamedOfficer;
using fixtures::EditBytes;
using fixtures::EditRecordDesc;
using fixtures::PrevRecordDesc;

// Takes officers out to single files and back in. Tests place files in a temporary home, let the
// scan functions turn folders into EditFileRecord lists, hand these to the import functions, and
// look at the records that arrive in the store. Files of the previous title take a longer way,
// since they are read into a PrevBushouEditData and converted before they are registered. The
// helpers register an officer directly, or read one record without the store, so that exported
// bytes and conversions can be checked on their own.
class EditOfficerFilesTest : public ::testing::Test {
 protected:
  // setup_ and store_ are ready here, because members are initialised before the constructor's
  // body. In the new home this Load creates an empty store, so the first officer added gets 10000.
  EditOfficerFilesTest() { store_.Load(); }

  CEditBushouData* AddOwn(const std::string& family, const std::string& given) {
    auto entry = std::make_unique<CEditBushouEntry>(std::make_unique<CEditBushouData>());
    entry->GetRecord()->SetFamilyName(family);
    entry->GetRecord()->SetGivenName(given);
    CBushou* officer = store_.AddImported(std::move(entry));
    // The entry has been moved into the store, so the record is looked up again through the
    // officer's edit id. The result is null when the store took no officer.
    return officer != nullptr ? store_.GetRecord(store_.GetEditId(officer)) : nullptr;
  }
  std::string Path(const std::filesystem::path& path) const { return path.string(); }
  // The record of an officer file read on its own.
  static CEditBushouData ReadFileRecord(const std::filesystem::path& path) {
    EditBytes bytes = fixtures::ReadEditBytes(path);
    CArchive archive;
    archive.OpenFixedBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                            CArchive::kModeLoad, false);
    // The 16-byte magic comes before the entry and has to be consumed first. Passing the same
    // magic twice admits only this edition's files.
    EXPECT_TRUE(ReadEditMagic(archive, "HAZU07EDIT_V8   ", "HAZU07EDIT_V8   "));
    CEditBushouEntry entry;
    EXPECT_TRUE(entry.Serialize(archive));
    return *entry.GetRecord();
  }

  // A previous-title record block of the version read on its own; false when it is refused.
  static bool ReadPrevRecord(const PrevRecordDesc& desc, std::int32_t version,
                             PrevBushouEditData* read) {
    EditBytes bytes = fixtures::PrevRecordBlock(desc, version);
    // The version reaches the record through the archive. It decides the layout: a version 7 block
    // is 4 bytes longer than one of version 6.
    CArchive archive(version);
    archive.OpenFixedBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                            CArchive::kModeLoad, false);
    return read->Serialize(archive);
  }

  EditStoreSetup setup_;
  CEditBushouStore& store_ = setup_.store;
};

TEST_F(EditOfficerFilesTest, ExportsNumberTheNamesAndDropLinksToRegisteredOfficers) {
  CEditBushouData* record = AddOwn("Sanada", "Yukimura");
  ASSERT_NE(record, nullptr);
  // Both ids are edit ids of this store. They need not belong to an existing officer to count as
  // registered links.
  record->relative = 10003;
  record->father = 10005;
  EXPECT_TRUE(HasRegisteredLinks(*record));

  // Exporting one record three times forces the names to collide: the first file gets the plain
  // name and the next ones ~0 and ~1.
  const std::vector<EditFileRecord> written =
      ExportOfficers({record, record, record}, setup_.Folders());
  ASSERT_EQ(written.size(), 3u);
  EXPECT_EQ(written[0], (EditFileRecord{"SanadaYukimura", "BelduOrva\\HAZU07\\EDIT\\BUSHOU", 1}));
  EXPECT_EQ(written[1].name, "SanadaYukimura~0");
  EXPECT_EQ(written[2].name, "SanadaYukimura~1");
  for (const char* name : {"SanadaYukimura.07P", "SanadaYukimura~0.07P", "SanadaYukimura~1.07P"}) {
    const auto path = setup_.home.Bushou() / name;
    // 16 bytes of magic, the 36-byte entry head and the 796-byte record make 848.
    ASSERT_EQ(std::filesystem::file_size(path), 848u) << name;
    const CEditBushouData read = ReadFileRecord(path);
    // An edit id has no meaning outside the store that gave it, since an import hands out a new
    // one. A link kept in the file could point at a stranger.
    EXPECT_EQ(read.relative, -1);
    EXPECT_EQ(read.father, -1);
  }
  // The links are dropped in the file only; the record in the store keeps them.
  EXPECT_EQ(record->relative, 10003);
  EXPECT_EQ(record->father, 10005);

  // A name that would leave the folder stays in it; a failed write is not counted.
  CEditBushouData* hostile = AddOwn("..\\..\\x:", "");
  ASSERT_TRUE(ExportOfficer(*hostile, setup_.Folders()).has_value());
  EXPECT_TRUE(std::filesystem::exists(setup_.home.Bushou() / "_.._x_.07P"));
  plat::fs::InjectAtomicWriteFault(plat::fs::AtomicWriteFault::WriteFails);
  EXPECT_FALSE(ExportOfficer(*record, setup_.Folders()).has_value());
  // ~2 would have been the next free name. The failed write must leave no file under it.
  EXPECT_FALSE(std::filesystem::exists(setup_.home.Bushou() / "SanadaYukimura~2.07P"));
}

TEST_F(EditOfficerFilesTest, ImportsTakeBothEditionsAndRefuseWhatIsNotAnOfficer) {
  // The id 10400 and the enabled state are set to show that neither survives the import: the
  // officer arrives as 10000 and disabled.
  EditRecordDesc own = NamedOfficer("Own", 10400);
  own.enabled = 1;
  fixtures::WriteEditBytes(setup_.home.Bushou() / "own.07P", fixtures::EditOfficerFile(own));
  fixtures::WriteEditBytes(
      setup_.home.Bushou() / "sub" / "old.07P",
      fixtures::EditOfficerFile(NamedOfficer("Old", -1), fixtures::kEditBaseFileMagic));
  fixtures::WriteEditBytes(
      setup_.home.BaseBushou() / "base.07B",
      fixtures::EditOfficerFile(NamedOfficer("Base", -1), fixtures::kEditBaseFileMagic));
  // A file that consists of the extension alone is still listed, with an empty name. Listing goes
  // by the name only, and the content is judged at the import.
  fixtures::WriteEditBytes(setup_.home.Bushou() / ".07P", {'t', 'e', 'x', 't'});
  fixtures::WriteEditBytes(setup_.home.Bushou() / "notes.07P", {'h', 'i'});

  std::vector<EditFileRecord> files;
  ScanOfficerFiles(setup_.Folders(), kOwnOfficerFile, files);
  // The second scan appends to the same list, which is why the base edition's file comes last.
  ScanOfficerFiles(setup_.Folders(), kBaseOfficerFile, files);
  ASSERT_EQ(files.size(), 5u);
  EXPECT_EQ(files[0].name, "");
  // The folder's own three files come first and the subfolder's after them, so old is the fourth.
  // Its folder is kept relative to the documents folder, which ImportFiles gets separately.
  EXPECT_EQ(files[3], (EditFileRecord{"old", "BelduOrva\\HAZU07\\EDIT\\BUSHOU\\sub", 1}));
  EXPECT_EQ(files[4].kind, kBaseOfficerFile);

  const std::vector<CBushou*> added = ImportFiles(store_, files, setup_.home.Documents().string());
  // Two of the five files do not start with an officer file's magic. They are passed over without
  // stopping the files after them.
  ASSERT_EQ(added.size(), 3u);
  std::vector<CEditBushouData*> records;
  store_.ListRecords(records);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(std::string(records[0]->familyName), "Own");
  EXPECT_EQ(records[0]->editId, 10000);
  EXPECT_EQ(records[0]->enabled, 0);
  EXPECT_EQ(std::string(records[1]->familyName), "Old");
  EXPECT_EQ(std::string(records[2]->familyName), "Base");
}

TEST_F(EditOfficerFilesTest, AnOfficerStandingForASourceOfficerIsImportedOnce) {
  EditRecordDesc linked = NamedOfficer("Linked", -1);
  linked.sourceId = 1860;
  const auto path = setup_.home.Bushou() / "linked.07P";
  fixtures::WriteEditBytes(path, fixtures::EditOfficerFile(linked));
  EXPECT_NE(ReadOfficerFile(store_, path.string()), nullptr);
  // The first read registered the officer for source officer 1860, and a second one for the same
  // source is refused.
  EXPECT_EQ(ReadOfficerFile(store_, path.string()), nullptr);
  EXPECT_EQ(store_.GetEntryCount(), 1u);
  const auto plain = setup_.home.Bushou() / "plain.07P";
  fixtures::WriteEditBytes(plain, fixtures::EditOfficerFile(NamedOfficer("Plain", -1)));
  EXPECT_NE(ReadOfficerFile(store_, plain.string()), nullptr);
  // Without a source officer nothing ties two copies together, so the same file may be imported
  // again, and the store ends with 1 + 2 = 3 entries.
  EXPECT_NE(ReadOfficerFile(store_, plain.string()), nullptr);
  EXPECT_EQ(store_.GetEntryCount(), 3u);
}

TEST_F(EditOfficerFilesTest, TheLoadJobReadsOneFilePerRun) {
  const auto path = setup_.home.Bushou() / "job.07P";
  fixtures::WriteEditBytes(path, fixtures::EditOfficerFile(NamedOfficer("Job", -1)));
  CEditBushouLoadJob job(store_);
  // Runs 0 and 1 read one name each, the second of them missing. Run 2 lies past the end of the
  // list and must do nothing.
  job.FileNames() = {path.string(), (setup_.home.Bushou() / "missing.07P").string()};
  job.Run(0);
  job.Run(1);
  job.Run(2);
  EXPECT_EQ(store_.GetEntryCount(), 1u);
  ASSERT_EQ(job.Added().size(), 1u) << "the missing file adds nothing";
  EXPECT_GE(store_.GetSlotOfDisplay(job.Added().front()), 10000) << "a registered officer's";
}

TEST_F(EditOfficerFilesTest, AFullStoreTakesNoMoreImports) {
  fixtures::WriteEditBytes(setup_.StorePath(),
                           fixtures::EditStoreFile(edit_test::NumberedOfficers("F", 1000)));
  // The constructor loaded an empty store before this file was written, so it has to be loaded
  // again.
  store_.Load();
  const auto path = setup_.home.Bushou() / "one.07P";
  fixtures::WriteEditBytes(path, fixtures::EditOfficerFile(NamedOfficer("One", -1)));
  EXPECT_EQ(ReadOfficerFile(store_, path.string()), nullptr);
  EXPECT_TRUE(ImportFiles(store_, {{"one", "BelduOrva\\HAZU07\\EDIT\\BUSHOU", 1}},
                          setup_.home.Documents().string())
                  .empty());
  EXPECT_EQ(store_.GetEntryCount(), 1000u);
  EXPECT_EQ(store_.NextFreeEditId(), kEditIdFull);
}

TEST_F(EditOfficerFilesTest, CommandLimits) {
  struct Case {
    std::int32_t view, selected, files, registered;
    bool can;
  };
  // At most 50 officers go at once. An export may bring the folder to 9999 files, so 9998 + 1
  // passes and 9998 + 2 does not. A load needs files to choose from and may bring the store to
  // 1000 officers, so 999 + 1 passes and 999 + 2 does not.
  const Case cases[] = {
      {kEditOutputView, 0, 0, 0, false},    {kEditOutputView, 1, 9998, 0, true},
      {kEditOutputView, 2, 9998, 0, false}, {kEditOutputView, 51, 0, 0, false},
      {kEditOutputView, 50, 0, 0, true},    {kEditLoadView, 1, 0, 0, false},
      {kEditLoadView, 1, 5, 999, true},     {kEditLoadView, 2, 5, 999, false},
      {kEditLoadView, 51, 60, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CanExecute(c.view, c.selected, c.files, c.registered), c.can)
        << c.view << " " << c.selected << " " << c.files << " " << c.registered;
  }
  // The same limit of 1000 holds here: 3 + 997 just fits, 3 + 998 does not, and an empty selection
  // is refused.
  EXPECT_TRUE(CanImportPrev(3, 997));
  EXPECT_FALSE(CanImportPrev(3, 998));
  EXPECT_FALSE(CanImportPrev(0, 0));
}

TEST_F(EditOfficerFilesTest, TheSearchSkipsFolderLinksAndStopsDeepInTheTree) {
  const auto root = setup_.home.Bushou();
  fixtures::WriteEditBytes(root / "a.07P", {1});
  std::filesystem::path deep = root;
  // Each of the 20 nested folders holds one file, so the number of files found tells how deep the
  // search went.
  for (int i = 0; i < 20; ++i) {
    deep /= "d" + std::to_string(i);
    fixtures::WriteEditBytes(deep / ("f" + std::to_string(i) + ".07P"), {1});
  }
  // This link leads back to the root. Following it would list the same files again under longer
  // paths and spoil the count of 16.
  std::filesystem::create_directory_symlink(root, root / "loop");
  std::vector<EditFileRecord> files;
  ScanOfficerFiles(setup_.Folders(), kOwnOfficerFile, files);
  // The root and the 15 folders below it.
  ASSERT_EQ(files.size(), 16u);
  EXPECT_EQ(files.back().name, "f14");

  std::int32_t count = 0;
  std::vector<std::string> names;
  // The limit of 3 ends the search early although more files match, and count goes up with each
  // name reported.
  ScanEditFolder(root.string(), "*.07P", 3, count,
                 [&](const std::string&, const std::string& name) { names.push_back(name); });
  EXPECT_EQ(count, 3);
  EXPECT_EQ(names.size(), 3u);
}

TEST_F(EditOfficerFilesTest, PreviousTitleMagicsAreTestedOneByOne) {
  // The file's magic and the entry's magic may each be of V6 or V7 in any pairing, so they have to
  // be tested separately. The block behind them is version 7 in all four cases, so the layout does
  // not follow from the magics.
  const std::pair<std::string_view, std::string_view> accepted[] = {
      {"HAZU06EDIT_V6   ", "HAZU06EDITB_V6  "},
      {"HAZU06EDIT_V7   ", "HAZU06EDITB_V6  "},
      {"HAZU06EDIT_V6   ", "HAZU06EDITB_V7  "},
      {"HAZU06EDIT_V7   ", "HAZU06EDITB_V7  "},
  };
  PrevRecordDesc desc;
  desc.family = "Prev";
  for (const auto& [file, entry] : accepted) {
    EditBytes bytes = fixtures::PrevOfficerFile(desc, 7, file, entry);
    CArchive archive;
    archive.OpenFixedBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                            CArchive::kModeLoad, false);
    PrevBushouEditData read;
    EXPECT_TRUE(read.ReadFirstEntry(archive)) << file << entry;
    EXPECT_EQ(std::string(read.familyName), "Prev");
  }
  // One magic of the current title is enough to refuse the file, whether it stands in front of the
  // file or of the entry.
  for (const auto& [file, entry] :
       {std::pair<std::string_view, std::string_view>{"HAZU07EDIT_V8   ", "HAZU06EDITB_V7  "},
        {"HAZU06EDIT_V7   ", "HAZU07EDITB_V8  "}}) {
    EditBytes bytes = fixtures::PrevOfficerFile(desc, 7, file, entry);
    CArchive archive;
    archive.OpenFixedBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                            CArchive::kModeLoad, false);
    PrevBushouEditData read;
    EXPECT_FALSE(read.ReadFirstEntry(archive));
  }
}

TEST_F(EditOfficerFilesTest, PreviousTitleRecordsConvert) {
  struct Case {
    std::int32_t male, kao, expectedKao;
  };
  // 8000 and 8178 are kept, while 7999 and 8179 lie just outside and are replaced, by 8024 for
  // male 0 and by 8000 for male 1.
  for (const Case& c : {Case{0, 7999, 8024}, {1, 8178, 8178}, {1, 8179, 8000}, {0, 8000, 8000}}) {
    PrevRecordDesc desc;
    desc.male = c.male;
    desc.kaoId = c.kao;
    PrevBushouEditData read;
    ASSERT_TRUE(ReadPrevRecord(desc, 6, &read));
    CEditBushouData converted;
    read.ConvertTo(converted);
    EXPECT_EQ(converted.kaoId, c.expectedKao) << c.kao;
  }

  PrevRecordDesc desc;
  desc.family = "Kato";
  desc.given = "Kiyomasa";
  desc.abilities = {120, 100, 99, -5};
  desc.birth = 1562;
  desc.death = 1611;
  desc.extra = 44;
  EditBytes v7 = fixtures::PrevRecordBlock(desc, 7);
  EditBytes v6 = fixtures::PrevRecordBlock(desc, 6);
  // The 4 bytes are the extra value that version 7 adds. The check for nothing remaining further
  // down proves that it is consumed.
  EXPECT_EQ(v7.size(), v6.size() + 4);
  CArchive archive(7);
  archive.OpenFixedBuffer(v7.data(), static_cast<std::int32_t>(v7.size()), CArchive::kModeLoad,
                          false);
  PrevBushouEditData read;
  ASSERT_TRUE(read.Serialize(archive));
  EXPECT_EQ(read.extraValue, 44);
  EXPECT_EQ(archive.GetRemaining(), 0);
  CEditBushouData converted;
  read.ConvertTo(converted);
  // The first ability was 120 and is brought down to 100; the second is exactly 100 and stays.
  EXPECT_EQ(converted.tousotsu, 100);
  EXPECT_EQ(converted.buyuu, 100);
  EXPECT_EQ(converted.chiryaku, 99);
  EXPECT_EQ(converted.seiji, -5);
  EXPECT_EQ(converted.enabled, 0);
  EXPECT_EQ(converted.father, -1);
  // The lifespan counts both end years, 1611 - 1562 + 1 = 50, and the active year is 1562 + 15 =
  // 1577.
  EXPECT_EQ(converted.lifespan, 50);
  EXPECT_EQ(converted.debutYear, 1577);
  EXPECT_EQ(converted.attributeA, 2);
  EXPECT_EQ(converted.currentStatus, 3);
  EXPECT_EQ(converted.attributeD, 338);
  EXPECT_EQ(converted.JoinedName(), "KatoKiyomasa");

  // The index is the previous title's code, 0 to 12. A code outside the table gives 6, as the -1
  // below shows.
  const std::int32_t voices[] = {14, 13, 10, 7, 11, 3, 9, 0, 6, 5, 15, 16, 6};
  for (std::int32_t code = 0; code <= 12; ++code) EXPECT_EQ(MapPrevVoiceType(code), voices[code]);
  EXPECT_EQ(MapPrevVoiceType(-1), 6);
}

// The converted record's active year is the birth year + 15, and its years go into a world
// officer's 16-bit fields: a previous-title record with years beyond them is refused.
TEST_F(EditOfficerFilesTest, PreviousTitleYearsNoOfficerHoldsAreRefused) {
  struct Case {
    std::int32_t birth, death;
    bool accepted;
  };
  // A birth in 32752 would be the last to fit, since 32752 + 15 = 32767. The second case reaches
  // both ends of the range, and 32753 is one too many.
  for (const Case& c : {Case{1562, 1611, true},
                        {-32768, 32752, true},
                        {32753, 32760, false},
                        {-2147483647 - 1, 2147483647, false},
                        {1562, 40000, false}}) {
    PrevRecordDesc desc;
    desc.birth = c.birth;
    desc.death = c.death;
    PrevBushouEditData read;
    EXPECT_EQ(ReadPrevRecord(desc, 7, &read), c.accepted) << c.birth << ".." << c.death;
    // A refused record must not be converted: with the lowest and the highest int, the lifespan
    // would overflow.
    if (!c.accepted) continue;
    CEditBushouData converted;
    read.ConvertTo(converted);
    EXPECT_EQ(converted.debutYear, c.birth + 15);
    EXPECT_EQ(converted.lifespan, c.death - c.birth + 1);
  }
}

TEST_F(EditOfficerFilesTest, PreviousTitleFilesAreListedAndImported) {
  PrevRecordDesc desc;
  desc.family = "Mori";
  desc.voice = 7;
  fixtures::WriteEditBytes(setup_.home.PrevBushou() / "a.06P", fixtures::PrevOfficerFile(desc, 7));
  desc.family = "Ukita";
  fixtures::WriteEditBytes(setup_.home.PrevBushou() / "b.06B", fixtures::PrevEntryFile(desc, 6));
  // A single byte cannot be an officer, but the name matches, so the file is listed and then drops
  // out at the import.
  fixtures::WriteEditBytes(setup_.home.PrevBushou() / "c.06P", {'x'});
  std::vector<EditFileRecord> files;
  ScanPrevTitleFiles(setup_.Folders(), files);
  ASSERT_EQ(files.size(), 3u);
  // The .06B entry files are listed before the .06P files, so b comes ahead of a, and the import
  // registers Ukita before Mori.
  EXPECT_EQ(files[0], (EditFileRecord{"b", "orva\\hazumira06\\EDIT\\BUSHOU", kPrevEntryFile}));
  EXPECT_EQ(files[1].name, "a");
  EXPECT_EQ(MakePrevFilePath(files[0], "C:\\docs"),
            "C:\\docs\\orva\\hazumira06\\EDIT\\BUSHOU\\b.06B");

  const std::vector<CBushou*> added =
      ImportPrevFiles(store_, files, setup_.home.Documents().string());
  ASSERT_EQ(added.size(), 2u);
  std::vector<CEditBushouData*> records;
  store_.ListRecords(records);
  EXPECT_EQ(std::string(records[0]->familyName), "Ukita");
  EXPECT_EQ(std::string(records[1]->familyName), "Mori");
  // Voice code 7 of the previous title becomes 0, as in the table of the conversion test.
  EXPECT_EQ(records[1]->voiceType, 0);
  EXPECT_EQ(records[1]->enabled, 0);
  // Importing the same file again registers the officer again.
  EXPECT_EQ(ImportPrevFiles(store_, {files[1]}, setup_.home.Documents().string()).size(), 1u);
  EXPECT_EQ(store_.GetEntryCount(), 3u);

  std::filesystem::remove_all(setup_.home.Documents() / "orva");
  // The scan appends to the list, so the old records must go first for the empty result to mean
  // anything.
  files.clear();
  ScanPrevTitleFiles(setup_.Folders(), files);
  EXPECT_TRUE(files.empty());
  // The scan has created the missing folder again, instead of failing because it was not there.
  EXPECT_TRUE(std::filesystem::is_directory(setup_.home.Documents() / "orva" / "hazumira06"));
}

}  // namespace
// Lets the test library print a readable record when a comparison fails. It stands outside the
// unnamed namespace because the library finds it through the namespace of EditFileRecord.
void PrintTo(const EditFileRecord& record, std::ostream* out) {
  *out << record.name << " in " << record.folder << " of kind " << record.kind;
}
