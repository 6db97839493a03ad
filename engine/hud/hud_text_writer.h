// A text cursor that prints ASCII text cell by cell onto a character grid through the
// graphics device's 2D rectangles; the debug HUD and the device's statistics use it.
#pragma once

#include <cstdint>

namespace obgl {

class CDX9GraphicsDevice;
class CDX9TexContext;
class CHudInput;

// Called with a completed console line: its start, its length without the line feed and
// the user data.
using HudConsoleLineCallback = void (*)(const char* line, int32_t length, void* user);

// Special keys of the text-entry console besides printable characters, backspace and line feed.
enum class HudConsoleKey : uint8_t {
  Backspace = 8,
  LineFeed = 10,
  Left = 0x11,
  Right = 0x12,
  Delete = 0x7F
};

class CHudTextWriter {
 public:
  // Set-up for a texture of cells of the given size; clears the cursor.
  bool InitGrid(CDX9GraphicsDevice* device, int32_t originX, int32_t originY, int32_t columns,
                int32_t textureWidth, int32_t textureHeight, int32_t cellWidth, int32_t cellHeight,
                CDX9TexContext* textures, int32_t textureIndex);
  // Set-up for a 16 x 8 cell texture of the 128 ASCII codes; cells half as wide as high.
  bool InitAscii(CDX9GraphicsDevice* device, int32_t originX, int32_t originY, int32_t columns,
                 int32_t cellHeight, CDX9TexContext* textures, int32_t textureIndex);
  void SetLayout(int32_t originX, int32_t originY, int32_t columns, int32_t cellHeight);
  void SetLayout(int32_t originX, int32_t originY, int32_t columns, int32_t cellWidth,
                 int32_t cellHeight);
  void SetColour(uint32_t colour) { m_colour = colour; }
  void SetColours(uint32_t colour, uint32_t otherColour) {
    m_colour = colour;
    m_otherColour = otherColour;
  }
  void Home() { m_line = m_column = 0; }
  void SaveCursor() {
    m_savedLine = m_line;
    m_savedColumn = m_column;
  }
  void RestoreCursor() {
    m_line = m_savedLine;
    m_column = m_savedColumn;
  }
  bool PushOrigin(int32_t x, int32_t y);
  bool PopOrigin();
  bool PushCharRange(int8_t first, int8_t last);
  bool PopCharRange();

  void PutChar(char c);
  void Print(const char* text);
  void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void PrintLine(const char* text);
  // Draws the block cell of character 127 at the pointer's screen position.
  void DrawPointer(CHudInput* pointer);

  // Text-entry console: edits a caller's buffer (kept zero-terminated) from character events.
  void SetConsole(char* buffer, int32_t capacity, HudConsoleLineCallback callback, void* user,
                  int32_t callbackMode);
  void SetConsoleOverwrite(bool overwrite) { m_consoleOverwrite = overwrite; }
  void FeedConsole(uint8_t character);
  // Prints the buffer with the cursor: a solid cell in overwrite mode (the character under
  // it inverted while the blink is on), a thin bar in insert mode.
  void DrawConsole(bool blinkOn);
  int32_t ConsoleLength() const { return m_consoleLength; }

  int32_t Line() const { return m_line; }
  int32_t Column() const { return m_column; }
  int32_t Columns() const { return m_columns; }

 private:
  void ClearCursor() { m_line = m_column = 0; }

  int32_t m_line = 0, m_column = 0;
  int32_t m_columns = 0;
  int32_t m_originX = 0, m_originY = 0;
  int32_t m_cellWidth = 0, m_cellHeight = 0;
  float m_uStep = 0.0f, m_vStep = 0.0f;
  int32_t m_savedLine = 0, m_savedColumn = 0;
  uint32_t m_colour = 0xFFFFFFFF;
  uint32_t m_otherColour = 0xFFFFFFFF;
  CDX9TexContext* m_textures = nullptr;
  int32_t m_textureIndex = 0;
  CDX9GraphicsDevice* m_device = nullptr;
  int32_t m_savedOriginX = 0, m_savedOriginY = 0, m_savedOriginLine = 0, m_savedOriginColumn = 0;
  bool m_layoutSaved = false, m_rangeSaved = false;
  int8_t m_savedFirstChar = 0, m_savedLastChar = 0;
  char* m_consoleBuffer = nullptr;
  int32_t m_consoleCapacity = 0;
  int32_t m_consoleCursor = 0;
  int32_t m_consoleLength = 0;
  HudConsoleLineCallback m_consoleCallback = nullptr;
  void* m_consoleUser = nullptr;
  bool m_consoleOverwrite = false;
  int32_t m_consoleCallbackMode = 0;
  // Drawn range: the printable ASCII codes and the block cell 127.
  int8_t m_firstChar = 32, m_lastChar = 127;
};

}  // namespace obgl
