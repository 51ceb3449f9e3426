/*
 * Defines the descriptors of the configuration classes and gives tests two helpers: a comparison
 * that prints both objects on failure, and one call that makes the classes and both document forms
 * ready for use.
 */
#include "KonfiguracjaTestowa.h"

#include "FormaJSON.h"
#include "FormaXML.h"
#include "ObiektyTestowe.h"

QV_DEFINICJA_KLASY(TOpcjeProxyFTP, "Testy", QV_TABELA_POL(TOpcjeProxyFTP_POLA));
QV_DEFINICJA_KLASY(TOpcjeLogowFTP, "Testy", QV_TABELA_POL(TOpcjeLogowFTP_POLA));
QV_DEFINICJA_KLASY(TKonfigDalkom, "Testy", QV_TABELA_POL(TKonfigDalkom_POLA));
// A list has no field table of its own here; it names the class of its elements instead.
QV_DEFINICJA_KLASY(TListaKonfigDalkom, "Testy", &TKonfigDalkom::Klasa);
QV_DEFINICJA_KLASY(TOpcjeGlowneDalkom, "Testy", QV_TABELA_POL(TOpcjeGlowneDalkom_POLA));
QV_DEFINICJA_KLASY(TTestTresc, "Testy", QV_TABELA_POL(TTestTresc_POLA));

QString TTestTresc::TKlasa::MaskaZapisuPolaNr(int16_t NrPola) const
{
    // Field 3 is Kod; an empty string is returned for the other fields.
    return NrPola == 3 ? QStringLiteral("#0000") : QString();
}

namespace qv::test {

::testing::AssertionResult TeSameDane(const TObiektBazowy& a, const TObiektBazowy& b)
{
    // Zero means equal, so the JSON texts are built only for a failure message.
    if (a.PorownajZObiektem(&b, rpBezChwilowych, rlRozmLiterWazny, 0, tprRefJakoSciezki) == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a.ZapiszWStringuJSON().constData() << "\n<>\n"
                                         << b.ZapiszWStringuJSON().constData();
}

void RejestrujKonfiguracjeTestowa()
{
    RejestrujObiektyTestowe();
    InicjujFormeXML();
    InicjujFormeJSON();
    DajJadroKlas()->RejestrujKlasy({&TOpcjeProxyFTP::Klasa, &TOpcjeLogowFTP::Klasa, &TKonfigDalkom::Klasa,
                                    &TListaKonfigDalkom::Klasa, &TOpcjeGlowneDalkom::Klasa, &TTestTresc::Klasa});
}

}  // namespace qv::test
