// The memory tracer: its switch, the notifications, roots, the summary and
// the report. Counts are taken relative to the tracer's start, since other
// objects (the kernel's among them) may be traced as well.
#include "ObiektyTestowe.h"
#include "PomocTestowModelu.h"
#include "QVFunUTF8.h"

#include <QDir>
#include <QRegularExpression>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <mutex>

using qv::Utworz;
using qv::test::MessageOf;
using qv::test::ReadFile;
using qv::test::WriteFile;

namespace {

// Login data: the password is a secret.
#define TTestHaslo_POLA(P, O) \
    P(0, Uzytkownik, String)  \
    P(1, Haslo, String)

class TTestHaslo : public TObiekt {
public:
    struct TKlasa : TObiekt::TKlasa {
        using TObiekt::TKlasa::TKlasa;
        bool PoleTajne(int16_t NrPola) const override { return NrPola == 1; }
    };
    QV_KLASA(TTestHaslo, TObiekt)
public:
    QV_POLA(TTestHaslo_POLA)
};

#define TTestKonto_POLA(P, O) \
    P(0, Nazwa, String)       \
    O(1, Login, TTestHaslo)

class TTestKonto : public TObiekt {
    QV_KLASA(TTestKonto, TObiekt)
public:
    QV_POLA(TTestKonto_POLA)
};

// Tells when a report or a summary reads it: the report asks its class for
// secrets, the summary asks it for its size.
#define TTestCzytany_POLA(P, O) P(0, Nazwa, String)

class TTestCzytany : public TObiekt {
public:
    struct TKlasa : TObiekt::TKlasa {
        using TObiekt::TKlasa::TKlasa;
        bool PoleTajne(int16_t) const override
        {
            Czytany();
            return false;
        }
    };
    QV_KLASA(TTestCzytany, TObiekt)
public:
    QV_POLA(TTestCzytany_POLA)
    int64_t ZajmowanaPamiec() const override
    {
        Czytany();
        return TObiekt::ZajmowanaPamiec();
    }
    static void Czytany()
    {
        if (PrzyCzytaniu) PrzyCzytaniu();
    }
    static inline std::function<void()> PrzyCzytaniu;
};

QV_DEFINICJA_KLASY(TTestHaslo, "Testy", QV_TABELA_POL(TTestHaslo_POLA));
QV_DEFINICJA_KLASY(TTestKonto, "Testy", QV_TABELA_POL(TTestKonto_POLA));
QV_DEFINICJA_KLASY(TTestCzytany, "Testy", QV_TABELA_POL(TTestCzytany_POLA));

class SledzeniePamieci : public qv::test::TempDirTest {
protected:
    void TearDown() override { ZwolnijSledzeniePamieci(); }
    QString Program() const { return Path(u"Prog"_qs); }
    // A running tracer whose report goes into the test's folder.
    TQVOKMemTracer* Start()
    {
        DajJadroKlas();
        return new TQVOKMemTracer(Program());
    }
    int IleKorzeni(const TQVOKMemTracer* t) const
    {
        std::vector<const TObiektBazowy*> korzenie;
        bool uszkodzenia = false;
        t->DajListeKorzeni(korzenie, uszkodzenia);
        EXPECT_FALSE(uszkodzenia);
        return static_cast<int>(korzenie.size());
    }
};

}  // namespace

TEST_F(SledzeniePamieci, TheSettingSwitchesItOn)
{
    const struct {
        const char* Opis;
        const char* Ini;  // none: no file
        QStringList Argumenty;
        bool Dziala;
        const char* Blad;
    } przypadki[] = {
        {"no INI file", nullptr, {}, false, nullptr},
        {"false", "[Params]\r\nSledzeniePamieci=false\r\n", {}, false, nullptr},
        {"no key", "[Params]\r\nInny=1\r\n", {}, false, nullptr},
        {"Tak", "[Params]\r\nSledzeniePamieci=Tak\r\n", {}, true, nullptr},
        {"an integer", "[Params]\r\nSledzeniePamieci=1\r\n", {}, true, nullptr},
        {"no Boolean word", "[Params]\r\nSledzeniePamieci=xyz\r\n", {}, false, "błędna wartość boolean = \"xyz\""},
    };
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.Opis);
        QFile::remove(Path(u"Prog.ini"_qs));
        if (p.Ini) WriteFile(Path(u"Prog.ini"_qs), p.Ini);
        if (p.Blad)
            EXPECT_EQ(MessageOf<QVException>([&] { WczytajUstawieniaSledzenia(p.Argumenty, Program()); }),
                      QString::fromUtf8(p.Blad));
        else
            WczytajUstawieniaSledzenia(p.Argumenty, Program());
        EXPECT_EQ(qv::BiezacyMemTracer() != nullptr, p.Dziala);
        ZwolnijSledzeniePamieci();
        EXPECT_EQ(qv::BiezacyMemTracer(), nullptr);
    }
    // The file named on the command line wins; its switch ignores letter case.
    WriteFile(Path(u"inny.ini"_qs), "[Params]\r\nSledzeniePamieci=true\r\n");
    WczytajUstawieniaSledzenia({u"-x"_qs, u"-(INIFILE)"_qs + Path(u"inny.ini"_qs)}, Program());
    EXPECT_NE(qv::BiezacyMemTracer(), nullptr);
    // A second start keeps the running tracer.
    TQVOKMemTracer* t = qv::BiezacyMemTracer();
    WczytajUstawieniaSledzenia({u"-(IniFile)"_qs + Path(u"inny.ini"_qs)}, Program());
    EXPECT_EQ(qv::BiezacyMemTracer(), t);
    ZwolnijSledzeniePamieci();
    // Nothing was traced, so nothing was reported.
    EXPECT_FALSE(QFile::exists(Path(u"ProgTraceMem.txt"_qs)));
}

TEST_F(SledzeniePamieci, CountsObjectsAndRootsByTheirFinalClass)
{
    auto przed = Utworz<TTestPod>();
    TQVOKMemTracer* t = Start();
    const int start = t->IleObiektow();
    const int korzenie = IleKorzeni(t);
    {
        auto o = Utworz<TTestObiekt2>();
        o->GetPod()->SetKod(u"x"_qs);
        EXPECT_EQ(t->IleObiektow(), start + 2);
        EXPECT_EQ(IleKorzeni(t), korzenie + 1);
        EXPECT_GE(t->MaxIleObiektow(), start + 2);

        QStringList info;
        t->DajInfoOPamieci(info, false);
        EXPECT_TRUE(info.filter(QRegularExpression(u"^ *\\d+\\. TTestObiekt2 \\(1\\) = "_qs)).size() == 1)
            << info.join(u'\n').toStdString();

        // Announced twice: one error, traced once.
        t->UtworzonoObiekt(o.get());
        EXPECT_EQ(t->IleObiektow(), start + 2);
        EXPECT_EQ(t->Bledy(), QStringList{u"Obiekt TTestObiekt2 już istnieje"_qs});
    }
    EXPECT_EQ(t->IleObiektow(), start);
    // Made before the tracer started: its free is an error.
    przed.reset();
    EXPECT_EQ(t->Bledy().last(), u"Obiekt TTestPod nie istnieje"_qs);
}

TEST_F(SledzeniePamieci, SummaryLinesAndTheirNumbers)
{
    TQVOKMemTracer* t = Start();
    QStringList info;
    if (IleKorzeni(t) == 0) {
        EXPECT_EQ(t->DajInfoOPamieci(info, true), 0);
        EXPECT_EQ(info, QStringList{u"brak obiektów QVOK w pamięci"_qs});
    }
    // Roots of ten classes, with the tracer's own line eleven lines at least.
    std::vector<qv::Wlasny<TObiektBazowy>> obiekty;
    for (const TKlasaPola* k : std::initializer_list<const TKlasaPola*>{
             &TTestPod::Klasa, &TTestObiekt::Klasa, &TTestObiekt2::Klasa, &TTestObiektITS::Klasa, &TTestObiektTS::Klasa,
             &TQVParam::Klasa, &TQVParamBazowy::Klasa, &TArrayOfConstObiekt::Klasa, &TTestHaslo::Klasa,
             &TTestKonto::Klasa})
        obiekty.emplace_back(static_cast<TObiektBazowy*>(k->Create()));
    obiekty.emplace_back(static_cast<TObiektBazowy*>(TTestPod::Klasa.Create()));

    const int64_t razem = t->DajInfoOPamieci(info, true);
    EXPECT_GT(razem, 0);
    ASSERT_GE(info.size(), 12);
    EXPECT_TRUE(QRegularExpression(u"^\\d+ obiektów \\(max \\d+\\) w \\d+ korzeniach o \\d+ typach i łącznym "
                                   "rozmiarze .+:$"_qs)
                    .match(info[0])
                    .hasMatch())
        << info[0].toStdString();
    EXPECT_TRUE(info[1].startsWith(u" 1. "_qs)) << info[1].toStdString();
    EXPECT_TRUE(info[10].startsWith(u"10. "_qs)) << info[10].toStdString();
    EXPECT_EQ(info.filter(QRegularExpression(u"^ ?\\d+\\. TTestPod \\(2\\) = "_qs)).size(), 1);
    EXPECT_EQ(info.filter(QRegularExpression(u"^ ?\\d+\\. TQVOKMemTracer \\(1\\) = "_qs)).size(), 1);

    t->DajInfoOPamieci(info, false);
    EXPECT_FALSE(info[0].contains(u"łącznym"_qs));
}

TEST_F(SledzeniePamieci, SecretsAreMaskedInCopiesForReports)
{
    auto konto = Utworz<TTestKonto>();
    konto->SetNazwa(u"serwer"_qs);
    EXPECT_EQ(qv::KopiaBezTajnych(konto.get()), nullptr);  // no secret: shown as it is

    konto->GetLogin()->SetUzytkownik(u"jan"_qs);
    konto->GetLogin()->SetHaslo(u"tajne123"_qs);
    const auto kopia = qv::KopiaBezTajnych(konto.get());
    ASSERT_NE(kopia, nullptr);
    auto* login = static_cast<TTestKonto*>(kopia.get())->GetLogin();
    EXPECT_EQ(login->GetHaslo(), u"*****"_qs);
    EXPECT_EQ(login->GetUzytkownik(), u"jan"_qs);
    EXPECT_EQ(static_cast<TTestKonto*>(kopia.get())->GetNazwa(), u"serwer"_qs);
    EXPECT_EQ(konto->GetLogin()->GetHaslo(), u"tajne123"_qs);
}

TEST_F(SledzeniePamieci, ReportOfUnfreedObjectsAndErrors)
{
    auto przed = Utworz<TTestPod>();
    TQVOKMemTracer* t = Start();
    auto konto = Utworz<TTestKonto>();
    konto->GetLogin()->SetHaslo(u"tajne123"_qs);
    przed.reset();

    const QString komunikat = t->Raportuj();
    const QString plik = Path(u"ProgTraceMem.txt"_qs);
    EXPECT_TRUE(komunikat.startsWith(u"Niezwolnionych zostało "_qs)) << komunikat.toStdString();
    EXPECT_TRUE(komunikat.contains(u" obiektów w korzeniach :\r\n\r\n"_qs));
    EXPECT_TRUE(komunikat.contains(u"\r\nTTestKonto (1)\r\n"_qs) || komunikat.contains(u"\nTTestKonto (1)\r\n"_qs));
    EXPECT_TRUE(komunikat.contains(u"\r\nObiekt TTestPod nie istnieje\r\n"_qs));
    EXPECT_TRUE(komunikat.endsWith(u"Pełny raport zapisano w pliku\r"_qs + plik + u"\rPrzekaż go programistom!"_qs));

    const QString raport = KonwertujPolskiAnsiNaUnicode(ReadFile(plik));
    const QStringList linie = raport.split(u"\r\n"_qs);
    ASSERT_GT(linie.size(), 3);
    EXPECT_EQ(linie[0], Program());
    EXPECT_EQ(linie[1], QString());  // the test program has no version block
    for (const QString& l :
         {u"Treści poszczególnych obiektów :"_qs, u"--------------------------------"_qs, u"Treści korzeni :"_qs,
          u"----------------"_qs, u"Rodzic : TTestKonto"_qs, u"Ścieżka : Login"_qs})
        EXPECT_TRUE(linie.contains(l)) << l.toStdString();
    EXPECT_EQ(linie.filter(QRegularExpression(u"^\\d+\\. TTestHaslo$"_qs)).size(), 1);
    EXPECT_FALSE(raport.contains(u"tajne123"_qs));
    EXPECT_TRUE(raport.contains(u"Haslo=\"*****\""_qs));

    konto.reset();
    // With only errors left the file is still written.
    QFile::remove(plik);
    const QString same = t->Raportuj();
    EXPECT_TRUE(same.startsWith(u"Obiekt TTestPod nie istnieje\r\n"_qs)) << same.toStdString();
    EXPECT_TRUE(QFile::exists(plik));
}

TEST_F(SledzeniePamieci, AReportThatCannotBeWrittenSaysWhy)
{
    DajJadroKlas();
    TQVOKMemTracer t(Path(u"brak/Prog"_qs));
    auto o = Utworz<TTestPod>();
    const QString komunikat = t.Raportuj();
    EXPECT_TRUE(komunikat.contains(u"Pliku "_qs + Path(u"brak/ProgTraceMem.txt"_qs) + u" nie zapisano:\r"_qs))
        << komunikat.toStdString();
    o.reset();
}

// An object is made under the lock of the object that owns it and is then
// announced to the tracer; a report or a summary reads the objects, which
// takes their locks. While one is written another thread makes an object
// inside an object the report is about to read.
TEST_F(SledzeniePamieci, AThreadMakingObjectsDuringAReportDoesNotDeadlock)
{
    const struct {
        const char* Opis;
        std::function<void(TQVOKMemTracer*)> Czytaj;
    } przypadki[] = {
        {"report", [](TQVOKMemTracer* t) { t->Raportuj(); }},
        {"summary",
         [](TQVOKMemTracer* t) {
             QStringList info;
             t->DajInfoOPamieci(info, false);
         }},
    };
    TQVOKMemTracer* t = Start();
    for (const auto& p : przypadki) {
        SCOPED_TRACE(p.Opis);
        // Roots are read in address order: the guarded object must come
        // after the one that tells when it is read.
        auto czytany = Utworz<TTestCzytany>();
        czytany->SetNazwa(u"czytany"_qs);
        const auto poNim = [&](const TObiektBazowy* o) { return std::less<const TObiektBazowy*>()(czytany.get(), o); };
        std::vector<qv::Wlasny<TTestObiektTS>> strzezone;
        do {
            strzezone.push_back(Utworz<TTestObiektTS>());
        } while (strzezone.size() < 100 && !poNim(strzezone.back().get()));
        ASSERT_TRUE(poNim(strzezone.back().get()));
        TTestObiektTS* strzezony = strzezone.back().get();

        std::mutex m;
        std::condition_variable cv;
        bool czytaj = false, trzyma = false;
        // The first read lets the other thread take the guarded object's
        // lock and waits until it holds it.
        TTestCzytany::PrzyCzytaniu = [&] {
            std::unique_lock l(m);
            if (czytaj) return;
            czytaj = true;
            cv.notify_all();
            cv.wait(l, [&] { return trzyma; });
        };
        auto tworzy = std::async(std::launch::async, [&] {
            {
                std::unique_lock l(m);
                cv.wait(l, [&] { return czytaj; });
            }
            qv::Blokada b(strzezony);
            {
                std::lock_guard l(m);
                trzyma = true;
            }
            cv.notify_all();
            // Made under the lock it holds, then announced to the tracer.
            strzezony->GetPod()->SetNazwa(u"nowy"_qs);
        });
        auto czyta = std::async(std::launch::async, [&] { p.Czytaj(t); });
        for (auto* f : {&czyta, &tworzy}) {
            if (f->wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
                // The threads cannot be joined: end here rather than hang.
                std::fprintf(stderr, "%s: the tracer and a thread making an object deadlocked\n", p.Opis);
                std::_Exit(1);
            }
            f->get();
        }
        TTestCzytany::PrzyCzytaniu = nullptr;
        EXPECT_TRUE(czytaj);
        EXPECT_EQ(strzezony->GetPod()->GetNazwa(), u"nowy"_qs);
    }
}
