// The arithmetic of a window's placement for the run: where a window is
// centred in its work area, how it is kept on a monitor, what its store
// entry holds when it closes and where it comes back when it opens again.
// Pure functions over a monitor list given by the caller, so they are
// tested with tables and no window manager; TQVForm applies them.
#pragma once

#include "Forms.h"
#include "QVFunGUI.h"

#include <QString>
#include <optional>
#include <vector>

class TParameters;

namespace qv {

// The start that centres a size in an area: the area's start plus half of
// the room left, rounded down. The stored offset and its restore both go
// through this one rounding, so a window wider than its area by an odd
// number of pixels comes back exactly where it was.
int CentredStart(int areaStart, int areaSize, int size);

// The monitor with the largest share of the rectangle, else the one nearest
// to its centre; an empty list gives a monitor of empty areas.
TMonitor NearestMonitor(const std::vector<TMonitor>& monitors, const TRect& r);

// Keeps the bounds on the work area of the nearest monitor: per axis a size
// larger than the area becomes the area's at its start, a start before the
// area's moves to it, an end past the area's moves the bounds back.
TGranice KeepOnMonitor(const std::vector<TMonitor>& monitors, TGranice bounds);

// What a window tells of itself when it closes.
struct TPlacementState {
    TWindowState State = wsNormal;
    TRect Normal;          // the restored rectangle
    bool Limited = false;  // the limited maximise is on
};

// Writes the window's keys into its entry (which keeps its other lines): a
// normal window whose restored rectangle is exactly the work area gets
// "State" 2 alone; else "State" (2 maximised, 0 otherwise, a minimised
// window too), "OffsetX", "OffsetY" (centre of the window less centre of
// the area), "Width", "Height", "Fit" (wholly inside the work area of its
// monitor) and "Limited".
void SavePlacement(const TPlacementState& window, const TRect& area, const std::vector<TMonitor>& monitors,
                   TParameters& entry);

// What a window knows when it opens.
struct TPlacementInput {
    TGranice Current;                   // its bounds now (the designed size)
    bool Sizeable = false;              // bsSizeable or bsSizeToolWin
    bool Designed = true;               // Position is poDesigned
    bool MaximizeIcon = true;           // biMaximize among the border icons
    bool Modeless = false;              // created as a modeless window
    TWindowState DefWindowState = wsNormal;
    bool AutoConfig = true;             // qvfAutoConfig
};

// Where it goes and in which state.
struct TPlacementResult {
    TGranice Bounds;
    std::optional<TWindowState> State;  // set to normal, maximised, or left alone
    bool Limited = false;
};

// The restore: with the store (AutoConfig) and both offsets, the stored
// size for sizeable borders (else the current one) centred and moved by the
// offsets; otherwise the current size centred in the area; then kept on the
// monitor. "Limited" is read for a window that is not modeless (default
// true). State 0 gives normal; state 2 maximised when sizeable with the
// maximise icon.
TPlacementResult RestorePlacement(const TParameters& entry, const TRect& area, const TPlacementInput& window,
                                  const std::vector<TMonitor>& monitors);

// An entry as one store value: the lines joined with "|", and back.
QString JoinEntry(const TParameters& entry);
void SplitEntry(const QString& value, TParameters& entry);

// The rectangle a limited maximise gives: the work-area window's, when the
// limit is on and that window is at least as large as the form both ways.
std::optional<TRect> LimitedMaximizeRect(bool limited, const std::optional<TRect>& workWindow, int width, int height);

}  // namespace qv
