/*
 * Defines the class objects of the test model, registers them with the class kernel and builds
 * filled trees. PelnyObiekt sets the simple fields first, then uses WypelnijTestObiekt for the
 * nested object and the list elements, and adds links once their targets exist. That order
 * matters, since the links take elements of the list by index.
 */
#include "KlasyForm.h"

#include "DateTime.h"
#include "Listy.h"

#include <limits>

// Classes with fields pass a field table, lists pass the class of their elements, and the
// descendants of TTestNs pass neither because they add no fields.
QV_DEFINICJA_KLASY(TTestWezel, "Testy", QV_TABELA_POL(TTestWezel_POLA));
QV_DEFINICJA_KLASY(TListaWezlow, "Testy", &TTestWezel::Klasa);
QV_DEFINICJA_KLASY(TTestMiara, "Testy", QV_TABELA_POL(TTestMiara_POLA));
QV_DEFINICJA_KLASY(TTestWszystko, "Testy", QV_TABELA_POL(TTestWszystko_POLA));
QV_DEFINICJA_KLASY(TTestNsPod, "Testy", QV_TABELA_POL(TTestNsPod_POLA));
QV_DEFINICJA_KLASY(TListaNsPod, "Testy", &TTestNsPod::Klasa);
QV_DEFINICJA_KLASY(TTestNs, "Testy", QV_TABELA_POL(TTestNs_POLA));
QV_DEFINICJA_KLASY(TTestNsLuzny, "Testy");
QV_DEFINICJA_KLASY(TTestNsAlias, "Testy");
QV_DEFINICJA_KLASY(TTestNsPelny, "Testy");

namespace qv::test {

void RejestrujFormyTestowe()
{
    RejestrujObiektyTestowe();
    DajJadroKlas()->RejestrujKlasy({&TTestWezel::Klasa, &TListaWezlow::Klasa, &TTestMiara::Klasa, &TTestWszystko::Klasa,
                                    &TTestNsPod::Klasa, &TListaNsPod::Klasa, &TTestNs::Klasa, &TTestNsLuzny::Klasa,
                                    &TTestNsAlias::Klasa, &TTestNsPelny::Klasa});
}

void RejestrujFormyTestoweRaz()
{
    // A local static is initialised once, even with several threads calling. The comma turns the
    // void call into a value for it.
    static const bool zrobione = (RejestrujFormyTestowe(), true);
    (void)zrobione;
}

void WypelnijTestObiekt(TTestObiekt* o, int i)
{
    // The name is cut to the last three digits while Nr keeps the whole number: 1234 gives "N234".
    o->SetNazwa(QStringLiteral("N%1").arg(i % 1000));
    o->SetNr(i);
    o->SetFlaga(i % 2 == 0);
    o->GetPod()->SetKod(QStringLiteral("kod \"%1\"").arg(i));
    o->GetPod()->SetIle(-i);
    // Multiples of 0.25 are exact in binary, so 7 gives exactly 1.75.
    UstawPole<TPoleDouble>(o, 5, 0.25 * i);
    o->SetData(EncodeDateTime(2024, 3, 15, 14, 5, 9, 0) + i);
    o->SetMoje_Pole(QStringLiteral("zażółć gęślą jaźń\r\n%1").arg(i));
    // The cast wraps at 256: 300 is stored as 44.
    o->SetBajt(uint8_t(i));
    o->SetChwilowe(QStringLiteral("nie zapisywane"));
    o->SetSzeroki(QStringLiteral("wide ą €"));
    o->SetWsk(o->GetPod());
    o->SetRef(o->GetPod());
}

qv::Wlasny<TTestWszystko> PelnyObiekt()
{
    auto o = qv::Utworz<TTestWszystko>();
    TObiekt* w = o.get();
    o->SetTekst(QStringLiteral("ąę \"cudzysłów\" 'apostrof'\r\n\ttab + plus"));
    // The bytes B9 EA are not valid UTF-8, so this value survives only if handled as raw bytes.
    o->SetSurowy(QByteArray("surowe \xB9\xEA '\x01\x7F"));
    // The last character takes two UTF-16 units.
    o->SetSzeroki(QStringLiteral("wide ✓ 𝄞"));
    o->SetFlaga(true);
    o->SetBajt(uint8_t(255));
    o->SetMaly(int16_t(-32768));
    o->SetSlowo(uint16_t(65535));
    o->SetCalk(std::numeric_limits<int32_t>::min());
    UstawPole<TPoleCardinal>(w, 8, 4294967295u);
    UstawPole<TPoleInt64>(w, 9, std::numeric_limits<int64_t>::min());
    // Unlike 1.25 below, 0.1 has no exact binary form, so printing it with too few digits would
    // change it.
    UstawPole<TPoleDouble>(w, 10, 0.1);
    UstawPole<TPoleExtended>(w, 11, 1.25L);
    UstawPole<TPoleCurrency>(w, 12, Currency::FromRaw(-922337203685477580LL));
    UstawPole<TPoleDate>(w, 13, EncodeDateTime(2024, 2, 29, 0, 0, 0, 0));
    UstawPole<TPoleTime>(w, 14, EncodeDateTime(1899, 12, 30, 23, 59, 58, 0));
    UstawPole<TPoleDateTime>(w, 15, EncodeDateTime(2024, 3, 15, 14, 5, 9, 0));
    WypelnijTestObiekt(o->GetObiekt(), 7);
    o->SetWsk(o->GetObiekt()->GetPod());
    o->SetRef(o->GetObiekt());
    for (int i = 0; i < 3; ++i) WypelnijTestObiekt(static_cast<TTestObiekt*>(o->GetLista()->DodajObiekt()), i);
    o->GetLista()->DodajObiekt();  // an element without a value
    o->GetWskazania()->DodajObiekt(o->GetLista()->GetObiekty(1));
    o->GetWskazania()->DodajObiekt(o->GetObiekt()->GetPod());
    // This pointer leads back to the root, so code that follows links as if they were owned would
    // never end.
    o->GetWskazania()->DodajObiekt(o.get());
    o->GetReferencje()->DodajObiekt(o->GetLista()->GetObiekty(2));
    // A link may also lead to a list itself, not just to an element.
    o->GetReferencje()->DodajObiekt(o->GetLista());
    return o;
}

}  // namespace qv::test
