// The editing face of a check box: with the grayed state allowed, checked
// True, unchecked False and grayed Null; without it, checked True and
// unchecked Null (so a required one is satisfied only when checked).
#pragma once

#include "QVKontrolkaEdycji.h"
#include "StdCtrls.h"

class TQVKontrolkaEdycjiCheckBox : public TQVKontrolkaEdycji<TCheckBox> {
public:
    explicit TQVKontrolkaEdycjiCheckBox(TCheckBox* p_CheckBox);

    void DajWartosc(Variant& p_Wartosc) override;
    // Null: grayed when allowed, else unchecked.
    void UstawWartosc(const Variant& p_Wartosc) override;
    // ... and unchecked.
    void Resetuj() override;

private:
    bool AllowGrayed() const;
};
