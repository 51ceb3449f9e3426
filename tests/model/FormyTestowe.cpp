#include "FormyTestowe.h"

#include "DateTime.h"

#include <limits>

QV_DEFINICJA_KLASY(TTestMiara, "Testy", QV_TABELA_POL(TTestMiara_POLA));
QV_DEFINICJA_KLASY(TTestWszystko, "Testy", QV_TABELA_POL(TTestWszystko_POLA));

namespace qv::test {

void RejestrujFormyTestowe()
{
    RejestrujObiektyTestowe();
    DajJadroKlas()->RejestrujKlasy({&TTestMiara::Klasa, &TTestWszystko::Klasa});
}

void WypelnijTestObiekt(TTestObiekt* o, int i)
{
    o->SetNazwa(QStringLiteral("N%1").arg(i % 1000));
    o->SetNr(i);
    o->SetFlaga(i % 2 == 0);
    o->GetPod()->SetKod(QStringLiteral("kod \"%1\"").arg(i));
    o->GetPod()->SetIle(-i);
    UstawPole<TPoleDouble>(o, 5, 0.25 * i);
    o->SetData(EncodeDateTime(2024, 3, 15, 14, 5, 9, 0) + i);
    o->SetMoje_Pole(QStringLiteral("zażółć gęślą jaźń\r\n%1").arg(i));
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
    o->SetSurowy(QByteArray("surowe \xB9\xEA '\x01\x7F"));
    o->SetSzeroki(QStringLiteral("wide ✓ 𝄞"));
    o->SetFlaga(true);
    o->SetBajt(uint8_t(255));
    o->SetMaly(int16_t(-32768));
    o->SetSlowo(uint16_t(65535));
    o->SetCalk(std::numeric_limits<int32_t>::min());
    UstawPole<TPoleCardinal>(w, 8, 4294967295u);
    UstawPole<TPoleInt64>(w, 9, std::numeric_limits<int64_t>::min());
    UstawPole<TPoleDouble>(w, 10, 0.1);
    UstawPole<TPoleExtended>(w, 11, 1.25L);
    UstawPole<TPoleCurrency>(w, 12, Currency::FromRaw(-922337203685477580LL));
    UstawPole<TPoleDate>(w, 13, EncodeDateTime(2024, 2, 29, 0, 0, 0, 0));
    UstawPole<TPoleTime>(w, 14, EncodeDateTime(1899, 12, 30, 23, 59, 58, 0));
    UstawPole<TPoleDateTime>(w, 15, EncodeDateTime(2024, 3, 15, 14, 5, 9, 0));
    WypelnijTestObiekt(o->GetObiekt(), 7);
    o->SetWsk(o->GetObiekt()->GetPod());
    o->SetRef(o->GetObiekt());
    return o;
}

namespace {
// The path of a link's target from its tree's root ("" for none).
QString Cel(TObiekt* korzen, TPole* p)
{
    auto* w = dynamic_cast<TPoleWskObiektu*>(p);
    if (!w || !w->GetWartosc()) return QStringLiteral("<brak>");
    return w->GetWartosc()->DajSciezkeDoSiebie(korzen);
}

::testing::AssertionResult Porownaj(TObiekt* ka, TObiekt* a, TObiekt* kb, TObiekt* b, const QString& gdzie)
{
    if (a->ClassType() != b->ClassType())
        return ::testing::AssertionFailure() << gdzie.toStdString() << ": " << a->ClassName().toStdString()
                                             << " / " << b->ClassName().toStdString();
    const int16_t ost = std::max(a->OstUzywanePole(), b->OstUzywanePole());
    for (int16_t n = 0; n <= ost; ++n) {
        const QString tu = gdzie + QLatin1Char('.') + a->ClassType()->NazwaPolaNr(n);
        if (!a->ClassType()->PoleZapisywane(n)) continue;   // transient: not stored
        if (a->MaWartoscNr(n) != b->MaWartoscNr(n))
            return ::testing::AssertionFailure() << tu.toStdString() << ": has-value " << a->MaWartoscNr(n) << " / "
                                                 << b->MaWartoscNr(n);
        if (!a->MaWartoscNr(n)) continue;
        TPole* pa = a->DajPoleNr(n);
        TPole* pb = b->DajPoleNr(n);
        if (auto* oa = dynamic_cast<TObiekt*>(pa)) {
            auto r = Porownaj(ka, oa, kb, static_cast<TObiekt*>(pb), tu);
            if (!r) return r;
        } else if (dynamic_cast<TPoleWskObiektu*>(pa)) {
            if (Cel(ka, pa) != Cel(kb, pb))
                return ::testing::AssertionFailure() << tu.toStdString() << ": " << Cel(ka, pa).toStdString() << " / "
                                                     << Cel(kb, pb).toStdString();
        } else if (pa->GetJakoString() != pb->GetJakoString() || pa->Porownaj(pb, nullptr) != 0) {
            return ::testing::AssertionFailure() << tu.toStdString() << ": " << pa->GetJakoString().toStdString()
                                                 << " / " << pb->GetJakoString().toStdString();
        }
    }
    return ::testing::AssertionSuccess();
}
}  // namespace

::testing::AssertionResult TakieSame(TObiekt* a, TObiekt* b)
{
    return Porownaj(a, a, b, b, a->ClassName());
}

}  // namespace qv::test
