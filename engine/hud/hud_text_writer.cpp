// The HUD text writer.
#include "engine/hud/hud_text_writer.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/gfx/graphics_device.h"
#include "engine/hud/head_up_display.h"

namespace obgl {

// Draws text as textured rectangles on a grid of cells and edits the text of a small console. An
// Init method sets up the grid, Print binds the font texture, and PutChar draws one cell and
// advances the line and column that all printing shares. DrawPointer and DrawConsole bind no
// texture themselves and use the one already set. FeedConsole edits the buffer given to
// SetConsole, and DrawConsole shows it.
bool CHudTextWriter::InitGrid(CDX9GraphicsDevice* device, int32_t originX, int32_t originY,
                              int32_t columns, int32_t textureWidth, int32_t textureHeight,
                              int32_t cellWidth, int32_t cellHeight, CDX9TexContext* textures,
                              int32_t textureIndex) {
  m_device = device;
  m_originX = originX;
  m_originY = originY;
  m_columns = columns;
  m_cellWidth = cellWidth;
  m_cellHeight = cellHeight;
  // One cell's share of the texture: a cell 8 wide in a texture 128 wide steps by 0.0625. A zero
  // size gives step 0 instead of a division by zero.
  m_uStep = textureWidth ? static_cast<float>(cellWidth) / static_cast<float>(textureWidth) : 0.0f;
  m_vStep =
      textureHeight ? static_cast<float>(cellHeight) / static_cast<float>(textureHeight) : 0.0f;
  m_textures = textures;
  m_textureIndex = textureIndex;
  ClearCursor();
  return true;
}

bool CHudTextWriter::InitAscii(CDX9GraphicsDevice* device, int32_t originX, int32_t originY,
                               int32_t columns, int32_t cellHeight, CDX9TexContext* textures,
                               int32_t textureIndex) {
  m_device = device;
  m_originX = originX;
  m_originY = originY;
  m_columns = columns;
  m_cellHeight = cellHeight;
  m_cellWidth = cellHeight / 2;
  m_uStep = 1.0f / 16.0f;
  m_vStep = 1.0f / 8.0f;
  m_textures = textures;
  m_textureIndex = textureIndex;
  ClearCursor();
  return true;
}

void CHudTextWriter::SetLayout(int32_t originX, int32_t originY, int32_t columns,
                               int32_t cellHeight) {
  SetLayout(originX, originY, columns, cellHeight / 2, cellHeight);
}

void CHudTextWriter::SetLayout(int32_t originX, int32_t originY, int32_t columns, int32_t cellWidth,
                               int32_t cellHeight) {
  // The texture steps stay as the Init method set them, so a new cell size scales the characters
  // on screen.
  m_originX = originX;
  m_originY = originY;
  m_columns = columns;
  m_cellWidth = cellWidth;
  m_cellHeight = cellHeight;
  ClearCursor();
  m_savedLine = m_savedColumn = 0;
}

bool CHudTextWriter::PushOrigin(int32_t x, int32_t y) {
  // There is one saved origin, so a second push before the pop fails and changes nothing. Columns
  // and cell size are not saved.
  if (m_layoutSaved) return false;
  m_savedOriginX = m_originX;
  m_savedOriginY = m_originY;
  m_savedOriginLine = m_line;
  m_savedOriginColumn = m_column;
  m_layoutSaved = true;
  m_originX = x;
  m_originY = y;
  ClearCursor();
  return true;
}

bool CHudTextWriter::PopOrigin() {
  if (!m_layoutSaved) return false;
  m_originX = m_savedOriginX;
  m_originY = m_savedOriginY;
  m_line = m_savedOriginLine;
  m_column = m_savedOriginColumn;
  m_layoutSaved = false;
  return true;
}

bool CHudTextWriter::PushCharRange(int8_t first, int8_t last) {
  if (m_rangeSaved) return false;
  m_savedFirstChar = m_firstChar;
  m_savedLastChar = m_lastChar;
  m_rangeSaved = true;
  m_firstChar = first;
  m_lastChar = last;
  return true;
}

bool CHudTextWriter::PopCharRange() {
  if (!m_rangeSaved) return false;
  m_firstChar = m_savedFirstChar;
  m_lastChar = m_savedLastChar;
  m_rangeSaved = false;
  return true;
}

void CHudTextWriter::PutChar(char c) {
  if (c == '\n') {
    ++m_line;
    m_column = 0;
    return;
  }
  // The wrap waits for the next character. With 80 columns, the 80th leaves m_column at 80, and a
  // line feed after it moves down one line, not two.
  if (m_column >= m_columns) {
    ++m_line;
    m_column = 0;
  }
  // As a signed value a byte from 128 up is negative, so 0xE9 becomes -23 and falls outside the
  // default range of 32 to 127.
  const auto s = static_cast<int8_t>(c);
  if (m_device && s >= m_firstChar && s <= m_lastChar) {
    // Unsigned again for the cell lookup: the low four bits give the column and the rest the row,
    // so 'A' (65) is column 1, row 4.
    const int32_t code = static_cast<uint8_t>(c);
    const int32_t left = m_originX + m_column * m_cellWidth;
    const int32_t top = m_originY + m_line * m_cellHeight;
    const float u = static_cast<float>(code & 15) * m_uStep;
    const float v = static_cast<float>(code >> 4) * m_vStep;
    const uint32_t colour = code >= 32 && code <= 126 ? m_colour : m_otherColour;
    m_device->DrawRect2D(left, top, left + m_cellWidth, top + m_cellHeight, u, v, u + m_uStep,
                         v + m_vStep, colour, 0.0f);
  }
  // A character outside the range still takes up a blank cell.
  ++m_column;
}

void CHudTextWriter::Print(const char* text) {
  if (m_device && m_textures) m_device->SetTexture(0, m_textures->Record(m_textureIndex));
  for (const char* p = text; *p; ++p) PutChar(*p);
}

void CHudTextWriter::Printf(const char* format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  // Longer output is cut to 1023 characters plus the zero.
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  Print(buffer);
}

void CHudTextWriter::PrintLine(const char* text) {
  Print(text);
  ++m_line;
  m_column = 0;
}

void CHudTextWriter::DrawPointer(CHudInput* pointer) {
  if (!pointer || !m_device) return;
  int32_t x = 0, y = 0;
  pointer->GetPosition(x, y);
  const float u = 15.0f * m_uStep;
  const float v = 7.0f * m_vStep;
  m_device->DrawRect2D(x, y, x + m_cellWidth, y + m_cellHeight, u, v, u + m_uStep, v + m_vStep,
                       m_colour, 0.0f);
}

void CHudTextWriter::SetConsole(char* buffer, int32_t capacity, HudConsoleLineCallback callback,
                                void* user, int32_t callbackMode) {
  m_consoleBuffer = buffer;
  m_consoleCapacity = buffer ? capacity : 0;
  // At most capacity - 1 characters are kept, so the zero written below fits even when the buffer
  // arrives unterminated.
  m_consoleLength = buffer && capacity > 0
                        ? static_cast<int32_t>(strnlen(buffer, static_cast<size_t>(capacity - 1)))
                        : 0;
  m_consoleCursor = m_consoleLength;
  m_consoleCallback = callback;
  m_consoleUser = user;
  m_consoleCallbackMode = callbackMode;
  if (buffer && capacity > 0) buffer[m_consoleLength] = 0;
}

void CHudTextWriter::FeedConsole(uint8_t character) {
  if (!m_consoleBuffer || m_consoleCapacity <= 0) return;
  char* b = m_consoleBuffer;
  const auto insert = [&](char c) {
    if (m_consoleLength + 1 >= m_consoleCapacity) return false;  // keep room for the zero
    // Shifts the tail without its zero, which is written again at the new end.
    std::memmove(b + m_consoleCursor + 1, b + m_consoleCursor,
                 static_cast<size_t>(m_consoleLength - m_consoleCursor));
    b[m_consoleCursor++] = c;
    b[++m_consoleLength] = 0;
    return true;
  };
  switch (static_cast<HudConsoleKey>(character)) {
    case HudConsoleKey::Backspace:
      if (m_consoleCursor > 0) {
        // The count includes the zero: in "abc" with the cursor at 2, the c and the zero move
        // down, giving "ac".
        std::memmove(b + m_consoleCursor - 1, b + m_consoleCursor,
                     static_cast<size_t>(m_consoleLength - m_consoleCursor + 1));
        --m_consoleCursor;
        --m_consoleLength;
      }
      return;
    case HudConsoleKey::Left:
      if (m_consoleCursor > 0) --m_consoleCursor;
      return;
    case HudConsoleKey::Right:
      if (m_consoleCursor < m_consoleLength) ++m_consoleCursor;
      return;
    case HudConsoleKey::Delete:
      if (m_consoleCursor < m_consoleLength) {
        std::memmove(b + m_consoleCursor, b + m_consoleCursor + 1,
                     static_cast<size_t>(m_consoleLength - m_consoleCursor));
        --m_consoleLength;
      }
      return;
    case HudConsoleKey::LineFeed: {
      // A line feed goes to the end of the text wherever the cursor is. The line's start is
      // searched before inserting, or the new line feed would end the search at once.
      m_consoleCursor = m_consoleLength;
      int32_t start = m_consoleLength;
      while (start > 0 && b[start - 1] != '\n') --start;
      if (!insert('\n')) return;
      if (m_consoleCallbackMode == 1 && m_consoleCallback) {
        // The length leaves out the line feed: "ab", line feed, "cd" has start 3 and grows to 6,
        // so 6 - 1 - 3 = 2. No zero follows the line itself, so the callback must go by the
        // length.
        m_consoleCallback(b + start, m_consoleLength - 1 - start, m_consoleUser);
      }
      return;
    }
  }
  if (character < 32 || character > 126) return;
  // A line feed is not overwritten; the character is inserted before it, so the two lines stay
  // apart. Overwriting needs no room and works in a full buffer.
  if (m_consoleOverwrite && m_consoleCursor < m_consoleLength && b[m_consoleCursor] != '\n') {
    b[m_consoleCursor++] = static_cast<char>(character);
    return;
  }
  insert(static_cast<char>(character));
}

void CHudTextWriter::DrawConsole(bool blinkOn) {
  if (!m_consoleBuffer || !m_device) return;
  int32_t cursorLine = m_line, cursorColumn = m_column;
  for (int32_t i = 0; i < m_consoleLength; ++i) {
    if (i == m_consoleCursor) {
      cursorLine = m_line;
      cursorColumn = m_column;
    }
    PutChar(m_consoleBuffer[i]);
  }
  // The loop does not meet a cursor at the end of the text, so its cell is set here. A pending
  // wrap is done first, placing it where the next character would go.
  if (m_consoleCursor >= m_consoleLength) {
    if (m_column >= m_columns) {
      ++m_line;
      m_column = 0;
    }
    cursorLine = m_line;
    cursorColumn = m_column;
  }
  if (!blinkOn) return;
  const int32_t left = m_originX + cursorColumn * m_cellWidth;
  const int32_t top = m_originY + cursorLine * m_cellHeight;
  const float u = 15.0f * m_uStep, v = 7.0f * m_vStep;  // the block cell 127
  if (m_consoleOverwrite) {
    m_device->DrawRect2D(left, top, left + m_cellWidth, top + m_cellHeight, u, v, u + m_uStep,
                         v + m_vStep, m_colour, 0.0f);
    if (m_consoleCursor < m_consoleLength && m_consoleBuffer[m_consoleCursor] != '\n') {
      const int32_t code = static_cast<uint8_t>(m_consoleBuffer[m_consoleCursor]);
      const float cu = static_cast<float>(code & 15) * m_uStep,
                  cv = static_cast<float>(code >> 4) * m_vStep;
      // Keeps the top byte and flips the other three: 0xFF2040FF gives 0xFFDFBF00.
      const uint32_t inverted = (m_colour & 0xFF000000u) | (~m_colour & 0x00FFFFFFu);
      m_device->DrawRect2D(left, top, left + m_cellWidth, top + m_cellHeight, cu, cv, cu + m_uStep,
                           cv + m_vStep, inverted, 0.0f);
    }
  } else {
    // A quarter of the cell, but at least 1 so that narrow cells still show a bar: 8 gives 2, 3
    // gives 1.
    const int32_t bar = m_cellWidth > 4 ? m_cellWidth / 4 : 1;
    m_device->DrawRect2D(left, top, left + bar, top + m_cellHeight, u, v, u + m_uStep, v + m_vStep,
                         m_colour, 0.0f);
  }
}

}  // namespace obgl
