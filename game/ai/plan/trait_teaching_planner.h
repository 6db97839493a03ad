// The trait-teaching step of a corps' strategy turn.
#pragma once

class CGundan;

void AiPlanDenju(CGundan* corps);
