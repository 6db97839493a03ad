// Fuzz target: an officer file (".07P") taken in by the officer editor's import and given out
// again by its export. The input is the file; an officer it gives is exported, the export is
// imported into a fresh store and exported once more, and the two exports agree byte for
// byte. The user folders are emptied before each input.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "fixtures/save/edit_data_builder.h"
#include "fuzz/targets/fuzz_scratch.h"
#include "fuzz/targets/fuzz_target.h"
#include "fuzz/targets/fuzz_world.h"
#include "fuzz/targets/fuzz_world_files.h"
#include "game/save/achievement_record.h"
#include "game/save/edit_bushou_store.h"
#include "game/save/edit_data_files.h"
#include "game/save/edit_officer_files.h"

namespace hzfuzz {
namespace {

namespace fs = std::filesystem;

fs::path OfficerFileFuzzRoot() { return fs::path(FuzzScratchFolder()) / "officer_file"; }

// The user folders below the documents folder, as the program has them.
EditDataFolders OfficerFileFuzzFolders() {
  const fs::path documents = OfficerFileFuzzRoot() / "documents";
  return {(documents / "user").string(), (documents / "base").string(), documents.string()};
}

// Imports the file into a fresh store and exports the officer it gives: the export's path,
// or nothing when the import or the export refused.
std::optional<std::string> ImportAndExport(const std::string& path) {
  const EditDataFolders folders = OfficerFileFuzzFolders();
  CAchievementRecord achievements;
  CEditBushouStore store;
  store.SetFolders(folders);
  store.SetAchievements(&achievements);
  store.Load();
  const CBushou* officer = ReadOfficerFile(store, path);
  if (officer == nullptr) return std::nullopt;
  const CEditBushouData* record = store.GetRecord(store.GetEditId(officer));
  if (record == nullptr) std::abort();
  const std::optional<EditFileRecord> exported = ExportOfficer(*record, folders);
  if (!exported) return std::nullopt;
  return MakeOfficerFilePath(*exported, folders.documents);
}

}  // namespace

bool RunOfficerFileInput(std::span<const uint8_t> input) {
  FuzzWorld();
  std::error_code ec;
  fs::remove_all(OfficerFileFuzzRoot(), ec);
  // The user folders are there, as the program's start makes them.
  const EditDataFolders folders = OfficerFileFuzzFolders();
  fs::create_directories(folders.user, ec);
  fs::create_directories(folders.baseUser, ec);
  const fs::path file = OfficerFileFuzzRoot() / "officer.07P";
  if (!WriteFuzzFile(file.string(), input)) return false;
  const std::optional<std::string> first = ImportAndExport(file.string());
  if (!first) return false;
  const std::optional<std::string> second = ImportAndExport(*first);
  if (!second) std::abort();
  std::vector<std::uint8_t> firstBytes;
  std::vector<std::uint8_t> secondBytes;
  if (!ReadEditFile(*first, firstBytes) || !ReadEditFile(*second, secondBytes) ||
      firstBytes != secondBytes)
    std::abort();
  return true;
}

// Officer files as the editor exports them: an officer with relatives, lists and traits, and
// one standing for a content officer with registered links the export drops.
std::vector<FuzzBytes> OfficerFileSeeds() {
  fixtures::EditRecordDesc officer;
  officer.family = "Aoki";
  officer.given = "Kazunori";
  officer.editId = 10003;
  officer.birth = 1540;
  officer.death = 1600;
  officer.list1 = {3, 5};
  officer.list2 = {1};
  officer.traits[0] = 3;
  fixtures::EditRecordDesc linked = officer;
  linked.family = "Baba";
  linked.father = 10001;
  linked.relative = 10002;
  linked.sourceId = 1915;
  return {fixtures::EditOfficerFile(officer), fixtures::EditOfficerFile(linked)};
}

}  // namespace hzfuzz
