/*
 * Checks the message boxes, task dialogs, text query, file filters, colour arithmetic, window
 * geometry and small services behind QVFunGUI.h. Message requests take one of three ways out:
 * service mode answers at once, an installed handler answers in place of the window, and otherwise
 * a real modal window opens and is driven by key presses. For a real window the driving code is
 * queued first, because the call that opens it blocks until the window closes. Service mode, the
 * message handler and the screen description are shared by the whole program, so a test that sets
 * one has to have it put back before the next test runs.
 */
#include "QVFunGUI.h"

#include "Clock.h"
#include "Exceptions.h"
#include "QVFunIO.h"
#include "UiTest.h"
#include "UslugiUIOkienne.h"

#include <QCheckBox>
#include <QCommandLinkButton>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>
#include <thread>

namespace {

class QVFunGUITest : public qv::test::UiTest {
protected:
    // Runs after a failed assertion too, so a test that stops half way still leaves neither
    // service mode nor its handler behind. The handlers here capture locals of their test by
    // reference and must not outlive it.
    void TearDown() override
    {
        TrybUslugi = false;
        qv::SetMessageDlgHandler({});
        UiTest::TearDown();
    }
};

TEST_F(QVFunGUITest, ServiceModeAnswersWithoutAWindow)
{
    TrybUslugi = true;
    bool asked = false;
    // The handler would record any request that got past service mode; asked has to stay false to
    // the end of the test.
    qv::SetMessageDlgHandler([&](const TMessageDlgRequest&) {
        asked = true;
        return mrNone;
    });
    // Without a named default the answer follows a fixed preference: OK wins over Yes when both
    // are offered, Yes comes next, and a set with neither gives mrCancel. That holds even for
    // Abort, Retry, Ignore and for the empty set, where no Cancel button was asked for.
    const struct {
        TMsgDlgButtons buttons;
        TModalResult result;
    } plain[] = {
        {{mbYes, mbNo}, mrYes}, {{mbOK, mbCancel}, mrOk},
        {{mbYes, mbOK}, mrOk},  {{mbAbort, mbRetry, mbIgnore}, mrCancel},
        {{}, mrCancel},
    };
    for (const auto& c : plain) EXPECT_EQ(QVMessageDlg(u"?"_qs, mtConfirmation, c.buttons, 0), c.result);
    // With a named default the answer is that button's own result, whether or not the set offers
    // it: the set is Yes and No throughout, yet mbRetry still gives mrRetry. Help and Close have
    // no result to give and answer 0.
    const struct {
        TMsgDlgBtn def;
        TModalResult result;
    } defaults[] = {
        {mbYes, mrYes},     {mbNo, mrNo},         {mbOK, mrOk},   {mbCancel, mrCancel},   {mbAbort, mrAbort},
        {mbRetry, mrRetry}, {mbIgnore, mrIgnore}, {mbAll, mrAll}, {mbNoToAll, mrNoToAll}, {mbYesToAll, mrYesToAll},
        {mbHelp, 0},        {mbClose, 0},
    };
    for (const auto& c : defaults)
        EXPECT_EQ(QVMessageDlgZDomyslnym(u"?"_qs, mtWarning, {mbYes, mbNo}, c.def, 0), c.result) << c.def;
    // From a task thread of the service too.
    TModalResult fromThread = -1;
    // The join comes before the value is read, so fromThread needs no lock. It starts at -1 so
    // that a call that set nothing could not pass for mrNo.
    std::thread([&] { fromThread = QVMessageDlgZDomyslnym(u"?"_qs, mtWarning, {mbYes, mbNo}, mbNo, 0); }).join();
    EXPECT_EQ(fromThread, mrNo);
    EXPECT_EQ(PokazKomunikatZPrzyciskami(u"?"_qs, mtError, {mbOK}), mrOk);
    EXPECT_FALSE(asked);
    EXPECT_EQ(Screen()->FormCount(), 0);
}

TEST_F(QVFunGUITest, EveryDialogOffTheMainThreadFailsWithTheAssertion)
{
    // With this handler in place, a call that skipped the thread check would simply get mrOk,
    // leave the message empty and fail the comparison below.
    qv::SetMessageDlgHandler([](const TMessageDlgRequest&) { return mrOk; });
    // The calls that return text or a file name are given a local of their own inside the lambda,
    // so nothing is shared between the threads.
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"QVMessageDlg", [] { QVMessageDlg(u"a"_qs, mtError, {mbOK}, 0); }},
        {"ZDomyslnym", [] { QVMessageDlgZDomyslnym(u"a"_qs, mtError, {mbOK}, mbOK, 0); }},
        {"PokazKomunikat", [] { PokazKomunikat(u"a"_qs, mtError); }},
        {"PokazKomunikatZPrzyciskami", [] { PokazKomunikatZPrzyciskami(u"a"_qs, mtError, {mbOK}); }},
        {"okno z tytułem", [] { PokazOknoZTytulem(u"a"_qs, u"t"_qs, mtError); }},
        {"dialog poleceń", [] { PokazDialogPolecenProsty(u"a"_qs, {}, {}, {}, {u"x"_qs}, {mrOk}); }},
        {"ZapytajOTekst",
         [] {
             QString v;
             ZapytajOTekst(u"a"_qs, u"b"_qs, v);
         }},
        {"otwarcie",
         [] {
             QString v;
             WybierzPlikDoOtwarcia(v, {}, {}, {}, {});
         }},
        {"zapis",
         [] {
             QString v;
             WybierzPlikDoZapisu(v, {}, {}, {}, {}, true);
         }},
    };
    ASSERT_TRUE(qv::InstallWindowServices());
    for (const auto& [name, call] : calls) {
        QString message;
        // The exception has to be caught inside the thread, since one that leaves a std::thread
        // function ends the whole program. The join makes the message ready to read.
        std::thread([&] {
            try {
                call();
            } catch (const EAssertionFailed& e) {
                message = e.Message();
            }
        }).join();
        // Only the start of the message is compared, and it is the same for all the calls,
        // including the file dialogs and the text query.
        EXPECT_TRUE(message.startsWith(u"QVMessageDlg poza głównym wątkiem"_qs))
            << name << ": " << message.toStdString();
    }
    qv::UninstallWindowServices();
    qv::InitApplication();
}

TEST_F(QVFunGUITest, TheHandlerGetsTheRequestAndTheWindowAnswersItsButtons)
{
    TMessageDlgRequest got;
    // The request is copied because the reference is only good for the length of the call, while
    // the checks come after it.
    qv::SetMessageDlgHandler([&](const TMessageDlgRequest& r) {
        got = r;
        return mrNoToAll;
    });
    // The %d takes the 3 from the list, the caption follows from mtConfirmation, and the handler's
    // result comes back unchanged.
    EXPECT_EQ(
        QVMessageDlgFmtZDomyslnym(u"Usunąć %d plików?"_qs, {3}, mtConfirmation, {mbYes, mbNo, mbNoToAll}, mbNo, 7),
        mrNoToAll);
    EXPECT_EQ(got.Text, u"Usunąć 3 plików?"_qs);
    EXPECT_EQ(got.Caption, u"Potwierdzenie"_qs);
    EXPECT_TRUE(got.Buttons.Contains(mbNoToAll));
    EXPECT_FALSE(got.Buttons.Contains(mbOK));
    EXPECT_EQ(got.Default, mbNo);
    EXPECT_EQ(got.HelpContext, 7);

    // The real window: the default button takes Enter, Cancel takes Esc.
    qv::SetMessageDlgHandler({});
    // The third case sets Yes as the default and still expects mrCancel, so Esc does not depend on
    // which button is the default.
    const struct {
        TMsgDlgBtn def;
        Qt::Key key;
        TModalResult result;
    } cases[] = {
        {mbNo, Qt::Key_Return, mrNo},
        {mbYes, Qt::Key_Return, mrYes},
        {mbYes, Qt::Key_Escape, mrCancel},
    };
    for (const auto& c : cases) {
        QStringList names;
        // Queued before the dialog opens and run while it is up. The names are gathered before the
        // key is sent, because the key closes the window.
        WithModal([&](TForm* f) {
            for (const char* n : {"butYes", "butNo", "butCancel", "butOK"})
                if (f->FindComponent(QString::fromLatin1(n))) names << QString::fromLatin1(n);
            Key(c.key);
        });
        EXPECT_EQ(QVMessageDlgZDomyslnym(u"Zapisać?"_qs, mtConfirmation, {mbYes, mbNo, mbCancel}, c.def, 0), c.result);
        // The names stand in the order of the probe list, not of the window. butOK is probed as
        // well and must be missing, since OK was not asked for.
        EXPECT_EQ(names, QStringList({u"butYes"_qs, u"butNo"_qs, u"butCancel"_qs}));
    }
    EXPECT_EQ(Screen()->FormCount(), 0);
}

// Esc answers as the cancel button does, for each set of buttons: Anuluj,
// else Nie, else OK; a window without any of them stays open.
TEST_F(QVFunGUITest, EscAnswersAsTheCancelButtonOfEachButtonSet)
{
    const struct {
        TMsgDlgButtons buttons;
        TModalResult esc;  // mrNone: Esc leaves the window open
    } cases[] = {
        {{mbYes, mbNo}, mrNo},
        {{mbOK}, mrOk},
        {{mbOK, mbCancel}, mrCancel},
        {{mbYes, mbNo, mbCancel}, mrCancel},
        {{mbYes, mbNo, mbNoToAll, mbYesToAll}, mrNo},
        {{mbAbort, mbRetry, mbIgnore}, mrNone},
    };
    for (const auto& c : cases) {
        // Holds the window's result as it stood right after Esc. mrNone there means the window is
        // still open and needs another key, or the call below would never return.
        TModalResult afterEsc = mrNone;
        WithModal([&](TForm* f) {
            qv::test::ExpectTabRounds(f);
            Key(Qt::Key_Escape);
            afterEsc = f->GetModalResult();
            // Left open: "Przerwij" ends it.
            if (afterEsc == mrNone) Key(Qt::Key_Return);
        });
        const TModalResult r = QVMessageDlg(u"Czy na pewno usunąć wybrany element?"_qs, mtConfirmation, c.buttons, 0);
        EXPECT_EQ(afterEsc, c.esc) << int(c.esc);
        // For Abort, Retry, Ignore the Esc changes nothing and the Return that follows presses the
        // default button, so the dialog ends with mrAbort.
        EXPECT_EQ(r, c.esc == mrNone ? mrAbort : c.esc);
    }
}

TEST_F(QVFunGUITest, TaskDialogAddsALinkForEachCaptionThatIsNotBlank)
{
    // The blank second caption gets no link but keeps its place in the count: the third caption is
    // still Polecenie3 and still answers with the third result, 12. The \r parts a caption from
    // the note shown below it.
    const QStringList captions{u"Tylko wskazany wiersz"_qs, u" "_qs, u"Wszystkie\rpodpowiedź"_qs};
    bool verification = true;
    QStringList links;
    QString note, focused;
    WithModal([&](TForm* f) {
        for (auto* l : f->findChildren<QCommandLinkButton*>()) links << l->objectName();
        auto* all = f->findChild<QCommandLinkButton*>(u"Polecenie3"_qs);
        note = all->description();
        focused = QApplication::focusWidget()->objectName();
        // The box starts checked because verification comes in true. Unchecking it must reach the
        // caller's variable once the dialog has closed.
        f->findChild<QCheckBox*>(u"Weryfikacja"_qs)->setChecked(false);
        all->click();
    });
    EXPECT_EQ(PokazDialogPolecen(u"Usuwanie"_qs, u"Które wiersze?"_qs, {}, {}, u"Nie pytaj więcej"_qs, {6, 1, 12},
                                 captions, verification),
              12);
    EXPECT_EQ(links, QStringList({u"Polecenie1"_qs, u"Polecenie3"_qs}));
    EXPECT_EQ(note, u"podpowiedź"_qs);
    EXPECT_EQ(focused, u"Polecenie1"_qs);
    EXPECT_FALSE(verification);

    // Esc cancels; the first link is the default.
    WithModal([](TForm*) { Key(Qt::Key_Escape); });
    EXPECT_EQ(PokazDialogPolecenProsty({}, {}, u"?"_qs, {}, captions, {6, 1, 12}), mrCancel);
    WithModal([](TForm*) { Key(Qt::Key_Return); });
    EXPECT_EQ(PokazDialogPolecenProsty({}, {}, u"?"_qs, {}, captions, {6, 1, 12}), 6);

    // Three captions against two results: the lists must be equally long, and the blank caption
    // counts too.
    EXPECT_THROW(PokazDialogPolecenProsty({}, {}, {}, {}, captions, {6, 1}), EAssertionFailed);
}

TEST_F(QVFunGUITest, TextQueryChangesTheValueOnlyWhenConfirmed)
{
    for (const bool confirm : {true, false}) {
        QString value = u"stara"_qs;
        // The timer has to be set before the query opens, because the query blocks. It fires
        // inside the dialog's own event loop.
        QTimer::singleShot(0, [confirm] {
            QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // The text is typed in both rounds, so the rejected one proves that the typed text is
            // dropped and value keeps its old content.
            d->findChild<QLineEdit*>()->setText(u"nowa łódź"_qs);
            confirm ? d->accept() : d->reject();
        });
        EXPECT_EQ(ZapytajOTekst(u"Nazwa"_qs, u"Podaj nazwę"_qs, value), confirm);
        EXPECT_EQ(value, confirm ? u"nowa łódź"_qs : u"stara"_qs);
    }
}

TEST(FileFilters, ThePlatformsFilterBecomesQts)
{
    // The input runs in pairs of label and mask parted by bars, and each pair becomes one entry.
    // Several masks in a pair are parted by semicolons on the way in and by spaces on the way out.
    EXPECT_EQ(qv::QtFileFilters(u"Tekst|*.txt|Wszystkie|*.*"_qs),
              QStringList({u"Tekst (*.txt)"_qs, u"Wszystkie (*.*)"_qs}));
    EXPECT_EQ(qv::QtFileFilters(u"Obrazy|*.png;*.bmp"_qs), QStringList({u"Obrazy (*.png *.bmp)"_qs}));
    EXPECT_TRUE(qv::QtFileFilters(QString()).isEmpty());
}

TEST(Colours, ArithmeticOnTheComponents)
{
    // The amount is added to each component: from the low byte up, 255, 190, 190 becomes 191, 126,
    // 126.
    EXPECT_EQ(ZmienJasnoscKoloru(12500735, -64), 8289983);  // the darker required colour
    // Components stop at the ends of the range instead of wrapping: 250 + 20 is held at 255, and
    // below 10 - 20 is held at 0.
    EXPECT_EQ(ZmienJasnoscKoloru(RGB(250, 10, 128), 20), RGB(255, 30, 148));
    EXPECT_EQ(ZmienJasnoscKoloru(RGB(250, 10, 128), -20), RGB(230, 0, 108));
    // Fractions are cut off, 51 * 60 / 100 = 30.6 giving 30. At 200 percent the red would be 400
    // and is held at 255.
    EXPECT_EQ(ZmienKolorProcentowo(RGB(200, 100, 51), 60), RGB(120, 60, 30));
    EXPECT_EQ(ZmienKolorProcentowo(RGB(200, 100, 51), 200), RGB(255, 200, 102));
    const TColor a = RGB(200, 0, 100), b = RGB(0, 200, 50);
    // The percentage is the share of the first colour: 100 gives a alone, 0 gives b alone.
    EXPECT_EQ(MieszajKolory(a, b, 100), a);
    EXPECT_EQ(MieszajKolory(a, b, 0), b);
    EXPECT_EQ(MieszajKolory(a, b, 50), RGB(100, 100, 75));
}

// The colour of each column (or row) of an image.
std::vector<TColor> Line(const QImage& img, bool vertical)
{
    std::vector<TColor> out;
    // Only the first row or column is read, so the result says nothing about the pixels beside it.
    const int n = vertical ? img.height() : img.width();
    for (int i = 0; i < n; ++i) {
        const QColor c = vertical ? img.pixelColor(0, i) : img.pixelColor(i, 0);
        out.push_back(RGB(c.red(), c.green(), c.blue()));
    }
    return out;
}

TEST(Colours, GradientBandsOnAnImage)
{
    const TColor c1 = RGB(10, 20, 30);
    {
        // One step: colour 1, then colour 2 over the whole extent (width + 1).
        QImage img(6, 2, QImage::Format_RGB32);
        // Black is in neither colour, so a column left unpainted would show up in the comparison.
        img.fill(Qt::black);
        TCanvas canvas(&img);
        RysujGradient(canvas, Rect(0, 0, 6, 2), c1, RGB(11, 20, 30), false);
        // Painting has to be ended before the image is read back.
        canvas.Painter()->end();
        EXPECT_EQ(Line(img, false), std::vector<TColor>(6, RGB(11, 20, 30)));
    }
    {
        // Four steps over 7 + 1 columns: ends at 2, 4, 6, 8.
        QImage img(7, 3, QImage::Format_RGB32);
        TCanvas canvas(&img);
        // Green goes from 20 to 24, the largest difference, which makes four steps of 8 / 4 = 2
        // columns. The first band already carries 21, so colour 1 itself is not seen, and the last
        // band loses its second column to the image's edge.
        RysujGradient(canvas, Rect(0, 0, 7, 3), c1, RGB(10, 24, 30), false);
        canvas.Painter()->end();
        const std::vector<TColor> want = {RGB(10, 21, 30), RGB(10, 21, 30), RGB(10, 22, 30), RGB(10, 22, 30),
                                          RGB(10, 23, 30), RGB(10, 23, 30), RGB(10, 24, 30)};
        EXPECT_EQ(Line(img, false), want);
    }
    {
        // Vertical, equal colours: one fill.
        QImage img(2, 4, QImage::Format_RGB32);
        TCanvas canvas(&img);
        RysujGradient(canvas, Rect(0, 0, 2, 4), c1, c1, true);
        canvas.Painter()->end();
        EXPECT_EQ(Line(img, true), std::vector<TColor>(4, c1));
    }
}

TEST(Colours, GlassBackgroundRows)
{
    // Height 29: the upper part is 11 rows, then 17 rows from A to B, then the last row.
    const TColor a = RGB(100, 100, 100), b = RGB(100, 100, 134);
    QImage img(3, 29, QImage::Format_RGB32);
    TCanvas canvas(&img);
    RysujTloSzklane(canvas, Rect(0, 0, 3, 29), a, b);
    canvas.Painter()->end();
    const std::vector<TColor> rows = Line(img, true);
    // The upper part starts 77 brighter than A, at 177.
    EXPECT_EQ(rows[0], ZmienJasnoscKoloru(a, 77));
    EXPECT_EQ(rows[10], RGB(146, 146, 146));  // 177 + 10 * -35 / 11, cut toward 0
    EXPECT_EQ(rows[11], a);
    EXPECT_EQ(rows[12], RGB(100, 100, 102));  // one of 17 lines: 34 / 17
    // Row 27 is 16 lines past row 11: 16 * 34 / 17 = 32 above 100. B itself, with 134, is not
    // reached; the last row is B at 60 percent.
    EXPECT_EQ(rows[27], RGB(100, 100, 132));
    EXPECT_EQ(rows[28], ZmienKolorProcentowo(b, 60));
}

// Two monitors side by side despite the name. The primary one loses 40 rows at its bottom to the
// work area, the second 40 columns at its left.
struct OneMonitor : IScreenInfo {
    std::vector<TMonitor> Monitors() override
    {
        return {{0, Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1040), true},
                {1, Rect(1920, 0, 3200, 1024), Rect(1960, 0, 3200, 1024), false}};
    }
};

TEST_F(QVFunGUITest, GeometryKeepsWindowsOnTheWorkArea)
{
    OneMonitor screens;
    // The object is a local, so the pointer is taken back at the end of the test.
    qv::SetScreenInfo(&screens);
    // The values are left, top, width and height. Size is cut to the work area first, then the
    // position is moved: 900 + 200 passes 1040, so the top becomes 1040 - 200 = 840.
    const struct {
        TGranice in, out;
    } cases[] = {
        {{100, 100, 2500, 300}, {0, 100, 1920, 300}},    // wider than the area: its width at its left
        {{-50, -20, 300, 200}, {0, 0, 300, 200}},        // before the start
        {{1500, 900, 300, 200}, {1500, 840, 300, 200}},  // past the end
        {{2000, 100, 300, 2000}, {2000, 0, 300, 1024}},  // the second monitor
        {{1950, 10, 100, 100}, {1960, 10, 100, 100}},    // on the second, left of its area
    };
    for (const auto& c : cases) {
        TGranice g = c.in;
        DopasujDoMonitora(g);
        EXPECT_EQ(g, c.out) << c.in.Left << "," << c.in.Top;
    }
    TGranice g{10, -5, 200, 100};
    // The incoming left and top act as an offset from the centred place. The rectangle is 401
    // wide, so (401 - 200) / 2 is cut to 100.
    WysrodkujProstokat(Rect(100, 100, 501, 300), g);
    EXPECT_EQ(g, (TGranice{10 + 100 + 100, -5 + 100 + 50, 200, 100}));
    // The primary monitor has 40 rows outside its work area and the answer is 2 less. With no
    // columns missing the width is 0, not -2.
    EXPECT_EQ(DajWysokoscPaskaZadan(), 38);
    EXPECT_EQ(DajSzerokoscPaskaZadan(), 0);
    // A rectangle that equals the work area fits; one row more does not, although the monitor
    // itself reaches to 1080.
    EXPECT_TRUE(CzyMiesciSieNaMonitorze(Rect(0, 0, 1920, 1040)));
    EXPECT_FALSE(CzyMiesciSieNaMonitorze(Rect(0, 0, 1920, 1041)));
    EXPECT_EQ(DajSrodekX(Rect(10, 0, 21, 0)), 15);
    EXPECT_EQ(GranicePoProstokacie(ProstokatNaGranice({1, 2, 3, 4})), (TGranice{1, 2, 3, 4}));

    // No framework window: the form centres in the primary work area.
    qv::Owned<TForm> f(qv::Create<TForm>(nullptr));
    f->SetBounds(0, 0, 400, 200);
    EXPECT_EQ(DajOknoRobocze(f.get()), nullptr);
    WysrodkujOkno(f.get());
    // (1920 - 400) / 2 = 760 and (1040 - 200) / 2 = 420.
    EXPECT_EQ(f->GetBoundsRect(), Bounds(760, 420, 400, 200));
    EXPECT_TRUE(CzyOknoNaMonitorze(f.get()));
    EXPECT_FALSE(CzyOknoWewnatrz(f.get(), Bounds(760, 420, 400, 200)));  // edges touch
    qv::SetScreenInfo(nullptr);
}

TEST(Services, HalfSecondThrottleSurvivesTheTickWrap)
{
    // The tick starts 256 ms before the 32-bit limit. After 501 ms it reads 245, so the elapsed
    // time comes out right only if the difference wraps as well.
    qv::FakeClock clock(QDateTime(QDate(2026, 1, 15), QTime(10, 0), Qt::UTC), 0xFFFFFF00ull);
    qv::ScopedClock scoped(clock);
    // The start time is kept between calls, so the result of this first one depends on what ran
    // before and is not checked.
    CzyMinelyPolSekundy();  // takes the present as its start
    EXPECT_FALSE(CzyMinelyPolSekundy());
    clock.Advance(500);
    EXPECT_FALSE(CzyMinelyPolSekundy());  // more than 500 ms, not 500
    clock.Advance(1);                     // the 32-bit tick has wrapped by now
    // A call that answers false leaves the start alone, or this single millisecond would not be
    // enough. The one that answers true starts the count anew.
    EXPECT_TRUE(CzyMinelyPolSekundy());
    EXPECT_FALSE(CzyMinelyPolSekundy());
}

TEST(Services, AcceleratorMarksGo)
{
    // A single mark goes, at the end of the text too, while a doubled one stays doubled. In three
    // marks the first two make the pair and the third is dropped.
    const std::pair<QString, QString> cases[] = {
        {u"&Zapisz && zamknij"_qs, u"Zapisz && zamknij"_qs},
        {u"Za&pisz"_qs, u"Zapisz"_qs},
        {u"koniec&"_qs, u"koniec"_qs},
        {u"&&&a"_qs, u"&&a"_qs},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(UsunZnakiSkrotu(in), out) << in.toStdString();
}

TEST_F(QVFunGUITest, AKeyHeldFromTheWindowBeforeNeverReachesTheNextOne)
{
    qv::Owned<TForm> f(qv::Create<TForm>(nullptr));
    TEdit* e = qv::Create<TEdit>(f.get(), f.get());
    int presses = 0;
    e->OnKeyDown = [&](TObject*, uint16_t& k, TShiftState) {
        if (k == VK_RETURN) ++presses;
    };
    ShowActive(f.get());
    e->setFocus();
    CzekajNaZwolnienieEnter();  // not held: nothing to drop
    QTest::keyPress(e, Qt::Key_Return);
    EXPECT_EQ(presses, 1);
    CzekajNaZwolnienieEnter();  // held now
    // Built by hand to set the last argument, which marks the press as an auto-repeat.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, u"\r"_qs, true);
    QApplication::sendEvent(e, &repeat);
    EXPECT_EQ(presses, 1);
    // The release ends the dropping, so the click after it counts.
    QTest::keyRelease(e, Qt::Key_Return);
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_EQ(presses, 2);
    // A release that went astray: the next fresh press passes.
    QTest::keyPress(e, Qt::Key_Return);
    CzekajNaZwolnienieEnter();
    // No release came before this click, yet its press counts, because it is not an auto-repeat.
    // With the press above that makes 4.
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_EQ(presses, 4);
}

TEST_F(QVFunGUITest, CursorStackOnTheScreen)
{
    // Setting a cursor stacks it over the one before, and each restore goes back one step.
    UstawKursorEkranu(crHourGlass);
    UstawKursorEkranu(crHandPoint);
    EXPECT_EQ(Screen()->GetCursor(), crHandPoint);
    PrzywrocKursorEkranu();
    EXPECT_EQ(Screen()->GetCursor(), crHourGlass);
    PrzywrocKursorEkranu();
    PrzywrocKursorEkranu();  // empty: nothing
    EXPECT_EQ(Screen()->GetCursor(), crDefault);
}

}  // namespace
