// The plain listing of a content folder's files, the baseline the content scans are measured
// beside.
#pragma once

#include <string>

#include "game/resource/dlc_manager.h"
#include "platform/fs/find.h"

namespace bench {

// The number of content files under the data root's content folder.
inline int CountContentFolderFiles(const std::string& root) {
  const std::string pattern = dlc::ContentFolderPath(root) + "/*.h07";
  plat::fs::FindData entry;
  plat::fs::FindHandle find = nullptr;
  int names = 0;
  if (plat::fs::FindFirstFile(pattern, &entry, &find) == plat::fs::SysError::Success) {
    do ++names;
    while (plat::fs::FindNextFile(find, &entry) == plat::fs::SysError::Success);
    plat::fs::FindClose(find);
  }
  return names;
}

}  // namespace bench
