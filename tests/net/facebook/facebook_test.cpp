#include "net/facebook/facebook.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/net/loopback_transport.h"
#include "fixtures/net/social_fake.h"

namespace bogsd {
namespace {

using fixtures::net::FakeRequest;
using fixtures::net::SocialFault;

struct ServiceLog {
  static inline std::mutex mutex;
  static inline std::string text;
  static void Write(const char* line) {
    std::lock_guard lock(mutex);
    text += line;
  }
  static std::string All() {
    std::lock_guard lock(mutex);
    return text;
  }
};

constexpr FacebookAppInfo kApp{fixtures::net::kSocialAppId, fixtures::net::kSocialSecret,
                               "publish_actions,user_photos"};
constexpr FacebookLogin kLogin{fixtures::net::kSocialUser, fixtures::net::kSocialPassword};

// The service against the social fake: a configuration folder whose social.ini names it,
// the log captured for the whole test and checked for secrets at its end.
class FacebookTest : public ::testing::Test {
 protected:
  FacebookTest() : fake_(transport_.server()) {
    folder_ = ::testing::TempDir() + "/facebook_config_" + std::to_string(::getpid());
    std::filesystem::create_directories(folder_ + "/BelduOrva");
    fixtures::net::WriteSocialSettings(folder_ + "/BelduOrva/social.ini");
    const char* old = std::getenv("XDG_CONFIG_HOME");
    savedConfig_ = old != nullptr ? old : "";
    hadConfig_ = old != nullptr;
    setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
    {
      std::lock_guard lock(ServiceLog::mutex);
      ServiceLog::text.clear();
    }
    SetHostHooks({nullptr, nullptr, &ServiceLog::Write, nullptr});
  }
  ~FacebookTest() override {
    FacebookFinalize();
    const std::string log = ServiceLog::All();
    for (const char* secret :
         {"p%26w", "p&w", fixtures::net::kSocialSecret, fixtures::net::kSocialCode,
          fixtures::net::kSocialToken, "COOKIE789"})
      EXPECT_EQ(log.find(secret), std::string::npos) << "the log holds " << secret;
    SetHostHooks({});
    if (hadConfig_) {
      setenv("XDG_CONFIG_HOME", savedConfig_.c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
    std::filesystem::remove_all(folder_);
  }

  // Updates as a frame loop would until the request finishes; its result.
  static int32_t RunToEnd(const Ref<Facebook::Response>& response) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (response->step != 0 && std::chrono::steady_clock::now() < limit) {
      FacebookUpdate();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(response->step.load(), 0);
    return response->result;
  }
  std::vector<std::string> Paths() {
    std::vector<std::string> paths;
    for (const FakeRequest& r : transport_.server().Requests())
      paths.push_back(r.method + " " + r.Header("Host") + r.target.substr(0, r.target.find('?')));
    return paths;
  }

  fixtures::net::LoopbackTransport transport_;
  fixtures::net::SocialFake fake_;
  std::string folder_;
  std::string savedConfig_;
  bool hadConfig_ = false;
};

TEST_F(FacebookTest, EnablingTheApplicationSignsInAuthorisesAndSucceeds) {
  ASSERT_TRUE(IsServiceAvailable());
  ASSERT_TRUE(FacebookInitialize(nullptr));
  Ref<Facebook::Response> response = FacebookEnableApplication(kApp, kLogin);
  ASSERT_NE(response, nullptr);
  EXPECT_EQ(RunToEnd(response), 0);
  // The login's redirect to the home page is followed (HTTPS to HTTPS); the dialog's to the
  // plain-HTTP success page is not.
  EXPECT_EQ(Paths(), (std::vector<std::string>{"POST login.social.test/login.php",
                                               "GET www.social.test/home.php",
                                               "GET www.social.test/v2.2/dialog/oauth/"}));
  const std::vector<FakeRequest> seen = transport_.server().Requests();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].body, "email=u%40x.test&pass=p%26w");
  EXPECT_EQ(seen[2].target,
            "/v2.2/dialog/oauth/?client_id=1234567890123&redirect_uri=http://www.social.test/"
            "connect/login_success.html&scope=publish_actions,user_photos");
  EXPECT_EQ(transport_.server().plainConnections(), 0);
}

TEST_F(FacebookTest, LoginAndAuthorisationFaultsEndWithTheirResults) {
  struct Case {
    SocialFault fault;
    int32_t result;
  };
  constexpr Case kCases[] = {
      {SocialFault::WrongPassword, 1},
      {SocialFault::ForeignRedirect, 1},
      {SocialFault::NoCode, 2},
  };
  ASSERT_TRUE(FacebookInitialize(nullptr));
  for (const Case& c : kCases) {
    fake_.SetFault(c.fault);
    Ref<Facebook::Response> response = FacebookEnableApplication(kApp, kLogin);
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(RunToEnd(response), c.result) << static_cast<int>(c.fault);
  }
}

TEST_F(FacebookTest, APhotoPostSendsTheHeadThePictureAndTheTailAsOneMultipartBody) {
  ASSERT_TRUE(FacebookInitialize(nullptr));
  std::string picture(102'400, '\0');
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<char>(i * 7 + 1);
  const FacebookPhotoPost post{fixtures::net::kSocialUser,
                               fixtures::net::kSocialPassword,
                               "hello world",
                               1,
                               static_cast<uint32_t>(picture.size()),
                               "S_0001.jpg",
                               picture.data(),
                               static_cast<uint32_t>(picture.size())};
  Ref<Facebook::Response> response = FacebookPostPhoto(kApp, post);
  ASSERT_NE(response, nullptr);
  EXPECT_EQ(RunToEnd(response), 0);
  const std::vector<FakeRequest> seen = transport_.server().Requests();
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[3].target.substr(0, seen[3].target.find('?')), "/v2.2/oauth/access_token");
  const FakeRequest& upload = seen[4];
  EXPECT_EQ(upload.target, "/v2.2/me/photos");
  EXPECT_EQ(upload.Header("Content-Type"), "multipart/form-data; boundary=-BogsdFacebookContext");
  const std::string head =
      "---BogsdFacebookContext\r\nContent-Disposition: form-data; name=\"access_token\"\r\n\r\n"
      "TOKEN456\r\n---BogsdFacebookContext\r\nContent-Disposition: form-data; "
      "name=\"message\"\r\n\r\nhello world\r\n---BogsdFacebookContext\r\nContent-Disposition: "
      "form-data; name=\"file1\"; filename=\"S_0001.jpg\"\r\nContent-Type: image/jpeg\r\n"
      "Content-Transfer-Encoding: binary\r\n\r\n";
  const std::string tail = "\r\n---BogsdFacebookContext--\r\n";
  EXPECT_EQ(upload.Header("Content-Length"),
            std::to_string(head.size() + picture.size() + tail.size()));
  EXPECT_TRUE(upload.body == head + picture + tail);
}

TEST_F(FacebookTest, TokenAndPostFaultsEndWithTheirResultsAndADelimiterInTheMessageSendsNothing) {
  ASSERT_TRUE(FacebookInitialize(nullptr));
  const FacebookWallPost wall{fixtures::net::kSocialUser, fixtures::net::kSocialPassword, "hi"};
  fake_.SetFault(SocialFault::PostFails);
  EXPECT_EQ(RunToEnd(FacebookPostWall(kApp, wall)), 6);
  fake_.SetFault(SocialFault::EmptyToken);
  EXPECT_EQ(RunToEnd(FacebookPostWall(kApp, wall)), 5);
  fake_.SetFault(SocialFault::None);
  const size_t before = transport_.server().Requests().size();
  const FacebookWallPost forged{fixtures::net::kSocialUser, fixtures::net::kSocialPassword,
                                "a\r\n---BogsdFacebookContext\r\nb"};
  EXPECT_EQ(RunToEnd(FacebookPostWall(kApp, forged)), 6);
  // Sign-in (and its home page), dialog and token went out; the post itself did not.
  EXPECT_EQ(transport_.server().Requests().size(), before + 4);
}

TEST_F(FacebookTest, APngPhotoIsTypedPngAFailedPhotoPostGivesSevenAndALongTokenIsCutAt512) {
  ASSERT_TRUE(FacebookInitialize(nullptr));
  const std::string picture(1000, 'p');
  FacebookPhotoPost post{fixtures::net::kSocialUser,
                         fixtures::net::kSocialPassword,
                         "m",
                         0,
                         static_cast<uint32_t>(picture.size()),
                         "a\"b\r\n.png",
                         picture.data(),
                         static_cast<uint32_t>(picture.size())};
  EXPECT_EQ(RunToEnd(FacebookPostPhoto(kApp, post)), 0);
  std::string body = transport_.server().Requests().back().body;
  EXPECT_NE(body.find("filename=\"ab.png\"\r\nContent-Type: image/png\r\n"), std::string::npos);
  fake_.SetFault(SocialFault::PostFails);
  EXPECT_EQ(RunToEnd(FacebookPostPhoto(kApp, post)), 7);
  fake_.SetFault(SocialFault::LongToken);
  EXPECT_EQ(RunToEnd(FacebookPostPhoto(kApp, post)), 0);
  body = transport_.server().Requests().back().body;
  // The 600-byte answer was read as 512 bytes: 13 of the marker and 499 of the token.
  EXPECT_NE(body.find("\r\n\r\n" + std::string(499, 'T') + "\r\n"), std::string::npos);
  EXPECT_EQ(body.find(std::string(500, 'T')), std::string::npos);
}

TEST_F(FacebookTest, AHandleDroppedWhileItsStepWaitsIsReleasedAtTheNextPass) {
  ASSERT_TRUE(FacebookInitialize(nullptr));
  fake_.SetFault(SocialFault::Silence);
  Ref<Facebook::Response> response = FacebookEnableApplication(kApp, kLogin);
  while (response->step != 2) FacebookUpdate();
  EXPECT_EQ(FacebookPendingCount(), 1);
  response.reset();
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (FacebookPendingCount() != 0 && std::chrono::steady_clock::now() < limit) {
    FacebookUpdate();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(FacebookPendingCount(), 0);
  // The worker's next pass lets the web client close and drop the login request.
  while (ServiceLog::All().find("Release Http instance.") == std::string::npos &&
         std::chrono::steady_clock::now() < limit) {
    fake_.SetFault(SocialFault::None);
    Ref<Facebook::Response> next = FacebookEnableApplication(kApp, kLogin);
    RunToEnd(next);
  }
  EXPECT_NE(ServiceLog::All().find("Release Respons instance."), std::string::npos);
  EXPECT_NE(ServiceLog::All().find("Release Http instance."), std::string::npos);
}

TEST_F(FacebookTest, AbortInTheLoginWaitEndsUnsetAndInTheDialogWaitWithThree) {
  ASSERT_TRUE(FacebookInitialize(nullptr));
  fake_.SetFault(SocialFault::Silence);
  Ref<Facebook::Response> response = FacebookEnableApplication(kApp, kLogin);
  ASSERT_NE(response, nullptr);
  while (response->step != 2) FacebookUpdate();
  response->abort = true;
  EXPECT_EQ(RunToEnd(response), -1);
  // Step 5: a dialog that never answers.
  fake_.SetFault(SocialFault::None);
  response = FacebookEnableApplication(kApp, kLogin);
  while (response->step != 5) {
    FacebookUpdate();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (response->step == 4) fake_.SetFault(SocialFault::Silence);
  }
  response->abort = true;
  EXPECT_EQ(RunToEnd(response), 3);
}

TEST_F(FacebookTest, LifeCycleRefusesDoubleStartsAndEarlySubmissionsAndStartsAgain) {
  EXPECT_EQ(FacebookEnableApplication(kApp, kLogin), nullptr);
  ASSERT_TRUE(FacebookInitialize(nullptr));
  EXPECT_FALSE(FacebookInitialize(nullptr));
  EXPECT_NE(ServiceLog::All().find("[bogsd::Facebook::initialize] WebClientInitialize Error\n"),
            std::string::npos);
  FacebookFinalize();
  ASSERT_TRUE(FacebookInitialize(nullptr));
  Ref<Facebook::Response> response = FacebookEnableApplication(kApp, kLogin);
  EXPECT_EQ(RunToEnd(response), 0);
}

TEST_F(FacebookTest, FinaliseReturnsWithinItsBoundWhileACallerHoldsAWaitingRequest) {
  ASSERT_TRUE(FacebookInitialize(nullptr));
  fake_.SetFault(SocialFault::Silence);
  Ref<Facebook::Response> response = FacebookEnableApplication(kApp, kLogin);
  while (response->step != 2) FacebookUpdate();
  const auto start = std::chrono::steady_clock::now();
  FacebookFinalize();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
}

TEST_F(FacebookTest, WithoutUsableSettingsTheServiceIsUnavailableAndSendsNothing) {
  chmod((folder_ + "/BelduOrva/social.ini").c_str(), 0660);
  EXPECT_FALSE(IsServiceAvailable());
  EXPECT_FALSE(FacebookInitialize(nullptr));
  EXPECT_EQ(FacebookEnableApplication(kApp, kLogin), nullptr);
  EXPECT_TRUE(transport_.server().Requests().empty());
}

}  // namespace
}  // namespace bogsd
