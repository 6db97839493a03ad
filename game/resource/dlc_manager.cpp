// The content scan and the content queries.
#include "game/resource/dlc_manager.h"

#include <array>
#include <bitset>

#include "game/resource/dlc_face_file.h"
#include "game/resource/dlc_file.h"
#include "lib/owinsys/system/diag_log.h"
#include "lib/owinsys/system/process_log.h"
#include "platform/fs/find.h"
#include "platform/os/thread.h"

namespace dlc {

namespace {

// Row i of kContentKinds is kind i + 1, so a kind's value finds its row.
constexpr bool ContentKindRowsFollowTheKinds() {
  for (size_t i = 0; i < kContentKinds.size(); ++i) {
    if (static_cast<size_t>(kContentKinds[i].kind) != i + 1) return false;
    // A kind's numbers must fit its bitset: 7100..7499 is a difference of 399, which just passes.
    if (kContentKinds[i].last - kContentKinds[i].first >= kMaxNumbersPerKind) return false;
  }
  return true;
}
// Reordering the table or widening a range too far stops the build here instead of misplacing bits
// at run time.
static_assert(ContentKindRowsFollowTheKinds());

// Only for a kind that has a row; any other value would index outside the tables.
size_t ContentKindRow(ContentKind kind) { return static_cast<size_t>(kind) - 1; }

constexpr int32_t kDlcFaceFirst = 7100;
constexpr int32_t kDlcFaceLast = 7499;
constexpr int32_t kBonusFaceFirst = 7400;
constexpr int32_t kBonusFaceLast = 7409;

bool CreateScanThread(CSysThread& thread, plat::os::ThreadProc procedure, void* argument) {
  return thread.Create(procedure, argument);
}

// Walks the .h07 files of one folder, opening the search at the first Next rather than at
// construction.
class DirectoryContentListing final : public ContentFolderListing {
 public:
  explicit DirectoryContentListing(const std::string& folder) : pattern_(folder + "/*.h07") {}
  ~DirectoryContentListing() override {
    if (find_ != nullptr) plat::fs::FindClose(find_);
  }
  // A copy would share the find handle and close it a second time.
  DirectoryContentListing(const DirectoryContentListing&) = delete;
  DirectoryContentListing& operator=(const DirectoryContentListing&) = delete;

  bool Next(std::string& name) override {
    while (!done_) {
      const plat::fs::SysError e = find_ == nullptr
                                       ? plat::fs::FindFirstFile(pattern_, &entry_, &find_)
                                       : plat::fs::FindNextFile(find_, &entry_);
      // Any error ends the listing, so a missing folder simply lists nothing.
      if (e != plat::fs::SysError::Success) break;
      // A folder whose name matches the pattern is skipped.
      if ((entry_.dwFileAttributes & plat::fs::FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
      name = entry_.cFileName;
      return true;
    }
    // Remembered because find_ may still be null after a failed first search, and a further call
    // would start it again.
    done_ = true;
    return false;
  }

 private:
  std::string pattern_;
  plat::fs::FindData entry_;
  plat::fs::FindHandle find_ = nullptr;
  bool done_ = false;
};

}  // namespace

std::unique_ptr<ContentFolderListing> ListContentFolder(const std::string& folder) {
  return std::make_unique<DirectoryContentListing>(folder);
}

// What one scan found. Built on the scan thread, read-only once published.
struct DlcManager::Tables {
  std::string programFolder;
  std::array<std::bitset<kMaxNumbersPerKind>, kContentKinds.size()> present;
  // Indexed by face id - 7100. The zeros set here would mean officer 0, so both Scan and Publish
  // fill it with kFaceNoOwner.
  std::array<int32_t, kMaxNumbersPerKind> faceOwner{};

  bool Has(ContentKind kind, int32_t number) const {
    if (!IsContentNumber(kind, number)) return false;
    const size_t row = ContentKindRow(kind);
    // Event 901 is bit 901 - 900 = 1 of its row.
    return present[row].test(static_cast<size_t>(number - kContentKinds[row].first));
  }
  // Does not check the range; Scan passes only what ParseContentFileName has accepted.
  void Set(ContentKind kind, int32_t number) {
    const size_t row = ContentKindRow(kind);
    present[row].set(static_cast<size_t>(number - kContentKinds[row].first));
  }
};

DlcManager& DlcManager::Instance() {
  static DlcManager manager;
  return manager;
}

DlcManager::DlcManager() : DlcManager(&CreateScanThread) {}

DlcManager::DlcManager(ThreadCreator creator) : creator_(creator) {}

// Waits for the thread, which works on this object through the pointer given in Start.
DlcManager::~DlcManager() { Shutdown(); }

// Set it before Start: the hook is called from Publish, normally on the scan thread.
void DlcManager::SetCompletionHook(CompletionHook hook) { hook_ = std::move(hook); }

void DlcManager::SetBonusKaoLookup(BonusKaoLookup lookup) { bonus_.store(lookup); }

void DlcManager::SetDiagLog(DiagLog* log) { diag_ = log; }

void DlcManager::Start(const std::string& programFolder,
                       std::unique_ptr<ContentFolderListing> listing) {
  // With a thread already there a further Start does nothing, so the folder and listing are not
  // replaced under a running scan.
  if (thread_.HasThread()) return;
  programFolder_ = programFolder;
  // Folder and listing must be in place before the thread is created, as the scan reads both.
  listing_ = listing ? std::move(listing) : ListContentFolder(ContentFolderPath(programFolder));
  if (!creator_(thread_, &DlcManager::ScanProcedure, this)) {
    CProcessLog::Instance().Write("dlc: the content scan cannot start\n");
    listing_.reset();
    // Empty tables are published so that the completion hook still runs and the queries answer
    // "absent".
    Publish(nullptr);
    return;
  }
  thread_.Resume();
}

void DlcManager::WaitScan() {
  if (thread_.HasThread()) thread_.WaitForExit(plat::os::INFINITE);
}

void DlcManager::Shutdown() {
  if (thread_.HasThread()) {
    thread_.Terminate();  // the scan sees the stop request between two files
    thread_.WaitForExit(plat::os::INFINITE);
    thread_.Close();
  }
  // Only after the thread has ended, because the scan calls Next on this listing.
  listing_.reset();
  // Later queries answer "absent"; one already under way keeps its tables through its own shared
  // pointer.
  tables_.store(nullptr);
}

plat::os::DWORD DlcManager::ScanProcedure(void* self) {
  static_cast<DlcManager*>(self)->Scan();
  return 0;
}

void DlcManager::Scan() {
  // Filled privately and published in one step, so no query sees a half-built result.
  auto tables = std::make_shared<Tables>();
  tables->programFolder = programFolder_;
  tables->faceOwner.fill(kFaceNoOwner);
  std::string name;
  while (!plat::os::ThreadStopRequested() && listing_->Next(name)) {
    const std::optional<ContentFileId> id = ParseContentFileName(name);
    if (!id) continue;
    // Only faces are opened and checked; files of the other kinds count as present by name alone.
    if (id->kind == ContentKind::kFace && !AcceptFace(*tables, id->number)) continue;
    tables->Set(id->kind, id->number);
  }
  // A stopped scan publishes nothing: its tables may be incomplete.
  if (plat::os::ThreadStopRequested()) return;
  Publish(std::move(tables));
}

// Opens the face with its own read key and runs CheckFaceFile. A file that fails the check is
// logged, one that cannot be opened is passed over silently.
bool DlcManager::AcceptFace(Tables& tables, int32_t kaoId) const {
  DLCFile file;
  const std::string path = ContentFilePath(programFolder_, ContentKind::kFace, kaoId);
  if (!file.OpenToRead(path, ContentKey(ContentKind::kFace, kaoId), 0)) return false;
  FaceFileHead head;
  const FaceFileError error = CheckFaceFile(file, kaoId, head);
  file.Close();
  if (error != FaceFileError::kNone) {
    CProcessLog::Instance().Printf("dlc: %s refused: %.*s\n", path.c_str(),
                                   static_cast<int>(FaceFileErrorText(error).size()),
                                   FaceFileErrorText(error).data());
    return false;
  }
  // Stored only for an accepted face: 7350 goes to index 250.
  tables.faceOwner[static_cast<size_t>(kaoId - kDlcFaceFirst)] = head.owner;
  return true;
}

void DlcManager::Publish(std::shared_ptr<const Tables> tables) {
  if (!tables) {
    auto empty = std::make_shared<Tables>();
    empty->faceOwner.fill(kFaceNoOwner);
    tables = std::move(empty);
  }
  // Stored before the hook runs, so queries made from the hook already see the result.
  tables_.store(std::move(tables));
  if (hook_) hook_();
}

// Each query takes one such pointer and works on it throughout, which keeps the tables alive even
// if Shutdown drops them meanwhile.
std::shared_ptr<const DlcManager::Tables> DlcManager::Published() const { return tables_.load(); }

bool DlcManager::IsContentPresent(int32_t item) const {
  const std::shared_ptr<const Tables> tables = Published();
  // Either of the two music files is enough; the item need not have both.
  return tables && (tables->Has(ContentKind::kMusicInfo, item) ||
                    tables->Has(ContentKind::kMusicStream, item));
}

std::optional<ContentFile> DlcManager::GetContentFile(ContentKind kind, int32_t number) const {
  const std::shared_ptr<const Tables> tables = Published();
  if (!tables || !tables->Has(kind, number)) return std::nullopt;
  // The path uses the folder recorded with the tables, the one the scan was made for.
  return ContentFile{ContentFilePath(tables->programFolder, kind, number),
                     ContentKey(kind, number)};
}

std::optional<ContentFile> DlcManager::GetDlcScenarioFile(int32_t scenario, int32_t flag) const {
  std::optional<ContentFile> file = GetContentFile(ContentKind::kScenario, scenario);
  // The message also appears when the scan has not yet published, since the file is absent then
  // too.
  if (!file && flag == 1)
    DiagLogPrintf(diag_ != nullptr ? diag_ : DiagLogInstance(), "dlc: scenario %d is not present\n",
                  scenario);
  return file;
}

int32_t DlcManager::GetDlcFaceBushou(int32_t kaoId) const {
  if (kaoId < kDlcFaceFirst || kaoId > kDlcFaceLast) return -1;
  if (kaoId >= kBonusFaceFirst && kaoId <= kBonusFaceLast) {
    // Loaded once into a local, so the pointer tested is the pointer called.
    if (const BonusKaoLookup bonus = bonus_.load()) {
      const int32_t officer = bonus(kaoId, true);
      // For 7400..7409 the lookup goes first; its -1 falls through to the scanned files.
      if (officer != -1) return officer;
    }
  }
  const std::shared_ptr<const Tables> tables = Published();
  if (!tables || !tables->Has(ContentKind::kFace, kaoId)) return -1;
  const int32_t owner = tables->faceOwner[static_cast<size_t>(kaoId - kDlcFaceFirst)];
  // Present without an owner must differ from "not present", so a stored -1 is returned as
  // kFacePresentNoOwner.
  return owner >= 0 ? owner : kFacePresentNoOwner;
}

}  // namespace dlc
