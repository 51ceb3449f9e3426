// The insert-position tip shown while a grid column is dragged: two arrows,
// one above and one below the place where the column would go, in a small
// window that never takes the activation. And the library's seven mouse
// cursors, which the unit puts into the screen's cursor table at start-up.
#pragma once

#include "Forms.h"

#include <QCursor>
#include <QImage>
#include <QPointer>

class TInsertTipWnd : public TForm {
    Q_OBJECT
public:
    explicit TInsertTipWnd(TComponent* AOwner);

    // The control whose client coordinates ShowAt takes (screen coordinates
    // without one, or once it is gone).
    void Init(TWinControl* p_Control);
    // An empty rectangle (0, 0, 0, 0) hides the tip. Otherwise the tip goes
    // to the rectangle's top-left corner (x - 6, y - 10 on the screen), as
    // high as the rectangle and 20 more, shown without taking the
    // activation and kept beneath the window being dragged.
    void ShowAt(const TRect& p_Rect, QWidget* p_MovingWnd);
    bool Shown() const { return FShown; }

    // The arrows, 11 × 9, on a transparent ground.
    const QImage& ImgDown() const { return FImgDown; }
    const QImage& ImgUp() const { return FImgUp; }

    static constexpr int Szerokosc = 11;
    static constexpr int WysokoscStrzalki = 9;

protected:
    void CreateParams(TCreateParams& Params) override;
    void paintEvent(QPaintEvent* e) override;

private:
    QPointer<QWidget> FSource;
    bool FShown = false;
    QImage FImgDown;  // at the top, pointing down at the place
    QImage FImgUp;    // at the bottom, pointing up at it
};

namespace qv {

// The library's cursors, by their numbers in the screen's cursor table.
enum : TCursor {
    crRaczka = 1,  // an open hand
    crChwyt = 2,   // a hand that grips
    crLupka = 3,   // a magnifying glass
    crPalec = 4,   // a pointing finger
    crZakres = 5,  // an arrow with a range
    crZakaz = 6,   // no entry
    crUsun = 7,    // an arrow with a cross: remove
};
// The picture (32 × 32, transparent ground) and the hot spot of cursor
// 1..7; a null image for other numbers.
QImage LibraryCursorImage(TCursor p_Cursor, QPoint* p_HotSpot = nullptr);
// Cursor 1..7 as a cursor with its hot spot.
QCursor LibraryCursor(TCursor p_Cursor);
// Puts the seven cursors into the screen's cursor table.
void InstallLibraryCursors();

}  // namespace qv
