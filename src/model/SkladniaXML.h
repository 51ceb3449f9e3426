// The XML documents' own layer below the objects: the dialect and encoding
// choices, text to and from the bytes of an encoding, the stylesheet line,
// and the token-level reads of the reader (prolog, attribute values,
// comments, DOCTYPE, instructions, CDATA).
#pragma once

#include "KodowanieTekstu.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <functional>

class TQVXMLParser;
class TOdczytywaczXML;

enum TTypZapisuXML : uint8_t { tzxDomyslny, tzxWierszowy, tzxStandard, tzxCelina, tzxOSOZ, tzxECS };

// Undecodable bytes of a UTF-8 document: set p_Obsluzone and give the text
// in p_Zamiennik, or leave it and the read fails.
using TBlednyUTF8Event = std::function<void(TOdczytywaczXML& p_Odczytywacz, const QByteArray& p_Bajty,
                                            bool& p_Obsluzone, QString& p_Zamiennik)>;

namespace qv {

// The dialect a writer or reader works in (tzxDomyslny is tzxStandard).
inline TTypZapisuXML RzeczywistyTypZapisuXML(TTypZapisuXML p_Typ) { return p_Typ == tzxDomyslny ? tzxStandard : p_Typ; }
// Booleans as "1"/"0", item numbers, control characters dropped.
inline bool JestDialektemCeliny(TTypZapisuXML p_Typ)
{
    return p_Typ == tzxCelina || p_Typ == tzxOSOZ || p_Typ == tzxECS;
}
// The item-number attribute of the dialect ("PozId", "ItemId"), or none.
QByteArray AtrybutPozycjiXML(TTypZapisuXML p_Typ);

// The code page a document of the encoding is written in (none: UTF-8) and
// the one its 8-bit bytes are read in.
uint16_t StronaKodowaZapisuXML(TTypKodowaniaXML p_Kodowanie);
uint16_t StronaKodowaOdczytuXML(TTypKodowaniaXML p_Kodowanie);

// Text as bytes of the document's encoding; a character the code page lacks
// becomes "?".
QByteArray TekstWKodowaniuXML(const QString& p_Tekst, TTypKodowaniaXML p_Kodowanie);
// Code page 1250 bytes as bytes of the document's encoding: UTF-8 and
// ISO-8859-2 are converted, the other pages take them as they are.
QByteArray AnsiWKodowaniuXML(const QByteArray& p_Tekst, TTypKodowaniaXML p_Kodowanie);

// Strict UTF-8: false (and nothing in p_Wynik) for bytes that are not UTF-8.
bool DekodujUTF8(QByteArrayView p_Bajty, QString& p_Wynik);
// Bytes of the document to text: UTF-8 strictly (false when invalid), the
// 8-bit pages by their table.
bool TekstZKodowaniaXML(QByteArrayView p_Bajty, TTypKodowaniaXML p_Kodowanie, QString& p_Wynik);

// The line that names the stylesheet (with its line break), or nothing for
// an empty name. A name that is not markup becomes an xml-stylesheet
// instruction referring to a file:// address unless it already is one.
QByteArray LiniaSzablonuXSL(const QString& p_Szablon);

// ---- token-level reads of the reader

// The prolog: a UTF-8 byte-order mark or other bytes before the first "<"
// are passed over (a UTF-16 mark is refused), comments, DOCTYPE and
// instructions are skipped, and the declaration's encoding replaces
// p_Kodowanie. Stops with the root element's name as the current token; an
// encoding still undecided is UTF-8.
TTypKodowaniaXML WczytajNaglowekXML(TQVXMLParser& p_Parser, TTypKodowaniaXML p_Kodowanie);

// With "<" and "!" read: a CDATA section (true, its content in p_CDATA), or
// a comment or DOCTYPE (with its internal subset) passed over. The closing
// ">" is then the current token.
bool CzytajPoWykrzykniku(TQVXMLParser& p_Parser, QByteArray& p_CDATA);
// With "<" and "?" read: the instruction's text up to "?>"; its ">" is then
// the current token.
QByteArray WczytajInstrPrzetwarzania(TQVXMLParser& p_Parser);

// With "=" the current token: the attribute's value (double or single
// quotes) as the document's bytes, line breaks within it dropped; the current
// token is then the one after the value.
QByteArray WczytajWartoscAtrybutu(TQVXMLParser& p_Parser);

}  // namespace qv
