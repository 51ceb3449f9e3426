// The list grid control worked with the mouse as a person works it: events
// sent to its rows' area (the viewport), in that area's coordinates.
#pragma once

#include "QVListaGrid.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

namespace qv::test {

inline void MyszNaGridzie(TQVListGrid* p_Grid, QEvent::Type p_Typ, QPoint p_Punkt, Qt::MouseButton p_Przycisk,
                          Qt::MouseButtons p_Przyciski, Qt::KeyboardModifiers p_Klawisze = {})
{
    QMouseEvent e(p_Typ, p_Punkt, p_Grid->viewport()->mapToGlobal(p_Punkt), p_Przycisk, p_Przyciski, p_Klawisze);
    QApplication::sendEvent(p_Grid->viewport(), &e);
}

// A press, a first step of six pixels towards the target, the target, the
// release.
inline void PrzeciagnijNaGridzie(TQVListGrid* p_Grid, QPoint p_Z, QPoint p_Na)
{
    MyszNaGridzie(p_Grid, QEvent::MouseButtonPress, p_Z, Qt::LeftButton, Qt::LeftButton);
    MyszNaGridzie(p_Grid, QEvent::MouseMove, p_Z + QPoint(p_Na.x() < p_Z.x() ? -6 : 6, 1), Qt::NoButton,
                  Qt::LeftButton);
    MyszNaGridzie(p_Grid, QEvent::MouseMove, p_Na, Qt::NoButton, Qt::LeftButton);
    MyszNaGridzie(p_Grid, QEvent::MouseButtonRelease, p_Na, Qt::LeftButton, Qt::NoButton);
}

// A right click: the press, then the context menu it asks for (the menu up,
// or none).
inline QMenu* PrawyKlikNaGridzie(TQVListGrid* p_Grid, QPoint p_Punkt)
{
    if (QWidget* m = QApplication::activePopupWidget()) m->close();
    MyszNaGridzie(p_Grid, QEvent::MouseButtonPress, p_Punkt, Qt::RightButton, Qt::RightButton);
    MyszNaGridzie(p_Grid, QEvent::MouseButtonRelease, p_Punkt, Qt::RightButton, Qt::NoButton);
    QContextMenuEvent e(QContextMenuEvent::Mouse, p_Punkt, p_Grid->viewport()->mapToGlobal(p_Punkt));
    QApplication::sendEvent(p_Grid->viewport(), &e);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// The tool tip the rows' area shows at a point as the pointer rests there
// (empty: none).
inline QString PodpowiedzNaGridzie(TQVListGrid* p_Grid, QPoint p_Punkt)
{
    // A tip goes a moment after it is told to.
    QToolTip::hideText();
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
    QHelpEvent e(QEvent::ToolTip, p_Punkt, p_Grid->viewport()->mapToGlobal(p_Punkt));
    QApplication::sendEvent(p_Grid->viewport(), &e);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// The middle of the header of a data column.
inline QPoint NaglowekKolumny(TQVListGrid* p_Grid, int p_Kolumna)
{
    const TRect c = p_Grid->CellRect(p_Grid->TQVSpecGrid::FindCol(p_Kolumna), 0);
    return {(c.Left + c.Right) / 2, (c.Top + c.Bottom) / 2};
}

}  // namespace qv::test
