/*
 * Checks URL splitting and asynchronous HTTP requests through the WinINet-style calls, against a
 * loopback server instead of a network. The URL tests push a table of strings through one cracking
 * helper and compare the pieces or the error. The session tests share a fixture that opens a
 * session and a connection; its Get sends a request, then waits until the status callback has
 * raised a process-wide counter. Bodies are read only after that wait, because a read before
 * completion is refused.
 */
#include "platform/http/http.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "fixtures/net/loopback_transport.h"

namespace plat::http {
namespace {

using fixtures::net::FakeRequest;
using fixtures::net::FakeResponse;

struct Cracked {
  char scheme[16] = {};
  char host[128] = {};
  char path[256] = {};
  char extra[256] = {};
  URL_COMPONENTSA parts{};
  bool ok = false;
  // ICU_DECODE turns percent escapes into characters: "/p%20q" comes back as "/p q" and "?q=%41"
  // as "?q=A".
  explicit Cracked(const char* url, DWORD flags = ICU_DECODE) {
    // The size has to be set before the call, since the API uses it to recognise the structure.
    parts.dwStructSize = sizeof parts;
    parts.lpszScheme = scheme;
    parts.dwSchemeLength = sizeof scheme;
    parts.lpszHostName = host;
    parts.dwHostNameLength = sizeof host;
    parts.lpszUrlPath = path;
    parts.dwUrlPathLength = sizeof path;
    parts.lpszExtraInfo = extra;
    parts.dwExtraInfoLength = sizeof extra;
    // A length of 0 means the URL ends at its terminating zero.
    ok = InternetCrackUrlA(url, 0, flags, &parts);
  }
};

TEST(InternetCrackUrl, SplitsSchemeHostPortPathAndExtra) {
  struct Case {
    const char* url;
    const char* scheme;
    const char* host;
    INTERNET_PORT port;
    const char* path;
    const char* extra;
  };
  // Without a port in the URL the scheme decides it, hence 443 for https. The scheme keeps its
  // letter case, a missing path stays empty instead of becoming "/", and the extra part includes
  // its leading "?" or "#".
  constexpr Case kCases[] = {
      {"https://h.test/a/b?x=1", "https", "h.test", 443, "/a/b", "?x=1"},
      {"HTTP://u:p@h.test:8080/p%20q#f", "HTTP", "h.test", 8080, "/p q", "#f"},
      {"https://h.test", "https", "h.test", 443, "", ""},
      {"https://h.test?q=%41", "https", "h.test", 443, "", "?q=A"},
  };
  for (const Case& c : kCases) {
    Cracked cracked(c.url);
    ASSERT_TRUE(cracked.ok) << c.url;
    EXPECT_STREQ(cracked.scheme, c.scheme) << c.url;
    EXPECT_STREQ(cracked.host, c.host) << c.url;
    EXPECT_EQ(cracked.parts.nPort, c.port) << c.url;
    EXPECT_STREQ(cracked.path, c.path) << c.url;
    EXPECT_STREQ(cracked.extra, c.extra) << c.url;
  }
}

TEST(InternetCrackUrl, RefusesUrlsWithoutSchemeHostOrAValidPort) {
  struct Case {
    const char* url;
    DWORD error;
  };
  // In order: no scheme, an empty host, a port above 65535, and a port with a letter in it.
  constexpr Case kCases[] = {
      {"h.test/a", ERROR_INTERNET_UNRECOGNIZED_SCHEME},
      {"https:///a", ERROR_INTERNET_INVALID_URL},
      {"https://h.test:99999/", ERROR_INTERNET_INVALID_URL},
      {"https://h.test:8x/", ERROR_INTERNET_INVALID_URL},
  };
  for (const Case& c : kCases) {
    Cracked cracked(c.url);
    EXPECT_FALSE(cracked.ok) << c.url;
    EXPECT_EQ(GetLastError(), c.error) << c.url;
  }
}

// A session on the loopback fake whose requests are waited for through the callback.
struct Completions {
  // The callback is a plain function with no object behind it, so the count is static, and atomic
  // because a completion may arrive on another thread. It is not reset between tests; waiters
  // compare it with an earlier reading.
  static inline std::atomic<int> count{0};
  static void Callback(HINTERNET, DWORD_PTR, DWORD status, void*, DWORD) {
    // Progress notices pass through the same callback and must not end a wait early.
    if (status == INTERNET_STATUS_REQUEST_COMPLETE) count.fetch_add(1);
  }
};

class HttpSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session_ = InternetOpenA("test agent", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr,
                             INTERNET_FLAG_ASYNC);
    ASSERT_NE(session_, nullptr);
    // Set on the session before the connection is opened, so that the handles derived from it
    // inherit the callback.
    InternetSetStatusCallback(session_, &Completions::Callback);
    connection_ = InternetConnectA(session_, "www.social.test", INTERNET_DEFAULT_HTTPS_PORT,
                                   nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0);
  }
  // Closes the child handle before its parent.
  void TearDown() override {
    InternetCloseHandle(connection_);
    InternetCloseHandle(session_);
  }
  // Sends a GET and waits for its completion; the request handle.
  HINTERNET Get(const char* target, const char* headers = nullptr) {
    HINTERNET request = HttpOpenRequestA(connection_, "GET", target, nullptr, nullptr, nullptr,
                                         INTERNET_FLAG_SECURE, 0);
    // Read before the send: a completion arriving between the send and a later reading would
    // already be counted, and the loop below would wait out its full limit.
    const int before = Completions::count.load();
    // An asynchronous start reports FALSE with ERROR_IO_PENDING, so TRUE counts as a failure here.
    // The length -1 marks the headers as zero-terminated. ADD_FAILURE is used because ASSERT
    // macros cannot return from a function that yields a value.
    if (HttpSendRequestA(request, headers, static_cast<DWORD>(-1), nullptr, 0) ||
        GetLastError() != ERROR_IO_PENDING) {
      ADD_FAILURE() << "the send did not start asynchronously";
    }
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Completions::count.load() == before && std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return request;
  }

  // As a member it exists before SetUp opens the session and outlives TearDown.
  fixtures::net::LoopbackTransport transport_;
  HINTERNET session_ = nullptr;
  HINTERNET connection_ = nullptr;
};

// The cookie carries no expiry, so it lives as long as the browser session. The server echoes the
// Cookie header as the body, which shows what the client sent.
TEST_F(HttpSessionTest, CookiesLastWithinTheSessionUntilTheBrowserSessionEnds) {
  transport_.server().SetHandler([](const FakeRequest& request) {
    if (request.target == "/set") return FakeResponse{200, {{"Set-Cookie", "c=1; Path=/"}}, "", {}};
    return FakeResponse{200, {}, request.Header("Cookie"), {}};
  });
  InternetCloseHandle(Get("/set"));
  HINTERNET second = Get("/echo");
  char body[16] = {};
  DWORD read = 0;
  // Reading at most 15 of the 16 bytes keeps the last zero, so the body can be compared as a
  // string.
  ASSERT_TRUE(InternetReadFile(second, body, sizeof body - 1, &read));
  EXPECT_STREQ(body, "c=1");
  InternetCloseHandle(second);
  ASSERT_TRUE(InternetSetOptionA(session_, INTERNET_OPTION_END_BROWSER_SESSION, nullptr, 0));
  HINTERNET third = Get("/echo");
  ASSERT_TRUE(InternetReadFile(third, body, sizeof body - 1, &read));
  // The byte count is checked, not the text, because the buffer still holds "c=1" from the
  // previous read.
  EXPECT_EQ(read, 0u);
  InternetCloseHandle(third);
}

TEST_F(HttpSessionTest, HeaderTextWithACarriageReturnOrLineFeedInsideALineIsRefused) {
  for (const char* headers : {"X-A: 1\rX-B: 2", "X-A: 1\nX-B: 2"}) {
    HINTERNET request = HttpOpenRequestA(connection_, "GET", "/", nullptr, nullptr, nullptr,
                                         INTERNET_FLAG_SECURE, 0);
    // The refusal comes from the call itself, not through the callback, so there is no completion
    // to wait for.
    EXPECT_FALSE(HttpSendRequestA(request, headers, static_cast<DWORD>(-1), nullptr, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    InternetCloseHandle(request);
  }
  EXPECT_TRUE(transport_.server().Requests().empty());
}

// The request is opened but never sent, so it has neither a body nor a status line to ask for.
TEST_F(HttpSessionTest, AReadBeforeTheCompletionIsRefusedAndTheStatusIsUnknown) {
  HINTERNET request =
      HttpOpenRequestA(connection_, "GET", "/", nullptr, nullptr, nullptr, INTERNET_FLAG_SECURE, 0);
  char byte = 0;
  DWORD read = 0;
  EXPECT_FALSE(InternetReadFile(request, &byte, 1, &read));
  EXPECT_EQ(GetLastError(), ERROR_INTERNET_INCORRECT_HANDLE_STATE);
  DWORD status = 0;
  DWORD size = sizeof status;
  EXPECT_FALSE(HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status,
                              &size, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_HTTP_HEADER_NOT_FOUND);
  InternetCloseHandle(request);
}

}  // namespace
}  // namespace plat::http
