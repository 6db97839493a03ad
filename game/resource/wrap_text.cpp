// Word wrapping to a pixel width.
#include "game/resource/wrap_text.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "game/resource/glyph_widths.h"
#include "lib/owinsys/text/mbcs.h"
#include "lib/owinsys/text/text_buffer_ring.h"

namespace {

// What a byte is to the word scanner: most bytes are glyphs.
enum class WrapByte : std::uint8_t { kGlyph, kSpace, kBreak, kBackslash };
constexpr std::array<WrapByte, 256> kWrapBytes = [] {
  std::array<WrapByte, 256> bytes{};
  bytes[' '] = WrapByte::kSpace;
  bytes['\n'] = WrapByte::kBreak;
  bytes['\r'] = WrapByte::kBreak;
  bytes['\\'] = WrapByte::kBackslash;
  return bytes;
}();

// Whether any of eight bytes is a line break or a backslash: the bytes that stop the summing
// pass (the zero-byte test is exact in whether a zero byte is present).
constexpr bool WrapChunkHasStop(std::uint64_t chunk) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighs = 0x8080808080808080;
  const auto hasZeroByte = [](std::uint64_t v) { return ((v - kOnes) & ~v & kHighs) != 0; };
  return hasZeroByte(chunk ^ (kOnes * '\n')) || hasZeroByte(chunk ^ (kOnes * '\r')) ||
         hasZeroByte(chunk ^ (kOnes * '\\'));
}

bool IsColourEscapeAt(std::string_view text, std::size_t i) {
  return i + 2 < text.size() && text[i] == '\\' && text[i + 1] == 'c' && text[i + 2] >= '0' &&
         text[i + 2] <= '9';
}

// Lays words out on lines of at most `width` pixels, writing into `out`; widthOf gives the
// glyph advances (glyph_widths::WithWidthsOf).
template <typename WidthOf>
class TextWrapper {
 public:
  TextWrapper(std::string& out, std::int32_t width, WidthOf widthOf)
      : out_(out), width_(width), widthOf_(widthOf), doubleByte_(IsLeadByte(0x81)) {}

  // Wraps the text and returns the number of lines.
  std::int32_t Run(std::string_view text, bool keepBreaks) {
    std::size_t i = 0;
    while (i < text.size()) {
      const char c = text[i];
      const WrapByte kind = kWrapBytes[static_cast<std::uint8_t>(c)];
      if (kind == WrapByte::kBreak && keepBreaks) {
        i += c == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
        EndLineAtBreak();
      } else if (kind == WrapByte::kSpace || kind == WrapByte::kBreak) {
        ++i;
        AddSpace();
      } else {
        i = AddWord(text, i);
        if (lineHasGlyph_ && !doubleByte_) i = AddFittingWords(text, i);
      }
    }
    FlushPendingSpaces();
    return lines_;
  }

 private:
  // One unit of a word: a glyph, a double-byte character or a colour escape.
  struct WrapUnit {
    std::size_t length;
    std::int32_t width;
    bool escape;
    bool doubleByte;
  };

  std::int32_t Width(std::uint8_t byte) const { return widthOf_(byte); }

  WrapUnit UnitAt(std::string_view text, std::size_t i) const {
    const auto byte = static_cast<std::uint8_t>(text[i]);
    if (kWrapBytes[byte] == WrapByte::kBackslash && IsColourEscapeAt(text, i))
      return {3, 0, true, false};
    if (doubleByte_ && IsLeadByte(byte) && i + 1 < text.size())
      return {2, Width(byte) + Width(static_cast<std::uint8_t>(text[i + 1])), false, true};
    return {1, Width(byte), false, false};
  }

  void AddSpace() {
    // Spaces at the start of a wrapped line are dropped.
    if (wrapped_ && !lineHasGlyph_ && !lineHasEscape_) return;
    ++pendingSpaces_;
    pendingWidth_ += Width(' ');
  }

  void FlushPendingSpaces() {
    if (lineWidth_ + pendingWidth_ <= width_ || !lineHasGlyph_) {
      out_.append(static_cast<std::size_t>(pendingSpaces_), ' ');
      lineWidth_ += pendingWidth_;
    }
    pendingSpaces_ = 0;
    pendingWidth_ = 0;
  }

  void StartLine(bool wrapped) {
    out_ += '\n';
    ++lines_;
    lineWidth_ = 0;
    lineHasGlyph_ = false;
    lineHasEscape_ = false;
    pendingSpaces_ = 0;
    pendingWidth_ = 0;
    wrapped_ = wrapped;
  }

  void EndLineAtBreak() {
    FlushPendingSpaces();
    StartLine(false);
  }

  // The word at text[start]: glyphs and colour escapes up to a space, a break or (for
  // double-byte text) up to and including one double-byte character. Returns its end.
  std::size_t AddWord(std::string_view text, std::size_t start) {
    std::int32_t wordWidth = 0;
    bool hasGlyph = false;
    bool hasEscape = false;
    std::size_t end = start;
    while (end < text.size()) {
      const auto byte = static_cast<std::uint8_t>(text[end]);
      const WrapByte kind = kWrapBytes[byte];
      if (kind == WrapByte::kGlyph && !doubleByte_) {
        wordWidth += Width(byte);  // the common byte, taken without the unit parse
        hasGlyph = true;
        ++end;
        continue;
      }
      if (kind == WrapByte::kSpace || kind == WrapByte::kBreak) break;
      const WrapUnit unit = UnitAt(text, end);
      // A double-byte character stands alone as a word: lines may break on both sides.
      if (unit.doubleByte && end > start) break;
      wordWidth += unit.width;
      hasGlyph = hasGlyph || !unit.escape;
      hasEscape = hasEscape || unit.escape;
      end += unit.length;
      if (unit.doubleByte) {
        // Its trail byte may be a newline, and the line list splits there too.
        if (text[end - 1] == '\n') ++lines_;
        break;
      }
    }
    if (lineHasGlyph_ && lineWidth_ + pendingWidth_ + wordWidth > width_) {
      StartLine(true);  // the spaces before the word go with the wrap
    } else {
      FlushPendingSpaces();
    }
    if (lineWidth_ + wordWidth <= width_) {
      // No glyph of the word passes the width: it goes onto the line as it stands.
      out_.append(text.substr(start, end - start));
      lineWidth_ += wordWidth;
      lineHasGlyph_ = lineHasGlyph_ || hasGlyph;
      lineHasEscape_ = lineHasEscape_ || hasEscape;
    } else {
      BreakWord(text, start, end);
    }
    return end;
  }

  // Right after a word with a glyph, the spaces and words that follow up to the last word
  // that still fits go onto the line as they stand: each word would neither wrap nor break,
  // and the spaces before it would be kept. So one pass sums the widths up to a break, a
  // backslash or the byte that would pass the width, and gives back the bytes after the
  // last word end. When the width was passed and a glyph follows the spaces after that
  // end, the next word would wrap: the pass starts a line there and goes on. Returns where
  // the words it took end; the word-by-word path goes on from there.
  std::size_t AddFittingWords(std::string_view text, std::size_t start) {
    for (;;) {
      const std::int32_t room = width_ - lineWidth_;
      std::int32_t sum = 0;  // the width of text[start, end)
      std::size_t end = start;
      bool passed = false;
      // Eight bytes at a time while none stops the pass and they fit, then byte by byte to
      // the stop.
      while (end + 8 <= text.size()) {
        std::uint64_t chunk = 0;
        std::memcpy(&chunk, text.data() + end, sizeof chunk);
        if (WrapChunkHasStop(chunk)) break;
        std::int32_t chunkWidth = 0;
        for (std::size_t k = 0; k < 8; ++k)
          chunkWidth += Width(static_cast<std::uint8_t>(text[end + k]));
        if (chunkWidth > room - sum) break;
        sum += chunkWidth;
        end += 8;
      }
      for (; end < text.size(); ++end) {
        const auto byte = static_cast<std::uint8_t>(text[end]);
        const WrapByte kind = kWrapBytes[byte];
        if (kind != WrapByte::kGlyph && kind != WrapByte::kSpace) break;
        const std::int32_t next = sum + Width(byte);
        if (next > room) {
          passed = true;
          break;
        }
        sum = next;
      }
      // A word ends at a space after a glyph: back to the last one at or before the stop.
      while (end > start && !(end < text.size() && text[end] == ' ' && text[end - 1] != ' ')) {
        --end;
        sum -= Width(static_cast<std::uint8_t>(text[end]));
      }
      out_.append(text.substr(start, end - start));
      lineWidth_ += sum;
      lineHasGlyph_ = lineHasGlyph_ || end > start;
      if (!passed || !lineHasGlyph_) return end;
      // The spaces and the word after the end pass the width together, so that word wraps
      // and the spaces go with the wrap.
      std::size_t word = end;
      while (word < text.size() && text[word] == ' ') ++word;
      if (word == text.size() ||
          kWrapBytes[static_cast<std::uint8_t>(text[word])] != WrapByte::kGlyph)
        return end;
      StartLine(true);
      start = word;
    }
  }

  // A word wider than the rest of the line: it breaks before each glyph that would pass the
  // width, and an escape goes with the glyph after it, onto that glyph's line.
  void BreakWord(std::string_view text, std::size_t start, std::size_t end) {
    std::size_t escapesFrom = 0;
    std::size_t escapesLength = 0;
    for (std::size_t i = start; i < end;) {
      const WrapUnit unit = UnitAt(text, i);
      if (unit.escape) {
        if (escapesLength == 0) escapesFrom = i;
        escapesLength = i + unit.length - escapesFrom;
      } else {
        if (lineHasGlyph_ && lineWidth_ + unit.width > width_) StartLine(true);
        AppendEscapes(text, escapesFrom, escapesLength);
        out_.append(text.substr(i, unit.length));
        lineWidth_ += unit.width;
        lineHasGlyph_ = true;
      }
      i += unit.length;
    }
    AppendEscapes(text, escapesFrom, escapesLength);
  }

  void AppendEscapes(std::string_view text, std::size_t from, std::size_t& length) {
    if (length == 0) return;
    out_.append(text.substr(from, length));
    lineHasEscape_ = true;
    length = 0;
  }

  std::string& out_;
  const std::int32_t width_;
  const WidthOf widthOf_;
  std::int32_t lines_ = 1;  // newlines written, and one
  const bool doubleByte_;
  std::int32_t lineWidth_ = 0;
  bool lineHasGlyph_ = false;
  bool lineHasEscape_ = false;  // a colour escape is on the current line
  std::int32_t pendingSpaces_ = 0;
  std::int32_t pendingWidth_ = 0;
  bool wrapped_ = false;  // the current line began at a wrap
};

}  // namespace

std::int32_t WrapText(const char* text, std::string& out, std::int32_t width,
                      std::vector<std::string>* lines, bool keepBreaks, std::int32_t size) {
  out.clear();
  if (text == nullptr || *text == '\0') {
    if (lines != nullptr) lines->clear();
    return 0;
  }
  const std::string_view source(text);
  out.reserve(source.size());
  const std::int32_t count = glyph_widths::WithWidthsOf(size, [&](auto widthOf) {
    return TextWrapper<decltype(widthOf)>(out, width, widthOf).Run(source, keepBreaks);
  });
  if (lines != nullptr) {
    // The list's strings are reused, so a caller that wraps again keeps their storage.
    lines->resize(static_cast<std::size_t>(count));
    std::size_t lineStart = 0;
    for (std::string& line : *lines) {
      const std::size_t lineEnd = std::min(out.find('\n', lineStart), out.size());
      line.assign(out, lineStart, lineEnd - lineStart);
      lineStart = lineEnd + 1;
    }
  }
  return count;
}

const char* WrapTextToScratch(const char* text, std::int32_t width, std::int32_t size) {
  // Name getters wrap in every column refresh: the string's storage is kept between calls.
  thread_local std::string wrapped;
  WrapText(text, wrapped, width, size);
  char* buffer = GetScratchText();
  wrapped.copy(buffer, std::min(wrapped.size(), TextBufferRing::kChars - 1));
  return buffer;
}
