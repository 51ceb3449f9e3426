// The balloon mark-up: parsing, styles, layout and links, on the test
// metrics (10 pixels a character, 8 points: ascent 8, line height 12).
#include "MiaryTestowe.h"
#include "QVTrescDymku.h"
#include "UiTest.h"

#include <gtest/gtest.h>

namespace {

class TrescDymku : public ::testing::Test {
protected:
    void SetUp() override
    {
        qv::SetTextMeasurer(&measurer);
        t.Czcionka.SetSize(8);  // line height 12, ascent 8
    }
    void TearDown() override { qv::SetTextMeasurer(nullptr); }

    // The pieces as "text@left,top-right,bottom" joined with " / ".
    QString Lay(const QString& text, int width, bool* formatted = nullptr)
    {
        bool f = false;
        TRect extent;
        t.UlozTresc(text, width, f, extent);
        if (formatted) *formatted = f;
        QStringList out;
        for (const TElemDispListy& e : t.DispLista)
            out << QStringLiteral("%1@%2,%3-%4,%5").arg(e.Tekst).arg(e.XPocz).arg(e.YPocz).arg(e.XKon).arg(e.YKon);
        return out.join(u" / ");
    }

    qv::test::SizeMeasurer measurer;
    TTrescDymku t;
};

TEST_F(TrescDymku, MarkUpShowsAsPlainText)
{
    struct Case {
        const char* text;
        const char* shown;
    } cases[] = {
        {"a [[b] c {{d} e", "a [b] c {d} e"},  // doubled openers, lone closers are literal
        {"x[", "x["},                          // an opener as the last character
        {"x{", "x{"},
        {"a|b", "a|b"},  // "|" outside a link
        {"a\tb\x01"
         "c",
         "abc"},           // control codes other than CR are dropped
        {"a\rb", "a\rb"},  // CR breaks the line
        {"[fsBold]gruby[] zwykły", "gruby zwykły"},
        {"{tekst}", "tekst"},
        {"idź {tu|http://a.pl} teraz", "idź tu teraz"},
        {"[clRed", "[clRed"},  // a spec running to the end: no pieces, the text
        {"{bez końca|http://a", "bez końca"},
        {"ala   ", "ala"},  // right-trimmed
    };
    for (const Case& c : cases) {
        Lay(QString::fromUtf8(c.text), 1000);
        EXPECT_EQ(t.TrescBezFormatowania(), QString::fromUtf8(c.shown)) << c.text;
    }
}

TEST_F(TrescDymku, LinksAndTheirTargets)
{
    Lay(u"{tekst} i {strona|http://a.pl} i {[fsBold]gruba[]|proc:x}"_qs, 1000);
    ASSERT_EQ(t.TresciLinkow, (QStringList{QString(), u"http://a.pl"_qs, u"proc:x"_qs}));
    ASSERT_EQ(t.ListaLinkow.size(), 3u);
    EXPECT_EQ(t.DispLista[t.ListaLinkow[0]].NrLinku, 1);
    EXPECT_EQ(t.CelLinku(t.ListaLinkow[0]), QString());  // a link without a target does nothing
    EXPECT_EQ(t.DispLista[t.ListaLinkow[2]].Tekst, u"gruba"_qs);
    EXPECT_EQ(t.DispLista[t.ListaLinkow[2]].NrLinku, 3);  // a style inside link text keeps it a link
    EXPECT_NE(t.DispLista[t.ListaLinkow[2]].NrStylu, 0);
    for (const TElemDispListy& e : t.DispLista) {
        if (e.Tekst == u"i") {
            EXPECT_EQ(e.NrLinku, 0);
        }
    }
}

TEST_F(TrescDymku, StylesAreParsedAndInterned)
{
    Lay(u"[fsShadow]a[fsOutline]b[FSSHADOW]c[]d"_qs, 1000);
    ASSERT_EQ(t.DispLista.size(), 4u);
    EXPECT_EQ(t.DispLista[0].NrStylu, 1);
    EXPECT_EQ(t.DispLista[1].NrStylu, 2);
    EXPECT_EQ(t.DispLista[2].NrStylu, 1);  // the same style again, any case
    EXPECT_EQ(t.DispLista[3].NrStylu, 0);  // "[]" is the base style
    EXPECT_EQ(t.ListaStylow[1].StylEx, fsShadow);
    EXPECT_EQ(t.ListaStylow[2].StylEx, fsOutline);

    struct Case {
        const char* spec;
        TDaneStylu style;
    } cases[] = {
        {"clRed,clBlue,Size=x", {clRed, 0, 0, {}, 0}},  // the first colour counts; no integer keeps the size
        {" fsBold , fsItalic ", {clNone, fsBold | fsItalic, 0, {}, 0}},
        {"nic,$FF0000", {0xFF0000, 0, 0, {}, 0}},  // an item that is no colour is ignored
        {"255,Name=Courier New,Size=12", {255, 0, 0, u"Courier New"_qs, 12}},
        {"fsUnderline,fsStrikeOut,Kolor=1", {clNone, fsUnderline | fsStrikeOut, 0, {}, 0}},
        {"fsOutline,fsShadow,SIZE=16", {clNone, 0, fsOutline | fsShadow, {}, 16}},
    };
    for (const Case& c : cases) {
        const int i = t.UstawStyl(QString::fromUtf8(c.spec));
        EXPECT_EQ(t.ListaStylow[i], c.style) << c.spec;
    }
    EXPECT_EQ(t.UstawStyl(u"  "_qs), 0);
}

TEST_F(TrescDymku, LayoutBreaksWordsAndLines)
{
    struct Case {
        const char* text;
        int width;
        const char* pieces;
    } cases[] = {
        // a word longer than the width is cut where it stops fitting
        {"abcdefghijkl", 50, "abcde@0,0-50,12 / fghij@0,12-50,24 / kl@0,24-20,36"},
        // spaces at a line end are dropped
        {"ab   cd", 30, "ab@0,0-20,12 / cd@0,12-20,24"},
        // a comma ends its word
        {"ab,cd", 40, "ab,@0,0-30,12 / cd@0,12-20,24"},
        // leading spaces take room but no text
        {"  ab", 100, "ab@20,0-40,12"},
        {"ab\r\rcd", 100, "ab@0,0-20,12 / cd@0,24-20,36"},
        {"ab cd ef", 50, "ab cd@0,0-50,12 / ef@0,12-20,24"},
        // a style change ends the piece; the outline takes a pixel a character
        {"ab[fsOutline]cd", 100, "ab@0,0-20,12 / cd@20,0-42,13"},
        // a long word after other words on the line starts a new one first
        {"a bcdefgh", 50, "a@0,0-10,12 / bcdef@0,12-50,24 / gh@0,24-20,36"},
        // a width in which nothing fits still ends
        {"abc", 5, "abc@0,0-30,12"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lay(QString::fromUtf8(c.text), c.width), QString::fromUtf8(c.pieces)) << c.text;
}

TEST_F(TrescDymku, EveryLineMeetsOnOneBaseline)
{
    // 16 points: ascent 16, height 20; 8 points: ascent 8, height 12.
    EXPECT_EQ(Lay(u"[Size=16]A[Size=8]b\r[Size=16]C[Size=8]d"_qs, 1000),
              u"A@0,0-10,20 / b@10,8-20,20 / C@0,20-10,40 / d@10,28-20,40"_qs);
    // the last line too, when it is the only one
    EXPECT_EQ(Lay(u"a[Size=16]B"_qs, 1000), u"a@0,8-10,20 / B@10,0-20,20"_qs);
}

TEST_F(TrescDymku, PlainTextIsFormattedOnlyWhenItDoesNotFit)
{
    bool formatted = true;
    TRect extent;
    t.UlozTresc(u"ala ma kota"_qs, 200, formatted, extent);
    EXPECT_FALSE(formatted);
    EXPECT_EQ(extent, Rect(0, 0, 110, 12));
    t.UlozTresc(u"alamakota"_qs, 50, formatted, extent);
    EXPECT_TRUE(formatted);  // a word wider than the width
    t.UlozTresc(u"[]ala"_qs, 200, formatted, extent);
    EXPECT_TRUE(formatted);
    t.UlozTresc(u""_qs, 200, formatted, extent);
    EXPECT_TRUE(extent.IsEmpty());
    EXPECT_TRUE(t.DispLista.empty());
}

TEST_F(TrescDymku, LinkPiecesAreHitByTheMouse)
{
    // The link wraps: "cd" ends the first line, "ef" starts the second.
    EXPECT_EQ(Lay(u"ab {cd ef|http://x} gh"_qs, 60),
              u"ab@0,0-20,12 / cd@30,0-50,12 / ef@0,12-20,24 / gh@30,12-50,24"_qs);
    struct Case {
        TPoint p;
        int piece;
    } cases[] = {{{35, 5}, 1}, {{30, 0}, 1}, {{50, 5}, -1}, {{5, 15}, 2}, {{25, 5}, -1}, {{35, 15}, -1}};
    for (const Case& c : cases) {
        int piece = 7;
        EXPECT_EQ(t.LinkWPunkcie(c.p, piece), c.piece >= 0) << c.p.X << "," << c.p.Y;
        EXPECT_EQ(piece, c.piece) << c.p.X << "," << c.p.Y;
    }
    EXPECT_EQ(t.CelLinku(1), u"http://x"_qs);
    EXPECT_EQ(t.CelLinku(2), u"http://x"_qs);  // both pieces run the same target
    EXPECT_EQ(t.TrescBezFormatowania(), u"ab cd\ref gh"_qs);
}

TEST_F(TrescDymku, EscapedOutsideTextShowsAsItIs)
{
    for (const char* raw : {"[fsBold]plik{1}.txt", "550 [błąd] {x|proc:y}", "[[", "{", "a]b}c|d", "[]"}) {
        const QString text = QString::fromUtf8(raw);
        Lay(EscapeMarkup(text), 1000);
        EXPECT_EQ(t.TrescBezFormatowania(), text) << raw;
        EXPECT_TRUE(t.ListaLinkow.empty()) << raw;
        EXPECT_EQ(t.ListaStylow.size(), 1u) << raw;
    }
    EXPECT_EQ(EscapeMarkup(u"a[b{c"_qs), u"a[[b{{c"_qs);
}

TEST(LinkiDymku, SchemesDecideTheAction)
{
    struct Case {
        const char* target;
        TRodzajLinku kind;
        const char* rest;
    } cases[] = {
        {"http://a.pl", TRodzajLinku::Strona, "//a.pl"},
        {"HTTPS://a.pl", TRodzajLinku::Strona, "//a.pl"},
        {"mailto:a@b", TRodzajLinku::Poczta, "a@b"},
        {"cenwiad:x", TRodzajLinku::CenWiad, "x"},
        {"proc:xyz", TRodzajLinku::Procedura, "xyz"},
        {"Proc:a:b", TRodzajLinku::Procedura, "a:b"},
        {"custom:x", TRodzajLinku::Odrzucony, "x"},  // not a balloon's scheme
        {"ftp://a.pl", TRodzajLinku::Odrzucony, "//a.pl"},
        {"C:\\plik.txt", TRodzajLinku::Odrzucony, "\\plik.txt"},
        {"file:///bin/sh", TRodzajLinku::Odrzucony, "///bin/sh"},
        {"/usr/bin/xterm", TRodzajLinku::Odrzucony, ""},
        {"", TRodzajLinku::Pusty, ""},
    };
    for (const Case& c : cases) {
        const TLink l = RozpoznajLink(QString::fromUtf8(c.target), u"proc"_qs);
        EXPECT_EQ(l.Rodzaj, c.kind) << c.target;
        EXPECT_EQ(l.Reszta, QString::fromUtf8(c.rest)) << c.target;
    }
    EXPECT_EQ(RozpoznajLink(u"custom:x"_qs, u"custom"_qs).Rodzaj, TRodzajLinku::Procedura);
    EXPECT_EQ(KolorLinkuDymku(2, true), clYellow);
    EXPECT_EQ(KolorLinkuDymku(2, false), clWhite);
    EXPECT_EQ(KolorLinkuDymku(1, true), clBlue);
    EXPECT_EQ(KolorLinkuDymku(0, false), clGreen);

    const TListZLinku list = RozbierzMailto(u"a@b|S|B|/d/f1.txt|/d/f2.txt"_qs);
    EXPECT_EQ(list.Adres, u"a@b"_qs);
    EXPECT_EQ(list.Temat, u"S"_qs);
    EXPECT_EQ(list.Tresc, u"B"_qs);
    EXPECT_EQ(list.Pliki, (QStringList{u"/d/f1.txt"_qs, u"/d/f2.txt"_qs}));
    EXPECT_EQ(qv::MailtoUrl(RozbierzMailto(u"a@b|Temat x|Treść"_qs)).toString(QUrl::FullyDecoded),
              u"mailto:a@b?subject=Temat x&body=Treść"_qs);
}

class LinkiDymkuUi : public qv::test::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        qv::SetUrlOpener([this](const QUrl& u) {
            opened << u.toString();
            return true;
        });
    }
    void TearDown() override
    {
        qv::SetUrlOpener(nullptr);
        qv::SetLetterSender(nullptr);
        UiTest::TearDown();
    }
    QStringList opened;
};

TEST_F(LinkiDymkuUi, OnlyWebPagesAndLettersLeaveTheProgram)
{
    TAkcjeLinkuDymku akcje;
    WykonajLinkDymku(u"https://a.pl/x?y=1"_qs, akcje);
    for (const char* target : {"C:\\plik.txt", "/usr/bin/xterm", "file:///etc/passwd", "ftp://a.pl", "cenwiad:x", ""})
        WykonajLinkDymku(QString::fromUtf8(target), akcje);
    EXPECT_EQ(opened, QStringList{u"https://a.pl/x?y=1"_qs});
}

TEST_F(LinkiDymkuUi, ProcedureLinks)
{
    TAkcjeLinkuDymku akcje;
    try {
        WykonajLinkDymku(u"proc:xyz"_qs, akcje);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"brak procedury"_qs);
    }
    QString got;
    akcje.Procedura = [&](const QString& s) { got = s; };
    WykonajLinkDymku(u"PROC:xyz"_qs, akcje);
    EXPECT_EQ(got, u"xyz"_qs);
}

TEST_F(LinkiDymkuUi, LetterIsHandedOverBetweenThePauses)
{
    QStringList steps;
    TListZLinku sent;
    qv::SetLetterSender([&](const TListZLinku& l, QString& blad) {
        steps << u"send"_qs;
        sent = l;
        blad = u"Nie wysłano listu.\rbrak programu"_qs;
        return true;
    });
    TAkcjeLinkuDymku akcje;
    akcje.PrzedListem = [&] { steps << u"pause"_qs; };
    akcje.PoLiscie = [&] { steps << u"resume"_qs; };
    WykonajLinkDymku(u"mailto:a@b|S|B|/d/f1.txt|/d/f2.txt"_qs, akcje);
    EXPECT_EQ(steps, (QStringList{u"pause"_qs, u"send"_qs, u"resume"_qs}));
    EXPECT_EQ(sent.Pliki, (QStringList{u"/d/f1.txt"_qs, u"/d/f2.txt"_qs}));

    // Without a mail service the desktop gets a mailto address.
    qv::SetLetterSender(nullptr);
    WykonajLinkDymku(u"mailto:a@b|S"_qs, akcje);
    EXPECT_EQ(opened, QStringList{u"mailto:a@b?subject=S"_qs});
}

}  // namespace
