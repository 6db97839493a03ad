// Reads a parameter text: words, '#' comments to the end of their line, and keys (words
// that start with a letter) handed with the stream to the parameter table, which reads
// the key's value from it.
#pragma once

#include <istream>
#include <string>

// The parameter table's key setter: compares the key with its names and reads the value.
using ParamKeySetter = void (*)(std::istream& stream, const std::string& key);
void SetParamKeySetter(ParamKeySetter setter);

// False when the file cannot be opened; otherwise reads it and returns true.
bool ReadParamKeyFile(const std::string& path);
void ReadParamKeyStream(std::istream& stream);
// Reads characters up to a line end or the end of the stream.
void SkipLine(std::istream& stream);
