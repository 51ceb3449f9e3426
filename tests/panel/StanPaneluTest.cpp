// The main window's display-free decisions: the service menu and the header
// by run mode, and when the day's log is read again.
#include "StanPanelu.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(StanPaneluTest, ServiceMenuByModeAndByWhatTheManagerCanDo)
{
    using M = qv::TMozliwosciMenedzera;
    const QString none;
    const struct {
        TTrybPracy mode;
        M manager;
        bool start;
        const char* caption;
        QString startWhy;
        bool stop;
        QString stopWhy;
    } cases[] = {
        // clang-format off
        {tppUsluga,            M::Pelne,     false, "Uruchom jako usługę", qv::PowodProgramJestUsluga, false, qv::PowodProgramJestUsluga},
        {tppUslugaDziala,      M::Pelne,     false, "Uruchom jako usługę", qv::PowodUslugaPracuje,     true,  none},
        {tppUslugaZatrzymana,  M::Pelne,     true,  "Wznów pracę usługi",  none,                       false, qv::PowodUslugaNiePracuje},
        {tppUslugaZablokowana, M::Pelne,     true,  "Uruchom jako usługę", none,                       false, qv::PowodUslugaNiePracuje},
        {tppAplikacja,         M::Pelne,     true,  "Uruchom jako usługę", none,                       false, qv::PowodBrakUslugi},
        // No systemd: nothing to install into, and both items say so.
        {tppAplikacja,         M::Brak,      false, "Uruchom jako usługę", qv::PowodBrakMenedzera,     false, qv::PowodBrakMenedzera},
        {tppUslugaZatrzymana,  M::Brak,      false, "Wznów pracę usługi",  qv::PowodBrakMenedzera,     false, qv::PowodBrakMenedzera},
        // Our supervisor answers queries only: a running service cannot be
        // stopped from the panel.
        {tppUslugaDziala,      M::TylkoStan, false, "Uruchom jako usługę", qv::PowodMenedzerTylkoStan, false, qv::PowodMenedzerTylkoStan},
        {tppUslugaZatrzymana,  M::TylkoStan, false, "Wznów pracę usługi",  qv::PowodMenedzerTylkoStan, false, qv::PowodMenedzerTylkoStan},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.mode) << " " << int(c.manager));
        const qv::TStanMenuTrybu s = qv::StanMenuTrybu(c.mode, c.manager);
        EXPECT_EQ(s.UruchomDostepne, c.start);
        EXPECT_EQ(s.UruchomEtykieta, QString::fromUtf8(c.caption));
        EXPECT_EQ(s.UruchomPowod, c.startWhy);
        EXPECT_EQ(s.ZatrzymajDostepne, c.stop);
        EXPECT_EQ(s.ZatrzymajPowod, c.stopWhy);
        // Uninstalling follows the manager alone: open with systemd in any
        // mode, else closed for the manager's reason.
        EXPECT_EQ(s.OdinstalujDostepne, c.manager == M::Pelne);
        EXPECT_EQ(s.OdinstalujPowod, c.manager == M::Pelne ? none : c.startWhy);
        // A closed item always says why, an open one says nothing.
        EXPECT_EQ(s.UruchomPowod.isEmpty(), s.UruchomDostepne);
        EXPECT_EQ(s.ZatrzymajPowod.isEmpty(), s.ZatrzymajDostepne);
        EXPECT_EQ(s.OdinstalujPowod.isEmpty(), s.OdinstalujDostepne);
    }
}

TEST(StanPaneluTest, HeaderColoursAndConfigurationByMode)
{
    const struct {
        TTrybPracy mode;
        int32_t colour, endColour;
        bool configuration;
    } cases[] = {
        // clang-format off
        {tppUsluga,            0x000000, 0x808080,   false},
        {tppUslugaDziala,      0x000000, 0x808080,   false},
        {tppUslugaZatrzymana,  0x800000, 0x00D08410, true},
        {tppUslugaZablokowana, 0x800000, 0x00D08410, false},
        {tppAplikacja,         0x800000, 0x00D08410, true},
        // clang-format on
    };
    for (const auto& c : cases) {
        const qv::TKoloryNaglowka k = qv::KoloryNaglowka(c.mode);
        EXPECT_EQ(k.Kolor, c.colour) << int(c.mode);
        EXPECT_EQ(k.KolorKoncowy, c.endColour) << int(c.mode);
        EXPECT_EQ(qv::EdycjaKonfiguracjiDozwolona(c.mode), c.configuration) << int(c.mode);
    }
}

class OdswiezanieLoguTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        file = dir.filePath(QStringLiteral("QVLogKlientFTP_20260115.txt"));
    }
    void Write(const QByteArray& bytes, int second)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        std::filesystem::last_write_time(file.toStdString(), base + std::chrono::seconds(second));
    }
    QTemporaryDir dir;
    QString file;
    const std::filesystem::file_time_type base = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    int reads = 0;
    qv::TOdswiezanieLogu refresh{{}, [this](const QString& p) {
                                     ++reads;
                                     return qv::WczytajTekstLogu(p);
                                 }};
};

TEST_F(OdswiezanieLoguTest, ReadsWhenTheTimeChangesOnly)
{
    Write("\xEF\xBB\xBF-> line 1\r\n", 1);
    EXPECT_EQ(refresh.Odswiez(file), std::optional<QString>(QStringLiteral("-> line 1\n")));
    EXPECT_EQ(refresh.Odswiez(file), std::nullopt);
    EXPECT_EQ(reads, 1);

    // Same time, other text: not read (the time is what is watched).
    Write("\xEF\xBB\xBF-> line 1\r\n-> line 2\r\n", 1);
    EXPECT_EQ(refresh.Odswiez(file), std::nullopt);
    Write("\xEF\xBB\xBF-> line 1\r\n-> line 2\r\n", 2);
    EXPECT_EQ(refresh.Odswiez(file), std::optional<QString>(QStringLiteral("-> line 1\n-> line 2\n")));
    EXPECT_EQ(reads, 2);
    // An older time differs too (a file put back).
    Write("\xEF\xBB\xBFżółć\r\n", 0);
    EXPECT_EQ(refresh.Odswiez(file), std::optional<QString>(QStringLiteral("żółć\n")));
}

TEST_F(OdswiezanieLoguTest, AMissingFileIsTriedAtEveryTick)
{
    Write("a\r\n", 1);
    EXPECT_TRUE(refresh.Odswiez(file));
    QFile::remove(file);
    EXPECT_EQ(refresh.Odswiez(file), std::optional<QString>(qv::TekstBrakPlikuLogow));
    EXPECT_EQ(refresh.Odswiez(file), std::optional<QString>(qv::TekstBrakPlikuLogow));
    EXPECT_EQ(reads, 3);
    // Back with the time it had before: read, since the last reading failed.
    Write("b\r\n", 1);
    EXPECT_EQ(refresh.Odswiez(file), std::optional<QString>(QStringLiteral("b\n")));
    EXPECT_EQ(refresh.Odswiez(file), std::nullopt);
}

TEST_F(OdswiezanieLoguTest, AnotherDaysFileIsReadEvenAtTheSameTime)
{
    Write("day 1\r\n", 1);
    EXPECT_TRUE(refresh.Odswiez(file));
    const QString next = dir.filePath(QStringLiteral("QVLogKlientFTP_20260116.txt"));
    QFile::copy(file, next);
    std::filesystem::last_write_time(next.toStdString(), base + std::chrono::seconds(1));
    EXPECT_EQ(refresh.Odswiez(next), std::optional<QString>(QStringLiteral("day 1\n")));
}

TEST_F(OdswiezanieLoguTest, AnUnreadableFileShowsTheMessage)
{
    // A folder in place of the file: its time reads, its text does not.
    QDir().mkpath(file);
    EXPECT_EQ(refresh.Odswiez(file), std::optional<QString>(qv::TekstBrakPlikuLogow));
}

}  // namespace
