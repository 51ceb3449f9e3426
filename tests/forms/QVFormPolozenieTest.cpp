/*
 * Checks the arithmetic that stores a window's placement and brings it back, on plain rectangles
 * and without opening a window. SavePlacement turns a window's state and rectangle into entry
 * lines, with the position kept as an offset from the centre of the work-area window;
 * RestorePlacement reads such an entry, applies the offsets and keeps the result on a monitor. The
 * tests take each direction alone, then both in a row. Monitors are passed in as lists, so the
 * expected numbers do not depend on the machine.
 */
#include "QVFormPolozenie.h"

#include "QVFunGUIParametry.h"

#include <gtest/gtest.h>

namespace {

TMonitor Monitor(const TRect& bounds, const TRect& work) { return {0, bounds, work, false}; }

const std::vector<TMonitor> OneScreen{Monitor(Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1040))};
// The second screen starts at x 1920, and its work area loses 30 pixels at the top where the first
// loses 40 at the bottom. A clamp against the wrong monitor or against the full bounds therefore
// gives different numbers.
const std::vector<TMonitor> TwoScreens{Monitor(Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1040)),
                                       Monitor(Rect(1920, 0, 3200, 1024), Rect(1920, 30, 3200, 1024))};

// Entries are written in the tests as one line of Name=Value pairs joined by "|", the form
// JoinEntry gives back, so expected and actual entries can be compared as text.
TParameters Entry(const QString& joined)
{
    TParameters p;
    qv::SplitEntry(joined, p);
    return p;
}

}  // namespace

TEST(Placement, KeepOnMonitor)
{
    // The size is cut first if it exceeds the work area, then the window is moved by the least
    // that brings it inside. For the far corner, 1800 + 400 passes 1920, so left becomes 1920 -
    // 400 = 1520, and 900 + 300 passes 1040, so top becomes 740. A window outside both monitors
    // keeps its top of 200 and moves only sideways.
    const struct {
        const char* What;
        std::vector<TMonitor> Monitors;
        TGranice In, Out;
    } cases[] = {
        // clang-format off
        {"inside stays",            OneScreen,  {100, 100, 400, 300},   {100, 100, 400, 300}},
        {"start before the area",   OneScreen,  {-50, -20, 400, 300},   {0, 0, 400, 300}},
        {"end past the area",       OneScreen,  {1800, 900, 400, 300},  {1520, 740, 400, 300}},
        {"wider than the area",     OneScreen,  {300, 10, 2500, 300},   {0, 10, 1920, 300}},
        {"second monitor's area",   TwoScreens, {3000, 0, 400, 300},    {2800, 30, 400, 300}},
        {"outside all: the nearest",TwoScreens, {4000, 200, 400, 300},  {2800, 200, 400, 300}},
        {"no monitors: untouched",  {},         {-5, -5, 10, 10},       {-5, -5, 10, 10}},
        // clang-format on
    };
    for (const auto& c : cases) EXPECT_EQ(qv::KeepOnMonitor(c.Monitors, c.In), c.Out) << c.What;
}

TEST(Placement, WhatTheEntryHolds)
{
    // The centre of this area is (500, 400). A window at (100, 50) sized 400 by 300 has its centre
    // at (300, 200), hence both offsets of -200. Fit tells whether the rectangle lies on a
    // monitor: 1800 + 400 = 2200 is past 1920, so it is false there.
    const TRect area = Rect(0, 0, 1000, 800);
    const struct {
        const char* What;
        qv::TPlacementState Window;
        const char* Entry;
    } cases[] = {
        // clang-format off
        {"normal",              {wsNormal, Bounds(100, 50, 400, 300), true},
            "State=0|OffsetX=-200|OffsetY=-200|Width=400|Height=300|Fit=true|Limited=true"},
        {"maximised keeps its restored rectangle", {wsMaximized, Bounds(100, 50, 400, 300), false},
            "State=2|OffsetX=-200|OffsetY=-200|Width=400|Height=300|Fit=true|Limited=false"},
        {"minimised is stored normal", {wsMinimized, Bounds(300, 250, 400, 300), true},
            "State=0|OffsetX=0|OffsetY=0|Width=400|Height=300|Fit=true|Limited=true"},
        {"covering the area exactly", {wsNormal, area, true}, "State=2"},
        {"partly off the monitor", {wsNormal, Bounds(1800, 50, 400, 300), true},
            "State=0|OffsetX=1500|OffsetY=-200|Width=400|Height=300|Fit=false|Limited=true"},
        // clang-format on
    };
    for (const auto& c : cases) {
        TParameters entry;
        qv::SavePlacement(c.Window, area, OneScreen, entry);
        EXPECT_EQ(qv::JoinEntry(entry), QString::fromLatin1(c.Entry)) << c.What;
    }
}

TEST(Placement, SavingKeepsTheEntrysOtherLines)
{
    // A window that now covers its area writes "State" 2 alone: what the
    // controls wrote and the offsets of the last normal close stay.
    TParameters entry = Entry(u"State=0|OffsetX=-200|OffsetY=-200|Lista.Kolumny=3"_qs);
    // The entry is updated in place, not rebuilt. Clearing it first would lose Lista.Kolumny,
    // which SavePlacement does not write itself.
    qv::SavePlacement({wsNormal, Rect(0, 0, 1000, 800), true}, Rect(0, 0, 1000, 800), OneScreen, entry);
    EXPECT_EQ(qv::JoinEntry(entry), u"State=2|OffsetX=-200|OffsetY=-200|Lista.Kolumny=3"_qs);
}

TEST(Placement, WhereAWindowComesBack)
{
    // Each variant below is the sizeable window with one field changed, so a different result can
    // be put down to that field. Centred, the current 200 by 100 lands at ((1000 - 200) / 2, (800
    // - 100) / 2) = (400, 350); with the stored 400 by 300 the centre position is (300, 250), and
    // offsets of -200 give (100, 50).
    const TRect area = Rect(0, 0, 1000, 800);
    qv::TPlacementInput sizeable;
    sizeable.Current = {0, 0, 200, 100};
    sizeable.Sizeable = true;
    qv::TPlacementInput dialog = sizeable;
    dialog.Sizeable = false;
    qv::TPlacementInput centred = sizeable;
    centred.Designed = false;
    qv::TPlacementInput noMax = sizeable;
    noMax.MaximizeIcon = false;
    qv::TPlacementInput modeless = sizeable;
    modeless.Modeless = true;
    qv::TPlacementInput defMax = sizeable;
    defMax.DefWindowState = wsMaximized;
    qv::TPlacementInput noStore = sizeable;
    noStore.AutoConfig = false;

    // An empty state means that the window's state is to be left as it is, which is not the same
    // as wsNormal.
    const auto none = std::optional<TWindowState>();
    const struct {
        const char* What;
        const char* Entry;
        qv::TPlacementInput Window;
        TGranice Bounds;
        std::optional<TWindowState> State;
        bool Limited;
    } cases[] = {
        // clang-format off
        {"stored size moved by the offsets", "State=0|OffsetX=-200|OffsetY=-200|Width=400|Height=300", sizeable,
            {100, 50, 400, 300}, wsNormal, true},
        {"fixed border: the designed size",  "State=0|OffsetX=-200|OffsetY=-200|Width=400|Height=300", dialog,
            {200, 150, 200, 100}, wsNormal, true},
        {"not designed: centred, offsets ignored", "State=0|OffsetX=-200|OffsetY=-200", centred,
            {400, 350, 200, 100}, wsNormal, true},
        {"one offset alone is not used",     "OffsetX=-200|Width=400|Height=300", sizeable,
            {400, 350, 200, 100}, wsNormal, true},
        {"empty store: centred, normal",     "", sizeable, {400, 350, 200, 100}, wsNormal, true},
        {"maximised when it may",            "State=2", sizeable, {400, 350, 200, 100}, wsMaximized, true},
        {"no maximise icon: left alone",     "State=2", noMax, {400, 350, 200, 100}, none, true},
        {"fixed border: left alone",         "State=2", dialog, {400, 350, 200, 100}, none, true},
        {"the default state without one",    "", defMax, {400, 350, 200, 100}, wsMaximized, true},
        {"limit read from the store",        "Limited=false", sizeable, {400, 350, 200, 100}, wsNormal, false},
        {"never limited when modeless",      "Limited=true", modeless, {400, 350, 200, 100}, wsNormal, false},
        {"kept on the monitor",              "OffsetX=5000|OffsetY=-5000", sizeable, {1720, 0, 200, 100}, wsNormal, true},
        {"without the store: centred only",  "State=2|OffsetX=-200|OffsetY=-200|Limited=false", noStore,
            {400, 350, 200, 100}, none, true},
        {"malformed values give defaults",   "State=x|OffsetX=1|OffsetY=y|Width=?", sizeable,
            {400, 350, 200, 100}, wsNormal, true},
        // clang-format on
    };
    for (const auto& c : cases) {
        // Offsets count only as a pair: if one is absent or malformed, the other is ignored too
        // and the window is centred. The monitor clamp comes last, so 400 + 5000 ends at 1920 -
        // 200 = 1720.
        const qv::TPlacementResult r = qv::RestorePlacement(Entry(QString::fromLatin1(c.Entry)), area, c.Window, OneScreen);
        EXPECT_EQ(r.Bounds, c.Bounds) << c.What;
        EXPECT_EQ(r.State, c.State) << c.What;
        EXPECT_EQ(r.Limited, c.Limited) << c.What;
    }
}

// The offset and its restore share one rounding: a window larger than its
// work-area window by an odd number of pixels comes back to the pixel.
TEST(Placement, ARoundTripLandsOnTheSamePixel)
{
    const struct {
        TRect Area;
        TRect Window;
    } cases[] = {
        {Bounds(500, 400, 300, 200), Bounds(490, 395, 301, 201)},  // one pixel larger each way
        {Bounds(500, 400, 300, 200), Bounds(480, 380, 333, 255)},
        {Bounds(500, 400, 301, 201), Bounds(505, 407, 100, 50)},   // smaller, odd room
        {Bounds(-700, 100, 640, 480), Bounds(-800, 120, 641, 479)},
    };
    // One monitor reaching far to both sides, negative coordinates included, keeps the clamp out
    // of play, so a difference of a pixel can only come from the rounding.
    const std::vector<TMonitor> wide{Monitor(Rect(-1920, 0, 1920, 1080), Rect(-1920, 0, 1920, 1080))};
    for (const auto& c : cases) {
        TParameters entry;
        qv::SavePlacement({wsNormal, c.Window, true}, c.Area, wide, entry);
        qv::TPlacementInput in;
        // A size found in none of the cases: the window's own width and height have to come from
        // the entry, which is used only because Sizeable is set.
        in.Current = {0, 0, 10, 10};
        in.Sizeable = true;
        const qv::TPlacementResult r = qv::RestorePlacement(entry, c.Area, in, wide);
        EXPECT_EQ(ProstokatNaGranice(r.Bounds), c.Window) << qv::JoinEntry(entry).toStdString();
    }
}

TEST(Placement, LimitedMaximize)
{
    // A form exactly as large as the work-area window still gets its rectangle; one pixel more in
    // either direction gives no rectangle at all. The same empty result comes when the limit is
    // off or there is no work-area window.
    const std::optional<TRect> work = Bounds(100, 100, 800, 600);
    EXPECT_EQ(qv::LimitedMaximizeRect(true, work, 800, 600), work);
    EXPECT_EQ(qv::LimitedMaximizeRect(true, work, 400, 300), work);
    EXPECT_EQ(qv::LimitedMaximizeRect(true, work, 801, 300), std::nullopt);  // the form is wider
    EXPECT_EQ(qv::LimitedMaximizeRect(true, work, 400, 601), std::nullopt);
    EXPECT_EQ(qv::LimitedMaximizeRect(false, work, 400, 300), std::nullopt);
    EXPECT_EQ(qv::LimitedMaximizeRect(true, std::nullopt, 400, 300), std::nullopt);
}
