// The string lists in the XML and JSON document forms.
#include "FormaJSON.h"
#include "FormaXML.h"
#include "ListyWartosci.h"

void TListaTekstow::WykonajZapisXML(TStream&, TZapisywaczXML& p_Zapisywacz, const QByteArray& p_NazwaObiektu) const
{
    p_Zapisywacz.ZapiszListeString(Wartosc, p_NazwaObiektu);
}

bool TListaTekstow::WykonajOdczytXML(TStream&, TOdczytywaczXML& p_Odczytywacz, const QByteArray& p_NazwaObiektu)
{
    p_Odczytywacz.WczytajListeString(Wartosc, p_NazwaObiektu, dynamic_cast<TPoleWideStrList*>(this) != nullptr);
    return true;
}

void TListaTekstow::WykonajZapisJSON(TStream&, TZapisywaczJSON& p_Zapisywacz, bool p_ZapisanoTyp) const
{
    if (p_ZapisanoTyp) p_Zapisywacz.ZapiszPropValue();
    const int32_t ile = Wartosc.Count();
    p_Zapisywacz.ZapiszTxt("[");
    p_Zapisywacz.ZwiekszAkapit();
    if (ile > 1) p_Zapisywacz.NowaLinia();
    for (int32_t i = 0; i < ile; ++i) {
        if (i > 0) {
            p_Zapisywacz.ZapiszTxt(",");
            p_Zapisywacz.NowaLinia();
        }
        p_Zapisywacz.ZapiszTekst(Wartosc[i]);
    }
    p_Zapisywacz.ZmniejszAkapit();
    if (ile > 1) p_Zapisywacz.NowaLinia();
    p_Zapisywacz.ZapiszTxt("]");
}

bool TListaTekstow::WykonajOdczytJSON(TStream&, TOdczytywaczJSON& p_Odczytywacz, bool p_OdczytanoTyp)
{
    if (p_OdczytanoTyp) p_Odczytywacz.CzytajPropValue();
    TQVParser& parser = *p_Odczytywacz.Parser;
    if (parser.Token() != '[') parser.CharExpected('[');
    parser.NextToken();
    const bool cache = dynamic_cast<TPoleStrList*>(this) != nullptr;
    while (parser.Token() != ']') {
        parser.CheckToken(toWString);
        QString linia = p_Odczytywacz.WczytajTekst();
        if (cache) p_Odczytywacz.UzyjCache(linia);
        Wartosc.Add(linia);
        if (parser.Token() == ',') parser.NextToken();
    }
    parser.NextToken();
    return Wartosc.Count() > 0;
}
