/*
 * Lets framework windows question and command one another by registered messages, and hooks each
 * form's window procedure to answer one of them. AfterConstruction installs the hook through
 * PrzypnijWndProc, which keeps the former procedure in FOldWndProc; HookWndProc passes on whatever
 * it does not answer itself. The static functions are the sending side, and InheritsFrom reads the
 * reply that QVMInheritsFrom writes. The free functions at the end reach the same properties on
 * different kinds of control.
 */
#include "QVFormBazowe.h"

#include "QVFunGUIPodglad.h"
#include "QVFunUzytkowe.h"

namespace qv {

// The initialisers fill TQVMessages by position, so their order must follow the order of its
// fields; two swapped lines would still compile and exchange two message numbers.
const TQVMessages& QVM()
{
    // Registered in this order, once.
    static const TQVMessages messages{
        RegisterWindowMessage(u"QVM_STARTMAXMOVE"_qs),
        RegisterWindowMessage(u"QVM_MAXMOVE"_qs),
        RegisterWindowMessage(u"QVM_ENDMAXMOVE"_qs),
        RegisterWindowMessage(u"QVM_INHERITSFROM"_qs),
        RegisterWindowMessage(u"QVM_INHERITSFROMRESPONSE"_qs),
        RegisterWindowMessage(u"QVM_ACTIVATEFORM"_qs),
        RegisterWindowMessage(u"QVM_CLOSEFORM"_qs),
        RegisterWindowMessage(u"QVM_ENABLEFORM"_qs),
        RegisterWindowMessage(u"QVM_APPMINIMIZE"_qs),
        RegisterWindowMessage(u"CzyOknoPodpowiedzi"_qs),
    };
    return messages;
}

}  // namespace qv

TQVFormBazowe::TQVFormBazowe(TComponent* AOwner) : TForm(AOwner) {}

void TQVFormBazowe::AfterConstruction()
{
    // The hook is set here and not in the constructor, where the virtual call would not reach a
    // descendant's PrzypnijWndProc.
    TForm::AfterConstruction();
    PrzypnijWndProc();
}

void TQVFormBazowe::BeforeDestruction()
{
    ZwolnijZasobyOkna();
    TForm::BeforeDestruction();
}

void TQVFormBazowe::PrzypnijWndProc()
{
    // Read before the replacement and once per form: a second run would store the hook itself
    // here, and HookWndProc would then call itself without end.
    FOldWndProc = GetWindowProc();
    SetWindowProc([this](TMessage& m) { HookWndProc(m); });
}

void TQVFormBazowe::HookWndProc(TMessage& Message)
{
    if (Message.Msg == qv::QVM().CzyOknoPodpowiedzi) {
        // A modal or main window owns no plug-in's windows: it answers 0.
        if (IsShownModal() || Application()->GetMainForm() == this) return;
        Message.Result = qv::HintWindowAnswer;
        return;
    }
    if (FOldWndProc) FOldWndProc(Message);
}

void TQVFormBazowe::QVMInheritsFrom(TMessage& Message)
{
    // Only a name counts; a message without one is answered no.
    const bool yes = Message.Data.typeId() == QMetaType::QString &&
                     CzyKlasaPochodnaONazwie(typeid(*this), Message.Data.toString());
    // typeid(*this) above is the object's actual class, so a descendant is judged by its own
    // ancestry.
    Message.Result = yes ? 2 : 1;
}

bool TQVFormBazowe::InheritsFrom(QWidget* p_Hwnd, const QString& p_Name)
{
    // Only 2 means yes; a null window, a 1 and an unanswered message all give false.
    return p_Hwnd && SendMessageData(p_Hwnd, qv::QVM().InheritsFrom, p_Name) == 2;
}

bool TQVFormBazowe::InheritsFrom(QWidget* p_Hwnd, const std::type_info& p_Class)
{
    return InheritsFrom(p_Hwnd, qv::Demangle(p_Class.name()));
}

bool TQVFormBazowe::IsQVForm(QWidget* p_Hwnd) { return InheritsFrom(p_Hwnd, typeid(TQVFormBazowe)); }

void TQVFormBazowe::ActivateForm(QWidget* p_Hwnd) { SendMessage(p_Hwnd, qv::QVM().ActivateForm); }

void TQVFormBazowe::CloseForm(QWidget* p_Hwnd) { SendMessage(p_Hwnd, qv::QVM().CloseForm); }

void TQVFormBazowe::EnableForm(QWidget* p_Hwnd) { SendMessage(p_Hwnd, qv::QVM().EnableForm); }

// ---- accessors on any control

QString GetQVText(TControl* Kontrolka) { return DajTekstKontrolki(Kontrolka); }
void SetQVText(TControl* Kontrolka, const QString& Wartosc) { UstawTekstKontrolki(Kontrolka, Wartosc); }
int GetQVSelStart(TControl* Kontrolka) { return QVGetSelStart(Kontrolka); }
void SetQVSelStart(TControl* Kontrolka, int Wartosc) { QVSetSelStart(Kontrolka, Wartosc); }
int GetQVSelLength(TControl* Kontrolka) { return QVGetSelLength(Kontrolka); }
void SetQVSelLength(TControl* Kontrolka, int Wartosc) { QVSetSelLength(Kontrolka, Wartosc); }
QString GetQVSelText(TControl* Kontrolka) { return QVGetSelText(Kontrolka); }
void SetQVSelText(TControl* Kontrolka, const QString& Wartosc) { QVSetSelText(Kontrolka, Wartosc); }
bool GetQVReadOnly(TControl* Kontrolka) { return QVGetReadonly(Kontrolka); }
void SetQVReadOnly(TControl* Kontrolka, bool Wartosc) { QVSetReadonly(Kontrolka, Wartosc); }
TOpcjaWymagalnosci GetQVWymagalnosc(TControl* Kontrolka) { return DajWymagalnosc(Kontrolka); }
void SetQVWymagalnosc(TControl* Kontrolka, TOpcjaWymagalnosci Wartosc) { UstawWymagalnosc(Kontrolka, Wartosc); }
// Here and in the colour and font accessors the control is dereferenced directly, so it must not
// be null.
TControl* GetQVParent(TControl* Kontrolka) { return Kontrolka->GetParent(); }
void SetQVParent(TControl* Kontrolka, TControl* Rodzic) { ZmienRodzica(Kontrolka, Rodzic); }
TColor GetQVColor(TControl* Kontrolka) { return Kontrolka->GetColor(); }
void SetQVColor(TControl* Kontrolka, TColor Wartosc) { Kontrolka->SetColor(Wartosc); }
TFont& QVGetFont(TControl* Kontrolka) { return Kontrolka->Font(); }

QString GodzinaBezMaski(TControl* Kontrolka)
{
    const QString text = Kontrolka->GetText();
    // Only a wholly empty mask becomes empty text; "12:__" is returned as it stands.
    return text == u"__:__"_qs || text == u"__:__:__"_qs ? QString() : text;
}

void ChangeTop(TControl* Kontrolka, int p_Top)
{
    // Taken before the bounds change. Top 100, height 40 and p_Top 90 give bottom 140 and a new
    // height of 50.
    const int bottom = Kontrolka->GetTop() + Kontrolka->GetHeight();
    Kontrolka->SetBounds(Kontrolka->GetLeft(), p_Top, Kontrolka->GetWidth(), bottom - p_Top);
}
