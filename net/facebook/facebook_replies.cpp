#include "net/facebook/facebook_replies.h"

#include <cctype>
#include <cstring>

#include "net/network/web_url.h"

namespace bogsd {
namespace {

bool IsUrlSafe(std::string_view text) {
  for (char c : text) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '.' || c == '_' || c == '~';
    if (!ok) return false;
  }
  return !text.empty();
}

bool IsFormSafe(std::string_view text) {
  for (char c : text) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '.' || c == '_' || c == '~' || c == '%' || c == '+';
    if (!ok) return false;
  }
  return !text.empty();
}

bool SameHost(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The host is the domain or one of its sub-domains.
bool InDomain(std::string_view host, std::string_view domain) {
  if (SameHost(host, domain)) return true;
  return host.size() > domain.size() + 1 && host[host.size() - domain.size() - 1] == '.' &&
         SameHost(host.substr(host.size() - domain.size()), domain);
}

}  // namespace

bool IsSignInRedirect(bool redirected, const String& redirect, const ServiceSettings& settings) {
  if (!redirected) return false;
  Ref<network::WebUrl> url = Adopt(New<network::WebUrl>(redirect.c_str()));
  return url != nullptr && url->is_https() && InDomain(url->host(), settings.domain);
}

bool TakeCode(const String& redirect, const ServiceSettings& settings, String* code) {
  Ref<network::WebUrl> url = Adopt(New<network::WebUrl>(redirect.c_str()));
  if (url == nullptr || !SameHost(url->host(), settings.webHost) ||
      std::strcmp(url->path(), kSuccessPagePath) != 0)
    return false;
  std::string_view query(url->query());
  if (query.empty() || query.front() != '?') return false;
  query.remove_prefix(1);
  query = query.substr(0, query.find('#'));
  while (!query.empty()) {
    const std::string_view field = query.substr(0, query.find('&'));
    if (field.substr(0, 5) == "code=") {
      const std::string_view value = field.substr(5);
      if (!IsUrlSafe(value)) return false;
      *code = String(value.data(), value.size());
      return true;
    }
    if (field.size() == query.size()) break;
    query.remove_prefix(field.size() + 1);
  }
  return false;
}

bool TakeAccessToken(std::string_view answer, String* token) {
  constexpr std::string_view kKey = "access_token=";
  const size_t marker = answer.find(kKey);
  if (marker == std::string_view::npos) return false;
  std::string_view value = answer.substr(marker + kKey.size());
  value = value.substr(0, value.find('&'));
  if (!IsFormSafe(value)) return false;
  *token = String(value.data(), value.size());
  return true;
}

}  // namespace bogsd
