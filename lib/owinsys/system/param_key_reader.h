// Reads a parameter text: words, '#' comments to the end of their line, and keys (words
// that start with a letter) handed with the stream to the parameter table, which reads
// the key's value from it.
#pragma once

#include <functional>
#include <istream>
#include <string>

// Receives one key with the stream positioned after it and reads the key's value; a
// value it cannot read leaves the stream failed, which ends the reading.
using ParamKeyHandler = std::function<void(std::istream& stream, const std::string& key)>;

// The parameter table's key setter: compares the key with its names and reads the value.
using ParamKeySetter = void (*)(std::istream& stream, const std::string& key);
void SetParamKeySetter(ParamKeySetter setter);

// False when the file cannot be opened; otherwise reads it and returns true.
bool ReadParamKeyFile(const std::string& path);
// Reads the stream handing every key to the registered setter.
void ReadParamKeyStream(std::istream& stream);
// Reads the stream handing every key to the handler; with an empty handler keys are passed
// over like any other word.
void ReadParamKeyStream(std::istream& stream, const ParamKeyHandler& handler);
// Reads characters up to a line end or the end of the stream.
void SkipLine(std::istream& stream);
