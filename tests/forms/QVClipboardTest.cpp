/*
 * Checks the clipboard wrapper against Qt's own clipboard: text in both directions, lists of files
 * in two formats, and opening while the clipboard is held elsewhere. The first two tests put data
 * in through Qt and read it through the wrapper, or the reverse. The last one uses TBusyClipboard,
 * which refuses a set number of tries, with a fake clock that adds up the pauses.
 */
#include "QVClipboard.h"

#include "Clock.h"
#include "QVUnicodeCtrls.h"
#include "UiTest.h"

#include <QClipboard>
#include <QMimeData>
#include <QUrl>

namespace {

using QVClipboardTest = qv::test::UiTest;

TEST_F(QVClipboardTest, PolishTextRoundTrip)
{
    Clipboard()->SetAsWideText(u"zażółć gęślą jaźń ZAŻÓŁĆ"_qs);
    EXPECT_EQ(Clipboard()->GetAsWideText(), u"zażółć gęślą jaźń ZAŻÓŁĆ"_qs);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"zażółć gęślą jaźń ZAŻÓŁĆ"_qs);
    // Text put there by another road reads back the same.
    auto* data = new QMimeData();
    data->setData(u"text/plain"_qs, QByteArray("plain"));
    // The clipboard takes ownership of the data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
    EXPECT_EQ(Clipboard()->GetAsWideText(), u"plain"_qs);

    qv::Owned<TForm> f(qv::Create<TForm>(nullptr));
    TQVLabel* l = qv::Create<TQVLabel>(f.get(), f.get());
    l->SetText(u"Łódź, ul. Źródlana 5"_qs);
    KopiujTekstEtykiety(l);
    EXPECT_EQ(Clipboard()->GetAsText(), u"Łódź, ul. Źródlana 5"_qs);
}

TEST_F(QVClipboardTest, FileListsInFullAndInOrder)
{
    // More than 300 characters, to catch a name cut to a fixed buffer. The files need not exist,
    // as only their paths travel.
    const QString deep = u"/tmp/"_qs + QString(300, u'k') + u"/plik ż.txt"_qs;
    const QStringList files{u"/tmp/a.txt"_qs, deep, u"/tmp/c.txt"_qs};
    auto put = [](QMimeData* data) { QGuiApplication::clipboard()->setMimeData(data); };
    {
        auto* data = new QMimeData();
        QList<QUrl> urls;
        for (const QString& f : files) urls << QUrl::fromLocalFile(f);
        data->setUrls(urls);
        put(data);
    }
    QStringList got;
    EXPECT_TRUE(Clipboard()->EnumFiles(got));
    EXPECT_EQ(got, files);  // the long name whole

    QStringList visited;
    // Returning false stops the walk: the second file makes the size 2, the third is never
    // visited, and EnumFiles reports the early end as false.
    EXPECT_FALSE(Clipboard()->EnumFiles(nullptr, [&](const QString& f, TObject*) {
        visited << f;
        return visited.size() < 2;
    }));
    EXPECT_EQ(visited.size(), 2);
    EXPECT_TRUE(Clipboard()->Open());  // closed after the walk: opens afresh
    Clipboard()->Close();

    // A GNOME file manager's list.
    {
        auto* data = new QMimeData();
        // The first line names the operation and must not turn up among the files; the URLs after
        // it are decoded back to paths.
        data->setData(u"x-special/gnome-copied-files"_qs,
                      "copy\n" + QUrl::fromLocalFile(deep).toEncoded() + "\nfile:///tmp/b.txt");
        put(data);
    }
    got.clear();
    EXPECT_TRUE(Clipboard()->EnumFiles(got));
    EXPECT_EQ(got, QStringList({deep, u"/tmp/b.txt"_qs}));

    Clipboard()->SetAsWideText(u"bez plików"_qs);
    got.clear();
    // No files is an empty list, not a failure.
    EXPECT_TRUE(Clipboard()->EnumFiles(got));
    EXPECT_TRUE(got.isEmpty());
}

// A clipboard held by someone else for the first n tries.
class TBusyClipboard : public TQVClipBoard {
public:
    explicit TBusyClipboard(int busy) : FBusy(busy) {}
    int Tries = 0;
    std::vector<TCursor> Cursors;

protected:
    bool TryOpen() override
    {
        ++Tries;
        // Notes the cursor at the moment of each try, since it is restored before Open returns.
        Cursors.push_back(Screen()->GetCursor());
        // With 2 busy tries, the first and second fail and the third succeeds (3 > 2).
        return Tries > FBusy;
    }

private:
    int FBusy;
};

TEST_F(QVClipboardTest, ABusyClipboardIsTriedFiveTimesWithGrowingPauses)
{
    qv::FakeClock clock;
    qv::ScopedClock scoped(clock);
    // Pauses grow by 150 and follow every failed try, the fifth included: 2250 in all. A sixth try
    // would have succeeded, so the false in the last row also proves that there is none.
    const struct {
        int busy;
        bool opens;
        uint64_t slept;
    } cases[] = {
        {0, true, 0},
        {2, true, 150 + 300},
        {5, false, 150 + 300 + 450 + 600 + 750},
    };
    for (const auto& c : cases) {
        const uint64_t before = clock.TotalSlept();
        TBusyClipboard busy(c.busy);
        int errors = 0;
        busy.OnOpenError = [&](TObject* s) {
            EXPECT_EQ(s, &busy);
            ++errors;
        };
        EXPECT_EQ(busy.Open(), c.opens) << c.busy;
        EXPECT_EQ(clock.TotalSlept() - before, c.slept);
        EXPECT_EQ(errors, c.opens ? 0 : 1);
        EXPECT_EQ(busy.Cursors.front(), crDefault);  // no cursor change before a failure
        EXPECT_EQ(busy.Cursors.back(), c.busy > 0 ? crHourGlass : crDefault);
        EXPECT_EQ(Screen()->GetCursor(), crDefault);  // always restored
    }
    // A fresh object, because Tries keeps counting. It has no OnOpenError, and here the failure of
    // a read arrives as an exception; the cursor must be restored on that path too.
    TBusyClipboard busy(5);
    try {
        busy.GetAsWideText();
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), u"Schowek Windows jest niedostępny!"_qs);
    }
    EXPECT_EQ(Screen()->GetCursor(), crDefault);
}

}  // namespace
