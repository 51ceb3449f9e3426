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
};

int RunProgram(const ProgramParts& parts);

// The desktop part of a build without the control panel: says so and ends.
int DesktopPanelMissing();
extern const char DesktopPanelMissingText[];

}  // namespace qv
