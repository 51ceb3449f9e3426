// Escaping of text for XML and JSON and back, the XML encoding names, and the
// fast decimal texts of the writers.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

enum TTypKodowaniaXML : uint8_t { tkxDomyslny, tkxWin1250, tkxUTF8, tkxISO88592, tkxWin1251, tkxISO88591 };

// Bytes already in the document's encoding; bytes of 128 and above are copied.
// Znormalizowany: apostrophe and ">" stay, references in hexadecimal (&#xD;).
// BezSterujacych: control bytes other than TAB and LF are dropped.
QByteArray KodujTekstXML(const QByteArray& p_Tekst, bool Znormalizowany, bool BezSterujacych);
// Resolves character references (above U+FFFF as surrogate pairs) and the five
// named entities; other entities stay as written. A malformed reference raises
// QVException "Nieprawidłowa stała tekstowa".
QString DekodujTekstXML(const QString& p_Tekst);
QByteArray KodujTekstJSON(const QByteArray& p_Tekst);
QString DekodujTekstJSON(const QString& p_Tekst);

QByteArray NazwaKodowaniaXML(TTypKodowaniaXML p_Kodowanie);
// The encoding whose name equals p_Nazwa in any letter case; tkxDomyslny when none.
TTypKodowaniaXML KodowanieXMLWgNazwy(const QByteArray& p_Nazwa);

// The platform's decimal text of the value, as 8-bit text.
QByteArray IntegerNaTekstAnsi(int32_t p_Wartosc);
QByteArray Int64NaTekstAnsi(int64_t p_Wartosc);
