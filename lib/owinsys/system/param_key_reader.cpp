// The parameter text reader.
#include "lib/owinsys/system/param_key_reader.h"

#include <fstream>

#include "platform/fs/drives.h"

namespace {

ParamKeySetter g_setter = nullptr;

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

void SetParamKeySetter(ParamKeySetter setter) { g_setter = setter; }

void SkipLine(std::istream& stream) {
  char c;
  // Extraction of a word leaves the newline after it unread, so a lone "#" ends at its own line
  // and the next one is kept.
  while (stream.get(c) && c != '\n') {}
}

void ReadParamKeyStream(std::istream& stream, const ParamKeyHandler& handler) {
  std::string word;
  while (stream.good()) {
    if (!(stream >> word)) break;
    // Other words are dropped singly: in "12 speed 5" the 12 is passed over, then the handler gets
    // "speed" and takes the 5 from the stream itself.
    if (word[0] == '#')
      SkipLine(stream);
    else if (IsLetter(word[0]) && handler)
      handler(stream, word);
  }
}

void ReadParamKeyStream(std::istream& stream) {
  ReadParamKeyStream(stream, g_setter != nullptr ? ParamKeyHandler(g_setter) : ParamKeyHandler());
}

bool ReadParamKeyFile(const std::string& path) {
  std::string native;
  if (plat::fs::ToNativePath(path, &native) != plat::fs::SysError::Success) return false;
  std::ifstream in(native);
  if (!in.is_open()) return false;
  ReadParamKeyStream(in);
  return true;
}
