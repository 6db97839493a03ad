// The quest files' default location and the folder listing of script files.
#include "game/world/quest/quest_files.h"

#include "game/resource/dlc_lookup.h"
#include "platform/fs/drives.h"
#include "platform/fs/known_folders.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

namespace quest {

QuestFileLocation QuestFileLocationIn(std::string dataFolder) {
  if (!dataFolder.empty() && dataFolder.back() != '/') dataFolder += '/';
  return {dataFolder + kQuestFolderName,
          [](dlc::ContentKind kind, std::int32_t number) { return GetContentFile(kind, number); }};
}

QuestFileLocation DefaultQuestFileLocation() {
  std::string folder;
  plat::fs::GetProgramFolder(&folder);
  return QuestFileLocationIn(std::move(folder));
}

std::vector<std::string> ListScriptFiles(const std::string& folder) {
  // The folder may come in the file layer's Windows form, as a scenario folder does: the
  // information file beside the scripts is opened through that layer, the listing is not.
  std::string native;
  if (plat::fs::ToNativePath(folder, &native) != plat::os::SysError::Success) native = folder;
  std::vector<std::string> files;
  std::error_code error;
  for (std::filesystem::directory_iterator it(native, error), end; !error && it != end;
       it.increment(error)) {
    const std::filesystem::path& path = it->path();
    std::error_code typeError;
    if (!it->is_regular_file(typeError) || path.extension() != kScriptFileSuffix) continue;
    files.push_back(path.string());
  }
  // The folder listing in name order, so that equal versions resolve the same everywhere.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace quest
