// The folders the program asks the system for, in Windows form: its own path and folder, the
// user's documents and the temporary folder.
#pragma once

#include <string>

#include "platform/fs/drives.h"

namespace plat::fs {

// Full path of the running program (/proc/self/exe).
SysError GetModuleFileName(std::string* path);
// Folder of the running program, with a trailing separator.
SysError GetProgramFolder(std::string* path);
// The user's documents folder: XDG_DOCUMENTS_DIR from the XDG user-dirs file, else
// $HOME/Documents (HOME from the environment, else the password database).
SysError GetDocumentsFolder(std::string* path);
// The temporary folder from TMPDIR, else /tmp, with a trailing separator.
SysError GetTempPath(std::string* path);

}  // namespace plat::fs
