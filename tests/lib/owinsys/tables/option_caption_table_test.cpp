// The option caption lookup over the fixed table, the difficulty list and the language
// labels.
#include "lib/owinsys/tables/option_caption_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

const char* Labels(int32_t index) {
  switch (index) {
    case 3:
      return "English";
    case 4:
      return "Japanese";
    default:
      return "Voice Language";
  }
}

class OptionCaptions : public ::testing::Test {
 protected:
  void SetUp() override { SetSettingLabelSource(&Labels); }
  void TearDown() override { SetSettingLabelSource(nullptr); }
};

TEST_F(OptionCaptions, Cells) {
  const struct {
    int32_t option;
    uint32_t value;
    const char* caption;
  } cases[] = {
      {2, 4, "Fastest"},     {3, 3, "Fast"},     {3, 4, ""},          {32, 0, "ON"},
      {33, 0, "OFF"},        {65, 3, "Extreme"}, {65, 6, "Edit"},     {65, 7, ""},
      {65, 0xFFFFFFFFu, ""}, {68, 0, "English"}, {68, 1, "Japanese"}, {68, 2, ""},
      {40, 0, "Detailed"},   {54, 1, "Tab"},     {7, 3, "OFF"},       {30, 2, "No Frame"},
      {69, 0, ""},           {-1, 0, ""},        {2, 5, ""},
  };
  for (auto c : cases)
    EXPECT_STREQ(GetOptionCaption(c.option, c.value), c.caption) << c.option << "," << c.value;
  for (uint32_t v = 0; v < 5; ++v) {
    EXPECT_STREQ(GetOptionCaption(0, v), "");
    EXPECT_STREQ(GetOptionCaption(34, v), "");
  }
}

TEST_F(OptionCaptions, DirectXCaptionKeepsItsTrailingByte) {
  const char* c = GetOptionCaption(14, 0);
  ASSERT_EQ(std::strlen(c), 8u);
  EXPECT_EQ(std::string(c, 7), "DirectX");
  EXPECT_EQ(uint8_t(c[7]), 0xD2);
}

TEST(OptionCaptionsWithoutLabels, LanguageCaptionsAreEmpty) {
  EXPECT_STREQ(GetOptionCaption(68, 0), "");
}

}  // namespace
