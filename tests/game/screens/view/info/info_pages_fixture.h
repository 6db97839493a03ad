// The fixture of the own base, unit, foreign base, name and corps pages' tests: the toolkit
// frame at 1,280 x 720 with a root, the fixture UI packs catalogued (so a picture keeps the
// id a page gives it), the information fixture world, and an environment that places pages
// on an empty HUD at zoom 2 in scene 3 with every subject anchored at one point that a test
// sets.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "fixtures/ui/ui_resource_archives.h"
#include "fixtures/world/sim_test_messages.h"
#include "game/resource/kao_store.h"
#include "game/screens/view/info/info_page_base.h"
#include "game/ui/controls/element_widgets.h"
#include "game/ui/controls/gauge_widgets.h"
#include "game/ui/controls/text_widget.h"
#include "game/ui/resources/image_catalogue.h"
#include "lib/owinsys/archive/data_file_loader.h"
#include "lib/owinsys/file/file_object.h"
#include "tests/game/screens/view/info/info_fixture_world.h"
#include "tests/game/screens/view/info/info_test_support.h"
#include "tests/game/ui/toolkit_frame_fixture.h"

namespace info_pages_test {

// The fixed environment of the pages' tests with anchors of its own for some map objects
// (a related corps' place beside the page's base).
class ObjectAnchorEnvironment final : public IInfoPageEnvironment {
 public:
  ObjectAnchorEnvironment() { fixed.screen.sceneType = 3; }
  InfoPageScreenFacts ScreenFacts() const override { return fixed.ScreenFacts(); }
  InfoPageSubjectFacts SubjectFacts(const CEntityRef& subject) const override {
    return fixed.SubjectFacts(subject);
  }
  bool FindAnchor(const CEntityRef& subject, CPoint* out) const override {
    const auto it = anchors.find(subject.GetMapObject());
    if (it == anchors.end()) return fixed.FindAnchor(subject, out);
    *out = it->second;
    return true;
  }
  CPoint MousePosition() const override { return fixed.MousePosition(); }

  info_test::FixedPageEnvironment fixed;
  std::map<const CMapObject*, CPoint> anchors;
};

// The frame, the messages, the world and the environment; no pictures catalogued.
class InfoPagesWorldTest : public toolkit_test::ToolkitFrameTest {
 protected:
  void SetUp() override {
    ToolkitFrameTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(fixtures::LoadCompleteSimTestMessages());
    world_.emplace();
    root_ = MakeRoot();
  }
  void TearDown() override {
    ToolkitFrameTest::TearDown();
    world_.reset();
  }

  // A page of the class under the root, initialised, in the fixed environment.
  template <class Page>
  Page* MakePage() {
    auto* page = new Page(root_);
    page->SetEnvironment(&environment_);
    page->Initialize();
    return page;
  }
  static CEntityRef BaseRef(CKyoten* base) {
    CEntityRef ref;
    ref.SetKyoten(base);
    return ref;
  }
  static CEntityRef UnitRef(CButai* unit) {
    CEntityRef ref;
    ref.SetButai(unit);
    return ref;
  }
  static std::string Text(const CInfoPageBase& page, std::int32_t label) {
    return page.Label(label)->GetText();
  }
  static std::int32_t Style(const CInfoPageBase& page, std::int32_t label) {
    return page.Label(label)->GetTextStyle();
  }
  static bool Shown(const widget* w) { return !w->HasState(widget_state::kHidden); }

  info_test::InfoFixtureWorld& Fixture() { return *world_; }

  std::optional<info_test::InfoFixtureWorld> world_;
  ObjectAnchorEnvironment environment_;
  widget* root_ = nullptr;
};

// With the fixture UI packs catalogued.
class InfoPagesTest : public InfoPagesWorldTest {
 protected:
  void SetUp() override {
    InfoPagesWorldTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = std::filesystem::temp_directory_path() /
              ("hz_info_" + std::to_string(::getpid()) + "_" + test->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_ / "user");
    SetKaoStoreUserFolder((folder_ / "user").string() + "/");
    ASSERT_TRUE(fixtures::WriteUiResourceArchives(folder_.string()));
    SetHostFolder(folder_.string());
    ASSERT_TRUE(CDataFileLoader::Init());
    SetImageCatalogue(&catalogue_);
    ASSERT_TRUE(catalogue_.Build());
  }
  void TearDown() override {
    ShutdownWidgets();
    SetImageCatalogue(nullptr);
    catalogue_.Clear();
    CDataFileLoader::Destroy();
    SetHostFolder("");
    SetKaoStoreUserFolder("");
    InfoPagesWorldTest::TearDown();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  std::filesystem::path folder_;
  image_catalogue catalogue_;
};

// A gauge's limit, first and second bar values and marker.
struct GaugeValues {
  std::int32_t limit, first, second, marker;
  bool operator==(const GaugeValues&) const = default;
};
inline GaugeValues ValuesOf(const gauge_widget& gauge) {
  return {gauge.range, gauge.value3, gauge.value4, gauge.value0};
}
inline std::ostream& operator<<(std::ostream& out, const GaugeValues& v) {
  return out << "{" << v.limit << ", " << v.first << ", " << v.second << ", " << v.marker << "}";
}

}  // namespace info_pages_test
