// Balloon requests: the request record, the queue from worker threads to
// the main thread's idle drain (with windows of the test's own), closing by
// GUID and text, the controller's life and the application's idle chain.
#include "Clock.h"
#include "Exceptions.h"
#include "MainThread.h"
#include "QVFunIO.h"
#include "QVPodpowiedzi.h"
#include "UiTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <thread>

namespace {

// ---- the request record

TEST(DanePodpowiedzi, TextWithoutMarkupAndItsShortForm)
{
    // In the first row the outer spaces go, "[fsBold]" and "[]" vanish, "{log|proc:x}" leaves the
    // part before "|" and the run of spaces shrinks to one. The short form also drops a leading
    // "Czy wiesz, że..." or "Uwaga!", both when they follow each other, and a small first letter
    // makes no difference.
    const struct {
        const char16_t* tekst;
        const char16_t* tresc;
        const char16_t* skrot;
    } cases[] = {
        {u"  [fsBold]Pobrano[]   {log|proc:x} pliku  ", u"Pobrano log pliku", u"Pobrano log pliku"},
        {u"a [b", u"a [b", u"a [b"},                             // "[" without "]": kept
        {u"{tylko tekst}", u"{tylko tekst}", u"{tylko tekst}"},  // no "|": kept
        {u"Czy wiesz, że... pliki", u"Czy wiesz, że... pliki", u"pliki"},
        {u"Uwaga! dysk", u"Uwaga! dysk", u"dysk"},
        {u"czy wiesz, że... Uwaga! x", u"czy wiesz, że... Uwaga! x", u"x"},
    };
    for (const auto& c : cases) {
        qv::Wlasny<TDanePodpowiedzi> d = qv::Utworz<TDanePodpowiedzi>();
        d->WpiszDane(QString::fromUtf16(c.tekst), -1, QString(), -2, -2, 5, 0, nullptr);
        EXPECT_EQ(d->DajTresc(), QString::fromUtf16(c.tresc)) << QString::fromUtf16(c.tekst).toStdString();
        EXPECT_EQ(d->DajSkrotTresci(), QString::fromUtf16(c.skrot)) << QString::fromUtf16(c.tekst).toStdString();
    }
    qv::Wlasny<TDanePodpowiedzi> d = qv::Utworz<TDanePodpowiedzi>();
    // The short form has at most 80 characters here: 77 of the text and three dots.
    d->WpiszDane(QString(100, u'x'), -1, QString(), -2, -2, 5, 0, nullptr);
    EXPECT_EQ(d->DajSkrotTresci(), QString(77, u'x') + u"..."_qs);
}

TEST(DanePodpowiedzi, KindViewOfTheFlagsAndTheFieldRules)
{
    // Bits 28 and 29 hold the kind less one: 0x30000000 gives 3 + 1 = 4. Other bits don't count,
    // so 0x60000000 reads as 3, like 0x20000000. The value -1 means no flags, although all its
    // bits are set, and reads as kind 1.
    const struct {
        int32_t flagi;
        uint8_t typ;
    } reads[] = {{-1, 1}, {0, 1}, {0x10000000, 2}, {0x20000000, 3}, {0x30000000, 4}, {0x60000000, 3}};
    qv::Wlasny<TDanePodpowiedzi> d = qv::Utworz<TDanePodpowiedzi>();
    for (const auto& r : reads) {
        d->SetFlagi(r.flagi);
        EXPECT_EQ(d->GetTypKomunikatu(), r.typ) << r.flagi;
    }
    // Writing changes those two bits and keeps the rest: 0x40020000 with kind 4 becomes
    // 0x70020000. Starting from -1 the other bits begin at 0, not at 1. Kind 9 is outside the
    // range and leaves the two bits clear.
    const struct {
        int32_t przed;
        uint8_t typ;
        int32_t po;
    } writes[] = {{-1, 3, 0x20000000}, {0x40020000, 4, 0x70020000}, {0x30000001, 1, 1}, {0x10000000, 9, 0}};
    for (const auto& w : writes) {
        d->SetFlagi(w.przed);
        d->SetTypKomunikatu(w.typ);
        EXPECT_EQ(d->GetFlagi(), w.po) << w.przed << " " << int(w.typ);
    }
    const auto& k = TDanePodpowiedzi::Klasa;
    // The class object answers by field number, which ties these checks to the record's numbering:
    // a renumbered field has to be changed here too.
    EXPECT_FALSE(k.PoleZapisywane(8));
    EXPECT_TRUE(k.PoleZapisywane(7));
    EXPECT_EQ(k.NazwaPolaNr(15), u"ProcLinkOnClick"_qs);
    // Types are compared by address, as each type is described by one static class object.
    EXPECT_EQ(k.TypPolaNr(9), &TPoleDateTime::Klasa);

    // A fresh request forgets the procedure of the old one.
    d->WpiszDane(u"a"_qs, 1, u"G"_qs, 1, 2, 3, 4, qv::LinkProcedure([](const QString&) {}));
    EXPECT_NE(d->DajProcLinkOnClick(), nullptr);
    // The same record is filled again. An empty GUID and a null procedure must overwrite the old
    // values, or a click would run the link of an earlier request.
    d->WpiszDane(u"b"_qs, 1, QString(), 1, 2, 3, 4, nullptr);
    EXPECT_EQ(d->DajProcLinkOnClick(), nullptr);
    EXPECT_EQ(d->GetKodGUIDPodp(), QString());
}

TEST(DanePodpowiedzi, WarningWordBecomesAHeading)
{
    const QString h = u"[Size=16,fsBold,clWhite,fsOutline,fsItalic,fsShadow]Uwaga![][Size=4]\r[]"_qs;
    // The "\r" after the word goes with it, since the heading brings its own line break, and
    // spaces at the end are cut.
    EXPECT_EQ(TrescZNaglowkiem(u"Uwaga!\rDysk pełny  "_qs), h + u"Dysk pełny"_qs);
    // Case doesn't matter. Without a "\r" the space after the word stays in front of the rest.
    EXPECT_EQ(TrescZNaglowkiem(u"UWAGA! dysk"_qs), h + u" dysk"_qs);
    EXPECT_EQ(TrescZNaglowkiem(u"Uwaga!"_qs), h);
    // "uwagi" inside a sentence is no heading; the text is just trimmed at the end, the "\r"
    // included.
    EXPECT_EQ(TrescZNaglowkiem(u"Nie ma uwagi \r"_qs), u"Nie ma uwagi"_qs);
}

// ---- the queue with windows of the test's own

struct Dziennik {
    // One list for all windows of a test, so it shows the order of events across windows as well.
    QStringList wpisy;
};

// A window without a screen that keeps what it is given and logs what is done to it. Its state
// goes from sopNieustalony through sopWidoczne to sopZamkniete, and the code under test reads it
// through the same interface as that of a real window.
class FakeOkno : public IOknoPodpowiedzi {
public:
    FakeOkno(Dziennik& d, bool naWierzchu) : D(d), NaWierzchu(naWierzchu) {}
    void RozpakujDane(const QString& p_Podpowiedz, int p_MaxSzerOkna, const QString& p_KodGUIDPodp, int, int,
                      int p_MaxCzasWSek, int32_t p_Flagi, const TProcLinkOnClickRef&) override
    {
        // Imitates a layout that fails; it is thrown before a field is set, so the window stays
        // empty and unshown.
        if (p_Podpowiedz == u"zły"_qs) throw Exception(u"brak miejsca"_qs);
        Guid = p_KodGUIDPodp;
        Text = p_Podpowiedz;
        Szer = p_MaxSzerOkna;
        Sek = p_MaxCzasWSek;
        Flagi = FlagiPodpowiedzi(p_Flagi);
    }
    void Pokaz(bool) override
    {
        StanOkna = sopWidoczne;
        D.wpisy << u"pokaż "_qs + Text;
    }
    // A whole modal run in one call: shown, the hook in place of the modal loop, closed. When it
    // returns the window is already closed and reported as such.
    void PokazModalnie() override
    {
        StanOkna = sopWidoczne;
        D.wpisy << u"modalnie "_qs + Text;
        if (PodczasModalnego) PodczasModalnego();
        ZamknijZWynikiemOk();
    }
    void UstawNaWierzchu(bool v) override { NaWierzchu = v; }
    void Odblokuj() override {}
    QString KodGUID() const override { return Guid; }
    QString Tresc() const override { return Text; }
    TStanOknaPodp Stan() const override { return StanOkna; }
    uint32_t FlagiOkna() const override { return Flagi; }
    bool TrwaWysMaila() const override { return false; }
    // Logged as "dłużej"; this is how a repeated request for an open balloon becomes visible in
    // the expected logs.
    void RestartCzasu() override { D.wpisy << u"dłużej "_qs + Text; }
    void ZamknijZWynikiemOk() override
    {
        // A repeated close must neither log nor report again, or one registration would be given
        // back twice.
        if (StanOkna == sopZamkniete) return;
        // Set before the module is told, so that a close coming back during that call returns at
        // once.
        StanOkna = sopZamkniete;
        D.wpisy << u"zamknij "_qs + Text;
        // Passed on in both states. The suppression test ticks the box on this object and relies
        // on the close to carry it over.
        qv::SetBalloonSuppressed(Guid, NiePokazuj);
        qv::BalloonClosed(this);
    }
    // Frees nothing, because the factory owns the windows and tests read them after they have
    // closed. The expected logs have no such entry, so an early call would show up as a
    // difference.
    void Zwolnij() override { D.wpisy << u"zwolnij "_qs + Text; }

    Dziennik& D;
    bool NaWierzchu;
    QString Guid, Text;
    int Szer = 0, Sek = 0;
    uint32_t Flagi = 0;
    bool NiePokazuj = false;
    TStanOknaPodp StanOkna = sopNieustalony;
    std::function<void()> PodczasModalnego;
};

class FakeFabryka : public IFabrykaOkienPodpowiedzi {
public:
    explicit FakeFabryka(Dziennik& d) : D(d) {}
    IOknoPodpowiedzi* UtworzOkno(bool naWierzchu) override
    {
        // Held by unique_ptr so that a window's address stays valid while the vector grows. Closed
        // windows stay too, which lets tests pick them by order of creation.
        Okna.push_back(std::make_unique<FakeOkno>(D, naWierzchu));
        // Runs before the window is handed out, so a test can set its modal hook before any data
        // or a show call arrives.
        if (PoUtworzeniu) PoUtworzeniu(*Okna.back());
        return Okna.back().get();
    }
    Dziennik& D;
    std::vector<std::unique_ptr<FakeOkno>> Okna;
    std::function<void(FakeOkno&)> PoUtworzeniu;
};

class KolejkaPodpowiedzi : public qv::test::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The module is started after the base fixture has set things up, and it gets the window
        // factory before a request can be made.
        InicjujQVPodpowiedzi();
        qv::SetBalloonWindowFactory(&fabryka);
    }
    void TearDown() override
    {
        // The module ends while the factory is still set, and only then is the factory taken away.
        // Calls still waiting for the main thread are run last, so they can't reach the next test.
        ZakonczQVPodpowiedzi();
        qv::SetBalloonWindowFactory(nullptr);
        qv::DefaultQueueDispatcher().ProcessPending();
        UiTest::TearDown();
    }
    // What the main thread does when it is next idle.
    static void Bezczynnosc()
    {
        // The order matters: calls posted by workers hook the drain into the idle event, and the
        // idle pass after them runs it. The other way round the requests would wait for a second
        // pass.
        qv::DefaultQueueDispatcher().ProcessPending();
        Application()->DoIdle();
    }
    static QStringList Otwarte()
    {
        QStringList out;
        for (IOknoPodpowiedzi* o : qv::OpenBalloons()) out << o->Tresc();
        return out;
    }
    // Declared before the factory, whose windows keep a reference to it, so it is destroyed after
    // them.
    Dziennik dziennik;
    FakeFabryka fabryka{dziennik};
};

// One request as a worker makes it.
struct Zadanie {
    // True asks for a close by GUID and text, false for a show.
    bool ukryj;
    const char16_t* guid;
    const char16_t* tekst;
    // With -1 for no flags a request is shown, although bit 17 is set in that number; 0x00020000
    // sets the bit on purpose and the request is dropped.
    int32_t flagi = 0;
};
// Runs on the calling thread, and that decides the path: on the main thread a request takes effect
// at once, on a worker it waits in the queue.
void Wykonaj(const std::vector<Zadanie>& zadania)
{
    for (const Zadanie& z : zadania) {
        if (z.ukryj)
            UkryjPodpowiedz(QString::fromUtf16(z.guid), QString::fromUtf16(z.tekst));
        else
            PokazPodpowiedz(QString::fromUtf16(z.tekst), -1, QString::fromUtf16(z.guid), -2, -2, 5, z.flagi, nullptr);
    }
}

TEST_F(KolejkaPodpowiedzi, RequestsFromTwoThreadsAreShownPairedOrDropped)
{
    // Each row gives what is on the screen first, what two workers then ask for, and the resulting
    // log and open balloons. The log tells apart cases with the same end: a show cancelled in the
    // queue leaves no entry, while one shown and then closed would leave two.
    const struct Case {
        const char* nazwa;
        std::vector<Zadanie> naEkranie;  // shown by the main thread first
        std::vector<Zadanie> watekA, watekB;
        QStringList dziennik;
        QStringList otwarte;
    } cases[] = {
        {"both shown in order",
         {},
         {{false, u"", u"a"}},
         {{false, u"G", u"b"}},
         {u"pokaż a"_qs, u"pokaż b"_qs},
         {u"a"_qs, u"b"_qs}},
        {"a show and a later close of its GUID cancel each other",
         {},
         {{false, u"G", u"a"}},
         {{true, u"G", u""}},
         {},
         {}},
        {"a close of another text leaves the show",
         {},
         {{false, u"G", u"a"}},
         {{true, u"G", u"b"}},
         {u"pokaż a"_qs},
         {u"a"_qs}},
        {"a close of another GUID leaves the show",
         {},
         {{false, u"G", u"a"}},
         {{true, u"H", u""}},
         {u"pokaż a"_qs},
         {u"a"_qs}},
        // The paired close still reaches the balloons already on the screen.
        {"a queued close-all closes what is on the screen",
         {{false, u"", u"stary"}, {false, u"K", u"inny"}},
         {{false, u"", u"nowy"}},
         {{true, u"", u""}},
         {u"pokaż stary"_qs, u"pokaż inny"_qs, u"zamknij stary"_qs, u"zamknij inny"_qs},
         {}},
        {"a paired close of a GUID closes that GUID's balloon on the screen",
         {{false, u"G", u"stary"}},
         {{false, u"G", u"nowy"}},
         {{true, u"G", u""}},
         {u"pokaż stary"_qs, u"zamknij stary"_qs},
         {}},
        {"the same GUID and text twice: one balloon that stays longer",
         {},
         {{false, u"G", u"a"}},
         {{false, u"G", u"a"}},
         {u"pokaż a"_qs, u"dłużej a"_qs},
         {u"a"_qs}},
        {"bit 17 drops the request",
         {},
         {{false, u"", u"a", 0x00020000}},
         {{false, u"", u"b", -1}},
         {u"pokaż b"_qs},
         {u"b"_qs}},
        {"a close without a match closes nothing",
         {{false, u"G", u"a"}},
         {},
         {{true, u"g", u""}},
         {u"pokaż a"_qs},
         {u"a"_qs}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nazwa);
        dziennik.wpisy.clear();
        Wykonaj(c.naEkranie);
        // Joined before the second thread starts, so all requests of the first are ahead of the
        // others in the queue and the expected order is certain.
        std::thread([&] { Wykonaj(c.watekA); }).join();
        std::thread([&] { Wykonaj(c.watekB); }).join();
        // Nothing from the workers before the main thread is idle.
        EXPECT_EQ(Otwarte().size(), static_cast<qsizetype>(c.naEkranie.size()));
        Bezczynnosc();
        EXPECT_EQ(dziennik.wpisy, c.dziennik);
        EXPECT_EQ(Otwarte(), c.otwarte);
        // Every registration the queue took was given back.
        TOknoPodpowCtrl* ctrl = qv::BalloonController();
        // The controller goes away with its last registration, so a null pointer counts as 0.
        EXPECT_EQ(ctrl ? ctrl->IleOkien() : 0, Otwarte().size());
        // Empty GUID and text close everything, so the next row starts with a clear screen.
        UkryjPodpowiedz(QString(), QString());
        ctrl = qv::BalloonController();
        EXPECT_EQ(ctrl ? ctrl->IleOkien() : 0, 0);
    }
}

TEST_F(KolejkaPodpowiedzi, ClosingOnTheMainThreadMatchesGuidAndTextExactly)
{
    // An empty part matches any balloon and two given parts must both match: "G" with "a" closes
    // one of four. Case counts for both, so "g" and "A" close nothing.
    const struct {
        const char16_t* guid;
        const char16_t* tekst;
        QStringList zostaja;
    } cases[] = {
        {u"", u"", {}},
        {u"G", u"", {u"a"_qs, u"c"_qs}},
        {u"", u"a", {u"b"_qs, u"c"_qs}},
        {u"G", u"a", {u"a"_qs, u"b"_qs, u"c"_qs}},
        {u"g", u"", {u"a"_qs, u"b"_qs, u"a"_qs, u"c"_qs}},
        {u"", u"A", {u"a"_qs, u"b"_qs, u"a"_qs, u"c"_qs}},
    };
    for (const auto& c : cases) {
        UkryjPodpowiedz(QString(), QString());
        // "a " is stored trimmed, so the third balloon counts as "a". It shares its GUID with the
        // second but has another text, and so both are opened.
        Wykonaj({{false, u"", u"a"}, {false, u"G", u"b"}, {false, u"G", u"a "}, {false, u"H", u"c"}});
        ASSERT_EQ(Otwarte(), (QStringList{u"a"_qs, u"b"_qs, u"a"_qs, u"c"_qs}));
        UkryjPodpowiedz(QString::fromUtf16(c.guid), QString::fromUtf16(c.tekst));
        EXPECT_EQ(Otwarte(), c.zostaja) << QString::fromUtf16(c.guid).toStdString() << "/"
                                        << QString::fromUtf16(c.tekst).toStdString();
    }
}

TEST_F(KolejkaPodpowiedzi, AModalBalloonsOwnLoopDoesNotDrainTheQueueAgain)
{
    const QString modalny = u"Uwaga!\rmodalny"_qs;
    // Every window gets the hook, but it is called from the modal show alone, so "drugi" and
    // "późny" are not affected.
    fabryka.PoUtworzeniu = [&](FakeOkno& o) {
        o.PodczasModalnego = [&] {
            // The modal loop goes idle: the drain must not start over the
            // same queue, and workers can still queue (the lock is free).
            bool done = true;
            Application()->OnIdle(Application(), done);
            // Joined inside the hook on purpose: if the drain still held the queue's lock, the
            // worker would wait for it and the test would hang.
            std::thread([] { PokazPodpowiedz(u"późny"_qs, -1, QString(), -2, -2, 5, 0, nullptr); }).join();
        };
    };
    std::thread([&] {
        PokazPodpowiedz(modalny, -1, QString(), -2, -2, 5, 0x40000000, nullptr);
        PokazPodpowiedz(u"drugi"_qs, -1, QString(), -2, -2, 5, 0, nullptr);
    }).join();
    Bezczynnosc();
    // The modal balloon accounts for two entries. "późny" was queued during the drain, yet it is
    // shown within the same idle pass and after "drugi", so the order of requests is kept.
    ASSERT_EQ(dziennik.wpisy.size(), 4);
    EXPECT_TRUE(dziennik.wpisy[0].startsWith(u"modalnie [Size=16"_qs));
    EXPECT_TRUE(dziennik.wpisy[1].startsWith(u"zamknij [Size=16"_qs));
    EXPECT_EQ(dziennik.wpisy.mid(2), (QStringList{u"pokaż drugi"_qs, u"pokaż późny"_qs}));
    // The closed modal balloon has given its registration back; the two still open hold one each.
    EXPECT_EQ(qv::BalloonController()->IleOkien(), 2);
    EXPECT_FALSE(qv::BalloonController()->Podpieto());
}

TEST_F(KolejkaPodpowiedzi, AWorkersModalBalloonBecomesAnErrorBalloonAskingForAReport)
{
    qv::SetSupportAddress(u"pomoc@dalkom.test"_qs);
    // Bit 30 asks for a modal balloon, and 0x50040000 also carries kind 2 and bit 18. The second
    // request differs in its time of 0, to see what becomes of the minimum.
    std::thread([] { PokazPodpowiedz(u"Uwaga!\rzły stan"_qs, 200, QString(), -3, -3, 5, 0x50040000, nullptr); }).join();
    std::thread([] { PokazPodpowiedz(u"bez limitu"_qs, 200, QString(), -3, -3, 0, 0x40000000, nullptr); }).join();
    Bezczynnosc();
    ASSERT_EQ(fabryka.Okna.size(), 2u);
    const FakeOkno& o = *fabryka.Okna[0];
    // The kind is error, the modal bit stays, the time is at least a minute.
    EXPECT_EQ(o.Flagi, 0x60040000u);
    // The 5 seconds asked for are raised to 60, but a time of 0 is left alone, as raising it would
    // put a limit on a balloon that had none.
    EXPECT_EQ(o.Sek, 60);
    EXPECT_EQ(fabryka.Okna[1]->Sek, 0);
    EXPECT_TRUE(
        o.Text.startsWith(u"[Size=16,fsBold,clWhite,fsOutline,fsItalic,fsShadow]Uwaga![][Size=4]\r[]"
                          u"Wykryto nieoczekiwane działanie programu"_qs));
    EXPECT_TRUE(o.Text.endsWith(u"}.\r\rzły stan"_qs)) << o.Text.toStdString();
    // The caller's text, as given, in a "PopZWatku" file that the link attaches.
    const qsizetype a = o.Text.indexOf(u"|Patrz zał.|"_qs) + 12;
    // The path of the attachment starts right after the 12 characters of "|Patrz zał.|" and runs
    // up to the closing brace of the link.
    const QString plik = o.Text.mid(a, o.Text.indexOf(u'}', a) - a);
    EXPECT_TRUE(o.Text.contains(u"{klikając tutaj|mailto:pomoc@dalkom.test|Podpowiedź modalna z wątku|"_qs));
    EXPECT_TRUE(QFileInfo(plik).fileName().startsWith(u"PopZWatku_"_qs)) << plik.toStdString();
    QFile f(plik);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file holds single-byte text in which "ł" is 0xb3, not UTF-8. In the literal the "y" is
    // no hex digit and so ends the escape; a letter from a to f there would be read as part of it.
    EXPECT_EQ(f.readAll(), QByteArray("Uwaga!\rz\xb3y stan"));
    f.close();
    // Removed after closing, since Windows doesn't normally delete a file that is still open.
    QFile::remove(plik);
    // The address is shared by the whole program, so it is cleared for the tests that follow.
    qv::SetSupportAddress(QString());
}

TEST_F(KolejkaPodpowiedzi, SuppressedGuidsAndAFailedLayout)
{
    // A ticked box keeps its GUID away until the program ends; an empty one not.
    Wykonaj({{false, u"G", u"a"}});
    fabryka.Okna.back()->NiePokazuj = true;
    UkryjPodpowiedz(u"G"_qs, QString());
    // "g" is held back as well: suppression ignores case, unlike closing by GUID. For the same
    // reason lifting it for "g" below lets "G" through again.
    Wykonaj({{false, u"G", u"a"}, {false, u"g", u"b"}});
    EXPECT_EQ(Otwarte(), QStringList());
    qv::SetBalloonSuppressed(u"g"_qs, false);
    Wykonaj({{false, u"G", u"a"}});
    EXPECT_EQ(Otwarte(), QStringList{u"a"_qs});
    UkryjPodpowiedz(QString(), QString());

    // A layout that fails: logged, not shown, the registration given back.
    struct Zapis : IZapisWyjatku {
        QStringList teksty;
        // Marks an entry that asks to be shown to the user. The expected text has no mark, so the
        // failure must be logged quietly.
        void ZapiszWyjatek(const QString& t, bool pokaz, const QString&, bool) override
        {
            teksty << t + (pokaz ? u" [shown]"_qs : QString());
        }
    } zapis;
    qv::SetExceptionSink(&zapis);
    // The log line repeats the arguments in decimal: 0x10000000 becomes 268435456.
    PokazPodpowiedz(u"zły"_qs, 300, QString(), -2, -4, 5, 0x10000000, nullptr);
    // The sink is a local object, so the pointer to it must be gone before the function returns.
    qv::SetExceptionSink(nullptr);
    EXPECT_EQ(zapis.teksty, QStringList{u"PokazPodpowiedz ('zły',300,'',-2,-4,5,268435456) -> brak miejsca"_qs});
    EXPECT_EQ(Otwarte(), QStringList());
    // The failed show held the only registration; giving it back removes the controller too.
    EXPECT_EQ(qv::BalloonController(), nullptr);
}

TEST_F(KolejkaPodpowiedzi, TheIdleHandlerIsChainedForTheDrainOnly)
{
    int poprzedni = 0;
    Application()->OnIdle = [&](TObject*, bool&) { ++poprzedni; };
    std::thread([] { PokazPodpowiedz(u"a"_qs, -1, QString(), -2, -2, 5, 0, nullptr); }).join();
    ASSERT_NE(qv::BalloonController(), nullptr);
    // The worker's request has created the controller but leaves the application's idle event
    // alone; the hook is set on the main thread, when the posted call runs.
    EXPECT_FALSE(qv::BalloonController()->Podpieto());
    qv::DefaultQueueDispatcher().ProcessPending();
    EXPECT_TRUE(qv::BalloonController()->Podpieto());
    // One pass runs the drain and the earlier handler, then unhooks. Without the chaining the
    // count would stay at 0 while the hook is in place.
    Application()->DoIdle();
    EXPECT_EQ(poprzedni, 1);
    EXPECT_FALSE(qv::BalloonController()->Podpieto());
    Application()->DoIdle();
    EXPECT_EQ(poprzedni, 2);  // the application's own handler is back
    UkryjPodpowiedz(QString(), QString());
    EXPECT_EQ(qv::BalloonController(), nullptr);
    // The handler refers to a local variable and must not outlive it.
    Application()->OnIdle = nullptr;
}

TEST_F(KolejkaPodpowiedzi, BalloonsSinkWhenTheApplicationIsInactiveExceptAlwaysOnTopOnes)
{
    QStringList slyszane;
    Application()->OnActivate = [&](TObject*) {
        slyszane << u"aktywna"_qs;
        // Thrown after the entry is made, so the log proves the handler ran; the balloon must be
        // raised again in spite of the exception.
        throw Exception(u"x"_qs);  // swallowed
    };
    Application()->OnDeactivate = [&](TObject*) { slyszane << u"nieaktywna"_qs; };
    // Bit 27 marks the second balloon as always on top, which exempts it from sinking.
    Wykonaj({{false, u"", u"zwykły"}, {false, u"", u"zawsze", 0x08000000}});
    TOknoPodpowCtrl* ctrl = qv::BalloonController();
    ASSERT_NE(ctrl, nullptr);
    ASSERT_TRUE(ctrl->HakiZainstalowane());
    FakeOkno& zwykly = *fabryka.Okna[0];
    FakeOkno& zawsze = *fabryka.Okna[1];
    EXPECT_TRUE(zawsze.NaWierzchu);
    // Calling the event reaches the controller's hook, which moves the balloons and passes the
    // call to the earlier handler. The two entries in the log show that each was passed on once.
    Application()->OnDeactivate(Application());
    EXPECT_FALSE(zwykly.NaWierzchu);
    EXPECT_TRUE(zawsze.NaWierzchu);
    Application()->OnActivate(Application());
    EXPECT_TRUE(zwykly.NaWierzchu);
    EXPECT_EQ(slyszane, (QStringList{u"nieaktywna"_qs, u"aktywna"_qs}));
    // With the last balloon the application's own handlers come back.
    UkryjPodpowiedz(QString(), QString());
    EXPECT_EQ(qv::BalloonController(), nullptr);
    slyszane.clear();
    // Closing the last balloon has put the earlier handlers back, so one entry is expected again
    // and no controller is involved.
    Application()->OnDeactivate(Application());
    EXPECT_EQ(slyszane, QStringList{u"nieaktywna"_qs});
    Application()->OnActivate = nullptr;
    Application()->OnDeactivate = nullptr;
}

TEST_F(KolejkaPodpowiedzi, ManyWorkersAtOnce)
{
    std::vector<std::thread> watki;
    for (int w = 0; w < 4; ++w)
        watki.emplace_back([w] {
            for (int i = 0; i < 25; ++i) {
                // A GUID of its own for each request keeps equal texts from being merged into one
                // balloon that merely stays longer.
                const QString guid = u"W%1-%2"_qs.arg(w).arg(i);
                PokazPodpowiedz(u"x"_qs, -1, guid, -2, -2, 5, 0, nullptr);
                // True for 0, 5, 10, 15 and 20, so 5 of 25 are closed. Whether the drain has
                // already shown the balloon or not, the result is the same: the pair cancels in
                // the queue or the close reaches the screen.
                if (i % 5 == 0) UkryjPodpowiedz(guid, QString());
            }
        });
    // The main thread drains meanwhile.
    for (int k = 0; k < 20; ++k) Bezczynnosc();
    for (std::thread& t : watki) t.join();
    // Workers may queue requests after the last pass of the loop, so one more is needed once all
    // have ended.
    Bezczynnosc();
    // Four workers with 25 requests make 100, less 4 times 5 closed ones: 80.
    EXPECT_EQ(Otwarte().size(), 80);
    EXPECT_EQ(qv::BalloonController()->IleOkien(), 80);
}

TEST(KolejkaPodpowiedziBezOkien, WithoutAUserInterfaceNothingIsQueuedOrShown)
{
    // This test uses no fixture, so no user interface has been set up; the rest makes sense only
    // in that state.
    ASSERT_TRUE(qv::NoUserInterface());
    // The texts go to the log, which has no folder here: its retries take no time.
    qv::FakeClock zegar;
    qv::ScopedClock scoped(zegar);
    // Clears calls left by earlier tests, so that the count of 0 below speaks for this test alone.
    qv::DefaultQueueDispatcher().ProcessPending();
    InicjujQVPodpowiedzi();
    std::thread([] {
        PokazPodpowiedz(u"w tle"_qs, -1, QString(), -2, -2, 5, 0x40000000, nullptr);
        UkryjPodpowiedz(QString(), QString());
    }).join();
    PokazPodpowiedz(u"na głównym"_qs, -1, QString(), -2, -2, 5, 0x40000000, nullptr);
    // Neither the worker's requests nor the one on the main thread may create a controller, even
    // with the modal bit set: nobody could close such a balloon.
    EXPECT_EQ(qv::BalloonController(), nullptr);
    EXPECT_EQ(qv::DefaultQueueDispatcher().PendingCount(), 0u);
    // Ends the module by hand, as there is no fixture to do it; the call after it must return
    // without effect.
    ZakonczQVPodpowiedzi();
    // After the end a call does nothing.
    PokazPodpowiedz(u"po"_qs, -1, QString(), -2, -2, 5, 0, nullptr);
}

}  // namespace
