// The folders and file moves the edit-data files share: the user folder's "EDIT" tree
// ("SETDATA" for store and historical files, "BUSHOU" for officer files), whole-file reads
// into memory, whole-file writes through a temporary file and a rename, and the bounded
// recursive search of officer files.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CArchive;

// Where the edit data lives. Every path is absolute; the search never depends on the
// process's current folder.
struct EditDataFolders {
  std::string user;       // this edition's user folder
  std::string baseUser;   // the base edition's user folder
  std::string documents;  // the user's documents folder
};

// The running program's folders (the application's user folders), or, without an
// application, the documents folder alone.
EditDataFolders DefaultEditDataFolders();

// folder + '\' + name, without doubling a separator.
std::string JoinEditPath(const std::string& folder, const std::string& name);
std::string GetEditFolder(const std::string& userFolder);
std::string GetSetDataFolder(const std::string& userFolder);
std::string GetBushouFolder(const std::string& userFolder);
// Creates EDIT, SETDATA and BUSHOU under the user folder when missing (each without its
// parents); false when one of them is not there afterwards.
bool CreateEditFolders(const std::string& userFolder);
// The previous title's officer folder: documents, "orva", "hazumira06", "EDIT", "BUSHOU";
// creates "orva" and "hazumira06" when missing.
std::string GetPrevTitleBushouFolder(const std::string& documentsFolder);

bool EditFileExists(const std::string& path);
// The whole file, read through the content key (0 reads a plain file); false when the
// file is missing, cannot be read or is empty.
bool ReadEditFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::uint32_t key = 0);
// Runs write on a save-mode archive of the version and stores what it wrote as the whole
// file, through a temporary file renamed over the target: a failure (write refused, disk
// full, archive error) leaves the previous file as it was and returns false.
bool WriteEditFile(const std::string& path, std::int32_t version,
                   const std::function<bool(CArchive&)>& write);

// The files named by the pattern's extension in folder and its subfolders, folder by folder
// (files of a folder before its subfolders, each in name order), until limit files were
// taken (count carries the number across calls). Folder links are not followed and the
// search goes at most kEditScanDepth folders deep. visit gets the folder and the file name.
inline constexpr std::int32_t kEditScanDepth = 16;
void ScanEditFolder(
    const std::string& folder, const std::string& pattern, std::int32_t limit, std::int32_t& count,
    const std::function<void(const std::string& folder, const std::string& name)>& visit);
