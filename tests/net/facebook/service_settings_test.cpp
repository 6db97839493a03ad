#include "net/facebook/service_settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "fixtures/net/social_fake.h"
#include "net/network/web_url.h"

namespace bogsd {
namespace {

std::string SettingsPath(const char* name) { return ::testing::TempDir() + "/" + name; }

TEST(ServiceSettings, TheWrittenFileIsReadWithItsHostsAndKeys) {
  const std::string path = SettingsPath("settings_ok.ini");
  fixtures::net::WriteSocialSettings(path);
  ServiceSettings settings;
  ASSERT_TRUE(ReadServiceSettingsFile(path, &settings));
  EXPECT_EQ(settings.loginHost, "login.social.test");
  EXPECT_EQ(settings.webHost, "www.social.test");
  EXPECT_EQ(settings.graphHost, "graph.social.test");
  EXPECT_EQ(settings.domain, "social.test");
  EXPECT_EQ(settings.appId, 1234567890123ull);
  EXPECT_EQ(settings.gameSecret, "0123456789abcdef0123456789abcdef");
  std::remove(path.c_str());
}

TEST(ServiceSettings, MalformedValuesMeanNoService) {
  const std::string good =
      "login_host=login.social.test\nweb_host=www.social.test\ngraph_host=graph.social.test\n"
      "domain=social.test\napp_id=1234567890123\n"
      "game_secret=0123456789abcdef0123456789abcdef\nlauncher_secret="
      "fedcba9876543210fedcba9876543210\n";
  ServiceSettings settings;
  ASSERT_TRUE(ParseServiceSettings(good, &settings));
  struct Case {
    const char* what;
    std::string text;
  };
  const Case kCases[] = {
      {"a 31-digit secret", good + "game_secret=0123456789abcdef0123456789abcde\n"},
      {"an upper-case secret", good + "game_secret=0123456789ABCDEF0123456789abcdef\n"},
      {"a host with a path", good + "web_host=www.social.test/x\n"},
      {"a host with a port", good + "login_host=login.social.test:444\n"},
      {"a host with credentials", good + "graph_host=a@graph.social.test\n"},
      {"an id with letters", good + "app_id=12ab\n"},
      {"an unknown key", good + "proxy=1\n"},
      {"a line without a value", good + "domain\n"},
      {"no domain", "login_host=a.test\nweb_host=b.test\ngraph_host=c.test\napp_id=1\n"},
  };
  for (const Case& c : kCases) EXPECT_FALSE(ParseServiceSettings(c.text, &settings)) << c.what;
}

// The URL cracker holds a host of 127 characters and its NUL: a longer one would crack every
// URL built from it to empty parts.
TEST(ServiceSettings, AHostTheUrlCrackerCannotHoldMeansNoService) {
  const auto settingsWithWebHost = [](const std::string& host) {
    return "login_host=login.social.test\nweb_host=" + host +
           "\ngraph_host=graph.social.test\ndomain=social.test\napp_id=1\n"
           "game_secret=0123456789abcdef0123456789abcdef\nlauncher_secret="
           "fedcba9876543210fedcba9876543210\n";
  };
  const std::string longest = std::string(122, 'w') + ".test";
  ASSERT_EQ(longest.size(), 128u - 1);
  ServiceSettings settings;
  ASSERT_TRUE(ParseServiceSettings(settingsWithWebHost(longest), &settings));
  const std::string url = "https://" + settings.webHost + "/dialog";
  Ref<network::WebUrl> cracked = Adopt(New<network::WebUrl>(url.c_str()));
  EXPECT_EQ(std::string(cracked->host()), longest);
  EXPECT_FALSE(ParseServiceSettings(settingsWithWebHost("w" + longest), &settings));
}

TEST(ServiceSettings, AMissingFileOrOneOthersMayWriteMeansNoService) {
  ServiceSettings settings;
  EXPECT_FALSE(ReadServiceSettingsFile(SettingsPath("settings_missing.ini"), &settings));
  const std::string path = SettingsPath("settings_group_writable.ini");
  fixtures::net::WriteSocialSettings(path);
  chmod(path.c_str(), 0620);
  EXPECT_FALSE(ReadServiceSettingsFile(path, &settings));
  chmod(path.c_str(), 0602);
  EXPECT_FALSE(ReadServiceSettingsFile(path, &settings));
  std::remove(path.c_str());
}

}  // namespace
}  // namespace bogsd
