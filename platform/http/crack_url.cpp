// URL cracking: scheme://[user[:password]@]host[:port][path][?query or #fragment].
#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/http/http.h"
#include "platform/http/last_error.h"

namespace plat::http {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Undoes percent-encoding in one pass: "%41" gives "A", and "%2541" gives "%41" without being
// decoded again. A percent sign not followed by two hex digits stays as it is.
std::string Decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the view: in "%41" the last index is 2 and the size 3, so it
    // passes, while "%4" fails.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = HexValue(text[i + 1]);
      const int lo = HexValue(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

// Copies a component into its buffer when one is given; false when it does not fit.
bool Store(std::string_view value, char* buffer, DWORD* length) {
  // A null buffer means the caller does not want this part; its length is left alone.
  if (buffer == nullptr) return true;
  // The extra byte is for the ending zero. "http" needs 5: when the buffer is smaller, length
  // returns 5, the size to provide; when it fits, length returns 4, without the zero.
  if (value.size() + 1 > *length) {
    *length = static_cast<DWORD>(value.size() + 1);
    return false;
  }
  std::memcpy(buffer, value.data(), value.size());
  buffer[value.size()] = '\0';
  *length = static_cast<DWORD>(value.size());
  return true;
}

struct SchemeRow {
  std::string_view name;
  INTERNET_SCHEME scheme;
  INTERNET_PORT port;
};
// Names are in lower case because the lookup lowers the URL's scheme before comparing.
constexpr SchemeRow kSchemes[] = {
    {"http", INTERNET_SCHEME_HTTP, INTERNET_DEFAULT_HTTP_PORT},
    {"https", INTERNET_SCHEME_HTTPS, INTERNET_DEFAULT_HTTPS_PORT},
};

}  // namespace

// Cuts the text into views of the caller's string and fills parts after the last syntax check, so
// a malformed URL leaves parts untouched.
bool InternetCrackUrlA(const char* url, DWORD urlLength, DWORD flags, URL_COMPONENTSA* parts) {
  if (url == nullptr || parts == nullptr || parts->dwStructSize != sizeof(URL_COMPONENTSA))
    return detail::Fail(ERROR_INVALID_PARAMETER);
  const std::string_view text(url, urlLength != 0 ? urlLength : std::strlen(url));
  const size_t schemeEnd = text.find("://");
  if (schemeEnd == std::string_view::npos || schemeEnd == 0)
    return detail::Fail(ERROR_INTERNET_UNRECOGNIZED_SCHEME);
  const std::string_view scheme = text.substr(0, schemeEnd);
  const size_t authorityStart = schemeEnd + 3;
  // With no path, query or fragment this is npos; the subtraction below then gives a huge count,
  // which substr cuts to the end of the text.
  const size_t authorityEnd = text.find_first_of("/?#", authorityStart);
  std::string_view authority = text.substr(authorityStart, authorityEnd - authorityStart);
  const std::string_view rest =
      authorityEnd == std::string_view::npos ? std::string_view{} : text.substr(authorityEnd);

  std::string_view user;
  std::string_view password;
  // The last @ ends the credentials and the first colon inside divides them, so a:b@c@d gives the
  // user a, the password b@c and the host d.
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) {
    const std::string_view credentials = authority.substr(0, at);
    const size_t colon = credentials.find(':');
    user = credentials.substr(0, colon);
    if (colon != std::string_view::npos) password = credentials.substr(colon + 1);
    authority = authority.substr(at + 1);
  }
  std::string_view host = authority;
  // An unlisted scheme is no error: kind stays unknown and the port 0 unless the URL names one.
  INTERNET_SCHEME kind = INTERNET_SCHEME_UNKNOWN;
  INTERNET_PORT port = 0;
  for (const SchemeRow& row : kSchemes) {
    if (scheme.size() != row.name.size()) continue;
    bool same = true;
    for (size_t i = 0; i < scheme.size(); ++i)
      same = same && std::tolower(static_cast<unsigned char>(scheme[i])) == row.name[i];
    if (same) {
      kind = row.scheme;
      port = row.port;
    }
  }
  if (const size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    const std::string_view digits = authority.substr(colon + 1);
    unsigned value = 0;
    // Five digits keep value at 99999 or less, so it cannot overflow before the test against
    // 65535.
    if (digits.empty() || digits.size() > 5) return detail::Fail(ERROR_INTERNET_INVALID_URL);
    for (char c : digits) {
      if (c < '0' || c > '9') return detail::Fail(ERROR_INTERNET_INVALID_URL);
      value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > 65535) return detail::Fail(ERROR_INTERNET_INVALID_URL);
    port = static_cast<INTERNET_PORT>(value);
  }
  if (host.empty()) return detail::Fail(ERROR_INTERNET_INVALID_URL);

  const size_t extraStart = rest.find_first_of("?#");
  const std::string_view path = rest.substr(0, extraStart);
  const std::string_view extra =
      extraStart == std::string_view::npos ? std::string_view{} : rest.substr(extraStart);
  const bool decode = (flags & ICU_DECODE) != 0;
  // Decoding comes after the split, so an encoded %3F or %2F inside a part does not shift its
  // borders. Scheme and host are stored as written.
  auto value = [decode](std::string_view part) {
    return decode ? Decode(part) : std::string(part);
  };

  parts->nScheme = kind;
  parts->nPort = port;
  // Every part is stored (a braced list runs its stores in order), even past one that did not fit.
  const bool stored[] = {Store(scheme, parts->lpszScheme, &parts->dwSchemeLength),
                         Store(host, parts->lpszHostName, &parts->dwHostNameLength),
                         Store(value(user), parts->lpszUserName, &parts->dwUserNameLength),
                         Store(value(password), parts->lpszPassword, &parts->dwPasswordLength),
                         Store(value(path), parts->lpszUrlPath, &parts->dwUrlPathLength),
                         Store(value(extra), parts->lpszExtraInfo, &parts->dwExtraInfoLength)};
  const bool fits = std::all_of(std::begin(stored), std::end(stored), [](bool b) { return b; });
  return fits || detail::Fail(ERROR_INSUFFICIENT_BUFFER);
}

}  // namespace plat::http
