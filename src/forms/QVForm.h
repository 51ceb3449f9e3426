// TQVForm: the base of every window of the program. Over TQVFormBazowe it
// keeps each window's placement for the run (a window opened again comes
// back where it was closed, centred relative to its work-area window), the
// keyboard conventions of the library's dialogs (Shift+Enter presses
// "butOk", Tab never stops on a frame, Esc left to the window on request),
// host access (IQVDostep) and model objects bound to the window, the
// answers to the framework's QVM_ messages, and under the switch "diag" a
// report of windows that vanish while actions update.
//
// The placement arithmetic is in QVFormPolozenie.h (pure, tested with
// tables); the window manager decides what it likes of it (docs/forms.md).
#pragma once

#include "ObslugaInterfejsow.h"
#include "QVFormBazowe.h"
#include "StringList.h"

#include <QUuid>
#include <functional>
#include <memory>

class IAutoFree;
class IAutoFreePool;
class IZapisWyjatku;
class TNakladkaObiekt;
class TObiektBazowy;
class TParameters;
class TQVNaglowek;
class TKlasaPola;
class TPole;

enum TQVFormOption : uint8_t { qvfAutoConfig = 1 };
using TQVFormOptions = uint8_t;

// {60AA0D73-2763-4821-8AF2-B7A3F2444258}: a control that keeps settings of
// its own in its window's store entry. No control of the program has it.
inline constexpr QUuid IID_IKonfigKontrolki{0x60AA0D73, 0x2763, 0x4821, 0x8A, 0xF2, 0xB7, 0xA3, 0xF2, 0x44, 0x42, 0x58};

class IKonfigKontrolki {
public:
    virtual ~IKonfigKontrolki() = default;
    // p_Prefiks is the control's name followed by ".".
    virtual void WczytajKonfig(TParameters& p_Parametry, const QString& p_Prefiks) = 0;
    virtual void ZapiszKonfig(TParameters& p_Parametry, const QString& p_Prefiks) = 0;
};

class TQVForm : public TQVFormBazowe, public IQVDostep, public qv::IGetInterface {
    Q_OBJECT
public:
    explicit TQVForm(TComponent* AOwner);
    // A modeless window (the limited maximise is off for it, its close frees
    // it). While it is being made, qv::TworzoneOknoNiemodalne() is true.
    TQVForm(TComponent* AOwner, bool p_Niemodalne);
    // With the host access it asks first.
    TQVForm(TComponent* AOwner, std::shared_ptr<IQVDostep> p_UchwytDostep);
    // For a model object: an object whose parent is an object overlay brings
    // that overlay's host access.
    TQVForm(TComponent* AOwner, TObiektBazowy* p_ObiektBazowy);
    ~TQVForm() override;

    // ---- published properties
    // The state used when the store holds none.
    TWindowState GetDefWindowState() const { return FDefWindowState; }
    void SetDefWindowState(TWindowState v) { FDefWindowState = v; }
    // Qt paints every window double-buffered; kept for the forms that set it.
    bool GetDoubleBuffered() const { return FDoubleBuffered; }
    void SetDoubleBuffered(bool v) { FDoubleBuffered = v; }
    // Its own taskbar button, and the desktop as the owner: each top-level
    // form already is a window of its own here (no owner window), so these
    // are kept and recreate nothing.
    bool GetShowOnTaskbar() const { return FShowOnTaskbar; }
    void SetShowOnTaskbar(bool v) { FShowOnTaskbar = v; }
    bool GetRodzicOknaPulpit() const { return FRodzicOknaPulpit; }
    void SetRodzicOknaPulpit(bool v) { FRodzicOknaPulpit = v; }
    // Fired on every activation, and after every move.
    TNotifyEvent OnEveryActivate;
    TNotifyEvent OnFormMove;

    // ---- public properties
    TQVFormOptions GetQVFormOptions() const { return FQVFormOptions; }
    void SetQVFormOptions(TQVFormOptions v) { FQVFormOptions = v; }
    // The window handles Tab and Esc itself: Esc is no dialog key, and the
    // control left by Tab hears the Tab key.
    bool GetObslugaKeyDown() const { return FObslugaKeyDown; }
    void SetObslugaKeyDown(bool v) { FObslugaKeyDown = v; }
    bool GetOknoNiemodalne() const { return FOknoNiemodalne; }
    // A descendant that registered the window in the modeless-window
    // registry sets this, so that the close unregisters it.
    bool GetZarejestrowanoOknoNiemodalne() const { return FZarejestrowanoOknoNiemodalne; }
    void SetZarejestrowanoOknoNiemodalne(bool v) { FZarejestrowanoOknoNiemodalne = v; }
    bool GetLimitedMax() const { return FLimitedMax; }
    // Maximised within the work-area window (a limited maximise): the
    // window covers that window's rectangle and counts as maximised, while
    // the window manager keeps it as a normal window.
    bool GetOgraniczonaMaksymalizacja() const { return FOgraniczonaMaks; }
    // The header band found on the form, or none.
    TQVNaglowek* GetNaglowek() const { return FNaglowek; }
    // The work-area window found at the last restore (none: the screen's
    // work area served).
    QWidget* GetOknoRobocze() const { return FOknoRobocze; }
    // Slot for an editing window's data.
    TObject* DaneOknaEdycji = nullptr;

    // ---- virtual operations of the window base
    // After a change of the window state: back in the normal state the limit
    // is on again for a window that is not modeless.
    virtual void UstalOgraniczonaMaksymalizacje();
    // The window's key in the placement store: its Name.
    virtual QString DajKluczKonfigOkna();
    // Left and top that centre the size in the work area.
    virtual void WysrodkujWObszarze(int& p_Left, int& p_Top, int p_Width, int p_Height);
    // The bounds when normal, else the restored rectangle.
    virtual TRect DajNormalnePolozenie();
    virtual void OdtworzPolozenieOkna();
    virtual void ZapiszPolozenieOkna();
    // Each control that keeps settings of its own (IKonfigKontrolki) reads
    // or writes them; its children are not visited, those of other controls
    // are.
    virtual void WczytajKonfigKontrolek(TParameters& p_Parametry);
    virtual void ZapiszKonfigKontrolek(TParameters& p_Parametry);
    // The answer to QVM_ENABLEFORM.
    virtual bool MoznaOdblokowac() { return true; }
    virtual void RozpakujDaneEdycji() {}

    // ---- host access
    bool DajInterfejs(std::shared_ptr<void>& p_Obj, const QUuid& p_IID, const QString& p_Ident = QString()) override;
    bool JestInterfejs(const QUuid& p_IID, const QString& p_Ident = QString()) override;
    TObiekt* DajKonfigProg() override;
    TObiekt* DajKonfigUzyt() override;
    bool GetInterface(const QUuid& p_IID, std::shared_ptr<void>& p_Obj) override;
    // The host's clock (ISerwerCzasu); without one the missing-interface
    // error when asked for, else the local time or date.
    TDateTime DajBiezacyCzas(bool p_BladGdyBrakSerwera);
    TDateTime DajBiezacaDate(bool p_BladGdyBrakSerwera);
    // A model object of the class whose parent is the window's overlay
    // (made on first use), so the object finds the window's host.
    TPole* QVCreateObject(const TKlasaPola& p_KlasaObiektu);
    TNakladkaObiekt* DajNakladkeObiekt();
    std::shared_ptr<IAutoFreePool> DajAutoFreePool();
    static std::shared_ptr<IAutoFree> NowyAutoFree();

    // ---- overrides of the layer
    void Loaded() override;
    void AfterConstruction() override;
    void BeforeDestruction() override;
    void PrzypnijWndProc() override;
    void ZwolnijZasobyOkna() override;
    void WndProc(TMessage& Message) override;
    bool CloseQuery() override;
    void SetVisible(bool v) override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    bool DialogKey(uint16_t Key, TShiftState Shift) override;
    void UpdateActions() override;
    bool HandleEvent(QEvent* e) override;
    // Maximised by the program with the limit on and a work-area window at
    // least as large: a limited maximise. The window manager's own maximise
    // (its button, a caption double click) is the maximise command: the
    // limit goes and the window is maximised fully.
    TWindowState GetWindowState() const override;
    void SetWindowState(TWindowState v) override;

protected:
    void CreateParams(TCreateParams& Params) override;
    void DoShow() override;
    void DoClose(TCloseAction& Action) override;

    std::shared_ptr<IZapisWyjatku> FZapisWyjatku;  // for descendants
    std::shared_ptr<IQVDostepEx> FQVPlatforma;     // kept, asked by nothing

private:
    void MaxMoveStep(int dx, int dy);
    bool LimitedAndShort() const;

    std::shared_ptr<IAutoFreePool> FAutoFreePool;
    bool FOknoNiemodalne = false;
    bool FLiczyTworzenieNiemodalnego = false;
    QPointer<QWidget> FOknoRobocze;
    bool FLimitedMax = false;
    bool FOgraniczonaMaks = false;  // limited-maximised
    bool FZmianaStanu = false;      // a state or bounds change of the program's own
    TRect FPrzedMaks;               // the restored rectangle while limited-maximised
    QSize FRozmiarMaks;             // the size the limited maximise gave
    TRect FNormalPosition;
    bool FMaxMove = false;
    std::shared_ptr<IQVDostep> FUchwytDostep;
    TNakladkaObiekt* FNakladkaObiekt = nullptr;
    TQVFormOptions FQVFormOptions = qvfAutoConfig;
    TWindowState FDefWindowState = wsNormal;
    QPointer<QWidget> FOldGridCtrl;
    bool FTrwaZamykanie = false;
    bool FShowOnTaskbar = false;
    bool FRodzicOknaPulpit = false;
    bool FDoubleBuffered = false;
    TQVNaglowek* FNaglowek = nullptr;
    bool FObslugaKeyDown = false;
    bool FZarejestrowanoOknoNiemodalne = false;
};

namespace qv {

// A modeless window is being made (TQVForm's modeless constructor).
bool TworzoneOknoNiemodalne();
// An update of actions is running (UpdateActions of some TQVForm).
bool TrwaUpdateActions();

// The placement store of the run: one line per window key, its value the
// entry's lines joined with "|". Held in memory only.
TStringList& MagazynPolozenOkien();

// The control report: the deepest control of the window at the point
// (window coordinates), its component path and class path, and its title.
struct TOpisKontrolki {
    QWidget* Kontrolka = nullptr;
    QString Sciezka;
    QString Klasy;
    QString Nazwa;
    QString Tytul;
};
TOpisKontrolki OpiszKontrolke(QWidget* p_Okno, const QPoint& p_Punkt);
// The report's text in the balloon mark-up: the path in blue, the class
// path in green, then the title in green between double quotes.
QString TekstOpisuKontrolki(const TOpisKontrolki& p_Opis);
// Shows the report of the control at the point (the header band's
// crosshair): the message window (OknoKomunikat.h) with the text and
// buttons that copy the path, the class path, the name and the title. The program's sources are not
// shipped, so there is no button that opens them.
void PokazOpisKontrolki(QWidget* p_Okno, const QPoint& p_Punkt);
// Who shows a report in place of that window (tests; an empty function
// puts the window back).
void SetPokazOpisKontrolki(std::function<void(const TOpisKontrolki&)> p_Pokaz);

}  // namespace qv
