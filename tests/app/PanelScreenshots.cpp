// Pictures of the control panel, for scripts/run-local-exchange --panel and
// its test. Copied beside the program (so that it reads the program's
// "KonfigDalkom.xml" and writes to its day's log, as the panel does):
//   shoot FOLDER
//     starts as the desktop panel starts, shows the main window with the
//     day's log, opens the configuration through the object model's editing
//     routine (the main options window), and from its list the first
//     configuration's window with its proxy settings; each is saved as a
//     PNG into FOLDER (panel-main.png, panel-list.png, panel-config.png,
//     panel-proxy.png) and its path
//     printed; every window is left with Cancel, so nothing is written.
//   check PNG...
//     each picture exists and is not blank (more than a handful of colours).
#include "CrashReport.h"
#include "OknaEdycjiListyKonfig.h"
#include "OknoEdycjiKonfigDalkom.h"
#include "OknoKlientFTP.h"
#include "ProgramDalkom.h"
#include "QVButtons.h"
#include "QVFunIO.h"
#include "QVListaGrid.h"
#include "RamkaEdycjiListyKonfig.h"
#include "StaleDalkom.h"
#include "TypyKonfigDalkom.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QSet>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int Colours(const QImage& p_Image)
{
    QSet<QRgb> seen;
    for (int y = 0; y < p_Image.height(); y += 2)
        for (int x = 0; x < p_Image.width(); x += 2) seen.insert(p_Image.pixel(x, y));
    return int(seen.size());
}

int Check(int argc, char** argv)
{
    int code = 0;
    for (int i = 2; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        const QImage image(path);
        const int colours = image.isNull() ? 0 : Colours(image);
        std::printf("%s: %dx%d, %d colours\n", argv[i], image.width(), image.height(), colours);
        if (colours <= 20) {
            std::fprintf(stderr, "%s: missing or blank\n", argv[i]);
            code = 1;
        }
    }
    return argc > 2 ? code : 2;
}

// Lets everything queued run: layouts, the first paint, the log's reading.
void Settle()
{
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

class Shooter {
public:
    explicit Shooter(const QString& p_Folder) : FFolder(p_Folder) {}

    bool Save(QWidget* p_Window, const QString& p_Name)
    {
        Settle();
        const QString path = QDir(FFolder).filePath(p_Name);
        if (!p_Window->grab().save(path)) {
            std::fprintf(stderr, "dalkom-panel-screenshots: cannot write %s\n", path.toLocal8Bit().constData());
            FFailed = true;
            return false;
        }
        std::printf("%s\n", path.toLocal8Bit().constData());
        std::fflush(stdout);
        return true;
    }

    // Once a modal form other than the ones given is up (within 30 s), the
    // action runs with it; when none comes, the failure is noted. The
    // latest wish is looked after first (it is the innermost window).
    void WhenModal(const QSet<TForm*>& p_Known, const char* p_What, std::function<void(TForm*)> p_Action)
    {
        FWaits.push_back({p_Known, p_What, std::move(p_Action), Clock::now() + std::chrono::seconds(30)});
        if (!FTimer) {
            FTimer = std::make_unique<QTimer>();
            FTimer->setInterval(50);
            QObject::connect(FTimer.get(), &QTimer::timeout, [this] { Tick(); });
            FTimer->start();
        }
    }

    bool Failed() const { return FFailed; }
    // No more waiting for windows.
    void Stop()
    {
        FWaits.clear();
        FTimer.reset();
    }
    bool ConfigShown = false;

private:
    struct Wait {
        QSet<TForm*> Known;
        const char* What;
        std::function<void(TForm*)> Action;
        Clock::time_point End;
    };

    void Tick()
    {
        if (FWaits.empty()) return;
        for (int i = 0; i < Screen()->FormCount(); ++i) {
            TForm* f = Screen()->Forms(i);
            if (f->IsShownModal() && !FWaits.back().Known.contains(f) && f->isVisible()) {
                // Taken off first, and run after this tick: the action may
                // open a window of its own and wait for it inside, and the
                // timer does not fire again while its own tick runs.
                auto action = std::move(FWaits.back().Action);
                FWaits.pop_back();
                QTimer::singleShot(0, [action, f] { action(f); });
                return;
            }
        }
        if (Clock::now() > FWaits.back().End) {
            std::fprintf(stderr, "dalkom-panel-screenshots: no %s came up\n", FWaits.back().What);
            FFailed = true;
            FWaits.pop_back();
        }
    }

    QString FFolder;
    bool FFailed = false;
    std::vector<Wait> FWaits;
    std::unique_ptr<QTimer> FTimer;
};

int Shoot(Shooter& shooter)
{
    qv::Owned<TfrmKlientFTP> main(Application()->CreateForm<TfrmKlientFTP>());
    main->Show();
    shooter.Save(main.get(), QStringLiteral("panel-main.png"));

    const QString file = QFileInfo(DajSciezkeModulu()).absolutePath() + u'/' + qv::NazwaPlikuKonfigDalkom;
    qv::Wlasny<TOpcjeGlowneDalkom> options = qv::Utworz<TOpcjeGlowneDalkom>();
    QString why;
    if (!qv::WczytajPlikKonfigDalkom(*options, file, why)) {
        std::fprintf(stderr, "dalkom-panel-screenshots: %s: %s\n", file.toLocal8Bit().constData(),
                     why.toLocal8Bit().constData());
        return 1;
    }
    shooter.WhenModal({}, "main options window", [&](TForm* list) {
        shooter.Save(list, QStringLiteral("panel-list.png"));
        if (auto* frame = list->findChild<TRamkaEdytujListaKonfigDalkom*>()) {
            frame->lgrListaKonfigDalkom->SetRow(frame->lgrListaKonfigDalkom->GetFixedRows());
            shooter.WhenModal({list}, "configuration window", [&](TForm* config) {
                shooter.ConfigShown = shooter.Save(config, QStringLiteral("panel-config.png"));
                // Its proxy settings, in the generic editing window.
                if (auto* window = dynamic_cast<TOknoEdytujKonfigDalkom*>(config)) {
                    shooter.WhenModal({list, config}, "proxy window", [&](TForm* proxy) {
                        shooter.Save(proxy, QStringLiteral("panel-proxy.png"));
                        proxy->SetModalResult(mrCancel);
                    });
                    window->butProxy->Click();
                }
                config->SetModalResult(mrCancel);
            });
            try {
                frame->butEdytujListaKonfigDalkomClick();
            } catch (const std::exception& e) {
                std::fprintf(stderr, "dalkom-panel-screenshots: the configuration window: %s\n",
                             qv::ExceptionMessage(e).toLocal8Bit().constData());
            }
        }
        list->SetModalResult(mrCancel);
    });
    options->EdytujDane(false);
    shooter.Stop();
    main->Close();
    Settle();
    if (!shooter.ConfigShown) std::fprintf(stderr, "dalkom-panel-screenshots: no configuration window was shown\n");
    return shooter.Failed() || !shooter.ConfigShown ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (mode == "check") return Check(argc, argv);
    if (mode != "shoot" || argc != 3) {
        std::fprintf(stderr, "usage: %s shoot FOLDER | check PNG...\n", argv[0]);
        return 2;
    }
    // It outlives the windows and the timers that wait for them.
    Shooter shooter(QString::fromLocal8Bit(argv[2]));
    // The program itself sees no arguments: it starts as the panel would,
    // without the single-instance lock (a panel already open elsewhere
    // would otherwise be told about and waited for).
    int programArgc = 1;
    qv::StartProgram(programArgc, argv);
    // A window that never comes up must not hold the run for ever.
    std::signal(SIGALRM, [](int) {
        static const char text[] = "dalkom-panel-screenshots: no pictures within 120 s\n";
        (void)!::write(2, text, sizeof text - 1);
        ::_exit(1);
    });
    ::alarm(120);
    int code = 1;
    {
        qv::TProgramPanelu panel(programArgc, argv);
        TrybPracy = UstalTrybPracy();
        UtworzKatalogLogow();
        if (panel.Przygotuj()) {
            DodajWpisDoLogu(QStringLiteral("Uruchamianie aplikacji"));
            code = Shoot(shooter);
            DodajWpisDoLogu(QStringLiteral("Koniec pracy aplikacji"));
        }
    }
    qv::EndProgram();
    return code;
}
