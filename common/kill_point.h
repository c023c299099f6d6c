// Named kill points: a test seam that ends the process with SIGKILL at a
// chosen step of an operation, so that crash tests reach every step of a
// write, a rebuild or a replacement deterministically instead of by timing.
//
// A point fires when the process is armed with its name, by ArmKillPoint or
// by the environment variable QUILLOR_KILL_AT ("name" for its first passage,
// "name@N" for its Nth), read at the first passage of any point. Unarmed, a
// passage costs a load and a branch.
#pragma once

#include <string>

// Marks a step; ends the process here when armed with `name`.
void KillPoint(const char* name);

// Arms the process to end at the `passage`th passage of `name` (from 1).
void ArmKillPoint(const std::string& name, int passage = 1);
