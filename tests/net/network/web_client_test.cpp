/*
 * Drives the web client end to end against a loopback server and checks states, results, sent
 * requests and log lines. The fixture hooks the log and sets a default reply, SetUp initialises
 * the client, and a test then starts a request with WebClientRequest. Nothing is awaited in the
 * background here: RunUntilDone calls WebClientUpdate over and over until the request finishes or
 * stops in state 10. The outcome is then read from the Http handle, and what went over the wire
 * from the requests the server recorded. The captured log is static and shared between tests, so
 * the fixture empties it first.
 */
#include "net/network/web_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/net/loopback_transport.h"

namespace bogsd::network {
namespace {

using fixtures::net::FakeFault;
using fixtures::net::FakeRequest;
using fixtures::net::FakeResponse;
using fixtures::net::LoopbackTransport;

// All members are static because the log hook is a plain function pointer and carries no object
// with it. The mutex lets a line arrive from another thread while a test searches.
struct CapturedClientLog {
  static inline std::mutex mutex;
  static inline std::vector<std::string> lines;
  static void Write(const char* text) {
    std::lock_guard lock(mutex);
    lines.emplace_back(text);
  }
  // Matches any part of a line, so a test can look for a fragment as well as a whole message.
  static bool Holds(const std::string& text) {
    std::lock_guard lock(mutex);
    for (const std::string& line : lines)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
};

// An initialised web client against the loopback fake, with the log captured.
class WebClientTest : public ::testing::Test {
 protected:
  // The hook is in place before SetUp runs, so lines logged during initialisation are captured
  // too. Derived fixtures change only the two transport settings.
  explicit WebClientTest(bool untrusted = false, long totalTimeoutMs = 5'000)
      : transport_(untrusted, totalTimeoutMs) {
    {
      // The inner scope frees the lock before the hook is installed. Write takes the same
      // non-recursive mutex, so a line logged on this thread while it was held would deadlock.
      std::lock_guard lock(CapturedClientLog::mutex);
      CapturedClientLog::lines.clear();
    }
    SetHostHooks({nullptr, nullptr, &CapturedClientLog::Write, nullptr});
    transport_.server().SetHandler([](const FakeRequest&) {
      return FakeResponse{200, {}, "hello", {}};
    });
  }
  // A fatal failure here makes the test framework skip the test body, but TearDown still runs.
  void SetUp() override { ASSERT_TRUE(WebClientInitialize()); }
  void TearDown() override {
    // Finalising comes first so that anything it logs still reaches the capture. The handles local
    // to a test body are already gone by now.
    WebClientFinalize();
    SetHostHooks({});
  }

  // Runs updates until the request completes (bit 15 with a result) and the state is idle.
  static bool RunUntilDone(Http& http, std::vector<int32_t>* states = nullptr) {
    // The guard is far above the 5 s and 1 s limits given to the transport, so it only ends a run
    // in which the client's own limits did not.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < limit) {
      WebClientUpdate();
      // Sampled once after each update and stored only on a change, so repeats collapse into one
      // entry. A second call with the same vector continues the list.
      if (states != nullptr && (states->empty() || states->back() != http.state()))
        states->push_back(http.state());
      // Checked before completion, so a request that has failed while still in state 10 also gives
      // false. False can also mean the guard ran out, hence callers that expect the stop check the
      // state themselves.
      if (http.state() == 10) return false;
      if ((http.flags() & Http::kRequestComplete) != 0 && http.result() != Http::kPending)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  // Reads until received_data returns 0. With "hello" the first call gives 5 bytes and the next
  // ends the loop; longer bodies arrive in pieces of at most 700 bytes.
  static std::string Body(Http& http) {
    std::string body;
    char buffer[700];
    while (uint32_t n = http.received_data(buffer, sizeof buffer)) body.append(buffer, n);
    return body;
  }

  // Built before the constructor body uses its server and destroyed after TearDown, so the server
  // outlives the client session.
  LoopbackTransport transport_;
};

TEST_F(WebClientTest, AGetWalksConnectSendAndCompletesWithTheStatusAndBody) {
  Ref<Http> http = WebClientRequest("https://www.social.test/page?x=1");
  ASSERT_NE(http, nullptr);
  std::vector<int32_t> states;
  ASSERT_TRUE(RunUntilDone(*http, &states));
  // A plain GET ends in state 4, while the multipart post below ends in state 0, so the state
  // alone does not tell whether a request is done.
  EXPECT_EQ(states.back(), 4);
  EXPECT_EQ(http->result(), Http::kCompleted);
  EXPECT_EQ(http->status_code(), 200u);
  EXPECT_NE(http->flags() & Http::kStatusCodeRead, 0u);
  EXPECT_EQ(Body(*http), "hello");
  const std::vector<FakeRequest> seen = transport_.server().Requests();
  // Exactly one recorded request also shows that nothing was sent twice.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "GET");
  EXPECT_EQ(seen[0].target, "/page?x=1");
  EXPECT_EQ(seen[0].Header("User-Agent"), "BOGSD Web Client 1.0");
}

TEST_F(WebClientTest, AnEmptyFormPostSendsTheFormTypeAndNoBody) {
  // The empty second argument is what makes this a POST: leaving it out gives a GET, as in the
  // test above.
  Ref<Http> http = WebClientRequest("https://login.social.test/login.php", "");
  ASSERT_NE(http, nullptr);
  ASSERT_TRUE(RunUntilDone(*http));
  EXPECT_EQ(http->status_code(), 200u);
  const std::vector<FakeRequest> seen = transport_.server().Requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].Header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(seen[0].Header("Content-Length"), "0");
  EXPECT_EQ(seen[0].body, "");
}

TEST_F(WebClientTest, AMultipartPostInTwoChunksWaitsForResumeAndSendsTheExactBody) {
  static constexpr char kHead[] = "--B\r\nContent-Disposition: form-data; name=\"f\"\r\n\r\n";
  static constexpr char kTail[] = "\r\n--B--\r\n";
  const std::string first = "01234";
  const std::string second = "56789";
  // Announces 10 bytes but hands over only 5, so the client has to stop and ask for the other 5.
  MultipartBody body{"B", kHead, kTail, 10, first.data(), 5};
  Ref<Http> http = WebClientRequest("https://graph.social.test/me/photos", &body);
  ASSERT_NE(http, nullptr);
  std::vector<int32_t> states;
  EXPECT_FALSE(RunUntilDone(*http, &states));  // stops in state 10 for the next chunk
  ASSERT_EQ(http->state(), 10);
  // The full list can only be seen if an update never passes through two states, since
  // RunUntilDone looks once per update.
  EXPECT_EQ(states, (std::vector<int32_t>{5, 6, 7, 8, 9, 10}));
  // The new pointer and length are set before resume, so the first update after it already finds
  // the second chunk. That update must also leave state 10, or RunUntilDone would return false
  // again.
  http->url().chunk = second.data();
  http->url().chunk_length = 5;
  http->resume();
  ASSERT_TRUE(RunUntilDone(*http, &states));
  EXPECT_EQ(http->state(), 0);
  EXPECT_EQ(http->result(), Http::kCompleted);
  EXPECT_EQ(http->status_code(), 200u);
  const std::vector<FakeRequest> seen = transport_.server().Requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].Header("Content-Type"), "multipart/form-data; boundary=B");
  EXPECT_EQ(seen[0].body, std::string(kHead) + "0123456789" + kTail);
  // The length covers the framing as well as the data: 49 bytes of head, 10 of data and 9 of tail
  // make 68.
  EXPECT_EQ(seen[0].Header("Content-Length"), std::to_string(seen[0].body.size()));
}

TEST_F(WebClientTest, ResumeOutsideTheChunkWaitChangesNothing) {
  Ref<Http> http = WebClientRequest("https://www.social.test/");
  ASSERT_NE(http, nullptr);
  // No update runs between the two readings, so only resume could have changed the state.
  const int32_t before = http->state();
  http->resume();
  EXPECT_EQ(http->state(), before);
}

TEST_F(WebClientTest, AFollowedHttpsRedirectTurnsAPostIntoAGetAndRaisesTheRedirect) {
  transport_.server().SetHandler([](const FakeRequest& request) {
    if (request.target == "/start")
      return FakeResponse{
          303, {{"Location", "https://graph.social.test/next?token=secret"}}, "", {}};
    // Echoing the method into the body lets the test see how the second request was made.
    return FakeResponse{200, {}, request.method, {}};
  });
  Ref<Http> http = WebClientRequest("https://www.social.test/start", "a=1");
  ASSERT_NE(http, nullptr);
  ASSERT_TRUE(RunUntilDone(*http));
  EXPECT_EQ(http->status_code(), 200u);
  EXPECT_NE(http->flags() & Http::kRedirected, 0u);
  // The handle keeps the full address, query included, because the caller may need it; only the
  // log shortens it.
  EXPECT_EQ(http->redirect_url(), "https://graph.social.test/next?token=secret");
  EXPECT_EQ(Body(*http), "GET");
  // The redirect's line shows where it went, never its query.
  EXPECT_TRUE(CapturedClientLog::Holds(
      "INTERNET_STATUS_REDIRECT https://graph.social.test/next?\xE2\x80\xA6"));
  // Searches every captured line, so the token must not slip out through some other message
  // either.
  EXPECT_FALSE(CapturedClientLog::Holds("secret"));
}

TEST_F(WebClientTest, ARedirectToPlainHttpIsReportedButNotFetched) {
  transport_.server().SetHandler([](const FakeRequest&) {
    return FakeResponse{
        302, {{"Location", "http://www.social.test/connect/login_success.html"}}, "", {}};
  });
  Ref<Http> http = WebClientRequest("https://www.social.test/dialog/oauth");
  ASSERT_NE(http, nullptr);
  ASSERT_TRUE(RunUntilDone(*http));
  // The redirect itself counts as the finished answer: the result is success, the status stays 302
  // and the target is left for the caller to read.
  EXPECT_EQ(http->result(), Http::kCompleted);
  EXPECT_EQ(http->status_code(), 302u);
  EXPECT_EQ(http->redirect_url(), "http://www.social.test/connect/login_success.html");
  // Counts connections rather than requests, so even opening a plain one would fail the test.
  EXPECT_EQ(transport_.server().plainConnections(), 0);
}

TEST_F(WebClientTest, AHostTheCertificateDoesNotNameIsRefused) {
  // Routing the name to the server makes sure that the refusal comes from the certificate check
  // and not from a host that cannot be reached.
  transport_.RouteHost("elsewhere.test");
  Ref<Http> http = WebClientRequest("https://elsewhere.test/");
  ASSERT_NE(http, nullptr);
  ASSERT_TRUE(RunUntilDone(*http));
  EXPECT_EQ(http->result(), Http::kFailedUnconnected);
  EXPECT_EQ(http->status_code(), 0u);
  EXPECT_TRUE(transport_.server().Requests().empty());
}

TEST_F(WebClientTest, ControlBytesOfADecodedTargetAreSentEncodedAndInjectNoHeader) {
  // Once decoded, %0D%0A is a real line break. Sent raw it would end the request line and turn the
  // rest into a header, so the target must leave in the encoded form it came in.
  Ref<Http> http = WebClientRequest("https://www.social.test/p%20q?code=a%0D%0AX-Evil:%201");
  ASSERT_NE(http, nullptr);
  ASSERT_TRUE(RunUntilDone(*http));
  const std::vector<FakeRequest> seen = transport_.server().Requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].target, "/p%20q?code=a%0D%0AX-Evil:%201");
  EXPECT_EQ(seen[0].Header("X-Evil"), "");
}

TEST_F(WebClientTest, ANinthRequestGetsANullHandleAndAReleasedOneIsDroppedAtTheNextUpdate) {
  // Holding the handles keeps the slots taken; no update runs until the table is full.
  std::vector<Ref<Http>> held;
  for (int i = 0; i < Http::kTableCapacity; ++i) {
    held.push_back(WebClientRequest("https://www.social.test/"));
    ASSERT_NE(held.back(), nullptr);
  }
  EXPECT_EQ(WebClientRequest("https://www.social.test/"), nullptr);
  EXPECT_TRUE(CapturedClientLog::Holds(
      "[bogsd::network::WebClientRequest] Error: request table is full.\n"));
  // A raw pointer reads the count without adding to it. It must not be used after the update
  // below, which may destroy the object.
  Http* raw = held.back().get();
  const int32_t before = raw->ref_count();
  // One reference belongs to the caller and one to the table. Dropping the caller's leaves 1,
  // which is how the next update can tell that nobody wants the request.
  EXPECT_EQ(before, 2);
  held.pop_back();
  WebClientUpdate();
  EXPECT_TRUE(
      CapturedClientLog::Holds("[bogsd::network::WebClientUpdate] Release Http instance.\n"));
  // Succeeds only because the update freed a slot; the other handles are still held.
  EXPECT_NE(WebClientRequest("https://www.social.test/"), nullptr);
}

TEST_F(WebClientTest, ASecondInitialiseIsRefusedAndTheFirstSessionStaysUsable) {
  EXPECT_FALSE(WebClientInitialize());
  EXPECT_TRUE(
      CapturedClientLog::Holds("[bogsd::network::WebClientInitialize] Already initialize Error\n"));
  // A full request after the refusal shows that the failed call did not tear down or replace the
  // running session.
  Ref<Http> http = WebClientRequest("https://www.social.test/");
  ASSERT_NE(http, nullptr);
  EXPECT_TRUE(RunUntilDone(*http));
}

// Uses no fixture, because the fixture would initialise the client. The hook is therefore set and
// removed by hand.
TEST(WebClient, ARequestBeforeInitialisingGetsANullHandle) {
  SetHostHooks({nullptr, nullptr, &CapturedClientLog::Write, nullptr});
  EXPECT_EQ(WebClientRequest("https://www.social.test/"), nullptr);
  EXPECT_TRUE(
      CapturedClientLog::Holds("[bogsd::network::WebClientRequest] Not initialize Error\n"));
  SetHostHooks({});
}

class UntrustedWebClientTest : public WebClientTest {
 protected:
  UntrustedWebClientTest() : WebClientTest(true) {}
};

TEST_F(UntrustedWebClientTest, AChainFromAnUntrustedAuthorityIsRefusedBeforeAnyRequest) {
  Ref<Http> http = WebClientRequest("https://www.social.test/");
  ASSERT_NE(http, nullptr);
  ASSERT_TRUE(RunUntilDone(*http));
  // Same result as for a wrong host name: the handshake fails, so no request reaches the server.
  EXPECT_EQ(http->result(), Http::kFailedUnconnected);
  EXPECT_TRUE(transport_.server().Requests().empty());
}

// Faults after the connection: each ends with an error result within the limits.
class FaultWebClientTest : public WebClientTest {
 protected:
  // One second in total instead of five, so that cases which end only by the time limit stay
  // within the 3 s the tests allow.
  FaultWebClientTest() : WebClientTest(false, 1'000) {}
};

TEST_F(FaultWebClientTest, AResetSilenceTrickleOrOversizedBodyEndsWithAnErrorInTime) {
  struct Case {
    const char* name;
    FakeResponse response;
  };
  // The last case has no fault at all: 5u << 20 is 5,242,880 bytes, and the size alone must end
  // the request with an error.
  const Case kCases[] = {
      {"reset", {200, {}, "", FakeFault::Reset}},
      {"silence", {200, {}, "", FakeFault::Silence}},
      {"trickle", {200, {}, "", FakeFault::Trickle}},
      {"oversized", {200, {}, std::string(5u << 20, 'z'), FakeFault::None}},
  };
  for (const Case& c : kCases) {
    // The handler refers to the case instead of copying it, so each request has to finish within
    // its own round.
    transport_.server().SetHandler([&c](const FakeRequest&) { return c.response; });
    const auto start = std::chrono::steady_clock::now();
    Ref<Http> http = WebClientRequest("https://www.social.test/");
    ASSERT_NE(http, nullptr) << c.name;
    ASSERT_TRUE(RunUntilDone(*http)) << c.name;
    // Differs from the certificate tests: here the connection was made and failed afterwards.
    EXPECT_EQ(http->result(), Http::kFailedConnected) << c.name;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3)) << c.name;
  }
}

TEST_F(FaultWebClientTest, AMultipartPostWhoseNextChunkNeverComesEndsWithAnErrorInTime) {
  static constexpr char kHead[] = "--B\r\n\r\n";
  static constexpr char kTail[] = "\r\n--B--\r\n";
  const std::string first = "01234";
  MultipartBody body{"B", kHead, kTail, 10, first.data(), 5};
  const auto start = std::chrono::steady_clock::now();
  Ref<Http> http = WebClientRequest("https://graph.social.test/me/photos", &body);
  ASSERT_NE(http, nullptr);
  const auto limit = start + std::chrono::seconds(5);
  // RunUntilDone would return at the first sight of state 10, so this test pumps the client itself
  // until the time limit produces a result.
  while ((http->flags() & Http::kRequestComplete) == 0 || http->result() == Http::kPending) {
    ASSERT_LT(std::chrono::steady_clock::now(), limit);
    WebClientUpdate();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The time limit sets the result but leaves the state at 10, so a caller waiting to supply a
  // chunk must look at the result too.
  EXPECT_EQ(http->state(), 10);
  EXPECT_EQ(http->result(), Http::kFailedConnected);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

}  // namespace
}  // namespace bogsd::network
