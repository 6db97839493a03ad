// World file names, the scenario folder and the carried block.
#include "game/save/world_file_names.h"

#include "game/resource/dlc_lookup.h"
#include "platform/fs/known_folders.h"

#include <cstdio>

namespace {

// Builds the names of save files and the paths of scenario and fixed-data files, and holds two
// statics shared by the whole program, the folder override and the carried block. Paths of plain
// files ask for the folder on each call, so a new override applies from the next one. Save names
// carry no folder.
std::string& WorldScenarioFolderOverride() {
  static std::string folder;
  return folder;
}

// Every forward slash becomes a backslash (the names are single-byte text).
std::string ToBackslashes(std::string text) {
  for (char& c : text) {
    if (c == '/') c = '\\';
  }
  return text;
}

// Backslash conversion comes last, so folder "D:/data" gives "D:\data\SCENARIO_ZV\fixdata.h07".
std::string UnderScenarioFolder(const char* relative) {
  std::string path = GetScenarioFolder();
  if (path.empty() || (path.back() != '/' && path.back() != '\\')) path += '/';
  path += relative;
  return ToBackslashes(path);
}

}  // namespace

CarriedBlock& GetCarriedBlock() {
  static CarriedBlock block{};
  return block;
}

std::string GetSaveFileName(std::int32_t slot) {
  char buffer[64];
  if (slot == kAutosaveSlotNumber) {
    std::snprintf(buffer, sizeof buffer, "%s.h07", "autosavedaZVEN");
  } else {
    // Two digits are a minimum width: slot 3 gives "savedaZVEN03.h07", slot 100
    // "savedaZVEN100.h07".
    std::snprintf(buffer, sizeof buffer, "savedaZVEN%02d.h07", static_cast<int>(slot));
  }
  return buffer;
}

void SetScenarioFolder(const std::string& folder) { WorldScenarioFolderOverride() = folder; }

std::string GetScenarioFolder() {
  if (!WorldScenarioFolderOverride().empty()) return WorldScenarioFolderOverride();
  std::string folder;
  plat::fs::GetProgramFolder(&folder);
  return folder;
}

bool GetScenarioFileName(std::int32_t n, std::string& out, std::uint32_t* keyOut,
                         std::int32_t flag) {
  out.clear();
  if (n >= 1 && n <= 19) {
    char relative[40];
    std::snprintf(relative, sizeof relative, "SCENARIO_ZV/sceda%02d.h07", static_cast<int>(n));
    out = UnderScenarioFolder(relative);
    // False is no failure here: callers tell a plain file from no file by whether the name is
    // empty.
    return false;
  }
  if (n < 20 || n > 39) return false;
  const std::optional<dlc::ContentFile> file = GetDlcScenarioFile(n, flag);
  // When the lookup finds nothing, the name stays empty and the caller's key is left untouched.
  if (!file) return false;
  out = file->path;
  if (keyOut != nullptr) *keyOut = file->key;
  return true;
}

std::string GetScenarioFileNameText(std::int32_t n) {
  std::string name;
  GetScenarioFileName(n, name, nullptr, 0);
  return name;
}

std::string GetFixDataFileName() { return UnderScenarioFolder("SCENARIO_ZV/fixdata.h07"); }
