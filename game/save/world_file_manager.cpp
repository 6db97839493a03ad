// The save manager of the world files: drivers, world body, fixed-data body and tail.
#include "game/save/world_file_manager.h"

#include "game/battle/kaisen_resume_store.h"
#include "game/resource/dlc_file.h"
#include "game/save/archive.h"
#include "game/save/save_header.h"
#include "game/save/scenario_header.h"
#include "game/save/system_config.h"
#include "game/world/kaisen/kaisen.h"
#include "game/world/orders/meirei_manager.h"
#include "game/world/quest/quest_manager.h"
#include "game/world/records/koudou_log.h"
#include "game/world/shared_record_transfer.h"
#include "game/world/sim_presentation.h"
#include "game/world/turn/game_state.h"
#include "game/world/tutorial.h"
#include "game/world/world.h"
#include "game/world/world_misc.h"
#include "game/world/world_record.h"
#include "lib/owinsys/file/file_object.h"
#include "platform/store/store.h"

#include <algorithm>
#include <array>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// Mode of a read-only open of a scenario or fixed-data file.
constexpr std::uint32_t kWorldFileReadMode = 17;

// The reasons of the load faults.
constexpr const char* kMissingFile = ": missing or unreadable";
constexpr const char* kUnreadableContents = ": damaged or cut short (its contents cannot be read)";

// Reads the data version, the header and the body (decompressed first when the header
// says so, unless the archive holds the body expanded already); true when the archive
// counted no error.
// A save of a later version is refused after its header, with *refusal saying why.
template <class Header, class Body>
bool ReadWorldFile(CArchive& archive, Header& header, std::int32_t& headerSize, Body body,
                   bool expanded = false, std::string* refusal = nullptr) {
  std::int32_t version = 0;
  archive.Transfer(version);
  archive.SetVersion(version);
  header.Serialize(archive);
  headerSize = archive.GetPosition();
  if constexpr (std::is_same_v<Header, CSaveHeader>) {
    if (refusal != nullptr && archive.IsHealthy()) {
      *refusal = DescribeLaterSaveVersion(version, header);
      if (!refusal->empty()) return false;
    }
  }
  if (archive.IsHealthy() && header.IsCompressed() && !expanded && !archive.Decode())
    archive.CountError();
  if (archive.IsHealthy()) body(archive);
  return archive.IsHealthy();
}

// The fixed-data file as last read and decoded: its bytes, and the archive's bytes once the
// body was expanded. Every load reads the same file again; comparing its bytes costs little
// next to expanding them, and equal bytes expand alike, so the parse reads the kept image.
struct FixDataImage {
  std::vector<std::uint8_t> file;
  std::vector<std::uint8_t> expanded;
};

FixDataImage& LastFixDataImage() {
  static FixDataImage image;
  return image;
}

// The fixed-data file in the archive (opened on it, nothing read yet): its header and body.
// The archive is replaced by one over the kept image when the file's bytes are the kept ones.
bool ReadFixDataFile(std::unique_ptr<CArchive>& archive, CScenarioHeader& header,
                     std::int32_t& headerSize) {
  const auto body = [](CArchive& a) { CWorldFileManager::SerializeFixedData(a); };
  FixDataImage& last = LastFixDataImage();
  const std::uint8_t* bytes = archive->GetData();
  const auto size = static_cast<std::size_t>(archive->GetRemaining());
  if (!last.expanded.empty() && bytes != nullptr &&
      std::equal(bytes, bytes + size, last.file.begin(), last.file.end())) {
    archive = std::make_unique<CArchive>(kWorldDataVersion);
    archive->OpenFixedBuffer(last.expanded.data(), static_cast<std::int32_t>(last.expanded.size()),
                             CArchive::kModeLoad, true);
    return ReadWorldFile(*archive, header, headerSize, body, true);
  }
  last = FixDataImage{};
  if (bytes != nullptr) last.file.assign(bytes, bytes + size);
  return ReadWorldFile(*archive, header, headerSize, [&](CArchive& a) {
    // The body is reached with the file expanded (or plain): that image is kept.
    const std::uint8_t* image = a.GetData();
    if (image != nullptr && bytes != nullptr)
      last.expanded.assign(image, image + a.GetPosition() + a.GetRemaining());
    body(a);
  });
}
// The int32 that ends a save's tail.
constexpr std::int32_t kSaveTailEnd = 42;
constexpr std::int32_t kFixedDataEndMarker = 33;

// The table sections of the world body: marker 2 onward, then markers 31..34.
constexpr std::array kWorldBodyTables = {
    RecordTable::SenpouGroup,    RecordTable::Senpou,        RecordTable::SenpouKouka,
    RecordTable::Seisaku,        RecordTable::GundanHoushin, RecordTable::Kaimei,
    RecordTable::SeisakuKind,    RecordTable::KaishuuDesign, RecordTable::KyotenName,
    RecordTable::MapNode,        RecordTable::Kaidou,        RecordTable::Shisetsu,
    RecordTable::Kahou,          RecordTable::Quest,         RecordTable::Kuni,
    RecordTable::Chihou,         RecordTable::Tokusei,       RecordTable::TokuseiJouken,
    RecordTable::TokuseiProfile, RecordTable::ShisetsuObj,   RecordTable::Bushou,
    RecordTable::Seiryoku,       RecordTable::Gundan,        RecordTable::Rengou,
    RecordTable::Kyoten,         RecordTable::Butai,
};
constexpr std::array kWorldBodyLateTables = {
    RecordTable::Kokujin,
    RecordTable::NameSlot,
    RecordTable::SiteHistory,
    RecordTable::MarchTrail,
};
// The fixed-data body: markers 1..25 (no coalitions), then 27..30.
constexpr std::array kFixedBodyTables = {
    RecordTable::SenpouGroup,    RecordTable::Senpou,        RecordTable::SenpouKouka,
    RecordTable::Seisaku,        RecordTable::GundanHoushin, RecordTable::Kaimei,
    RecordTable::SeisakuKind,    RecordTable::KaishuuDesign, RecordTable::KyotenName,
    RecordTable::MapNode,        RecordTable::Kaidou,        RecordTable::Shisetsu,
    RecordTable::Kahou,          RecordTable::Quest,         RecordTable::Kuni,
    RecordTable::Chihou,         RecordTable::Tokusei,       RecordTable::TokuseiJouken,
    RecordTable::TokuseiProfile, RecordTable::ShisetsuObj,   RecordTable::Bushou,
    RecordTable::Seiryoku,       RecordTable::Gundan,        RecordTable::Kyoten,
    RecordTable::Butai,
};

void TransferWorldMarker(CArchive& archive, std::int32_t marker) { archive.Transfer(marker); }

void Mark(SaveBodyMarks* marks, const CArchive& archive, const char* section,
          std::int32_t record = -1) {
  if (marks != nullptr) marks->push_back({section, record, archive.GetPosition()});
}

// The int32 data version that opens a body: a save writes the archive's version, the one its
// fields are laid out in; a load's value in hand becomes the archive's.
void TransferBodyVersion(CArchive& archive) {
  std::int32_t version = archive.IsLoading() ? 0 : archive.GetVersion();
  archive.Transfer(version);
  archive.SetVersion(version);
}

std::unique_ptr<CSaveManager> MakeWorldFileManager() {
  return std::make_unique<CWorldFileManager>();
}

}  // namespace

CWorldFileManager::CWorldFileManager() { Reset(); }

CWorldFileManager::~CWorldFileManager() { Cleanup(); }

void CWorldFileManager::Reset() {
  carried_ = GetCarriedBlock();
  headerSize_ = 0;
  result_ = 0;
  BeginSharedObjectPass();
}

void CWorldFileManager::Cleanup() {
  archive_.reset();
  if (file_ != nullptr) file_->Close();
  file_.reset();
}

std::int32_t CWorldFileManager::SlotExists(std::int32_t slot, const char* name) {
  result_ = 0;
  slot_ = slot;
  fileName_ = name != nullptr && *name != '\0' ? name : GetSaveFileName(slot);
  if (!plat::store::FileExists(fileName_)) result_ = kSaveResultNoFile;
  return result_;
}

// ---- saves -----------------------------------------------------------------------------

void CWorldFileManager::BeginCall(std::int32_t slot) {
  result_ = 0;
  fault_.clear();
  slot_ = slot;
  // A reused manager starts over with a fresh archive and numbering.
  Cleanup();
  BeginSharedObjectPass();
}

bool CWorldFileManager::OpenSaveArchive(std::int32_t slot, const char* name, std::int32_t mode,
                                        std::int32_t failure) {
  fileName_ = name != nullptr && *name != '\0' ? name : GetSaveFileName(slot);
  archive_ =
      std::make_unique<CArchive>(mode == CArchive::kModeSave ? dataVersion_ : kWorldDataVersion);
  if (archive_->Open(fileName_, mode, false, CArchive::kDefaultChunkSize)) return true;
  archive_.reset();
  result_ = failure;
  return false;
}

std::int32_t CWorldFileManager::Save(std::int32_t slot, const char* name) {
  BeginCall(slot);
  if (!OpenSaveArchive(slot, name, CArchive::kModeSave, kSaveResultSaveFailed)) return result_;
  return WriteSave();
}

std::int32_t CWorldFileManager::WriteSave() {
  if (result_ != 0 || archive_ == nullptr) return result_;
  CArchive& archive = *archive_;
  std::int32_t version = archive.GetVersion();
  archive.Transfer(version);
  CSaveHeader header;
  header.Build({slot_, comment_, carried_});
  header.Serialize(archive);
  headerSize_ = archive.GetPosition();
  compressed_ = header.IsCompressed();
  SerializeWorld(archive);
  SerializeTail(archive);
  if (!archive.IsHealthy()) result_ = kSaveResultSaveFailed;
  return result_;
}

std::int32_t CWorldFileManager::Finish() {
  if (result_ != 0 || archive_ == nullptr) return result_;
  // A body the codec cannot shrink stays plain; the reader takes plain data as it is.
  if (compressed_) static_cast<void>(archive_->Encode(headerSize_));
  if (!archive_->Flush()) {
    result_ = kSaveResultSaveFailed;
    fault_ = archive_->GetWriteFailure();
  }
  archive_.reset();
  return result_;
}

// ---- loads -----------------------------------------------------------------------------

std::int32_t CWorldFileManager::Load(std::int32_t slot, const char* name) {
  BeginCall(slot);
  if (!OpenSaveArchive(slot, name, CArchive::kModeLoad, kSaveResultNoFile)) {
    fault_ = SaveFilePath() + kMissingFile;
    return result_;
  }
  CSaveHeader header;
  std::string refusal;
  const bool read = ReadWorldFile(
      *archive_, header, headerSize_,
      [](CArchive& archive) {
        SerializeWorld(archive);
        SerializeTail(archive);
      },
      false, &refusal);
  compressed_ = header.IsCompressed();
  FinishLoad(read, header.carried);
  if (!refusal.empty()) {
    result_ = kSaveResultOtherVersion;
    fault_ = SaveFilePath() + ": " + refusal;
  } else if (!read) {
    fault_ = SaveFilePath() + kUnreadableContents;
  }
  return result_;
}

std::string CWorldFileManager::SaveFilePath() const {
  return plat::store::GetBaseFolder() + "/" + fileName_;
}

std::int32_t CWorldFileManager::LoadScenario(std::int32_t n) { return LoadScenario(n, nullptr); }

std::int32_t CWorldFileManager::LoadScenario(std::int32_t n, const char* name) {
  BeginCall(n);
  std::uint32_t key = 0;
  std::string defaultName;
  const bool downloadable = GetScenarioFileName(n, defaultName, &key, 1);
  fileName_ = name != nullptr && *name != '\0' ? std::string(name) : defaultName;
  bool opened = false;
  if (!fileName_.empty()) {
    if (n >= 20 && n <= 39) {
      auto content = std::make_unique<DLCFile>();
      opened = downloadable && content->OpenToRead(fileName_, key, 0);
      file_ = std::move(content);
    } else {
      file_ = std::make_unique<CFileObject>();
      opened = file_->Open(fileName_, kWorldFileReadMode) != 0;
    }
  }
  if (!opened) {
    Cleanup();
    result_ = kSaveResultNoFile;
    fault_ = (fileName_.empty() ? "scenario " + std::to_string(n) : fileName_) + kMissingFile;
    return result_;
  }
  return LoadScenarioBody(false);
}

std::int32_t CWorldFileManager::LoadFixData() {
  BeginCall(0);
  fileName_ = GetFixDataFileName();
  file_ = std::make_unique<CFileObject>();
  if (file_->Open(fileName_, kWorldFileReadMode) == 0) {
    Cleanup();
    result_ = kSaveResultNoFile;
    fault_ = fileName_ + kMissingFile;
    return result_;
  }
  return LoadScenarioBody(true);
}

std::int32_t CWorldFileManager::LoadScenarioBody(bool fixed) {
  archive_ = std::make_unique<CArchive>(kWorldDataVersion);
  CArchive& archive = *archive_;
  if (!archive.OpenFile(file_.get(), CArchive::kModeLoad, true)) {
    Cleanup();
    result_ = kSaveResultNoFile;
    fault_ = fileName_ + kMissingFile;
    return result_;
  }
  CScenarioHeader header;
  const bool read = fixed ? ReadFixDataFile(archive_, header, headerSize_)
                          : ReadWorldFile(archive, header, headerSize_,
                                          [](CArchive& body) { SerializeWorld(body); });
  compressed_ = header.IsCompressed();
  FinishLoad(read, header.carried);
  if (!read) fault_ = fileName_ + kUnreadableContents;
  return result_;
}

void CWorldFileManager::FinishLoad(bool read, const CarriedBlock& carried) {
  if (read) {
    GetCarriedBlock() = carried;
  } else {
    result_ = kSaveResultLoadFailed;
  }
  Cleanup();
}

// ---- bodies ----------------------------------------------------------------------------

void CWorldFileManager::SerializeTable(CArchive& archive, RecordTable table, bool fixed,
                                       SaveBodyMarks* marks) {
  const CWorld* world = GetWorld();
  Mark(marks, archive, GetRecordTableInfo(table).className);
  const std::int32_t size = GetRecordTableCount(table);
  std::int32_t count = size;
  archive.Transfer(count);
  // A stored count is read as a number of records; one beyond the table damages the file.
  if (count < 0 || count > size || world == nullptr) {
    archive.CountError();
    return;
  }
  for (std::int32_t i = 0; i < count && archive.IsHealthy(); ++i) {
    CWorldRecord* record = world->GetRecord(table, i);
    Mark(marks, archive, GetRecordTableInfo(table).className, i);
    if (fixed) {
      record->SerializeFixed(archive);
    } else {
      record->Serialize(archive);
    }
  }
}

void CWorldFileManager::SerializeWorld(CArchive& archive, SaveBodyMarks* marks) {
  CWorld* world = GetWorld();
  Mark(marks, archive, "version");
  TransferBodyVersion(archive);
  TransferWorldMarker(archive, 1);
  Mark(marks, archive, "orders");
  if (CMeireiManager* orders = GetMeireiManager(); orders != nullptr) orders->Serialize(archive);
  std::int32_t marker = 2;
  for (const RecordTable table : kWorldBodyTables) {
    TransferWorldMarker(archive, marker++);
    SerializeTable(archive, table, false, marks);
  }
  TransferWorldMarker(archive, 28);
  Mark(marks, archive, "settings and game state");
  CSystemConfig::GetInstance().SerializeGameSettings(archive);
  if (world != nullptr && world->GetGameState() != nullptr)
    world->GetGameState()->Serialize(archive);
  TransferWorldMarker(archive, 29);
  Mark(marks, archive, "action log");
  if (world != nullptr && world->GetKoudouLog() != nullptr)
    world->GetKoudouLog()->Serialize(archive);
  TransferWorldMarker(archive, 30);
  marker = 31;
  for (const RecordTable table : kWorldBodyLateTables) {
    TransferWorldMarker(archive, marker++);
    SerializeTable(archive, table, false, marks);
  }
  TransferWorldMarker(archive, 35);
  Mark(marks, archive, "misc");
  if (world != nullptr && world->GetMisc() != nullptr) world->GetMisc()->Serialize(archive);
  TransferWorldMarker(archive, 38);
  Mark(marks, archive, "engagements");
  GetKaisenManager().Serialize(archive);
  // Marker 40; the quest section and marker 41 when the quest manager exists; the
  // tutorial's section and marker 42 (the tutorial lives with the world); then the battle
  // resume records, without a marker (nothing in a typed archive).
  TransferWorldMarker(archive, 40);
  Mark(marks, archive, "quests");
  if (CQuestManager* quests = CQuestManager::Instance()) {
    if (!quests->Serialize(archive)) archive.CountError();
    TransferWorldMarker(archive, 41);
  }
  Mark(marks, archive, "tutorial");
  if (world != nullptr) {
    if (!world->GetTutorial().Serialize(archive)) archive.CountError();
    TransferWorldMarker(archive, 42);
  }
  Mark(marks, archive, "battle resume records");
  GetResumeStore().Serialize(archive);
  Mark(marks, archive, "end");
}

void CWorldFileManager::SerializeFixedData(CArchive& archive) {
  CWorld* world = GetWorld();
  TransferBodyVersion(archive);
  std::int32_t marker = 1;
  for (const RecordTable table : kFixedBodyTables) {
    TransferWorldMarker(archive, marker++);
    SerializeTable(archive, table, true);
  }
  TransferWorldMarker(archive, 26);
  if (world != nullptr && world->GetGameState() != nullptr)
    world->GetGameState()->SerializeFixed(archive);
  marker = 27;
  for (const RecordTable table : kWorldBodyLateTables) {
    TransferWorldMarker(archive, marker++);
    SerializeTable(archive, table, true);
  }
  TransferWorldMarker(archive, 31);
  if (world != nullptr && world->GetMisc() != nullptr) world->GetMisc()->SerializeFixed(archive);
  TransferWorldMarker(archive, 32);
  SerializeTable(archive, RecordTable::GundanHoushinKouka, true);
  TransferWorldMarker(archive, kFixedDataEndMarker);
}

void CWorldFileManager::SerializeTail(CArchive& archive) {
  GetSimSceneRequests().SerializeSceneSection(archive);
  std::int32_t end = kSaveTailEnd;
  archive.Transfer(end);
}

void InstallWorldFileManager() { SetSaveManagerFactory(&MakeWorldFileManager); }

bool IsWorldFileManagerInstalled() {
  const SaveManagerFactory installed = SetSaveManagerFactory(nullptr);
  SetSaveManagerFactory(installed);
  return installed == &MakeWorldFileManager;
}
