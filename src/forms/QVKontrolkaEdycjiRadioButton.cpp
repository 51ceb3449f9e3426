/*
 * Carries a radio button's checked state as a Boolean Variant; Null is tested first, so AsBoolean
 * is not called on it.
 */
#include "QVKontrolkaEdycjiRadioButton.h"

TQVKontrolkaEdycjiRadioButton::TQVKontrolkaEdycjiRadioButton(TRadioButton* p_RadioButton)
    : TQVKontrolkaEdycji<TRadioButton>(p_RadioButton)
{
}

void TQVKontrolkaEdycjiRadioButton::DajWartosc(Variant& p_Wartosc) { p_Wartosc = FQVKontrolka->GetChecked(); }

void TQVKontrolkaEdycjiRadioButton::UstawWartosc(const Variant& p_Wartosc)
{
    FQVKontrolka->SetChecked(!VarIsNull(p_Wartosc) && p_Wartosc.AsBoolean());
}
