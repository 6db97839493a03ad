// The file the program is started on: a scenario or a save, told apart by the version text at
// byte 4 of its header, and nothing else of it read.
#pragma once

#include <string>

enum class StartupFileKind { kScenario, kSave, kUnknown, kUnreadable };

// The kind of the file at the native path.
StartupFileKind ProbeStartupFile(const std::string& nativePath);

// Probes the file (a native path, relative to the current folder, or a Windows-form one) and
// sets the configuration's start-up scenario or save path to its absolute Windows form; an
// unreadable or unknown file sets neither and is told on stderr and in the process log. A save
// of a later version (its version text "HZ07ZVVERSION" and other digits) counts as a save: its
// load refuses it, naming the version.
void ApplyStartupFile(const std::string& path);
