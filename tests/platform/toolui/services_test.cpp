/*
 * Checks the tool dialogs' service layer through its headless form, which answers from scripted
 * values, records what was shown and holds posted tasks until told to run them. GetServices
 * returns that same shared object, so the tests that use it call Reset first to drop what an
 * earlier test left.
 */
#include "platform/toolui/services.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace plat::toolui {
namespace {

TEST(ToolServices, FilterTextGivesDescriptionsWithTheirPatterns) {
  const auto filters =
      ParseFilterText("Image files (*.DIB, *.BMP)|*.DIB;*.BMP|All files (*.*)|*.*||");
  ASSERT_EQ(filters.size(), 2u);
  EXPECT_EQ(filters[0].description, "Image files (*.DIB, *.BMP)");
  EXPECT_EQ(filters[0].patterns, (std::vector<std::string>{"*.DIB", "*.BMP"}));
  EXPECT_EQ(filters[1].patterns, (std::vector<std::string>{"*.*"}));
  EXPECT_TRUE(ParseFilterText("").empty());
  // A description with no pattern part after it makes no filter.
  EXPECT_TRUE(ParseFilterText("Lonely description").empty());
  EXPECT_EQ(ParseFilterText("A|*.a|B|*.b||C|*.c").size(), 2u);  // "||" ends the list
}

TEST(ToolServices, HeadlessAnswersFromTheScriptAndRecords) {
  HeadlessServices& headless = GetHeadlessServices();
  headless.Reset();
  EXPECT_EQ(&GetServices(), &headless);
  // Only the first box has a scripted answer; after that the buttons decide, giving IDYES for
  // MB_YESNO and IDOK for MB_OK.
  headless.ScriptMessageBoxAnswers({IDCANCEL});
  headless.ScriptFileChoices({std::string("/tmp/a.bmp"), std::nullopt});
  EXPECT_EQ(GetServices().MessageBox("text", "caption", MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(GetServices().MessageBox("asked", "caption", MB_YESNO), IDYES);
  EXPECT_EQ(GetServices().MessageBox("told", "caption", MB_OK), IDOK);
  FileDialogRequest open;
  EXPECT_EQ(GetServices().ChooseFile(open), std::optional<std::string>("/tmp/a.bmp"));
  EXPECT_EQ(GetServices().ChooseFile(open), std::nullopt);
  // The script is used up by now, and a dialog without a scripted choice answers as if cancelled.
  EXPECT_EQ(GetServices().ChooseFile(open), std::nullopt);
  ASSERT_EQ(headless.ShownMessageBoxes().size(), 3u);
  EXPECT_EQ(headless.ShownMessageBoxes()[0].text, "text");
  EXPECT_EQ(headless.ShownMessageBoxes()[0].answer, IDCANCEL);
  EXPECT_EQ(headless.ShownFileDialogs().size(), 3u);
  EXPECT_EQ(GetServices().Screen().width, 1920);
  headless.ScriptScreen({1280, 720, 24});
  EXPECT_EQ(GetServices().Screen().bitsPerPixel, 24);
  // Later tests share this object, so the 1920-wide screen is set again.
  headless.ScriptScreen({1920, 1080, 32});
  headless.Reset();
}

TEST(ToolServices, HeadlessKeepsOnlyTheLastMessageBoxes) {
  HeadlessServices& headless = GetHeadlessServices();
  headless.Reset();
  // With 44 boxes over the limit, boxes 0 to 43 are dropped, oldest first, and box 44 becomes the
  // front.
  const std::size_t shown = HeadlessServices::kKeptMessageBoxes + 44;
  for (std::size_t i = 0; i < shown; ++i)
    GetServices().MessageBox("box " + std::to_string(i), "caption", MB_OK);
  const std::vector<MessageBoxRecord>& boxes = headless.ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), HeadlessServices::kKeptMessageBoxes);
  EXPECT_EQ(boxes.front().text, "box 44");
  EXPECT_EQ(boxes.back().text, "box " + std::to_string(shown - 1));
  headless.Reset();
}

TEST(ToolServices, PostedTasksRunInOrderWhenTheUiThreadRunsThem) {
  HeadlessServices& headless = GetHeadlessServices();
  headless.Reset();
  std::vector<int> ran;
  std::thread worker([&] { GetServices().PostToUiThread([&] { ran.push_back(1); }); });
  // Joining before the next post fixes the order of tasks 1 and 2. The worker only posts; its task
  // runs later, inside RunPostedTasks.
  worker.join();
  GetServices().PostToUiThread([&] {
    ran.push_back(2);
    GetServices().PostToUiThread([&] { ran.push_back(3); });
  });
  EXPECT_TRUE(ran.empty());
  // Task 3 is posted while task 2 runs, yet the same call still runs and counts it.
  EXPECT_EQ(headless.RunPostedTasks(), 3u);
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace plat::toolui
