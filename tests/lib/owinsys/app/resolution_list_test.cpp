// The offered resolutions over the null driver's monitor: the selectable modes, the window
// sizes a work area takes, and a choice's index in the mode list.
#include "lib/owinsys/app/resolution_list.h"

#include <gtest/gtest.h>

#include "lib/owinsys/app/d3dapp.h"
#include "platform/win/window.h"

namespace {

namespace win = plat::win;

class ResolutionListTest : public ::testing::Test {
 protected:
  void SetUp() override { win::Initialize(plat::DriverKind::kNull); }
  void TearDown() override { win::Shutdown(); }
  // Sets a 1920 x 1080 monitor with the given work area; each mode is 32 bits deep at 60 Hz, in
  // the order passed.
  static void Screen(const win::RECT& work, const std::vector<ResolutionPair>& modes) {
    std::vector<win::DEVMODE> devModes;
    for (const ResolutionPair& m : modes)
      devModes.push_back({32, win::DWORD(m.width), win::DWORD(m.height), 60});
    win::SetNullScreen({0, 0, 1920, 1080}, work, devModes);
  }
};

// The cases sit on the limits: 1280 x 1024 is exactly 5:4 and passes, while one more line makes it
// too narrow. 1920 x 1080 passes because 1.7778 is just below 1366 / 768 = 1.7786.
TEST(SelectableResolution, AtLeast1024By720NoWiderThan1366To768NoNarrowerThan5To4) {
  struct Case {
    int32_t width, height;
    bool selectable;
  };
  const Case cases[] = {{1920, 1080, true},  {1280, 1024, true}, {1024, 768, true},
                        {2560, 1080, false}, {800, 600, false},  {1024, 719, false},
                        {1366, 768, true},   {1280, 1025, false}};
  for (const Case& c : cases)
    EXPECT_EQ(IsSelectableResolution(c.width, c.height), c.selectable)
        << c.width << "x" << c.height;
}

TEST_F(ResolutionListTest, TheModesInOrderThenTheWindowSizesThatFitTheWorkArea) {
  struct Case {
    const char* what;
    bool windowed;
    win::RECT work;
    std::vector<ResolutionPair> expected;
  };
  // 1366 x 768 is listed twice on purpose: repeated modes of the monitor stay repeated in the
  // result.
  const std::vector<ResolutionPair> modes = {
      {1920, 1080}, {800, 600}, {2560, 1080}, {1366, 768}, {1366, 768}};
  // Full screen ignores the work area. In a window, 728 lines take 1280 x 720 but not 1024 x 768,
  // which needs 1040 lines here.
  const Case cases[] = {
      {"full screen", false, {0, 0, 1366, 728}, {{1920, 1080}, {1366, 768}, {1366, 768}}},
      {"a 1,366 x 728 work area",
       true,
       {0, 0, 1366, 728},
       {{1920, 1080}, {1366, 768}, {1366, 768}, {1280, 720}}},
      {"a large work area",
       true,
       {0, 0, 1920, 1040},
       {{1920, 1080}, {1366, 768}, {1366, 768}, {1280, 720}, {1024, 768}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Screen(c.work, modes);
    // The entry already present shows that the builder appends and returns only the number it
    // added; the entry is removed before the comparison.
    std::vector<ResolutionPair> list = {{640, 480}};
    EXPECT_EQ(BuildResolutionList(list, c.windowed), int32_t(c.expected.size()));
    list.erase(list.begin());
    EXPECT_EQ(list, c.expected);
  }
  // A window size the monitor offers is not appended a second time.
  Screen({0, 0, 1920, 1040}, {{1280, 720}});
  std::vector<ResolutionPair> list;
  BuildResolutionList(list, true);
  EXPECT_EQ(list, (std::vector<ResolutionPair>{{1280, 720}, {1024, 768}}));
}

TEST_F(ResolutionListTest, AChoiceIsFoundAtItsPlaceAmongAllTheModes) {
  Screen({0, 0, 1920, 1040}, {{800, 600}, {1280, 720}, {1920, 1080}, {1920, 1080}});
  int32_t depth = 0;
  // The index counts all modes of the monitor, the unselectable 800 x 600 included, and the first
  // of two equal modes wins: 2, not 3.
  EXPECT_EQ(FindResolutionModeIndex({1920, 1080}, &depth), 2);
  EXPECT_EQ(depth, 32);
  depth = 7;
  // 800 x 600 is a mode but not selectable; 1024 x 768 is selectable but not a mode. Both give -1
  // and leave the depth at 7.
  EXPECT_EQ(FindResolutionModeIndex({800, 600}, &depth), -1);
  EXPECT_EQ(FindResolutionModeIndex({1024, 768}, &depth), -1);
  EXPECT_EQ(depth, 7);
}

}  // namespace
