// Call stacks for tracing: captured as raw data, formatted as text lines.
#pragma once

#include "StringList.h"

#include <QByteArray>
#include <QString>
#include <functional>

// One frame of a resolved call stack.
struct TRamkaStosu {
    QString Modul;      // file name of the module
    QString Jednostka;  // source unit, "?" when the module carries no such information
    QString Linia;      // line within the routine, empty when unknown
    QString Procedura;  // demangled routine name, "?" when unknown
};

// Keeps the frames for which it answers true.
using TFiltrStosu = std::function<bool(int indeks, const TRamkaStosu& ramka)>;

// The caller's call stack as raw data: a 32-bit frame count, then the
// 8-byte return address of each frame, innermost first.
QByteArray DajStosWywolan();
// One line per frame: the module's name when it differs from the previous
// frame's (else a blank), a blank, the unit padded to the longest unit + 1,
// the line number padded on the left, a blank and the routine. Without raw
// data the lines are the current call stack's text.
void FormatujStosWywolan(const QByteArray& surowy, TStringList& linie, const TFiltrStosu& filtr = {});
