// The editing face of the library's memo: the value is the text, Null when
// blank; size, capitals and the field's validation function as traits.
#pragma once

#include "QVKontrolkaEdycji.h"

class TQVMemo;

class TQVKontrolkaEdycjiMemo : public TQVKontrolkaEdycji<TQVMemo> {
public:
    explicit TQVKontrolkaEdycjiMemo(TQVMemo* p_Memo);

    void DajWartosc(Variant& p_Wartosc) override;
    void UstawWartosc(const Variant& p_Wartosc) override;
    void UstawCeche(const ICechaPola& p_CechaPola) override;
    void ResetujCechy() override;
    void Resetuj() override;
};
