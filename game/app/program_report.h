// What the program tells its user: failures that end the start (one line on stderr, the
// same line in the process log, and a message box for a desktop user) and notices (stderr
// and the log); and the check that a folder the program writes can be written.
#pragma once

#include <string>

// "HAZU07ZV: <line>" on stderr, the line in the process log (kept for the log file when it
// is not open yet), and a message box showing boxText, or the line when boxText is empty.
void ReportProgramFailure(const std::string& line, const std::string& boxText = {});
// "HAZU07ZV: <line>" on stderr and the line in the process log.
void ReportProgramNotice(const std::string& line);
// "HAZU07ZV: <line>" on stderr only, for a line its owner has put in the log already (or
// that tells why there is no log).
void PrintProgramLine(const std::string& line);

// Makes the folder (and its parents) when missing and writes and removes a probe file in
// it; false with "<folder>: <reason>" in *error when that fails.
bool CheckWritableFolder(const std::string& folder, std::string* error);
