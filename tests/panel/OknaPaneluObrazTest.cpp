// The account dialog and the progress window as a person sees them: nothing
// cut at their default sizes, and the pictures of docs/panel.md and
// docs/panel-internet.md (saved when QV_DOCS_PICTURES names a folder:
// QV_DOCS_PICTURES=$PWD/docs build-asan/tests/panel/test_panel
// --gtest_filter='OknaPaneluObraz*').
#include "OknoKontaIHasla.h"
#include "OknoPostepuPrzesylania.h"

#include "ComCtrls.h"
#include "QVExtEdit.h"
#include "QVNaglowek.h"
#include "StdCtrls.h"
#include "UiTest.h"

#include <QDir>

namespace {

// The store behind MagazynPolozenOkien is emptied before and after each test, so windows open at
// their default sizes and leave nothing behind for the next test.
class OknaPaneluObraz : public qv::test::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        qv::MagazynPolozenOkien().Clear();
    }
    void TearDown() override
    {
        qv::MagazynPolozenOkien().Clear();
        UiTest::TearDown();
    }
    // A failed ASSERT leaves only this function, not the test that called it, so the caller's
    // later checks still run.
    static void Zapisz(QWidget* okno, const QString& nazwa)
    {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(okno));
        // One pass through the event loop lets pending layout and paint events finish before the
        // picture is taken.
        QTest::qWait(0);
        const QImage img = okno->grab().toImage();
        ASSERT_FALSE(img.isNull());
        const QByteArray dir = qgetenv("QV_DOCS_PICTURES");
        if (!dir.isEmpty()) {
            EXPECT_TRUE(img.save(QDir(QString::fromLocal8Bit(dir)).filePath(nazwa)));
        }
    }
    // The caption fits the label's width at its font (no elision).
    static bool Miesci(TLabel* l) { return l->fontMetrics().horizontalAdvance(l->GetCaption()) <= l->GetWidth(); }
};

TEST_F(OknaPaneluObraz, TheAccountDialog)
{
    qv::Owned<TOknoEdycjiKontaIHasla> okno(qv::Create<TOknoEdycjiKontaIHasla>(nullptr));
    okno->UstawOpis(OpisKontaUslugi.arg(u"Dalkom"_qs));
    okno->Show();
    // heightForWidth gives the height the wrapped text needs at the label's present width; a lower
    // label would cut its last line.
    EXPECT_GE(okno->labOpis1->GetHeight(), okno->labOpis1->heightForWidth(okno->labOpis1->GetWidth()));
    EXPECT_FALSE(okno->edKonto->GetEnabled());
    Zapisz(okno.get(), u"panel-account.png"_qs);
}

TEST_F(OknaPaneluObraz, TheProgressWindow)
{
    // A hand-driven clock replaces real waiting. The last callback fills okno before the transfer
    // function uses it.
    uint64_t teraz = 0;
    TfrmPostepPrzesylania* okno = nullptr;
    PrzeslijZOknemPostepu(
        QString(), true, 2000,
        [&](const TPostepPrzesylacza& postep) {
            TDaneStatusu s;
            s.Zrodlo = u"https://www.tobrasoftware.pl/instr/wertan.qvz?Xa9"_qs;
            s.Cel = u"/home/jan/.cache/TobraSoftware/PomocZdalna/Download Wertan.tmp"_qs;
            s.StatusText = u"Pobieram..."_qs;
            bool przerwij = false;
            postep(s, przerwij);
            // The step equals the delay of 2000, so the next report is the first that may show the
            // window.
            teraz += 2000;
            s.StatusPrzesylacza = swPrzesyla;
            s.WorkCount = 614400;
            s.WorkCountMax = 1536000;
            s.Transfer = 200.0;
            // The remaining time is a fraction of a day: 4.6 seconds out of 86400. The counts
            // above stand at 40 percent, 614400 of 1536000.
            s.CzasDoKonca = 4.6 / 86400.0;
            postep(s, przerwij);
            EXPECT_TRUE(okno->isVisible());
            // The name comes from the address without its query, not from the temporary target.
            EXPECT_EQ(okno->labPliki->GetCaption(), u"wertan.qvz"_qs);
            for (TLabel* l : {okno->labOnWork, okno->labCzas, okno->labTransfer})
                EXPECT_TRUE(Miesci(l)) << l->GetCaption().toStdString();
            // The bar spans the window, the button sits in its middle.
            EXPECT_EQ(okno->gaPasek->GetLeft() + okno->gaPasek->GetWidth(), okno->GetClientWidth() - 12);
            // Equal margins make twice the left edge plus the width equal the client width; the
            // tolerance of 1 absorbs an odd remainder.
            EXPECT_NEAR(2 * okno->butPrzerwij->GetLeft() + okno->butPrzerwij->GetWidth(), okno->GetClientWidth(), 1);
            Zapisz(okno, u"panel-progress.png"_qs);
            return QString();
        },
        [&] { return teraz; }, [&](TfrmPostepPrzesylania& o) { okno = &o; });
}

}  // namespace
