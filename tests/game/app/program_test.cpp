// The HAZU07ZV program itself as a user meets it, started as a child process beside this test
// program's build folder (skipped where it has not been built): its command line, its end
// on a stop signal, and what it says when it cannot start.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "fixtures/formula/formula_file_builder.h"
#include "fixtures/map/demo_stage_data.h"
#include "fixtures/movie/movie_clip_builder.h"
#include "fixtures/msg/demo_messages.h"
#include "fixtures/owinsys/link_archive_builder.h"
#include "fixtures/params/param_file_builder.h"
#include "fixtures/ui/ui_resource_archives.h"
#include "fixtures/world/map/map_data_files.h"
#include "fixtures/world/scenario_builder.h"
#include "game/app/app_movies.h"
#include "lib/owinsys/archive/archive_format.h"
#include "platform/text/code_page.h"
#include "tests/game/app/cached_data_folder.h"
#include "tests/game/app/demo_scenario_files.h"
#include "tests/support/virtual_display.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

fs::path ProgramPath() {
  return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "game" / "HAZU07ZV";
}

std::string ReadWholeFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// How a child run of the program ended.
struct ProgramEnd {
  bool exited = false;
  int status = -1;  // exit status, or the signal that ended it
  std::string out, err;
};

// Who the child runs as: this user, or (when the tests run as root, whom no permission
// stops) the unprivileged user "nobody", so that a read-only folder or another user's lock
// file refuses it.
enum class ChildUser { kSelf, kUnprivileged };

class ProgramRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(ProgramPath())) GTEST_SKIP() << "HAZU07ZV is not built";
    root_ =
        PlaceOfTheTestsFolder() / ("hz_program_" + std::to_string(getpid()) + "_" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "home" / "Documents");
    fs::create_directories(root_ / "runtime");
    fs::permissions(root_ / "runtime", fs::perms::all);
    // The demo data, written once; each test starts on a fresh copy.
    static const app_test::CCachedDataFolder data("program_data", [](const std::string& at) {
      return fixtures::WriteUiResourceArchives(at, fixtures::WithDemoStage()) &&
             fixtures::WriteDemoMapData(at, fixtures::WithDemoStage()) &&
             fixtures::WriteDemoMessageData(at) && fixtures::WriteDemoParamFile(at);
    });
    ASSERT_FALSE(data.Path().empty()) << "the data folder could not be written";
    fs::copy(data.Path(), root_ / "data", fs::copy_options::recursive);
  }
  void TearDown() override {
    // A test that stopped early leaves no program running.
    for (pid_t pid : running_) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (root_.empty()) return;
    SetHomeWritable(true);
    fs::remove_all(root_);
    if (!childPlace_.empty()) fs::remove_all(childPlace_);
  }

  // Where the test's folder lies: in this build's temporary folder, or, when the tests run as
  // root, where the unprivileged child can reach it (the build's folder may lie in one only
  // its owner may enter, a private home or a mktemp folder): in a folder of its own under the
  // system's temporary folder, made for the test and removed after.
  fs::path PlaceOfTheTestsFolder() {
    if (geteuid() != 0) return fs::temp_directory_path();
    std::string pattern = std::string(P_tmpdir) + "/hz_program_XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      childUnreachable_ = "no folder can be made in " + std::string(P_tmpdir);
      return fs::temp_directory_path();
    }
    childPlace_ = pattern;
    fs::permissions(childPlace_, fs::perms::owner_all | fs::perms::group_exec |
                                     fs::perms::group_read | fs::perms::others_exec |
                                     fs::perms::others_read);
    for (fs::path at = childPlace_; !at.empty(); at = at.parent_path()) {
      if ((fs::status(at).permissions() & fs::perms::others_exec) == fs::perms::none)
        childUnreachable_ = "other users may not enter " + at.string();
      if (at == at.root_path()) break;
    }
    return childPlace_;
  }

  // The home folder and every folder in it, with or without write permission.
  void SetHomeWritable(bool writable) {
    const fs::perms write =
        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    const auto options = writable ? fs::perm_options::add : fs::perm_options::remove;
    std::vector<fs::path> folders{root_ / "home"};
    for (const auto& entry : fs::recursive_directory_iterator(root_ / "home"))
      if (entry.is_directory()) folders.push_back(entry.path());
    for (const fs::path& folder : folders)
      fs::permissions(folder, writable ? fs::perms::owner_write : write, options);
  }

  fs::path LogPath() const {
    return root_ / "home" / "Documents" / "BelduOrva" / "HAZU07ZV_EN" / "H07ERROR.TXT";
  }
  fs::path ConfigFile() const {
    return root_ / "share" / "BelduOrva" / "HAZU07ZV_EN" / "cloud" / "systemcfgZVEN.h07";
  }
  // What the unprivileged child must own to run: the home and the folders the first run
  // made (when the tests run as root; otherwise the child is this user anyway). False, with
  // the test skipped, where no folder the child can reach could be had.
  [[nodiscard]] bool GiveFoldersToTheChildUser() {
    if (geteuid() != 0) return true;
    if (!childUnreachable_.empty()) {
      Skip("the unprivileged user cannot reach the test's folder: " + childUnreachable_);
      return false;
    }
    for (const char* top : {"home", "runtime", "config", "share"}) {
      if (!fs::exists(root_ / top)) continue;
      std::vector<fs::path> paths{root_ / top};
      for (const auto& entry : fs::recursive_directory_iterator(root_ / top))
        paths.push_back(entry.path());
      for (const fs::path& path : paths)
        if (lchown(path.c_str(), 65534, 65534) != 0) {
          ADD_FAILURE() << "cannot give " << path << " to the unprivileged user";
          return false;
        }
    }
    return true;
  }
  void Skip(const std::string& why) { GTEST_SKIP() << why; }
  fs::path ArchivePath(const char* name) const { return root_ / "data" / "RES_ZV" / name; }

  // Starts the program in the data folder with its own home, lock, configuration and data
  // folders, headless (HZ_HEADLESS) unless `env` says otherwise (a null value unsets the
  // variable); stdout and stderr go to files.
  using ChildEnv = std::vector<std::pair<std::string, const char*>>;
  pid_t Start(const std::vector<std::string>& args, const ChildEnv& env = {},
              ChildUser user = ChildUser::kSelf) {
    const int index = runs_++;
    // The unprivileged user may not reach this build's folder: it runs a copy in the test's
    // own folder.
    const bool unprivileged = user == ChildUser::kUnprivileged && geteuid() == 0;
    std::string program = ProgramPath().string();
    if (unprivileged || runCopy_) {
      const fs::path copy = root_ / "program" / "HAZU07ZV";
      if (!fs::exists(copy)) {
        fs::create_directories(copy.parent_path());
        fs::copy_file(ProgramPath(), copy);
      }
      program = copy.string();
    }
    outPath_ = root_ / ("out" + std::to_string(index) + ".txt");
    errPath_ = root_ / ("err" + std::to_string(index) + ".txt");
    // Everything the child needs is made here, before it exists: it shares this process's
    // memory until it becomes the program, so it allocates nothing and only makes calls
    // that are system calls.
    std::map<std::string, std::string> changes{
        {"HOME", (root_ / "home").string()},
        {"XDG_RUNTIME_DIR", (root_ / "runtime").string()},
        {"XDG_CONFIG_HOME", (root_ / "config").string()},
        {"XDG_DATA_HOME", (root_ / "share").string()},
        {"HZ_HEADLESS", "1"},
        // The desktop libraries keep blocks for the life of the process.
        {"ASAN_OPTIONS", "detect_leaks=0"}};
    std::vector<std::string> unset{"HZ_QUIT_AFTER_FRAMES", "HZ_GRAPHICS"};
    for (const auto& [name, value] : env) {
      if (value) {
        changes[name] = value;
      } else {
        changes.erase(name);
        unset.push_back(name);
      }
    }
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      const std::string name = entry.substr(0, entry.find('='));
      if (!changes.contains(name) && std::find(unset.begin(), unset.end(), name) == unset.end())
        environment.push_back(entry);
    }
    for (const auto& [name, value] : changes) environment.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<char*> argv;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string dataFolder = (root_ / "data").string();
    const int out = open(outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int err = open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const ChildPlan plan{program.c_str(),    argv.data(), envp.data(), out, err,
                         dataFolder.c_str(), unprivileged};
    const pid_t pid = beforeExec_ ? ForkChild(plan) : SpawnChild(plan);
    if (out >= 0) close(out);
    if (err >= 0) close(err);
    if (pid > 0) running_.push_back(pid);
    return pid;
  }

  // What the child does between its start and the program: its output files, folder, user
  // and environment.
  struct ChildPlan {
    const char* program;
    char* const* argv;
    char* const* envp;
    int out, err;
    const char* folder;
    bool unprivileged;
  };

  // The child's part, from its start to the program. It makes only system calls, the user
  // changes through raw ones: glibc's set*id would signal this process's other threads,
  // whose memory the spawned child shares.
  [[noreturn]] static void BecomeTheProgram(const ChildPlan& plan) {
    if (plan.out < 0 || plan.err < 0 || dup2(plan.out, 1) < 0 || dup2(plan.err, 2) < 0) _exit(120);
    if (chdir(plan.folder) != 0) _exit(121);
    if (plan.unprivileged && (syscall(SYS_setgroups, 0, nullptr) != 0 ||
                              syscall(SYS_setgid, 65534) != 0 || syscall(SYS_setuid, 65534) != 0))
      _exit(122);
    execve(plan.program, plan.argv, plan.envp);
    _exit(123);
  }

  // Starts the child without copying this process (a sanitized test program maps a large
  // address space, and fork copies its page tables for every run): the child shares its
  // memory and runs on a stack of its own while this thread waits for its exec, as
  // posix_spawn does (which cannot change the user). Signals stay blocked until the child
  // has put its handlers back to the defaults, so that none of this program's handlers runs
  // in it.
  static pid_t SpawnChild(const ChildPlan& plan) {
    constexpr size_t kStackBytes = 256 * 1024;
    void* stack = mmap(nullptr, kStackBytes, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (stack == MAP_FAILED) return -1;
    struct Start {
      const ChildPlan* plan;
      sigset_t mask;
    } start{&plan, {}};
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &start.mask);
    const pid_t pid = clone(
        [](void* argument) -> int {
          const Start& s = *static_cast<const Start*>(argument);
          struct sigaction defaults {};
          defaults.sa_handler = SIG_DFL;
          for (int signal = 1; signal < NSIG; ++signal) {
            struct sigaction current {};
            if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN)
              sigaction(signal, &defaults, nullptr);
          }
          sigprocmask(SIG_SETMASK, &s.mask, nullptr);
          BecomeTheProgram(*s.plan);
        },
        static_cast<char*>(stack) + kStackBytes, CLONE_VM | CLONE_VFORK | SIGCHLD, &start);
    pthread_sigmask(SIG_SETMASK, &start.mask, nullptr);
    munmap(stack, kStackBytes);
    return pid;
  }

  // A test that runs code of its own in the child before the program (beforeExec_) needs a
  // child with memory of its own.
  pid_t ForkChild(const ChildPlan& plan) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    beforeExec_();
    BecomeTheProgram(plan);
  }

  // Waits for the child; a child still running after the time-out is killed and fails.
  ProgramEnd Wait(pid_t pid, double timeoutSeconds = 180) {
    ProgramEnd end;
    int status = 0;
    const auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (Clock::now() > deadline) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        ADD_FAILURE() << "the program did not end in " << timeoutSeconds << " s";
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::erase(running_, pid);
    end.exited = WIFEXITED(status);
    end.status = end.exited ? WEXITSTATUS(status) : WTERMSIG(status);
    end.out = ReadWholeFile(outPath_);
    end.err = ReadWholeFile(errPath_);
    return end;
  }

  ProgramEnd Run(const std::vector<std::string>& args, ChildUser user = ChildUser::kSelf) {
    return Wait(Start(args, {}, user));
  }
  ProgramEnd Run(const std::vector<std::string>& args, const ChildEnv& env) {
    return Wait(Start(args, env));
  }

  // Waits until the log of the running program holds the text; false once the program has
  // ended without it, or after a generous time-out (a guard against a hang, not a measure of
  // the machine's speed).
  bool WaitForLog(pid_t pid, const std::string& text, double timeoutSeconds = 180) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (Clock::now() < deadline) {
      if (ReadWholeFile(LogPath()).find(text) != std::string::npos) return true;
      siginfo_t info{};
      if (waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
        return ReadWholeFile(LogPath()).find(text) != std::string::npos;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
  }
  // Waits until the log holds the program's whole start (flushed at the end of the start-up).
  bool WaitForStart(pid_t pid) { return WaitForLog(pid, "od3dapp::Create..ok"); }

  fs::path root_;
  // The folder under the system's temporary folder that holds root_ when the tests run as
  // root, and why the unprivileged child cannot reach it (empty when it can).
  fs::path childPlace_;
  std::string childUnreachable_;
  // Runs a copy of the program in the test's folder, beside files the test puts there.
  bool runCopy_ = false;
  // Called in the child just before it becomes the program (its pid is the program's).
  std::function<void()> beforeExec_;
  fs::path outPath_, errPath_;
  int runs_ = 0;
  std::vector<pid_t> running_;
};

// ---- Command line --------------------------------------------------------------------------

TEST_F(ProgramRun, CommandLineTable) {
  const struct {
    std::vector<std::string> args;
    int status;
    const char* firstOut;  // the first line of stdout, or of stderr when stdout is empty
  } cases[] = {
      {{"--help"}, 0, "Usage: HAZU07ZV [--headless] [--frames N] [-i ADAPTER] [-m] [FILE]"},
      {{"--version"}, 0, "HAZU07ZV "},
      {{"--no-such-option"}, 2, "HAZU07ZV: unknown option '--no-such-option'"},
      {{"--frames", "abc"},
       2,
       "HAZU07ZV: option '--frames' needs a whole number from 1 to 4294967295, not 'abc'"},
      {{"--frames", "0"},
       2,
       "HAZU07ZV: option '--frames' needs a whole number from 1 to 4294967295, not '0'"},
      {{"--frames"}, 2, "HAZU07ZV: option '--frames' needs a number of frames"},
      {{"stray", "second"}, 2, "HAZU07ZV: unexpected argument 'second'"},
      {{"/nosuch"}, 2, "HAZU07ZV: unknown option '/nosuch'"},
      {{"--frames=10"}, 0, ""},
      {{"--headless", "--frames", "3", "-m", "/i", "0"}, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const ProgramEnd end = Run(c.args);
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.status, c.status) << end.err;
    const std::string& shown = end.out.empty() ? end.err : end.out;
    EXPECT_EQ(FirstLine(shown).rfind(c.firstOut, 0), 0u) << shown;
    // A usage error is followed by the usage, on stderr.
    if (c.status == 2) {
      EXPECT_NE(end.err.find("\nUsage: HAZU07ZV"), std::string::npos);
      EXPECT_EQ(end.out, "");
    }
  }
  // The frame limit ran the game: its log is complete.
  EXPECT_NE(ReadWholeFile(LogPath()).find("od3dapp::EndApp..ok"), std::string::npos);
}

// Environment values the program does not know are told, one line each, and the defaults
// serve.
TEST_F(ProgramRun, UnknownEnvironmentValuesAreToldAndTheDefaultsServe) {
  const ProgramEnd end =
      Run({"--frames", "2"}, {{"HZ_GRAPHICS", "vulkan"}, {"HZ_QUIT_AFTER_FRAMES", "ten"}});
  EXPECT_EQ(end.status, 0) << end.err;
  EXPECT_EQ(end.err,
            "HAZU07ZV: HZ_QUIT_AFTER_FRAMES=ten is not a whole number from 1; the game runs "
            "until it is closed\n"
            "HAZU07ZV: HZ_GRAPHICS=vulkan is not a known graphics driver (known: egl); the "
            "default serves\n");
}

// HZ_HEADLESS turns headless on only with a true value: 0 (or false, no, empty) leaves the
// window on, here seen by the missing display being told; an unknown value is told too.
TEST_F(ProgramRun, OnlyATrueHeadlessValueRunsHeadless) {
  const std::string noDisplay =
      "HAZU07ZV: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); running headless\n";
  const struct {
    const char* value;
    std::string err;
  } cases[] = {
      {"1", ""},
      {"yes", ""},
      {"0", noDisplay},
      {"false", noDisplay},
      {"", noDisplay},
      {"maybe",
       "HAZU07ZV: HZ_HEADLESS=maybe is not 1, true, yes, 0, false or no; the default serves (a "
       "window where there is a display)\n" +
           noDisplay},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const ProgramEnd end =
        Run({"--frames", "2"},
            {{"HZ_HEADLESS", c.value}, {"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}});
    EXPECT_EQ(end.status, 0) << end.err;
    EXPECT_EQ(end.err, c.err);
  }
}

// ---- Stop signals --------------------------------------------------------------------------

// SIGINT (Ctrl+C), SIGTERM and SIGHUP (the terminal closed) end a headless run through the
// window's close path wherever the game is (between frames, in the title's modal loop,
// during the title's movie, during a load): the signal is taken, the log finished, the
// configuration saved again, exit 0. How fast is the benchmarks' business; Wait only guards
// against a hang.
TEST_F(ProgramRun, StopSignalsEndAHeadlessRunInOrderWhereverTheGameIs) {
  // The title's movie: ten seconds long, in the file of either movie table.
  for (const char* file :
       {kMovieTable[kOpeningMovie].file, kSingleProcessorMovieTable[kOpeningMovie].file}) {
    fixtures::MovieClipDesc clip;
    clip.frames = 300;
    fs::create_directories(root_ / "data" / "MOVIE");
    ASSERT_TRUE(fixtures::WriteMovieClip((root_ / "data" / "MOVIE" / file).string(), clip));
  }
  // A save in the save folder whose header's version text names it as one and whose body
  // is damaged: the start menu loads it. It is named from the program's folder.
  const fs::path save = ConfigFile().parent_path() / "savedaZVEN01.h07";
  const std::string saveArgument = fs::relative(save, root_ / "data").string();
  std::string damagedSave(4 + 24, '\0');
  damagedSave.replace(4, 15, "HZ07ZVVERSION00");
  damagedSave += std::string(64, 'x');
  const struct {
    const char* where;
    int signal;
    const char* line;
    std::vector<std::string> args;
  } cases[] = {
      {"od3dapp::Create..ok", SIGINT, "SIGINT: closing\n", {}},
      {"movie 1: ", SIGTERM, "SIGTERM: closing\n", {}},
      {"title: waiting", SIGTERM, "SIGTERM: closing\n", {}},
      {"title: waiting", SIGHUP, "SIGHUP: closing\n", {}},
      {"data load: save ", SIGINT, "SIGINT: closing\n", {saveArgument}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.where) + " " + c.line);
    // The previous run's log would tell of a start not yet made; the movie plays at the
    // first start only (it is marked seen in the configuration).
    fs::remove(LogPath());
    fs::remove_all(root_ / "share");
    if (!c.args.empty()) {
      fs::create_directories(save.parent_path());
      std::ofstream(save, std::ios::binary) << damagedSave;
    }
    const pid_t pid = Start(c.args);
    ASSERT_TRUE(WaitForStart(pid));
    struct stat before {};
    ASSERT_EQ(stat(ConfigFile().c_str(), &before), 0);
    ASSERT_TRUE(WaitForLog(pid, c.where)) << ReadWholeFile(LogPath());
    ASSERT_EQ(kill(pid, c.signal), 0);
    const ProgramEnd end = Wait(pid);
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.status, 0) << end.err;
    const std::string log = ReadWholeFile(LogPath());
    EXPECT_NE(log.find(c.line), std::string::npos) << log;
    EXPECT_NE(log.find("od3dapp::EndApp..ok\n"), std::string::npos);
    EXPECT_EQ(log.substr(log.size() - 10), "\r\nlog end.");
    // A stop signal's close is not asked.
    EXPECT_EQ(log.find("close question"), std::string::npos) << log;
    EXPECT_EQ(end.err.find("End the game?"), std::string::npos) << end.err;
    // Saved on the way out: the configuration file was written again (a new file, renamed
    // into place).
    struct stat after {};
    ASSERT_EQ(stat(ConfigFile().c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);
  }
}

// ---- Start-up ------------------------------------------------------------------------------

// The formula files of the data folder are loaded as the map managers come up, with the
// world-reading opcodes installed; the log tells how many formulas came. Files beside the
// program are not read while the data folder is another folder.
TEST_F(ProgramRun, AHeadlessStartLoadsTheFormulaFiles) {
  ProgramEnd end = Run({"--frames", "2"});
  EXPECT_EQ(end.status, 0) << end.err;
  EXPECT_NE(ReadWholeFile(LogPath()).find("formulas: 0 loaded\n"), std::string::npos);

  runCopy_ = true;
  const std::string beside = (root_ / "program").string();
  fs::create_directories(beside);
  ASSERT_TRUE(fixtures::FormulaFileBuilder().Record(9, {1}).EndMark().WriteFormulaFile(beside, 0));
  const std::string folder = (root_ / "data").string();
  ASSERT_TRUE(fixtures::FormulaFileBuilder()
                  .Record(0, {fixtures::FormulaOp(1), 2, 3})
                  .Record(4, {9})
                  .EndMark()
                  .WriteFormulaFile(folder, 0));
  ASSERT_TRUE(
      fixtures::FormulaFileBuilder().Record(4, {8}).Record(17, {1}).EndMark().WriteFormulaFile(
          folder, 1));
  end = Run({"--frames", "2"});
  EXPECT_EQ(end.status, 0) << end.err;
  const std::string log = ReadWholeFile(LogPath());
  EXPECT_NE(log.find("formulas: 3 loaded\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("formula file missing"), std::string::npos) << log;
}

// A second stop signal ends the program at once, as the signal's default action does, in
// the title's modal loop as between frames.
TEST_F(ProgramRun, ASecondStopSignalEndsAtOnce) {
  for (const char* where : {"od3dapp::Create..ok", "title: waiting"}) {
    SCOPED_TRACE(where);
    fs::remove(LogPath());
    const pid_t pid = Start({});
    ASSERT_TRUE(WaitForLog(pid, where));
    ASSERT_EQ(kill(pid, SIGINT), 0);
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    const ProgramEnd end = Wait(pid);
    // Killed by whichever of the two came second (threads may take them in either order).
    EXPECT_FALSE(end.exited);
    EXPECT_TRUE(end.status == SIGTERM || end.status == SIGINT) << end.status;
  }
}

// The same in a window on a virtual X server, with no sound device there (ALSA asked for one
// that does not exist), stopped at the first boot's settings: one line tells that the game runs
// without sound, and nothing else is said on stderr.
TEST_F(ProgramRun, SigintEndsAWindowedRunInOrder) {
  if (access("/usr/bin/Xvfb", X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed";
  hz_test::VirtualDisplay xvfb = hz_test::StartVirtualDisplay();
  ASSERT_GT(xvfb.pid, 0);
  running_.push_back(xvfb.pid);
  ASSERT_FALSE(xvfb.name.empty()) << "Xvfb did not start";
  const std::string& display = xvfb.name;
  const pid_t pid = Start({}, {{"DISPLAY", display.c_str()},
                               {"HZ_HEADLESS", nullptr},
                               {"SDL_AUDIODRIVER", "alsa"},
                               {"AUDIODEV", "hz_no_such_device"}});
  // A first start in a window shows the first boot's settings before the title.
  const bool started = WaitForLog(pid, "first boot: the settings wait");
  kill(pid, SIGINT);
  const ProgramEnd end = Wait(pid);
  std::erase(running_, xvfb.pid);
  hz_test::StopVirtualDisplay(xvfb);
  ASSERT_TRUE(started) << end.err;
  EXPECT_TRUE(end.exited);
  EXPECT_EQ(end.status, 0) << end.err;
  const std::string log = ReadWholeFile(LogPath());
  EXPECT_NE(log.find("SIGINT: closing\n"), std::string::npos);
  EXPECT_EQ(log.substr(log.size() - 10), "\r\nlog end.");
  EXPECT_EQ(plat::text::Utf16ToUtf8(plat::text::Utf8ToUtf16(log)), log);  // UTF-8 throughout
  // No fallback to headless was needed; the missing sound is told in one line.
  EXPECT_EQ(end.err.find("running headless"), std::string::npos) << end.err;
  EXPECT_EQ(end.err.rfind("HAZU07ZV: no sound device (", 0), 0u) << end.err;
  EXPECT_EQ(end.err.find('\n'), end.err.size() - 1) << "one line: " << end.err;
  EXPECT_NE(log.find("; the game runs without sound\n"), std::string::npos);
}

// ---- Start-up and shutdown order -----------------------------------------------------------

// The lines of the log that start with one of the prefixes, in their order.
std::vector<std::string> LogLinesStartingWith(const std::string& log,
                                              std::initializer_list<const char*> prefixes) {
  std::vector<std::string> lines;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    for (const char* prefix : prefixes)
      if (line.rfind(prefix, 0) == 0) lines.push_back(line);
  }
  return lines;
}

// A headless start names the entry's and the application's steps in their order, ends with 0
// after its frames, and shuts down in order: the settings saved before the worker stops, the
// hooks destroyed in reverse, the log closed by the application's shutdown.
TEST_F(ProgramRun, AHeadlessStartAndItsShutdownFollowTheBuiltOrder) {
  const ProgramEnd end = Run({"--frames", "3"});
  EXPECT_TRUE(end.exited);
  EXPECT_EQ(end.status, 0) << end.err;
  const std::string log = ReadWholeFile(LogPath());
  const std::vector<std::string> steps = {
      "entry: store client",
      "entry: node pools",
      "entry: application",
      "entry: program data folder",
      "entry: archive pool",
      "entry: locale",
      "entry: configuration",
      "entry: create",
      "start-up: instance lock",
      "start-up: process log",
      "start-up: base data folder",
      "start-up: resource archives",
      "start-up: parameter file",
      "start-up: save writer",
      "start-up: toolkit",
      "start-up: simulation seams",
      "start-up: world",
      "start-up: message data",
      "start-up: content scan",
      "start-up: map managers",
      "start-up: od3d_app::Create",
      "start-up: InitFont",
      "start-up: InitFrameBuffer",
      "start-up: InitSoundManager",
      "start-up: InitFader",
      "start-up: LoadMapStage",
      "start-up: map view",
      "start-up: start-up hooks",
      "start-up: boot scene",
      "start-up: content scan wait",
      "start-up: quest table",
      "start-up: SetFrameFunction",
      "entry: main loop",
      "entry: SystemSave",
      "entry: destroy",
  };
  EXPECT_EQ(LogLinesStartingWith(log, {"entry: ", "start-up: "}), steps) << log;
  EXPECT_NE(log.find("locale: english-us, code page 1252"), std::string::npos);
  // The hooks: made in the table's order, destroyed in the reverse one.
  std::vector<std::string> made, destroyed;
  for (const std::string& line : LogLinesStartingWith(log, {"start-up hook: "}))
    made.push_back(line.substr(std::strlen("start-up hook: ")));
  for (const std::string& line : LogLinesStartingWith(log, {"shutdown hook: "}))
    destroyed.push_back(line.substr(std::strlen("shutdown hook: ")));
  ASSERT_GE(made.size(), 5u);
  EXPECT_EQ(made.front(), "map display mode");
  EXPECT_EQ(destroyed, std::vector<std::string>(made.rbegin(), made.rend()));
  const std::vector<std::string> shutdown = {
      "shutdown: map view",     "shutdown: ReleaseMapStage", "shutdown: world",
      "shutdown: content scan", "shutdown: worker",          "shutdown: scenes",
      "shutdown: sound",
  };
  EXPECT_EQ(LogLinesStartingWith(log, {"shutdown: "}), shutdown) << log;
  const std::size_t save = log.find("entry: SystemSave");
  const std::size_t hooks = log.find("shutdown hook: ");
  const std::size_t framework = log.find("od3d_app::Destroy");
  ASSERT_NE(framework, std::string::npos);
  EXPECT_LT(save, hooks);
  EXPECT_LT(log.find("shutdown: sound"), framework);
  EXPECT_LT(framework, log.find("od3dapp::EndApp..ok"));
}

// ---- Start-up failures ---------------------------------------------------------------------

// Each failure gives its own exit status and one stderr line naming the file or folder.
TEST_F(ProgramRun, StartupFailureTable) {
  const fs::path grp = ArchivePath("res_grp.bin");
  const std::string original = ReadWholeFile(grp);
  auto writeArchive = [&grp](const std::string& bytes) {
    std::ofstream(grp, std::ios::binary | std::ios::trunc) << bytes;
  };
  std::string badEntry = original;
  badEntry[16 + 7 * 8 + 7] = '\x7F';  // entry 7's size reaches far past the end
  const struct {
    const char* name;
    std::function<void()> prepare;
    ChildUser user;
    int status;
    std::string line;  // the start of the one stderr line
  } cases[] = {
      {"missing archive", [&] { fs::remove(grp); }, ChildUser::kSelf, 1,
       "HAZU07ZV: the game's data cannot be read: " + grp.string() + ": missing"},
      {"bad index entry", [&] { writeArchive(badEntry); }, ChildUser::kSelf, 1,
       "HAZU07ZV: the game's data cannot be read: " + grp.string() + ": bad index entry 7 ("},
      {"truncated res_grp", [&] { writeArchive(original.substr(0, original.size() / 2)); },
       ChildUser::kSelf, 1,
       "HAZU07ZV: the game's data cannot be read: " + grp.string() + ": bad index entry "},
      {"read-only home",
       [&] {
         writeArchive(original);
         if (GiveFoldersToTheChildUser()) SetHomeWritable(false);
       },
       ChildUser::kUnprivileged, 3,
       "HAZU07ZV: the settings folder cannot be written: " +
           (root_ / "home" / "Documents" / "BelduOrva" / "HAZU07ZV_EN").string() +
           ": Permission denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare();
    if (IsSkipped()) return;
    const ProgramEnd end = Run({}, c.user);
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.status, c.status) << end.err;
    EXPECT_EQ(end.err.rfind(c.line, 0), 0u) << end.err;
    EXPECT_EQ(end.err.find('\n'), end.err.size() - 1) << "one line: " << end.err;
  }
}

// A configuration that can neither be read nor written (a folder in its place) ends the start
// with 1 after one line naming the file; no application step ran.
TEST_F(ProgramRun, AConfigurationThatCannotBeReadOrWrittenEndsTheStartWithOne) {
  fs::create_directories(ConfigFile() / "in the way");
  const ProgramEnd end = Run({"--frames", "2"});
  EXPECT_TRUE(end.exited);
  EXPECT_EQ(end.status, 1) << end.err;
  EXPECT_EQ(end.err.rfind("HAZU07ZV: the configuration file ", 0), 0u) << end.err;
  EXPECT_NE(end.err.find("systemcfgZVEN.h07 can neither be read nor written"), std::string::npos);
  EXPECT_EQ(std::count(end.err.begin(), end.err.end(), '\n'), 1) << end.err;
}

// ---- Damaged resource files ----------------------------------------------------------------

// Map data whose archive index is intact but whose bytes make no map: one line on stderr and
// in the log names the archive, the file and why; the world comes up without a map and the
// game runs to its end.
TEST_F(ProgramRun, UnusableMapDataIsToldAndTheGameGoesOn) {
  const std::vector<std::uint8_t> good = fixtures::MinimalMapGraph().Build();
  ASSERT_EQ(good.size(), 8u + 20u * 18u);  // 6 vertices, 12 links
  std::vector<std::uint8_t> farNeighbour = good;
  farNeighbour[4 + 20 * 2 + 12] = 40;  // vertex 2's first neighbour: element 40 of 18
  const struct {
    const char* name;
    std::vector<std::uint8_t> mapData;
    const char* why;
  } cases[] = {
      {"cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + 100),
       "cut short (100 bytes; its 6 vertices need 128 bytes)"},
      {"a neighbour beyond the elements", farNeighbour,
       "damaged (element 2 names neighbour 40; there are 18 elements)"},
      {"absent", {}, "absent (its entry is empty)"},
      {"zero-filled", std::vector<std::uint8_t>(100, 0),
       "zero-filled (100 bytes of zeros; no vertices)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(fixtures::WriteStageArchive((root_ / "data").string(), c.mapData,
                                            fixtures::WithDemoStage()));
    const ProgramEnd end = Run({"--frames", "2"});
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.status, 0) << end.err;
    const std::string line = ArchivePath("res_stage.bin").string() +
                             " file 720 (entry 3), the map data: " + c.why +
                             "; the game goes on without a map";
    EXPECT_EQ(end.err, "HAZU07ZV: " + line + "\n");
    const std::string log = ReadWholeFile(LogPath());
    EXPECT_NE(log.find(line + "\n"), std::string::npos) << log;
    EXPECT_NE(log.find("od3dapp::EndApp..ok"), std::string::npos) << log;
  }
}

// Damages every file of an archive: each sample's bytes inverted.
bool WriteInvertedArchive(const std::filesystem::path& data, int archive) {
  fixtures::LinkArchiveBuilder builder(2048);
  for (std::uint32_t id = link_archive::kIdBounds[static_cast<std::size_t>(archive)];
       id < link_archive::kIdBounds[static_cast<std::size_t>(archive) + 1]; ++id) {
    fixtures::Bytes bytes = fixtures::SampleResource(id).stored;
    for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(~b);
    builder.Add(std::move(bytes));
  }
  return builder.WriteTo((data / link_archive::kPaths[static_cast<std::size_t>(archive)]).string());
}

// No start-up step reads a file of res_event (the index is all the start reads of it; res_else
// is read since the map's stage loads its environment tables from it): its contents may be
// damaged throughout and the game starts and ends as usual.
TEST_F(ProgramRun, DamagedContentsOfArchivesNoStartUpStepReadsGoUnseen) {
  ASSERT_TRUE(WriteInvertedArchive(root_ / "data", 6));  // res_event
  const ProgramEnd end = Run({"--frames", "2"});
  EXPECT_EQ(end.status, 0) << end.err;
  EXPECT_EQ(end.err, "");
  EXPECT_NE(ReadWholeFile(LogPath()).find("od3dapp::EndApp..ok"), std::string::npos);
}

// The start reads the index of every picture pack of res_grp: packs that are no packs end it
// with status 1, told in one line.
TEST_F(ProgramRun, DamagedPicturePacksEndTheStartWithOne) {
  ASSERT_TRUE(WriteInvertedArchive(root_ / "data", 3));  // res_grp
  const ProgramEnd end = Run({"--frames", "2"});
  EXPECT_EQ(end.status, 1) << end.err;
  // The font set lies there too: it is told first, and the game would go on without it; the
  // first picture pack that is no pack ends the start. Both name the archive, file and entry.
  const std::string grp = ArchivePath("res_grp.bin").string();
  EXPECT_EQ(end.err.rfind("HAZU07ZV: " + grp + " file 644 (entry ", 0), 0u) << end.err;
  const std::size_t second = end.err.find('\n') + 1;
  EXPECT_NE(end.err.find("), the font set: damaged (no font set); text draws nothing\n"),
            std::string::npos)
      << end.err;
  EXPECT_EQ(end.err.find("HAZU07ZV: the interface pictures cannot be read: " + grp + " file "),
            second)
      << end.err;
  EXPECT_NE(end.err.find(", the picture pack of pictures "), std::string::npos) << end.err;
  EXPECT_EQ(end.err.substr(end.err.size() - 15), ": no LINK pack\n") << end.err;
  EXPECT_EQ(std::count(end.err.begin(), end.err.end(), '\n'), 2) << end.err;
}

// An interface pixel program or a stage shader library that does not build is told with its
// archive, file and entry, on stderr and in the log, and the game runs without it.
TEST_F(ProgramRun, PixelProgramsAndStageShadersThatDoNotBuildAreToldWithTheirFiles) {
  // 630: the interface's style program; 613: the stage's first shader library.
  const auto files = fixtures::WithDemoStage({{630, {1, 2, 3}}, {613, {1, 2, 3, 4}}});
  ASSERT_TRUE(fixtures::WriteUiResourceArchives((root_ / "data").string(), files));
  ASSERT_TRUE(fixtures::WriteDemoMapData((root_ / "data").string(), files));
  const ProgramEnd end = Run({"--frames", "2"});
  EXPECT_EQ(end.status, 0) << end.err;
  const std::string log = ReadWholeFile(LogPath());
  for (const std::string& told :
       {std::string("), the interface's style pixel program: damaged (3 bytes, not whole "
                    "program words); the pictures that use it are not drawn\n"),
        std::string("), the stage's shader library of slot 0: damaged (it builds no shader "
                    "of the slot's class); what it draws is not drawn\n")}) {
    EXPECT_NE(end.err.find(told), std::string::npos) << end.err;
    EXPECT_NE(log.find(told), std::string::npos) << log;
  }
  EXPECT_NE(end.err.find(" file 630 (entry "), std::string::npos) << end.err;
  EXPECT_NE(end.err.find(" file 613 (entry "), std::string::npos) << end.err;
  EXPECT_EQ(std::count(end.err.begin(), end.err.end(), '\n'), 2) << end.err;
}

// A second instance is refused before it touches the running one's log; a lock file that
// cannot be opened (another user's) is told with its path.
TEST_F(ProgramRun, SecondInstanceAndAForeignLockFile) {
  const pid_t first = Start({"--frames", "600"});
  ASSERT_TRUE(WaitForStart(first));
  const std::string logBefore = ReadWholeFile(LogPath());
  const ProgramEnd second = Run({});
  const std::string lockFile =
      (root_ / "runtime" / "Global_OB_HAZUMIRAZV_07ZV_MUTEX.lock").string();
  EXPECT_EQ(second.status, 4) << second.err;
  EXPECT_EQ(second.err,
            "HAZU07ZV: another HAZU07ZV is already running (it holds the instance lock " +
                lockFile + ")\n");
  EXPECT_EQ(ReadWholeFile(LogPath()).rfind(logBefore, 0), 0u);  // not emptied
  kill(first, SIGINT);
  EXPECT_EQ(Wait(first).status, 0);
  EXPECT_NE(ReadWholeFile(LogPath()).find("od3dapp::Create..ok"), std::string::npos);

  // A lock file no one but its owner may open, left by another user.
  if (!GiveFoldersToTheChildUser()) return;
  if (geteuid() == 0) {
    ASSERT_EQ(lchown(lockFile.c_str(), 0, 0), 0);
  }
  fs::permissions(lockFile, fs::perms::none);
  const ProgramEnd foreign = Run({}, ChildUser::kUnprivileged);
  EXPECT_EQ(foreign.status, 5) << foreign.err;
  EXPECT_EQ(
      foreign.err.rfind(
          "HAZU07ZV: the instance lock " + lockFile + " cannot be opened: Permission denied", 0),
      0u)
      << foreign.err;
}

// ---- Settings files ------------------------------------------------------------------------

// A garbled settings file with a section line that does not close: the program keeps the old
// file as a time-stamped copy, names it on stderr and in its log, and the values of the
// sections the damage did not touch stay as they were.
TEST_F(ProgramRun, ADamagedSettingsFileIsKeptAsideAndTold) {
  const fs::path folder = root_ / "config" / "BelduOrva";
  fs::create_directories(folder);
  const std::string damaged =
      "HZ\x01\x7Fgarbled\n"
      "[software\\Other\\Tool]\n\"NAME\"=\"kept\"\n\"SIZE\"=dword:0000002a\n"
      "[software\\BelduOrva\\HAZU07ZV_EN\\Unclosed\n\"X\"=dword:00000001\n";
  std::ofstream(folder / "user.reg", std::ios::binary) << damaged;
  const ProgramEnd end = Run({"--frames", "3"});
  EXPECT_EQ(end.status, 0) << end.err;
  std::vector<fs::path> copies;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().rfind("user_g_", 0) == 0) copies.push_back(entry.path());
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(ReadWholeFile(copies[0]), damaged);
  const std::string line = "settings file " + (folder / "user.reg").string() +
                           " was damaged (no \"HZREG1\" header); the old file is kept as " +
                           copies[0].string() + " and the readable values stay\n";
  EXPECT_EQ(end.err, "HAZU07ZV: " + line);
  EXPECT_NE(ReadWholeFile(LogPath()).find(line), std::string::npos);
  const std::string now = ReadWholeFile(folder / "user.reg");
  EXPECT_NE(now.find("[software\\Other\\Tool]\n\"NAME\"=\"kept\"\n\"SIZE\"=dword:0000002a\n"),
            std::string::npos)
      << now;
  EXPECT_EQ(now.find("Unclosed"), std::string::npos);
}

// A configuration file that cannot be read is kept aside and told in one line, on stderr
// and in the log; the game starts on a new one.
TEST_F(ProgramRun, ADamagedConfigurationFileIsKeptAsideAndTold) {
  const fs::path folder = ConfigFile().parent_path();
  fs::create_directories(folder);
  for (const std::string& damaged :
       {std::string("HZ\x01garbage, not a configuration"), std::string()}) {
    SCOPED_TRACE(damaged.empty() ? "empty" : "garbage");
    for (const auto& entry : fs::directory_iterator(folder)) fs::remove(entry.path());
    std::ofstream(ConfigFile(), std::ios::binary) << damaged;
    const ProgramEnd end = Run({"--frames", "2"});
    EXPECT_EQ(end.status, 0) << end.err;
    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().filename().string().rfind("systemcfgZVEN_g_", 0) == 0)
        copies.push_back(entry.path());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadWholeFile(copies[0]), damaged);
    const std::string line = "the configuration file " + ConfigFile().string() +
                             " could not be read; the old file is kept as " + copies[0].string() +
                             " and a new one is written";
    EXPECT_EQ(end.err, "HAZU07ZV: " + line + "\n");
    EXPECT_NE(ReadWholeFile(LogPath()).find(line + "\n"), std::string::npos);
    EXPECT_GT(fs::file_size(ConfigFile()), 0u);
  }
}

// A log file that takes no bytes (a full disk: /dev/full) or cannot be opened (read-only) is
// told once on stderr, and the game runs to its end.
TEST_F(ProgramRun, ALogThatCannotBeWrittenIsToldOnceAndTheGameRuns) {
  fs::create_directories(LogPath().parent_path());
  if (fs::exists("/dev/full")) {
    fs::create_symlink("/dev/full", LogPath());
    const ProgramEnd end = Run({"--frames", "2"});
    EXPECT_EQ(end.status, 0) << end.err;
    const std::string line = "HAZU07ZV: the log file ";
    EXPECT_EQ(end.err.rfind(line, 0), 0u) << end.err;
    EXPECT_NE(end.err.find(" cannot be written (No space left on device); the game goes on, its "
                           "log lines are lost\n"),
              std::string::npos)
        << end.err;
    EXPECT_EQ(end.err.find('\n'), end.err.size() - 1) << "one line: " << end.err;
    fs::remove(LogPath());
  }
  std::ofstream(LogPath()) << "an old log";
  fs::permissions(LogPath(),
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  if (!GiveFoldersToTheChildUser()) return;
  const ProgramEnd end = Run({"--frames", "2"}, ChildUser::kUnprivileged);
  EXPECT_EQ(end.status, 0) << end.err;
  // The path in the program's Windows form, then the real one.
  EXPECT_EQ(end.err.rfind("HAZU07ZV: the log file C:\\", 0), 0u) << end.err;
  EXPECT_NE(end.err.find(" (" + LogPath().string() +
                         ") cannot be opened for writing; the game runs without a log\n"),
            std::string::npos)
      << end.err;
  EXPECT_EQ(end.err.find('\n'), end.err.size() - 1) << "one line: " << end.err;
  EXPECT_EQ(ReadWholeFile(LogPath()), "an old log");
}

// A settings file's temporary left by a stopped game that had this game's pid (as in a PID
// namespace, where the game always gets the same pid) neither stops the settings from being
// saved nor stays: the run saves them, says nothing, and no leftover remains.
TEST_F(ProgramRun, LeftoverTemporariesUnderTheGamesOwnPidAreRemoved) {
  const fs::path config = root_ / "config" / "BelduOrva";
  const fs::path cloud = ConfigFile().parent_path();
  fs::create_directories(config);
  fs::create_directories(cloud);
  beforeExec_ = [config, cloud] {
    const std::string pid = std::to_string(getpid());
    std::ofstream(config / ("user.reg.tmp" + pid)) << "HZREG1\n[half";
    std::ofstream(cloud / (".systemcfgZVEN.h07.tmp" + pid + "_0_12345")) << "half";
  };
  const ProgramEnd end = Run({"--frames", "2"});
  beforeExec_ = nullptr;
  EXPECT_EQ(end.status, 0) << end.err;
  EXPECT_EQ(end.err, "");
  EXPECT_NE(ReadWholeFile(config / "user.reg").find("\"WIDTH\"=dword:"), std::string::npos);
  for (const fs::path& folder : {config, cloud}) {
    for (const auto& entry : fs::directory_iterator(folder))
      EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  }
}

// The settings file is written once when a first start makes it and once at each exit: each
// write is one rename onto it, seen through inotify.
TEST_F(ProgramRun, TheSettingsFileIsWrittenOnceAtAFirstStartAndOnceAtEachExit) {
  const fs::path config = root_ / "config" / "BelduOrva";
  fs::create_directories(config);
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, config.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE), 0);
  // The renames onto user.reg since the last call.
  auto writes = [watch] {
    int count = 0;
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
      const ssize_t n = read(watch, buffer, sizeof buffer);
      if (n <= 0) return count;
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if ((event->mask & IN_MOVED_TO) != 0 && event->len > 0 &&
            std::string(event->name) == "user.reg")
          ++count;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  };
  ProgramEnd end = Run({"--frames", "2"});
  EXPECT_EQ(end.status, 0) << end.err;
  EXPECT_EQ(writes(), 2);  // the first start, the exit
  end = Run({"--frames", "2"});
  EXPECT_EQ(end.status, 0) << end.err;
  EXPECT_EQ(writes(), 1);  // the exit
  close(watch);
}

// ---- Messages and log ----------------------------------------------------------------------

// Without its message data the game runs with empty texts and says why in one line, on
// stderr and in its log.
TEST_F(ProgramRun, MissingMessageDataIsToldAndTheGameRuns) {
  fs::remove(root_ / "data" / "MSG_ZV" / "msg_zv_1.h07");
  const ProgramEnd end = Run({"--frames", "2"});
  EXPECT_EQ(end.status, 0) << end.err;
  const std::string line =
      "the message data cannot be read: " + (root_ / "data" / "MSG_ZV" / "msg_zv_1.h07").string() +
      ": missing or unreadable; the game's texts stay empty";
  EXPECT_EQ(end.err, "HAZU07ZV: " + line + "\n");
  EXPECT_NE(ReadWholeFile(LogPath()).find(line + "\n"), std::string::npos);
}

// Without a display the game says so in one line, on stderr and in its log, and runs
// headless; the log is UTF-8 throughout.
TEST_F(ProgramRun, NoDisplayIsToldAndTheLogIsUtf8) {
  const ProgramEnd end =
      Run({"--frames", "3"},
          {{"HZ_HEADLESS", nullptr}, {"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}});
  EXPECT_EQ(end.status, 0) << end.err;
  const std::string line =
      "no display (neither DISPLAY nor WAYLAND_DISPLAY is set); running headless";
  EXPECT_EQ(end.err, "HAZU07ZV: " + line + "\n");
  const std::string log = ReadWholeFile(LogPath());
  EXPECT_NE(log.find(line + "\n"), std::string::npos);
  EXPECT_NE(log.find("od3dapp::EndApp..ok"), std::string::npos);
  EXPECT_EQ(plat::text::Utf16ToUtf8(plat::text::Utf8ToUtf16(log)), log);

  // Headless through OpenGL on EGL (or the recorder, with the reason logged, where EGL has
  // no surfaceless context): UTF-8 as well.
  const ProgramEnd egl = Run({"--headless", "--frames", "3"}, {{"HZ_GRAPHICS", "egl"}});
  EXPECT_EQ(egl.status, 0) << egl.err;
  const std::string eglLog = ReadWholeFile(LogPath());
  EXPECT_NE(eglLog.find("od3dapp::EndApp..ok"), std::string::npos);
  // The device passed the framework's shader-model check (no message 5 ends the start).
  EXPECT_NE(eglLog.find("od3dapp::InitDevice..ok"), std::string::npos);
  EXPECT_EQ(plat::text::Utf16ToUtf8(plat::text::Utf8ToUtf16(eglLog)), eglLog);
  // The world is made at start-up with every table at its game size.
  EXPECT_NE(log.find("world tables: CGundanHoushin 16 CMapNode 1500 CShisetsuObj 800"),
            std::string::npos);
  EXPECT_NE(log.find(" CBushou 3622 "), std::string::npos);
  EXPECT_NE(log.find(" CButai 700 CRengou 2 CKaishuuDesign 85\n"), std::string::npos);
}

// ---- The map's stage -----------------------------------------------------------------------

// The data-load stage runs inside the start-up, on the recorder and through OpenGL on EGL:
// the render options' capability report when the device comes up, then the stage's steps,
// then the boot scene.
TEST_F(ProgramRun, TheStartUpLoadsTheMapStageBeforeTheBootScene) {
  for (const char* graphics : {static_cast<const char*>(nullptr), "egl"}) {
    SCOPED_TRACE(graphics != nullptr ? graphics : "recorder");
    const ProgramEnd end = Run({"--frames", "3"}, {{"HZ_GRAPHICS", graphics}});
    EXPECT_TRUE(end.exited);
    EXPECT_EQ(end.status, 0) << end.err;
    const std::string log = ReadWholeFile(LogPath());
    size_t at = 0;
    for (const char* line :
         {"MaxTextureWidth [", "AvailableTextureMem [", "MaxVertexIndex [",
          "start-up: LoadMapStage\n", "map stage: Start\n", "map stage: environment tables\n",
          "map stage: SetUpPassLights\n", "map stage: environment steps\n",
          "map stage: ApplyQualityOptions\n", "map stage: map singletons\n",
          "start-up: boot scene\n", "shutdown: ReleaseMapStage\n"}) {
      const size_t found = log.find(line, at);
      EXPECT_NE(found, std::string::npos) << line << "\n" << log;
      if (found != std::string::npos) at = found;
    }
    // The stage's post-effect chain came up over the engine's post-effect system.
    EXPECT_NE(log.find("post-effect chain: active at "), std::string::npos) << log;
    EXPECT_NE(log.find("post-effect chain: post effect loaded from file 624"), std::string::npos)
        << log;
    EXPECT_EQ(log.find("post effects stay off"), std::string::npos) << log;
    // Every effect kind loaded, and the stage's own textures are in its archive beside the
    // map data: nothing of the stage reports a missing file.
    EXPECT_NE(log.find("map effects: 300 of 300 effect kinds loaded"), std::string::npos) << log;
    EXPECT_NE(log.find("stage initialised through step 16"), std::string::npos) << log;
    EXPECT_EQ(log.find(": texture file "), std::string::npos) << log;
    EXPECT_EQ(log.find("stays inactive"), std::string::npos) << log;
  }
}

// On the demo map's data (its terrains, item files and terrain materials) the program draws
// a hundred frames through OpenGL on EGL and ends well: the software renderer compiles the
// shaders inside the process, and the game heap runs short of nothing.
TEST_F(ProgramRun, OnTheDemoMapsDataItDrawsAHundredFramesThroughEglAndEndsWell) {
  const std::map<std::uint32_t, std::vector<std::uint8_t>> files = fixtures::WithDemoMap();
  ASSERT_TRUE(fixtures::WriteUiResourceArchives((root_ / "data").string(), files));
  ASSERT_TRUE(fixtures::WriteDemoMapData((root_ / "data").string(), files));
  const ProgramEnd end = Run({"--headless", "--frames", "100"}, {{"HZ_GRAPHICS", "egl"}});
  EXPECT_TRUE(end.exited);
  EXPECT_EQ(end.status, 0) << end.err;
  const std::string log = ReadWholeFile(LogPath());
  EXPECT_EQ(log.find("new error"), std::string::npos) << log;
  EXPECT_NE(log.find("od3dapp::EndApp..ok"), std::string::npos) << log;
}

// Without environment table 602 the start ends with 1, and says which step failed.
TEST_F(ProgramRun, WithoutEnvironmentTable602TheStartEndsWithOneNamingTheStep) {
  ASSERT_TRUE(fixtures::WriteUiResourceArchives((root_ / "data").string(),
                                                fixtures::WithDemoStage({{602, {}}})));
  const ProgramEnd end = Run({"--frames", "3"});
  EXPECT_TRUE(end.exited);
  EXPECT_EQ(end.status, 1);
  EXPECT_NE(end.err.find("the map's stage cannot be loaded: LoadEnvTable 602 failed"),
            std::string::npos)
      << end.err;
  const std::string log = ReadWholeFile(LogPath());
  EXPECT_NE(log.find("map stage: LoadEnvTable 602 failed\n"), std::string::npos) << log;
  EXPECT_NE(log.find("start-up: LoadMapStage failed\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("start-up: boot scene"), std::string::npos);
}

// ---- Paths and files the user gives or has ------------------------------------------------

// An absolute path names the start-up file, not a framework switch: a scenario opens at its
// clan choice; a missing one is told on stderr and in the log and the game runs on.
TEST_F(ProgramRun, AnAbsoluteStartupFileIsAFile) {
  ASSERT_TRUE(app_test::WriteDemoScenarioFilesOnce((root_ / "data").string()));
  const std::string scenario = fixtures::ScenarioFilePath((root_ / "data").string(), 1);
  ASSERT_EQ(scenario.front(), '/');
  ProgramEnd end = Run({scenario, "--frames", "3"});
  EXPECT_EQ(end.status, 0) << end.err;
  EXPECT_EQ(end.err, "");
  EXPECT_NE(ReadWholeFile(LogPath()).find("start-up scenario: " + scenario + "\n"),
            std::string::npos);

  const std::string missing = (root_ / "saves" / "missing.h07").string();
  end = Run({missing, "--frames", "3"});
  EXPECT_EQ(end.status, 0) << end.err;
  const std::string line =
      "the start-up file " + missing + " cannot be read (no such file); it is ignored";
  EXPECT_EQ(end.err, "HAZU07ZV: " + line + "\n");
  EXPECT_NE(ReadWholeFile(LogPath()).find(line + "\n"), std::string::npos);
}

// A display that is named but cannot be opened ends the start with 1 in one line naming it,
// SDL's reason and --headless; no window or graphics advice follows.
TEST_F(ProgramRun, ADisplayThatCannotBeOpenedEndsTheStartWithOne) {
  const ProgramEnd end = Run({"--frames", "2"}, {{"HZ_HEADLESS", nullptr},
                                                 {"DISPLAY", ":987"},
                                                 {"WAYLAND_DISPLAY", nullptr},
                                                 {"SDL_VIDEODRIVER", nullptr}});
  EXPECT_TRUE(end.exited);
  EXPECT_EQ(end.status, 1) << end.err;
  EXPECT_EQ(end.err.rfind("HAZU07ZV: the display :987 cannot be opened (SDL: ", 0), 0u) << end.err;
  const std::string hint = "); --headless runs the game without a display\n";
  ASSERT_GE(end.err.size(), hint.size());
  EXPECT_EQ(end.err.substr(end.err.size() - hint.size()), hint) << end.err;
  EXPECT_EQ(std::count(end.err.begin(), end.err.end(), '\n'), 1) << end.err;
}

// A settings file the game may not read is told once, on stderr and in the log; the game
// runs on its defaults and leaves the file as it was, bytes and mode.
TEST_F(ProgramRun, AnUnreadableSettingsFileIsToldOnceAndLeftAsItWas) {
  // A first start makes the folders (and the settings file, replaced here).
  ASSERT_EQ(Run({"--frames", "2"}).status, 0);
  const fs::path settings = root_ / "config" / "BelduOrva" / "user.reg";
  const std::string bytes = "HZREG1\n[software\\Other\\Tool]\n\"NAME\"=\"kept\"\n";
  std::ofstream(settings, std::ios::binary) << bytes;
  if (!GiveFoldersToTheChildUser()) return;
  fs::permissions(settings, fs::perms::none);
  const auto time = fs::last_write_time(settings);
  const ProgramEnd end = Run({"--frames", "3"}, ChildUser::kUnprivileged);
  EXPECT_EQ(end.status, 0) << end.err;
  const std::string line = "settings file " + settings.string() +
                           " cannot be read (Permission denied); the program goes on with the "
                           "default settings and leaves the file as it is";
  EXPECT_EQ(end.err, "HAZU07ZV: " + line + "\n");
  EXPECT_NE(ReadWholeFile(LogPath()).find(line + "\n"), std::string::npos);
  EXPECT_EQ(fs::status(settings).permissions(), fs::perms::none);
  EXPECT_EQ(fs::last_write_time(settings), time);
  fs::permissions(settings, fs::perms::owner_read);
  EXPECT_EQ(ReadWholeFile(settings), bytes);
  for (const auto& entry : fs::directory_iterator(settings.parent_path()))
    EXPECT_EQ(entry.path().filename().string().rfind("user_g_", 0), std::string::npos);
}

// A configuration file the game may not read is kept aside by a rename (its bytes cannot be
// copied), told, and a new one written.
TEST_F(ProgramRun, AnUnreadableConfigurationFileIsKeptAsideByARename) {
  ASSERT_EQ(Run({"--frames", "2"}).status, 0);  // the folders, as a first start makes them
  const fs::path folder = ConfigFile().parent_path();
  const std::string bytes = "not readable by the game";
  std::ofstream(ConfigFile(), std::ios::binary) << bytes;
  if (!GiveFoldersToTheChildUser()) return;
  fs::permissions(ConfigFile(), fs::perms::none);
  const ProgramEnd end = Run({"--frames", "2"}, ChildUser::kUnprivileged);
  EXPECT_EQ(end.status, 0) << end.err;
  std::vector<fs::path> kept;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().rfind("systemcfgZVEN_g_", 0) == 0)
      kept.push_back(entry.path());
  ASSERT_EQ(kept.size(), 1u);
  fs::permissions(kept[0], fs::perms::owner_read);
  EXPECT_EQ(ReadWholeFile(kept[0]), bytes);
  EXPECT_EQ(end.err, "HAZU07ZV: the configuration file " + ConfigFile().string() +
                         " could not be read; the old file is kept as " + kept[0].string() +
                         " and a new one is written\n");
  EXPECT_GT(fs::file_size(ConfigFile()), 0u);
}

// A runtime folder that is a plain file is told with what is wrong; the lock lies in the
// settings folder and the game runs.
TEST_F(ProgramRun, ARuntimeFolderThatIsAFileIsToldAndTheLockLiesInTheSettingsFolder) {
  const fs::path file = root_ / "runtime-file";
  std::ofstream(file) << "x";
  const ProgramEnd end = Run({"--frames", "2"}, {{"XDG_RUNTIME_DIR", file.c_str()}});
  EXPECT_EQ(end.status, 0) << end.err;
  const fs::path settings = root_ / "config" / "BelduOrva";
  EXPECT_EQ(end.err, "HAZU07ZV: XDG_RUNTIME_DIR (" + file.string() +
                         ") is not a folder; the instance lock lies in " + settings.string() +
                         "\n");
  EXPECT_TRUE(fs::exists(settings / "Global_OB_HAZUMIRAZV_07ZV_MUTEX.lock"));
}

// A home folder that is not there is made with the game's folders, and that is said once.
TEST_F(ProgramRun, AHomeFolderThatIsNotThereIsMadeAndToldOnce) {
  const fs::path home = root_ / "new" / "home";
  const ProgramEnd end = Run({"--frames", "2"}, {{"HOME", home.c_str()}});
  EXPECT_EQ(end.status, 0) << end.err;
  const std::string line = "the home folder " + home.string() +
                           " did not exist; it is made, with the game's settings, save and log "
                           "folders in it";
  EXPECT_EQ(end.err, "HAZU07ZV: " + line + "\n");
  const fs::path log = home / "Documents" / "BelduOrva" / "HAZU07ZV_EN" / "H07ERROR.TXT";
  EXPECT_NE(ReadWholeFile(log).find(line + "\n"), std::string::npos);
  // The next start finds it: nothing is said.
  EXPECT_EQ(Run({"--frames", "2"}, {{"HOME", home.c_str()}}).err, "");
}

// Without its parameter file the game runs on the built-in values and says so on stderr.
TEST_F(ProgramRun, AMissingParameterFileIsToldOnStderr) {
  fs::remove(root_ / "data" / "param_zv.h07");
  const ProgramEnd end = Run({"--frames", "2"});
  EXPECT_EQ(end.status, 0) << end.err;
  const std::string line = "parameters: " + (root_ / "data" / "param_zv.h07").string() +
                           " not opened; built-in values kept";
  EXPECT_EQ(end.err, "HAZU07ZV: " + line + "\n");
  EXPECT_NE(ReadWholeFile(LogPath()).find(line + "\n"), std::string::npos);
}

// Every line reaches the log file as it is written: the lines after the start-up are there
// while the game runs, and a kill (a second stop signal) loses none of them.
TEST_F(ProgramRun, TheLogIsWrittenThroughSoAKillLosesNoLine) {
  const pid_t pid = Start({});
  ASSERT_TRUE(WaitForStart(pid));
  EXPECT_TRUE(WaitForLog(pid, "entry: main loop\n")) << ReadWholeFile(LogPath());
  ASSERT_EQ(kill(pid, SIGKILL), 0);
  const ProgramEnd end = Wait(pid);
  EXPECT_FALSE(end.exited);
  EXPECT_NE(ReadWholeFile(LogPath()).find("entry: main loop\n"), std::string::npos);
}

}  // namespace
