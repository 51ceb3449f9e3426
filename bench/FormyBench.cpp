// Megabytes and objects per second of the binary and text forms: a list of
// 100,000 records with a nested object and links, written and read in
// memory and through a file.
#include "FormaTekstowa.h"
#include "TypyPolBazowe.h"
#include "ZapisDanych.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#define TBenchPod_POLA(P, O) \
    P(0, Kod, String)        \
    P(1, Ile, Integer)

class TBenchPod : public TObiekt {
    QV_KLASA(TBenchPod, TObiekt)
public:
    QV_POLA(TBenchPod_POLA)
};

// The records of the model tests' fixture, as the configuration holds them.
#define TBenchObiekt_POLA(P, O) \
    P(0, Nazwa, String)         \
    P(1, Nr, Integer)           \
    P(2, Flaga, Boolean)        \
    O(3, Pod, TBenchPod)        \
    P(4, Wsk, WskObiektu)       \
    P(5, Kwota, Double)         \
    P(6, Data, DateTime)        \
    P(8, Opis, String)          \
    P(9, Bajt, Byte)            \
    P(11, Szeroki, WideString)  \
    P(12, Ref, RefObiektu)

class TBenchObiekt : public TObiekt {
    QV_KLASA(TBenchObiekt, TObiekt)
public:
    QV_POLA(TBenchObiekt_POLA)
};

class TBenchLista : public TListaObiektow {
    QV_KLASA(TBenchLista, TListaObiektow)
};

#define TBenchKorzen_POLA(P, O) O(0, Lista, TBenchLista)

class TBenchKorzen : public TObiekt {
    QV_KLASA(TBenchKorzen, TObiekt)
public:
    QV_POLA(TBenchKorzen_POLA)
};

QV_DEFINICJA_KLASY(TBenchPod, "Bench", QV_TABELA_POL(TBenchPod_POLA));
QV_DEFINICJA_KLASY(TBenchObiekt, "Bench", QV_TABELA_POL(TBenchObiekt_POLA));
QV_DEFINICJA_KLASY(TBenchLista, "Bench", &TBenchObiekt::Klasa);
QV_DEFINICJA_KLASY(TBenchKorzen, "Bench", QV_TABELA_POL(TBenchKorzen_POLA));

namespace {

constexpr int IleObiektow = 100000;

TBenchKorzen& Korzen()
{
    static qv::Wlasny<TBenchKorzen> k = [] {
        DajJadroKlas()->RejestrujKlasy({&TObiektBazowy::Klasa, &TObiekt::Klasa, &TBenchPod::Klasa,
                                        &TBenchObiekt::Klasa, &TBenchLista::Klasa, &TBenchKorzen::Klasa});
        auto korzen = qv::Utworz<TBenchKorzen>();
        TBenchLista* l = korzen->GetLista();
        for (int i = 0; i < IleObiektow; ++i) {
            auto* o = static_cast<TBenchObiekt*>(l->DodajObiekt());
            o->SetNazwa(QStringLiteral("Konfiguracja %1").arg(i));
            o->SetNr(i);
            o->SetFlaga(i % 2 == 0);
            o->GetPod()->SetKod(QStringLiteral("ftp.example.pl"));
            o->GetPod()->SetIle(21);
            o->SetWsk(o->GetPod());
            auto* kwota = static_cast<TPoleDouble*>(o->DajPoleNr(5));
            kwota->Wartosc = 0.25 * i;
            o->UstawMaWartoscNr(5, true);
            o->SetData(45366.5 + i);
            o->SetOpis(QStringLiteral("Pobieranie faktur: zażółć gęślą jaźń"));
            o->SetBajt(uint8_t(i));
            o->SetSzeroki(QStringLiteral("ścieżka/do/katalogu"));
            if (i > 0) o->SetRef(l->GetObiekty(i - 1));
        }
        return korzen;
    }();
    return *k;
}

QTemporaryDir& Katalog()
{
    static QTemporaryDir dir;
    return dir;
}

QByteArray Zapisz(int16_t p_Forma)
{
    TMemoryStream s;
    if (p_Forma == qv::tzBinarny) {
        Korzen().ZapiszWStrumieniu(s);
    } else {
        TZapisywaczTekstu z(&s, false);
        z.ZapiszObiekt(&Korzen(), {});
    }
    return s.ToBytes();
}

// Reads into k (the caller frees it outside the timing).
void Wczytaj(int16_t p_Forma, const QByteArray& p_Dane, qv::Wlasny<TBenchKorzen>& k)
{
    TCustomMemoryStream s;
    s.SetPointer(const_cast<char*>(p_Dane.constData()), p_Dane.size());
    k = qv::Utworz<TBenchKorzen>();
    if (p_Forma == qv::tzBinarny) {
        TOdczytywaczDanych o;
        k->WczytajDrzewoZeStrumienia(s, o);
    } else {
        TOdczytywaczTekstu o(&s, nullptr);
        o.WczytajDokument(*k);
    }
    if (k->GetLista()->GetIleObiektow() != IleObiektow) std::abort();
}

void Wyniki(benchmark::State& state, int64_t p_Bajty)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * p_Bajty);
    state.SetItemsProcessed(int64_t(state.iterations()) * IleObiektow);
    state.counters["bytes"] = double(p_Bajty);
}

void BM_ZapisWPamieci(benchmark::State& state)
{
    const auto forma = int16_t(state.range(0));
    Korzen();
    int64_t bajty = 0;
    for (auto _ : state) bajty = Zapisz(forma).size();
    Wyniki(state, bajty);
}

void BM_OdczytZPamieci(benchmark::State& state)
{
    const auto forma = int16_t(state.range(0));
    const QByteArray dane = Zapisz(forma);
    for (auto _ : state) {
        qv::Wlasny<TBenchKorzen> k;
        Wczytaj(forma, dane, k);
        state.PauseTiming();
        k.reset();
        state.ResumeTiming();
    }
    Wyniki(state, dane.size());
}

void BM_ZapisDoPliku(benchmark::State& state)
{
    const auto forma = int16_t(state.range(0));
    const QString plik = Katalog().filePath(QStringLiteral("zapis%1").arg(forma));
    Korzen();
    for (auto _ : state) Korzen().ZapiszWPliku(plik, QStringLiteral("BENCH"), forma);
    Wyniki(state, QFileInfo(plik).size());
}

void BM_OdczytZPliku(benchmark::State& state)
{
    const auto forma = int16_t(state.range(0));
    const QString plik = Katalog().filePath(QStringLiteral("odczyt%1").arg(forma));
    Korzen().ZapiszWPliku(plik, QStringLiteral("BENCH"), forma);
    for (auto _ : state) {
        auto k = qv::Utworz<TBenchKorzen>();
        k->WczytajZPliku(plik, QStringLiteral("BENCH"), forma);
        state.PauseTiming();
        k.reset();
        state.ResumeTiming();
    }
    Wyniki(state, QFileInfo(plik).size());
}

// Argument: the form (0 binary, 1 text).
BENCHMARK(BM_ZapisWPamieci)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OdczytZPamieci)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZapisDoPliku)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OdczytZPliku)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
