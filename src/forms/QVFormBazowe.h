// The lowest window class of the framework, and the registered messages
// by which framework windows ask and command one another.
//
// TQVFormBazowe hooks its window procedure after construction and answers
// "CzyOknoPodpowiedzi"; its class functions ask another window whether its
// class descends from a named one and tell it to activate, close or enable
// itself. Identity is by class name, and every question is a message sent
// within the process; what a message carries besides its numbers travels
// as typed data (TMessage::Data), never as an address in WParam or LParam.
#pragma once

#include "Forms.h"
#include "StaleWalidacji.h"

#include <typeinfo>

// The numbers of the framework's registered messages.
struct TQVMessages {
    UINT StartMaxMove;          // "QVM_STARTMAXMOVE"
    UINT MaxMove;               // "QVM_MAXMOVE": WParam, LParam the step
    UINT EndMaxMove;            // "QVM_ENDMAXMOVE"
    UINT InheritsFrom;          // "QVM_INHERITSFROM": Data the class name; Result 2 yes, 1 no
    UINT InheritsFromResponse;  // "QVM_INHERITSFROMRESPONSE" (the answer comes back in Result)
    UINT ActivateForm;          // "QVM_ACTIVATEFORM"
    UINT CloseForm;             // "QVM_CLOSEFORM"
    UINT EnableForm;            // "QVM_ENABLEFORM"
    UINT AppMinimize;           // "QVM_APPMINIMIZE"
    UINT CzyOknoPodpowiedzi;    // "CzyOknoPodpowiedzi"
};

namespace qv {
// Registers the messages (the nine QVM_ ones in order, then
// "CzyOknoPodpowiedzi") on the first call; the same numbers ever after.
const TQVMessages& QVM();
// What a framework window that neither is modal nor the main form answers
// to "CzyOknoPodpowiedzi".
constexpr LRESULT HintWindowAnswer = 0x51564F50;
}  // namespace qv

class TQVFormBazowe : public TForm {
    Q_OBJECT
public:
    explicit TQVFormBazowe(TComponent* AOwner);

    // Inherited, then PrzypnijWndProc.
    void AfterConstruction() override;
    // ZwolnijZasobyOkna first, then the inherited step.
    void BeforeDestruction() override;

    // Installs the hook on the window procedure (a descendant may let
    // another control hook instead).
    virtual void PrzypnijWndProc();
    // Releases window resources before destruction.
    virtual void ZwolnijZasobyOkna() {}

    // Whether the window's class, or one of its ancestors, bears the name.
    // A window that does not answer (not a framework window) gives false.
    static bool InheritsFrom(QWidget* p_Hwnd, const QString& p_Name);
    static bool InheritsFrom(QWidget* p_Hwnd, const std::type_info& p_Class);
    // Whether the window is a framework window that answers.
    static bool IsQVForm(QWidget* p_Hwnd);
    static void ActivateForm(QWidget* p_Hwnd);
    static void CloseForm(QWidget* p_Hwnd);
    static void EnableForm(QWidget* p_Hwnd);

protected:
    // The answer to QVM_INHERITSFROM, for the window procedure of the
    // windows that act on the QVM_ messages: Result 2 when this class or an
    // ancestor bears the name in Data, else 1.
    void QVMInheritsFrom(TMessage& Message);

    // The window procedure the hook replaced.
    TWndMethod FOldWndProc;

private:
    void HookWndProc(TMessage& Message);
};

// ---- accessors on any control (each delegates to the by-class accessors)

QString GetQVText(TControl* Kontrolka);
void SetQVText(TControl* Kontrolka, const QString& Wartosc);
int GetQVSelStart(TControl* Kontrolka);
void SetQVSelStart(TControl* Kontrolka, int Wartosc);
int GetQVSelLength(TControl* Kontrolka);
void SetQVSelLength(TControl* Kontrolka, int Wartosc);
QString GetQVSelText(TControl* Kontrolka);
void SetQVSelText(TControl* Kontrolka, const QString& Wartosc);
bool GetQVReadOnly(TControl* Kontrolka);
void SetQVReadOnly(TControl* Kontrolka, bool Wartosc);
TOpcjaWymagalnosci GetQVWymagalnosc(TControl* Kontrolka);
void SetQVWymagalnosc(TControl* Kontrolka, TOpcjaWymagalnosci Wartosc);
TControl* GetQVParent(TControl* Kontrolka);
// Moves the control keeping its place on the form.
void SetQVParent(TControl* Kontrolka, TControl* Rodzic);
TColor GetQVColor(TControl* Kontrolka);
void SetQVColor(TControl* Kontrolka, TColor Wartosc);
TFont& QVGetFont(TControl* Kontrolka);
// The text, or an empty one when it is an empty hour mask ("__:__",
// "__:__:__").
QString GodzinaBezMaski(TControl* Kontrolka);
// Moves the top edge keeping the bottom edge.
void ChangeTop(TControl* Kontrolka, int p_Top);
