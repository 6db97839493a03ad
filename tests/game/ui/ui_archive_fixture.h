// The toolkit's pictures in tests: resource archives whose catalogue rows hold UI packs
// (fixtures/ui/ui_resource_archives.h) in a fresh folder, the archive loader over them, a
// recording device and a built catalogue that image elements look ids up in.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/ui/ui_resource_archives.h"
#include "game/resource/kao_store.h"
#include "game/ui/resources/image_catalogue.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "tests/game/ui/element_recorder.h"

namespace uitest {

class UiArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = std::filesystem::temp_directory_path() /
              ("hz_ui_" + std::to_string(::getpid()) + "_" + test->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_ / "user");
    SetKaoStoreUserFolder((folder_ / "user").string() + "/");
    ASSERT_NE(recorder_.Device(), nullptr);
  }
  void TearDown() override {
    SetImageCatalogue(nullptr);
    catalogue_.Clear();
    CDataFileLoader::Destroy();
    SetHostFolder("");
    SetKaoStoreUserFolder("");
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  // Writes the archives (with the given entries replaced), mounts them and builds the
  // catalogue; Build's result.
  bool Build(const std::map<uint32_t, std::vector<uint8_t>>& replace = {}) {
    return BuildInto(catalogue_, replace);
  }
  // The same into a catalogue of the test's own (one deriving from it); the test destroys it
  // before TearDown.
  bool BuildInto(image_catalogue& catalogue,
                 const std::map<uint32_t, std::vector<uint8_t>>& replace = {}) {
    EXPECT_TRUE(fixtures::WriteUiResourceArchives(folder_.string(), replace));
    SetHostFolder(folder_.string());
    EXPECT_TRUE(CDataFileLoader::Init());
    SetImageCatalogue(&catalogue);
    return catalogue.Build();
  }
  std::string UserFolder() const { return (folder_ / "user").string(); }

  std::filesystem::path folder_;
  ElementRecorder recorder_;
  image_catalogue catalogue_;
};

}  // namespace uitest
