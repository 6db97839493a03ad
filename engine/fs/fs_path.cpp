// Path utilities of the engine file system. The system's code page is single-byte, so every
// byte is one character; scans stop at the first control character.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "engine/fs/fs_internal.h"
#include "platform/fs/find.h"
#include "platform/os/local_time.h"

namespace obgl {

// Measures, compares, joins and splits path text for the mount code, and converts file times and
// system errors to the engine's own forms. FsIsControl and FsIsSeparator set the rules that the
// scanning functions share: a path ends at its first control character, and '/' and '\' are equal
// on input. FsJoin is the central step, since it resolves "." and ".." and writes one kind of
// separator. The functions keep no state, and those that write paths check the space before each
// write.
bool FsIsControl(char c) {
  // Where char is signed, bytes from 0x80 up would be negative and count as control characters,
  // cutting a path at its first accented letter.
  const auto u = static_cast<unsigned char>(c);
  return u < 0x20 || u == 0x7F;
}

bool FsIsSeparator(char c) { return c == '/' || c == '\\'; }

// The terminator is itself below 0x20, so the scan ends there at the latest. A caller that finds
// another byte at the returned index knows the path holds a control character.
size_t FsPathLength(const char* path) {
  if (path == nullptr) return 0;
  size_t n = 0;
  while (!FsIsControl(path[n])) ++n;
  return n;
}

// Both texts must have at least n characters; FindMount compares the lengths first.
bool FsEqualNoCase(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (plat::fs::FoldCase(a[i]) != plat::fs::FoldCase(b[i])) return false;
  }
  return true;
}

// Appends the components of relative to base one at a time. Base "/maps" with "../tex/./a" goes
// from "/maps" to empty, then "/tex", and ends as "/tex/a". The out buffer must hold kFsPathSize
// bytes, and after an error its content is only partly built.
int32_t FsJoin(const char* base, const char* relative, char separator, char* out) {
  size_t length = 0;
  // The base, with its separators unified; a control character inside it is refused.
  if (base != nullptr) {
    const size_t total = std::strlen(base);
    for (size_t i = 0; i < total; ++i) {
      const char c = base[i];
      if (FsIsControl(c)) return +FsError::Unresolved;
      if (length + 1 >= kFsPathSize) return +FsError::BufferTooSmall;
      out[length++] = FsIsSeparator(c) ? separator : c;
    }
  }
  out[length] = '\0';
  const size_t relLength = FsPathLength(relative);
  // Nothing to append: the base comes back without an added separator.
  if (relLength == 0) return 0;
  size_t i = 0;
  while (i < relLength) {
    size_t end = i;
    while (end < relLength && !FsIsSeparator(relative[end])) ++end;
    const size_t n = end - i;
    const bool last = end >= relLength;
    // A leading separator lands here too, so callers strip it before the call.
    if (n == 0) return +FsError::Unresolved;  // two separators in a row
    if (n == 2 && relative[i] == '.' && relative[i + 1] == '.') {
      // Cuts back to the last separator and removes it as well: "/a/b" has cut 3 and keeps 2
      // characters, "/a".
      size_t cut = length;
      while (cut > 0 && out[cut - 1] != separator) --cut;
      if (cut == 0) return +FsError::Unresolved;  // would climb above the mount's root
      length = cut - 1;
      out[length] = '\0';
    } else if (!(n == 1 && relative[i] == '.')) {
      // Counts the separator and the component, and the comparison keeps one byte for the
      // terminator.
      if (length + 1 + n >= kFsPathSize) return +FsError::BufferTooSmall;
      out[length++] = separator;
      std::memcpy(out + length, relative + i, n);
      length += n;
      out[length] = '\0';
    }
    if (last) break;
    i = end + 1;
    if (i >= relLength) {
      // The relative path ends with a separator: so does the result.
      if (length + 1 >= kFsPathSize) return +FsError::BufferTooSmall;
      out[length++] = separator;
      out[length] = '\0';
      break;
    }
  }
  return 0;
}

// The size is tested before the first write, so a refused copy leaves out untouched. A null input
// is copied as an empty string.
int32_t FsCopySeparators(char* out, size_t outSize, const char* in, char separator) {
  const size_t n = FsPathLength(in);
  if (n + 1 > outSize) return +FsError::BufferTooSmall;
  for (size_t i = 0; i < n; ++i) out[i] = FsIsSeparator(in[i]) ? separator : in[i];
  out[n] = '\0';
  return 0;
}

// Returns a pointer into the given path, not a copy. "hdd:maps/a.bin" gives "a.bin"; a path that
// is empty or ends in a separator or ':' gives null.
const char* FsFileName(const char* path) {
  const size_t n = FsPathLength(path);
  size_t start = 0;
  for (size_t i = 0; i < n; ++i) {
    if (FsIsSeparator(path[i]) || path[i] == ':') start = i + 1;
  }
  return start < n ? path + start : nullptr;
}

bool FsWildcardMatch(const char* name, const char* pattern) {
  // The file layer's matcher, with the engine's own refusals: no pattern, an empty one, or
  // one holding a control character matches nothing.
  if (pattern == nullptr || *pattern == '\0' || name == nullptr) return false;
  const std::string_view patternText(pattern);
  if (std::any_of(patternText.begin(), patternText.end(), FsIsControl)) return false;
  return plat::fs::MatchWildcard(name, patternText);
}

S_FS_DATETIME FsDateTimeFromFileTime(const plat::os::FILETIME& fileTime) {
  S_FS_DATETIME out;
  plat::os::FILETIME local;
  plat::os::SYSTEMTIME st;
  // Either conversion failing returns the record with its zero defaults, so a zero month tells the
  // caller that no time is known.
  if (!plat::os::FileTimeToLocalFileTime(&fileTime, &local) ||
      !plat::os::FileTimeToSystemTime(&local, &st)) {
    return out;
  }
  out.year = st.wYear;
  out.month = static_cast<uint8_t>(st.wMonth);
  out.day = static_cast<uint8_t>(st.wDay);
  out.hour = static_cast<uint8_t>(st.wHour);
  out.minute = static_cast<uint8_t>(st.wMinute);
  out.second = static_cast<uint8_t>(st.wSecond);
  return out;
}

bool FsFileTimeFromDateTime(const S_FS_DATETIME& dateTime, plat::os::FILETIME* fileTime) {
  plat::os::SYSTEMTIME st;
  st.wYear = dateTime.year;
  st.wMonth = dateTime.month;
  st.wDay = dateTime.day;
  st.wHour = dateTime.hour;
  st.wMinute = dateTime.minute;
  st.wSecond = dateTime.second;
  plat::os::FILETIME local;
  // The reverse order of FsDateTimeFromFileTime: fields to local file time, then to universal
  // time. If the first step fails, the second is not run.
  return plat::os::SystemTimeToFileTime(&st, &local) &&
         plat::os::LocalFileTimeToFileTime(&local, fileTime);
}

// The end of a listing keeps its own code so that callers can tell it from a failure; codes
// without a case collapse into System.
int32_t FsMapError(plat::os::SysError error) {
  using plat::os::SysError;
  switch (error) {
    case SysError::Success:
      return 0;
    case SysError::NoMoreFiles:
      return +FsError::NoMoreEntries;
    case SysError::InvalidParameter:
      return +FsError::BadArgument;
    case SysError::AlreadyExists:
      return +FsError::AlreadyExists;
    default:
      return +FsError::System;
  }
}

}  // namespace obgl
