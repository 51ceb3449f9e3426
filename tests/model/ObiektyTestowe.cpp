/*
 * Defines the fixture's classes, overrides what TTestObiekt says about some of its fields, and
 * registers the classes together with their base classes in the kernel. Classes with fields are
 * defined with a field table, the three list classes with the class of their elements.
 * RejestrujObiektyTestowe hands the kernel the addresses of the same Klasa objects that these
 * definitions name.
 */
#include "ObiektyTestowe.h"
#include "ListyWartosci.h"

#include "QVFunUzytkowe.h"

QV_DEFINICJA_KLASY(TTestPod, "Testy", QV_TABELA_POL(TTestPod_POLA));
QV_DEFINICJA_KLASY(TTestObiekt, "Testy", QV_TABELA_POL(TTestObiekt_POLA));
QV_DEFINICJA_KLASY(TTestObiekt2, "Testy", QV_TABELA_POL(TTestObiekt2_POLA));
QV_DEFINICJA_KLASY(TTestObiektITS, "Testy", QV_TABELA_POL(TTestObiektITS_POLA));
QV_DEFINICJA_KLASY(TTestObiektTS, "Testy", QV_TABELA_POL(TTestObiektTS_POLA));
QV_DEFINICJA_KLASY(TListaTest, "Testy", &TTestObiekt::Klasa);
QV_DEFINICJA_KLASY(TListaTest2, "Testy", &TTestObiekt2::Klasa);
QV_DEFINICJA_KLASY(TListaPod, "Testy", &TTestPod::Klasa);

int32_t TTestObiekt::TKlasa::RozmPolaNr(int16_t NrPola) const
{
    // Field 0 gets the length 5, the other numbers go to the base class.
    return NrPola == 0 ? 5 : TObiekt::TKlasa::RozmPolaNr(NrPola);
}

QString TTestObiekt::TKlasa::PoprzNazwaPolaNr(int16_t NrPola) const
{
    return NrPola == 1 ? QStringLiteral("Numer") : QString();
}

int16_t TTestObiekt::TKlasa::NrPolaOPoprzNazwie(const QString& NazwaPola) const
{
    // The reverse of PoprzNazwaPolaNr: "Numer" leads back to field 1, and -1 says that no field
    // had the name. Change both together.
    return qv::SameTextAscii(NazwaPola, QStringLiteral("Numer")) ? int16_t(1) : int16_t(-1);
}

const TKlasaPola* TTestObiekt::TKlasa::PoprzTypPolaNr(int16_t NrPola) const
{
    // 11 was a text, 9 a list of lines.
    if (NrPola == 11) return &TPoleString::Klasa;
    return NrPola == 9 ? &TPoleStrList::Klasa : nullptr;
}

bool TTestObiekt::TKlasa::PoleZapisywane(int16_t NrPola) const { return NrPola != 10; }

namespace qv::test {

void RejestrujObiektyTestowe()
{
    DajJadroKlas()->RejestrujKlasy({&TObiektBazowy::Klasa, &TObiekt::Klasa, &TObiektTS::Klasa, &TObiektITS::Klasa,
                                    &TTestPod::Klasa, &TTestObiekt::Klasa, &TTestObiekt2::Klasa, &TTestObiektITS::Klasa,
                                    &TTestObiektTS::Klasa, &TListaTest::Klasa, &TListaTest2::Klasa, &TListaPod::Klasa});
}

}  // namespace qv::test
