/*
 * Adapts the memo to the common editing face, sharing the blank-text rule and the validation
 * wrapper with the edit's adapter. Unlike that adapter, it handles the validation trait itself.
 */
#include "QVKontrolkaEdycjiMemo.h"

#include "QVKontrolkaEdycjiEdit.h"
#include "QVMemo.h"

TQVKontrolkaEdycjiMemo::TQVKontrolkaEdycjiMemo(TQVMemo* p_Memo) : TQVKontrolkaEdycji<TQVMemo>(p_Memo) {}

void TQVKontrolkaEdycjiMemo::DajWartosc(Variant& p_Wartosc) { p_Wartosc = qv::WartoscTekstu(FQVKontrolka->GetText()); }

void TQVKontrolkaEdycjiMemo::UstawWartosc(const Variant& p_Wartosc)
{
    FQVKontrolka->SetText(VarIsNull(p_Wartosc) ? QString() : VarToStr(p_Wartosc));
}

void TQVKontrolkaEdycjiMemo::UstawCeche(const ICechaPola& p_CechaPola)
{
    switch (p_CechaPola.TypCechy() % 128) {
    case tcpRozmiar: UstawMaxLength(p_CechaPola.Wartosc().AsInteger()); break;
    case tcpTylkoDuze: FQVKontrolka->SetCharCase(p_CechaPola.Wartosc().AsBoolean() ? ecUpperCase : ecNormal); break;
    // The check points back at this adapter, which the memo owns; the memo's destructor therefore
    // drops the check before it frees the adapter.
    case tcpFunkcjaWalidacji: FQVKontrolka->SetGdySprawdzPoprawnosc(qv::ObiektWalidacji(this, p_CechaPola)); break;
    default: TQVKontrolkaEdycji::UstawCeche(p_CechaPola);
    }
}

void TQVKontrolkaEdycjiMemo::ResetujCechy()
{
    TQVKontrolkaEdycji::ResetujCechy();
    FQVKontrolka->SetCharCase(ecNormal);
}

void TQVKontrolkaEdycjiMemo::Resetuj()
{
    TQVKontrolkaEdycji::Resetuj();
    FQVKontrolka->SetText(QString());
}
