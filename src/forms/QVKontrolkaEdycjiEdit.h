// The editing face of the library's mask edit (and, through it, of the
// plain one-line fields): the value is the text, Null when blank; the size
// and capitals traits set MaxLength and CharCase.
#pragma once

#include "QVKontrolkaEdycji.h"
#include "QVPolaWieloliniowe.h"
#include "QVStdCtrls.h"

class TQVKontrolkaEdycjiEdit : public TQVKontrolkaEdycji<TQVMaskEdit>, public qv::IAdapterEdycjiPola {
public:
    explicit TQVKontrolkaEdycjiEdit(TQVMaskEdit* p_Edit);

    void DajWartosc(Variant& p_Wartosc) override;
    void UstawWartosc(const Variant& p_Wartosc) override;
    void UstawCeche(const ICechaPola& p_CechaPola) override;
    void ResetujCechy() override;
    void Resetuj() override;

    // ---- what the mask edit asks of the adapter it owns
    IQVKontrolkaEdycji* KontrolkaEdycji() override { return this; }
    void ZmienionoDane() override { TQVKontrolkaEdycjiBazowa::ZmienionoDane(); }
    bool GetInterface(const QUuid& p_IID, std::shared_ptr<void>& p_Obj) override;
};

namespace qv {

// A text as a field's value: Null when blank (only characters up to 32).
Variant WartoscTekstu(const QString& p_Tekst);
// The check a control runs through its GdySprawdzPoprawnosc: the adapter's
// validation by the field's function named in the trait (kept).
TGdySprawdzPoprawnosc ObiektWalidacji(TQVKontrolkaEdycjiBazowa* p_Adapter, const ICechaPola& p_CechaPola);

// Mask edits make this adapter (the extended edit makes its own kind).
// Start-up, with the window services.
void InicjujAdapterMaskEdit();

}  // namespace qv
