// What the base library needs of the window framework: the message dialog,
// the reporting of a message, the notification balloon. The routines below
// apply the rules (service mode, no user interface, flags, threads); the
// drawing is left to an implementation of IUslugiUI. Without one, or in a
// process without a user interface, the headless implementation answers:
// it writes what would be shown to the log and to standard error, returns
// the OK result and never blocks.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

// Message dialog kinds and results, numbered as the window framework does.
enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
constexpr int mrNone = 0;
constexpr int mrOk = 1;

// Flag bits of the notification balloon.
constexpr uint32_t PP_BEZ_POKAZU = 0x00020000;    // suppressed
constexpr uint32_t PP_SYGNAL = 0x00040000;        // beep first
constexpr uint32_t PP_RODZAJ_MASKA = 0x30000000;  // kind: 1 warning, 2 error
constexpr uint32_t PP_OSTRZEZENIE = 0x10000000;
constexpr uint32_t PP_BLAD = 0x20000000;
constexpr uint32_t PP_MODALNA = 0x40000000;
// Position -3 on both axes centres the balloon in the work area.
constexpr int PP_SRODEK = -3;

using TProceduraLinku = std::function<void(const QString& link)>;

struct TPodpowiedz {
    QString Tekst;  // with the balloon's mark-up
    int MaksSzerokosc = 0;
    QString Kod;  // GUID text, may be empty
    TProceduraLinku ProceduraLinku;
    uint32_t Flagi = 0;
    int32_t Sekundy = 0;
    int PozycjaPionowa = PP_SRODEK;
    int PozycjaPozioma = PP_SRODEK;
};

// The drawing side; every call comes on the main thread.
class IUslugiUI {
public:
    virtual ~IUslugiUI() = default;
    // The message dialog with an OK button; answers the dialog's result.
    virtual int PokazDialog(const QString& tekst, TMsgDlgType typ) = 0;
    // A plain message box with an OK button.
    virtual void PokazOknoKomunikatu(const QString& tekst, const QString& tytul, TMsgDlgType ikona) = 0;
    // The notification balloon; returns at once.
    virtual void PokazBalon(const TPodpowiedz& podpowiedz) = 0;
    virtual void Sygnal(int czestotliwoscHz, int czasMs) = 0;
};

// The sink that takes reported messages instead of the log.
constexpr char IID_IZapisWyjatku[] = "{1FBAEB17-A430-4D82-934E-7EF0E480590F}";
class IZapisWyjatku {
public:
    virtual ~IZapisWyjatku() = default;
    virtual void ZapiszWyjatek(const QString& tekst, bool pokaz, const QString& tytul, bool stosWywolan) = 0;
};

// The message dialog with the dialog type and an OK button; main thread
// only. A replacement handler answers instead; in service mode or without a
// user interface nothing is shown and the OK result comes at once.
int PokazKomunikat(const QString& tekst, TMsgDlgType typ);

// One log line (the title, CR and the text when a title is given), or the
// registered sink's; then, when asked, outside service mode and on the main
// thread, a message box captioned with the program file's name.
void ZglosKomunikat(const QString& tekst, bool pokaz, const QString& tytul, bool stosWywolan);

// The notification balloon; returns at once. From another thread the
// request is queued to the main thread, and a modal one becomes a non-modal
// error balloon of at least 60 seconds whose text is also kept in a
// temporary file "PopZWatku".
void PokazPodpowiedz(const QString& tekst, int maksSzerokosc, const QString& kod, const TProceduraLinku& proceduraLinku,
                     uint32_t flagi, int32_t sekundy, int pozycjaPionowa, int pozycjaPozioma);

namespace qv {

// The window framework installs its implementation (nullptr: headless).
// The caller keeps the object alive while it is installed.
void SetUserInterface(IUslugiUI* uslugi);
// The implementation in force: the headless one when none is installed or
// the process has no user interface.
IUslugiUI& UserInterface();
// The headless implementation.
IUslugiUI& HeadlessUserInterface();

// A replacement of the message dialog (an empty function removes it).
void SetMessageDialogHandler(std::function<int(const QString&, TMsgDlgType)> handler);
// The window framework's notification balloons: once installed, every
// request goes there from any thread (outside service mode and with a user
// interface), and the framework applies the rules itself. nullptr removes it.
using TObslugaPodpowiedzi = void (*)(const TPodpowiedz&);
void SetBalloonHandler(TObslugaPodpowiedzi handler);
// The sink of reported messages, until the class registry holds it
// (nullptr removes it). The caller keeps the object alive.
void SetExceptionSink(IZapisWyjatku* sink);
// CR LF and a lone CR become LF, the line break of a terminal and the system log.
QString WithLineFeeds(QString text);
// One line to standard error (the journal of a service) or standard output,
// CR as line break.
void WriteStderrLine(const QString& text);
void WriteStdoutLine(const QString& text);

}  // namespace qv
