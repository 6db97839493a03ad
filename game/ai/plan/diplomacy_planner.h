// The diplomacy step of a corps' strategy turn: the clan's proposals to other clans.
#pragma once

class CGundan;

void AiPlanGaikou(CGundan* corps);
