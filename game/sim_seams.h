// The census of the simulation's seams: every process-wide installer of the game's code (an
// interface, a hook function, an installable query) with what answers it in a game. The
// program's start-up and the headless runner install the simulation's answers from this one
// table, so that both play the same game; a test walks it after either start-up, and a source
// check fails on an installer that has no row.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class SeamState : std::uint8_t {
  // The production implementation answers, alike in the program and headless.
  kReal,
  // A screen answers it; until one does, its recorder or do-nothing default answers, and the
  // simulation's results never depend on it.
  kUiOnly,
};

// The program's answer to an interface seam: the interface the installer takes, the program's
// classes that answer it (names separated by spaces, each layer over the one installed
// before it), and the operations that by design need no answer, as "Op, Op2: why; Op3: why".
// A source check (tools/check_seams.py) holds every operation of the interface to an
// override in one of the layers or to a reason here.
struct SeamProgramLayers {
  std::string_view interfaceName;
  std::string_view layers;
  std::string_view needNoAnswer;
};

struct SimSeam {
  // The installer's name as the code declares it.
  std::string_view installer;
  SeamState state;
  // What answers it.
  std::string_view answeredBy;
  // Puts the production implementation in; null when the seam's own default is it, or when
  // its owner installs it (the world, the program's frame loop).
  void (*install)();
  // Takes the production implementation out again when it is still the installed one.
  void (*remove)();
  // kReal rows: whether the production implementation answers now.
  bool (*answersProduction)();
  // An interface seam's program layers (UI-only rows of interfaces name them).
  SeamProgramLayers program{};
};

std::span<const SimSeam> GetSimSeams();

// Installs the production answer of every real row; the program calls it before it creates
// the world, the headless runner when it is made.
void InstallSimulationSeams();
// Takes out what InstallSimulationSeams put in and is still installed; anything installed
// over it since (a test's double) stays.
void RemoveSimulationSeams();

// One line per real row that its production implementation does not answer now (null, a
// recorder or a double in its place); empty when the simulation is whole.
std::vector<std::string> FindUnwiredSimulationSeams();
