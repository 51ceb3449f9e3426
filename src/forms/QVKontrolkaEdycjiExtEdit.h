// The editing face of the extended edit: the edit's, plus dates written by
// the field's data type, "has a value" measured against the type's empty
// text, and the traits that set the validation options, the description
// and the action button.
#pragma once

#include "QVKontrolkaEdycjiEdit.h"
#include "QVWalidacja.h"

#include <QPointer>

class TQVKontrolkaEdycjiExtEdit : public TQVKontrolkaEdycjiEdit {
public:
    explicit TQVKontrolkaEdycjiExtEdit(TQVMaskEdit* p_Edit);

    // The text differs from the type's empty text (blanks count).
    bool MaWartosc() override;
    // Null empties; a date is written by the data type (tdData, tdGodzina,
    // tdDataCzas; any other raises "niepoprawny typ danych dla typu
    // varDate: " and the type's number); anything else as text.
    void UstawWartosc(const Variant& p_Wartosc) override;
    void UstawCeche(const ICechaPola& p_CechaPola) override;
    void ResetujCechy() override;

private:
    IQVExtEditAdaptera& ExtEdit() const;
    TWalidacja& Opcje() const { return ExtEdit().DajOpcjeWalidacji(); }
    // Shows the action button (the book icon when it comes now).
    TExtButton* PokazPrzyciskAkcji();
    // The action of the trait on one click of the button.
    void WykonajAkcje(const ICechaPola& p_CechaPola);

    // The button's own click handler, run before the trait's action.
    QPointer<QObject> FPrzyciskKliku;
    TNotifyEvent FWlasnyKlik;
};

namespace qv {
// The text of a date in a field of the type (see UstawWartosc).
QString TekstDatyWgTypu(TTypDanych p_Typ, TDateTime p_Data);
}  // namespace qv
