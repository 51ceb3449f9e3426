// The program body: the run mode, the log folder, the single-instance lock,
// then control handed to the service application or to the desktop
// application. The executable's main() runs the start-up routines, calls
// this and then the end routines.
#pragma once

#include <functional>

namespace qv {

struct ProgramParts {
    // The service application (run mode 1, also INSTALL / UNINSTALL);
    // answers the process's exit code.
    std::function<int()> runService;
    // The desktop application (run modes 2 to 5); answers the exit code.
    std::function<int()> runDesktop;
    // Before the desktop application shows anything (run modes 2 to 5): its
    // display and window services; false when there is none (the reason has
    // been told), and the program ends with exit code 1.
    std::function<bool()> desktopReady;
};

int RunProgram(const ProgramParts& parts);

// The executable's start-up routines in the order the units depend on each
// other (docs/service.md), and its end routines in reverse; the end runs
// after every thread that uses model objects has stopped.
void StartProgram(int argc, char** argv);
void EndProgram();

// The desktop part of a build without the control panel: says so and ends.
int DesktopPanelMissing();
extern const char DesktopPanelMissingText[];

}  // namespace qv
