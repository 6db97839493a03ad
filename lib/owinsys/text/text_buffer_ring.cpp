// The scratch text ring and the bounded formatting calls that write into its buffers.
#include "lib/owinsys/text/text_buffer_ring.h"

#include <cstdio>
#include <cstring>

// Hands out cleared scratch buffers from a narrow and a wide ring, each with its own index, both
// guarded by one lock. The lock covers only choosing and clearing a buffer, not the caller's later
// writing. A buffer is cleared and reused on the kCount-th later call for its kind, so a result
// must be read or copied before then and is never freed.
TextBufferRing& TextBufferRing::Instance() {
  static TextBufferRing ring;
  return ring;
}

TextBufferRing::TextBufferRing() {
  lock_.CreateLazy();
  std::memset(wide_, 0, sizeof wide_);
  std::memset(narrow_, 0, sizeof narrow_);
}

TextBufferRing::~TextBufferRing() { lock_.Delete(); }

char* TextBufferRing::GetNext() {
  char* buffer;
  {
    CScopedLock hold(lock_.Get());
    if (++narrowIndex_ >= kCount) narrowIndex_ = 0;
    buffer = narrow_[narrowIndex_];
    std::memset(buffer, 0, kChars);
  }
  return buffer;
}

wchar_t* TextBufferRing::GetNextW() {
  wchar_t* buffer;
  {
    CScopedLock hold(lock_.Get());
    if (++wideIndex_ >= kCount) wideIndex_ = 0;
    buffer = wide_[wideIndex_];
    std::memset(buffer, 0, sizeof(wchar_t) * kChars);
  }
  return buffer;
}

int StrVPrintfN(char* buffer, size_t bufferSize, const char* format, va_list args) {
  if (buffer == nullptr || bufferSize == 0 || format == nullptr) return -1;
  // The result is the length the full text needs, so a value of bufferSize or more means the text
  // was cut.
  return std::vsnprintf(buffer, bufferSize, format, args);
}

int StrPrintfN(char* buffer, size_t bufferSize, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = StrVPrintfN(buffer, bufferSize, format, args);
  va_end(args);
  return n;
}

int StrPrintf(char* buffer, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The bound is assumed, not measured: the buffer must hold at least kChars characters, as a ring
  // buffer does. Use StrPrintfN for smaller ones.
  int n = StrVPrintfN(buffer, TextBufferRing::kChars, format, args);
  va_end(args);
  return n;
}

char* ScratchPrintf(const char* format, ...) {
  char* buffer = TextBufferRing::Instance().GetNext();
  va_list args;
  va_start(args, format);
  StrVPrintfN(buffer, TextBufferRing::kChars, format, args);
  va_end(args);
  return buffer;
}
