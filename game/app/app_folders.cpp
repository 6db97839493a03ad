// The game's data folders.
#include "game/app/app_folders.h"

#include <cstdlib>

#include "engine/core/system.h"
#include "engine/fs/file_system.h"
#include "game/app/hazu07app.h"
#include "lib/owinsys/file/file_object.h"
#include "lib/owinsys/system/path_routines.h"
#include "platform/fs/drives.h"
#include "platform/fs/file.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/known_folders.h"
#include "platform/registry/registry.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Windows form with one trailing separator; a native folder is converted first.
std::string WindowsFolder(const std::string& folder) {
  // A leading slash marks a native path. An empty folder comes out as a lone backslash, which is
  // why ResolveBaseDataFolder skips empty named sources before converting them.
  std::string windows =
      !folder.empty() && folder[0] == '/' ? plat::fs::ToWindowsPath(folder) : folder;
  ToBackslashPath(windows);
  if (windows.empty() || windows.back() != '\\') windows += '\\';
  return windows;
}

// The folder must end in a separator, since the marker file's path is appended directly.
bool HoldsBaseData(const std::string& folder) {
  return plat::fs::GetFileAttributes(folder + "RES\\res_else.bin") !=
         plat::fs::INVALID_FILE_ATTRIBUTES;
}

}  // namespace

// Tests for the marker under RES_ZV, whereas the base data is recognised by the one under RES, so
// the two folders may differ. The current folder is returned without a test.
std::string FindProgramDataFolder() {
  std::string folder;
  plat::fs::GetProgramFolder(&folder);
  if (plat::fs::GetFileAttributes(folder + "RES_ZV\\res_else.bin") !=
      plat::fs::INVALID_FILE_ATTRIBUTES)
    return folder;
  std::string current;
  plat::fs::GetCurrentDirectory(&current);
  AppendPathSeparator(current);
  ToBackslashPath(current);
  return current;
}

void BindHostFolder(const std::string& folder) {
  std::string native;
  // A folder that cannot be converted leaves the existing binding as it was.
  if (plat::fs::ToNativePath(folder, &native) != plat::fs::SysError::Success) return;
  SetHostFolder(native);
  obgl::CDX9System* system = obgl::CDX9System::Get();
  // The engine may not be up yet; the file objects' host folder is set in either case. The old
  // mount goes first so that the alias names just the new folder.
  if (system && system->GetFileSystem()) {
    system->GetFileSystem()->Unmount("host:");
    system->GetFileSystem()->Mount(native.c_str(), "host:", 0);
  }
}

// The program folder wins whenever it holds the data. Otherwise the first source that is given
// decides alone: if the environment names a folder without the marker file, the program folder
// serves and the registry is not consulted, even if its folder would do.
std::string ResolveBaseDataFolder(const BaseDataFolderSources& sources, std::string* notice) {
  const std::string program = WindowsFolder(sources.programFolder);
  if (HoldsBaseData(program)) return program;
  struct Source {
    const std::string& folder;
    const char* name;
  };
  // Both names are kept in locals because the table below stores only pointers into them.
  const std::string environmentName = std::string("the environment's ") + kBaseDataEnvironment;
  const std::string registryName = std::string("the machine settings' ") + kBaseDataRegistryValue;
  const Source named[] = {{sources.environment, environmentName.c_str()},
                          {sources.registry, registryName.c_str()}};
  for (const Source& source : named) {
    if (source.folder.empty()) continue;
    const std::string folder = WindowsFolder(source.folder);
    if (HoldsBaseData(folder)) return folder;
    if (notice)
      *notice = "the base data folder " + folder + " (" + source.name +
                ") holds no RES\\res_else.bin; the program folder " + program + " serves";
    return program;
  }
  return program;
}

std::string FindBaseDataFolder(std::string* notice) {
  BaseDataFolderSources sources;
  plat::fs::GetProgramFolder(&sources.programFolder);
  // getenv returns null for an unset variable, which must not be assigned to a string; the source
  // then stays empty and is skipped.
  if (const char* environment = std::getenv(kBaseDataEnvironment))
    sources.environment = environment;
  plat::registry::QueryString(plat::registry::Root::LocalMachine, kBaseDataRegistryKey,
                              kBaseDataRegistryValue, sources.registry);
  return ResolveBaseDataFolder(sources, notice);
}

// "D:\GAME" with "\MOVIE\a.avi" gives "D:\GAME\MOVIE\a.avi", while "E:\a.avi" comes back
// unchanged. An empty folder also returns the relative path as it is, which keeps path.back()
// below valid.
std::string JoinBaseDataPath(const std::string& folder, const std::string& relative) {
  const bool absolute = relative.size() >= 2 && relative[1] == ':';
  if (absolute || folder.empty()) return relative;
  std::size_t start = 0;
  while (start < relative.size() && IsSeparator(relative[start])) ++start;
  std::string path = folder;
  if (!IsSeparator(path.back())) path += '\\';
  path.append(relative, start, std::string::npos);
  return path;
}

std::string MakeBaseDataPath(const std::string& relative) {
  // The cast gives null both without an application and for one of another type; either way the
  // program folder is used.
  if (const auto* app = dynamic_cast<const hazu07app*>(od3d_app::GetInstance());
      app != nullptr && !app->GetBaseDataFolder().empty())
    return JoinBaseDataPath(app->GetBaseDataFolder(), relative);
  std::string program;
  plat::fs::GetProgramFolder(&program);
  return JoinBaseDataPath(program, relative);
}
