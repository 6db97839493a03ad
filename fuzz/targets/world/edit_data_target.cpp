// Fuzz target: the edit data of the user folders and the downloadable officer files. The
// input's first byte chooses the file, the rest is the file:
//   0 this edition's store "EDATA000.07Q" and 1 the base edition's "EDATA000.07S" (converted),
//     each read by the store's load;
//   2 a ".07P" and 3 a ".07B" officer file, 4 a ".06P" officer file and 5 a ".06B" entry file
//     of the previous title, each imported into a loaded store;
//   6 the historical data file "HDATA000.07H", loaded and applied to the fuzz world's officers;
//   7 downloadable officer file 0, which the store's load brings in.
// The user folders are emptied before each input, so that only the input's file is there.
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "fixtures/save/edit_data_builder.h"
#include "fuzz/targets/fuzz_content.h"
#include "fuzz/targets/fuzz_scratch.h"
#include "fuzz/targets/fuzz_target.h"
#include "fuzz/targets/fuzz_world.h"
#include "fuzz/targets/fuzz_world_files.h"
#include "game/save/achievement_record.h"
#include "game/save/edit_bushou_store.h"
#include "game/save/edit_data_files.h"
#include "game/save/edit_officer_files.h"
#include "game/save/hist_edit_store.h"

namespace hzfuzz {
namespace {

enum class EditFuzzKind : std::uint8_t {
  kStore,
  kBaseStore,
  kOfficerFile,
  kBaseOfficerFile,
  kPrevOfficerFile,
  kPrevEntryFile,
  kHistData,
  kContentOfficer,
};
constexpr std::uint8_t kEditFuzzKinds = 8;
// The officer id of content officer 0.
constexpr std::int32_t kEditFuzzFirstContentOfficer = 1910;

namespace fs = std::filesystem;

fs::path EditFuzzRoot() { return fs::path(FuzzScratchFolder()) / "edit"; }

EditDataFolders EditFuzzFolders() {
  const fs::path root = EditFuzzRoot();
  return {(root / "user").string(), (root / "base").string(), (root / "documents").string()};
}

// Where each kind's file goes.
fs::path EditFuzzPath(EditFuzzKind kind) {
  const fs::path root = EditFuzzRoot();
  switch (kind) {
    case EditFuzzKind::kStore:
      return root / "user" / "EDIT" / "SETDATA" / "EDATA000.07Q";
    case EditFuzzKind::kBaseStore:
      return root / "base" / "EDIT" / "SETDATA" / "EDATA000.07S";
    case EditFuzzKind::kOfficerFile:
      return root / "user" / "EDIT" / "BUSHOU" / "officer.07P";
    case EditFuzzKind::kBaseOfficerFile:
      return root / "base" / "EDIT" / "BUSHOU" / "officer.07B";
    case EditFuzzKind::kPrevOfficerFile:
      return root / "documents" / "prev" / "officer.06P";
    case EditFuzzKind::kPrevEntryFile:
      return root / "documents" / "prev" / "entry.06B";
    case EditFuzzKind::kHistData:
      return root / "user" / "EDIT" / "SETDATA" / "HDATA000.07H";
    case EditFuzzKind::kContentOfficer:
      break;
  }
  return {};
}

bool WriteEditFuzzFile(const fs::path& path, std::span<const std::uint8_t> bytes) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  return WriteFuzzFile(path.string(), bytes);
}

bool RunEditFuzzStore(EditFuzzKind kind, const std::string& path) {
  CAchievementRecord achievements;
  CEditBushouStore store;
  store.SetFolders(EditFuzzFolders());
  store.SetAchievements(&achievements);
  store.Load();
  std::vector<CEditBushouData*> records;
  store.ListRecords(records);
  switch (kind) {
    case EditFuzzKind::kOfficerFile:
    case EditFuzzKind::kBaseOfficerFile:
      return ReadOfficerFile(store, path) != nullptr;
    case EditFuzzKind::kPrevOfficerFile:
      return ReadPrevOfficerFile(store, path, kPrevOfficerFile) != nullptr;
    case EditFuzzKind::kPrevEntryFile:
      return ReadPrevOfficerFile(store, path, kPrevEntryFile) != nullptr;
    case EditFuzzKind::kContentOfficer:
      return store.GetContentBushou(kEditFuzzFirstContentOfficer + kFuzzContentOfficer) != nullptr;
    default:
      return !records.empty();
  }
}

FuzzBytes WithEditKind(EditFuzzKind kind, const fixtures::EditBytes& file) {
  FuzzBytes bytes = {static_cast<std::uint8_t>(kind)};
  bytes.insert(bytes.end(), file.begin(), file.end());
  return bytes;
}

fixtures::EditRecordDesc EditFuzzOfficer(const std::string& family, std::int32_t editId) {
  fixtures::EditRecordDesc desc;
  desc.family = family;
  desc.given = "Fuzz";
  desc.editId = editId;
  desc.birth = 1540;
  desc.death = 1600;
  desc.list1 = {3, 5};
  desc.list2 = {1};
  return desc;
}

}  // namespace

bool RunEditDataInput(std::span<const std::uint8_t> input) {
  if (input.empty()) return false;
  const auto kind = static_cast<EditFuzzKind>(input[0] % kEditFuzzKinds);
  const std::span<const std::uint8_t> file = input.subspan(1);
  FuzzWorld();
  std::error_code ec;
  fs::remove_all(EditFuzzRoot(), ec);
  if (kind == EditFuzzKind::kContentOfficer) {
    if (!WriteFuzzContentFile(dlc::ContentKind::kOfficer, kFuzzContentOfficer, file)) return false;
  } else if (!WriteEditFuzzFile(EditFuzzPath(kind), file)) {
    return false;
  }
  if (kind == EditFuzzKind::kHistData) {
    CAchievementRecord achievements;
    HistEditStore store(EditFuzzFolders(), &achievements);
    store.Load();
    store.ApplyAll();
    return store.HasEnabledEdits();
  }
  const bool accepted = RunEditFuzzStore(kind, EditFuzzPath(kind).string());
  // The content officer's placeholder stays for the next scan-free load.
  if (kind == EditFuzzKind::kContentOfficer)
    WriteFuzzContentFile(dlc::ContentKind::kOfficer, kFuzzContentOfficer, {});
  return accepted;
}

// Every file in the layout its editor writes: stores of both editions with officers, officer
// files of both editions, the previous title's two files, historical data with an edited
// and enabled officer, and a content officer file.
std::vector<FuzzBytes> EditDataSeeds() {
  const std::vector<fixtures::EditRecordDesc> officers = {EditFuzzOfficer("Aoki", 10000),
                                                          EditFuzzOfficer("Baba", 10001)};
  fixtures::PrevRecordDesc prev;
  prev.family = "Prev";
  prev.given = "Title";
  fixtures::HistRecordDesc hist;
  hist.bushouId = 5;
  hist.edited = 1;
  hist.enabled = 1;
  hist.abilities[0] = 90;
  fixtures::EditRecordDesc content = EditFuzzOfficer("Content", -1);
  content.sourceId = kEditFuzzFirstContentOfficer + kFuzzContentOfficer;
  return {
      WithEditKind(EditFuzzKind::kStore, fixtures::EditStoreFile(officers)),
      WithEditKind(EditFuzzKind::kBaseStore,
                   fixtures::EditStoreFile(officers, {}, fixtures::kEditBaseFileMagic)),
      WithEditKind(EditFuzzKind::kOfficerFile, fixtures::EditOfficerFile(officers[0])),
      WithEditKind(
          EditFuzzKind::kBaseOfficerFile,
          fixtures::EditOfficerFile(EditFuzzOfficer("Base", -1), fixtures::kEditBaseFileMagic)),
      WithEditKind(EditFuzzKind::kPrevOfficerFile, fixtures::PrevOfficerFile(prev, 7)),
      WithEditKind(EditFuzzKind::kPrevEntryFile, fixtures::PrevEntryFile(prev, 6)),
      WithEditKind(EditFuzzKind::kHistData, fixtures::HistDataFile({{5, hist}})),
      WithEditKind(EditFuzzKind::kContentOfficer, fixtures::EditOfficerFile(content)),
  };
}

}  // namespace hzfuzz
