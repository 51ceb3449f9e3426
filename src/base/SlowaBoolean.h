// The Boolean words and the one parser of Boolean texts, shared by the
// INI switches of the base library and the object model.
#pragma once

#include <QByteArray>
#include <QString>

namespace qv {
QString SlowoTak();  // "Tak", the True word
QString SlowoNie();  // "Nie", the False word
QByteArray SlowoTakAnsi();
QByteArray SlowoNieAnsi();
}  // namespace qv

// "T"/"N" (the words' first letters), "1"/"0", "Y"/"F", and true/yes/tak,
// false/no/nie in any letter case; false for any other text (an empty text
// is False).
bool SprobujTekstNaBoolean(const QString& p_Tekst, bool& p_Wartosc);
// The same, and any whole number (non-zero is True).
bool SprobujTekstNaBooleanLubLiczbe(const QString& p_Tekst, bool& p_Wartosc);
