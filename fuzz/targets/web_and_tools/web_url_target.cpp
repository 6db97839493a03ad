// Fuzz target: a URL as the web client receives it (a redirect's location, a caller's
// address), cracked into its parts, with its query form-encoded again, and a form part
// named and valued by it.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fuzz/targets/fuzz_target.h"
#include "net/network/web_url.h"

namespace hzfuzz {

bool RunWebUrlInput(std::span<const uint8_t> input) {
  const std::string text(input.begin(), input.end());
  if (text.find('\0') != std::string::npos) return false;
  bogsd::Ref<bogsd::network::WebUrl> url =
      bogsd::Adopt(bogsd::New<bogsd::network::WebUrl>(text.c_str()));
  if (url == nullptr) return false;
  bogsd::network::UrlEncode(url->query());
  url->add_part(bogsd::network::WebUrl::kInline, url->host(), url->target(),
                static_cast<uint32_t>(std::char_traits<char>::length(url->target())));
  std::vector<uint8_t> buffer(url->largest_piece());
  bogsd::network::WebUrl::BodyCursor cursor;
  cursor.buffer = buffer.data();
  cursor.capacity = static_cast<uint32_t>(buffer.size());
  while (url->read_body(&cursor)) {}
  return url->host()[0] != '\0';
}

std::vector<FuzzBytes> WebUrlSeeds() {
  std::vector<FuzzBytes> seeds;
  for (const char* url : {"https://www.social.test/dialog/oauth?client_id=1&redirect_uri=x",
                          "HTTP://u:p@h.test:8080/p%20q#f", "https://h.test"}) {
    seeds.emplace_back(url, url + std::char_traits<char>::length(url));
  }
  return seeds;
}

}  // namespace hzfuzz
