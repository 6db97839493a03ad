// The DirectX error trace.
#include "lib/owinsys/app/dx_error.h"

#include <string>

#include "lib/owinsys/app/pixel_format.h"
#include "lib/owinsys/system/process_log.h"

gfx9::HRESULT DxErrorLine(const char* text, gfx9::HRESULT code, const char* sourceFile,
                          int32_t line) {
  if (code >= 0) return code;
  std::string entry = "DX_ERROR ";
  // Null strings become empty text, since appending a null pointer to a std::string is undefined.
  entry += sourceFile ? sourceFile : "";
  entry += ":(" + std::to_string(line) + ") ";
  entry += text ? text : "";
  entry += " : ";
  std::string description = DescribeD3DError(code);
  // Drops one trailing newline from the description, so the one added below ends the entry without
  // a blank line.
  if (!description.empty() && description.back() == '\n') description.pop_back();
  entry += description;
  entry += "\n";
  CProcessLog& log = CProcessLog::Instance();
  log.PrintString(entry);
  log.Flush();
  return code;
}
