/*
 * Puts the mask edit behind a common face: its text goes in and out as a Variant, and field traits
 * become settings of the edit. Traits without a case here go on to the base class. The free
 * functions supply the text-to-value rule, the validation check and the factory that makes the
 * adapter.
 */
#include "QVKontrolkaEdycjiEdit.h"

#include "ObslugaInterfejsow.h"
#include "QVFunUzytkoweTekst.h"

TQVKontrolkaEdycjiEdit::TQVKontrolkaEdycjiEdit(TQVMaskEdit* p_Edit) : TQVKontrolkaEdycji<TQVMaskEdit>(p_Edit) {}

void TQVKontrolkaEdycjiEdit::DajWartosc(Variant& p_Wartosc) { p_Wartosc = qv::WartoscTekstu(FQVKontrolka->GetText()); }

void TQVKontrolkaEdycjiEdit::UstawWartosc(const Variant& p_Wartosc)
{
    FQVKontrolka->SetText(VarIsNull(p_Wartosc) ? QString() : VarToStr(p_Wartosc));
}

void TQVKontrolkaEdycjiEdit::UstawCeche(const ICechaPola& p_CechaPola)
{
    // Types that lie 128 apart share a case: 130 is handled like 2.
    switch (p_CechaPola.TypCechy() % 128) {
    case tcpRozmiar: UstawMaxLength(p_CechaPola.Wartosc().AsInteger()); break;
    case tcpTylkoDuze: FQVKontrolka->SetCharCase(p_CechaPola.Wartosc().AsBoolean() ? ecUpperCase : ecNormal); break;
    default: TQVKontrolkaEdycji::UstawCeche(p_CechaPola);
    }
}

void TQVKontrolkaEdycjiEdit::ResetujCechy()
{
    TQVKontrolkaEdycji::ResetujCechy();
    FQVKontrolka->SetCharCase(ecNormal);
}

void TQVKontrolkaEdycjiEdit::Resetuj()
{
    TQVKontrolkaEdycji::Resetuj();
    FQVKontrolka->SetText(QString());
}

bool TQVKontrolkaEdycjiEdit::GetInterface(const QUuid& p_IID, std::shared_ptr<void>& p_Obj)
{
    // The cast comes before the type is erased, because each interface may sit at its own address
    // inside the object.
    if (p_IID == qv::IID_KontrolkaEdycji) {
        p_Obj = qv::Niezliczany(static_cast<IQVKontrolkaEdycji*>(this));
        return true;
    }
    if (p_IID == qv::IID_EdycjaBazowa) {
        p_Obj = qv::Niezliczany(static_cast<IEdycjaBazowa*>(this));
        return true;
    }
    return false;
}

namespace qv {

Variant WartoscTekstu(const QString& p_Tekst) { return CzyPustyTekst(p_Tekst) ? Variant::Null() : Variant(p_Tekst); }

TGdySprawdzPoprawnosc ObiektWalidacji(TQVKontrolkaEdycjiBazowa* p_Adapter, const ICechaPola& p_CechaPola)
{
    // The check is run after this call has ended, so it keeps a copy of the trait; the adapter is
    // a bare pointer and must outlive the check.
    auto cecha = std::make_shared<TCechaPola>(p_CechaPola.TypCechy(), p_CechaPola.Wartosc());
    return [p_Adapter, cecha](bool& p_Poprawne) { p_Adapter->SprawdzPoprawnosc(p_Poprawne, *cecha); };
}

void InicjujAdapterMaskEdit()
{
    SetMaskEditAdapterFactory([](TQVMaskEdit* p_Edit) -> std::unique_ptr<IAdapterEdycjiPola> {
        return std::make_unique<TQVKontrolkaEdycjiEdit>(p_Edit);
    });
}

}  // namespace qv
