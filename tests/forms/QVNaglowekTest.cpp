/*
 * Checks the header band of a window, first as plain functions called with numbers, then as a live
 * control on a small window. The rule tests cover glass or gradient, colours, height, caption
 * cutting, watermark rows and the places of squares, logo and contact block. The window tests
 * share a fixture that installs a fixed text measurer and sets the global drawing settings, so
 * that widths and colours can be predicted. They send mouse, drop and close events and read back
 * pixels, positions, captions and handler calls. The last test paints with the machine's fonts
 * instead.
 */
#include "QVNaglowek.h"

#include "Buttons.h"
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "QVExtEdit.h"
#include "QVForm.h"
#include "QVFunGUI.h"
#include "QVFunGUIPodglad.h"
#include "UiTest.h"

#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace {

// ---- what the band decides

TEST(HeaderRules, GlassOrGradient)
{
    // Default is the program-wide setting and counts only for ttDomyslne: 2 gives glass, 1 the
    // gradient, 0 glass while the window is active. A watermark overrules both settings.
    const struct {
        TTloNaglowka Tlo;
        int Default;
        bool Watermark, Active, Glass;
    } cases[] = {
        // clang-format off
        {ttSzklo,    1, false, false, true},
        {ttGradient, 2, false, true,  false},
        {ttDomyslne, 2, false, false, true},
        {ttDomyslne, 1, false, true,  false},
        {ttDomyslne, 0, false, true,  true},    // glass only while active
        {ttDomyslne, 0, false, false, false},
        {ttSzklo,    2, true,  true,  false},   // never under a watermark
        {ttDomyslne, 2, true,  true,  false},
        // clang-format on
    };
    for (const auto& c : cases)
        EXPECT_EQ(qv::HeaderGlass(c.Tlo, c.Default, c.Watermark, c.Active), c.Glass)
            << c.Tlo << " " << c.Default << " " << c.Watermark << " " << c.Active;
}

TEST(HeaderRules, ColoursActiveInactiveAndOnGlass)
{
    // Per channel: navy is (0, 0, 128) and 15658734 is 238 in each channel, so red and green give
    // (0 + 238) / 2 = 119 and blue gives (128 + 238) / 2 = 183.
    const TColor navyGrey = RGB(119, 119, 183);  // clNavy mixed half and half with 15658734
    // On glass only the default colours are replaced, so clMaroon passes through. TColor keeps
    // blue in the high byte: 0x601000 is red 0, green 16, blue 96.
    const struct {
        const char* What;
        TColor Color, End;
        bool Glass, Greyed;
        TColor Start;  // what the band starts with
    } cases[] = {
        // clang-format off
        {"defaults on a gradient", clNavy, 13665296, false, false, clNavy},
        {"defaults on glass: brighter", clNavy, 13665296, true, false, 0x601000},
        {"changed colours paint as set", clMaroon, 13665296, true, false, clMaroon},
        {"inactive greys", clNavy, 13665296, false, true, navyGrey},
        // clang-format on
    };
    for (const auto& c : cases)
        EXPECT_EQ(qv::HeaderColours(c.Color, c.End, c.Glass, c.Greyed).Start, c.Start) << c.What;
    EXPECT_EQ(qv::HeaderColours(clNavy, 13665296, true, false).End, 0xFF8000);
    // Each end is judged by itself: clRed stays although the start beside it is still the default
    // navy.
    EXPECT_EQ(qv::HeaderColours(clNavy, clRed, true, false).End, clRed);

    // Inactive greys unless told not to, under the switch "v" or at design time.
    EXPECT_TRUE(qv::HeaderGreys(false, false, false, false));
    // One true flag is enough to keep the colours, so each is tried with the others false.
    EXPECT_FALSE(qv::HeaderGreys(true, false, false, false));
    EXPECT_FALSE(qv::HeaderGreys(false, true, false, false));
    EXPECT_FALSE(qv::HeaderGreys(false, false, true, false));
    EXPECT_FALSE(qv::HeaderGreys(false, false, false, true));
}

TEST(HeaderRules, Height)
{
    TFont tahoma;
    TFont impact;
    impact.SetName(u"Impact"_qs);
    impact.SetHeight(-27);  // 20 points
    TFont impactSmall = impact;
    impactSmall.SetHeight(-16);
    // The results follow text height + 5, with a floor of 38 when the first or the last flag is
    // true: 33 + 5 = 38, 20 + 5 = 25, 13 + 5 = 18. The floor is no cap, as 40 gives 45.
    EXPECT_EQ(qv::HeaderHeight(true, tahoma, 13, false), 38);
    EXPECT_EQ(qv::HeaderHeight(false, impact, 33, false), 38);
    EXPECT_EQ(qv::HeaderHeight(false, impactSmall, 20, false), 25);
    EXPECT_EQ(qv::HeaderHeight(false, tahoma, 13, false), 18);
    EXPECT_EQ(qv::HeaderHeight(false, tahoma, 13, true), 38);  // logo or contact block
    EXPECT_EQ(qv::HeaderHeight(false, tahoma, 40, true), 45);
}

TEST(HeaderRules, ACaptionTooWideIsCutAndNeverReachesTheEdge)
{
    // At seven pixels a character the limits can be counted by hand: a caption fits when X + 7 *
    // characters + 15 <= Band. With X = 10 and Band = 108, twelve characters need 109 and are cut;
    // "Konfigu ..." has eleven and needs 102.
    auto width = [](const QString& s) { return static_cast<int>(s.size()) * 7; };
    const struct {
        const char* Caption;
        int X, Band;
        const char* Shown;
    } cases[] = {
        // clang-format off
        {"Konfiguracja",            10, 200, "Konfiguracja"},        // 84 + 25 fits
        {"Konfiguracja",            10, 108, "Konfigu ..."},         // one pixel short: cut
        {"Konfiguracja połączenia", 22, 150, "Konfiguracja ..."},
        {"Konfiguracja",            10, 53,  " ..."},
        {"Konfiguracja",            10, 52,  ""},                    // not even the dots fit
        {"",                        10, 20,  ""},
        // clang-format on
    };
    for (const auto& c : cases) {
        const QString shown = qv::FitCaption(width, QString::fromUtf8(c.Caption), c.X, c.Band);
        EXPECT_EQ(shown, QString::fromUtf8(c.Shown)) << c.Caption << " in " << c.Band;
        // The right margin of 15 must survive the cut. In a band of 20 even an empty caption needs
        // 10 + 15 = 25, so the bound is raised to that sum.
        EXPECT_LE(c.X + width(shown) + 15, std::max(c.Band, c.X + 15 + width(QString())));
    }
}

TEST(HeaderRules, WatermarkRowsAlwaysMoveOn)
{
    // A font 5 pixels high (or a failed measure) still steps a row at a time.
    for (int h : {-3, 0, 5, 6, 13}) EXPECT_GE(qv::WatermarkStep(h), 1) << h;
    EXPECT_EQ(qv::WatermarkStep(13), 8);
    // With width 0 the next copy would land on the same X, and with height 0 the next row could
    // stay on the same Y. The call coming back at all is part of the check.
    EXPECT_FALSE(qv::WatermarkPositions(10, 0, 0, 40, 4).empty());  // and it ends

    // The text is 30 wide and 13 high, the band 100 by 16. Rows step by 8, so y = 22 is past the
    // band; the first row still takes a copy at 98, while the second stops at 76 because 106 is
    // outside.
    const std::vector<TPoint> p = qv::WatermarkPositions(10, 30, 13, 100, 16);
    // Rows at y = -2, 6, 14; each starts at 10 + y - 30 and repeats every 30.
    const std::vector<TPoint> expected{{-22, -2}, {8, -2}, {38, -2}, {68, -2}, {98, -2}, {-14, 6}, {16, 6},
                                       {46, 6},   {76, 6}, {-6, 14}, {24, 14}, {54, 14}, {84, 14}};
    EXPECT_EQ(p, expected);
}

TEST(HeaderRules, SquaresLogoAndContactRightOfTheCaption)
{
    const QSize logo(34, 34);
    // Places are given from the right edge inwards. At 700 the block starts at 700 - 204 = 496,
    // the logo at 496 - 34 - 6 = 456 and the squares at 456 - 54 = 402. At 400 the block would
    // start at 196, before the caption's end at 200, so it is dropped and the logo moves to 400 -
    // 40 = 360.
    const struct {
        const char* What;
        int Width, CaptionEnd;
        bool Contact, Logo, Squares;
        int ContactLeft, LogoLeft, FirstSquare;  // -1: not there
    } cases[] = {
        // clang-format off
        {"all three",              700, 200, true, true, true, 496, 456, 402},
        {"squares alone",          300, 200, false, false, true, -1, -1, 246},
        {"squares need 54 pixels", 253, 200, false, false, true, -1, -1, -1},
        {"exactly 54",             254, 200, false, false, true, -1, -1, 200},
        {"no room for the block",  400, 200, true, true, false, -1, 360, -1},
        {"logo must fit",          230, 200, false, true, false, -1, -1, -1},
        // clang-format on
    };
    for (const auto& c : cases) {
        const qv::THeaderLayout l = qv::HeaderLayout(c.Width, 38, c.CaptionEnd, c.Contact, c.Logo, c.Squares, logo);
        EXPECT_EQ(l.Contact ? l.ContactRect.Left : -1, c.ContactLeft) << c.What;
        EXPECT_EQ(l.Logo ? l.LogoPos.X : -1, c.LogoLeft) << c.What;
        EXPECT_EQ(l.Squares ? l.SquareRects[0].Left : -1, c.FirstSquare) << c.What;
        if (l.Logo) {
            // Centred in the band: (38 - 34) / 2 = 2.
            EXPECT_EQ(l.LogoPos.Y, 2);
        }
        if (l.Squares) {
            // Each square is 15 wide with a gap of 3, which makes 3 * 18 = 54 for the row. They
            // are 24 high and sit at (38 - 24) / 2 = 7.
            EXPECT_EQ(l.SquareRects[1].Left - l.SquareRects[0].Left, 18) << c.What;
            EXPECT_EQ(l.SquareRects[2], Rect(l.SquareRects[0].Left + 36, 7, l.SquareRects[0].Left + 51, 31)) << c.What;
            EXPECT_GE(l.SquareRects[0].Left, c.CaptionEnd) << c.What;
        }
    }
}

}  // namespace

// ---- the band on a window

class TOknoZNaglowkiem : public TQVForm {
public:
    using TQVForm::TQVForm;
    void Build() override
    {
        // The window's name, its class name and the names of the controls appear literally in the
        // expected control reports, and the width checks count on a caption of ten letters.
        // Changing any of them means changing those tests.
        SetName(u"OknoZNaglowkiem"_qs);
        SetCaption(u"Połączenia"_qs);
        SetBounds(100, 100, 420, 200);
        naglowek = qv::Create<TQVNaglowek>(this, this);
        naglowek->SetName(u"Naglowek"_qs);
        naglowek->SetCaption(u"Połączenia"_qs);
        edit = qv::Create<TEdit>(this, this);
        edit->SetName(u"edNazwa"_qs);
        edit->SetBounds(20, 80, 200, 24);
    }
    TQVNaglowek* naglowek = nullptr;
    TEdit* edit = nullptr;
};

namespace {

class QVNaglowekTest : public qv::test::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Characters are 7 wide and text is 13 high from here on, whatever fonts the machine has.
        // The setter gets a pointer to a member, so TearDown has to withdraw it before the fixture
        // dies.
        qv::SetTextMeasurer(&measurer);
        qv::SetNiskaGrafika(false);
        // With 2, ttDomyslne means glass, so a test that reads gradient colours has to ask for
        // ttGradient.
        qv::SetDomyslneTloNaglowka(2);
        qv::MagazynPolozenOkien().Clear();
    }
    void TearDown() override
    {
        // The crosshair test's handler refers to a vector in the test body, which is gone by now,
        // so the handler must be taken out.
        qv::SetPokazOpisKontrolki(nullptr);
        qv::SetTextMeasurer(nullptr);
        UiTest::TearDown();
    }
    // The band's colour at a point, give or take the gradient's first step.
    static ::testing::AssertionResult Near(const QColor& got, TColor want)
    {
        const QColor w = ColorToQColor(want);
        const int d = std::abs(got.red() - w.red()) + std::abs(got.green() - w.green()) +
                      std::abs(got.blue() - w.blue());
        if (d <= 3) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << got.name().toStdString() << " is not " << w.name().toStdString();
    }
    // grab() paints the widget anew, so a setting changed one line earlier shows without waiting
    // for a screen update.
    static QColor Pixel(QWidget* w, int x, int y) { return w->grab().toImage().pixelColor(x, y); }
    qv::FixedTextMeasurer measurer{7, 13, 10};
};

TEST_F(QVNaglowekTest, TheBandIsTheWindowsHeader)
{
    qv::Owned<TOknoZNaglowkiem> f(qv::Create<TOknoZNaglowkiem>(nullptr));
    EXPECT_EQ(f->GetNaglowek(), f->naglowek);
    EXPECT_EQ(f->naglowek->GetAlign(), alTop);
    EXPECT_EQ(f->naglowek->GetWidth(), f->GetClientWidth());
    // Caption width + 10 without a header code, + 22 with one.
    EXPECT_EQ(f->naglowek->SzerNapisuZKodem(), 10 * 7 + 10);
    // Nothing is refreshed after the handler is set, so the width has to take it into account by
    // itself: 70 + 10 = 80 before, 70 + 22 = 92 after.
    f->naglowek->OnKodNaglowka = [](TQVNaglowek*, QString& kod) { kod = u"K12"_qs; };
    EXPECT_EQ(f->naglowek->SzerNapisuZKodem(), 10 * 7 + 22);
}

TEST_F(QVNaglowekTest, TheHeaderAnswersTheHintWindowQuestionForItsWindow)
{
    qv::Owned<TOknoZNaglowkiem> f(qv::Create<TOknoZNaglowkiem>(nullptr));
    // The question goes to the window and the band's hook answers it. The main form is the
    // exception and gives 0.
    EXPECT_EQ(SendMessage(f.get(), qv::QVM().CzyOknoPodpowiedzi), qv::HintWindowAnswer);
    Application()->SetMainForm(f.get());
    EXPECT_EQ(SendMessage(f.get(), qv::QVM().CzyOknoPodpowiedzi), 0);
    // Withdrawn before the window is freed at the end of the test, so that the application is not
    // left pointing at it.
    Application()->SetMainForm(nullptr);
    // The window's own messages still reach it through the header's hook.
    EXPECT_TRUE(TQVFormBazowe::IsQVForm(f.get()));
}

TEST_F(QVNaglowekTest, AnInactiveWindowsHeaderIsGrey)
{
    qv::Owned<TOknoZNaglowkiem> f(qv::Create<TOknoZNaglowkiem>(nullptr));
    // The fixture's default would give glass, whose colours differ. The pixel at x = 1 is read
    // because the gradient is still at its start colour there.
    f->naglowek->SetTloNaglowka(ttGradient);
    ShowActive(f.get());
    EXPECT_TRUE(Near(Pixel(f->naglowek, 1, 20), clNavy));

    qv::Owned<TForm> other(qv::Create<TForm>(nullptr));
    ShowActive(other.get());
    // If the first window were still active, the grey check below would prove nothing, so the test
    // stops here.
    ASSERT_FALSE(f->isActiveWindow());
    EXPECT_TRUE(Near(Pixel(f->naglowek, 1, 20), RGB(119, 119, 183)));
    f->naglowek->SetNieWyszarzaj(true);
    EXPECT_TRUE(Near(Pixel(f->naglowek, 1, 20), clNavy));
    f->naglowek->SetNieWyszarzaj(false);
    qv::SetNiskaGrafika(true);  // the switch "v": never grey
    EXPECT_TRUE(Near(Pixel(f->naglowek, 1, 20), clNavy));
    qv::SetNiskaGrafika(false);
}

TEST_F(QVNaglowekTest, AWatermarkInATinyFontStillPaints)
{
    // Text 4 pixels high: the rows still step down, the paint ends.
    qv::FixedTextMeasurer tiny(7, 4, 3);
    // tiny is declared before the window and so outlives it; the window can still measure text
    // while it is being destroyed.
    qv::SetTextMeasurer(&tiny);
    qv::Owned<TOknoZNaglowkiem> f(qv::Create<TOknoZNaglowkiem>(nullptr));
    // The fixture's default is glass, so the false below comes from the watermark alone.
    f->naglowek->SetNapisTla(u"Test"_qs);
    EXPECT_FALSE(f->naglowek->CzyRysowacSzklo(true));  // no glass under a watermark
    ShowActive(f.get());
    EXPECT_FALSE(f->naglowek->grab().isNull());
}

TEST_F(QVNaglowekTest, TheBandDragsTheWindowButASpeedButtonOnItKeepsItsClick)
{
    qv::Owned<TOknoZNaglowkiem> f(qv::Create<TOknoZNaglowkiem>(nullptr));
    TSpeedButton* sb = qv::Create<TSpeedButton>(f.get(), f->naglowek);
    sb->SetBounds(300, 5, 24, 24);
    int clicks = 0;
    sb->OnClick = [&](TObject*) { ++clicks; };
    ShowActive(f.get());
    const QPoint start = f->pos();
    QTest::mousePress(f->naglowek, Qt::LeftButton, {}, QPoint(50, 10));
    // The window moves by the distance from the press, (80 - 50, 25 - 10) = (30, 15). It has then
    // moved along with the band, so the release at the same local point is a different screen
    // point and must not drag any further.
    QTest::mouseMove(f->naglowek, QPoint(80, 25));
    QTest::mouseRelease(f->naglowek, Qt::LeftButton, {}, QPoint(80, 25));
    EXPECT_EQ(f->pos(), start + QPoint(30, 15));

    const QPoint moved = f->pos();
    QTest::mouseClick(sb, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(f->pos(), moved);

    // The hit test may keep a part of the band from dragging.
    f->naglowek->OnHitTest = [](const TPoint& p, bool& pomin) { pomin = p.X < 100; };
    QTest::mousePress(f->naglowek, Qt::LeftButton, {}, QPoint(50, 10));
    QTest::mouseMove(f->naglowek, QPoint(90, 30));
    QTest::mouseRelease(f->naglowek, Qt::LeftButton, {}, QPoint(90, 30));
    EXPECT_EQ(f->pos(), moved);
}

TEST_F(QVNaglowekTest, DroppedFilesReachTheHandlerOnly)
{
    qv::Owned<TOknoZNaglowkiem> f(qv::Create<TOknoZNaglowkiem>(nullptr));
    ShowActive(f.get());
    // Both events share one data object, which lives until both are delivered. Qt creates them as
    // not accepted, so true means that the window took both.
    auto drop = [&] {
        QMimeData data;
        // The web address is no local file and must be missing from the handler's list, while the
        // name with a space must arrive as it is.
        data.setUrls({QUrl::fromLocalFile(u"/tmp/a.txt"_qs), QUrl(u"https://example.com/b"_qs),
                      QUrl::fromLocalFile(u"/tmp/c d.xml"_qs)});
        QDragEnterEvent enter(QPoint(30, 60), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(f.get(), &enter);
        QDropEvent ev(QPointF(30, 60), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(f.get(), &ev);
        return enter.isAccepted() && ev.isAccepted();
    };
    EXPECT_FALSE(f->acceptDrops());
    EXPECT_FALSE(drop());  // no handler: nothing happens

    QStringList got;
    // This is a setter and not a plain field because it also turns on acceptDrops on the window,
    // which is checked before the next drop.
    f->naglowek->SetOnDropFiles([&](TStringList& files) {
        for (int i = 0; i < files.Count(); ++i) got << files.Get(i);
    });
    EXPECT_TRUE(f->acceptDrops());
    EXPECT_TRUE(drop());
    EXPECT_EQ(got, (QStringList{u"/tmp/a.txt"_qs, u"/tmp/c d.xml"_qs}));
    EXPECT_EQ(f->naglowek->GetMouseDropPos(), Point(30, 60));
}

TEST_F(QVNaglowekTest, TheCrosshairNamesTheControlUnderThePointer)
{
    qv::Owned<TOknoZNaglowkiem> f(qv::Create<TOknoZNaglowkiem>(nullptr));
    ShowActive(f.get());
    std::vector<qv::TOpisKontrolki> reports;
    qv::SetPokazOpisKontrolki([&](const qv::TOpisKontrolki& o) { reports.push_back(o); });
    const Qt::KeyboardModifiers shiftCtrl = Qt::ShiftModifier | Qt::ControlModifier;
    // The pressed band goes on receiving the mouse, so the point (40, 90) inside the edit has to
    // be given in the band's coordinates.
    const QPoint onEdit = f->naglowek->mapFrom(f.get(), QPoint(40, 90));

    // Without Shift and Ctrl the corner drags like the rest of the band.
    QTest::mousePress(f->naglowek, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_FALSE(f->naglowek->GetCelownik());
    QTest::mouseRelease(f->naglowek, Qt::LeftButton, {}, QPoint(3, 3));

    QTest::mousePress(f->naglowek, Qt::LeftButton, shiftCtrl, QPoint(3, 3));
    EXPECT_TRUE(f->naglowek->GetCelownik());
    QTest::mouseMove(f->naglowek, onEdit);
    // While the crosshair is out, the window's caption shows the path of the control under it. The
    // release puts the old caption back and sends the single report.
    EXPECT_EQ(f->GetCaption(), u"OknoZNaglowkiem.edNazwa"_qs);
    QTest::mouseRelease(f->naglowek, Qt::LeftButton, shiftCtrl, onEdit);
    EXPECT_EQ(f->GetCaption(), u"Połączenia"_qs);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].Sciezka, u"OknoZNaglowkiem.edNazwa"_qs);
    EXPECT_EQ(reports[0].Klasy, u"TOknoZNaglowkiem.TEdit"_qs);
    // The plain edit has no caption or description to offer, so its title is a question mark.
    EXPECT_EQ(reports[0].Tytul, u"?"_qs);

    // Released in the corner: glass and gradient change places, no report.
    const bool glass = f->naglowek->CzyRysowacSzklo(true);
    QTest::mousePress(f->naglowek, Qt::LeftButton, shiftCtrl, QPoint(3, 3));
    QTest::mouseRelease(f->naglowek, Qt::LeftButton, shiftCtrl, QPoint(4, 4));
    EXPECT_NE(f->naglowek->CzyRysowacSzklo(true), glass);
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(QVNaglowekTest, TheControlReport)
{
    qv::Owned<TOknoZNaglowkiem> f(qv::Create<TOknoZNaglowkiem>(nullptr));
    TLabel* label = qv::Create<TLabel>(f.get(), f.get());
    label->SetName(u"lbPlik"_qs);
    // The ampersand marks the shortcut letter and drops out of the title. The brackets stay and
    // matter to the formatted text at the end.
    label->SetCaption(u"&Nazwa [pliku]"_qs);
    label->SetBounds(20, 120, 150, 20);
    TTreeView* tree = qv::Create<TTreeView>(f.get(), f.get());
    tree->SetName(u"tvFoldery"_qs);
    tree->SetBounds(240, 60, 170, 130);
    TTreeNode* root = tree->AddChild(nullptr, u"dane"_qs);
    TTreeNode* child = tree->AddChild(root, u"przychodzące"_qs);
    // visualItemRect gives no usable rectangle for a node under a closed parent.
    root->SetExpanded(true);
    // The extended edit's description is its published "OpisTekst".
    f->edit->SetVisible(false);
    TQVExtEdit* opis = qv::Create<TQVExtEdit>(f.get(), f.get());
    opis->SetName(u"edKonfig"_qs);
    opis->SetBounds(120, 80, 100, 24);
    opis->SetOpisTekst(u"&Nazwa konfiguracji"_qs);
    ShowActive(f.get());

    // Taken after the window is shown, when the tree is laid out. The rectangle is in viewport
    // coordinates and has to be mapped to the window's.
    const QRect nodeRect = tree->visualItemRect(child);
    const QPoint onNode = tree->viewport()->mapTo(f.get(), nodeRect.center());
    // The point (230, 150) lies between the label, which ends at x = 170, and the tree, which
    // starts at 240, so the window itself answers. A tree's title is the path to the node under
    // the point, joined by backslashes.
    const struct {
        QPoint At;
        const char* Path;
        const char* Title;
    } cases[] = {
        {QPoint(30, 125), "OknoZNaglowkiem.lbPlik", "Nazwa [pliku]"},
        {QPoint(140, 90), "OknoZNaglowkiem.edKonfig", "Nazwa konfiguracji"},
        {onNode, "OknoZNaglowkiem.tvFoldery", "dane\\przychodzące"},
        {QPoint(200, 10), "OknoZNaglowkiem.Naglowek", "Połączenia"},
        {QPoint(230, 150), "OknoZNaglowkiem", "Połączenia"},
    };
    for (const auto& c : cases) {
        const qv::TOpisKontrolki o = qv::OpiszKontrolke(f.get(), c.At);
        EXPECT_EQ(o.Sciezka, QString::fromUtf8(c.Path)) << c.Path;
        EXPECT_EQ(o.Tytul, QString::fromUtf8(c.Title)) << c.Path;
    }
    const QString text = qv::TekstOpisuKontrolki(qv::OpiszKontrolke(f.get(), QPoint(30, 125)));
    // The text is markup in which [] closes a style. An opening bracket in the title is therefore
    // doubled while a closing one stays single: "[pliku]" becomes "[[pliku]", followed by the
    // closing [].
    EXPECT_EQ(text,
              u"[clBlue]OknoZNaglowkiem.lbPlik\r[clGreen]TOknoZNaglowkiem.TLabel[Size=4]\r[]\r"
              u"o tytule \"[clGreen]Nazwa [[pliku][]\""_qs);
}

TEST_F(QVNaglowekTest, PreviewDarkensTheBandThroughItsPublishedColours)
{
    qv::Owned<TOknoZNaglowkiem> f(qv::Create<TOknoZNaglowkiem>(nullptr));
    UstawTrybPodgladuKontrolki(f->naglowek, {}, nullptr, false);
    EXPECT_EQ(f->naglowek->GetColor(), clBlack);
    // 10526880 is 0xA0A0A0, a grey with 160 in each channel.
    EXPECT_EQ(f->naglowek->GetEndColor(), 10526880);
    // Read and set by name as well.
    EXPECT_EQ(f->naglowek->property("EndColor").toInt(), 10526880);
    EXPECT_TRUE(f->naglowek->setProperty("Caption", u"Podgląd"_qs));
    EXPECT_EQ(f->naglowek->GetCaption(), u"Podgląd"_qs);
    // Qt's setProperty adds a dynamic property when a name is not declared, so an empty list shows
    // that declared properties were hit.
    EXPECT_TRUE(f->naglowek->dynamicPropertyNames().isEmpty());
}

TEST_F(QVNaglowekTest, AModalWindowClosingStopsItsTimersAndTellsOnce)
{
    qv::Owned<TOknoZNaglowkiem> f(qv::Create<TOknoZNaglowkiem>(nullptr));
    TTimer* timer = qv::Create<TTimer>(f.get());
    // Long enough not to fire during the test; what counts is that closing the window switches the
    // timer off.
    timer->SetInterval(100000);
    int told = 0;
    f->naglowek->OnWindowClose = [&](TObject*) { ++told; };
    // This has to come before ShowModal, which returns only once the window has closed.
    WithModal([](TForm* m) { m->SetModalResult(mrOk); });
    EXPECT_EQ(f->ShowModal(), mrOk);
    EXPECT_FALSE(timer->GetEnabled());
    EXPECT_EQ(told, 1);
    // The handler is dropped after its one call, so freeing the window cannot call it again. By
    // then told no longer exists, because it is declared after the window.
    EXPECT_FALSE(f->naglowek->OnWindowClose);
}

// The picture in docs/ui-layer.md: a window with its header band, squares,
// logo and contact block, in the machine's fonts. Written when
// QV_DOCS_PICTURES names a folder.
TEST_F(QVNaglowekTest, AWindowWithItsHeaderRendered)
{
    qv::SetTextMeasurer(nullptr);  // the machine's fonts, as on screen
    qv::Owned<TOknoZNaglowkiem> f(qv::Create<TOknoZNaglowkiem>(nullptr));
    f->SetBounds(0, 0, 640, 150);
    f->naglowek->SetCaption(u"Konfiguracje wymiany"_qs);
    f->naglowek->SetTloNaglowka(ttGradient);
    f->naglowek->SetOpcje(TOpcjaNaglowkaSAD::Prostokaty | TOpcjaNaglowkaSAD::LogoFirmy | TOpcjaNaglowkaSAD::DaneFirmy);
    TLabel* l = qv::Create<TLabel>(f.get(), f.get());
    l->SetCaption(u"Serwer:"_qs);
    l->SetBounds(20, 70, 60, 20);
    f->edit->SetBounds(90, 66, 250, 24);
    f->edit->SetText(u"ftp.example.com"_qs);
    ShowActive(f.get());

    const QImage img = f->grab().toImage();
    // The logo and the contact block raise the band to at least 38; the rows read below and the
    // repeated layout rely on exactly that height.
    ASSERT_EQ(f->naglowek->GetHeight(), 38);
    // The gradient's ends: the start colour at the left, nearly the end
    // colour at the right (under the contact block's lines at mid height).
    ASSERT_EQ(img.width(), 640);
    // Row 36 lies below the squares, which end at 31, and below the logo, whose last row is 35.
    EXPECT_TRUE(Near(img.pixelColor(0, 36), clNavy));
    EXPECT_TRUE(Near(img.pixelColor(639, 36), 13665296));
    // The caption is drawn: white pixels where it stands.
    int white = 0;
    // Only pure white counts, so softened letter edges are left out; the threshold just has to
    // tell letters from an empty band.
    for (int x = 10; x < 200; ++x)
        for (int y = 4; y < 34; ++y) white += img.pixelColor(x, y) == QColor(Qt::white);
    EXPECT_GT(white, 50);
    // A square in its colour.
    const qv::THeaderLayout lay = qv::HeaderLayout(640, 38, 10 + f->naglowek->SzerNapisu(), true, true, true,
                                                   QSize(34, 34));
    ASSERT_TRUE(lay.Squares);
    EXPECT_EQ(img.pixelColor(lay.SquareRects[0].Left + 7, 20), ColorToQColor(4259584));

    const QByteArray dir = qgetenv("QV_DOCS_PICTURES");
    if (!dir.isEmpty()) {
        EXPECT_TRUE(img.save(QDir(QString::fromLocal8Bit(dir)).filePath(u"qvform-header.png"_qs)));
    }
}

}  // namespace
