#include "net/network/web_url.h"

#include <cctype>
#include <cstring>

#include "platform/http/http.h"

namespace bogsd::network {
namespace {

constexpr const char* kWhere = "bogsd::network::WebUrl::WebUrl";

}  // namespace

WebUrl::WebUrl(const char* url) {
  delimiter_ = String("\r\n--") + kWebUrlBoundary + "--\r\n";
  if (url == nullptr) {
    Log(kWhere, "Error : url is NULL.\n");
    return;
  }
  plat::http::URL_COMPONENTSA parts{};
  parts.dwStructSize = sizeof parts;
  parts.lpszScheme = scheme_;
  parts.dwSchemeLength = sizeof scheme_;
  parts.lpszHostName = host_;
  parts.dwHostNameLength = kWebUrlHostBytes;
  parts.lpszUserName = user_;
  parts.dwUserNameLength = sizeof user_;
  parts.lpszPassword = password_;
  parts.dwPasswordLength = sizeof password_;
  parts.lpszUrlPath = path_;
  parts.dwUrlPathLength = sizeof path_;
  parts.lpszExtraInfo = query_;
  parts.dwExtraInfoLength = sizeof query_;
  if (!plat::http::InternetCrackUrlA(url, static_cast<plat::http::DWORD>(std::strlen(url)),
                                     plat::http::ICU_DECODE, &parts)) {
    const plat::http::DWORD error = plat::http::GetLastError();
    Log(kWhere, "InternetCrackUrl Error: %u\n", error);
    LogSystemError(error);
    for (char* part : {scheme_, host_, user_, password_, path_, query_}) part[0] = '\0';
    return;
  }
  // Path then query; both fit: each is below half the target's size.
  const size_t pathLength = std::strlen(path_);
  const size_t queryLength = std::strlen(query_);
  std::memcpy(target_, path_, pathLength);
  std::memcpy(target_ + pathLength, query_, queryLength);
  target_[pathLength + queryLength] = '\0';
  for (char& c : scheme_) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

WebUrl::~WebUrl() {
  if (body_ != nullptr) memory::Free(body_, bodySize_);
}

bool WebUrl::is_https() const { return std::strcmp(scheme_, "https") == 0; }

void WebUrl::set_body(const char* text) {
  if (body_ != nullptr) memory::Free(body_, bodySize_);
  bodySize_ = std::strlen(text) + 1;
  body_ = static_cast<char*>(memory::Allocate(bodySize_));
  if (body_ != nullptr) std::memcpy(body_, text, bodySize_);
}

void WebUrl::add_part(int32_t kind, const char* name, const char* value, uint32_t length) {
  MultipartData part;
  part.kind = kind;
  part.value = value;
  part.length = length;
  String& header = part.header;
  if (!parts_.empty()) header += "\r\n";
  header += String("--") + kWebUrlBoundary + "\r\n";
  header += String("Content-Disposition: form-data; name=\"") + name + "\"";
  struct FileKind {
    int32_t kind;
    const char* headers;
  };
  static constexpr FileKind kFileKinds[] = {
      {kTextFile, "\r\nContent-Type: text/plain\r\n\r\n"},
      {kPngFile, "\r\nContent-Type: image/png\r\nContent-Transfer-Encoding: binary\r\n\r\n"},
      {kJpegFile, "\r\nContent-Type: image/jpeg\r\nContent-Transfer-Encoding: binary\r\n\r\n"},
  };
  const char* tail = "\r\n\r\n";
  for (const FileKind& row : kFileKinds) {
    if (row.kind != kind) continue;
    header += String("; filename=\"") + value + "\"";
    tail = row.headers;
  }
  header += tail;
  if (kind < kTextFile || kind > kJpegFile) part.kind = kInline;
  const uint32_t piece = static_cast<uint32_t>(header.size()) + (part.kind == kInline ? length : 0);
  largest_ = std::max(largest_, piece);
  parts_.push_back(std::move(part));
}

uint32_t WebUrl::body_length() const {
  uint32_t total = static_cast<uint32_t>(delimiter_.size());
  for (const MultipartData& part : parts_)
    total += static_cast<uint32_t>(part.header.size()) + part.length;
  return total;
}

bool WebUrl::read_body(BodyCursor* cursor) const {
  if (cursor->next_part == -1 || cursor->capacity < largest_) return false;
  cursor->filled = 0;
  if (cursor->open_file != plat::fs::INVALID_HANDLE_VALUE) {
    plat::fs::DWORD read = 0;
    plat::fs::ReadFile(cursor->open_file, cursor->buffer, cursor->capacity, &read);
    cursor->filled = read;
    if (read < cursor->capacity) {
      plat::fs::CloseHandle(cursor->open_file);
      cursor->open_file = plat::fs::INVALID_HANDLE_VALUE;
    }
    return true;
  }
  if (cursor->next_part == static_cast<int32_t>(parts_.size())) {
    std::memcpy(cursor->buffer, delimiter_.data(), delimiter_.size());
    cursor->filled = static_cast<uint32_t>(delimiter_.size());
    cursor->next_part = -1;
    return true;
  }
  const MultipartData& part = parts_[static_cast<size_t>(cursor->next_part)];
  std::memcpy(cursor->buffer, part.header.data(), part.header.size());
  uint32_t filled = static_cast<uint32_t>(part.header.size());
  if (part.kind == kInline) {
    const uint32_t bytes =
        std::min<uint32_t>(part.length, static_cast<uint32_t>(part.value.size()));
    std::memcpy(cursor->buffer + filled, part.value.data(), bytes);
    filled += bytes;
  } else if (plat::fs::CreateFile(part.value, plat::fs::GENERIC_READ, 0, plat::fs::OPEN_EXISTING,
                                  plat::fs::FILE_ATTRIBUTE_NORMAL,
                                  &cursor->open_file) == plat::os::SysError::Success) {
    plat::fs::DWORD read = 0;
    plat::fs::ReadFile(cursor->open_file, cursor->buffer + filled, cursor->capacity - filled,
                       &read);
    filled += read;
  } else {
    cursor->open_file = plat::fs::INVALID_HANDLE_VALUE;
  }
  cursor->filled = filled;
  ++cursor->next_part;
  return true;
}

String UrlEncode(const String& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  String out;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') ||
        (byte >= 'A' && byte <= 'Z') || byte == '.' || byte == '-' || byte == '_') {
      out += static_cast<char>(byte);
    } else if (byte == ' ') {
      out += '+';
    } else if (byte == '\n') {
      if (i == 0 || text[i - 1] != '\r') out += '\r';
      out += '\n';
    } else if (byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += '\r';
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

}  // namespace bogsd::network
