// Balloon hints: TDymek, dropped on a window, makes the application's hints
// speech bubbles (TOknoDymku): a rounded body with a tail aimed at the hinted
// spot, a bold header line before the first "|" of the hint, and the
// application's hint timing set from its properties. Also ZapiszTekstu,
// which writes a text to a file in code page 1250.
#pragma once

#include "Hints.h"

#include <array>

enum TTypeShowHint { tsLeftTop, tsRightTop, tsLeftBottom, tsRightBottom };

// The bubble's place: the rectangle the platform gives (below the mouse
// pointer) moves above or below the point, to its left or right, so that
// it stays on the screen; answers where the bubble stands.
TTypeShowHint UlozDymek(TRect& r, const TRect& screen);
// The tail triangle of the window's shape, in window pixels.
std::array<TPoint, 3> TrojkatOgonka(TTypeShowHint typ, int W, int H);
// The tail polygon painted beside the body (the last point is the first).
std::array<TPoint, 4> OgonekDymku(TTypeShowHint typ, const TRect& client, const TRect& body);
// The body: the client less 10 pixels at the tail's side.
TRect CialoDymku(TTypeShowHint typ, const TRect& client);

class TOknoDymku : public THintWindow {
    Q_OBJECT
public:
    explicit TOknoDymku(TComponent* AOwner = nullptr);
    TRect CalcHintRect(int MaxWidth, const QString& AHint) override;
    void ActivateHint(const TRect& Rect, const QString& AHint) override;
    void ReleaseHandle() override;

    TTypeShowHint TypeShowHint() const { return FTypeShowHint; }
    QString Naglowek() const { return FNaglowek; }
    QString TrescWide() const { return FTrescWide; }
    int WysNagl() const { return FWysNagl; }

protected:
    void Paint() override;

private:
    void Rozbierz(const QString& AHint);
    TTypeShowHint FTypeShowHint = tsRightTop;
    QString FNaglowek;
    QString FTrescWide;
    bool FWidoczne = false;
    TRect FOstObszar;
    int FWysNagl = 0;
};

// Every property is the process's, not the component's.
class TDymek : public TComponent {
public:
    // Makes the application's hint window a TOknoDymku.
    explicit TDymek(TComponent* AOwner);

    TColor GetBorderColor() const;
    void SetBorderColor(TColor v);
    TColor GetColor() const;
    void SetColor(TColor v);
    TFont& Font();
    void SetFont(const TFont& v);
    int GetHintWidth() const;
    void SetHintWidth(int v);
    int GetPause() const;
    void SetPause(int v);
    int GetShortPause() const;
    void SetShortPause(int v);
    int GetHidePause() const;
    void SetHidePause(int v);
};

// The unit's start: the hint font (Tahoma 8 pt, black, Central European),
// width 400, a black frame, the hint colour RGB 253,254,197. The end gives
// the hints back to the platform's windows.
void InicjujQVDymek();
void ZakonczQVDymek();

// Writes the text in code page 1250 (no byte-order mark, no terminator) to
// a new file, replacing one that is there; false when a character has no
// code in 1250 (then no file is made) or the file cannot be written.
bool ZapiszTekstu(const QString& p_Tekst, const QString& p_NazwaPliku);
