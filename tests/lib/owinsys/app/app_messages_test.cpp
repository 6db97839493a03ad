// The framework's message texts: code page 932 in the program, UTF-8 wherever they are
// shown or logged.
#include "lib/owinsys/app/app_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/code_page.h"

namespace {

bool MessageTextIsUtf8(const std::string& text) {
  return plat::text::Utf16ToUtf8(plat::text::Utf8ToUtf16(text)) == text;
}

TEST(AppMessages, EveryTextTurnsIntoUtf8ThatGoesBackToItsOwnBytes) {
  std::vector<std::string> texts;
  for (int32_t i = 0; i <= 32; ++i) texts.emplace_back(GetAppMessage(i));
  texts.emplace_back(GetDriverAdviceText());
  texts.emplace_back(GetSupportText());
  for (size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string utf8 = FrameworkText(texts[i]);
    EXPECT_TRUE(MessageTextIsUtf8(utf8));
    std::string back;
    ASSERT_TRUE(plat::text::Utf8ToCp932(utf8, &back));
    EXPECT_EQ(back, texts[i]);
  }
}

TEST(AppMessages, TextsAreTheProgramsCodePage932Bytes) {
  // Message 2 begins with "この" (82 B1 82 CC) and ends with "。\n" (81 42 0A).
  const std::string two = GetAppMessage(2);
  EXPECT_EQ(two.substr(0, 4), "\x82\xB1\x82\xCC");
  EXPECT_EQ(two.substr(two.size() - 3), "\x81\x42\n");
  const std::u8string_view expected = u8"このアプリケーションは別のユーザーが使っています。\n";
  EXPECT_EQ(FrameworkText(two), std::string(expected.begin(), expected.end()));
  EXPECT_EQ(std::string(GetAppMessage(33)), "");
  EXPECT_EQ(std::string(GetAppMessage(-1)), "");
}

TEST(AppMessages, ATextFilledWithForeignBytesStillGivesUtf8) {
  // Message 10 filled with a name in another code page: the stray bytes become U+FFFD.
  char text[256];
  std::snprintf(text, sizeof text, GetAppMessage(10), "caf\xE9");
  const std::string utf8 = FrameworkText(text);
  EXPECT_TRUE(MessageTextIsUtf8(utf8));
  EXPECT_EQ(utf8.rfind(" caf\xEF\xBF\xBD : ", 0), 0u);
}

}  // namespace
