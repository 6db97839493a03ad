/*
 * Finds officer files on disk, writes registered officers out as files and reads files back into
 * the store. A scan yields records of stem, folder and kind; the two path functions turn such a
 * record back into a full path for the readers. Reading goes from the file's bytes through an
 * archive over that buffer to an entry handed to the store, while export works on a copy of the
 * record. The kind numbers of the current and previous-title files overlap, so a record must go to
 * the path function of the family that scanned it.
 */
#include "game/save/edit_officer_files.h"

#include "game/save/archive.h"
#include "game/save/edit_bushou_entry.h"
#include "game/save/edit_bushou_store.h"
#include "game/save/prev_bushou_edit_data.h"

namespace {

// The folder relative to the documents folder ("" for the documents folder itself; the folder
// as it is when it lies elsewhere).
std::string WithBackslashes(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

// Both paths are brought to backslashes first, so that the prefix test does not depend on how
// either was written. With documents "D:/Docs/", the folder "D:\Docs\A\B" gives "A\B".
std::string FolderBelowDocuments(const std::string& anyFolder, const std::string& documents) {
  std::string folder = WithBackslashes(anyFolder);
  std::string base = WithBackslashes(documents);
  while (!base.empty() && (base.back() == '\\' || base.back() == '/')) base.pop_back();
  // The character after the prefix must be a separator or the end; otherwise "D:\Docs2" would
  // count as lying below "D:\Docs". The comparison is case-sensitive.
  const bool below = folder.size() >= base.size() && folder.compare(0, base.size(), base) == 0 &&
                     (folder.size() == base.size() || folder[base.size()] == '\\');
  if (below) {
    std::string rest = folder.substr(base.size());
    while (!rest.empty() && (rest.front() == '\\' || rest.front() == '/')) rest.erase(0, 1);
    return rest;
  }
  return folder;
}

// Cuts at the last dot only, so "a.b.07P" gives "a.b", and JoinFilePath can put the extension back
// without loss.
std::string StemOf(const std::string& fileName) {
  const std::size_t dot = fileName.find_last_of('.');
  return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

void ScanKind(const std::string& folder, const std::string& pattern, std::int32_t kind,
              std::int32_t limit, std::int32_t& count, const std::string& documents,
              std::vector<EditFileRecord>& out) {
  ScanEditFolder(folder, pattern, limit, count,
                 [&](const std::string& found, const std::string& name) {
                   out.push_back({StemOf(name), FolderBelowDocuments(found, documents), kind});
                 });
}

std::string JoinFilePath(const EditFileRecord& record, const std::string& documents,
                         const char* extension) {
  // An empty folder stands for the documents folder itself, as FolderBelowDocuments returns it.
  std::string path =
      JoinEditPath(record.folder.empty() ? documents : JoinEditPath(documents, record.folder),
                   record.name + "." + extension);
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

}  // namespace

void ScanOfficerFiles(const EditDataFolders& folders, std::int32_t kind,
                      std::vector<EditFileRecord>& out) {
  std::int32_t count = 0;
  if (kind == kOwnOfficerFile) {
    ScanKind(GetBushouFolder(folders.user), "*.07P", kind, kOfficerFileLimit, count,
             folders.documents, out);
  } else if (kind == kBaseOfficerFile) {
    ScanKind(GetBushouFolder(folders.baseUser), "*.07B", kind, kOfficerFileLimit, count,
             folders.documents, out);
  }
}

void ScanPrevTitleFiles(const EditDataFolders& folders, std::vector<EditFileRecord>& out) {
  const std::string folder = GetPrevTitleBushouFolder(folders.documents);
  // Both scans take this count by reference, so the second goes on from where the first stopped.
  std::int32_t count = 0;
  ScanKind(folder, "*.06B", kPrevEntryFile, kPrevFileLimit, count, folders.documents, out);
  ScanKind(folder, "*.06P", kPrevOfficerFile, kPrevFileLimit, count, folders.documents, out);
}

bool CanExecute(std::int32_t view, std::int32_t selected, std::int32_t fileCount,
                std::int32_t registeredCount) {
  if (selected < 1 || selected > kEditSelectionLimit) return false;
  // Counts the new files on top of the listed ones: 50 rows pass with 9949 files (9999 in all) and
  // fail with 9950. Every view other than Output falls through to the load rule.
  if (view == kEditOutputView) return selected + fileCount <= kOfficerFileLimit;
  return fileCount > 0 && selected + registeredCount <= kEditSlotCount;
}

bool CanImportPrev(std::int32_t selected, std::int32_t registeredCount) {
  return selected >= 1 && selected <= kEditSelectionLimit &&
         selected + registeredCount <= kEditSlotCount;
}

bool HasRegisteredLinks(const CEditBushouData& record) {
  // -1 means no father and must be let through before the range test; another negative id counts
  // as outside, like one above the last world officer.
  const bool fatherOutsideWorld =
      record.father != -1 && (record.father < 0 || record.father > kLastWorldOfficerId);
  return fatherOutsideWorld || record.relative >= kFirstEditId;
}

void DropRegisteredLinks(CEditBushouData& record) {
  if (record.father > 9999) record.father = -1;
  if (record.relative > 9999) record.relative = -1;
}

std::optional<EditFileRecord> ExportOfficer(const CEditBushouData& record,
                                            const EditDataFolders& folders) {
  const std::string bushouFolder = GetBushouFolder(folders.user);
  const std::string path = MakeOfficerFileName(record, true, bushouFolder);
  if (path.empty()) return std::nullopt;
  // The entry owns its own copy, so dropping the links and setting the path below leave the
  // caller's record untouched.
  CEditBushouEntry entry(std::make_unique<CEditBushouData>(record));
  DropRegisteredLinks(*entry.GetRecord());
  entry.SetPath(path);
  // The magic has to come first because ReadOfficerFile checks it before it reads an entry. If
  // writing it fails, the entry is not serialized.
  const bool written = WriteEditFile(path, 0, [&](CArchive& archive) {
    return WriteEditMagic(archive, edit_magic::kFile) && entry.Serialize(archive, bushouFolder);
  });
  if (!written) return std::nullopt;
  // The stem is taken from the path, not from the officer's name, because the file may have got a
  // "~<n>" ending. If there were no separator, npos + 1 would wrap to 0 and the whole path would
  // be used.
  const std::size_t slash = path.find_last_of("\\/");
  return EditFileRecord{StemOf(path.substr(slash + 1)),
                        FolderBelowDocuments(bushouFolder, folders.documents), kOwnOfficerFile};
}

std::vector<EditFileRecord> ExportOfficers(const std::vector<const CEditBushouData*>& records,
                                           const EditDataFolders& folders) {
  std::vector<EditFileRecord> written;
  // A null record or a failed export is passed over and the rest still run, so positions in the
  // result need not match those in the input.
  for (const CEditBushouData* record : records) {
    if (record == nullptr) continue;
    if (std::optional<EditFileRecord> file = ExportOfficer(*record, folders)) {
      written.push_back(std::move(*file));
    }
  }
  return written;
}

std::string MakeOfficerFilePath(const EditFileRecord& record, const std::string& documents) {
  if (record.kind == kOwnOfficerFile) return JoinFilePath(record, documents, "07P");
  if (record.kind == kBaseOfficerFile) return JoinFilePath(record, documents, "07B");
  return {};
}

std::string MakePrevFilePath(const EditFileRecord& record, const std::string& documents) {
  if (record.kind == kPrevOfficerFile) return JoinFilePath(record, documents, "06P");
  if (record.kind == kPrevEntryFile) return JoinFilePath(record, documents, "06B");
  return {};
}

CBushou* ReadOfficerFile(CEditBushouStore& store, const std::string& path) {
  // Declared before the archive and therefore destroyed after it, which keeps the buffer valid for
  // as long as the archive exists.
  std::vector<std::uint8_t> bytes;
  if (!ReadEditFile(path, bytes)) return nullptr;
  CArchive archive;
  archive.OpenFixedBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                          CArchive::kModeLoad, false);
  if (!ReadEditMagic(archive, edit_magic::kFile, edit_magic::kBaseFile)) return nullptr;
  std::unique_ptr<CEditBushouEntry> entry = CEditBushouStore::ReadEntry(archive);
  if (entry == nullptr) return nullptr;
  // Clears bit 0 and keeps the other flags: 5 becomes 4, and 4 stays 4.
  entry->SetFlags(entry->GetFlags() & ~1);
  entry->SetPath(path);
  return store.AddImported(std::move(entry));
}

CBushou* ReadPrevOfficerFile(CEditBushouStore& store, const std::string& path, std::int32_t kind) {
  std::vector<std::uint8_t> bytes;
  if (!ReadEditFile(path, bytes)) return nullptr;
  CArchive archive;
  archive.OpenFixedBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()),
                          CArchive::kModeLoad, false);
  PrevBushouEditData previous;
  // Only the officer kind goes through ReadFirstEntry; every other value is read as a bare entry,
  // so the caller must pass the kind the path was made from.
  const bool read =
      kind == kPrevOfficerFile ? previous.ReadFirstEntry(archive) : previous.ReadEntry(archive);
  if (!read) return nullptr;
  auto record = std::make_unique<CEditBushouData>();
  previous.ConvertTo(*record);
  // Unlike in ReadOfficerFile, the new entry is given neither a path nor a flag change here.
  return store.AddImported(std::make_unique<CEditBushouEntry>(std::move(record)));
}

// Collects all paths first, leaving out records of an unknown kind, and then runs the job over
// them by index. The job is local, so its list of added officers is copied out on return.
std::vector<CBushou*> ImportFiles(CEditBushouStore& store, const std::vector<EditFileRecord>& files,
                                  const std::string& documents) {
  CEditBushouLoadJob job(store);
  for (const EditFileRecord& file : files) {
    std::string path = MakeOfficerFilePath(file, documents);
    if (!path.empty()) job.FileNames().push_back(std::move(path));
  }
  for (std::size_t i = 0; i < job.FileNames().size(); ++i) {
    // Asked before each run because every officer added may take the last free id. A file that
    // merely fails to read does not end the loop.
    if (store.NextFreeEditId() == kEditIdFull) break;
    job.Run(static_cast<std::int32_t>(i));
  }
  return job.Added();
}

std::vector<CBushou*> ImportPrevFiles(CEditBushouStore& store,
                                      const std::vector<EditFileRecord>& files,
                                      const std::string& documents) {
  std::vector<CBushou*> added;
  for (const EditFileRecord& file : files) {
    if (store.NextFreeEditId() == kEditIdFull) break;
    const std::string path = MakePrevFilePath(file, documents);
    if (path.empty()) continue;
    if (CBushou* officer = ReadPrevOfficerFile(store, path, file.kind)) added.push_back(officer);
  }
  return added;
}

// An index out of range is ignored, and a file that yields no officer adds nothing, so Added() can
// be shorter than FileNames().
void CEditBushouLoadJob::Run(std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= fileNames_.size()) return;
  if (CBushou* officer = ReadOfficerFile(store_, fileNames_[static_cast<std::size_t>(index)]))
    added_.push_back(officer);
}
