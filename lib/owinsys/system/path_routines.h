// Path and folder routines: the program's and the user's folders, separators in
// double-byte aware form, and small string helpers over the program's byte strings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Drive and directory of the running program, with its final backslash.
void GetExeFolder(std::string& folder);
// Appends the user's documents folder; when there is none, logs
// "ERROR:マイドキュメントの取得に失敗" to the process log and appends nothing.
void GetMyDocumentsFolder(std::string& path);
// Program folder + (a separator unless path starts with one) + path, then backslashes.
void MakeProgramPath(std::string& path);
// Appends "/" unless the last character is '\' or '/'; an empty string gets "/".
void AppendPathSeparator(std::string& path);
// Every '/' and '\' becomes '\'.
void ToBackslashPath(std::string& path);
// AppendPathSeparator, then every '/' becomes '\'.
void NormalizeDirPath(std::string& path);
void RemoveTrailingSeparator(std::string& path);
bool EndsWithSeparator(const char* text);
bool IsSeparatorChar(const char* character);
// The last directory name and its backslash; out unchanged with fewer than two
// backslashes.
void GetLastDirName(const std::string& path, std::string& out);
// Offset of the name part of path: just after its last '/', '\' or ':' (double-byte
// aware); 0 without one.
size_t FileNamePartStart(std::string_view path);
// File name and extension of a path, in a scratch buffer.
const char* GetFileNameWithExtension(const std::string& path);
// The digits before the first '.', as one number; -1 without digits.
int32_t ParseNumberBeforeDot(const std::string& text);
// path without its longest ending shared with tail and the one character before it.
void StripCommonTail(const std::string& path, const std::string& tail, std::string& out);
// Appends the part of text after its longest common start with base.
void AppendRemainder(const std::string& text, const std::string& base, std::string& out);
// A path in the program's Windows form for a log line, followed by the real path it names
// on this system: "C:\tmp\demo\ (/tmp/demo/)"; a real path ("/tmp/demo/") gives the same. A
// path that does not map stays as it is.
std::string PathForLog(const std::string& path);
void ToLowerAscii(std::string& text);
void ToUpperAscii(std::string& text);
// left := characters before the first one that is in set, right := those after it.
void SplitAtFirstOf(const std::string& text, const std::string& set, std::string& left,
                    std::string& right);
// Copies or appends one character (two bytes for a lead byte); cursors advance.
void CopyChar(char*& destination, const char*& source);
void AppendChar(std::string& text, const char*& source);
void AppendHead(const std::string& text, std::string& out, size_t n);
void AppendTail(const std::string& text, std::string& out, size_t n);
void RemoveChars(std::string& text, const std::string& set);
bool ContainsChar(char c, const char* text);

// Names other parts of the game use.
inline void CutCommonTail(const std::string& p, const std::string& n, std::string& o) {
  StripCommonTail(p, n, o);
}
inline void PathAfterBase(const std::string& p, const std::string& b, std::string& o) {
  AppendRemainder(p, b, o);
}
