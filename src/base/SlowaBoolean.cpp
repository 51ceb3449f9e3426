/*
 * Turns a text into a bool by comparing it with fixed words. The second parser tries the first and
 * then falls back to a whole number; both leave the caller's variable alone when they return
 * false.
 */
#include "SlowaBoolean.h"

#include "SysUtils.h"

namespace qv {
QString SlowoTak() { return QStringLiteral("Tak"); }
QString SlowoNie() { return QStringLiteral("Nie"); }
QByteArray SlowoTakAnsi() { return QByteArrayLiteral("Tak"); }
QByteArray SlowoNieAnsi() { return QByteArrayLiteral("Nie"); }
}  // namespace qv

bool SprobujTekstNaBoolean(const QString& p_Tekst, bool& p_Wartosc)
{
    auto jest = [&p_Tekst](const QString& slowo) { return p_Tekst.compare(slowo, Qt::CaseInsensitive) == 0; };
    // One-letter forms must be capitals: "T" is accepted, while "t" matches no later branch and
    // fails.
    if (p_Tekst.isEmpty())
        p_Wartosc = false;
    else if (p_Tekst == qv::SlowoTak().left(1) || p_Tekst == QLatin1String("1") || p_Tekst == QLatin1String("Y"))
        p_Wartosc = true;
    else if (p_Tekst == qv::SlowoNie().left(1) || p_Tekst == QLatin1String("0") || p_Tekst == QLatin1String("F"))
        p_Wartosc = false;
    else if (jest(QStringLiteral("true")) || jest(QStringLiteral("yes")) || jest(qv::SlowoTak()))
        p_Wartosc = true;
    else if (jest(QStringLiteral("false")) || jest(QStringLiteral("no")) || jest(qv::SlowoNie()))
        p_Wartosc = false;
    else
        return false;
    return true;
}

bool SprobujTekstNaBooleanLubLiczbe(const QString& p_Tekst, bool& p_Wartosc)
{
    if (SprobujTekstNaBoolean(p_Tekst, p_Wartosc)) return true;
    // An empty text was already taken as False above; "-5" gives True and "00" gives False.
    int64_t n = 0;
    if (!TryStrToInt64(p_Tekst, n)) return false;
    p_Wartosc = n != 0;
    return true;
}
