// The loyalty step of a corps' strategy turn: raising the loyalty of wavering officers.
#pragma once

class CGundan;

void AiPlanChuusei(CGundan* corps);
