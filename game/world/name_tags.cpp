// Name tags expanded into the world's current names.
#include "game/world/name_tags.h"

#include "game/world/bases/kyoten.h"
#include "game/world/clans/seiryoku.h"
#include "game/world/officers/bushou.h"
#include "game/world/world_accessors.h"
#include "lib/owinsys/text/mbcs.h"
#include "lib/owinsys/text/text_buffer_ring.h"

#include <cstdint>
#include <string>

namespace {

enum class NameTagKind { None, Officer, OfficerFamily, OfficerGiven, Base, HomeBase };

struct NameTag {
  NameTagKind kind = NameTagKind::None;
  std::int32_t number = 0;
};

// A number past every record id; digits beyond it change nothing.
constexpr std::int32_t kNameTagNumberCap = 100'000'000;

// Reads the tag between the bracket at text[0] and the closing bracket; returns the index of
// the closing bracket, or 0 when the text ends first.
std::size_t ReadNameTag(const char* text, NameTag& tag) {
  std::size_t i = 1;
  for (; text[i] != '\0' && text[i] != ']'; ++i) {
    const char c = text[i];
    if (tag.kind == NameTagKind::None) {
      if (c == 'b') {
        tag.kind = NameTagKind::Officer;
        if (text[i + 1] == 's') tag.kind = NameTagKind::OfficerFamily;
        if (text[i + 1] == 'm') tag.kind = NameTagKind::OfficerGiven;
        if (tag.kind != NameTagKind::Officer) ++i;
      } else if (c == 'c') {
        tag.kind = NameTagKind::Base;
        if (text[i + 1] == 'u') {
          // "uh" names the home base; the byte after any other u goes with it, but a
          // closing bracket still closes the tag.
          ++i;
          const char after = text[i + 1];
          if (after == 'h') tag.kind = NameTagKind::HomeBase;
          if (after != '\0' && after != ']') ++i;
        }
      }
    } else if (c >= '0' && c <= '9' && tag.number < kNameTagNumberCap) {
      tag.number = tag.number * 10 + (c - '0');
    }
  }
  return text[i] == ']' ? i : 0;
}

const char* BaseNameOnMap(const CKyoten* base) {
  return base != nullptr && base->IsValid() ? base->GetName() : nullptr;
}

// The text a closed tag stands for; null for nothing.
const char* NameTagText(const NameTag& tag, bool twoLines) {
  switch (tag.kind) {
    case NameTagKind::Officer:
    case NameTagKind::OfficerFamily:
    case NameTagKind::OfficerGiven: {
      const CBushou* officer = GetBushou(tag.number);
      if (officer == nullptr || !officer->IsValid()) return nullptr;
      if (tag.kind == NameTagKind::OfficerFamily) return officer->GetFamilyNameText();
      if (tag.kind == NameTagKind::OfficerGiven) return officer->GetGivenNameText();
      return twoLines ? officer->GetNameTwoLines() : officer->GetName();
    }
    case NameTagKind::Base:
      return BaseNameOnMap(GetKyoten(tag.number));
    case NameTagKind::HomeBase: {
      const CSeiryoku* player = GetPlayerSeiryoku();
      return player != nullptr ? BaseNameOnMap(player->GetHomeBase()) : nullptr;
    }
    case NameTagKind::None:
      break;
  }
  return nullptr;
}

}  // namespace

void ExpandNameTags(const char* source, char* destination, bool twoLines) {
  constexpr std::size_t kLimit = TextBufferRing::kChars - 1;
  std::string out;
  const char* p = source != nullptr ? source : "";
  while (*p != '\0' && out.size() < kLimit) {
    if (IsLeadByte(static_cast<std::uint8_t>(*p)) && p[1] != '\0') {
      out.append(p, 2);  // a trail byte is never a bracket
      p += 2;
    } else if (*p == '[') {
      NameTag tag;
      const std::size_t close = ReadNameTag(p, tag);
      if (close == 0) break;  // an unclosed tag ends the text
      if (const char* name = NameTagText(tag, twoLines)) out += name;
      p += close + 1;
    } else {
      out += *p++;
    }
  }
  const std::size_t length = out.size() < kLimit ? out.size() : kLimit;
  out.copy(destination, length);
  destination[length] = '\0';
}
