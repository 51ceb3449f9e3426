/*
 * Maps the states of a check box to a value and back: checked is true, grayed is Null, and
 * unchecked is false only where graying is allowed, otherwise Null. A required two-state box
 * therefore counts as filled only when ticked.
 */
#include "QVKontrolkaEdycjiCheckBox.h"

TQVKontrolkaEdycjiCheckBox::TQVKontrolkaEdycjiCheckBox(TCheckBox* p_CheckBox)
    : TQVKontrolkaEdycji<TCheckBox>(p_CheckBox)
{
}

bool TQVKontrolkaEdycjiCheckBox::AllowGrayed() const
{
    // The control's own interface, when present, takes precedence over the plain property.
    if (auto* c = dynamic_cast<IQVKontrolkaEdycjiCheckBox*>(FQVKontrolka)) return c->GetAllowGrayed();
    return FQVKontrolka->GetAllowGrayed();
}

void TQVKontrolkaEdycjiCheckBox::DajWartosc(Variant& p_Wartosc)
{
    switch (FQVKontrolka->GetState()) {
    case cbChecked: p_Wartosc = true; break;
    case cbUnchecked: p_Wartosc = AllowGrayed() ? Variant(false) : Variant::Null(); break;
    case cbGrayed: p_Wartosc = Variant::Null(); break;
    }
}

void TQVKontrolkaEdycjiCheckBox::UstawWartosc(const Variant& p_Wartosc)
{
    if (VarIsNull(p_Wartosc))
        FQVKontrolka->SetState(AllowGrayed() ? cbGrayed : cbUnchecked);
    else
        FQVKontrolka->SetChecked(p_Wartosc.AsBoolean());
}

void TQVKontrolkaEdycjiCheckBox::Resetuj()
{
    TQVKontrolkaEdycji::Resetuj();
    FQVKontrolka->SetChecked(false);
}
