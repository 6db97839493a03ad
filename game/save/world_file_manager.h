// CWorldFileManager: the save manager of the world files. It writes and loads saves in
// cloud storage, loads a scenario and the fixed-data file into the world, and answers
// whether a save slot is taken. Each driver transfers the data version, the file's header
// and the world body, and reports one result code:
//    0 success
//   -1 the file does not exist, cannot be opened or cannot be read
//   -2 a load failed (the archive counted an error while reading)
//   -3 a save failed (an error while writing, the archive could not be opened, or the file
//      could not be stored)
//   -6 a save of a later version (a data version above 34, or a header version of 35 or
//      more): refused after its header, its body unread
// A save is two steps: Save serializes the world into an archive in memory, Finish
// compresses the body after the header and stores the file (through the store's atomic
// write, so a failed store leaves the slot's previous save intact).
//
// The world body: int32 data version, then int32 markers each followed by its section
// (the order registry, every record table as an int32 count and the records' own
// serializers, the game settings and game state, the action log, the misc record, the
// engagement registry, the battle resume records); a save adds the scene manager's section
// and the int32 42. A
// stored table count above its table fails the load. The fixed-data body carries the fixed
// part of every record and ends with marker 33.
#pragma once

#include "game/save/save_manager.h"
#include "game/save/world_file_names.h"
#include "game/world/record_table.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CArchive;
class CFileObject;

inline constexpr std::int32_t kSaveResultNoFile = -1;
inline constexpr std::int32_t kSaveResultLoadFailed = -2;
inline constexpr std::int32_t kSaveResultSaveFailed = -3;

// Where a part of a saved world body starts: a section (its marker's name) or, within a
// record table, one record (-1 for the table's count). Tools that compare two saves split
// the bodies at these marks.
struct SaveBodyMark {
  const char* section;
  std::int32_t record;
  std::int32_t position;
};
using SaveBodyMarks = std::vector<SaveBodyMark>;

class CWorldFileManager final : public CSaveManager {
 public:
  CWorldFileManager();
  ~CWorldFileManager() override;
  CWorldFileManager(const CWorldFileManager&) = delete;
  CWorldFileManager& operator=(const CWorldFileManager&) = delete;

  // The carried block, data version, header size and result back to their start; the
  // save-wide object numbering rebuilt.
  void Reset();
  void SetComment(const std::string& text) { comment_ = text; }
  const std::string& GetComment() const { return comment_; }

  // 0 when cloud storage holds the slot's file (the default name for an empty one), else -1.
  std::int32_t SlotExists(std::int32_t slot, const char* name);

  // CSaveManager
  std::int32_t LoadFixData() override;
  std::int32_t Load(std::int32_t slot, const char* name) override;
  std::int32_t LoadScenario(std::int32_t n) override;
  std::int32_t LoadScenario(std::int32_t n, const char* name);
  std::int32_t Save(std::int32_t slot, const char* name) override;
  std::int32_t Finish() override;
  void ResetHeader() override { Reset(); }
  // The data version this manager writes saves at: the current one unless a tool or test
  // asks for a file in an earlier version's layout (kept across calls).
  void SetDataVersion(std::int32_t version) { dataVersion_ = version; }
  // The world passes the text of the save here: it becomes the header's comment.
  void SetFileName(const std::string& name) override { comment_ = name; }
  void Cleanup() override;
  std::string GetFaultText() const override { return fault_; }

  std::int32_t GetResult() const { return result_; }
  std::int32_t GetSlot() const { return slot_; }
  std::int32_t GetHeaderSize() const { return headerSize_; }
  const std::string& GetFileName() const { return fileName_; }
  const CarriedBlock& GetCarried() const { return carried_; }

  // The world body, the fixed-data body, the save's tail and one table section, in the
  // archive's direction.
  // The world body notes where each part starts into the marks when given some.
  static void SerializeWorld(CArchive& archive, SaveBodyMarks* marks = nullptr);
  static void SerializeFixedData(CArchive& archive);
  static void SerializeTail(CArchive& archive);
  static void SerializeTable(CArchive& archive, RecordTable table, bool fixed,
                             SaveBodyMarks* marks = nullptr);

 private:
  // Starts a call on a slot: a fresh result, nothing left open, a new shared-object pass.
  void BeginCall(std::int32_t slot);
  // Opens the slot's save file (or the named one) in the mode; false, with the archive
  // dropped and the result set to `failure`, when it cannot be opened.
  bool OpenSaveArchive(std::int32_t slot, const char* name, std::int32_t mode,
                       std::int32_t failure);
  // After a load: the carried block taken over when the file was read, else the failure
  // code; the archive and file closed.
  void FinishLoad(bool read, const CarriedBlock& carried);
  std::int32_t WriteSave();
  // The scenario and fixed-data loads after their file is open: header, body, result.
  std::int32_t LoadScenarioBody(bool fixed);
  // The save file of the last call, as a path in the store's folder.
  std::string SaveFilePath() const;

  std::unique_ptr<CFileObject> file_;
  std::unique_ptr<CArchive> archive_;
  std::int32_t dataVersion_ = kWorldDataVersion;
  std::int32_t headerSize_ = 0;
  std::int32_t slot_ = 0;
  std::int32_t result_ = 0;
  bool compressed_ = true;
  std::string comment_;
  std::string fileName_;
  // Why the last load failed: the file and the reason; empty after a good one.
  std::string fault_;
  CarriedBlock carried_{};
};

// Makes every save manager of the world a CWorldFileManager.
void InstallWorldFileManager();
// Whether the world's save managers are CWorldFileManagers now.
bool IsWorldFileManagerInstalled();
