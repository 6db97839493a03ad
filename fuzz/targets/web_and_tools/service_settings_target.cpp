// Fuzz target: the social-network service's settings text (social.ini), which a user writes
// by hand. An accepted text names hosts that a URL can be built from.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fuzz/targets/fuzz_target.h"
#include "net/facebook/service_settings.h"
#include "net/network/web_url.h"

namespace hzfuzz {

bool RunServiceSettingsInput(std::span<const uint8_t> input) {
  bogsd::ServiceSettings settings;
  if (!bogsd::ParseServiceSettings(std::string(input.begin(), input.end()), &settings))
    return false;
  for (const std::string* host : {&settings.loginHost, &settings.webHost, &settings.graphHost}) {
    const std::string url = "https://" + *host + "/";
    bogsd::Ref<bogsd::network::WebUrl> parsed =
        bogsd::Adopt(bogsd::New<bogsd::network::WebUrl>(url.c_str()));
    if (parsed == nullptr || *host != parsed->host()) __builtin_trap();
  }
  return true;
}

std::vector<FuzzBytes> ServiceSettingsSeeds() {
  const std::string text =
      "# a service\nlogin_host = login.social.test\nweb_host = www.social.test\n"
      "graph_host = graph.social.test\ndomain = social.test\napp_id = 1234567890123\n"
      "game_secret = 0123456789abcdef0123456789abcdef\n"
      "launcher_secret = fedcba9876543210fedcba9876543210\n";
  return {FuzzBytes(text.begin(), text.end())};
}

}  // namespace hzfuzz
