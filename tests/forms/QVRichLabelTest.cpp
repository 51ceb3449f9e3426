// The rich label on real widgets (offscreen) with the test metrics: the
// label's font is 8 points, so a line is 12 high with ascent 8, and a
// character 10 wide.
#include "MiaryTestowe.h"
#include "QVRichLabel.h"
#include "UiTest.h"

#include <QImage>
#include <QTest>

namespace {

// Puts the label on a form with a fixed text measurer and a recording link opener, so that
// positions can be worked out by hand and no browser starts.
class RichLabel : public qv::test::FormUiTest {
protected:
    void SetUp() override
    {
        FormUiTest::SetUp();
        // The measurer and the opener are global hooks that refer to this fixture, so they are set
        // before the label is created and taken back in TearDown.
        qv::SetTextMeasurer(&measurer);
        qv::SetUrlOpener([this](const QUrl& u) {
            opened << u.toString();
            return true;
        });
        label = qv::Create<TQVRichLabel>(form.get(), form.get());
        // The expected positions below follow from this width of 200 and height of 50.
        label->SetBounds(0, 0, 200, 50);
    }
    void TearDown() override
    {
        // Both hooks are cleared while the fixture still exists, so that nothing is left pointing
        // at its members.
        qv::SetUrlOpener(nullptr);
        qv::SetTextMeasurer(nullptr);
        FormUiTest::TearDown();
    }
    // The pieces' rectangles as "text@left,top-right,bottom".
    QStringList Pieces() const
    {
        QStringList out;
        for (const TElemDispListy& e : label->Uklad().DispLista)
            out << QStringLiteral("%1@%2,%3-%4,%5").arg(e.Tekst).arg(e.XPocz).arg(e.YPocz).arg(e.XKon).arg(e.YKon);
        return out;
    }
    // A click in the middle of the piece, as the mouse gives it.
    void Click(int piece)
    {
        const QPoint p = label->Uklad().DispLista.at(piece).Obszar().ToQRect().center();
        QTest::mouseMove(label, p);
        QTest::mousePress(label, Qt::LeftButton, {}, p);
        QTest::mouseRelease(label, Qt::LeftButton, {}, p);
    }
    QPoint Centre(int piece) const { return label->Uklad().DispLista.at(piece).Obszar().ToQRect().center(); }

    qv::test::SizeMeasurer measurer;
    TQVRichLabel* label = nullptr;
    QStringList opened;
};

TEST_F(RichLabel, PlainCaptionThatFitsIsMeasuredNotLaidOut)
{
    label->SetCaption(u"abc"_qs);
    // A plain caption that fits is not split into pieces; only its size is worked out, 3
    // characters of 10 by one line of 12.
    EXPECT_TRUE(label->Uklad().DispLista.empty());
    EXPECT_EQ(label->GetObszarTresci(), Rect(0, 0, 30, 12));
    EXPECT_EQ(label->DajTresc(false), u"abc"_qs);

    // Too long for one line of a centred label: laid out in pieces.
    label->SetLayout(tlCenter);
    // 26 characters need 260, more than the 200 available.
    label->SetCaption(u"abcdefghijklmnopqrstuvwxyz"_qs);
    EXPECT_FALSE(label->Uklad().DispLista.empty());

    // A caption changed at run time is laid out again.
    label->SetCaption(u"[fsBold]x"_qs);
    // The label is still centred, so the line starts at (50 - 12) / 2 = 19 and ends at 31.
    EXPECT_EQ(Pieces(), QStringList{u"x@0,19-10,31"_qs});
    // With true the caption comes back with its markup, with false as the bare text.
    EXPECT_EQ(label->DajTresc(true), u"[fsBold]x"_qs);
    EXPECT_EQ(label->DajTresc(false), u"x"_qs);
}

TEST_F(RichLabel, AutoRozmiarFitsTheControlToTheText)
{
    // The order is left, top, right, bottom, so the text starts at 2,3.
    label->SetMarginesTresci(Rect(2, 3, 4, 5));
    label->SetAutoRozmiar(true);
    label->SetCaption(u"[fsBold]abcdefghij"_qs);  // 100 wide, 12 high
    EXPECT_EQ(Pieces(), QStringList{u"abcdefghij@2,3-102,15"_qs});
    EXPECT_EQ(label->GetWidth(), 106);  // rightmost end 102 + right margin 4
    EXPECT_EQ(label->GetHeight(), 20);  // lowest bottom 15 + bottom margin 5
    // The width is that of the text alone, while the height is the top margin of 3 plus the line
    // of 12.
    EXPECT_EQ(label->GetObszarTresci(), Rect(0, 0, 100, 15));
}

TEST_F(RichLabel, PiecesMoveByLayoutAndAlignment)
{
    struct Case {
        TTextLayout layout;
        bool right;
        // -1 means no limit, and then the label's own width decides where the text wraps.
        int maxWidth;
        const char* pieces;
    } cases[] = {
        {tlTop, false, -1, "abcdefghijkl@0,0-120,12"},
        {tlTop, true, -1, "abcdefghijkl@80,0-200,12"},      // 200 - 120 free
        {tlCenter, false, -1, "abcdefghijkl@0,19-120,31"},  // (50 + 0 - 12) div 2
        {tlBottom, false, -1, "abcdefghijkl@0,38-120,50"},
        // a largest content width wraps the text
        {tlTop, false, 60, "abcdef@0,0-60,12|ghijkl@0,12-60,24"},
    };
    for (const Case& c : cases) {
        label->SetLayout(c.layout);
        label->SetTekstDoPrawej(c.right);
        label->SetMaxSzerTresci(c.maxWidth);
        // The caption is emptied and set again so that each case is laid out anew under its own
        // settings.
        label->SetCaption(u""_qs);
        // The empty brackets keep the caption from counting as plain. Being only 120 wide it would
        // otherwise fit and produce no pieces to compare.
        label->SetCaption(u"[]abcdefghijkl"_qs);
        EXPECT_EQ(Pieces().join(u'|'), QString::fromUtf8(c.pieces)) << c.layout << c.right << c.maxWidth;
    }
    EXPECT_EQ(label->GetMaxSzerTresci(), 60);
    label->SetMarginesTresci(Rect(5, 0, 5, 0));
    // The left and right margins of 5 are taken off the limit of 60.
    EXPECT_EQ(label->GetMaxSzerTresci(), 50);

    // A new size lays the caption out again, the label hidden or not.
    label->SetMarginesTresci(Rect(0, 0, 0, 0));
    label->SetMaxSzerTresci(-1);
    label->SetBounds(0, 0, 100, 50);
    // A width of 100 holds ten characters, so the last two move to a second line, 20 wide.
    EXPECT_EQ(Pieces().join(u'|'), u"abcdefghij@0,0-100,12|kl@0,12-20,24"_qs);
}

TEST_F(RichLabel, LinksRaiseTheOwnersEvents)
{
    // All handlers write their arguments into one list, so a wrong event or an extra one shows up
    // as well as a wrong value.
    QStringList got;
    label->OnSendEmail = [&](TObject*, const QString& a, const QString& s, const QString& b, const QString& f) {
        got << a << s << b << f;
    };
    label->OnCustomLink = [&](TObject*, const QString& l) { got << u"custom"_qs << l; };
    label->OnCenWiadMsg = [&](TObject*, const QString& a, const QString& d) { got << u"cenwiad"_qs << a << d; };
    // The form is shown before any mouse events are sent to the label.
    form->Show();

    // In a mail link the parts are separated by "|", and each attachment arrives followed by "\r".
    // In a custom link only the leading "custom:" is removed, so "raport:7" keeps its own colon.
    struct Case {
        const char* target;
        QStringList events;
        QStringList opened;
    } cases[] = {
        {"mailto:a@b|Temat|Treść|/tmp/x.txt|/tmp/y.txt",
         {u"a@b"_qs, u"Temat"_qs, u"Treść"_qs, u"/tmp/x.txt\r/tmp/y.txt\r"_qs},
         {}},
        {"custom:raport:7", {u"custom"_qs, u"raport:7"_qs}, {}},
        {"cenwiad:adres|dane", {u"cenwiad"_qs, u"adres"_qs, u"dane"_qs}, {}},
        {"https://a.pl/", {}, {u"https://a.pl/"_qs}},
        // never opened from a text: files, programs, other schemes
        {"ftp://a.pl/", {}, {}},
        {"/usr/bin/xterm", {}, {}},
        {"file:///etc/passwd", {}, {}},
        {"proc:x", {}, {}},
    };
    for (const Case& c : cases) {
        got.clear();
        opened.clear();
        // The first "|" ends the visible text; the ones after it belong to the target, as the mail
        // case needs.
        label->SetCaption(u"idź {tutaj|"_qs + QString::fromUtf8(c.target) + u"}"_qs);
        ASSERT_EQ(label->Uklad().ListaLinkow.size(), 1u);
        // The link list holds indexes of pieces, which is what Click expects.
        Click(label->Uklad().ListaLinkow[0]);
        EXPECT_EQ(got, c.events) << c.target;
        EXPECT_EQ(opened, c.opened) << c.target;
    }
}

TEST_F(RichLabel, UnavailableLinksLookLikeLinksButDoNothing)
{
    QStringList got;
    label->OnCustomLink = [&](TObject*, const QString& l) { got << l; };
    // Links are numbered from 0, so this makes the second one unavailable.
    label->OnLinkDostepny = [](TObject*, int n, bool& dostepny) { dostepny = n != 1; };
    label->SetCaption(u"{jeden|custom:1} {dwa|custom:2}"_qs);
    form->Show();
    const int first = label->Uklad().ListaLinkow[0], second = label->Uklad().ListaLinkow[1];

    QTest::mouseMove(label, Centre(first));
    EXPECT_EQ(label->Uklad().AktywnyLink, first);
    EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(label, Centre(second));
    // -1 stands for no link: an unavailable one does not become active under the mouse.
    EXPECT_EQ(label->Uklad().AktywnyLink, -1);
    EXPECT_FALSE(label->testAttribute(Qt::WA_SetCursor));  // the default cursor

    // The unavailable link is clicked first; the list then holds "1" alone, from the second click.
    Click(second);
    Click(first);
    EXPECT_EQ(got, QStringList{u"1"_qs});

    // Leaving the label forgets the link under the mouse.
    QTest::mouseMove(label, Centre(first));
    // Sent by hand, since the simulated move above ends inside the label.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(label, &leave);
    EXPECT_EQ(label->Uklad().AktywnyLink, -1);
}

TEST_F(RichLabel, InactiveLinksArePaintedInTheLockedColour)
{
    // The underline is drawn in the link's own colour, unblended.
    auto colours = [&] {
        QImage img(label->size(), QImage::Format_RGB32);
        // A new image has undefined contents, so it is filled before painting.
        img.fill(Qt::white);
        label->render(&img);
        std::set<QRgb> found;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) found.insert(img.pixel(x, y) & 0xFFFFFF);
        return found;
    };
    label->SetCaption(u"{link|custom:1}"_qs);
    EXPECT_TRUE(colours().count(0x008000));  // clGreen
    // The handler is asked while painting, so the same caption changes its colour without being
    // set again.
    label->OnLinkCzynny = [](TObject*, int, bool& czynny) { czynny = false; };
    label->update();
    const auto locked = colours();
    EXPECT_TRUE(locked.count(0x404040));
    // Not only is the locked colour present, the usual link colour is gone.
    EXPECT_FALSE(locked.count(0x008000));
}

TEST_F(RichLabel, AnExceptionFromALinkReachesTheApplicationNotQt)
{
    QString shown;
    Application()->OnException = [&](TObject*, const Exception& e) { shown = e.Message(); };
    // Thrown while the label handles the mouse click. It has to be caught before it reaches Qt's
    // event delivery and passed on to the application's handler.
    label->OnCustomLink = [](TObject*, const QString&) { throw Exception(u"brak raportu"_qs); };
    label->SetCaption(u"{raport|custom:r}"_qs);
    form->Show();
    Click(label->Uklad().ListaLinkow[0]);
    EXPECT_EQ(shown, u"brak raportu"_qs);
}

}  // namespace
