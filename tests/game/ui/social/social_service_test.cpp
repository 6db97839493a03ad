/*
 * Checks the free functions through which the game reaches its social service, first with the
 * default in place and then with a scripted one installed for a scope. The functions pass their
 * calls to the current service, but answer for the empty request themselves. A last test covers
 * the wiping of a post's account data.
 */
#include "game/ui/social/social_service.h"

#include <gtest/gtest.h>

#include "tests/game/ui/social/scripted_social_service.h"

namespace {

TEST(SocialService, TheDefaultAnswersNotLinkedAndSendsNothing) {
  ISocialService& service = GetSocialService();
  EXPECT_FALSE(service.IsAvailable());
  EXPECT_FALSE(StartFacebookService(0));
  const std::uint8_t picture[4] = {1, 2, 3, 4};
  FacebookPhotoPost post;
  post.pictureData = picture;
  post.pictureSize = 4;
  EXPECT_EQ(StartFacebookPhotoPost(post), kNoSocialRequest);
  EXPECT_EQ(StartFacebookEnableApplication({"name", "secret"}), kNoSocialRequest);
  // A request that never started reads as pending for good, so a caller has to check the request
  // before it waits for a result.
  EXPECT_EQ(GetFacebookResult(kNoSocialRequest), kSocialResultPending);
  EXPECT_EQ(UpdateFacebookService(), 1);
}

TEST(SocialService, TheWrappersCallTheInstalledServiceAndPutTheDefaultBack) {
  social_test::ScriptedSocialService scripted;
  {
    social_test::ScopedSocialService installed(scripted);
    EXPECT_EQ(&GetSocialService(), &scripted);
    ASSERT_TRUE(StartFacebookService(0));
    const SocialRequest request = StartFacebookEnableApplication({"name", "secret"});
    ASSERT_NE(request, kNoSocialRequest);
    // One pending poll: the first question answers pending, the second the scripted result 0.
    scripted.pendingPolls = 1;
    EXPECT_EQ(GetFacebookResult(request), kSocialResultPending);
    EXPECT_EQ(GetFacebookResult(request), 0);
    // No request: nothing is asked of the service.
    EXPECT_EQ(GetFacebookResult(kNoSocialRequest), kSocialResultPending);
    CancelFacebookRequest(kNoSocialRequest);
    CancelFacebookRequest(request);
    UpdateFacebookService();
    StopFacebookService();
    // Three results were asked for and two cancels made, but the calls with the empty request did
    // not get through.
    EXPECT_EQ(scripted.polls, 2);
    EXPECT_EQ(scripted.cancels, 1);
    EXPECT_EQ(scripted.updates, 1);
    EXPECT_EQ(scripted.stops, 1);
  }
  EXPECT_NE(&GetSocialService(), &scripted);
}

TEST(SocialService, APhotoPostsAccountIsWipedAfterThePost) {
  FacebookPhotoPost post;
  post.loginName = "player@example.org";
  post.password = "a password long enough to leave the small buffer";
  post.fileName = "S_1.jpg";
  post.pictureKind = 1;
  post.pictureSize = 10;
  WipeFacebookPhotoPost(post);
  EXPECT_TRUE(post.loginName.empty());
  EXPECT_TRUE(post.password.empty());
  EXPECT_TRUE(post.fileName.empty());
  EXPECT_EQ(post.pictureSize, 0);
  // The post only points to the picture, so the pointer is dropped and the bytes stay with their
  // owner.
  EXPECT_EQ(post.pictureData, nullptr);
}

}  // namespace
