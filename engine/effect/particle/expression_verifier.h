// The load-time check of expression programs: every code inside its group, scalar code 6
// with at most 8 arguments, scalar code 46 with 1..32 terms, noise with at most 32 octaves,
// a positive divisor for
// scalar code 9 (and for scalar code 8 when its divisor is a literal), every length word
// matching what its body takes, every field inside the data block it reads (where that
// block is known before the run), every literal inside the program, and a bounded depth.
// The effect that holds a refused program is refused with it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/effect/particle/expression_machine.h"

namespace obgl {

// Sub-operations deeper than this are refused, which bounds the machine's stack (effect
// workers run on small stacks).
inline constexpr uint32_t kExprMaxDepth = 32;
// Noise octaves and harmonic terms: each halves its weight, so more than this adds nothing a
// float can hold, and a count from the data must not make one operation loop for long.
inline constexpr uint32_t kExprMaxTerms = 32;

// Checks the program whose code word is program[0], of at most maxWords words, that reads a
// data block of dataBytes bytes. On success the words it takes go to *usedWords (when not
// null) and the result is true.
bool VerifyExprProgram(EExprGroup group, const uint32_t* program, size_t maxWords, size_t dataBytes,
                       size_t* usedWords);

// The words of a verified program (its extent), walking it without evaluating.
size_t ExprProgramWords(EExprGroup group, const uint32_t* program);

}  // namespace obgl
