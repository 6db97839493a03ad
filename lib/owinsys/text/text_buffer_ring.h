// The scratch text ring: 20 narrow buffers of 2,048 bytes and 20 wide buffers of 2,048
// wide characters under one lock. A buffer stays valid until 20 further buffers of its
// kind have been handed out; then it is cleared and reused.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "lib/owinsys/system/scoped_lock.h"

class TextBufferRing {
 public:
  static constexpr int kCount = 20;
  static constexpr size_t kChars = 2048;

  static TextBufferRing& Instance();

  // The next narrow buffer, cleared to 2,048 zero bytes.
  char* GetNext();
  // The next wide buffer, cleared to 2,048 zero wide characters.
  wchar_t* GetNextW();
  plat::os::CriticalSection* GetLock() const { return lock_.Get(); }

  TextBufferRing();
  ~TextBufferRing();
  TextBufferRing(const TextBufferRing&) = delete;
  TextBufferRing& operator=(const TextBufferRing&) = delete;

 private:
  int32_t wideIndex_ = 0;
  int32_t narrowIndex_ = 0;
  wchar_t wide_[kCount][kChars];
  char narrow_[kCount][kChars];
  CLazyCriticalSection lock_;
};

// The next narrow scratch buffer, as a free function.
inline char* GetScratchText() { return TextBufferRing::Instance().GetNext(); }

// printf-style formatting into a caller's buffer of bufferSize bytes, cut and terminated
// when the result is longer. Returns the length of the full result as vsnprintf does.
int StrPrintfN(char* buffer, size_t bufferSize, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
int StrVPrintfN(char* buffer, size_t bufferSize, const char* format, va_list args);

// printf-style formatting into a scratch-sized buffer (2,048 bytes): the callers' buffers
// are scratch buffers or at least that large; longer results are cut and terminated.
int StrPrintf(char* buffer, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Formats into the next scratch buffer and returns it.
char* ScratchPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
