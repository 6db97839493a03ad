/*
 * Checks how a tool program starts when no display can be reached, and how a file filter text is
 * rewritten for wxWidgets. The first test changes state of the whole process, the two display
 * variables and descriptor 2, and puts it back before it checks what it collected.
 */
#include "platform/toolui/wx/app_shell.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace plat::toolui {
namespace {

// The value is copied before unsetenv, which may invalidate the pointer from getenv; nullopt
// records that the variable was not set, so it is not set again later.
std::optional<std::string> TakeEnv(const char* name) {
  const char* value = std::getenv(name);
  std::optional<std::string> old = value ? std::optional<std::string>(value) : std::nullopt;
  unsetenv(name);
  return old;
}

TEST(ToolShell, WithoutADisplayAProgramSaysSoInOneLineAndEndsWithOne) {
  const std::optional<std::string> display = TakeEnv("DISPLAY");
  const std::optional<std::string> wayland = TakeEnv("WAYLAND_DISPLAY");
  const std::filesystem::path errors =
      std::filesystem::temp_directory_path() / ("hz_shell_err_" + std::to_string(getpid()));
  std::fflush(stderr);
  // The duplicate keeps the real stderr open while descriptor 2 points at the file.
  const int saved = dup(2);
  FILE* sink = std::fopen(errors.c_str(), "w");
  ASSERT_NE(sink, nullptr);
  dup2(fileno(sink), 2);
  bool windowsMade = false;
  char name[] = "H07FaceTool";
  char* argv[] = {name, nullptr};
  // The callback would set the flag, so a flag still false shows that startup ended before any
  // window was made.
  const int status = RunToolApp(1, argv, "H07FaceTool", [&] { return windowsMade = true; });
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  std::fclose(sink);
  if (display) setenv("DISPLAY", display->c_str(), 1);
  if (wayland) setenv("WAYLAND_DISPLAY", wayland->c_str(), 1);
  EXPECT_EQ(status, kExitNoDisplay);
  EXPECT_FALSE(windowsMade);
  std::ifstream in(errors);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(errors);
  EXPECT_EQ(text, "H07FaceTool: no display to open (neither DISPLAY nor WAYLAND_DISPLAY is set)\n");
  EXPECT_EQ(&GetServices(), &GetHeadlessServices());
}

TEST(ToolShell, FilterTextBecomesWxWildcards) {
  const auto filters =
      ParseFilterText("Image files (*.DIB, *.BMP)|*.DIB;*.BMP|All files (*.*)|*.*||");
  // The closing double bar ends the list and leaves no empty pair behind.
  EXPECT_EQ(ToWxWildcard(filters), "Image files (*.DIB, *.BMP)|*.DIB;*.BMP|All files (*.*)|*.*");
}

}  // namespace
}  // namespace plat::toolui
