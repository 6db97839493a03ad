// Officer files outside the store: the search of this edition's ".07P", the base edition's
// ".07B" and the previous title's ".06P"/".06B" files, the export of a registered officer
// into its own file and the import of such files into the store: the non-screen part of the
// officer file and previous-title import dialogs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/save/edit_data_files.h"

class CBushou;
class CEditBushouData;
class CEditBushouStore;

// A file found by a scan or written by an export.
struct EditFileRecord {
  std::string name;    // file name without extension
  std::string folder;  // folder relative to the documents folder
  std::int32_t kind = 0;
  bool operator==(const EditFileRecord&) const = default;
};

// Kinds of the officer file dialog (0 base edition ".07B", 1 this edition ".07P") and of the
// previous-title dialog (0 ".06B" entry files, 1 ".06P" officer files).
inline constexpr std::int32_t kBaseOfficerFile = 0;
inline constexpr std::int32_t kOwnOfficerFile = 1;
inline constexpr std::int32_t kPrevEntryFile = 0;
inline constexpr std::int32_t kPrevOfficerFile = 1;
// Files one scan of a kind lists, files both previous-title kinds list together, and rows
// one command takes.
inline constexpr std::int32_t kOfficerFileLimit = 9999;
inline constexpr std::int32_t kPrevFileLimit = 10000;
inline constexpr std::int32_t kEditSelectionLimit = 50;
// The two views of the officer file dialog.
inline constexpr std::int32_t kEditLoadView = 0;
inline constexpr std::int32_t kEditOutputView = 1;

// Appends the files of one kind found under its BUSHOU folder and the folders below it.
void ScanOfficerFiles(const EditDataFolders& folders, std::int32_t kind,
                      std::vector<EditFileRecord>& out);
// Appends the previous title's files, ".06B" first, at most kPrevFileLimit together.
void ScanPrevTitleFiles(const EditDataFolders& folders, std::vector<EditFileRecord>& out);

// Whether the view's command can run: Output needs 1..50 rows with room under 9999 files;
// Load needs files, 1..50 rows and room under 1000 registered officers.
bool CanExecute(std::int32_t view, std::int32_t selected, std::int32_t fileCount,
                std::int32_t registeredCount);
// The previous-title import: 1..50 rows and room under 1000 registered officers.
bool CanImportPrev(std::int32_t selected, std::int32_t registeredCount);

// The record names a registered officer as father or relative, which a file cannot carry.
bool HasRegisteredLinks(const CEditBushouData& record);
// Such a father or relative becomes -1.
void DropRegisteredLinks(CEditBushouData& record);

// Writes a copy of the record (links to registered officers dropped) as
// "<BUSHOU>\<name>.07P" or the first free "<name>~<n>.07P"; the file record, or nothing when
// the record has no name or the file was not written whole. The store is not changed.
std::optional<EditFileRecord> ExportOfficer(const CEditBushouData& record,
                                            const EditDataFolders& folders);
// Exports each record; the records of the files written (the count is their number).
std::vector<EditFileRecord> ExportOfficers(const std::vector<const CEditBushouData*>& records,
                                           const EditDataFolders& folders);

// documents + folder + name + ".07P"/".07B" (or ".06P"/".06B"); empty for another kind.
std::string MakeOfficerFilePath(const EditFileRecord& record, const std::string& documents);
std::string MakePrevFilePath(const EditFileRecord& record, const std::string& documents);

// Reads an officer file into the store (AddImported); null when the file is not an officer
// file, its officer stands for a source officer registered already, or no slot is free.
CBushou* ReadOfficerFile(CEditBushouStore& store, const std::string& path);
// Reads a previous-title file of the kind, converts it and adds it to the store.
CBushou* ReadPrevOfficerFile(CEditBushouStore& store, const std::string& path, std::int32_t kind);
// Imports the files in order through a load job until one has no free slot; the officers
// added.
std::vector<CBushou*> ImportFiles(CEditBushouStore& store, const std::vector<EditFileRecord>& files,
                                  const std::string& documents);
std::vector<CBushou*> ImportPrevFiles(CEditBushouStore& store,
                                      const std::vector<EditFileRecord>& files,
                                      const std::string& documents);

// A batch job of the store: the files to process, one per run index, and the folders still to
// be searched.
class CEditDataJob {
 public:
  explicit CEditDataJob(CEditBushouStore& store) : store_(store) {}
  virtual ~CEditDataJob() = default;
  virtual void Run(std::int32_t index) = 0;
  std::vector<std::string>& FileNames() { return fileNames_; }
  std::vector<std::string>& Folders() { return folders_; }

 protected:
  CEditBushouStore& store_;
  std::vector<std::string> fileNames_;
  std::vector<std::string> folders_;
};

// Run(i) reads officer file i into a new entry of the store; the officers it added are kept in
// the order read (the import selects them).
class CEditBushouLoadJob final : public CEditDataJob {
 public:
  using CEditDataJob::CEditDataJob;
  void Run(std::int32_t index) override;
  const std::vector<CBushou*>& Added() const { return added_; }

 private:
  std::vector<CBushou*> added_;
};
