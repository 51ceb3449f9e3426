// The main window and the account dialog as real widgets (offscreen): the
// caption, the tab and the day's log, the service menu as the manager
// answers, the header by mode, the tray on minimise, the help menu's
// commands, the account fields typed at the keyboard.
#include "OknoKlientFTP.h"

#include "ComCtrls.h"
#include "DownloadBrakujacychPlikow.h"
#include "EdycjaListyKonfig.h"
#include "Exceptions.h"
#include "JadroKlas.h"
#include "Menus.h"
#include "OknaEdycjiListyKonfig.h"
#include "OknoKontaIHasla.h"
#include "OknoPobraniaZInternetu.h"
#include "OknoPostepuPrzesylania.h"
#include "PolaczenieHTTP.h"
#include "PomocZdalna.h"
#include "ProgramPomocniczy.h"
#include "PrzesylaczPliku.h"
#include "QVButtons.h"
#include "QVExtEdit.h"
#include "QVFunGUI.h"
#include "QVFunIO.h"
#include "QVFunIOLog.h"
#include "QVFunInternet.h"
#include "QVMemo.h"
#include "QVNaglowek.h"
#include "QVPageControl.h"
#include "QVStdCtrls.h"
#include "RamkaEdycjiListyKonfig.h"
#include "SerwerHTTP.h"
#include "SrodowiskoTestowe.h"
#include "StdCtrls.h"
#include "SterowanieUsluga.h"
#include "SysUtils.h"
#include "TestServers.h"
#include "TestSupport.h"
#include "TypyKonfigDalkom.h"
#include "UiTest.h"
#include "UslugiSimpleMAPI.h"
#include "WysylkaLogow.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

using qv::test::ReadFile;
using qv::test::WriteFile;

struct StateManager : qv::IServiceManager {
    QString load = QStringLiteral("not-found"), active = QStringLiteral("inactive"), file = QStringLiteral("disabled");
    bool present = true;
    bool control = true;
    bool Present() override { return present; }
    bool CanControl() override { return control; }
    bool Connect(QString&) override { return true; }
    void Disconnect() override {}
    bool LoadState(const QString&, QString& s, QString&) override { return s = load, true; }
    bool ActiveState(const QString&, QString& s, QString&) override { return s = active, true; }
    bool UnitFileState(const QString&, QString& s, QString&) override { return s = file, true; }
    QString UnitFolder() override { return QStringLiteral("/nowhere/"); }
    bool Reload(QString&) override { return true; }
    bool DisableUnit(const QString&, QString&) override { return true; }
};

struct FakeTray : qv::ITrayPanelu {
    bool tray = true;
    bool shown = false;
    QString hint;
    bool JestTray() override { return tray; }
    void Pokaz() override { shown = true; }
    void Ukryj() override { shown = false; }
    bool Widoczna() override { return shown; }
    void UstawPodpowiedz(const QString& t) override { hint = t; }
};

// The user's mail program: records the letters handed to it.
struct FakeSender : INadawcaListu {
    std::vector<TDaneListu> letters;
    int code = SUCCESS_SUCCESS;
    int WyslijList(const TDaneListu& list, bool, QString&) override
    {
        letters.push_back(list);
        return code;
    }
};

class OknoKlientFTPTest : public qv::test::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        qv::MagazynPolozenOkien().Clear();
        NazwaProduktu = QStringLiteral("Dalkom");
        NazwaUslugi = QStringLiteral("DalkomService");
        savedVersion = WersjaProgramu;
        WersjaProgramu = QStringLiteral("1.12");
        savedLog = GetDomyslnyPlikLogu();
        logFile = dir.filePath(QStringLiteral("QVLogKlientFTP_20260115.txt"));
        SetDomyslnyPlikLogu(logFile);
        qv::SetServiceManager(&manager);
        qv::SetSwitchArguments({});
        TrybPracy = tppAplikacja;
        // The panel's transfers and waits as the program installs them.
        InicjujOknaPrzesylania();
        window.reset(qv::Create<TfrmKlientFTP>(nullptr));
        auto t = std::make_unique<FakeTray>();
        tray = t.get();
        window->UstawTray(std::move(t));
    }
    void TearDown() override
    {
        window.reset();
        qv::SetWindowWaitHandlers({}, {});
        qv::SetProgressWindow(nullptr);
        qv::SetDownloadWindow(nullptr);
        qv::AnulujZamykanie();
        qv::SetServiceManager(nullptr);
        SetDomyslnyPlikLogu(savedLog);
        WersjaProgramu = savedVersion;
        TrybPracy = tppNieustalony;
        UiTest::TearDown();
    }
    void WriteLog(const QByteArray& text)
    {
        QFile f(logFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

    QTemporaryDir dir;
    QString logFile, savedLog, savedVersion;
    StateManager manager;
    qv::Owned<TfrmKlientFTP> window;
    FakeTray* tray = nullptr;
};

TEST_F(OknoKlientFTPTest, CaptionTabAndTheDaysLog)
{
    WriteLog(
        "\xEF\xBB\xBF-> 2026-01-15 11:00:00.123\t1.12 Uruchamianie aplikacji\r\n-> 2026-01-15 11:00:01.000\t1.12 "
        "Zażółć\r\n");
    ShowActive(window.get());
    EXPECT_EQ(window->GetCaption(), QStringLiteral("Dalkom 1.12"));
    EXPECT_EQ(window->Naglowek->GetText(), QStringLiteral("Dalkom 1.12"));
    EXPECT_EQ(tray->hint, QStringLiteral("Dalkom"));
    ASSERT_EQ(window->pcZakladki->PageCount(), 1);
    EXPECT_EQ(window->pcZakladki->Pages(0)->GetText(), QStringLiteral("&Rejestr zdarzeń"));
    EXPECT_EQ(window->pcZakladki->tabText(0), QStringLiteral("&Rejestr zdarzeń"));
    const QString text = window->memRejZdarzen->GetText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("-> 2026-01-15 11:00:00.123\t1.12 Uruchamianie aplikacji\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Zażółć")));
    EXPECT_TRUE(window->memRejZdarzen->GetReadOnly());
    // The menu bar on top, the header under it.
    EXPECT_EQ(window->panMenu->GetTop(), 0);
    EXPECT_EQ(window->Naglowek->GetTop(), window->panMenu->GetHeight());
    // The caret at the end, where the newest line is.
    EXPECT_EQ(window->memRejZdarzen->textCursor().position(), text.size());

    // The file goes: the next tick says so, and the file back is shown again.
    QFile::remove(logFile);
    window->ZegarOdswiezaniaTimer();
    EXPECT_EQ(window->memRejZdarzen->GetText(), QStringLiteral("nie można otworzyć pliku logów"));
    WriteLog("-> back\r\n");
    window->ZegarOdswiezaniaTimer();
    EXPECT_EQ(window->memRejZdarzen->GetText(), QStringLiteral("-> back\n"));
}

// The log view at the window's default size: a long line wraps, so its
// message is in view without scrolling sideways; Ctrl+Home and Ctrl+End
// take the caret to the first and the last line, as in any memo.
TEST_F(OknoKlientFTPTest, TheLogViewWrapsAndMovesWithTheKeys)
{
    QByteArray log;
    for (int i = 0; i < 200; ++i)
        log +=
            "-> 2026-01-15 11:00:00.123          UTC: 2026-01-15 10:00:00.123        V 6.18.44   1.12 "
            "Pobieranie faktur: Pobrano plik: /srv/dalkom/przychodzace/faktura-" +
            QByteArray::number(i) + ".xml\r\n";
    WriteLog(log);
    ShowActive(window.get());
    TQVMemo* memo = window->memRejZdarzen;
    const QString text = memo->GetText();
    ASSERT_TRUE(text.endsWith(QStringLiteral("faktura-199.xml\n")));
    EXPECT_TRUE(memo->GetWordWrap());
    EXPECT_EQ(memo->horizontalScrollBar()->maximum(), 0) << "nothing hides behind the right edge";
    EXPECT_EQ(memo->textCursor().position(), text.size());

    memo->SetFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return memo->hasFocus(); }));
    // The caret moves, and the view follows it.
    const auto widoczny = [memo] { return memo->viewport()->rect().contains(memo->cursorRect()); };
    Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(memo->textCursor().position(), 0);
    EXPECT_EQ(memo->verticalScrollBar()->value(), memo->verticalScrollBar()->minimum());
    EXPECT_TRUE(widoczny());
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(memo->textCursor().position(), text.size());
    EXPECT_GT(memo->verticalScrollBar()->value(), memo->verticalScrollBar()->minimum());
    EXPECT_TRUE(widoczny());
    // Still only read: the keys move, they do not write.
    Key(Qt::Key_X);
    EXPECT_EQ(memo->GetText(), text);
}

TEST_F(OknoKlientFTPTest, ServiceMenuAsTheManagerAnswersNow)
{
    ShowActive(window.get());
    const struct {
        const char* load;
        const char* active;
        const char* file;
        bool start;
        const char* caption;
        bool stop;
    } cases[] = {
        {"not-found", "inactive", "disabled", true, "Uruchom jako usługę", false},
        {"loaded", "inactive", "enabled", true, "Wznów pracę usługi", false},
        {"loaded", "active", "enabled", false, "Uruchom jako usługę", true},
        {"masked", "inactive", "masked", true, "Uruchom jako usługę", false},
    };
    for (const auto& c : cases) {
        manager.load = QString::fromUtf8(c.load);
        manager.active = QString::fromUtf8(c.active);
        manager.file = QString::fromUtf8(c.file);
        window->opcTrybPracyClick();
        EXPECT_EQ(window->opcUruchomUsluge->GetEnabled(), c.start) << c.load << c.active;
        EXPECT_EQ(window->opcUruchomUsluge->GetCaption(), QString::fromUtf8(c.caption)) << c.load << c.active;
        EXPECT_EQ(window->opcZatrzymajUsluge->GetEnabled(), c.stop) << c.load << c.active;
        // Only shown: the mode itself changes with the commands.
        EXPECT_EQ(TrybPracy.load(), tppAplikacja);
    }
    // What the manager cannot do closes the items, and each says why.
    const struct {
        bool present, control;
        const char* active;
        bool start, stop;
        QString why;
    } managers[] = {
        {false, false, "inactive", false, false, qv::PowodBrakMenedzera},
        {true, false, "active", false, false, qv::PowodMenedzerTylkoStan},
    };
    for (const auto& m : managers) {
        SCOPED_TRACE(m.why.toStdString());
        manager.present = m.present;
        manager.control = m.control;
        manager.load = QStringLiteral("loaded");
        manager.active = QString::fromUtf8(m.active);
        window->opcTrybPracyClick();
        window->opcOperacjeClick();
        EXPECT_EQ(window->opcUruchomUsluge->GetEnabled(), m.start);
        EXPECT_EQ(window->opcZatrzymajUsluge->GetEnabled(), m.stop);
        EXPECT_FALSE(window->opcOdinstalujUslug->GetEnabled());
        for (TMenuItem* item : {window->opcUruchomUsluge, window->opcZatrzymajUsluge, window->opcOdinstalujUslug}) {
            EXPECT_EQ(item->GetHint(), m.why);
            EXPECT_EQ(item->Action()->toolTip(), m.why);
        }
    }
    EXPECT_TRUE(window->opcTrybPracy->SubMenu()->toolTipsVisible());
    // The status line shows the hint of the item under the mouse, also of
    // a closed one, and nothing once the menu has closed. The menu opens as
    // the user opens it, so its items are set as it opens.
    const auto podMysza = [&](TMenuItem* p_Menu, TMenuItem* p_Pozycja, const QString& p_Podpowiedz) {
        QMenu* menu = p_Menu->SubMenu();
        menu->popup(window->mapToGlobal(QPoint(10, 10)));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
        EXPECT_EQ(p_Pozycja->GetEnabled(), p_Podpowiedz.isEmpty());
        EXPECT_EQ(p_Pozycja->GetHint(), p_Podpowiedz);
        QTest::mouseMove(menu, menu->actionGeometry(p_Pozycja->Action()).center());
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->sbStan->GetSimpleText() == p_Podpowiedz; }))
            << window->sbStan->GetSimpleText().toStdString();
        menu->hide();
        EXPECT_EQ(window->sbStan->GetSimpleText(), QString());
    };
    podMysza(window->opcTrybPracy, window->opcZatrzymajUsluge, qv::PowodMenedzerTylkoStan);
    // "Odinstaluj usługę" follows the manager as "&Operacje" opens; with
    // systemd back it opens again.
    manager.present = false;
    podMysza(window->opcOperacje, window->opcOdinstalujUslug, qv::PowodBrakMenedzera);
    manager.present = manager.control = true;
    podMysza(window->opcOperacje, window->opcOdinstalujUslug, QString());
    // The menu's items sit where the user looks for them.
    EXPECT_EQ(window->opcUruchomUsluge->GetParent(), window->opcTrybPracy);
    EXPECT_EQ(window->opcOdinstalujUslug->GetParent(), window->opcOperacje);
    EXPECT_EQ(window->opcKonfiguracja->GetParent(), window->opcOperacje);
    // No editing window for the configuration yet: the entry says so.
    EXPECT_FALSE(window->opcKonfiguracja->GetEnabled());
    EXPECT_EQ(window->opcKonfiguracja->Action()->toolTip(),
              QStringLiteral("Okno edycji konfiguracji nie wchodzi jeszcze w skład programu."));
}

// The keyboard goes round the main window (the log, its tab), and what
// the window and its menus say is Polish.
TEST_F(OknoKlientFTPTest, TabGoesRoundAndTheTextsArePolish)
{
    ShowActive(window.get());
    window->memRejZdarzen->SetFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->memRejZdarzen->hasFocus(); }));
    qv::test::ExpectTabRounds(window.get());
    EXPECT_TRUE(qv::test::TabTargets(window.get()).count(window->memRejZdarzen));
    for (const bool menedzer : {true, false}) {
        manager.present = menedzer;
        window->opcTrybPracyClick();
        window->opcOperacjeClick();
        const QStringList teksty = qv::test::TekstyOkna(window.get());
        EXPECT_TRUE(teksty.contains(u"Odinstaluj usługę"_qs));
        EXPECT_EQ(qv::test::SlowaAngielskie(teksty.join(u'\n')), QStringList()) << teksty.join(u'|').toStdString();
    }
}

// Qt's runtime folder for a panel started through sudo or pkexec: the one
// set is kept only when it is ours alone, else the user's own under
// /run/user, else a new private one that goes with the object; the
// variable is put back at the end.
TEST(TKatalogUruchomieniowyTest, APrivateFolderOfOursOrNone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString uid = QString::number(::geteuid());
    const auto folder = [&](const QString& name, QFile::Permissions mode) {
        const QString p = dir.filePath(name);
        QDir().mkpath(p);
        QFile::setPermissions(p, mode);
        return p;
    };
    const QFile::Permissions own = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const QString ours = folder(u"ours"_qs, own);
    const QString open = folder(u"open"_qs, own | QFile::ReadOther | QFile::ExeOther);
    const QString runUser = dir.filePath(u"run"_qs);
    folder(u"run/"_qs + uid, own);
    const QString runOpen = dir.filePath(u"runopen"_qs);
    folder(u"runopen/"_qs + uid, own | QFile::ReadGroup | QFile::ExeGroup);
    const QString link = dir.filePath(u"link"_qs);
    ASSERT_TRUE(QFile::link(ours, link));
    // The temporary folder: its account's folder made anew there, kept; or
    // that name taken by a link, and a new folder made beside it, removed.
    const QString tmp = folder(u"tmp"_qs, own);
    const QString stable = tmp + u"/dalkom-runtime-"_qs + uid;
    const QString tmpTaken = folder(u"taken"_qs, own);
    ASSERT_TRUE(QFile::link(open, tmpTaken + u"/dalkom-runtime-"_qs + uid));
    const struct {
        const char* what;
        std::optional<QString> set;
        QString runUser;
        QString tmp;
        QString chosen;  // empty: a new one in tmp, removed at the end
    } cases[] = {
        {"ours is kept", ours, runUser, tmp, ours},
        {"none: the user's own", std::nullopt, runUser, tmp, runUser + u'/' + uid},
        {"open to others: the user's own", open, runUser, tmp, runUser + u'/' + uid},
        {"a link: the user's own", link, runUser, tmp, runUser + u'/' + uid},
        {"the user's own open to others: the account's in tmp", std::nullopt, runOpen, tmp, stable},
        {"no /run/user: the account's in tmp, again", std::nullopt, dir.filePath(u"missing"_qs), tmp, stable},
        {"its name taken: a new one", std::nullopt, runOpen, tmpTaken, QString()},
    };
    qv::test::ScopedEnv env;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        env.Set("XDG_RUNTIME_DIR", c.set);
        QString made;
        {
            qv::TKatalogUruchomieniowy k(c.runUser, c.tmp);
            made = k.Katalog();
            EXPECT_EQ(qEnvironmentVariable("XDG_RUNTIME_DIR"), made);
            if (c.chosen.isEmpty()) {
                EXPECT_EQ(QFileInfo(made).absolutePath(), c.tmp);
                EXPECT_NE(QFileInfo(made).fileName(), u"dalkom-runtime-"_qs + uid);
            } else {
                EXPECT_EQ(made, c.chosen);
            }
            struct stat st {};
            ASSERT_EQ(::lstat(QFile::encodeName(made).constData(), &st), 0);
            EXPECT_TRUE(S_ISDIR(st.st_mode));
            EXPECT_EQ(st.st_mode & 0777, 0700u) << "closed to others";
        }
        EXPECT_EQ(QFileInfo::exists(made), !c.chosen.isEmpty()) << "only a new folder goes with it";
        EXPECT_EQ(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"), c.set.has_value());
        if (c.set) {
            EXPECT_EQ(qEnvironmentVariable("XDG_RUNTIME_DIR"), *c.set);
        }
    }
    // Another account's folder is never taken, whatever its mode.
    if (::geteuid() == 0) {
        const QString theirs = folder(u"theirs"_qs, own);
        ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), 65534, 65534), 0);
        env.Set("XDG_RUNTIME_DIR", theirs);
        qv::TKatalogUruchomieniowy k(runUser, tmp);
        EXPECT_EQ(k.Katalog(), runUser + u'/' + uid);
    }
}

// Without a display the hint names the program as it lies, quoted as a
// shell needs it.
TEST(TekstBrakEkranuTest, NamesTheProgramAsItLies)
{
    const struct {
        const char* program;
        const char* shown;
    } cases[] = {
        {"/opt/dalkom/Dalkom", "/opt/dalkom/Dalkom"},
        {"/home/jan/Dalkom 2/Dalkom", "'/home/jan/Dalkom 2/Dalkom'"},
        {"/srv/jan's/Dalkom", "'/srv/jan'\\''s/Dalkom'"},
    };
    for (const auto& c : cases) {
        const QString text = qv::TekstBrakEkranu(QString::fromUtf8(c.program));
        EXPECT_TRUE(text.contains(QStringLiteral("sudo %1 -INSTALL | -UNINSTALL\n").arg(QString::fromUtf8(c.shown))))
            << text.toStdString();
        EXPECT_EQ(text.count(QString::fromUtf8(c.shown)), 3) << c.program;
    }
}

TEST_F(OknoKlientFTPTest, HeaderColoursAreSetWhenShown)
{
    TrybPracy = tppUslugaDziala;
    ShowActive(window.get());
    EXPECT_EQ(window->Naglowek->GetColor(), 0x000000);
    EXPECT_EQ(window->Naglowek->GetEndColor(), 0x808080);
    // Later commands do not repaint it; the next showing does.
    TrybPracy = tppAplikacja;
    window->Hide();
    ShowActive(window.get());
    EXPECT_EQ(window->Naglowek->GetColor(), 0x800000);
    EXPECT_EQ(window->Naglowek->GetEndColor(), 0x00D08410);
}

TEST_F(OknoKlientFTPTest, MinimisedToTheTrayOnlyWhereOneExists)
{
    ShowActive(window.get());
    tray->tray = false;
    window->showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isMinimized(); }));
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(tray->shown);

    window->showNormal();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isMinimized(); }));
    tray->tray = true;
    window->showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }));
    EXPECT_TRUE(tray->shown);
    // A minimised window in the tray reads nothing at the ticks.
    WriteLog("-> unseen\r\n");
    window->ZegarOdswiezaniaTimer();
    EXPECT_NE(window->memRejZdarzen->GetText(), QStringLiteral("-> unseen\n"));

    tray->OnKlik();
    EXPECT_FALSE(tray->shown);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
}

// Minimised while a message is open: the message goes into the tray with
// the window, and a click or a double click on the icon brings both back,
// the message above and active (it alone takes input).
TEST_F(OknoKlientFTPTest, TheTrayBringsBackAModalWindowWithTheMainOne)
{
    ShowActive(window.get());
    for (const int klikniecia : {1, 2}) {
        SCOPED_TRACE(klikniecia);
        bool sprawdzone = false;
        WithModal([&](TForm* komunikat) {
            window->showMinimized();
            komunikat->showMinimized();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible() && tray->shown; }));
            for (int i = 0; i < klikniecia; ++i) tray->OnKlik();
            EXPECT_FALSE(tray->shown);
            EXPECT_TRUE(window->isVisible());
            EXPECT_FALSE(window->isMinimized());
            EXPECT_TRUE(komunikat->isVisible());
            EXPECT_FALSE(komunikat->isMinimized());
            EXPECT_TRUE(QTest::qWaitForWindowActive(komunikat));
            sprawdzone = true;
            static_cast<TForm*>(komunikat)->SetModalResult(mrOk);
        });
        qv::Owned<TForm> komunikat(qv::Create<TForm>(nullptr));
        komunikat->SetCaption(u"Komunikat"_qs);
        komunikat->SetBounds(0, 0, 200, 100);
        komunikat->ShowModal();
        EXPECT_TRUE(sprawdzone);
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
}

TEST_F(OknoKlientFTPTest, ConfigurationRefusedWhileTheServiceWorks)
{
    QStringList texts;
    qv::SetMessageDlgHandler([&](const TMessageDlgRequest& r) {
        texts << r.Text;
        return mrOk;
    });
    manager.load = QStringLiteral("loaded");
    manager.active = QStringLiteral("active");
    window->opcEdytujKonfigClick();
    qv::SetMessageDlgHandler({});
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0], QStringLiteral("Edycja konfiguracji jest możliwa tylko po wstrzymaniu działania usługi."));
}

// "&Konfiguracja" with the editors registered: the main options window on
// the file's options; Cancel leaves the file as it was, even after an
// import, and OK writes what the window shows.
TEST_F(OknoKlientFTPTest, ConfigurationOpensTheMainOptionsWindowAndSavesOnOk)
{
    qv::RejestrujTypyKonfigDalkom();
    RejestrujOknaListyKonfigDalkom();
    window.reset(qv::Create<TfrmKlientFTP>(nullptr));
    window->UstawTray(std::make_unique<FakeTray>());
    EXPECT_TRUE(window->opcKonfiguracja->GetEnabled());
    const QString file = dir.filePath(QStringLiteral("KonfigDalkom.xml"));
    {
        auto opcje = qv::Utworz<TOpcjeGlowneDalkom>();
        opcje->GetListaKonfDalkom()->Dodaj()->SetNazwaKonf(QStringLiteral("A"));
        qv::ZapiszPlikKonfigDalkom(*opcje, file);
        auto eksport = qv::Utworz<TKonfigDalkom>();
        eksport->SetNazwaKonf(QStringLiteral("C"));
        qv::EksportujKonfiguracje({eksport.get()}, dir.filePath(QStringLiteral("import.xml")));
    }
    const auto read = [](const QString& p) {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = read(file);
    window->UstawPlikKonfiguracji(file);
    for (const bool ok : {false, true}) {
        WithModal([&, ok](TForm* f) {
            auto* okno = dynamic_cast<TOknoEdytujOpcjeGlowneDalkom*>(f);
            ASSERT_NE(okno, nullptr);
            QString why;
            ASSERT_TRUE(qv::ImportujKonfiguracje(*okno->fraListaKonfig->Dane(),
                                                 dir.filePath(QStringLiteral("import.xml")), why));
            okno->fraListaKonfig->OdswiezListaKonfigDalkom();
            (ok ? okno->butOk : okno->butAnuluj)->Click();
        });
        window->opcEdytujKonfigClick();
        if (!ok) {
            EXPECT_EQ(read(file), before);
        }
    }
    auto saved = qv::Utworz<TOpcjeGlowneDalkom>();
    QString why;
    ASSERT_TRUE(qv::WczytajPlikKonfigDalkom(*saved, file, why)) << why.toStdString();
    ASSERT_EQ(saved->GetListaKonfDalkom()->IleKonfigDalkom(), 2);
    EXPECT_EQ(saved->GetListaKonfDalkom()->GetKonfigDalkom(1)->GetNazwaKonf(), QStringLiteral("C"));
    for (const TKlasaPola* k :
         std::initializer_list<const TKlasaPola*>{&TListaKonfigDalkom::Klasa, &TOpcjeGlowneDalkom::Klasa})
        DajJadroKlas()->RejestrujFunEdycji(k, nullptr, false);
}

TEST_F(OknoKlientFTPTest, SendingTheLogsFromTheMenu)
{
    FakeSender sender;
    qv::SetLetterSender(&sender);
    WriteLog("-> line\r\n");
    ShowActive(window.get());
    ASSERT_EQ(window->opcLogi->GetParent(), window->opcPomoc);
    EXPECT_EQ(window->opcLogi->GetCaption(), QStringLiteral("Wyślij pliki logów do Tobra Software"));
    ASSERT_TRUE(window->opcLogi->GetEnabled());
    {
        qv::test::CapturedMessages messages;
        window->opcLogi->Action()->trigger();
        EXPECT_EQ(messages.lines, QStringList());
    }
    ASSERT_EQ(sender.letters.size(), 1u);
    EXPECT_EQ(sender.letters[0].AdresAdresata, QString::fromUtf8(AdresSkrzynkiPomocy));
    EXPECT_EQ(sender.letters[0].TematListu, "Plik logów programu Dalkom 1.12 z dnia " + DateToStr(Now()));
    ASSERT_EQ(sender.letters[0].Zalaczniki.size(), 1u);
    EXPECT_EQ(sender.letters[0].Zalaczniki[0].SciezkaDoZalacznika, logFile);

    // The mail program refuses: the user is told, as a warning.
    sender.code = MAPI_E_FAILURE;
    {
        qv::test::CapturedMessages messages;
        window->opcLogi->Action()->trigger();
        EXPECT_EQ(messages.lines,
                  QStringList{u"%1|Nie wysłano listu.\rWystąpił nieokreślony błąd."_qs.arg(int(mtWarning))});
    }
    // No day file: a warning and no letter.
    QFile::remove(logFile);
    {
        qv::test::CapturedMessages messages;
        window->opcLogi->Action()->trigger();
        EXPECT_EQ(messages.lines, QStringList{u"%1|Uwaga!\rBrak pliku logów!"_qs.arg(int(mtWarning))});
    }
    EXPECT_EQ(sender.letters.size(), 2u);
    qv::SetLetterSender(nullptr);
}

TEST_F(OknoKlientFTPTest, RemoteHelpFromTheMenu)
{
    // Nothing is fetched: the question about the missing program is answered no.
    qv::test::ScopedEnv env;
    env.Set("XDG_CACHE_HOME", dir.filePath(u"cache"_qs));
    WriteFile(dir.filePath(u"ca.pem"_qs), "an authority");
    qv::SetRemoteHelpSettings(TUstawieniaPomocyZdalnej{u"https://127.0.0.1:9/instr/"_qs, u"Wertan.exe"_qs,
                                                       u"CN=Signer"_qs, dir.filePath(u"ca.pem"_qs)});
    QStringList questions;
    qv::TUslugiPobieraniaPliku services;
    services.Zapytaj = [&](const QString& q) {
        questions << q;
        return false;
    };
    services.PobierzZPostepem = services.PobierzOknem = services.PobierzPrzezCache = [](const QString&,
                                                                                        const QString&) {
        ADD_FAILURE() << "fetched after a refusal";
        return u"no"_qs;
    };
    qv::SetMissingFileServices(services);
    ShowActive(window.get());
    ASSERT_EQ(window->opcPomocZdalna->GetParent(), window->opcPomoc);
    ASSERT_TRUE(window->opcPomocZdalna->GetEnabled());
    {
        qv::test::CapturedMessages messages;
        window->opcPomocZdalna->Action()->trigger();
        EXPECT_EQ(messages.lines, QStringList());
    }
    qv::SetMissingFileServices({});
    qv::SetRemoteHelpSettings(std::nullopt);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].startsWith(u"Brak pliku Wertan.exe"_qs)) << questions[0].toStdString();
    EXPECT_TRUE(questions[0].contains(u"zdalnej pomocy"_qs)) << questions[0].toStdString();
}

// Under a modal window Qt drops the clicks on the tray icon's window: the
// filter of the X server's events hears a left press on it, and only then.
TEST_F(OknoKlientFTPTest, AClickOnTheIconUnderAModalWindowIsStillHeard)
{
    int kliki = 0;
    qv::TKlikIkonyPodOknemModalnym filtr([](uint32_t okno) { return okno == 42; }, [&] { ++kliki; });
    const auto nacisnij = [&](uint8_t typ, uint8_t przycisk, uint32_t okno) {
        xcb_button_press_event_t e{};
        e.response_type = typ;
        e.detail = przycisk;
        e.event = okno;
        filtr.nativeEventFilter("xcb_generic_event_t", &e, nullptr);
        QCoreApplication::processEvents();
    };
    // The same press through XInput 2: a generic event of type 4, the
    // button at byte 16, the window at byte 24; its release (5) is nothing.
    for (const uint16_t rodzaj : {4, 5}) {
        uint8_t xi2[64] = {};
        xi2[0] = XCB_GE_GENERIC;
        const uint32_t przycisk = 1, okno = 42;
        std::memcpy(xi2 + 8, &rodzaj, 2);
        std::memcpy(xi2 + 16, &przycisk, 4);
        std::memcpy(xi2 + 24, &okno, 4);
        EXPECT_EQ(qv::OknoLewegoPrzycisku(xi2), rodzaj == 4 ? std::optional<uint32_t>(42) : std::nullopt);
    }
    nacisnij(XCB_BUTTON_PRESS, 1, 42);
    EXPECT_EQ(kliki, 0);  // no modal window: Qt reports it itself
    bool sprawdzone = false;
    WithModal([&](TForm* f) {
        nacisnij(XCB_BUTTON_PRESS, 1, 41);
        nacisnij(XCB_BUTTON_PRESS, 3, 42);
        nacisnij(XCB_BUTTON_RELEASE, 1, 42);
        EXPECT_EQ(kliki, 0);
        nacisnij(XCB_BUTTON_PRESS | 0x80, 1, 42);  // sent by another client
        EXPECT_EQ(kliki, 1);
        sprawdzone = true;
        f->SetModalResult(mrOk);
    });
    qv::Owned<TForm> komunikat(qv::Create<TForm>(nullptr));
    komunikat->ShowModal();
    EXPECT_TRUE(sprawdzone);
}

// The mail program and pkexec as stand-ins that record their arguments,
// wait until the test lets them go and end with the code it chose. While
// one runs the window repaints and takes no input (its menu bar
// included); afterwards the outcome is acted on as before.
TEST_F(OknoKlientFTPTest, TheWindowRepaintsAndTakesNoInputWhileAProgramRuns)
{
    const QString bin = dir.filePath(u"bin"_qs), args = dir.filePath(u"args"_qs), go = dir.filePath(u"go"_qs);
    QDir().mkpath(bin);
    for (const char* nazwa : {"xdg-email", "pkexec"}) {
        QFile f(bin + u'/' + QString::fromLatin1(nazwa));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$STANDIN_ARGS\"\n"
            "while [ ! -e \"$STANDIN_GO\" ]; do sleep 0.02; done\n"
            "echo 'stand-in noise' >&2\nexit \"$STANDIN_EXIT\"\n");
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    qv::test::ScopedEnv env;
    env.Set("PATH", bin + u":/usr/bin:/bin"_qs);
    env.Set("STANDIN_ARGS", args);
    env.Set("STANDIN_GO", go);
    auto kroki = std::make_unique<qv::TKrokiPkexec>(u"/opt/dalkom/Dalkom"_qs);
    kroki->SetJestRoot(false);
    kroki->SetPkexec(bin + u"/pkexec"_qs);
    window->UstawKrokiAdministratora(std::move(kroki));
    manager.load = QStringLiteral("loaded");
    WriteLog("-> line\r\n");
    QStringList logLines;
    qv::SetPanelLog([&](const QString& t) { logLines << t; });
    ShowActive(window.get());

    const QString mailArgs = u"--utf8\n--subject\nPlik logów programu Dalkom 1.12 z dnia %1\n--attach\n%2\n%3\n"_qs.arg(
        DateToStr(Now()), logFile, QString::fromUtf8(AdresSkrzynkiPomocy));
    const struct {
        const char* what;
        TMenuItem* TfrmKlientFTP::*item;
        int exit;
        QString args;
        QStringList messages;
    } cases[] = {
        {"the mail program sends", &TfrmKlientFTP::opcLogi, 0, mailArgs, {}},
        {"the mail program fails",
         &TfrmKlientFTP::opcLogi,
         1,
         mailArgs,
         {u"%1|Nie wysłano listu.\rProgram xdg-email odrzucił wywołanie (kod wyjścia 1)."_qs.arg(int(mtWarning))}},
        {"pkexec removes the service",
         &TfrmKlientFTP::opcOdinstalujUslug,
         0,
         u"/opt/dalkom/Dalkom\n-UNINSTALL\n"_qs,
         {u"%1|Usługa została usunieta."_qs.arg(int(mtInformation))}},
        {"pkexec refused",
         &TfrmKlientFTP::opcOdinstalujUslug,
         126,
         u"/opt/dalkom/Dalkom\n-UNINSTALL\n"_qs,
         {u"%1|UWAGA!\rBłąd usunięcia usługi: odmówiono uprawnień administratora albo przerwano pytanie o hasło"_qs.arg(
             int(mtWarning))}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(go);
        QFile::remove(args);
        logLines.clear();
        env.Set("STANDIN_EXIT", QString::number(c.exit));
        QStringList messages;
        qv::SetMessageDlgHandler([&](const TMessageDlgRequest& r) {
            messages << QString::number(int(r.Type)) + u'|' + r.Text;
            return mrOk;
        });
        qv::test::CapturedMessages shown;
        // While the program waits: the window is painted again and again,
        // and neither it nor its menu bar takes input.
        int ticks = 0;
        bool inputOff = true;
        qv::test::PaintCounter paints;
        paints.Watch(window->memRejZdarzen->viewport());
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            if (!QFile::exists(args)) return;  // not started yet
            ++ticks;
            inputOff = inputOff && !window->isEnabled() && !window->PasekMenu->isEnabled();
            window->memRejZdarzen->viewport()->update();
            if (ticks >= 10) WriteFile(go, "");
        });
        tick.start(10);
        (window.get()->*c.item)->Action()->trigger();
        tick.stop();
        paints.Unwatch(window->memRejZdarzen->viewport());
        qv::SetMessageDlgHandler({});
        EXPECT_GE(ticks, 10);
        EXPECT_GE(paints.count, 5);
        EXPECT_TRUE(inputOff);
        EXPECT_TRUE(window->isEnabled());
        EXPECT_EQ(QString::fromUtf8(ReadFile(args)), c.args);
        EXPECT_EQ(messages + shown.lines, c.messages);
        // The mail program's noise is in the day's log, on one line.
        if (c.item == &TfrmKlientFTP::opcLogi) {
            EXPECT_EQ(logLines, QStringList{u"xdg-email: stand-in noise"_qs});
        }
    }
    qv::SetPanelLog({});
}

// Closed while remote help downloads its program (a throttled server): the
// transfer stops, nothing fetched is kept or started, no message comes, and
// the window closes once the download has ended.
TEST_F(OknoKlientFTPTest, ClosedDuringADownloadStopsItAndStartsNothing)
{
    QString why;
    qv::test::SerwerHTTP serwer;
    if (!serwer.Start(true, &why)) GTEST_SKIP() << why.toStdString();
    qv::test::ScopedEnv env;
    env.Set("XDG_CACHE_HOME", dir.filePath(u"cache"_qs));
    for (const char* z : {"https_proxy", "HTTPS_PROXY", "http_proxy", "all_proxy", "ALL_PROXY"})
        env.Set(z, std::nullopt);
    qv::SetHttpsCaFile(qv::test::TestCertificatesOnce()->caCert);
    qv::SetSharedProxySettings(TUstawieniaProxy());
    qv::ClearFetchedFiles();
    QDir().mkpath(serwer.Root() + u"/instr"_qs);
    WriteFile(serwer.Root() + u"/instr/wertan.qvz"_qs, QByteArray(1000000, 'p'));
    qv::SetRemoteHelpSettings(TUstawieniaPomocyZdalnej{serwer.Url(u"throttled/instr/"_qs), u"Wertan.exe"_qs,
                                                       u"CN=Signer"_qs, qv::test::TestCertificatesOnce()->caCert});
    qv::TUslugiPobieraniaPliku services;
    services.Zapytaj = [](const QString&) { return true; };
    qv::SetMissingFileServices(services);
    ShowActive(window.get());

    bool closed = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (closed || !qv::OknoCzeka() || !serwer.Requests().join(u'|').contains(u"GET /throttled/"_qs)) return;
        closed = true;
        window->Close();
        // Not yet: the download is still being stopped.
        EXPECT_TRUE(window->isVisible());
    });
    closer.start(20);
    qv::test::CapturedMessages messages;
    window->opcPomocZdalna->Action()->trigger();
    closer.stop();
    EXPECT_TRUE(closed);
    EXPECT_EQ(messages.lines, QStringList());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }));
    // Stopped, not finished: no package, no program.
    const QString prywatny = dir.filePath(u"cache/TobraSoftware/PomocZdalna"_qs);
    EXPECT_FALSE(QFileInfo::exists(prywatny + u"/Download Wertan.tmp"_qs));
    EXPECT_FALSE(QFileInfo::exists(prywatny + u"/Wertan.exe"_qs));
    qv::SetMissingFileServices({});
    qv::SetRemoteHelpSettings(std::nullopt);
    qv::SetHttpsCaFile(QString());
}

class OknoKontaIHaslaTest : public qv::test::UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        qv::MagazynPolozenOkien().Clear();
        okno.reset(qv::Create<TOknoEdycjiKontaIHasla>(nullptr));
    }
    void TearDown() override
    {
        okno.reset();
        UiTest::TearDown();
    }
    qv::Owned<TOknoEdycjiKontaIHasla> okno;
};

TEST_F(OknoKontaIHaslaTest, ChoiceAndAccount)
{
    EXPECT_EQ(okno->GetCaption(), QStringLiteral("Dane usługi NT"));
    EXPECT_TRUE(okno->rbLocalSystem->GetChecked());
    EXPECT_FALSE(okno->edKonto->GetEnabled());
    EXPECT_FALSE(okno->edHaslo->GetEnabled());
    EXPECT_EQ(okno->edHaslo->echoMode(), QLineEdit::Password);

    okno->edKonto->SetText(QStringLiteral("jan"));
    okno->edHaslo->SetText(QStringLiteral("tajne"));
    const struct {
        TRadioButton* TOknoEdycjiKontaIHasla::*button;
        const char* account;
        const char* password;
        bool edits;
    } cases[] = {
        {&TOknoEdycjiKontaIHasla::rbInneKonto, "jan", "tajne", true},
        {&TOknoEdycjiKontaIHasla::rbLocalService, "NT AUTHORITY\\LocalService", "", false},
        {&TOknoEdycjiKontaIHasla::rbNetworkService, "NT AUTHORITY\\NetworkService", "", false},
        {&TOknoEdycjiKontaIHasla::rbLocalSystem, "LocalSystem", "", false},
    };
    for (const auto& c : cases) {
        (okno.get()->*c.button)->SetChecked(true);
        EXPECT_EQ(okno->edKonto->GetEnabled(), c.edits) << c.account;
        EXPECT_EQ(okno->edHaslo->GetEnabled(), c.edits) << c.account;
        // Disabled fields look it: not the white of a field to type in.
        EXPECT_EQ(okno->edKonto->GetColor(), c.edits ? clWindow : clBtnFace) << c.account;
        EXPECT_EQ(okno->edHaslo->GetColor(), c.edits ? clWindow : clBtnFace) << c.account;
        QString konto, haslo;
        okno->DajKonto(konto, haslo);
        EXPECT_EQ(konto, QString::fromUtf8(c.account));
        EXPECT_EQ(haslo, QString::fromUtf8(c.password));
    }
    okno->rbLocalSystem->setAutoExclusive(false);
    okno->rbLocalSystem->SetChecked(false);
    QString konto, haslo;
    EXPECT_THROW(okno->DajKonto(konto, haslo), Exception);
}

TEST_F(OknoKontaIHaslaTest, FieldsByKeys)
{
    EXPECT_EQ(okno->edKonto->GetOpisTekst(), QStringLiteral("&Nazwa konta: "));
    EXPECT_EQ(okno->edHaslo->GetOpisTekst(), QStringLiteral("&Hasło dostępu:"));
    // The descriptions stand left of their fields and follow their state.
    for (TQVExtEdit* e : {okno->edKonto, okno->edHaslo}) {
        ASSERT_NE(e->GetOpis(), nullptr);
        EXPECT_EQ(e->GetOpis()->GetParent(), okno->gbxDaneKonta);
        EXPECT_LE(e->GetOpis()->GetLeft() + e->GetOpis()->GetWidth(), e->GetLeft());
        EXPECT_FALSE(e->GetOpis()->GetEnabled());
    }
    ShowActive(okno.get());
    okno->rbInneKonto->click();
    ASSERT_TRUE(okno->edKonto->GetEnabled());
    EXPECT_TRUE(okno->edHaslo->GetOpis()->GetEnabled());

    Key(Qt::Key_N, Qt::AltModifier);
    ASSERT_EQ(QApplication::focusWidget(), okno->edKonto);
    QTest::keyClicks(QApplication::focusWidget(), u"jan"_qs);
    Key(Qt::Key_H, Qt::AltModifier);
    ASSERT_EQ(QApplication::focusWidget(), okno->edHaslo);
    QTest::keyClicks(QApplication::focusWidget(), u"tajne"_qs);
    EXPECT_EQ(okno->edHaslo->displayText(), u"*****"_qs);
    QString konto, haslo;
    okno->DajKonto(konto, haslo);
    EXPECT_EQ(konto, u"jan"_qs);
    EXPECT_EQ(haslo, u"tajne"_qs);
}

// The header and the explanation show whole: the window is as wide as the
// header's text needs, the explanation's label as high as its lines.
TEST_F(OknoKontaIHaslaTest, HeaderAndExplanationAreNotCut)
{
    EXPECT_FALSE(okno->rbInneKonto->GetChecked());
    EXPECT_EQ(okno->edKonto->GetColor(), clBtnFace);
    okno->UstawOpis(OpisKontaUslugi.arg(u"Dalkom"_qs));
    EXPECT_GE(okno->labOpis1->GetHeight(), okno->labOpis1->heightForWidth(okno->labOpis1->GetWidth()));
    EXPECT_GE(okno->butOk->GetTop(), okno->labOpis1->GetTop() + okno->labOpis1->GetHeight());
    EXPECT_LE(okno->butOk->GetTop() + okno->butOk->GetHeight(), okno->GetClientHeight());

    qv::FixedTextMeasurer szeroki(20, 13, 10);
    qv::SetTextMeasurer(&szeroki);
    qv::Owned<TOknoEdycjiKontaIHasla> szerokie(qv::Create<TOknoEdycjiKontaIHasla>(nullptr));
    qv::SetTextMeasurer(nullptr);
    EXPECT_EQ(szerokie->GetClientWidth(), 27 * 20 + 40);  // "Edycja konta i hasła usługi"
    EXPECT_EQ(szerokie->Naglowek->GetWidth(), szerokie->GetClientWidth());
    EXPECT_EQ(szerokie->butAnuluj->GetLeft() + szerokie->butAnuluj->GetWidth(), szerokie->GetClientWidth() - 8);
}

TEST_F(OknoKontaIHaslaTest, ShownModallyOkAndCancel)
{
    for (const bool ok : {true, false}) {
        WithModal([ok](TForm* f) {
            auto* d = dynamic_cast<TOknoEdycjiKontaIHasla*>(f);
            ASSERT_NE(d, nullptr);
            EXPECT_TRUE(
                d->labOpis1->GetText().startsWith(QStringLiteral("Proszę podać nazwę i hasło dostępu do konta "
                                                                 "przewidzianego dla programu Dalkom (")));
            // The keyboard goes round it: one stop for the four kinds of
            // account, the account's fields once open, OK and Anuluj.
            qv::test::ExpectTabRounds(d);
            // Chosen as a click chooses it: checked, with the focus.
            d->rbInneKonto->click();
            d->rbInneKonto->SetFocus();
            EXPECT_TRUE(QTest::qWaitFor([d] { return d->rbInneKonto->hasFocus(); }));
            qv::test::ExpectTabRounds(d);
            EXPECT_TRUE(qv::test::TabTargets(d).count(d->edKonto));
            EXPECT_EQ(qv::test::SlowaAngielskie(qv::test::TekstyOkna(d).join(u'\n')), QStringList());
            d->rbLocalService->SetChecked(true);
            (ok ? d->butOk : d->butAnuluj)->Click();
        });
        QString konto, haslo;
        EXPECT_EQ(PodajKontoUslugi(konto, haslo, QStringLiteral("Dalkom")), ok);
        EXPECT_EQ(konto, ok ? QStringLiteral("NT AUTHORITY\\LocalService") : QString());
    }
}

// A fatal error of the desktop program: a window captioned "Błąd" with the
// error icon and the lines of the text, from the panel's making on.
TEST(TProgramPaneluTest, AFatalErrorShowsAnErrorWindow)
{
    qv::test::EnsureQApplication();
    int argc = 1;
    char nazwa[] = "Dalkom";
    char* argv[] = {nazwa, nullptr};
    QString tytul, tekst;
    QMessageBox::Icon ikona = QMessageBox::NoIcon;
    QTimer czekaj;
    QObject::connect(&czekaj, &QTimer::timeout, [&] {
        auto* okno = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!okno) return;
        czekaj.stop();
        tytul = okno->windowTitle();
        tekst = okno->text();
        ikona = okno->icon();
        okno->button(QMessageBox::Ok)->click();
    });
    {
        qv::TProgramPanelu panel(argc, argv);
        czekaj.start(10);
        PokazBladKrytyczny(u"Brak uprawnień\rProgram zostanie zamknięty."_qs);
    }
    EXPECT_EQ(tytul, u"Błąd"_qs);
    EXPECT_EQ(ikona, QMessageBox::Critical);
    EXPECT_EQ(tekst, u"Brak uprawnień\nProgram zostanie zamknięty."_qs);
}

}  // namespace
