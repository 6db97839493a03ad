// The game's two data folders. The program data folder holds what the program runs on (the
// resource archives, the parameter file, the messages, the scenarios; "host:" names it). The
// base data folder holds the movies, the music and the voices ("MOVIE\", "BGM\", "VOICE\"):
// the program folder when "RES\res_else.bin" lies there, else the folder HAZU07_BASE_DATA
// names, else the installation folder of the machine settings. Both in Windows form with a
// trailing separator.
#pragma once

#include <string>

// The program folder when "RES_ZV\res_else.bin" lies there, else the current folder (the run
// script starts the game inside its data folder).
std::string FindProgramDataFolder();
// Points the alias "host:" at the folder (engine file system and file objects).
void BindHostFolder(const std::string& folder);

// The machine settings' key and value that name the base data folder's installation.
inline constexpr char kBaseDataRegistryKey[] = "software\\BelduOrva\\HAZU07ZV_EN";
inline constexpr char kBaseDataRegistryValue[] = "BASE_DATA_FOLDER";
// The environment variable that names the base data folder.
inline constexpr char kBaseDataEnvironment[] = "HAZU07_BASE_DATA";

// Where the base data folder may come from; a folder is in Windows or native form, empty
// when not given.
struct BaseDataFolderSources {
  std::string programFolder;
  std::string environment;
  std::string registry;
};
// The base data folder of the sources. A folder named by the environment or the settings that
// lacks "RES\res_else.bin" is not taken: the program folder serves and *notice tells why.
std::string ResolveBaseDataFolder(const BaseDataFolderSources& sources, std::string* notice);
// The same over this machine: the program's folder, HAZU07_BASE_DATA and the machine settings.
std::string FindBaseDataFolder(std::string* notice);

// folder + relative with exactly one separator between them (the relative path's leading
// separators are dropped); a path with a drive is returned as it is.
std::string JoinBaseDataPath(const std::string& folder, const std::string& relative);
// The relative path under the running game's base data folder (under the program folder
// before the game has found one).
std::string MakeBaseDataPath(const std::string& relative);
