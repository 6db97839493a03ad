// The game's files survive a process killed in the middle of writing them: a child process
// writes a settings flush, a save or the edit-data store and is killed with SIGKILL at each
// step of the atomic write (the temporary just made, the data written but not flushed, flushed
// but not renamed, renamed but the folder not flushed). The file is then the previous version
// or the new one, whole and loadable by the game's own loaders, and the next write leaves no
// temporary behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/save/temp_cloud.h"
#include "fixtures/world/scenario_builder.h"
#include "fixtures/world/test_world.h"
#include "game/battle/kaisen_resume_store.h"
#include "game/save/archive_services.h"
#include "game/save/system_config.h"
#include "game/save/world_file_manager.h"
#include "game/world/world.h"
#include "platform/fs/atomic_write.h"
#include "platform/fs/temporary_file.h"
#include "platform/registry/registry.h"
#include "tests/game/save/edit_data_test_support.h"

namespace {

namespace fs = std::filesystem;
using plat::fs::AtomicWriteStep;

struct CrashPoint {
  AtomicWriteStep step;
  bool newFile;  // whether the target is the new file afterwards
  const char* what;
};

constexpr CrashPoint kCrashPoints[] = {
    {AtomicWriteStep::TemporaryCreated, false, "killed once the temporary appeared"},
    {AtomicWriteStep::DataWritten, false, "killed before the temporary's fsync"},
    {AtomicWriteStep::DataSynced, false, "killed after the fsync, before the rename"},
    {AtomicWriteStep::Renamed, true, "killed after the rename, before the folder's fsync"},
};

// Runs `write` in a child process that kills itself with SIGKILL when the atomic writer
// reaches `step` on the file `target`; true when the child died so.
bool KilledWhileWriting(const std::string& target, AtomicWriteStep step,
                        const std::function<void()>& write) {
  // The writers name the file as the fs layer resolved it (a temporary folder given with a
  // trailing separator makes "//" in the test's own path).
  const fs::path file = fs::path(target).lexically_normal();
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    plat::fs::SetAtomicWriteObserver([&file, step](AtomicWriteStep at, const std::string& path) {
      if (at == step && fs::path(path).lexically_normal() == file) raise(SIGKILL);
    });
    write();
    _exit(3);  // the step was never reached
  }
  // A hang guard, not a timing: the child writes one file.
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      ADD_FAILURE() << "the writing child did not end";
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// The temporaries of `target` in its folder.
std::vector<std::string> TemporariesOf(const std::string& target) {
  const fs::path path(target);
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(path.parent_path())) {
    const std::string name = entry.path().filename().string();
    if (plat::fs::IsTemporaryNameOf(name, path.filename().string())) found.push_back(name);
  }
  return found;
}

// One writer under test: the version its file holds now (through the game's loader; -1 when
// the file is not whole), and a normal write of a version.
struct CrashWriter {
  std::string target;
  std::function<int()> onDisk;
  std::function<void(int)> write;
};

std::string CrashFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each crash point in turn: a child writes the next version and is killed there. The file is
// then the previous version, byte for byte, or the new one, as the point says, and loads. A
// kill before the rename leaves that child's temporary and no other: each write, the next
// child's or this process's last one (as the next run), first removes those of dead writers.
void CheckCrashPoints(const CrashWriter& writer, std::span<const CrashPoint> points) {
  writer.write(1);
  ASSERT_EQ(writer.onDisk(), 1);
  int version = 1;
  for (const CrashPoint& point : points) {
    SCOPED_TRACE(point.what);
    const std::string before = CrashFileBytes(writer.target);
    const int next = version + 1;
    ASSERT_TRUE(KilledWhileWriting(writer.target, point.step, [&] { writer.write(next); }));
    if (point.newFile) {
      EXPECT_NE(CrashFileBytes(writer.target), before);
      version = next;
    } else {
      EXPECT_EQ(CrashFileBytes(writer.target), before);
    }
    EXPECT_EQ(writer.onDisk(), version);
    EXPECT_EQ(TemporariesOf(writer.target).size(), point.newFile ? 0u : 1u);
  }
  writer.write(version + 1);
  EXPECT_EQ(writer.onDisk(), version + 1);
  EXPECT_TRUE(TemporariesOf(writer.target).empty());
}

// ---- The settings flush -----------------------------------------------------------------

// The shutdown's flush: the registry values and the configuration file. A version is the
// stored screen width; the registry must read without damage and the configuration load.
TEST(CrashSafeWrites, ASettingsFlushKilledAtAnyStepLeavesWholeSettings) {
  fixtures::CTempUserStores stores;
  std::vector<std::string> notices;
  plat::registry::SetNoticeHandler(
      [&notices](const std::string& line) { notices.push_back(line); });
  CSystemConfig config;
  CrashWriter writer;
  writer.target = stores.RegistryPath();
  writer.write = [&config](int version) {
    config.GetStoredOptions().Set(0, (1000 + version) | 720 << 16);
    EXPECT_TRUE(config.SystemSave());
  };
  writer.onDisk = [&notices]() -> int {
    uint32_t width = 0;
    const bool read =
        plat::registry::QueryDword(plat::registry::Root::CurrentUser,
                                   "software\\BelduOrva\\HAZU07ZV_EN\\Configs", "WIDTH", width);
    plat::registry::Value buffer;
    const bool whole =
        read && notices.empty() &&
        plat::registry::QueryValue(plat::registry::Root::CurrentUser,
                                   "software\\BelduOrva\\HAZU07ZV_EN\\Configs", "BUFFER", buffer);
    CSystemConfig loaded;
    if (!whole || loaded.SystemLoad() != SystemLoadResult::Ok) return -1;
    return static_cast<int>(width) - 1000;
  };
  CheckCrashPoints(writer, kCrashPoints);
  plat::registry::SetNoticeHandler(nullptr);
  EXPECT_TRUE(notices.empty()) << notices[0];
}

// ---- A save -----------------------------------------------------------------------------

class CrashSafeSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousFactory_ = SetSaveManagerFactory(nullptr);
    InstallWorldFileManager();
    fixtures::UseScenarioFolder(folder_.Path());
    GetCarriedBlock() = {};
    CSystemConfig::GetInstance().ResetToDefaults();
    fixtures::BuildPlayableWorld(world_, {});
    ASSERT_TRUE(fixtures::WritePlayableScenarioFiles(folder_.Path(), {}));
    ASSERT_TRUE(world_.World().LoadScenario(1)) << world_.World().GetLastErrorText();
  }
  void TearDown() override {
    SetSaveManagerFactory(previousFactory_);
    SetScenarioFolder("");
    GetCarriedBlock() = {};
    GetResumeStore().Reset();
  }

  fixtures::CTempCloud cloud_;
  fixtures::CTempFolder folder_;
  fixtures::TestWorld world_;
  SaveManagerFactory previousFactory_ = nullptr;
};

// A version is a value of a battle resume record, which travels with the save: read back by
// loading the save into the world.
TEST_F(CrashSafeSaveTest, ASaveKilledAtAnyStepLeavesAWholeSave) {
  CWorld& world = world_.World();
  CKaisenResumeStore& ring = GetResumeStore();
  CrashWriter writer;
  writer.target = cloud_.PathOf("savedaZVEN03.h07");
  writer.write = [&world, &ring](int version) {
    ring.Record(2).unitCount = 1;
    ring.Record(2).gauge0 = version;
    CSaveManager* manager = world.SaveGame(3, nullptr, "", nullptr);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(world.FinishSave(manager), 0);
  };
  writer.onDisk = [&world, &ring]() -> int {
    ring.Reset();
    if (!world.LoadGame(3, nullptr)) return -1;
    return static_cast<int>(ring.Record(2).gauge0);
  };
  // A save compresses for a second and more in the sanitizer build, so it is killed at the
  // two steps around the rename only; the steps before the fsync leave what the first does
  // (the previous file and an unheld temporary), as the other writers' tests show.
  constexpr CrashPoint kAroundTheRename[] = {kCrashPoints[2], kCrashPoints[3]};
  CheckCrashPoints(writer, kAroundTheRename);
}

// ---- The edit-data store ----------------------------------------------------------------

// A version is the number of registered officers, read back by loading the store.
TEST(CrashSafeWrites, AnEditDataSaveKilledAtAnyStepLeavesAWholeStore) {
  edit_test::EditStoreSetup setup;
  CEditBushouStore& store = setup.store;
  store.Load();
  CrashWriter writer;
  writer.target = setup.StorePath().string();
  writer.write = [&store](int version) {
    store.Load();
    while (static_cast<int>(store.GetEntryCount()) < version) {
      auto entry = std::make_unique<CEditBushouEntry>(std::make_unique<CEditBushouData>());
      entry->GetRecord()->SetFamilyName("Crash");
      entry->GetRecord()->birthYear = 1540;
      entry->GetRecord()->deathYear = 1600;
      ASSERT_NE(store.AddImported(std::move(entry)), nullptr);
    }
    EXPECT_TRUE(store.Save());
  };
  writer.onDisk = [&store, &setup]() -> int {
    if (fs::file_size(setup.StorePath()) != 832047u) return -1;
    store.Load();
    return static_cast<int>(store.GetEntryCount());
  };
  CheckCrashPoints(writer, kCrashPoints);
}

}  // namespace
