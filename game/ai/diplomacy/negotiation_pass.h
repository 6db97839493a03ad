// The daily negotiation pass: every pending negotiation (a receiver's relation record for a
// proposer with at least 1 day) is re-validated against the world, counted down, and handed
// to the proposal resolution when its days run out. A player proposer is told why a
// negotiation failed.
#pragma once

#include <cstdint>

class CSeiryoku;

// One pending negotiation that P sent to R; nothing when either clan is null or R's
// negotiation days for P are below 1.
void ProcessNegotiation(CSeiryoku* r, CSeiryoku* p);
// ProcessNegotiation (clan, Q) for every other live clan Q, in the world's clan order. The
// order is taken once before the first pair: a resolution may change the clan list.
void ProcessNegotiations(CSeiryoku* clan);
// The hour-18 pass: ProcessNegotiations for every live clan of a copy of the clan list.
void ProcessAllNegotiations();

// The reason code a pending negotiation of the kind from P to R fails with now (0 while it
// still stands); the fields of R's record for P are read as the proposal's.
std::int32_t CheckNegotiation(const CSeiryoku* r, const CSeiryoku* p, std::int32_t kind);
