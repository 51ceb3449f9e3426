// Balloon hints (sizes on the test metrics, placement, the bubble shown
// through the application's hint hook on a fake clock), the screen-event
// multicaster and ZapiszTekstu.
#include "Clock.h"
#include "MiaryTestowe.h"
#include "QVDymek.h"
#include "QVRichLabel.h"
#include "QVScreenEvents.h"
#include "UiTest.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace {

TEST(Dymek, PlacementKeepsTheBubbleOnTheScreen)
{
    const TRect screen = Rect(0, 0, 1920, 1080);
    struct Case {
        TRect given;
        TRect placed;
        TTypeShowHint typ;
    } cases[] = {
        {Bounds(500, 500, 100, 40), Bounds(500, 438, 100, 40), tsRightTop},     // above the point
        {Bounds(1850, 500, 100, 40), Bounds(1749, 438, 100, 40), tsLeftTop},    // near the right edge
        {Bounds(1850, 10, 100, 40), Bounds(1749, -11, 100, 40), tsLeftBottom},  // and near the top
        {Bounds(300, 10, 100, 40), Bounds(199, -7, 100, 40), tsLeftBottom},     // near the top, room at the left
        {Bounds(100, 10, 100, 40), Bounds(100, 10, 100, 40), tsRightBottom},    // no room at the left
    };
    for (const Case& c : cases) {
        TRect r = c.given;
        EXPECT_EQ(UlozDymek(r, screen), c.typ) << c.given.Left << "," << c.given.Top;
        EXPECT_EQ(r, c.placed) << c.given.Left << "," << c.given.Top;
    }
    // The body leaves the tail's band free; the tail meets the body.
    EXPECT_EQ(CialoDymku(tsLeftTop, Rect(0, 0, 100, 50)), Rect(0, 0, 100, 40));
    EXPECT_EQ(CialoDymku(tsRightBottom, Rect(0, 0, 100, 50)), Rect(0, 10, 100, 50));
    const auto tail = OgonekDymku(tsLeftTop, Rect(0, 0, 100, 50), Rect(0, 0, 100, 40));
    EXPECT_EQ(tail[2], Point(99, 49));
    EXPECT_EQ(tail[3], tail[0]);
}

class DymekUi : public qv::test::FormUiTest {
protected:
    void SetUp() override
    {
        FormUiTest::SetUp();
        saved = qv::HintSettings();
        InicjujQVDymek();
    }
    void TearDown() override
    {
        ZakonczQVDymek();
        qv::HintSettings() = saved;
        qv::SetTextMeasurer(nullptr);
        qv::SetClock(nullptr);
        FormUiTest::TearDown();
    }
    THintSettings saved;
};

TEST_F(DymekUi, HintSizeWithAndWithoutAHeader)
{
    qv::test::SizeMeasurer m;  // 8 points: 12 high, 10 a character
    qv::SetTextMeasurer(&m);
    qv::Owned<TOknoDymku> w(qv::Create<TOknoDymku>(nullptr));
    struct Case {
        const char* hint;
        TRect rect;
        const char* header;
        const char* body;
    } cases[] = {
        {"x", Rect(0, 0, 29, 32), "", "x"},  // at least 29 wide
        {"Zapisz plik", Rect(0, 0, 120, 32), "", "Zapisz plik"},
        {"Nagłówek|Treść", Rect(0, 0, 90, 44), "Nagłówek", "Treść"},  // a bold header line above
        {" Zapis |ab|cd", Rect(0, 0, 60, 44), "Zapis", "ab|cd"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(w->CalcHintRect(1920, QString::fromUtf8(c.hint)), c.rect) << c.hint;
        EXPECT_EQ(w->Naglowek(), QString::fromUtf8(c.header)) << c.hint;
        EXPECT_EQ(w->TrescWide(), QString::fromUtf8(c.body)) << c.hint;
    }
    // Long text wraps at the hint width.
    TDymek* d = qv::Create<TDymek>(form.get());
    d->SetHintWidth(100);
    EXPECT_EQ(w->CalcHintRect(1920, u"aaaa bbbb cccc"_qs), Rect(0, 0, 100, 44));
}

TEST_F(DymekUi, TheApplicationsHintsBecomeBubbles)
{
    qv::FakeClock clock;
    qv::SetClock(&clock);
    TDymek* d = qv::Create<TDymek>(form.get());
    d->SetPause(500);
    d->SetHidePause(2500);
    EXPECT_EQ(d->GetColor(), RGB(253, 254, 197));
    TButton* b = qv::Create<TButton>(form.get(), form.get());
    b->SetBounds(100, 200, 80, 25);
    b->SetHint(u"Zapis|Zapisuje konfigurację"_qs);
    b->SetShowHint(true);
    ShowActive(form.get());

    QTest::mouseMove(b, QPoint(10, 10));
    clock.Advance(500);
    qv::CheckHint();
    auto* w = dynamic_cast<TOknoDymku*>(qv::HintWindow());
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible());
    EXPECT_EQ(w->Naglowek(), u"Zapis"_qs);
    EXPECT_EQ(w->TypeShowHint(), tsRightTop);  // above the point, tail at its bottom left
    const QPoint mouse = b->mapToGlobal(QPoint(10, 10));
    EXPECT_EQ(w->geometry().bottom() + 1, mouse.y() + 20 - 22);
    // Shaped: the tail's tip belongs to the window, the body's corner not.
    EXPECT_TRUE(w->mask().contains(QPoint(0, w->height() - 1)));
    EXPECT_FALSE(w->mask().contains(QPoint(w->width() - 1, w->height() - 1)));
    EXPECT_FALSE(w->mask().contains(QPoint(0, 0)));

    clock.Advance(2500);
    qv::CheckHint();
    EXPECT_FALSE(w->isVisible());
}

// The picture in docs/forms.md: a bubble with a header and a rich label with
// styles and links, in the machine's fonts. Written when QV_DOCS_PICTURES
// names a folder.
TEST_F(DymekUi, PictureForTheDocs)
{
    qv::Owned<TOknoDymku> w(qv::Create<TOknoDymku>(nullptr));
    const QString hint = u"Połączenie|Serwer ftp.example.com odpowiada.\rOstatnie pobranie o 06:00."_qs;
    TRect r = w->CalcHintRect(1920, hint);
    r = {r.Left + 40, r.Top + 120, r.Right + 40, r.Bottom + 120};
    w->ActivateHint(r, hint);
    w->Hide();

    qv::Owned<TForm> host(qv::Create<TForm>(nullptr));
    host->SetBounds(0, 0, 330, 60);
    host->SetColor(clWhite);
    TQVRichLabel* label = qv::Create<TQVRichLabel>(host.get(), host.get());
    label->SetBounds(8, 8, 314, 48);
    label->SetCaption(u"[fsBold]Dalkom[] pobrał [clRed,fsBold]3[] pliki; "_qs + EscapeMarkup(u"[raport]"_qs) +
                      u" [fsShadow,Size=10]cień[] {pokaż log|custom:log}"_qs);

    QImage img(std::max(w->width(), 330) + 10, w->height() + 80, QImage::Format_ARGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        w->render(&p, QPoint(5, 5), w->mask());
        host->render(&p, QPoint(5, w->height() + 15));
    }
    EXPECT_FALSE(img.isNull());
    const QByteArray dir = qgetenv("QV_DOCS_PICTURES");
    if (!dir.isEmpty()) {
        EXPECT_TRUE(img.save(QDir(QString::fromLocal8Bit(dir)).filePath(u"balloon.png"_qs)));
    }
}

// ---- screen events

class ScreenEvents : public qv::test::FormUiTest {
protected:
    void SetUp() override
    {
        FormUiTest::SetUp();
        InicjujQVScreenEvents();
        for (const char* name : {"A", "B", "C"}) {
            TQVScreenEvents* se = qv::Create<TQVScreenEvents>(form.get());
            se->SetName(QString::fromUtf8(name));
            se->SetOnActiveControlChange([this, se](TObject* s) {
                EXPECT_EQ(s, Screen());
                seen << se->GetName();
                if (auto it = actions.find(se->GetName()); it != actions.end()) it->second(se);
            });
            list << se;
        }
    }
    void TearDown() override
    {
        ZakonczQVScreenEvents();
        FormUiTest::TearDown();
    }
    QString Order() const
    {
        QString out;
        for (int i = 0; i < ScreenMultiCaster()->Count(); ++i) out += ScreenMultiCaster()->ScreenEvents(i)->GetName();
        return out;
    }
    void Dispatch()
    {
        seen.clear();
        ScreenMultiCaster()->DoActiveControlChange(Screen());
    }
    QStringList seen;
    QList<TQVScreenEvents*> list;
    std::map<QString, std::function<void(TQVScreenEvents*)>> actions;
};

TEST_F(ScreenEvents, LastRegisteredFirstAndCancelStopsTheWalk)
{
    EXPECT_EQ(Order(), u"ABC"_qs);
    Dispatch();
    EXPECT_EQ(seen, (QStringList{u"C"_qs, u"B"_qs, u"A"_qs}));
    actions[u"C"_qs] = [](TQVScreenEvents* se) { se->CancelDispatch(); };
    Dispatch();
    EXPECT_EQ(seen, QStringList{u"C"_qs});
    // The cancel ends with its dispatch.
    actions.clear();
    Dispatch();
    EXPECT_EQ(seen.size(), 3);
}

TEST_F(ScreenEvents, ActivationWaitsForTheOutermostDispatch)
{
    list[1]->Activate();  // B: at once, outside a dispatch
    EXPECT_EQ(Order(), u"ACB"_qs);
    list[1]->Activate();  // already last
    EXPECT_EQ(Order(), u"ACB"_qs);
    ScreenMultiCaster()->AddScreenEvent(list[0]);  // already there
    EXPECT_EQ(ScreenMultiCaster()->Count(), 3);

    bool nested = false;
    actions[u"C"_qs] = [&](TQVScreenEvents*) {
        list[0]->Activate();  // A: remembered
        if (nested) return;
        nested = true;
        ScreenMultiCaster()->DoActiveControlChange(Screen());  // a nested dispatch does not apply it
        EXPECT_EQ(Order(), u"ACB"_qs);
    };
    Dispatch();
    EXPECT_EQ(Order(), u"CBA"_qs);
}

TEST_F(ScreenEvents, FreedComponentsLeaveTheList)
{
    actions[u"C"_qs] = [this](TQVScreenEvents*) {
        list[0]->Activate();
        list[0]->Free();  // the remembered activation goes with it
        list[1]->Free();  // not yet called: never called
    };
    Dispatch();
    EXPECT_EQ(seen, QStringList{u"C"_qs});
    EXPECT_EQ(Order(), u"C"_qs);
}

TEST_F(ScreenEvents, FocusChangesReachEveryListener)
{
    TButton* one = qv::Create<TButton>(form.get(), form.get());
    TButton* two = qv::Create<TButton>(form.get(), form.get());
    ShowActive(form.get());
    one->SetFocus();
    seen.clear();
    two->SetFocus();
    EXPECT_EQ(seen, (QStringList{u"C"_qs, u"B"_qs, u"A"_qs}));
    ZakonczQVScreenEvents();
    EXPECT_FALSE(Screen()->OnActiveControlChange);
}

// ---- ZapiszTekstu

TEST(ZapiszTekstu, WritesCodePage1250OrNothing)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"PopZWatku_1.txt"_qs);
    ASSERT_TRUE(ZapiszTekstu(u"stary tekst, dłuższy"_qs, file));
    ASSERT_TRUE(ZapiszTekstu(u"zażółć"_qs, file));  // replaces the file
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray::fromHex("7a61bff3b3e6"));  // no byte-order mark, no terminator

    const QString other = dir.filePath(u"inny.txt"_qs);
    EXPECT_FALSE(ZapiszTekstu(u"日本"_qs, other));
    EXPECT_FALSE(QFile::exists(other));  // converted before the file is made
    EXPECT_FALSE(ZapiszTekstu(u"abc"_qs, dir.filePath(u"brak/plik.txt"_qs)));
    EXPECT_TRUE(ZapiszTekstu(QString(), other));
    EXPECT_EQ(QFileInfo(other).size(), 0);
}

}  // namespace
