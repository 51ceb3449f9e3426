/*
 * Computes where a window opens and what is stored of it when it closes. SavePlacement writes the
 * window's distance from the centred position, and RestorePlacement adds that distance to a
 * freshly centred position, so the place follows the area if it has moved or changed size. Both
 * rely on CentredStart for the same rounding. RestorePlacement passes its bounds through
 * KeepOnMonitor, which picks its monitor with NearestMonitor.
 */
#include "QVFormPolozenie.h"

#include "QVFunGUIParametry.h"

#include <algorithm>
#include <climits>

namespace qv {

namespace {

// Plain division rounds towards zero, so negative values need their own branch: 5 gives 2, and -5
// gives -((5 + 1) / 2) = -3.
int FloorHalf(int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

int64_t DistanceSq(const TRect& r, int x, int y)
{
    // Right and Bottom lie just outside the rectangle, so a point at x == Right is already 1 away.
    // The 64-bit type keeps the squares from overflowing.
    const int64_t dx = x < r.Left ? r.Left - x : (x >= r.Right ? x - r.Right + 1 : 0);
    const int64_t dy = y < r.Top ? r.Top - y : (y >= r.Bottom ? y - r.Bottom + 1 : 0);
    return dx * dx + dy * dy;
}

// Offset of a window's centre from the area's centre on one axis.
int StoredOffset(int start, int size, int areaStart, int areaSize)
{
    return start - CentredStart(areaStart, areaSize, size);
}

}  // namespace

int CentredStart(int areaStart, int areaSize, int size) { return areaStart + FloorHalf(areaSize - size); }

TMonitor NearestMonitor(const std::vector<TMonitor>& monitors, const TRect& r)
{
    if (monitors.empty()) return {};
    const TMonitor* best = nullptr;
    int64_t bestArea = 0;
    for (const TMonitor& m : monitors) {
        const int64_t w = int64_t{std::min(r.Right, m.BoundsRect.Right)} - std::max(r.Left, m.BoundsRect.Left);
        const int64_t h = int64_t{std::min(r.Bottom, m.BoundsRect.Bottom)} - std::max(r.Top, m.BoundsRect.Top);
        // Both sides are tested because two negative ones would multiply to a positive area. The
        // strict comparison lets the earlier monitor win a tie.
        if (w > 0 && h > 0 && w * h > bestArea) best = &m, bestArea = w * h;
    }
    if (best) return *best;
    const int cx = r.Left + r.Width() / 2, cy = r.Top + r.Height() / 2;
    best = &monitors.front();
    int64_t bestD = INT64_MAX;
    for (const TMonitor& m : monitors)
        if (const int64_t d = DistanceSq(m.BoundsRect, cx, cy); d < bestD) best = &m, bestD = d;
    return *best;
}

TGranice KeepOnMonitor(const std::vector<TMonitor>& monitors, TGranice bounds)
{
    if (monitors.empty()) return bounds;
    const TRect a = NearestMonitor(monitors, ProstokatNaGranice(bounds)).WorkareaRect;
    // With an area of 0 to 1920, start 1800 and size 400 end at 2200, so the start moves back to
    // 1520. The size is cut first; otherwise the last step could push the start before the area.
    auto fit = [](int& start, int& size, int areaStart, int areaSize) {
        if (size > areaSize) {
            size = areaSize;
            start = areaStart;
        }
        if (start < areaStart) start = areaStart;
        if (start + size > areaStart + areaSize) start = areaStart + areaSize - size;
    };
    fit(bounds.Left, bounds.Width, a.Left, a.Width());
    fit(bounds.Top, bounds.Height, a.Top, a.Height());
    return bounds;
}

void SavePlacement(const TPlacementState& window, const TRect& area, const std::vector<TMonitor>& monitors,
                   TParameters& entry)
{
    const TRect& n = window.Normal;
    // Such a window looks maximised and is stored so. The other keys are not written, so values
    // from an earlier save remain in the entry.
    if (window.State == wsNormal && n == area) {
        entry.SetInteger(u"State"_qs, 2);
        return;
    }
    entry.SetInteger(u"State"_qs, window.State == wsMaximized ? 2 : 0);
    entry.SetInteger(u"OffsetX"_qs, StoredOffset(n.Left, n.Width(), area.Left, area.Width()));
    entry.SetInteger(u"OffsetY"_qs, StoredOffset(n.Top, n.Height(), area.Top, area.Height()));
    entry.SetInteger(u"Width"_qs, n.Width());
    entry.SetInteger(u"Height"_qs, n.Height());
    entry.SetBoolean(u"Fit"_qs, !monitors.empty() && CzyProstokatWewnatrz(n, NearestMonitor(monitors, n).WorkareaRect));
    entry.SetBoolean(u"Limited"_qs, window.Limited);
}

TPlacementResult RestorePlacement(const TParameters& entry, const TRect& area, const TPlacementInput& window,
                                  const std::vector<TMonitor>& monitors)
{
    TPlacementResult r;
    auto centred = [&](int w, int h) {
        return TGranice{CentredStart(area.Left, area.Width(), w), CentredStart(area.Top, area.Height(), h), w, h};
    };
    if (!window.AutoConfig) {
        r.Bounds = KeepOnMonitor(monitors, centred(window.Current.Width, window.Current.Height));
        r.Limited = !window.Modeless;
        return r;
    }
    // State 1 matches neither test at the end, so r.State stays unset and the caller's window
    // state is left alone.
    const int state = entry.GetInteger(u"State"_qs, window.DefWindowState == wsMaximized ? 2 : (window.DefWindowState == wsMinimized ? 1 : 0));
    int w = window.Current.Width, h = window.Current.Height;
    if (window.Sizeable) {
        w = entry.GetInteger(u"Width"_qs, w);
        h = entry.GetInteger(u"Height"_qs, h);
    }
    int32_t dx = 0, dy = 0;
    // Both offsets must be readable. In an area of 0 to 1000 a width of 600 centres at 200, so a
    // stored offset of 50 gives Left 250. Without them the stored size is ignored too.
    if (window.Designed && entry.Odczytano(u"OffsetX"_qs, dx) && entry.Odczytano(u"OffsetY"_qs, dy)) {
        TGranice b = centred(w, h);
        b.Left += dx;
        b.Top += dy;
        r.Bounds = KeepOnMonitor(monitors, b);
    } else {
        r.Bounds = KeepOnMonitor(monitors, centred(window.Current.Width, window.Current.Height));
    }
    r.Limited = !window.Modeless && entry.GetBoolean(u"Limited"_qs, true);
    if (state == 0) r.State = wsNormal;
    if (state == 2 && window.MaximizeIcon && window.Sizeable) r.State = wsMaximized;
    return r;
}

QString JoinEntry(const TParameters& entry)
{
    QStringList lines;
    // A line must not itself contain "|", or SplitEntry would return it as two.
    for (int i = 0; i < entry.Count(); ++i) lines << entry.Get(i);
    return lines.join(u'|');
}

void SplitEntry(const QString& value, TParameters& entry)
{
    entry.Clear();
    // Splitting an empty string yields one empty part, which would add a blank line to the entry.
    if (value.isEmpty()) return;
    for (const QString& line : value.split(u'|')) entry.Add(line);
}

std::optional<TRect> LimitedMaximizeRect(bool limited, const std::optional<TRect>& workWindow, int width, int height)
{
    // Equal sizes pass; a work window smaller in either direction gives no rectangle.
    if (!limited || !workWindow || workWindow->Width() < width || workWindow->Height() < height) return std::nullopt;
    return workWindow;
}

}  // namespace qv
