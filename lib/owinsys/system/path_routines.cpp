// Path and folder routines over the program's byte strings.
#include "lib/owinsys/system/path_routines.h"

#include <cstring>
#include <vector>

#include "lib/owinsys/system/process_log.h"
#include "lib/owinsys/text/mbcs.h"
#include "lib/owinsys/text/text_buffer_ring.h"
#include "platform/fs/drives.h"
#include "platform/fs/known_folders.h"

namespace {

// Handles paths as byte strings in which one character may take two bytes. The second byte of such
// a pair can have the value of '\', so the separator routines scan from the front through
// LastCharStart or ForEachSingleByte and test only bytes that stand alone. The folder routines
// build on these: NormalizeDirPath chains the appending and the backslash step, and GetLastDirName
// relies on the closing backslash that leaves. Results go into the caller's strings, some
// replaced, some appended to.
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Start offset of the last character of text (double-byte aware); npos when empty.
size_t LastCharStart(const std::string& text) {
  // The scan has to run forward: whether a byte is a trail byte depends on the bytes before it.
  size_t last = std::string::npos;
  for (size_t i = 0; i < text.size();) {
    last = i;
    // A lead byte at the very end has no partner and counts as a character of one byte, which
    // keeps i within the text.
    i += (IsLeadByte(uint8_t(text[i])) && i + 1 < text.size()) ? 2 : 1;
  }
  return last;
}

// Calls f(offset) for the start of every single-byte character (lead bytes and their
// trail bytes are skipped).
template <typename F>
void ForEachSingleByte(std::string_view text, F f) {
  for (size_t i = 0; i < text.size();) {
    if (IsLeadByte(uint8_t(text[i])) && i + 1 < text.size()) {
      i += 2;
    } else {
      // The callback may overwrite the byte in the viewed string, as ToBackslashPath does, but
      // must not change the string's length.
      f(i);
      ++i;
    }
  }
}

}  // namespace

void GetExeFolder(std::string& folder) {
  std::string path;
  if (plat::fs::GetModuleFileName(&path) != plat::fs::SysError::Success) {
    folder.clear();
    return;
  }
  // Ends at the last real separator, and the +1 below keeps that separator in the folder.
  size_t cut = std::string::npos;
  ForEachSingleByte(path, [&](size_t i) {
    if (IsSeparator(path[i])) cut = i;
  });
  folder = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

void GetMyDocumentsFolder(std::string& path) {
  std::string documents;
  if (plat::fs::GetDocumentsFolder(&documents) != plat::fs::SysError::Success) {
    // The caller's path is left as it was, so on failure it carries no documents folder.
    CProcessLog::Instance().Write("ERROR:マイドキュメントの取得に失敗\n");
    return;
  }
  path += documents;
}

void MakeProgramPath(std::string& path) {
  std::string folder;
  GetExeFolder(folder);
  if (!(!path.empty() && IsSeparator(path[0])) && !(!folder.empty() && IsSeparator(folder.back())))
    folder += '\\';
  // Both sides bring a separator here, so one is dropped to avoid a doubled one at the joint.
  if (!path.empty() && IsSeparator(path[0]) && !folder.empty() && IsSeparator(folder.back()))
    folder.pop_back();
  path = folder + path;
  ToBackslashPath(path);
}

void AppendPathSeparator(std::string& path) {
  size_t last = LastCharStart(path);
  // Tests the start of the last character, not the last byte: a pair ending in the value of '\'
  // still gets its separator.
  if (last != std::string::npos && !IsLeadByte(uint8_t(path[last])) && IsSeparator(path[last]))
    return;
  path += '/';
}

void ToBackslashPath(std::string& path) {
  ForEachSingleByte(path, [&](size_t i) {
    if (path[i] == '/') path[i] = '\\';
  });
}

void NormalizeDirPath(std::string& path) {
  // The order matters: the separator is appended as '/' and becomes '\' only in the conversion
  // after it.
  AppendPathSeparator(path);
  ToBackslashPath(path);
}

void RemoveTrailingSeparator(std::string& path) {
  size_t last = LastCharStart(path);
  // The last character starting at the last byte means it is a single byte, so pop_back can never
  // cut a pair in half.
  if (last != std::string::npos && last == path.size() - 1 && IsSeparator(path[last]))
    path.pop_back();
}

bool EndsWithSeparator(const char* text) {
  // Empty text must leave here: LastCharStart would return npos, which equals size() - 1 for an
  // empty string, and the index below would be out of range.
  if (text == nullptr || *text == '\0') return false;
  std::string s(text);
  size_t last = LastCharStart(s);
  return last == s.size() - 1 && IsSeparator(s[last]);
}

bool IsSeparatorChar(const char* c) {
  return c != nullptr && !IsLeadByte(uint8_t(*c)) && IsSeparator(*c);
}

void GetLastDirName(const std::string& path, std::string& out) {
  std::string copy = path;
  // Guarantees a closing backslash, so last ends on it and before on the one in front of the name:
  // "C:\a\b" becomes "C:\a\b\", before is 4 and out is "b\".
  NormalizeDirPath(copy);
  size_t last = std::string::npos;
  size_t before = std::string::npos;
  ForEachSingleByte(copy, [&](size_t i) {
    if (copy[i] == '\\') {
      before = last;
      last = i;
    }
  });
  if (before == std::string::npos) return;
  out = copy.substr(before + 1);
}

size_t FileNamePartStart(std::string_view path) {
  size_t start = 0;
  ForEachSingleByte(path, [&](size_t i) {
    // Each hit moves the start on, so the last one counts: "C:\a\x.txt" gives 5. A path ending in
    // a separator gives its own length, an empty name.
    if (IsSeparator(path[i]) || path[i] == ':') start = i + 1;
  });
  return start;
}

const char* GetFileNameWithExtension(const std::string& path) {
  char* buffer = TextBufferRing::Instance().GetNext();
  std::string name = path.substr(FileNamePartStart(path));
  std::strncpy(buffer, name.c_str(), TextBufferRing::kChars - 1);
  return buffer;
}

int32_t ParseNumberBeforeDot(const std::string& text) {
  int64_t value = 0;
  bool any = false;
  for (char c : text) {
    if (c == '.') break;
    // Other characters are skipped, not treated as an end: "a12b3.x7" gives 123.
    if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      // Capping at every digit keeps the 64-bit value from overflowing however long the digit run
      // is.
      if (value > INT32_MAX) value = INT32_MAX;
      any = true;
    }
  }
  return any ? int32_t(value) : -1;
}

void StripCommonTail(const std::string& path, const std::string& tail, std::string& out) {
  // Compare whole characters from the end: collect the character starts of both.
  auto starts = [](const std::string& s) {
    size_t i = 0;
    std::vector<size_t> v;
    while (i < s.size()) {
      v.push_back(i);
      i += (IsLeadByte(uint8_t(s[i])) && i + 1 < s.size()) ? 2 : 1;
    }
    return v;
  };
  auto a = starts(path);
  auto b = starts(tail);
  size_t shared = 0;
  while (shared < a.size() && shared < b.size()) {
    size_t ia = a[a.size() - 1 - shared];
    size_t ib = b[b.size() - 1 - shared];
    // A character's length runs from its start to the start of the one after it, or to the end of
    // the string for the last one.
    size_t la = (shared == 0 ? path.size() : a[a.size() - shared]) - ia;
    size_t lb = (shared == 0 ? tail.size() : b[b.size() - shared]) - ib;
    // Lengths are compared first, so a single byte never matches the trail byte of a pair.
    if (la != lb || path.compare(ia, la, tail, ib, lb) != 0) break;
    ++shared;
  }
  // The whole path is shared (or empty), so no character is left in front to drop.
  if (shared >= a.size()) {
    out.clear();
    return;
  }
  // Drop the shared ending and the one character in front of it.
  size_t keep = a.size() - shared - 1;
  // With path "a\bc" and tail "bc", shared is 2 and keep is 1, so out is "a". With nothing shared
  // the last character of path is still dropped.
  out = path.substr(0, keep < a.size() ? a[keep] : 0);
}

void AppendRemainder(const std::string& text, const std::string& base, std::string& out) {
  size_t n = 0;
  while (n < text.size() && n < base.size() && text[n] == base[n]) ++n;
  out += text.substr(n);
}

void ToLowerAscii(std::string& text) {
  ForEachSingleByte(text, [&](size_t i) {
    if (text[i] >= 'A' && text[i] <= 'Z') text[i] = char(text[i] - 'A' + 'a');
  });
}

void ToUpperAscii(std::string& text) {
  ForEachSingleByte(text, [&](size_t i) {
    if (text[i] >= 'a' && text[i] <= 'z') text[i] = char(text[i] - 'a' + 'A');
  });
}

void SplitAtFirstOf(const std::string& text, const std::string& set, std::string& left,
                    std::string& right) {
  // Both outputs are emptied before text is read, so neither may be the same string as text.
  // "a=b=c" split at "=" gives "a" and "b=c".
  left.clear();
  right.clear();
  size_t at = text.find_first_of(set);
  if (at == std::string::npos) {
    left = text;
    return;
  }
  left = text.substr(0, at);
  right = text.substr(at + 1);
}

void CopyChar(char*& destination, const char*& source) {
  // A lead byte directly before the terminator is copied alone, so the cursor does not run past
  // the end of the text. No terminator is added after the character.
  bool pair = IsLeadByte(uint8_t(*source)) && source[1] != '\0';
  *destination++ = *source++;
  if (pair) *destination++ = *source++;
}

void AppendChar(std::string& text, const char*& source) {
  bool pair = IsLeadByte(uint8_t(*source)) && source[1] != '\0';
  text += *source++;
  if (pair) text += *source++;
}

void AppendHead(const std::string& text, std::string& out, size_t n) {
  out += text.substr(0, n < text.size() ? n : text.size());
}

void AppendTail(const std::string& text, std::string& out, size_t n) {
  // The first case also keeps size() - n from wrapping below zero. n counts bytes, not characters.
  out += n >= text.size() ? text : text.substr(text.size() - n);
}

void RemoveChars(std::string& text, const std::string& set) {
  std::string kept;
  for (char c : text)
    if (set.find(c) == std::string::npos) kept += c;
  text = kept;
}

bool ContainsChar(char c, const char* text) {
  // strchr also finds the terminator, so '\0' is ruled out explicitly.
  return text != nullptr && std::strchr(text, c) != nullptr && c != '\0';
}

std::string PathForLog(const std::string& path) {
  std::string native;
  if (!path.empty() && path.front() == '/') {
    // A real path: its Windows form first, as the program names its files.
    const std::string windows = plat::fs::ToWindowsPath(path);
    return windows.empty() ? path : windows + " (" + path + ")";
  }
  if (plat::fs::ToNativePath(path, &native) != plat::fs::SysError::Success || native == path)
    return path;
  return path + " (" + native + ")";
}
