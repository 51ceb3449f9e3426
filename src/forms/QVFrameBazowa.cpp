/*
 * Gives frames creation and destruction events, an optional unpainted background and access to the
 * host's services. Interface and configuration requests go to the form that GetParentForm finds,
 * while GetInterface answers for the frame itself. CzasSerwera uses the same lookup to find a
 * clock and can fall back to local time. ZwolnijZasobyRamki is empty in the base, and TQVFrame
 * passes it down to the frames it owns.
 */
#include "QVFrameBazowa.h"

#include "QVException.h"
#include "QVFunAutoFree.h"

#include <QEvent>

TQVFrameBazowa::TQVFrameBazowa(TComponent* AOwner, TControl* AParent) : TFrame(AOwner, AParent) {}

TQVFrameBazowa::~TQVFrameBazowa() = default;

void TQVFrameBazowa::SetRamkaBezTla(bool v)
{
    // Stored before the calls below, so that HandleEvent already sees the new value if a palette
    // change arrives during them.
    FRamkaBezTla = v;
    setAttribute(Qt::WA_NoSystemBackground, v);
    if (v)
        setAutoFillBackground(false);
    else if (GetColor() != clDefault)
        setAutoFillBackground(true);
}

bool TQVFrameBazowa::HandleEvent(QEvent* e)
{
    // A colour set later turns the filling on again; without background it stays off.
    if (e->type() == QEvent::PaletteChange && FRamkaBezTla) setAutoFillBackground(false);
    return TFrame::HandleEvent(e);
}

void TQVFrameBazowa::AfterConstruction()
{
    TFrame::AfterConstruction();
    DoCreate();
}

void TQVFrameBazowa::BeforeDestruction()
{
    // OnDestroy fires before the inherited step, so its handler still finds the frame as it was,
    // the mirror of OnCreate firing last.
    DoDestroy();
    TFrame::BeforeDestruction();
}

void TQVFrameBazowa::DoCreate() { qv::Fire(OnCreate, this); }

void TQVFrameBazowa::DoDestroy() { qv::Fire(OnDestroy, this); }

void TQVFrameBazowa::ZwolnijZasobyRamki() {}

TComponent* TQVFrameBazowa::FormaRamki() const { return GetParentForm(this); }

bool TQVFrameBazowa::DajInterfejs(std::shared_ptr<void>& p_Obj, const QUuid& p_IID, const QString& p_Ident)
{
    return TObslugaInterfejsow::DajInterfejsPrzez(p_Obj, p_IID, FormaRamki(), p_Ident);
}

bool TQVFrameBazowa::JestInterfejs(const QUuid& p_IID, const QString& p_Ident)
{
    return TObslugaInterfejsow::JestInterfejsPrzez(p_IID, FormaRamki(), p_Ident);
}

TObiekt* TQVFrameBazowa::DajKonfigProg() { return TObslugaInterfejsow::DajKonfigProgPrzez(FormaRamki()); }

TObiekt* TQVFrameBazowa::DajKonfigUzyt() { return TObslugaInterfejsow::DajKonfigUzytPrzez(FormaRamki()); }

bool TQVFrameBazowa::GetInterface(const QUuid& p_IID, std::shared_ptr<void>& p_Obj)
{
    if (p_IID == IID_IQVDostep) {
        // The pointer is made for the exact interface because shared_ptr<void> forgets the type;
        // the receiver must cast it back to that same interface.
        p_Obj = qv::Niezliczany<IQVDostep>(this);
        return true;
    }
    if (p_IID == IID_IQVDostepBazowy) {
        p_Obj = qv::Niezliczany<IQVDostepBazowy>(this);
        return true;
    }
    // p_Obj is left untouched when the identifier is not one of the two.
    return false;
}

TDateTime TQVFrameBazowa::CzasSerwera(bool p_Data, bool p_BladGdyBrakSerwera)
{
    // A window of the framework asks its host by the same road: through its
    // own lookup, which is where the frame's lookup leads.
    std::shared_ptr<void> obj;
    if (DajInterfejs(obj, IID_ISerwerCzasu, QString())) {
        auto serwer = std::static_pointer_cast<ISerwerCzasu>(obj);
        return p_Data ? serwer->BiezacaData() : serwer->BiezacyCzas();
    }
    // Reached only when the lookup found no clock; without the flag the local date or time is used
    // silently.
    if (p_BladGdyBrakSerwera) ZglosBrakInterfejsu(IID_ISerwerCzasu);
    return p_Data ? Date() : Now();
}

TDateTime TQVFrameBazowa::DajBiezacyCzas(bool p_BladGdyBrakSerwera) { return CzasSerwera(false, p_BladGdyBrakSerwera); }

TDateTime TQVFrameBazowa::DajBiezacaDate(bool p_BladGdyBrakSerwera) { return CzasSerwera(true, p_BladGdyBrakSerwera); }

QString TQVFrameBazowa::DajSciezkeDoRamki() const
{
    QString ramki;
    TComponent* w = GetOwner();
    // Prepending puts the outermost frame first. The walk ends at the first owner that is no
    // frame, and a frame B with no owner gives "nil\B".
    for (; w && dynamic_cast<TFrame*>(w); w = w->GetOwner()) ramki.prepend(w->GetName() + u'\\');
    const QString poczatek = w ? w->GetName() : QStringLiteral("nil");
    return poczatek + u'\\' + ramki + GetName();
}

std::shared_ptr<IAutoFreePool> TQVFrameBazowa::DajAutoFreePool()
{
    ZapewnijPuleAutoFree(FAutoFreePool);
    return FAutoFreePool;
}

std::shared_ptr<IAutoFree> TQVFrameBazowa::NowyAutoFree() { return UtworzAutoFree(); }

void TQVFrame::ZwolnijZasobyRamki()
{
    TQVFrameBazowa::ZwolnijZasobyRamki();
    // Only directly owned components are visited; the virtual call carries the release further
    // when an owned frame is itself a TQVFrame.
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* ramka = dynamic_cast<TQVFrameBazowa*>(Components(i))) ramka->ZwolnijZasobyRamki();
}
