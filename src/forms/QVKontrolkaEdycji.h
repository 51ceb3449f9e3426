// The companion that gives a control its editing face. The control owns it:
// it makes it on the first request (qv::IZKontrolkaEdycji) and frees it in
// its own destructor; observers still registered then are told and dropped.
//
// The adapter knows no object and no field: the binding layer reads and
// writes the value and hands over the field's traits; the adapter shows the
// field's description, the reason why it is required or forbidden and the
// validation error in the control's hint. Main thread only.
#pragma once

#include "InterfejsQVKontrolkaEdycji.h"
#include "StaleWalidacji.h"

#include <QString>
#include <type_traits>
#include <vector>

class TControl;
class IKontrolkaWymagalnosc;

// What every instance shares; the generic class below only adds the
// control's own type.
class TQVKontrolkaEdycjiBazowa : public IQVKontrolkaEdycji {
public:
    explicit TQVKontrolkaEdycjiBazowa(TControl* p_Kontrolka);
    virtual ~TQVKontrolkaEdycjiBazowa();
    TQVKontrolkaEdycjiBazowa(const TQVKontrolkaEdycjiBazowa&) = delete;
    TQVKontrolkaEdycjiBazowa& operator=(const TQVKontrolkaEdycjiBazowa&) = delete;

    // ---- overridable, in this order of slots
    // The value is not Null.
    virtual bool MaWartosc();
    // After all traits of a field were applied.
    virtual void PoUstawieniuCech() {}
    void UstawCeche(const ICechaPola& p_CechaPola) override;
    // Undoes the kind-specific traits (here: the field is no longer critical).
    void ResetujCechy() override;
    // ResetujCechy; then no requiredness, no reason, no description, and the
    // control's own hint back. Instances also clear the value.
    void Resetuj() override;

    // ---- the rest of the face
    bool GetEdycjaWGridzie() const override { return FEdycjaWGridzie; }
    void SetEdycjaWGridzie(bool Value) override { FEdycjaWGridzie = Value; }
    void UstawCechyPola(const IListaCechPola& p_Cechy) override;
    void UstawIgnorowaneTypyCechPola(const TTypyCechPola& p_Typy) override { FIgnorowaneTypyCechPola = p_Typy; }
    void DodajObserwatora(std::shared_ptr<IObserwatorQVKontrolkiEdycji> p_Obserwator) override;
    void UsunObserwatora(const IObserwatorQVKontrolkiEdycji* p_Obserwator) override;
    void SetPodglad(bool Value) override { FPodglad = Value; }
    void OdswiezWymagalnosc() override;
    // Tells the observers, in the order they came; then the reason of a
    // required field goes from the hint once the field has a value.
    void ZmienionoDane() override;
    // Raises "Brak implementacji TQVKontrolkaEdycji<T>.ZmienionoDanePol".
    void ZmienionoDanePol(const std::vector<Variant>& p_Pola) override;

    // What the hint shows besides the control's own text.
    const QString& PowodWymagalnosci() const { return FPowodWymagalnosci; }
    const QString& BladSprawdzeniaPoprawnosci() const { return FBladGdySprawdzPoprawnosc; }
    bool CzyPoleKrytyczne() const { return FPoleKrytyczne; }
    int IleObserwatorow() const { return static_cast<int>(FListaObserwatorow.size()); }

    // The validation by the field's function (edits and memos): by the
    // control's requiredness first; otherwise the trait's value is the
    // number of a registered validation function (RejestrFunkcjiPol.h),
    // whose error text is kept and shown. A value that is no integer raises
    // EConvertError, an unknown number raises Exception. The hint is
    // refreshed in every case.
    void SprawdzPoprawnosc(bool& p_Poprawne, const ICechaPola& p_CechaPola);
    // Observers that are also IEdycjaBazowa hear ZmienionoDane or
    // ZmienionoDanePol.
    void PowiadomZmienionoDane();
    void PowiadomZmienionoDanePol(const std::vector<Variant>& p_Pola);

protected:
    TControl* Kontrolka() const { return FKontrolka; }
    // The control's maximum length (edits).
    void UstawMaxLength(int p_Dlugosc);
    TOpcjaWymagalnosci DajWymagalnosc() const;
    void UstawWymagalnosc(TOpcjaWymagalnosci p_Wymagalnosc);
    void OdswiezHint();
    void PokazPowodWymagalnosci(TOpcjaWymagalnosci p_Wymagalnosc);
    bool CzyIgnorowanaCecha(TTypCechyPola p_Typ) const;

private:
    void UstawWymagalnoscWgCechy(const Variant& p_Wartosc);
    void SprawdzWgFunkcji(bool& p_Poprawne, const ICechaPola& p_CechaPola);
    std::vector<std::shared_ptr<IObserwatorQVKontrolkiEdycji>> KopiaObserwatorow() const;

    TControl* FKontrolka;
    IKontrolkaWymagalnosc* FWymagalnosc = nullptr;  // the control's, when it has one
    std::vector<std::shared_ptr<IObserwatorQVKontrolkiEdycji>> FListaObserwatorow;
    QString FPowodWymagalnosci;
    QString FOryginalnyHint;
    QString FBladGdySprawdzPoprawnosc;
    QString FOpis;
    bool FPoleKrytyczne = false;
    bool FTylkoDoOdczytu = false;
    bool FJestWymagalnosc = false;
    bool FWidocznyPowodWymagalnosci = false;
    bool FPodglad = false;
    TTypyCechPola FIgnorowaneTypyCechPola;
    bool FEdycjaWGridzie = false;
};

// The adapter of a control of class T (a TControl); instances give
// DajWartosc and UstawWartosc.
template <class T>
class TQVKontrolkaEdycji : public TQVKontrolkaEdycjiBazowa {
public:
    explicit TQVKontrolkaEdycji(T* p_QVKontrolka) : TQVKontrolkaEdycjiBazowa(p_QVKontrolka), FQVKontrolka(p_QVKontrolka)
    {
        static_assert(std::is_base_of_v<TControl, T>, "the adapter serves controls");
    }

protected:
    T* FQVKontrolka;
};
