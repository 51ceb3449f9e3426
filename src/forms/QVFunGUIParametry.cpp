/*
 * Stores numbers and Booleans as text under a name and parses them again on reading, so each typed
 * setter relies on its getter accepting the same form. A value that does not parse yields the
 * caller's default.
 */
#include "QVFunGUIParametry.h"

#include "SysUtils.h"

void TParameters::SetInteger(const QString& nazwa, int32_t value) { SetValues(nazwa, IntToStr(value)); }

void TParameters::SetDouble(const QString& nazwa, double value) { SetValues(nazwa, FloatToStr(value)); }

void TParameters::SetBoolean(const QString& nazwa, bool value)
{
    SetValues(nazwa, value ? QStringLiteral("true") : QStringLiteral("false"));
}

int32_t TParameters::GetInteger(const QString& Nazwa, int32_t DefWartosc) const
{
    return StrToIntDef(Values(Nazwa), DefWartosc);
}

double TParameters::GetDouble(const QString& Nazwa, double DefWartosc) const
{
    // Left unset on purpose: it is read only when the parse succeeded.
    double wartosc;
    return TryStrToFloat(Values(Nazwa), wartosc) ? wartosc : DefWartosc;
}

bool TParameters::GetBoolean(const QString& Nazwa, bool DefWartosc) const
{
    const QString wartosc = Values(Nazwa);
    if (wartosc.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
    if (wartosc.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    return DefWartosc;
}

// Takes no default, so a caller can tell an unreadable value from a stored number.
bool TParameters::Odczytano(const QString& Nazwa, int32_t& Wartosc) const
{
    return TryStrToInt(Values(Nazwa), Wartosc);
}
