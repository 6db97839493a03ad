// dlc::DlcManager: finds the downloadable content in the program folder's "DLC_ZV" and
// answers which content is present, where its files are and with which key they are read.
//
// Start-up starts the scan on its own thread (CSysThread; the content code elsewhere knows it
// as bogsd::Thread) and the application waits for it before its first frame. The scan lists
// the folder, takes every file whose name is a content file name (dlc_content_kind.h),
// checks face files (dlc_face_file.h), and then publishes what it found in one step; only
// then does it run the completion hook, on its own thread. Until that step every query
// answers "absent". Shutdown asks a running scan to stop, waits for its thread and forgets
// the results. Queries may come from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/resource/dlc_content_kind.h"
#include "lib/owinsys/system/sys_thread.h"

class DiagLog;

namespace dlc {

// The file names of the content folder, one at a time: what the scan reads of the folder.
class ContentFolderListing {
 public:
  virtual ~ContentFolderListing() = default;
  // The next name; false after the last, and at once for a missing folder.
  virtual bool Next(std::string& name) = 0;
};

// The files (not folders) of folder whose names end in ".h07".
std::unique_ptr<ContentFolderListing> ListContentFolder(const std::string& folder);

struct ContentFile {
  std::string path;
  uint32_t key = 0;
};

// What GetDlcFaceBushou gives for a present face whose file names no owner: not -1 (the
// face is there) and no officer id (officers are 0..3621, registered officers 10000..10999).
inline constexpr int32_t kFacePresentNoOwner = 32767;

class DlcManager {
 public:
  // Run once on the scan thread after the results are published; it may query.
  using CompletionHook = std::function<void()>;
  // The officer of a bonus face 7400..7409, -1 while locked (checkUnlock) or for no bonus
  // face; the officer code's GetBonusBushouIdForKao.
  using BonusKaoLookup = int32_t (*)(int32_t kaoId, bool checkUnlock);
  // Makes the scan thread; the default is CSysThread::Create. Tests replace it to refuse one.
  using ThreadCreator = bool (*)(CSysThread& thread, plat::os::ThreadProc procedure,
                                 void* argument);

  static constexpr int32_t kContentItems = 400;  // content items 0..399

  // The program's manager.
  static DlcManager& Instance();

  DlcManager();
  explicit DlcManager(ThreadCreator creator);
  ~DlcManager();
  DlcManager(const DlcManager&) = delete;
  DlcManager& operator=(const DlcManager&) = delete;

  // Set before Start.
  void SetCompletionHook(CompletionHook hook);
  // Null: no face counts as a bonus face.
  void SetBonusKaoLookup(BonusKaoLookup lookup);
  // Where a missing scenario is told (null: the program's diagnostic log).
  void SetDiagLog(DiagLog* log);

  // Starts the scan of programFolder/DLC_ZV, or of the names listing gives (their files are
  // still read under programFolder/DLC_ZV). Nothing while a scan thread is held. When the
  // thread cannot be made, the process log says so, every query stays "absent", the
  // completion hook runs here, and start-up goes on.
  void Start(const std::string& programFolder,
             std::unique_ptr<ContentFolderListing> listing = nullptr);
  // Returns when the scan thread has ended (at once without one). Not from the hook.
  void WaitScan();
  // Asks a running scan to stop, waits for its thread, and forgets what was published.
  void Shutdown();
  // A scan thread is held and has not ended.
  bool IsScanRunning() const { return thread_.IsRunning(); }

  // Content item 0..399 is present: its music information or music stream was found.
  bool IsContentPresent(int32_t item) const;
  // The path and read key of a content file that was found; nothing for an absent file or a
  // number outside the kind's range.
  std::optional<ContentFile> GetContentFile(ContentKind kind, int32_t number) const;
  // Scenario 20..39; when it is absent and flag is 1, one line goes to the diagnostic log.
  std::optional<ContentFile> GetDlcScenarioFile(int32_t scenario, int32_t flag) const;
  // For a face 7100..7499: a bonus face's unlocked officer first (7400..7409, through the
  // bonus lookup); else, when the face file was found, its owner, or kFacePresentNoOwner
  // when it names none; -1 for a face that is not present and for any other id.
  int32_t GetDlcFaceBushou(int32_t kaoId) const;

 private:
  struct Tables;

  static plat::os::DWORD ScanProcedure(void* self);
  void Scan();
  bool AcceptFace(Tables& tables, int32_t kaoId) const;
  void Publish(std::shared_ptr<const Tables> tables);
  std::shared_ptr<const Tables> Published() const;

  ThreadCreator creator_;
  CSysThread thread_;
  std::string programFolder_;
  std::unique_ptr<ContentFolderListing> listing_;
  CompletionHook hook_;
  std::atomic<BonusKaoLookup> bonus_{nullptr};
  DiagLog* diag_ = nullptr;
  std::atomic<std::shared_ptr<const Tables>> tables_;
};

}  // namespace dlc
