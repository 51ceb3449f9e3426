// Conversions between text (UTF-16) and 8-bit strings of a code page, with a
// strict and a lenient conversion to the system's code page 1250.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// The bytes up to the first zero, in the given code page.
QString KonwertujPCharNaUnicode(const char* bytes, uint16_t codePage);
// All bytes, in the given code page.
QString KonwertujAnsiNaUnicode(const QByteArray& text, uint16_t codePage);
// Text to the code page. Composes letters with their combining marks, drops
// marks that cannot be composed, falls back to the base letter, else writes
// the first byte of the substitute and reports it in substituted.
QByteArray KonwertujUnicodeNaAnsiZKontrola(const QString& text, uint16_t codePage, const QByteArray& substitute,
                                           bool& substituted);
QByteArray KonwertujUnicodeNaAnsi(const QString& text, uint16_t codePage, const QByteArray& substitute);
QByteArray KonwertujAnsiNaUTF8(const QByteArray& text, uint16_t codePage);
QString KonwertujWideStringNaUnicode(const QString& text);
// Bytes of code page 1250; none give an empty text.
QString KonwertujPolskiAnsiNaUnicode(const QByteArray& text);
// Lenient: characters 1250 lacks become the substitute, reported in substituted.
QByteArray KonwertujNaPolskiAnsiZZamiennikiem(const QString& text, QChar substitute, bool& substituted);
// Strict: fails with "PolskiAnsi: błąd konwersji tekstu (defused):\r" and the text.
QByteArray KonwertujNaPolskiAnsi(const QString& text);
