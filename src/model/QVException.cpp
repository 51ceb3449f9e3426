/*
 * Completes the messages of the object model's exceptions and throws them, with identifiers
 * written by TekstGUID, while PoprawBladUtworzeniaPliku only edits the exception it is given.
 */
#include "QVException.h"

#include "SysUtils.h"

void ZglosWyjatek(const QString& p_Komunikat) { throw QVException(p_Komunikat); }

void ZglosWyjatekFmt(const QString& p_Format, const TArrayOfConst& p_Argumenty)
{
    throw QVException(Format(p_Format, p_Argumenty));
}

void ZglosBrakInterfejsu(const QUuid& p_IID, const QString& p_Komunikat)
{
    const QString guid = qv::TekstGUID(p_IID);
    if (p_Komunikat.isEmpty()) throw QVException(QStringLiteral("brak interfejsu ") + guid);
    QString msg = p_Komunikat;
    if (!msg.contains(QLatin1String("%s"))) msg += QLatin1String(" %s");
    // The append above guarantees that indexOf finds a place. Just the first "%s" is replaced;
    // later ones stay in the text.
    msg.replace(msg.indexOf(QLatin1String("%s")), 2, guid);
    throw QVException(msg);
}

void PoprawBladUtworzeniaPliku(Exception& p_Wyjatek)
{
    const qsizetype quote = p_Wyjatek.Message().indexOf(QLatin1Char('"'));
    if (quote >= 0) p_Wyjatek.SetMessage(QStringLiteral("Błąd utworzenia pliku") + p_Wyjatek.Message().mid(quote));
}

namespace qv {

void BladZakresu() { throw ERangeError(QStringLiteral("Range check error")); }

QString TekstGUID(const QUuid& p_IID) { return p_IID.toString(QUuid::WithBraces).toUpper(); }

}  // namespace qv
