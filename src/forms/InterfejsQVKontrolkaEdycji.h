// The uniform editing face of the library's editing controls: the value as
// a Variant (Null: none), the field's traits, observers told of changes,
// the preview state. The face is a companion object that the control makes
// on the first request and frees with itself (QVKontrolkaEdycji.h).
#pragma once

#include "InterfejsCechyPola.h"
#include "InterfejsEdycjaBazowa.h"
#include "InterfejsZKontrolkaEdycji.h"

#include <memory>

class TControl;
class IQVKontrolkaEdycji;

// {8E14FE39-67E3-474B-8896-E3B25152435E}
inline constexpr QUuid IID_IQVKontrolkaEdycji{0x8E14FE39, 0x67E3, 0x474B, 0x88, 0x96, 0xE3,
                                              0xB2,       0x51,   0x52,   0x43, 0x5E};
// {31B64A82-4917-48C3-9FDC-31BA0977E29F}
inline constexpr QUuid IID_IObserwatorQVKontrolkiEdycji{0x31B64A82, 0x4917, 0x48C3, 0x9F, 0xDC, 0x31,
                                                        0xBA,       0x09,   0x77,   0xE2, 0x9F};
// {58B18595-E95E-43A5-ACAE-3EB5A418F771}
inline constexpr QUuid IID_IQVKontrolkaEdycjiCheckBox{0x58B18595, 0xE95E, 0x43A5, 0xAC, 0xAE, 0x3E,
                                                      0xB5,       0xA4,   0x18,   0xF7, 0x71};
// {0D1AB133-401D-43B1-A065-F5178CBAEA85}
inline constexpr QUuid IID_IQVKontrolkaEdycjiRadioButton{0x0D1AB133, 0x401D, 0x43B1, 0xA0, 0x65, 0xF5,
                                                         0x17,       0x8C,   0xBA,   0xEA, 0x85};

// Told when a control's value changed. The adapter holds its observers
// counted; before the control goes, each one still registered hears
// KontrolkaUsunieta, after which the pointer it was given is dead.
class IObserwatorQVKontrolkiEdycji {
public:
    virtual ~IObserwatorQVKontrolkiEdycji() = default;
    virtual void ZmienionoDaneKontrolki(IQVKontrolkaEdycji* p_Kontrolka) = 0;
    virtual void KontrolkaUsunieta(IQVKontrolkaEdycji* /*p_Kontrolka*/) {}
};

class IQVKontrolkaEdycji : public IEdycjaBazowa {
public:
    virtual void DajWartosc(Variant& p_Wartosc) = 0;
    // Null empties the control.
    virtual void UstawWartosc(const Variant& p_Wartosc) = 0;
    virtual bool GetEdycjaWGridzie() const = 0;
    virtual void SetEdycjaWGridzie(bool Value) = 0;
    virtual void UstawCeche(const ICechaPola& p_CechaPola) = 0;
    virtual void UstawCechyPola(const IListaCechPola& p_Cechy) = 0;
    virtual void ResetujCechy() = 0;
    virtual void Resetuj() = 0;
    virtual void UstawIgnorowaneTypyCechPola(const TTypyCechPola& p_Typy) = 0;
    // Duplicates are kept; each one is told.
    virtual void DodajObserwatora(std::shared_ptr<IObserwatorQVKontrolkiEdycji> p_Obserwator) = 0;
    // Removes the first registration of the observer.
    virtual void UsunObserwatora(const IObserwatorQVKontrolkiEdycji* p_Obserwator) = 0;
    virtual void SetPodglad(bool Value) = 0;
    virtual void OdswiezWymagalnosc() = 0;

protected:
    ~IQVKontrolkaEdycji() = default;
};

namespace qv {

// The control's editing face, or nullptr when it has none.
IQVKontrolkaEdycji* DajKontrolkeEdycji(TControl* p_Kontrolka);

}  // namespace qv
