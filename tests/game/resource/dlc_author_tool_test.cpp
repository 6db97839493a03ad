// make_dlc_file: what it writes is what the game's scan finds and reads; bad command lines and
// faces the game would refuse write nothing.
#include "fixtures/dlc/dlc_author_tool.h"

#include <fstream>
#include <string>
#include <vector>

#include "fixtures/dlc/dlc_content_builder.h"
#include "game/resource/dlc_manager.h"
#include "tests/game/resource/dlc_test_support.h"

namespace {

// Runs the authoring tool against a test folder and judges it by exit code, message and the files
// left behind. WriteInput puts source files beside the content folder, not in it, Run passes the
// folder to the tool, and a DlcManager then scans that folder as the game would. Exit code 0 means
// written, 1 input that is missing or refused, 2 a bad command line.
class DlcAuthorToolTest : public ::testing::Test {
 protected:
  int Run(std::vector<std::string> args) {
    args.insert(args.begin(), folder_.Path());
    return fixtures::RunDlcAuthorTool(args, message_);
  }
  std::string WriteInput(const std::string& name, const fixtures::DlcBytes& bytes) {
    std::string path = folder_.Path() + "/" + name;
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path reaches the tool.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }

  DlcTestFolder folder_;
  std::string message_;
};

TEST_F(DlcAuthorToolTest, WrittenFilesAreFoundAndReadByTheGame) {
  const fixtures::DlcBytes script = {'H', '0', '7', 0, 5, 0, 0, 0};
  const std::string scriptPath = WriteInput("quest.bsf", script);
  const std::string packPath =
      WriteInput("face.pack", fixtures::BuildDlcFacePack(fixtures::BuildDlcFaceTextureSet(4)));
  ASSERT_EQ(Run({"quest-script", "9", scriptPath}), 0) << message_;
  EXPECT_EQ(message_, "wrote " + (folder_.Content() / "qs_009.h07").string() + "\n");
  ASSERT_EQ(Run({"music-info", "205", "07", "Autumn Moon"}), 0) << message_;
  ASSERT_EQ(Run({"face", "7360", "42", packPath}), 0) << message_;

  dlc::DlcManager manager;
  manager.Start(folder_.Path());
  manager.WaitScan();
  // The tool takes the number in the file name, the manager counts quest scripts from slot 8: 9 -
  // 8 = 1.
  const std::optional<dlc::ContentFile> quest =
      manager.GetContentFile(dlc::ContentKind::kQuestScript, 1);
  ASSERT_TRUE(quest.has_value());
  EXPECT_EQ(ReadWholeDlcFile(quest->path, quest->key), script);
  const std::optional<dlc::ContentFile> music =
      manager.GetContentFile(dlc::ContentKind::kMusicInfo, 205);
  ASSERT_TRUE(music.has_value());
  EXPECT_EQ(ReadWholeDlcFile(music->path, music->key),
            fixtures::BuildDlcMusicInfo("07", "Autumn Moon"));
  EXPECT_EQ(manager.GetDlcFaceBushou(7360), 42);
}

TEST_F(DlcAuthorToolTest, AFaceTheGameWouldRefuseIsNotLeftBehind) {
  const std::string packPath =
      WriteInput("face.pack", fixtures::BuildDlcFacePack(fixtures::BuildDlcFaceTextureSet(4)));
  EXPECT_EQ(Run({"face", "7360", "-1", packPath}), 1);
  EXPECT_EQ(message_, "make_dlc_file: the game would refuse face 7360: bad owner\n");
  const std::string notAPack = WriteInput("short.pack", {1, 2, 3});
  // Owner 5 is valid for this face, so only the three-byte pack can cause the refusal.
  EXPECT_EQ(Run({"face", "7120", "5", notAPack}), 1);
  EXPECT_FALSE(std::filesystem::exists(folder_.Content() / "kao_7360.h07"));
  EXPECT_FALSE(std::filesystem::exists(folder_.Content() / "kao_7120.h07"));
  // A refused file does not replace a good one already there.
  ASSERT_EQ(Run({"face", "7360", "8", packPath}), 0) << message_;
  EXPECT_EQ(Run({"face", "7360", "-1", packPath}), 1);
  dlc::DlcManager manager;
  manager.Start(folder_.Path());
  manager.WaitScan();
  // If the refused run had deleted or replaced the good file, the owner would be -1 here.
  EXPECT_EQ(manager.GetDlcFaceBushou(7360), 8);
}

TEST_F(DlcAuthorToolTest, BadCommandLinesWriteNothing) {
  const std::string input = WriteInput("input.bin", {1, 2, 3});
  // Inputs named here exist, so code 2 comes from the words alone: script 7 is below the first
  // slot, 8, and pack number "7" lacks its second digit.
  const std::vector<std::vector<std::string>> lines = {
      {},
      {"officer", "3"},
      {"hat", "3", input},
      {"officer", "20", input},
      {"officer", "x3", input},
      {"quest-script", "7", input},
      {"event", "1000", input},
      {"music-info", "205", "7", "Title"},
      {"music-info", "205", "07"},
      {"face", "7120", "owner", input},
      {"face", "7500", "1", input},
  };
  for (const std::vector<std::string>& line : lines) {
    EXPECT_EQ(Run(line), 2) << (line.empty() ? "" : line[0]);
    EXPECT_NE(message_.find("usage: make_dlc_file"), std::string::npos);
  }
  // The command line is well formed, so a missing input gives 1, not 2.
  EXPECT_EQ(Run({"officer", "3", folder_.Path() + "/missing.bin"}), 1);
  EXPECT_FALSE(std::filesystem::exists(folder_.Content()));
}

}  // namespace
