#pragma once
// The program's entry: splash, single-instance rule, first-start set-up, the main window and the ten single
// windows, the message loop. The subsystems' links are made by the caller, so a program that links more
// subsystems (or a test host) passes its own.
#include <functional>
#include <memory>

class TSubsystemLinks;

using TLinksFactory = std::function<std::unique_ptr<TSubsystemLinks>()>;

// Returns the process's exit code: 0 on every path.
int BrambleMain(int argc, char** argv, const TLinksFactory& makeLinks);
