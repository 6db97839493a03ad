// Content kinds: number ranges, file names and read keys.
#include "game/resource/dlc_content_kind.h"

#include <charconv>
#include <cstdio>

#include "game/resource/dlc_scrambler.h"

namespace dlc {

namespace {

// Converts between a content file's kind and number and its name, and derives its read key and
// path. The rows of kContentKinds drive both directions, and parsing ends by building the name
// again and comparing, so the two cannot disagree. Letter case is folded for A to Z only,
// independent of the locale.
char FoldContentNameChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool ContentNamesEqual(std::string_view a, std::string_view b) {
  // Equal lengths are needed before the loop, which indexes b by the length of a.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldContentNameChar(a[i]) != FoldContentNameChar(b[i])) return false;
  }
  return true;
}

// Mixed into every key so that content keys differ from other keyed data of the game.
constexpr uint32_t kContentKeySalt = 0x44303748u;  // "H07D"

}  // namespace

const ContentKindInfo* FindContentKind(ContentKind kind) {
  for (const ContentKindInfo& info : kContentKinds) {
    if (info.kind == kind) return &info;
  }
  return nullptr;
}

bool IsContentNumber(ContentKind kind, int32_t number) {
  const ContentKindInfo* info = FindContentKind(kind);
  return info != nullptr && number >= info->first && number <= info->last;
}

std::string ContentFileName(ContentKind kind, int32_t number) {
  if (!IsContentNumber(kind, number)) return {};
  // The range test above has already found the row, so the pointer is not null here.
  const ContentKindInfo& info = *FindContentKind(kind);
  char digits[16];
  // Quest script 3 has offset 8 and becomes "qs_011.h07".
  std::snprintf(digits, sizeof digits, "%03d", number + info.nameOffset);
  std::string name(info.prefix);
  name += digits;
  name += kContentFileSuffix;
  return name;
}

std::optional<ContentFileId> ParseContentFileName(std::string_view name) {
  for (const ContentKindInfo& info : kContentKinds) {
    // Requiring at least one character between prefix and suffix also keeps the length subtraction
    // below from wrapping.
    if (name.size() <= info.prefix.size() + kContentFileSuffix.size() ||
        !ContentNamesEqual(name.substr(0, info.prefix.size()), info.prefix))
      continue;
    const std::string_view digits = name.substr(
        info.prefix.size(), name.size() - info.prefix.size() - kContentFileSuffix.size());
    // Five digits fit an int32_t easily, so the offset subtraction cannot overflow.
    if (digits.size() > 5) continue;
    int32_t nameNumber = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), nameNumber);
    // from_chars stops at the first character that is no digit, so "12x" ends early and is
    // refused.
    if (error != std::errc() || end != digits.data() + digits.size()) continue;
    const int32_t number = nameNumber - info.nameOffset;
    // The canonical spelling only: one file per kind and number.
    const std::string canonical = ContentFileName(info.kind, number);
    // This is also where the suffix and the range are checked. "ev_0901.h07" parses as 901, but
    // its canonical name "ev_901.h07" is shorter, so it is refused.
    if (!canonical.empty() && ContentNamesEqual(name, canonical))
      return ContentFileId{info.kind, number};
  }
  return std::nullopt;
}

uint32_t ContentKey(ContentKind kind, int32_t number) {
  const uint32_t key = DlcMix32(kContentKeySalt ^ (static_cast<uint32_t>(kind) << 24) ^
                                DlcMix32(static_cast<uint32_t>(number)));
  // Key 0 means a plain file to DLCFile, so a hash of 0 is replaced by 1.
  return key != 0 ? key : 1;
}

std::string ContentFolderPath(std::string_view programFolder) {
  std::string path(programFolder);
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  path += kContentFolderName;
  return path;
}

std::string ContentFilePath(std::string_view programFolder, ContentKind kind, int32_t number) {
  const std::string name = ContentFileName(kind, number);
  // Without this an invalid number would yield the path of the folder itself.
  if (name.empty()) return {};
  return ContentFolderPath(programFolder) + '/' + name;
}

}  // namespace dlc
