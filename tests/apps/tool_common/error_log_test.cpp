/*
 * Checks when the tools' error log is opened, emptied, written or left alone, by reading the file
 * back. A CH07Error2 object stands for one run of a program: while it lives, the free functions
 * OpenErrorLog and LogError work through it. The tests therefore put each run in a scope of its
 * own, inside a temporary user folder.
 */
#include "apps/tool_common/error_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fixtures/apps/tool_user_folder.h"

namespace h07tool {
namespace {

namespace fs = std::filesystem;
using fixtures::ReadWholeFile;

TEST(ToolErrorLog, EditorRunsEmptyTheLogWithTheirFirstLine) {
  fixtures::ToolUserFolder user;
  const fs::path log = user.PortraitFolder(true) / "ERROR.TXT";
  {
    CH07Error2 run(ErrorLogKind::PortraitEditor);
    OpenErrorLog();
    LogError("Error:Failed to open file \"%s\"\n", "a.h07");
    // Opening again within a run does not empty the log, so both lines are there below.
    OpenErrorLog();
    LogError("Error:SlotID is invalid.[%d]\n", 12);
    // Read while the run is still alive, so a line has to reach the file as it is logged.
    EXPECT_EQ(ReadWholeFile(log),
              "Error:Failed to open file \"a.h07\"\nError:SlotID is invalid.[12]\n");
  }
  {
    CH07Error2 run(ErrorLogKind::PortraitEditor);
    // The lines of the first run are 34 and 29 characters long.
    EXPECT_EQ(ReadWholeFile(log).size(), 63u);  // nothing logged yet: the file stays
    OpenErrorLog();
    LogError("Error:Failed to get memory.\n");
  }
  EXPECT_EQ(ReadWholeFile(log), "Error:Failed to get memory.\n");
}

TEST(ToolErrorLog, EditorWithoutItsFolderLogsNothingAndMakesNoFolder) {
  fixtures::ToolUserFolder user;
  CH07Error2 run(ErrorLogKind::PortraitEditor);
  // The run's object is returned even though no file could be opened.
  EXPECT_EQ(OpenErrorLog(), &run);
  LogError("Error:lost\n");
  EXPECT_FALSE(run.IsOpen());
  EXPECT_FALSE(fs::exists(user.GameUserFolder(false)));
  // The open is tried once a run: a folder made later is not used.
  user.PortraitFolder(true);
  OpenErrorLog();
  LogError("Error:lost too\n");
  EXPECT_FALSE(fs::exists(user.PortraitFolder(false) / "ERROR.TXT"));
}

TEST(ToolErrorLog, LauncherLogsOnlyIntoAFileThatExists) {
  fixtures::ToolUserFolder user;
  const fs::path log = user.GameUserFolder(true) / "H07ERROR_L.txt";
  {
    CH07Error2 run(ErrorLogKind::Launcher);
    OpenErrorLog();
    LogError("Error:unseen\n");
    EXPECT_FALSE(fs::exists(log));
  }
  std::ofstream(log) << "an older run's lines\n";
  {
    CH07Error2 run(ErrorLogKind::Launcher);
    OpenErrorLog();
    LogError("Error:seen %d\n", 1);
    LogSystemError(ENOENT);
  }
  // The older line is gone: the launcher needs an existing file but does not append to it.
  EXPECT_EQ(ReadWholeFile(log), "Error:seen 1\nNo such file or directory\n");
}

TEST(ToolErrorLog, ATextIsWrittenAsFormattedAndCutAt1023Characters) {
  fixtures::ToolUserFolder user;
  const fs::path log = user.PortraitFolder(true) / "ERROR.TXT";
  {
    CH07Error2 run(ErrorLogKind::PortraitEditor);
    OpenErrorLog();
    // Percent signs inside an argument are plain text and must not be formatted a second time.
    LogError("Error:Failed to open file \"%s\"\n", "C:\\100%d\\%s.bmp");
    LogError("%s", std::string(2000, 'x').c_str());
  }
  EXPECT_EQ(ReadWholeFile(log),
            "Error:Failed to open file \"C:\\100%d\\%s.bmp\"\n" + std::string(1023, 'x'));
}

TEST(ToolErrorLog, WithoutTheProgramsLogNothingHappens) {
  // The runs of other tests must have unregistered themselves when they ended.
  EXPECT_EQ(CH07Error2::Instance(), nullptr);
  EXPECT_EQ(OpenErrorLog(), nullptr);
  LogError("Error:nobody listens\n");
}

}  // namespace
}  // namespace h07tool
