// The HAZU07ZV program itself, started headless beside this test program's build folder;
// skipped where it has not been built.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "fixtures/owinsys/link_archive_builder.h"
#include "platform/shell/shell.h"

namespace {

std::filesystem::path ProgramPath() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "game" /
         "HAZU07ZV";
}

// Starts the program in the data folder with its own home, lock and configuration folders.
int Start(const std::filesystem::path& root, const char* frames) {
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir((root / "data").c_str()) != 0) _exit(120);
    setenv("HOME", (root / "home").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (root / "share").c_str(), 1);
    setenv("HZ_HEADLESS", "1", 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    std::string program = ProgramPath().string();
    execl(program.c_str(), program.c_str(), "--frames", frames, static_cast<char*>(nullptr));
    _exit(121);
  }
  return pid;
}

std::string ReadLog(const std::filesystem::path& root) {
  std::ifstream in(root / "home" / "Documents" / "BelduOrva" / "HAZU07ZV_EN" / "H07ERROR.TXT",
                   std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Program, RunsHeadlessEndsWithZeroAndRefusesASecondInstance) {
  if (!std::filesystem::exists(ProgramPath())) GTEST_SKIP() << "HAZU07ZV is not built";
  std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("hz_program_" + std::to_string(getpid()));
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "home" / "Documents");
  ASSERT_TRUE(fixtures::WriteResourceArchives((root / "data").string()));

  int first = Start(root, "240");
  // The lock is taken once the system-information block is written.
  bool started = false;
  for (int i = 0; i < 400 && !started; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    started = ReadLog(root).find("registry infomation") != std::string::npos;
  }
  ASSERT_TRUE(started);
  int second = Start(root, "1");
  EXPECT_EQ(plat::shell::WaitForExit(second), 5);  // E_FAIL, as an exit status
  EXPECT_EQ(plat::shell::WaitForExit(first), 0);
  std::string log = ReadLog(root);
  EXPECT_NE(log.find("od3dapp::Create..ok"), std::string::npos);
  EXPECT_NE(log.find("od3dapp::EndApp..ok"), std::string::npos);
  // The world is made at start-up with every table at its game size.
  EXPECT_NE(log.find("world tables: CGundanHoushin 16 CMapNode 1500 CShisetsuObj 800"),
            std::string::npos);
  EXPECT_NE(log.find(" CBushou 3622 "), std::string::npos);
  EXPECT_NE(log.find(" CButai 700 CRengou 2 CKaishuuDesign 85\n"), std::string::npos);
  std::filesystem::remove_all(root);
}

}  // namespace
