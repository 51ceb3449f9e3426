/*
 * Counts the nested waits of the main thread and runs child programs inside such a wait. The
 * outermost TOczekiwanieOkna calls the installed begin handler, and its destructor calls the end
 * handler and then posts a stored close request to the event loop. UruchomProgramPomocniczy opens
 * one around a local event loop on the application's main thread and simply blocks elsewhere. The
 * log callback is separate from this state and has its own mutex.
 */
#include "ProgramPomocniczy.h"

#include "MainThread.h"
#include "QVFunUzytkowe.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <mutex>

namespace qv {

namespace {

// Main thread only, like the waits they count.
int g_glebokosc = 0;
std::function<void()> g_poczatek, g_koniec;
bool g_zamykanie = false;
std::function<void()> g_zamknij;

std::mutex g_logLock;
std::function<void(const QString&)>& Log()
{
    static std::function<void(const QString&)> f;
    return f;
}

bool PetlaOkien() { return QCoreApplication::instance() && IsMainThread(); }

}  // namespace

TOczekiwanieOkna::TOczekiwanieOkna() : FGlowny(IsMainThread())
{
    if (!FGlowny) return;
    // The count rises before the handler runs, so OknoCzeka() is already true inside it. A nested
    // wait finds the count above zero and skips the handler.
    if (g_glebokosc++ == 0 && g_poczatek) g_poczatek();
}

TOczekiwanieOkna::~TOczekiwanieOkna()
{
    if (!FGlowny) return;
    if (--g_glebokosc > 0) return;
    try {
        if (g_koniec) g_koniec();
    } catch (...) {
        // the windows' restore must not end the caller
    }
    // The request flag stays set after posting, so ZamykanieZamowione() remains true until
    // AnulujZamykanie(). Emptying g_zamknij keeps a later wait from posting it twice.
    if (g_zamykanie && g_zamknij) {
        // After the command that waited has returned to the loop.
        std::function<void()> zamknij = std::move(g_zamknij);
        g_zamknij = nullptr;
        if (QCoreApplication* app = QCoreApplication::instance())
            QTimer::singleShot(0, app, std::move(zamknij));
        else
            PostToMainThread(std::move(zamknij));
    }
}

bool OknoCzeka() { return g_glebokosc > 0; }

void SetWindowWaitHandlers(std::function<void()> p_Poczatek, std::function<void()> p_Koniec)
{
    g_poczatek = std::move(p_Poczatek);
    g_koniec = std::move(p_Koniec);
}

void ZamknijPoOczekiwaniu(std::function<void()> p_Zamknij)
{
    g_zamykanie = true;
    g_zamknij = std::move(p_Zamknij);
}

bool ZamykanieZamowione() { return g_zamykanie; }

void AnulujZamykanie()
{
    g_zamykanie = false;
    g_zamknij = nullptr;
}

TWynikProgramu UruchomProgramPomocniczy(const QString& p_Program, const QStringList& p_Argumenty)
{
    TWynikProgramu w;
    QProcess p;
    p.setProgram(p_Program);
    p.setArguments(p_Argumenty);
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start();
    if (!p.waitForStarted(-1)) {
        w.BladUruchomienia = p.errorString();
        return w;
    }
    w.Uruchomiony = true;
    if (PetlaOkien()) {
        // The windows repaint while the program runs (a mail program may
        // wait for its user, pkexec for a password); they take no input.
        TOczekiwanieOkna oczekiwanie;
        QEventLoop petla;
        QObject::connect(&p, &QProcess::finished, &petla, &QEventLoop::quit);
        // A program that has already ended will not signal again, so entering the loop then would
        // never return.
        if (p.state() != QProcess::NotRunning) petla.exec();
        // The application ending leaves the loop early: the end still counts.
        if (p.state() != QProcess::NotRunning) p.waitForFinished(-1);
    } else {
        p.waitForFinished(-1);
    }
    w.Zakonczony = p.exitStatus() == QProcess::NormalExit;
    w.Kod = w.Zakonczony ? p.exitCode() : -1;
    w.Stderr = p.readAllStandardError();
    return w;
}

QString JednaLinia(const QByteArray& p_Tekst, int p_MaksLinii)
{
    QStringList linie;
    for (const QString& l : QString::fromLocal8Bit(p_Tekst).split(u'\n')) {
        const QString t = l.trimmed();
        if (!t.isEmpty()) linie << t;
    }
    // With five non-blank lines and a limit of 3, reszta is 2: three lines stay and the tail
    // counts 2. A negative limit acts as 0.
    const qsizetype reszta = linie.size() - std::max(p_MaksLinii, 0);
    if (reszta <= 0) return linie.join(QStringLiteral(" | "));
    linie.resize(std::max(p_MaksLinii, 0));
    linie << QStringLiteral("… i jeszcze %1 %2")
                 .arg(reszta)
                 .arg(DajFormeLiczebnika(reszta, QStringLiteral("wiersz"), QStringLiteral("wiersze"),
                                         QStringLiteral("wierszy")));
    return linie.join(QStringLiteral(" | "));
}

void SetPanelLog(std::function<void(const QString&)> p_Log)
{
    std::lock_guard<std::mutex> g(g_logLock);
    Log() = std::move(p_Log);
}

void DodajDoLoguPanelu(const QString& p_Tekst)
{
    std::function<void(const QString&)> f;
    {
        std::lock_guard<std::mutex> g(g_logLock);
        // The callback is copied under the lock and called outside it, so it may log or replace
        // the callback itself without deadlock.
        f = Log();
    }
    if (f) f(p_Tekst);
}

}  // namespace qv
