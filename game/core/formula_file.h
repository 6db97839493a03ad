// The formula files: "PARAM_ZV\spb.h07" (base formulas) and "PARAM_ZV\spab.h07" (read after
// it; its records replace those of the same id), in the program folder: the folder the
// program reads its data from (SetFormulaFolder), else the executable's own.
//
// A file is a flat run of little-endian int32: records {id 0..254, up to 63 codes, the
// terminator 0x40000014}, ended by the mark 0x7FFFFFFF or by the end of the data.
#pragma once

#include <cstdint>
#include <string>

inline constexpr std::int32_t kFormulaFileEndMark = 0x7FFFFFFF;
// Codes a record may hold, the terminator included.
inline constexpr std::int32_t kFormulaRecordSlots = 64;
inline constexpr const char* kFormulaFileNames[2] = {"PARAM_ZV\\spb.h07", "PARAM_ZV\\spab.h07"};

// Defines the formulas of the records in `size` bytes of file data in the store. False when
// the data ends inside a record (the codes read up to there are built).
bool DefineFormulasFromBytes(const void* data, std::uint32_t size);
// Reads one file whole and defines its formulas. A missing, empty or unreadable file
// defines nothing and is written to the process log.
void FormulaFileLoader(const std::string& path);
// Both files from a folder, in order.
void LoadFormulaFilesFrom(std::string folder);
// The folder the formula files are read from: the executable's folder until one is set. The
// program sets its data folder, which holds "PARAM_ZV\" beside the parameter file and the
// archives; an empty text restores the executable's folder.
void SetFormulaFolder(const std::string& folder);
std::string GetFormulaFolder();
// Both files from the formula folder.
void LoadFormulaFiles();
