// The XML and JSON forms against the plain cost of the text: 100,000 records
// written and read as XML and as JSON, beside a pass of QXmlStreamReader
// over the same XML and QJsonDocument's parse and write of the same JSON.
#include "FormaJSON.h"
#include "FormaXML.h"
#include "TypyPolBazowe.h"

#include <QJsonDocument>
#include <QXmlStreamReader>
#include <benchmark/benchmark.h>

// A root holding a list of generated records is built once, then turned once into an XML text and
// once into a JSON text, and the benchmarks share these through function-local statics. Each
// benchmark touches what it needs before its loop, so building it is not timed, then repeats one
// conversion. Rates are taken from the size of the shared text in the same format, so the figures
// within a format compare directly.
#define TBenchRekord_POLA(P, O) \
    P(0, Nazwa, String)         \
    P(1, Interwal, Integer)     \
    P(2, Katalog, String)       \
    P(3, Wlaczony, Boolean)     \
    P(4, Port, Word)            \
    P(5, Kwota, Double)         \
    P(6, Opis, String)

class TBenchRekord : public TObiekt {
    QV_KLASA(TBenchRekord, TObiekt)
public:
    QV_POLA(TBenchRekord_POLA)
};

class TBenchLista : public TListaObiektow {
    QV_KLASA(TBenchLista, TListaObiektow)
};

#define TBenchKorzen_POLA(P, O) \
    P(0, Wersja, Integer)       \
    O(1, Rekordy, TBenchLista)

class TBenchKorzen : public TObiekt {
    QV_KLASA(TBenchKorzen, TObiekt)
public:
    QV_POLA(TBenchKorzen_POLA)
};

QV_DEFINICJA_KLASY(TBenchRekord, "Bench", QV_TABELA_POL(TBenchRekord_POLA));
// The list is given its element class where the other two get a field table; Korzen() relies on
// this when it casts each added element to TBenchRekord.
QV_DEFINICJA_KLASY(TBenchLista, "Bench", &TBenchRekord::Klasa);
QV_DEFINICJA_KLASY(TBenchKorzen, "Bench", QV_TABELA_POL(TBenchKorzen_POLA));

namespace {

constexpr int IleRekordow = 100000;

const TBenchKorzen& Korzen()
{
    // The lambda runs on the first call only: it registers the classes before creating any object,
    // and later calls return the same tree.
    static qv::Wlasny<TBenchKorzen> korzen = [] {
        DajJadroKlas()->RejestrujKlasy({&TBenchRekord::Klasa, &TBenchLista::Klasa, &TBenchKorzen::Klasa});
        auto k = qv::Utworz<TBenchKorzen>();
        k->SetWersja(3);
        for (int i = 0; i < IleRekordow; ++i) {
            auto* r = static_cast<TBenchRekord*>(k->GetRekordy()->DodajObiekt(nullptr));
            r->SetNazwa(QStringLiteral("Połączenie %1").arg(i));
            r->SetInterwal(30 + i % 600);
            r->SetKatalog(QStringLiteral("/srv/wymiana/klient-%1/do_pobrania/").arg(i));
            r->SetWlaczony(i % 2 == 0);
            r->SetPort(uint16_t(20 + i % 1000));
            // Field 5 is Kwota, by its number in TBenchRekord_POLA, so renumbering there must be
            // followed here. The value is written straight into the field object, hence the
            // separate call below that marks it as present. Quarters are exact in binary: record 3
            // holds exactly 0.75.
            static_cast<TPoleDouble*>(r->DajPoleNr(5))->Wartosc = i * 0.25;
            r->UstawMaWartoscNr(5, true);
            // The ampersand and angle bracket need escaping in XML, and the quotes in JSON, so
            // every record exercises that path.
            r->SetOpis(QStringLiteral("Opis \"%1\" & <więcej>").arg(i));
        }
        return k;
    }();
    return *korzen;
}

const QByteArray& DokumentXML()
{
    static const QByteArray d = Korzen().ZapiszWStringuXML();
    return d;
}

const QByteArray& DokumentJSON()
{
    static const QByteArray d = Korzen().ZapiszWStringuJSON();
    return d;
}

void Bajty(benchmark::State& p_Stan, const QByteArray& p_Dokument)
{
    // Ten passes over a 20,000,000-byte text count as 200,000,000 bytes; the library divides by
    // the time.
    p_Stan.SetBytesProcessed(int64_t(p_Stan.iterations()) * p_Dokument.size());
}

void XMLZapis(benchmark::State& p_Stan)
{
    Korzen();
    for (auto _ : p_Stan) benchmark::DoNotOptimize(Korzen().ZapiszWStringuXML());
    Bajty(p_Stan, DokumentXML());
}

void XMLOdczyt(benchmark::State& p_Stan)
{
    DokumentXML();  // the fixture is made before the clock runs
    for (auto _ : p_Stan) {
        // Each pass fills a fresh root, so creating and freeing the tree is part of the measured
        // time.
        auto k = qv::Utworz<TBenchKorzen>();
        benchmark::DoNotOptimize(k->WczytajZeStringuXML(DokumentXML()));
    }
    Bajty(p_Stan, DokumentXML());
}

void QXmlStreamReaderPrzebieg(benchmark::State& p_Stan)
{
    DokumentXML();
    for (auto _ : p_Stan) {
        QXmlStreamReader czytnik(DokumentXML());
        int64_t atrybuty = 0;
        // atEnd() also turns true after a parse error, so the loop ends on malformed text too.
        while (!czytnik.atEnd()) {
            if (czytnik.readNext() == QXmlStreamReader::StartElement) atrybuty += czytnik.attributes().size();
        }
        benchmark::DoNotOptimize(atrybuty);
    }
    Bajty(p_Stan, DokumentXML());
}

void JSONZapis(benchmark::State& p_Stan)
{
    Korzen();
    for (auto _ : p_Stan) benchmark::DoNotOptimize(Korzen().ZapiszWStringuJSON());
    Bajty(p_Stan, DokumentJSON());
}

void JSONOdczyt(benchmark::State& p_Stan)
{
    DokumentJSON();
    for (auto _ : p_Stan) {
        auto k = qv::Utworz<TBenchKorzen>();
        benchmark::DoNotOptimize(k->WczytajZeStringuJSON(DokumentJSON()));
    }
    Bajty(p_Stan, DokumentJSON());
}

void QJsonDocumentParsowanie(benchmark::State& p_Stan)
{
    DokumentJSON();
    for (auto _ : p_Stan) benchmark::DoNotOptimize(QJsonDocument::fromJson(DokumentJSON()));
    Bajty(p_Stan, DokumentJSON());
}

void QJsonDocumentZapis(benchmark::State& p_Stan)
{
    // Parsed once outside the loop, so only the writing is timed; Compact leaves out indentation
    // and line breaks.
    const QJsonDocument d = QJsonDocument::fromJson(DokumentJSON());
    for (auto _ : p_Stan) benchmark::DoNotOptimize(d.toJson(QJsonDocument::Compact));
    Bajty(p_Stan, DokumentJSON());
}

}  // namespace

BENCHMARK(XMLZapis)->Unit(benchmark::kMillisecond);
BENCHMARK(XMLOdczyt)->Unit(benchmark::kMillisecond);
BENCHMARK(QXmlStreamReaderPrzebieg)->Unit(benchmark::kMillisecond);
BENCHMARK(JSONZapis)->Unit(benchmark::kMillisecond);
BENCHMARK(JSONOdczyt)->Unit(benchmark::kMillisecond);
BENCHMARK(QJsonDocumentParsowanie)->Unit(benchmark::kMillisecond);
BENCHMARK(QJsonDocumentZapis)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
