// The game's web-backed social service: a photo post through the game's wrappers reaches the
// social fake and ends with result 0; without a settings file it answers "not linked" and
// sends nothing.
#include "game/ui/social/web_social_service.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/net/loopback_transport.h"
#include "fixtures/net/social_fake.h"
#include "tests/game/ui/social/scripted_social_service.h"

namespace {

// A configuration folder for the test's scope, with or without a social.ini naming the fake.
class ScopedConfigFolder {
 public:
  // The folder for the settings is made in both cases, so without settings only the file is
  // missing. The process id keeps test processes running side by side apart.
  explicit ScopedConfigFolder(bool withSettings) {
    folder_ = ::testing::TempDir() + "/web_social_" + std::to_string(::getpid());
    std::filesystem::create_directories(folder_ + "/BelduOrva");
    if (withSettings) fixtures::net::WriteSocialSettings(folder_ + "/BelduOrva/social.ini");
    const char* old = std::getenv("XDG_CONFIG_HOME");
    hadOld_ = old != nullptr;
    // The old value is copied before setenv, which may invalidate the pointer getenv gave.
    if (hadOld_) old_ = old;
    setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
  }
  ~ScopedConfigFolder() {
    // A variable that was not set has to be removed again, as an empty value is not the same as
    // none.
    if (hadOld_) {
      setenv("XDG_CONFIG_HOME", old_.c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
    std::filesystem::remove_all(folder_);
  }
  ScopedConfigFolder(const ScopedConfigFolder&) = delete;
  ScopedConfigFolder& operator=(const ScopedConfigFolder&) = delete;

 private:
  std::string folder_;
  std::string old_;
  bool hadOld_ = false;
};

// The post points into the picture's memory, so the vector has to outlive the use of the post. The
// chunk size equals the whole picture.
FacebookPhotoPost MakePost(const std::vector<std::uint8_t>& picture, const char* message) {
  FacebookPhotoPost post;
  post.loginName = fixtures::net::kSocialUser;
  post.password = fixtures::net::kSocialPassword;
  post.message = message;
  post.pictureKind = 1;
  post.pictureSize = static_cast<std::int32_t>(picture.size());
  post.fileName = "S_2015_07_04-09-05-03-007.jpg";
  post.pictureData = picture.data();
  post.chunkSize = post.pictureSize;
  return post;
}

TEST(WebSocialService, APhotoPostThroughTheWrappersReachesTheFakeAndSucceeds) {
  fixtures::net::LoopbackTransport transport;
  fixtures::net::SocialFake fake(transport.server());
  // The settings must be in place before the service is asked for anything. The objects go in
  // reverse order: the service is uninstalled first, then the environment is restored, and the
  // fake and its transport go last.
  ScopedConfigFolder config(true);
  social_test::ScopedSocialService installed(GetWebSocialService());

  std::vector<std::uint8_t> picture(20'000);
  // The product is cut to a byte, so i = 20 gives 260 - 256 = 4. As 13 is odd, the pattern runs
  // through all 256 byte values, zero and line breaks included, which an upload treating the
  // picture as text would damage.
  for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<std::uint8_t>(i * 13);
  FacebookPhotoPost post = MakePost(picture, "\xC3\xA9t\xC3\xA9");

  EXPECT_TRUE(GetSocialService().IsAvailable());
  ASSERT_TRUE(StartFacebookService(0));
  // One start at a time, as the library runs one worker.
  EXPECT_FALSE(StartFacebookService(0));
  const SocialRequest request = StartFacebookPhotoPost(post);
  // The post is wiped before the first poll, so the request has to work from its own copies of the
  // account, message and file name.
  WipeFacebookPhotoPost(post);
  ASSERT_NE(request, kNoSocialRequest);
  std::int32_t result = kSocialResultPending;
  // The limit turns a request that never ends into a failed check below instead of a test that
  // hangs.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (result == kSocialResultPending && std::chrono::steady_clock::now() < limit) {
    UpdateFacebookService();
    result = GetFacebookResult(request);
    std::this_thread::yield();
  }
  EXPECT_EQ(result, 0);
  StopFacebookService();
  EXPECT_EQ(GetWebSocialService().HeldRequests(), 0u);
  // Stopping lets go of the finished request, and its number then reads as pending again. The
  // result has to be fetched before the stop.
  EXPECT_EQ(GetFacebookResult(request), kSocialResultPending);

  const std::vector<fixtures::net::FakeRequest> seen = transport.server().Requests();
  ASSERT_FALSE(seen.empty());
  // The upload is the last request the server saw and the token request comes right before it,
  // hence the index size - 2 below.
  const fixtures::net::FakeRequest& upload = seen.back();
  EXPECT_EQ(upload.target, "/v2.2/me/photos");
  // The token request names the settings' application and secret.
  ASSERT_GE(seen.size(), 2u);
  const std::string& token = seen[seen.size() - 2].target;
  EXPECT_NE(token.find("client_id=1234567890123"), std::string::npos) << token;
  EXPECT_NE(token.find(fixtures::net::kSocialSecret), std::string::npos) << token;
  // In a multipart body an empty line parts a field's headers from its value, so this finds the
  // message as the exact UTF-8 bytes that were posted.
  EXPECT_NE(upload.body.find("name=\"message\"\r\n\r\n\xC3\xA9t\xC3\xA9\r\n"), std::string::npos);
  EXPECT_NE(upload.body.find("filename=\"S_2015_07_04-09-05-03-007.jpg\"\r\nContent-Type: "
                             "image/jpeg\r\n"),
            std::string::npos);
  // Built from the iterators, the string keeps its full length although the picture holds zero
  // bytes.
  const std::string bytes(picture.begin(), picture.end());
  EXPECT_NE(upload.body.find(bytes), std::string::npos);
}

TEST(WebSocialService, WithoutSettingsItAnswersNotLinkedAndSendsNothing) {
  fixtures::net::LoopbackTransport transport;
  fixtures::net::SocialFake fake(transport.server());
  ScopedConfigFolder config(false);
  social_test::ScopedSocialService installed(GetWebSocialService());

  const std::vector<std::uint8_t> picture(64, 7);
  const FacebookPhotoPost post = MakePost(picture, "hello");
  EXPECT_FALSE(GetSocialService().IsAvailable());
  EXPECT_FALSE(StartFacebookService(0));
  EXPECT_EQ(StartFacebookPhotoPost(post), kNoSocialRequest);
  EXPECT_EQ(StartFacebookEnableApplication({fixtures::net::kSocialUser, "pw"}), kNoSocialRequest);
  // Updating still answers 1 although the service was refused, so this value does not tell whether
  // it runs.
  EXPECT_EQ(UpdateFacebookService(), 1);
  // Stopping without a successful start has to be harmless, as it also must not send anything.
  StopFacebookService();
  EXPECT_TRUE(transport.server().Requests().empty());
  EXPECT_EQ(transport.server().plainConnections(), 0);
}

}  // namespace
