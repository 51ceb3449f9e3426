// The editing face of a radio button: always a Boolean; Null unchecks it.
// Resetting leaves the value.
#pragma once

#include "QVKontrolkaEdycji.h"
#include "StdCtrls.h"

class TQVKontrolkaEdycjiRadioButton : public TQVKontrolkaEdycji<TRadioButton> {
public:
    explicit TQVKontrolkaEdycjiRadioButton(TRadioButton* p_RadioButton);

    void DajWartosc(Variant& p_Wartosc) override;
    void UstawWartosc(const Variant& p_Wartosc) override;
};
