/*
 * Exercises the application's settings calls with their default store, the registry, first within
 * one process and then across forked ones. Child processes report through their exit codes, which
 * the parent collects before it checks the stored values. The last test covers the user's folder,
 * which asking for its path creates. Each test builds its environment before its application and
 * calls Destroy() at the end.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "lib/owinsys/app/d3dapp.h"
#include "tests/lib/owinsys/app/app_fixture.h"

namespace {

using namespace app_test;

TEST(SettingsStore, ValuesRoundTripThroughTheRegistry) {
  HeadlessEnvironment env;
  od3d_app app;
  EXPECT_EQ(app.ReadInt("CONFIG", "MISSING", 42), 42);
  ASSERT_TRUE(app.WriteInt("CONFIG", "VALUE", 7));
  EXPECT_EQ(app.ReadInt("CONFIG", "VALUE", 0), 7);
  ASSERT_TRUE(app.WriteFloat("CONFIG", "RATE", 2.75f));
  EXPECT_FLOAT_EQ(app.ReadFloat("CONFIG", "RATE", 0.0f), 2.0f);
  // The closing zero byte must come back too, so the block's length has to survive storage.
  const uint8_t bytes[3] = {0x1F, 0xA0, 0x00};
  ASSERT_TRUE(app.WriteBinary("CONFIG", "BLOB", bytes, 3));
  std::vector<uint8_t> read;
  ASSERT_TRUE(app.ReadBinary("CONFIG", "BLOB", read));
  EXPECT_EQ(read, std::vector<uint8_t>(bytes, bytes + 3));
  EXPECT_FALSE(app.ReadBinary("CONFIG", "NOBLOB", read));
  std::string text;
  app.ReadString("CONFIG", "NAME", "default", text);
  EXPECT_EQ(text, "default");
  ASSERT_TRUE(app.WriteString("CONFIG", "NAME", "value"));
  app.ReadString("CONFIG", "NAME", "default", text);
  EXPECT_EQ(text, "value");
  ASSERT_TRUE(app.WriteString("CONFIG", "NAME", nullptr));
  app.ReadString("CONFIG", "NAME", "default", text);
  EXPECT_EQ(text, "default");
  ASSERT_TRUE(app.WriteRect("CONFIG", "WIN", {1, 2, 3, 4}));
  plat::win::RECT r = app.ReadRect("CONFIG", "WIN", {});
  EXPECT_EQ(r.right, 3);
  // A rectangle is stored as separate integers under suffixed names, so its bottom can be read
  // alone as WIN_B.
  EXPECT_EQ(app.ReadInt("CONFIG", "WIN_B", 0), 4);
  app.Destroy();
}

// Gives each writer its own names, such as K0_5 and K1_5, so a missing value means a lost write
// and not a shared key.
std::string KeyName(int writer, int index) {
  char name[32];
  std::snprintf(name, sizeof name, "K%d_%d", writer, index);
  return name;
}

// Runs the body in a child process; its exit code.
template <class F>
int InChild(F body) {
  pid_t pid = fork();
  // _exit ends the child without running the parent's destructors, exit handlers or buffered
  // output a second time. Only the low eight bits of the result survive, so bodies should return 0
  // to 255; -1 means the child did not exit normally.
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SettingsStore, AnotherProcessReadsTheValueAndConcurrentWritersLoseNothing) {
  HeadlessEnvironment env;
  od3d_app app;
  ASSERT_TRUE(app.WriteInt("CONFIG", "SHARED", 7));
  EXPECT_EQ(InChild([&] { return app.ReadInt("CONFIG", "SHARED", 0); }), 7);
  pid_t writers[2];
  for (int w = 0; w < 2; ++w) {
    // Both children start before either is waited for, so their writes can overlap.
    writers[w] = fork();
    if (writers[w] == 0) {
      bool ok = true;
      // The call stands before "&& ok", so the remaining writes still run after one has failed.
      for (int i = 0; i < 20; ++i) ok = app.WriteInt("CONFIG", KeyName(w, i).c_str(), i) && ok;
      _exit(ok ? 0 : 1);
    }
  }
  for (pid_t p : writers) {
    int status = 0;
    waitpid(p, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  for (int w = 0; w < 2; ++w)
    for (int i = 0; i < 20; ++i) EXPECT_EQ(app.ReadInt("CONFIG", KeyName(w, i).c_str(), -1), i);
  app.Destroy();
}

TEST(SettingsStore, UserFolderIsMadeUnderDocuments) {
  HeadlessEnvironment env;
  od3d_app app;
  std::string folder;
  app.GetUserFolder(folder);
  // The returned path uses backslashes, while the folder itself is made in the host's file system.
  EXPECT_NE(folder.find("\\BelduOrva\\Hazumira??"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(env.Root() / "home" / "Documents" / "BelduOrva" /
                                            "Hazumira??"));
  app.Destroy();
}

}  // namespace
