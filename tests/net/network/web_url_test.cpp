/*
 * Checks form encoding of single values and the WebUrl type, which splits a URL into parts and
 * produces a multipart body from the parts added to it. A body is read by calling read_body with
 * one cursor until it returns false; the cursor holds the buffer and the position between calls.
 * The joined pieces are compared with the expected text and with body_length, which must agree
 * without reading the body.
 */
#include "net/network/web_url.h"

#include <gtest/gtest.h>

#include <string>

namespace bogsd::network {
namespace {

// Line breaks stay raw but are brought to CR LF: a lone LF gains a CR, an existing pair is not
// doubled, and a lone CR is percent-encoded. The \xE9 case guards against a negative char spoiling
// the hex digits.
TEST(UrlEncode, EncodesValuesForForms) {
  struct Case {
    const char* in;
    const char* out;
  };
  constexpr Case kCases[] = {
      {"a b", "a+b"},       {"x=1&y", "x%3D1%26y"},
      {"a\nb", "a\r\nb"},   {"a\r\nb", "a\r\nb"},
      {"\t", "%09"},        {"", ""},
      {"A.z-_9", "A.z-_9"}, {"\r", "%0D"},
      {"\xE9", "%E9"},      {"u@x.test", "u%40x.test"},
  };
  for (const Case& c : kCases) EXPECT_EQ(UrlEncode(c.in), c.out) << c.in;
}

Ref<WebUrl> MakeUrl(const char* url) { return Adopt(New<WebUrl>(url)); }

TEST(WebUrl, SplitsAndDecodesTheUrlAndLowerCasesTheScheme) {
  Ref<WebUrl> url = MakeUrl("HTTPS://h/p%20q?x=1");
  EXPECT_TRUE(url->is_https());
  EXPECT_STREQ(url->host(), "h");
  EXPECT_STREQ(url->path(), "/p q");
  // The query keeps its question mark, so the target is simply path and query joined.
  EXPECT_STREQ(url->query(), "?x=1");
  EXPECT_STREQ(url->target(), "/p q?x=1");
}

TEST(WebUrl, AUrlWithoutAPathHasAnEmptyPathAndPlainHttpIsNotSecure) {
  Ref<WebUrl> url = MakeUrl("http://example.test");
  EXPECT_FALSE(url->is_https());
  EXPECT_STREQ(url->host(), "example.test");
  // No slash is filled in for a missing path, so a sender has to supply one.
  EXPECT_STREQ(url->target(), "");
}

TEST(WebUrl, ANullOrMalformedUrlLeavesEveryPartEmpty) {
  // The cast gives all list elements the type const char*; a bare nullptr would stop the compiler
  // from deducing it.
  for (const char* bad : {static_cast<const char*>(nullptr), "no scheme", "https://"}) {
    Ref<WebUrl> url = MakeUrl(bad);
    EXPECT_STREQ(url->scheme(), "");
    EXPECT_STREQ(url->host(), "");
    EXPECT_STREQ(url->target(), "");
  }
}

// Reads a whole body through a cursor with a buffer of the given size.
std::string ReadWholeBody(const WebUrl& url, uint32_t capacity) {
  std::string buffer(capacity, '\0');
  WebUrl::BodyCursor cursor;
  cursor.buffer = reinterpret_cast<uint8_t*>(buffer.data());
  // Must be at least largest_piece, or the first read is refused and the body comes back empty.
  cursor.capacity = capacity;
  std::string body;
  while (url.read_body(&cursor)) body.append(buffer.data(), cursor.filled);
  return body;
}

TEST(WebUrl, TwoInlinePartsAndTheDelimiterMakeNineLines) {
  Ref<WebUrl> url = MakeUrl("https://h/");
  url->add_part(WebUrl::kInline, "a", "1", 1);
  url->add_part(WebUrl::kInline, "b", "xy", 2);
  const std::string expected =
      "---BogsdWebClient\r\n"
      "Content-Disposition: form-data; name=\"a\"\r\n"
      "\r\n"
      "1\r\n"
      "---BogsdWebClient\r\n"
      "Content-Disposition: form-data; name=\"b\"\r\n"
      "\r\n"
      "xy\r\n"
      "---BogsdWebClient--\r\n";
  const std::string body = ReadWholeBody(*url, url->largest_piece());
  EXPECT_EQ(body, expected);
  EXPECT_EQ(url->body_length(), expected.size());
}

TEST(WebUrl, ReadBodyRefusesABufferBelowTheLargestPieceAndStopsAfterTheDelimiter) {
  Ref<WebUrl> url = MakeUrl("https://h/");
  url->add_part(WebUrl::kInline, "a", "12345", 5);
  std::string buffer(url->largest_piece(), '\0');
  WebUrl::BodyCursor cursor;
  cursor.buffer = reinterpret_cast<uint8_t*>(buffer.data());
  cursor.capacity = url->largest_piece() - 1;
  EXPECT_FALSE(url->read_body(&cursor));
  // A refused read leaves the cursor at the first part, so the same cursor works once the buffer
  // is large enough.
  EXPECT_EQ(cursor.next_part, 0);
  cursor.capacity = url->largest_piece();
  EXPECT_TRUE(url->read_body(&cursor));
  // One inline part takes one read and the closing delimiter a second, after which -1 marks the
  // end.
  EXPECT_TRUE(url->read_body(&cursor));
  EXPECT_EQ(cursor.next_part, -1);
  EXPECT_FALSE(url->read_body(&cursor));
}

TEST(WebUrl, AJpegPartNamesItsFileAndSendsItInBlocks) {
  const std::string path = ::testing::TempDir() + "/web_url_picture.jpg";
  const std::string picture(3000, '\x5A');
  std::FILE* file = std::fopen(path.c_str(), "wb");
  std::fwrite(picture.data(), 1, picture.size(), file);
  // Closing writes out the buffered bytes, so the file is complete before the body is read.
  std::fclose(file);
  Ref<WebUrl> url = MakeUrl("https://h/");
  url->add_part(WebUrl::kJpegFile, "source", path.c_str(), 3000);
  const std::string header =
      "---BogsdWebClient\r\nContent-Disposition: form-data; name=\"source\"; filename=\"" + path +
      "\"\r\nContent-Type: image/jpeg\r\nContent-Transfer-Encoding: binary\r\n\r\n";
  // The buffer is smaller than the 3000-byte picture, which therefore needs at least three reads.
  const std::string body = ReadWholeBody(*url, 1024);
  EXPECT_EQ(body, header + picture + "\r\n---BogsdWebClient--\r\n");
  EXPECT_EQ(url->body_length(), body.size());
  std::remove(path.c_str());
}

}  // namespace
}  // namespace bogsd::network
