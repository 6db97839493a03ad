// Where one web request goes and what it carries: the URL split into its parts, a form
// body, a multipart body's description, and form parts that can produce a multipart body
// piece by piece. UrlEncode gives the form encoding of a value.
#pragma once

#include <cstdint>
#include <vector>

#include "net/memory.h"
#include "net/shared_pointer.h"
#include "platform/fs/file.h"

namespace bogsd::network {

// The boundary of bodies made from form parts; each delimiter line adds two hyphens.
inline constexpr char kWebUrlBoundary[] = "-BogsdWebClient";
// The bytes the cracker holds of a URL's host, its terminating NUL included: a longer host
// cracks to empty parts.
inline constexpr uint32_t kWebUrlHostBytes = 128;

class WebUrl final : public SharedPointer {
 public:
  enum PartKind : int32_t { kInline = 0, kTextFile = 1, kPngFile = 2, kJpegFile = 3 };

  struct MultipartData {
    int32_t kind = kInline;
    String header;
    String value;  // the inline value, or the path of the file to send
    uint32_t length = 0;
  };

  // Filled by the caller, advanced by read_body.
  struct BodyCursor {
    int32_t next_part = 0;  // -1 once the body is complete
    int32_t reserved = 0;
    plat::fs::FileHandle open_file = plat::fs::INVALID_HANDLE_VALUE;
    uint8_t* buffer = nullptr;
    uint32_t capacity = 0;
    uint32_t filled = 0;
  };

  // Cracks the URL; logs and leaves every part empty when it cannot.
  explicit WebUrl(const char* url);
  ~WebUrl() override;

  bool is_https() const;
  const char* scheme() const { return scheme_; }
  const char* host() const { return host_; }
  const char* path() const { return path_; }
  const char* query() const { return query_; }
  // Path then query, decoded: the object name of the request.
  const char* target() const { return target_; }

  void set_body(const char* text);
  const char* body() const { return body_; }

  // The multipart description of a request (not owned; the caller keeps it alive).
  const char* multipart_head = nullptr;
  const char* multipart_tail = nullptr;
  uint32_t multipart_total = 0;
  const void* chunk = nullptr;
  uint32_t chunk_length = 0;

  void add_part(int32_t kind, const char* name, const char* value, uint32_t length);
  uint32_t body_length() const;
  // The next piece of the body into the cursor's buffer; false when complete or when the
  // buffer is smaller than the largest piece (nothing written then).
  bool read_body(BodyCursor* cursor) const;
  uint32_t largest_piece() const { return largest_; }
  const String& closing_delimiter() const { return delimiter_; }

  BOGSD_COUNTED(WebUrl)

 private:
  char scheme_[16] = {};
  char host_[2048] = {};
  char user_[16] = {};
  char password_[16] = {};
  char path_[2048] = {};
  char query_[2048] = {};
  char target_[4096] = {};
  char* body_ = nullptr;
  size_t bodySize_ = 0;
  std::vector<MultipartData, memory::Heapalocator<MultipartData>> parts_;
  String delimiter_;
  uint32_t largest_ = 0;
};

// application/x-www-form-urlencoded: letters, digits, '.', '-' and '_' as they are, space
// as '+', a line feed as CR LF, every other byte as %XX.
String UrlEncode(const String& text);

}  // namespace bogsd::network
