// "&Konfiguracja" over real files: a missing file is made, a cancelled edit
// writes nothing, an unreadable file is kept aside before it is replaced.
#include "EdycjaKonfiguracji.h"

#include "SrodowiskoTestowe.h"
#include "TypyKonfigDalkom.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class EdycjaKonfiguracjiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        qv::RejestrujTypyKonfigDalkom();
        file = dir.filePath(QStringLiteral("KonfigDalkom.xml"));
    }
    bool Edit(bool accept)
    {
        return qv::EdytujKonfig(
            file,
            [&](TOpcjeGlowneDalkom& o) {
                ++edits;
                interval = o.GetCoIlePolaczZFTP();
                if (accept) o.GetListaKonfDalkom()->Dodaj()->SetNazwaKonf(QStringLiteral("nowa"));
                return accept;
            },
            [&](const QString& t, TMsgDlgType) { messages << t; });
    }
    QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }
    static QByteArray Read(const QString& p)
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QString file;
    QStringList messages;
    int edits = 0;
    int interval = -1;
};

TEST_F(EdycjaKonfiguracjiTest, MissingFileIsMadeOnOkAndLeftAloneOnCancel)
{
    EXPECT_FALSE(Edit(false));
    EXPECT_TRUE(Files().isEmpty());
    EXPECT_TRUE(Edit(true));
    EXPECT_EQ(Files(), QStringList{QStringLiteral("KonfigDalkom.xml")});
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(interval, 60);  // the defaults are set before editing
    auto opcje = qv::Utworz<TOpcjeGlowneDalkom>();
    QString blad;
    ASSERT_TRUE(qv::WczytajPlikKonfigDalkom(*opcje, file, blad)) << blad.toStdString();
    ASSERT_EQ(opcje->GetListaKonfDalkom()->IleKonfigDalkom(), 1);
    EXPECT_EQ(opcje->GetListaKonfDalkom()->GetKonfigDalkom(0)->GetNazwaKonf(), QStringLiteral("nowa"));
}

TEST_F(EdycjaKonfiguracjiTest, AnUnreadableFileIsKeptAsideAndTheUserTold)
{
    const QByteArray broken = "<TOpcjeGlowneDalkom><CoIlePolacz";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(broken);
    }
    // Cancel: the file is as it was, the user was told at once.
    EXPECT_FALSE(Edit(false));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("UWAGA!\rNie można odczytać pliku konfiguracji ")))
        << messages[0].toStdString();
    EXPECT_EQ(qv::test::SlowaAngielskie(messages[0]), QStringList()) << messages[0].toStdString();
    EXPECT_EQ(Read(file), broken);
    EXPECT_EQ(Files().size(), 1);

    // OK: the old file is kept under another name before the new one is written.
    messages.clear();
    EXPECT_TRUE(Edit(true));
    const QStringList files = Files();
    ASSERT_EQ(files.size(), 2) << files.join(u' ').toStdString();
    const QString aside = dir.filePath(files[1]);
    EXPECT_TRUE(files[1].startsWith(QStringLiteral("KonfigDalkom.xml.nieczytelny-")));
    EXPECT_EQ(Read(aside), broken);
    EXPECT_NE(Read(file), broken);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[1], QStringLiteral("Nieczytelny plik konfiguracji zachowano jako %1.").arg(aside));
}

TEST_F(EdycjaKonfiguracjiTest, NothingIsWrittenWhenTheOldFileCannotBeKept)
{
    // A file that cannot even be opened (a folder by that name here): it
    // cannot be copied aside, so it is not replaced either.
    ASSERT_TRUE(QDir().mkpath(file));
    EXPECT_FALSE(Edit(true));
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[1].startsWith(QStringLiteral("UWAGA!\rKonfiguracji nie zapisano: ")))
        << messages[1].toStdString();
    EXPECT_TRUE(QFileInfo(file).isDir());
}

}  // namespace
