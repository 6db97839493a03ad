// The answers that steer the service's requests, checked before anything of them is used.
#include "net/facebook/facebook_replies.h"

#include <gtest/gtest.h>

#include <string>

#include "fixtures/net/social_fake.h"

namespace bogsd {
namespace {

ServiceSettings FakeSettings() {
  ServiceSettings settings;
  settings.loginHost = "login.social.test";
  settings.webHost = "www.social.test";
  settings.graphHost = "graph.social.test";
  settings.domain = "social.test";
  return settings;
}

TEST(FacebookReplies, TheSignInMustLeadOverHttpsIntoTheDomain) {
  struct Case {
    bool redirected;
    const char* location;
    bool accepted;
  };
  for (const Case& c : {Case{true, "https://www.social.test/home.php", true},
                        {true, "https://SOCIAL.test/", true},
                        {false, "https://www.social.test/home.php", false},
                        {true, "http://www.social.test/home.php", false},
                        {true, "https://evil.test/home.php", false},
                        {true, "https://notsocial.test/", false},
                        {true, "", false}}) {
    EXPECT_EQ(IsSignInRedirect(c.redirected, c.location, FakeSettings()), c.accepted) << c.location;
  }
}

TEST(FacebookReplies, TheCodeComesOnlyFromTheSuccessPageOnTheWebHost) {
  struct Case {
    std::string location;
    const char* code;  // null: refused
  };
  const std::string page = std::string("http://www.social.test") + kSuccessPagePath;
  const Case kCases[] = {
      {page + "?code=" + fixtures::net::kSocialCode + "#_=_", fixtures::net::kSocialCode},
      {page + "?state=1&code=A-b.c_d~9", "A-b.c_d~9"},
      {page + "?code=a%20b", nullptr},
      {page + "?code=", nullptr},
      {page + "#code=x", nullptr},
      {"http://evil.test" + std::string(kSuccessPagePath) + "?code=x", nullptr},
      {"http://www.social.test/other.html?code=x", nullptr},
  };
  for (const Case& c : kCases) {
    String code = "untouched";
    EXPECT_EQ(TakeCode(String(c.location), FakeSettings(), &code), c.code != nullptr) << c.location;
    EXPECT_EQ(code, c.code != nullptr ? c.code : "untouched") << c.location;
  }
}

TEST(FacebookReplies, TheTokenIsTheAccessTokenParameterOfFormSafeCharacters) {
  struct Case {
    const char* answer;
    const char* token;  // null: refused
  };
  for (const Case& c : {Case{"access_token=TOKEN456&expires=5183999", "TOKEN456"},
                        {"x=1&access_token=a%2Bb+c", "a%2Bb+c"},
                        {"access_token=&expires=1", nullptr},
                        {"access_token=a\"b", nullptr},
                        {"expires=1", nullptr}}) {
    String token = "untouched";
    EXPECT_EQ(TakeAccessToken(c.answer, &token), c.token != nullptr) << c.answer;
    EXPECT_EQ(token, c.token != nullptr ? c.token : "untouched") << c.answer;
  }
}

}  // namespace
}  // namespace bogsd
