// Megabytes and objects per second of the binary and text forms: a list of
// 100,000 fixture F records with a nested object and links, written and
// read in memory and through a file.
#include "FormaTekstowa.h"
#include "KlasyForm.h"
#include "ZapisDanych.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int IleObiektow = 100000;

// A root whose list holds the records (fixture F objects, each with its
// nested object, a pointer and a reference to it).
TTestWszystko& Korzen()
{
    static qv::Wlasny<TTestWszystko> k = [] {
        qv::test::RejestrujFormyTestowe();
        auto korzen = qv::Utworz<TTestWszystko>();
        for (int i = 0; i < IleObiektow; ++i)
            qv::test::WypelnijTestObiekt(static_cast<TTestObiekt*>(korzen->GetLista()->DodajObiekt()), i);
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
void Wczytaj(int16_t p_Forma, const QByteArray& p_Dane, qv::Wlasny<TTestWszystko>& k)
{
    TCustomMemoryStream s;
    s.SetPointer(const_cast<char*>(p_Dane.constData()), p_Dane.size());
    k = qv::Utworz<TTestWszystko>();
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
        qv::Wlasny<TTestWszystko> k;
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
        auto k = qv::Utworz<TTestWszystko>();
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
