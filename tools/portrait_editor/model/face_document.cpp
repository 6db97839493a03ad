// The editor's document and its name file.
#include "tools/portrait_editor/model/face_document.h"

#include <vector>

#include "platform/fs/atomic_write.h"
#include "platform/fs/file.h"
#include "platform/text/code_page.h"
#include "platform/toolui/services.h"
#include "tools/common/error_log.h"
#include "tools/portrait_editor/model/portrait_store.h"

namespace facetool {
namespace {

namespace fs = plat::fs;

// Bytes of the UTF-8 character that starts with this byte (1 for a stray byte).
std::size_t Utf8CharBytes(unsigned char lead) {
  // A stray continuation byte such as 0x82 steps by 1, so a broken sequence is passed byte by byte
  // and later characters stay in step; 0xE3 steps by 3.
  return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}
// Bytes of the CP932 character that starts with this byte.
std::size_t Cp932CharBytes(unsigned char lead) {
  // The half-width katakana between the two lead ranges take one byte, so 0xB1 gives 1 while 0x82
  // gives 2.
  return (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC) ? 2 : 1;
}

// Tries the whole text first and goes character by character when that fails, so one bad character
// becomes a question mark and the rest of the name survives.
template <typename Convert>
std::string ConvertByCharacter(std::string_view text, std::size_t (*charBytes)(unsigned char),
                               Convert convert) {
  std::string whole;
  if (convert(text, &whole)) return whole;
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    // The last character may be cut: lead 0xE3 with one byte left gives min(3, 1) = 1, so the loop
    // ends exactly at the end of the text.
    const std::size_t bytes =
        std::min(charBytes(static_cast<unsigned char>(text[at])), text.size() - at);
    std::string one;
    out += convert(text.substr(at, bytes), &one) ? one : "?";
    at += bytes;
  }
  return out;
}

}  // namespace

std::string NameToCp932(std::string_view utf8) {
  return ConvertByCharacter(utf8, Utf8CharBytes, plat::text::Utf8ToCp932);
}

std::string NameFromCp932(std::string_view cp932) {
  return ConvertByCharacter(cp932, Cp932CharBytes, plat::text::Cp932ToUtf8);
}

bool ReadNameSettings(FaceDocument& document) {
  const std::string path = NameSettingPath();
  fs::FileHandle file = fs::INVALID_HANDLE_VALUE;
  // OPEN_ALWAYS creates a missing file, so a first run reads an empty one and gets blank names
  // instead of the failure message.
  if (fs::CreateFile(path, fs::GENERIC_READ | fs::GENERIC_WRITE, 0, fs::OPEN_ALWAYS,
                     fs::FILE_ATTRIBUTE_NORMAL, &file) != plat::os::SysError::Success) {
    h07tool::OpenErrorLog();
    h07tool::LogError("Error:Failed to open file \"%s\"\n", path.c_str());
    plat::toolui::GetServices().MessageBox("Failed to access " + path + ".", "H07FaceTool",
                                           plat::toolui::MB_OK | plat::toolui::MB_ICONINFORMATION);
    document.ClearChanges();
    return true;
  }
  // Lines are read up to their limit; the rest of a longer line is skipped.
  std::vector<char> buffer(1 << 16);
  // The line, the cut mark and the face number live outside the read loop, so a name that spans
  // two reads is put together.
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
        cut = true;
      }
    }
  }
  // A last line without a line end still names a face; a file that ends in a line feed leaves
  // nothing here and adds no name.
  if (!line.empty() && face < document.names.size()) finishLine();
  for (; face < document.names.size(); ++face) document.names[face].clear();
  fs::CloseHandle(file);
  document.ClearChanges();
  return true;
}

bool WriteNameSettings(FaceDocument& document) {
  std::string bytes;
  // An empty name still writes its CR LF, which keeps line n the name of face n.
  for (const std::string& name : document.names) {
    bytes += NameToCp932(name);
    bytes += "\r\n";
  }
  const std::string path = NameSettingPath();
  if (fs::WriteFileAtomic(path, bytes.data(), bytes.size()) != plat::os::SysError::Success) {
    h07tool::OpenErrorLog();
    h07tool::LogError("Error:Failed to open file \"%s\"\n", path.c_str());
    return false;
  }
  document.ClearChanges();
  return true;
}

std::string EditorTitle(const FaceDocument& document) {
  // Clearing the changes does not drop the mark while the temporary file with picture edits is
  // still on disk.
  const bool changed = TempFileExists() || document.modified != 0;
  return changed ? "\"TESSARU\" Portrait Editor(Changed)" : "\"TESSARU\" Portrait Editor";
}

}  // namespace facetool
