// The fixed strategic scripts of particular computer clans: the scenario's historical houses
// pursue set provinces in a set order, switch aims by the provinces they hold and the
// officers who lead them, and behave differently while the scenario's event period runs.
#pragma once

// Sets the policy and policy targets of the lord corps of every computer clan by its house
// code's script (the clan script table and the general rule for houses without one). Run at
// game start and once a month.
void ApplyScriptedClanStrategies();
