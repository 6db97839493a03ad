// The HUD text writer.
#include "engine/hud/hud_text_writer.h"

#include <cstdarg>
#include <cstdio>

#include "engine/gfx/graphics_device.h"
#include "engine/hud/head_up_display.h"

namespace obgl {

bool CHudTextWriter::InitGrid(CDX9GraphicsDevice* device, int32_t originX, int32_t originY, int32_t columns,
                              int32_t textureWidth, int32_t textureHeight, int32_t cellWidth, int32_t cellHeight,
                              CDX9TexContext* textures, int32_t textureIndex) {
  m_device = device;
  m_originX = originX;
  m_originY = originY;
  m_columns = columns;
  m_cellWidth = cellWidth;
  m_cellHeight = cellHeight;
  m_uStep = textureWidth ? static_cast<float>(cellWidth) / static_cast<float>(textureWidth) : 0.0f;
  m_vStep = textureHeight ? static_cast<float>(cellHeight) / static_cast<float>(textureHeight) : 0.0f;
  m_textures = textures;
  m_textureIndex = textureIndex;
  ClearCursor();
  return true;
}

bool CHudTextWriter::InitAscii(CDX9GraphicsDevice* device, int32_t originX, int32_t originY, int32_t columns,
                               int32_t cellHeight, CDX9TexContext* textures, int32_t textureIndex) {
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

void CHudTextWriter::SetLayout(int32_t originX, int32_t originY, int32_t columns, int32_t cellHeight) {
  SetLayout(originX, originY, columns, cellHeight / 2, cellHeight);
}

void CHudTextWriter::SetLayout(int32_t originX, int32_t originY, int32_t columns, int32_t cellWidth,
                               int32_t cellHeight) {
  m_originX = originX;
  m_originY = originY;
  m_columns = columns;
  m_cellWidth = cellWidth;
  m_cellHeight = cellHeight;
  ClearCursor();
  m_savedLine = m_savedColumn = 0;
}

bool CHudTextWriter::PushOrigin(int32_t x, int32_t y) {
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
  if (m_column >= m_columns) {
    ++m_line;
    m_column = 0;
  }
  const auto s = static_cast<int8_t>(c);
  if (m_device && s >= m_firstChar && s <= m_lastChar) {
    const int32_t code = static_cast<uint8_t>(c);
    const int32_t left = m_originX + m_column * m_cellWidth;
    const int32_t top = m_originY + m_line * m_cellHeight;
    const float u = static_cast<float>(code & 15) * m_uStep;
    const float v = static_cast<float>(code >> 4) * m_vStep;
    const uint32_t colour = code >= 32 && code <= 126 ? m_colour : m_otherColour;
    m_device->DrawRect2D(left, top, left + m_cellWidth, top + m_cellHeight, u, v, u + m_uStep, v + m_vStep, colour,
                         0.0f);
  }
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
  m_device->DrawRect2D(x, y, x + m_cellWidth, y + m_cellHeight, u, v, u + m_uStep, v + m_vStep, m_colour, 0.0f);
}

}  // namespace obgl
