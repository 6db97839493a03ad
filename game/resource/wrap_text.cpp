// Word wrapping to a pixel width.
#include "game/resource/wrap_text.h"

#include <algorithm>
#include <string_view>

#include "game/resource/glyph_widths.h"
#include "lib/owinsys/text/mbcs.h"
#include "lib/owinsys/text/text_buffer_ring.h"

namespace {

bool IsColourEscapeAt(std::string_view text, std::size_t i) {
  return i + 2 < text.size() && text[i] == '\\' && text[i + 1] == 'c' && text[i + 2] >= '0' &&
         text[i + 2] <= '9';
}

bool IsWrapBreak(char c) { return c == '\n' || c == '\r'; }

// Lays words out on lines of at most `width` pixels, writing into `out`.
class TextWrapper {
 public:
  TextWrapper(std::string& out, std::int32_t width, std::int32_t size)
      : out_(out), width_(width), size_(size), doubleByte_(IsLeadByte(0x81)) {}

  void Run(std::string_view text, bool keepBreaks) {
    std::size_t i = 0;
    while (i < text.size()) {
      const char c = text[i];
      if (IsWrapBreak(c) && keepBreaks) {
        i += c == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
        EndLineAtBreak();
      } else if (c == ' ' || IsWrapBreak(c)) {
        ++i;
        AddSpace();
      } else {
        i = AddWord(text, i);
      }
    }
    FlushPendingSpaces();
  }

 private:
  std::int32_t Width(std::uint8_t byte) const { return GetGlyphWidth(byte, size_); }

  void AddSpace() {
    // Spaces at the start of a wrapped line are dropped.
    if (wrapped_ && glyphs_ == 0 && escapes_ == 0) return;
    ++pendingSpaces_;
    pendingWidth_ += Width(' ');
  }

  void FlushPendingSpaces() {
    if (lineWidth_ + pendingWidth_ <= width_ || glyphs_ == 0) {
      out_.append(static_cast<std::size_t>(pendingSpaces_), ' ');
      lineWidth_ += pendingWidth_;
    }
    pendingSpaces_ = 0;
    pendingWidth_ = 0;
  }

  void StartLine(bool wrapped) {
    out_ += '\n';
    lineWidth_ = 0;
    glyphs_ = 0;
    escapes_ = 0;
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
    units_.clear();
    std::int32_t wordWidth = 0;
    std::size_t i = start;
    while (i < text.size() && text[i] != ' ' && !IsWrapBreak(text[i])) {
      const auto byte = static_cast<std::uint8_t>(text[i]);
      if (IsColourEscapeAt(text, i)) {
        units_.push_back({i, 3, 0, true});
        i += 3;
      } else if (doubleByte_ && IsLeadByte(byte) && i + 1 < text.size()) {
        // A double-byte character stands alone as a word: lines may break on both sides.
        if (i > start) break;
        const std::int32_t w = Width(byte) + Width(static_cast<std::uint8_t>(text[i + 1]));
        units_.push_back({i, 2, w, false});
        wordWidth += w;
        i += 2;
        break;
      } else {
        const std::int32_t w = Width(byte);
        units_.push_back({i, 1, w, false});
        wordWidth += w;
        ++i;
      }
    }
    if (glyphs_ > 0 && lineWidth_ + pendingWidth_ + wordWidth > width_) {
      StartLine(true);  // the spaces before the word go with the wrap
    } else {
      FlushPendingSpaces();
    }
    // An escape goes with the glyph after it, onto that glyph's line.
    std::size_t escapesFrom = 0;
    std::size_t escapesLength = 0;
    for (const WrapUnit& unit : units_) {
      if (unit.escape) {
        if (escapesLength == 0) escapesFrom = unit.start;
        escapesLength = unit.start + unit.length - escapesFrom;
        continue;
      }
      if (glyphs_ > 0 && lineWidth_ + unit.width > width_) StartLine(true);
      AppendEscapes(text, escapesFrom, escapesLength);
      out_.append(text.substr(unit.start, unit.length));
      lineWidth_ += unit.width;
      ++glyphs_;
    }
    AppendEscapes(text, escapesFrom, escapesLength);
    return i;
  }

  void AppendEscapes(std::string_view text, std::size_t from, std::size_t& length) {
    if (length == 0) return;
    out_.append(text.substr(from, length));
    ++escapes_;
    length = 0;
  }

  struct WrapUnit {
    std::size_t start;
    std::size_t length;
    std::int32_t width;
    bool escape;
  };

  std::string& out_;
  const std::int32_t width_;
  const std::int32_t size_;
  const bool doubleByte_;
  std::vector<WrapUnit> units_;
  std::int32_t lineWidth_ = 0;
  std::int32_t glyphs_ = 0;   // glyphs on the current line
  std::int32_t escapes_ = 0;  // colour escapes on the current line
  std::int32_t pendingSpaces_ = 0;
  std::int32_t pendingWidth_ = 0;
  bool wrapped_ = false;  // the current line began at a wrap
};

}  // namespace

std::int32_t WrapText(const char* text, std::string& out, std::int32_t width,
                      std::vector<std::string>* lines, bool keepBreaks, std::int32_t size) {
  out.clear();
  if (lines != nullptr) lines->clear();
  if (text == nullptr || *text == '\0') return 0;
  TextWrapper(out, width, size).Run(text, keepBreaks);
  std::int32_t count = 1;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i <= out.size(); ++i) {
    if (i < out.size() && out[i] != '\n') continue;
    if (lines != nullptr) lines->push_back(out.substr(lineStart, i - lineStart));
    if (i < out.size()) ++count;
    lineStart = i + 1;
  }
  return count;
}

const char* WrapTextToScratch(const char* text, std::int32_t width, std::int32_t size) {
  std::string wrapped;
  WrapText(text, wrapped, width, size);
  char* buffer = GetScratchText();
  wrapped.copy(buffer, std::min(wrapped.size(), TextBufferRing::kChars - 1));
  return buffer;
}
