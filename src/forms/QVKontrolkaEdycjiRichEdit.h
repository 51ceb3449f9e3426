// The editing face of the library's rich edit: the value is the plain text
// without its trailing blanks and line breaks, Null when blank.
#pragma once

#include "QVKontrolkaEdycji.h"

class TQVRichEdit;

class TQVKontrolkaEdycjiRichEdit : public TQVKontrolkaEdycji<TQVRichEdit> {
public:
    explicit TQVKontrolkaEdycjiRichEdit(TQVRichEdit* p_RichEdit);

    void DajWartosc(Variant& p_Wartosc) override;
    void UstawWartosc(const Variant& p_Wartosc) override;
    // The size trait is taken; a rich edit has no length limit to set.
    void UstawCeche(const ICechaPola& p_CechaPola) override;
    void Resetuj() override;
};
