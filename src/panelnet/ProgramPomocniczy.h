// Waits of the panel's window thread: the programs it runs and waits for
// (the e-mail program, pkexec) and its transfers. On the main thread of an
// application such a wait runs the event loop, so the windows repaint, while
// the windows take no input (the window framework installs what disables
// them); elsewhere the wait blocks. A panel closed during a wait stops its
// transfers, runs nothing they fetched and closes when the wait ends.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace qv {

struct TWynikProgramu {
    bool Uruchomiony = false;  // the program started
    QString BladUruchomienia;  // why it did not
    bool Zakonczony = false;   // it ended by itself, not by a signal
    int Kod = -1;              // its exit code
    QByteArray Stderr;         // what it wrote to standard error
};

// Runs the program (a path, or a name searched in PATH) with standard input
// from /dev/null and standard output dropped, and waits for its end.
TWynikProgramu UruchomProgramPomocniczy(const QString& p_Program, const QStringList& p_Argumenty);

// One wait of the window thread, for its lifetime: the installed beginning
// and end run around the outermost one (main thread only).
class TOczekiwanieOkna {
public:
    TOczekiwanieOkna();
    ~TOczekiwanieOkna();
    TOczekiwanieOkna(const TOczekiwanieOkna&) = delete;
    TOczekiwanieOkna& operator=(const TOczekiwanieOkna&) = delete;

private:
    bool FGlowny;
};
// A wait of the window thread is under way.
bool OknoCzeka();
// What the windows do when the outermost wait begins and ends (empty: nothing).
void SetWindowWaitHandlers(std::function<void()> p_Poczatek, std::function<void()> p_Koniec);

// The panel is to close during a wait: transfers stop at their next report,
// nothing they fetched is run, and p_Zamknij runs on the main thread once
// the last wait ended.
void ZamknijPoOczekiwaniu(std::function<void()> p_Zamknij);
bool ZamykanieZamowione();
// Forgets the request (tests, a new main window).
void AnulujZamykanie();

// Standard error as one line: its first p_MaksLinii lines that are not
// blank joined with " | ", blanks trimmed, then how many more there were
// (" | … i jeszcze 12 wierszy").
QString JednaLinia(const QByteArray& p_Tekst, int p_MaksLinii);
// The day's log of the panel (the program installs DodajWpisDoLogu; without
// one the line goes nowhere).
void SetPanelLog(std::function<void(const QString&)> p_Log);
void DodajDoLoguPanelu(const QString& p_Tekst);

}  // namespace qv
