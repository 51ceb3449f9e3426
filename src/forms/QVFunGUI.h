// The library's routines for windows and controls: message dialogs that
// never block a process without a user interface, the task dialog with
// command links, the text query and the file dialogs, keyboard and cursor
// helpers, colour arithmetic and background painting, and the geometry that
// places windows within a work-area window. Main thread only, except the
// service-mode answers of the message dialogs.
#pragma once

#include "Forms.h"
#include "VarRec.h"

#include <QStringList>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

class QFileDialog;
class TMenuItem;
class TPopupMenu;

// ---- message dialogs

enum TMsgDlgBtn {
    mbYes,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp,
    mbClose
};

// A set of dialog buttons: {mbYes, mbNo}.
class TMsgDlgButtons {
public:
    TMsgDlgButtons() = default;
    TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> buttons)
    {
        for (TMsgDlgBtn b : buttons) FBits |= 1u << b;
    }
    bool Contains(TMsgDlgBtn b) const { return (FBits >> b) & 1u; }
    bool IsEmpty() const { return FBits == 0; }

private:
    uint32_t FBits = 0;
};

// The modal result a button gives (Help and Close give none).
TModalResult WynikPrzycisku(TMsgDlgBtn button);
namespace qv {
// The button's name ("Yes", "NoToAll" ...) and its standard caption ("&Tak").
QString NazwaPrzycisku(TMsgDlgBtn button);
QString NapisPrzycisku(TMsgDlgBtn button);
}  // namespace qv

// A dialog as asked for; a replacement handler answers it instead of a window.
struct TMessageDlgRequest {
    QString Text;
    QString Caption;
    TMsgDlgType Type = mtInformation;
    TMsgDlgButtons Buttons;
    std::optional<TMsgDlgBtn> Default;
    int HelpContext = 0;
};

namespace qv {
// Replaces the message window (an empty function restores it). Service mode
// answers before the handler, the main-thread check comes before it too.
void SetMessageDlgHandler(std::function<TModalResult(const TMessageDlgRequest&)> handler);
// No window may be shown: the service's switch, or no user interface.
bool DialogsAnswerAtOnce();
}  // namespace qv

// In service mode: mrOk when OK is among the buttons, else mrYes when Yes
// is, else mrCancel, without a window. Off the main thread: an assertion.
TModalResult QVMessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext);
TModalResult QVMessageDlgFmt(const QString& format, const TArrayOfConst& args, TMsgDlgType type, TMsgDlgButtons buttons,
                             int helpContext);
// With a default button; in service mode the default button's result.
TModalResult QVMessageDlgZDomyslnym(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                                    TMsgDlgBtn defaultButton, int helpContext);
TModalResult QVMessageDlgFmtZDomyslnym(const QString& format, const TArrayOfConst& args, TMsgDlgType type,
                                       TMsgDlgButtons buttons, TMsgDlgBtn defaultButton, int helpContext);
TModalResult PokazKomunikatZPrzyciskami(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons);
// PokazKomunikat (text, type) itself comes with the base library and ends here.
TModalResult PokazKomunikatFmt(const QString& format, const TArrayOfConst& args, TMsgDlgType type);
// The message window with a caption of its own and an OK button.
void PokazOknoZTytulem(const QString& text, const QString& caption, TMsgDlgType type);

// A task dialog: one command link for each caption that is not blank (the
// text after a CR is the link's note), with the result of the same index;
// the first is the default; Cancel and Esc answer mrCancel. The check box
// shows when a verification text is given and hands its state back.
TModalResult PokazDialogPolecen(const QString& caption, const QString& title, const QString& text,
                                const QString& expandedText, const QString& verificationText,
                                const std::vector<TModalResult>& results, const QStringList& captions,
                                bool& verification);
TModalResult PokazDialogPolecenProsty(const QString& caption, const QString& title, const QString& text,
                                      const QString& expandedText, const QStringList& captions,
                                      const std::vector<TModalResult>& results);

// The value changes only when the user confirms.
bool ZapytajOTekst(const QString& caption, const QString& prompt, QString& value);

// File dialogs. The filter is the platform's "Text|*.txt|All|*.*"; the
// filter index counts from 1. A cancelled dialog leaves the name alone.
bool WybierzPlikDoOtwarcia(QString& fileName, const QString& defaultExt, const QString& initialDir,
                           const QString& filter, const QString& title);
bool WybierzPlikDoZapisu(QString& fileName, const QString& defaultExt, const QString& initialDir, const QString& filter,
                         const QString& title, bool overwritePrompt, int filterIndex = 1);
using TFabrykaDialoguPliku = std::function<std::unique_ptr<QFileDialog>()>;
namespace qv {
// The open and save dialog classes of the library (empty: Qt's own).
void RejestrujDialogOtwarcia(TFabrykaDialoguPliku factory);
void RejestrujDialogZapisu(TFabrykaDialoguPliku factory);
// "Text|*.txt|All|*.*" as Qt's "Text (*.txt);;All (*.*)".
QStringList QtFileFilters(const QString& filter);
}  // namespace qv

// ---- keyboard and cursor

// A key still held from the window before (its Enter, say) does not reach
// the next one: its repeats are dropped until it is released. Never waits.
void CzekajNaZwolnienieKlawisza(uint16_t key);
void CzekajNaZwolnienieEnter();
bool CzyWcisnietyShift();
bool CzyWcisnietyCtrl();
bool CzyWcisnieteShiftICtrl();
// The screen cursor stack; main thread only (elsewhere nothing happens).
void UstawKursorEkranu(TCursor cursor);
void PrzywrocKursorEkranu();
void OdswiezKursorEkranu();

// ---- screen and windows

void OdswiezWszystkieOkna();
// True when more than 500 ms passed since it last answered true.
bool CzyMinelyPolSekundy();
// The data folder's "<product>UpdateActions.txt".
QString NazwaPlikuDiagnostycznego();
void ZapiszWPlikuDiagnostycznym(const QString& text);
// The room that panels take from the primary screen at the top or bottom
// (height) or at the left or right (width), less 2; 0 when none.
int DajWysokoscPaskaZadan();
int DajSzerokoscPaskaZadan();
// A scroll bar, or the vertical bar of a scroll area, moves by the amount
// (0: four small steps) up to its minimum or down to its maximum.
void PrzewinKontrolke(QWidget* control, bool up, int amount);
// A relative name is taken from the data folder; no name stops the sound.
void OdtworzDzwiek(const QString& fileName, bool loop);
// "&Zapisz && zamknij" -> "Zapisz && zamknij".
QString UsunZnakiSkrotu(const QString& text);

// ---- buttons with a drop-down menu

// The number of visible items; the first of them in the out item.
int DajWidocznePozycjeMenu(TPopupMenu* menu, TMenuItem*& first);
// Pops the menu up under the button: at its left edge, right edge or
// centre by the menu's alignment; the menu's popup component is the button.
void PokazMenuPrzycisku(TControl* button, TPopupMenu* menu);
// Mouse press: with more than one visible item the menu pops up (Tag 1).
void WcisnieciePrzyciskuZMenu(TControl* button, TPopupMenu* menu);
// Click, unless the press showed the menu: one visible item runs at once,
// more pop the menu up. The Tag goes back to 0.
void KliknieciePrzyciskuZMenu(TControl* button, TPopupMenu* menu);

// ---- colours and painting

TColor ZmienJasnoscKoloru(TColor color, int amount);
TColor ZmienKolorProcentowo(TColor color, int percent);
TColor MieszajKolory(TColor a, TColor b, int percent);
void RysujGradient(TCanvas& canvas, const TRect& rect, TColor color1, TColor color2, bool vertical);
void RysujTloSzklane(TCanvas& canvas, const TRect& rect, TColor colorA, TColor colorB);

// ---- geometry and the work-area window

// Left, top, width, height.
struct TGranice {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    friend bool operator==(const TGranice&, const TGranice&) = default;
};

// The window within which the form is centred: the active framework window
// that is not the form, else the first visible framework window other than
// the form (most recently active first), else none.
QWidget* DajOknoRobocze(QWidget* form);
// The window's frame, or the primary work area without a window.
TRect DajObszarRoboczy(QWidget* window);
TRect DajObszarRoboczyOkna(QWidget* form);
// Bounds whose left and top are offsets become centred in the area.
void WysrodkujProstokat(const TRect& area, TGranice& bounds);
// Keeps the bounds within the work area of the nearest monitor.
void DopasujDoMonitora(TGranice& bounds);
void UstawGranice(TControl* form, const TGranice& bounds);
void WysrodkujOkno(TControl* form);
bool CzyProstokatWewnatrz(const TRect& a, const TRect& b);
bool CzyMiesciSieNaMonitorze(const TRect& r);
bool CzyOknoWewnatrz(TControl* form, const TRect& r);
bool CzyOknoNaMonitorze(TControl* form);
inline int DajSrodekX(const TRect& r) { return r.Left + (r.Right - r.Left) / 2; }
inline int DajSrodekY(const TRect& r) { return r.Top + (r.Bottom - r.Top) / 2; }
inline TGranice GranicePoProstokacie(const TRect& r) { return {r.Left, r.Top, r.Width(), r.Height()}; }
inline TRect ProstokatNaGranice(const TGranice& g) { return Bounds(g.Left, g.Top, g.Width, g.Height); }
