// The library's check box and radio button. Both carry an editing face
// (made on the first request, freed with the control) and hide their
// parent's hint with NoParentHint. The check box also has five neighbour
// links (arrows and Enter move the focus) and a requiredness that colours
// its caption.
#pragma once

#include "InterfejsZKontrolkaEdycji.h"
#include "QVFunGUIPodglad.h"
#include "QVFunGUISasiedzi.h"
#include "StdCtrls.h"

#include <memory>

class TQVKontrolkaEdycjiCheckBox;
class TQVKontrolkaEdycjiRadioButton;

class TQVCheckBox : public TCheckBox,
                    public IQVKontrolkaEdycjiCheckBox,
                    public IQVKontrolka,
                    public IKontrolkaWymagalnosc,
                    public IKontrolkaNoParentHint,
                    public qv::IZKontrolkaEdycji {
    Q_OBJECT
public:
    explicit TQVCheckBox(TComponent* AOwner, TControl* AParent = nullptr);
    ~TQVCheckBox() override;

    TControl* GetSasiad(int Index) const override
    {
        return DajSasiada(const_cast<TQVCheckBox*>(this), Sasiedzi, Index);
    }
    void SetSasiad(int Index, TControl* Value) override { UstawSasiada(this, Sasiedzi, Value, Index); }
    TControl* GetNastepny() const { return GetSasiad(qv::sasNastepny); }
    void SetNastepny(TControl* v) { SetSasiad(qv::sasNastepny, v); }

    TOpcjaWymagalnosci GetWymagalnosc() const override { return FWymagalnosc; }
    // Repaints unless loading.
    void SetWymagalnosc(TOpcjaWymagalnosci Value) override;
    bool GetNoParentHint() const { return FNoParentHint; }
    void SetNoParentHint(bool v) override { FNoParentHint = v; }
    bool HidesParentHint() const override { return FNoParentHint && GetHint().isEmpty(); }
    bool GetAllowGrayed() const override { return TCheckBox::GetAllowGrayed(); }

    IQVKontrolkaEdycji* KontrolkaEdycji() override;

    // The adapter hears of a new state first, then OnClick runs.
    void Click() override;
    // The user's OnKeyDown first; then Enter and the arrows go to the
    // neighbours and are taken.
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    uint32_t DlgCode() const override { return DLGC_WANTARROWS; }

    // The caption's ground and colour by requiredness: light red for a
    // required box in the grayed state, grey on cl3DLight when forbidden;
    // nothing (clNone) otherwise.
    struct KoloryEtykiety {
        TColor Tlo = clNone;
        TColor Czcionka = clNone;
    };
    static KoloryEtykiety KoloryWgWymagalnosci(TOpcjaWymagalnosci Wymagalnosc, TCheckBoxState Stan);

protected:
    void paintEvent(QPaintEvent* e) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TCheckBoxState FState = cbUnchecked;
    qv::NeighbourLinks Sasiedzi{5};
    TOpcjaWymagalnosci FWymagalnosc = wBrak;
    bool FNoParentHint = false;
    std::unique_ptr<TQVKontrolkaEdycjiCheckBox> FQVKontrolkaEdycji;
};

class TQVRadioButton : public TRadioButton,
                       public IQVKontrolkaEdycjiRadioButton,
                       public IKontrolkaNoParentHint,
                       public qv::IZKontrolkaEdycji {
    Q_OBJECT
public:
    explicit TQVRadioButton(TComponent* AOwner, TControl* AParent = nullptr);
    ~TQVRadioButton() override;

    bool GetNoParentHint() const { return FNoParentHint; }
    void SetNoParentHint(bool v) override { FNoParentHint = v; }
    bool HidesParentHint() const override { return FNoParentHint && GetHint().isEmpty(); }

    IQVKontrolkaEdycji* KontrolkaEdycji() override;

private:
    // After the standard handling: the adapter hears of a value it has not
    // heard of yet (a button unchecked by its group's other one too).
    void PoZmianieZaznaczenia(bool Value);

    bool FChecked = false;
    bool FNoParentHint = false;
    std::unique_ptr<TQVKontrolkaEdycjiRadioButton> FQVKontrolkaEdycji;
};
