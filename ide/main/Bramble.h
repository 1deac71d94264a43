#pragma once
// The program's entry: splash, single-instance rule, first-start set-up, the main window and the ten single
// windows, the message loop. The caller passes the wiring of the subsystems, so a test host can link its own.
#include "MainForm.h"

// Returns the process's exit code: 1 when the start failed with an exception (its message was shown), else 0.
int BrambleMain(int argc, char** argv, const TWiring& wiring);
