// The private-profile file of the settings store.
#include "lib/owinsys/app/profile_store.h"

#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/fs/atomic_write.h"
#include "platform/fs/file.h"

namespace fs = plat::fs;

namespace profile {

namespace {

// A profile larger than this is not a settings file; reads and writes refuse it.
constexpr uint64_t kMaxFileSize = 16u << 20;

// The result is a view into the caller's characters, so the text behind it must outlive it. Only
// spaces and tabs are cut.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Only the letters a to z are folded, independent of the locale; any other byte, accented letters
// included, has to match exactly.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const char x = (a[i] >= 'a' && a[i] <= 'z') ? char(a[i] - 32) : a[i];
    const char y = (b[i] >= 'a' && b[i] <= 'z') ? char(b[i] - 32) : b[i];
    if (x != y) return false;
  }
  return true;
}

// The whole file as lines without their ends; an empty list for a missing file, nothing
// for a file that cannot be read.
std::optional<std::vector<std::string>> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  fs::FileHandle file{};
  const fs::SysError opened =
      fs::CreateFile(path, fs::GENERIC_READ, fs::FILE_SHARE_READ, fs::OPEN_EXISTING, 0, &file);
  // A missing file counts as an empty one, which is how WriteString comes to create it. Other
  // failures give nothing, so that a file which could not be read is not replaced by a nearly
  // empty one.
  if (opened == fs::SysError::FileNotFound || opened == fs::SysError::PathNotFound) return lines;
  if (opened != fs::SysError::Success) return std::nullopt;
  uint64_t size = 0;
  std::string text;
  // The size is checked before the buffer is sized, which bounds the allocation and keeps the
  // later cast to DWORD from losing bits.
  bool ok = fs::GetFileSizeEx(file, &size) == fs::SysError::Success && size <= kMaxFileSize;
  if (ok) {
    text.resize(size_t(size));
    fs::DWORD read = 0;
    // A short read is a failure too: rewriting the file from part of its text would drop the rest.
    ok = size == 0 ||
         (fs::ReadFile(file, text.data(), fs::DWORD(size), &read) == fs::SysError::Success &&
          read == size);
  }
  fs::CloseHandle(file);
  if (!ok) return std::nullopt;
  size_t start = 0;
  // A final line end adds no extra empty line, but blank lines inside the file are kept, so a
  // rewrite preserves them.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// The section name of a "[name]" line.
std::optional<std::string_view> SectionOf(std::string_view line) {
  line = Trim(line);
  if (line.size() < 2 || line.front() != '[') return std::nullopt;
  const size_t close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  // Text after the bracket is ignored: "[ Video ] x" gives "Video". An empty pair of brackets
  // gives an empty name, which still counts as a header.
  return Trim(line.substr(1, close - 1));
}

// Lines [first, last) of a section's keys; first == npos when the section is missing.
struct SectionSpan {
  // Index of the bracket line itself; the keys start one line below.
  size_t header = std::string::npos;
  // One past the section's last line, trailing blank lines included.
  size_t last = 0;
};
// The first header with the name wins, and any later header ends the span, even one with the same
// name. In "[A]", "x=1", "[B]" section A has header 0 and last 2.
SectionSpan FindSection(const std::vector<std::string>& lines, std::string_view section) {
  SectionSpan span;
  for (size_t i = 0; i < lines.size(); ++i) {
    const auto name = SectionOf(lines[i]);
    if (!name) continue;
    if (span.header != std::string::npos) {
      span.last = i;
      return span;
    }
    if (SameName(*name, section)) span.header = i;
  }
  span.last = lines.size();
  return span;
}

// Index of a key's line inside a section, or npos.
size_t FindKey(const std::vector<std::string>& lines, const SectionSpan& span,
               std::string_view key) {
  // This check must come first: npos + 1 wraps to 0, and the loop would then search the file from
  // its top.
  if (span.header == std::string::npos) return std::string::npos;
  for (size_t i = span.header + 1; i < span.last; ++i) {
    const std::string_view line = lines[i];
    // The line splits at its first "=", so "a=b=c" is key "a" with the value "b=c". Lines without
    // one are passed over, and of two equal keys the first is found.
    const size_t eq = line.find('=');
    if (eq != std::string_view::npos && SameName(Trim(line.substr(0, eq)), Trim(key))) return i;
  }
  return std::string::npos;
}

// Whether a text can stand in a line of the file without ending it or changing its meaning.
bool Fits(const char* text, std::string_view forbidden) {
  // Null passes because WriteString uses a null key or value to ask for a removal.
  return !text || std::string_view(text).find_first_of(forbidden) == std::string_view::npos;
}

bool WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  std::string text;
  // Every line is written with a carriage return and line feed, so a file that used bare line
  // feeds is converted by its first change.
  for (const std::string& line : lines) text += line + "\r\n";
  return fs::WriteFileAtomic(path, text.data(), text.size()) == fs::SysError::Success;
}

}  // namespace

bool ReadString(const std::string& path, const char* section, const char* key, std::string* out) {
  if (!section || !key || !out) return false;
  const auto lines = ReadLines(path);
  if (!lines) return false;
  const SectionSpan span = FindSection(*lines, section);
  const size_t at = FindKey(*lines, span, key);
  if (at == std::string::npos) return false;
  const std::string_view line = (*lines)[at];
  const std::string_view value = Trim(line.substr(line.find('=') + 1));
  // Blanks are trimmed before the cut, so they do not use up the length limit. On every failure
  // path above, the output string is left as it was.
  out->assign(value.substr(0, kMaxValueLength));
  return true;
}

int32_t ReadInt(const std::string& path, const char* section, const char* key,
                int32_t defaultValue) {
  std::string text;
  if (!ReadString(path, section, key, &text)) return defaultValue;
  // The default covers only a missing key. A value such as "12px" gives 12, and one with no
  // leading number gives 0.
  return int32_t(std::strtol(text.c_str(), nullptr, 10));
}

bool WriteString(const std::string& path, const char* section, const char* key, const char* value) {
  if (!section || !Fits(section, "[]\r\n") || !Fits(key, "=\r\n") || !Fits(value, "\r\n"))
    return false;
  auto lines = ReadLines(path);
  if (!lines) return false;
  const SectionSpan span = FindSection(*lines, section);
  if (!key) {
    // Removing something that is not there succeeds without writing the file.
    if (span.header == std::string::npos) return true;
    // The span covers the header, the keys and the blank lines up to the next header, so all of
    // them go together.
    lines->erase(lines->begin() + ptrdiff_t(span.header), lines->begin() + ptrdiff_t(span.last));
    return WriteLines(path, *lines);
  }
  const size_t at = FindKey(*lines, span, key);
  if (!value) {
    if (at == std::string::npos) return true;
    lines->erase(lines->begin() + ptrdiff_t(at));
    return WriteLines(path, *lines);
  }
  // An existing line is replaced whole, so the key takes the caller's spelling and any blanks
  // around the old "=" disappear.
  const std::string entry = std::string(Trim(key)) + "=" + value;
  if (at != std::string::npos) {
    (*lines)[at] = entry;
  } else if (span.header != std::string::npos) {
    // After the section's last key, before the blank lines that end it.
    size_t insert = span.last;
    while (insert > span.header + 1 && Trim((*lines)[insert - 1]).empty()) --insert;
    // With "[A]", "x=1", "", "[B]" the span ends at 3 and the step back over the blank line gives
    // 2, so the entry lands right below "x=1".
    lines->insert(lines->begin() + ptrdiff_t(insert), entry);
  } else {
    lines->push_back("[" + std::string(section) + "]");
    lines->push_back(entry);
  }
  return WriteLines(path, *lines);
}

std::string EncodeBytes(const uint8_t* bytes, uint32_t length) {
  std::string text;
  text.reserve(size_t(length) * 2);
  for (uint32_t i = 0; i < length; ++i) {
    // The low nibble comes first: 0x3A becomes "KD", K for 10 and D for 3.
    text += char('A' + (bytes[i] & 0x0F));
    text += char('A' + (bytes[i] >> 4));
  }
  return text;
}

// The output is cleared before the checks, and all letters are checked before any is decoded, so a
// failure leaves it empty and never half filled. "KD" gives 3 * 16 + 10 = 0x3A.
bool DecodeBytes(const std::string& text, std::vector<uint8_t>* out) {
  out->clear();
  if (text.empty() || text.size() % 2 != 0) return false;
  for (char c : text)
    if (c < 'A' || c > 'P') return false;
  out->reserve(text.size() / 2);
  for (size_t i = 0; i < text.size(); i += 2)
    out->push_back(uint8_t((text[i + 1] - 'A') * 16 + (text[i] - 'A')));
  return true;
}

}  // namespace profile
