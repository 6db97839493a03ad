// The editor's document and its name file.
#include "apps/portrait_editor/model/face_document.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "apps/portrait_editor/model/portrait_store.h"
#include "apps/tool_common/error_log.h"
#include "platform/fs/atomic_write.h"
#include "platform/fs/file.h"
#include "platform/fs/file_ops.h"
#include "platform/text/code_page.h"
#include "platform/toolui/services.h"

namespace facetool {
namespace {

namespace fs = plat::fs;

// Bytes of the UTF-8 character that starts with this byte (1 for a stray byte).
std::size_t Utf8CharBytes(unsigned char lead) {
  return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}
// Bytes of the CP932 character that starts with this byte.
std::size_t Cp932CharBytes(unsigned char lead) {
  // Lead bytes of two-byte characters are 81-9F and E0-FC. The gap A0-DF holds the single-byte
  // half-width katakana, so 0xB1 counts as one byte and 0x82 as two.
  return (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC) ? 2 : 1;
}

// Tries the whole text first. Only if that fails does it go character by character, so one
// unconvertible character costs a single "?" and the rest of the name survives. charBytes must
// match the encoding of the input, not of the result.
template <typename Convert>
std::string ConvertByCharacter(std::string_view text, std::size_t (*charBytes)(unsigned char),
                               Convert convert) {
  std::string whole;
  if (convert(text, &whole)) return whole;
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    // Limited to what is left, so a lead byte at the very end of the text, as in a name cut in the
    // middle of a character, is taken alone.
    const std::size_t bytes =
        std::min(charBytes(static_cast<unsigned char>(text[at])), text.size() - at);
    std::string one;
    out += convert(text.substr(at, bytes), &one) ? one : "?";
    at += bytes;
  }
  return out;
}

// The file's bytes; empty when it is missing.
std::string ReadWholeNameFile(const std::string& path) {
  std::string bytes;
  fs::FileHandle file = fs::INVALID_HANDLE_VALUE;
  if (fs::CreateFile(path, fs::GENERIC_READ, fs::FILE_SHARE_READ, fs::OPEN_EXISTING,
                     fs::FILE_ATTRIBUTE_NORMAL, &file) != plat::os::SysError::Success)
    return bytes;
  std::vector<char> buffer(1 << 16);
  for (fs::DWORD got = 0; fs::ReadFile(file, buffer.data(), fs::DWORD(buffer.size()), &got) ==
                              plat::os::SysError::Success &&
                          got != 0;)
    bytes.append(buffer.data(), got);
  fs::CloseHandle(file);
  return bytes;
}

}  // namespace

// The names over the file's lines: a line whose name reads as the document's keeps its bytes,
// another becomes the name's CP932 bytes and CR LF; the bytes after the 3,000th line stay.
std::string MergeNameLines(std::string_view current,
                           const std::array<std::string, kao_format::kFaces>& names) {
  // With the file "A\nB" and the names "A", "B" and "", the first line is kept as "A\n", the
  // unterminated second becomes "B\r\n", and the third is added as "\r\n".
  std::string merged;
  std::size_t at = 0;
  for (const std::string& name : names) {
    const std::size_t end = current.find('\n', at);
    const bool whole = end != std::string_view::npos;
    std::string_view line = at < current.size()
                                ? current.substr(at, whole ? end - at : current.npos)
                                : std::string_view();
    // kept includes the line ending and is what gets copied; line goes without it and serves only
    // for the comparison.
    const std::string_view kept = at < current.size()
                                      ? current.substr(at, whole ? end + 1 - at : current.npos)
                                      : std::string_view();
    // After an unterminated last line this stays at the end of the text, so every further name
    // finds no line and is appended as a new one.
    at = whole ? end + 1 : current.size();
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The comparison cuts the line at the limit ReadNameSettings applies, so an overlong line
    // whose name was not edited still matches and keeps its tail.
    if (whole && NameFromCp932(line.substr(0, kao_format::kNameLineLimit)) == name) {
      merged += kept;
    } else {
      merged += NameToCp932(name);
      merged += "\r\n";
    }
  }
  // at never exceeds the size of the text, so substr is valid here and yields nothing when the
  // file has no further lines.
  merged += current.substr(at);
  return merged;
}

std::string NameToCp932(std::string_view utf8) {
  return ConvertByCharacter(utf8, Utf8CharBytes, plat::text::Utf8ToCp932);
}

std::string NameFromCp932(std::string_view cp932) {
  return ConvertByCharacter(cp932, Cp932CharBytes, plat::text::Cp932ToUtf8);
}

bool ReadNameSettings(FaceDocument& document) {
  const std::string path = NameSettingPath();
  fs::FileHandle file = fs::INVALID_HANDLE_VALUE;
  document.namesUnread = false;
  // Only read: a read-only file reads, and a missing one is made by the first save.
  if (fs::CreateFile(path, fs::GENERIC_READ, fs::FILE_SHARE_READ, fs::OPEN_EXISTING,
                     fs::FILE_ATTRIBUTE_NORMAL, &file) != plat::os::SysError::Success) {
    // Failing to open a file that has no attributes means it is missing, which is a normal start
    // with empty names. A file that is there but cannot be opened is reported below.
    if (fs::GetFileAttributes(path) == fs::INVALID_FILE_ATTRIBUTES) {
      document.names.fill("");
      document.ClearChanges();
      return true;
    }
    // Copied at once, because the log calls that follow can overwrite errno.
    const int error = errno;
    h07tool::OpenErrorLog();
    h07tool::LogError("Error:Failed to open file \"%s\" (%s)\n", path.c_str(),
                      std::strerror(error));
    plat::toolui::GetServices().MessageBox("Failed to access " + path + ".", "H07FaceTool",
                                           plat::toolui::MB_OK | plat::toolui::MB_ICONINFORMATION);
    // Makes WriteNameSettings refuse, so names that were never read from the file cannot replace
    // its contents. The result is still true; this flag is what carries the failure.
    document.namesUnread = true;
    document.ClearChanges();
    return true;
  }
  // Lines are read up to their limit; the rest of a longer line is skipped.
  std::vector<char> buffer(1 << 16);
  // Kept outside the read loop, so a line that straddles two 64 KiB blocks is joined.
  std::string line;
  bool cut = false;
  std::size_t face = 0;
  auto finishLine = [&] {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (face < document.names.size()) document.names[face] = NameFromCp932(line);
    ++face;
    line.clear();
    cut = false;
  };
  for (fs::DWORD got = 0; face < document.names.size();) {
    if (fs::ReadFile(file, buffer.data(), fs::DWORD(buffer.size()), &got) !=
            plat::os::SysError::Success ||
        got == 0)
      break;
    for (fs::DWORD i = 0; i < got && face < document.names.size(); ++i) {
      if (buffer[i] == '\n') {
        finishLine();
      } else if (line.size() < kao_format::kNameLineLimit && !cut) {
        line += buffer[i];
      } else {
        // Stays set until the next line feed, so the excess bytes are dropped and do not spill
        // into the next face's name.
        cut = true;
      }
    }
  }
  // A last line without a line feed still counts as a name.
  if (!line.empty() && face < document.names.size()) finishLine();
  // Faces beyond the end of the file are emptied, or a reload from a shorter file would leave
  // their earlier names standing.
  for (; face < document.names.size(); ++face) document.names[face].clear();
  fs::CloseHandle(file);
  document.ClearChanges();
  return true;
}

bool WriteNameSettings(FaceDocument& document) {
  const std::string path = NameSettingPath();
  // Logs the reason and yields false, which RunSave passes on as a failed save.
  auto refuse = [&path](const char* why) {
    h07tool::OpenErrorLog();
    h07tool::LogError("Error:Failed to open file \"%s\" (%s)\n", path.c_str(), why);
    return false;
  };
  if (document.namesUnread) return refuse("it could not be read; it is kept as it is");
  const std::string current = ReadWholeNameFile(path);
  const std::string bytes = MergeNameLines(current, document.names);
  const fs::DWORD attributes = fs::GetFileAttributes(path);
  const bool exists = attributes != fs::INVALID_FILE_ATTRIBUTES;
  // A short file whose names are all as read differs only by the empty lines that complete it.
  const bool unchanged = exists && bytes.compare(0, current.size(), current) == 0 &&
                         (current.empty() || current.back() == '\n') &&
                         bytes.find_first_not_of("\r\n", current.size()) == std::string::npos;
  if (!unchanged) {
    // Checked only when there is something to write, so a read-only name file does not stop a save
    // that changes portraits alone.
    if (exists && (attributes & fs::FILE_ATTRIBUTE_READONLY) != 0)
      return refuse(std::strerror(EACCES));
    if (fs::WriteFileAtomic(path, bytes.data(), bytes.size()) != plat::os::SysError::Success)
      return refuse(std::strerror(errno));
  }
  // Reached only when the file already holds the names or has just been written; a refusal leaves
  // the changes marked.
  document.ClearChanges();
  return true;
}

std::string EditorTitle(const FaceDocument& document) {
  // The same two signs Start checks before a save, so edits left in the temp file by an earlier
  // run also show as changed.
  const bool changed = TempFileExists() || document.modified != 0;
  return changed ? "\"TESSARU\" Portrait Editor(Changed)" : "\"TESSARU\" Portrait Editor";
}

}  // namespace facetool
