// The library's basic fields: the mask edit (also the base of the extended
// edit), the plain edit and the list box. Each moves the focus to its named
// neighbours by the arrow keys (and Enter, in the edits), and the edits
// colour a required or forbidden field, keep their text within MaxLength
// on every change, and press their attached button on Insert.
#pragma once

#include "InterfejsZKontrolkaEdycji.h"
#include "Mask.h"
#include "ObslugaInterfejsow.h"
#include "QVFunGUIPodglad.h"
#include "QVFunGUISasiedzi.h"
#include "QVPolaWieloliniowe.h"
#include "StaleWalidacji.h"
#include "StdCtrls.h"

#include <QPointer>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

class IQVKontrolkaEdycji;
class TQVMaskEdit;

namespace qv {

// The edit adapter's interfaces, asked of a mask edit by identifier.
// {8E14FE39-67E3-474B-8896-E3B25152435E}
inline constexpr QUuid IID_KontrolkaEdycji{0x8E14FE39, 0x67E3, 0x474B, 0x88, 0x96, 0xE3, 0xB2, 0x51, 0x52, 0x43, 0x5E};
// {3ACE7B0E-DDF4-4125-8A99-E19E7F59A15F}
inline constexpr QUuid IID_EdycjaBazowa{0x3ACE7B0E, 0xDDF4, 0x4125, 0x8A, 0x99, 0xE1, 0x9E, 0x7F, 0x59, 0xA1, 0x5F};

// What a mask edit needs of the edit adapter it owns: the uniform editing
// face (answered through GetInterface for both identifiers above) and the
// notice that the text changed.
class IAdapterEdycjiPola : public IGetInterface {
public:
    virtual ~IAdapterEdycjiPola() = default;
    virtual IQVKontrolkaEdycji* KontrolkaEdycji() = 0;
    virtual void ZmienionoDane() = 0;
};

// Makes the adapter of a mask edit; the adapter unit installs it. Without
// one a mask edit has no adapter.
using TTworcaAdapteraEdycji = std::function<std::unique_ptr<IAdapterEdycjiPola>(TQVMaskEdit*)>;
void SetMaskEditAdapterFactory(TTworcaAdapteraEdycji Tworca);

}  // namespace qv

// The mask edit of the library. Neighbours 1..5 (Gora, Lewo, Prawo, Dol,
// Nastepny); an incomplete mask never raises an error.
class TQVMaskEdit : public TMaskEdit,
                    public IQVKontrolka,
                    public qv::IGetInterface,
                    public IKontrolkaWymagalnosc,
                    public IKontrolkaNoParentHint,
                    public qv::IZKontrolkaEdycji {
    Q_OBJECT
public:
    explicit TQVMaskEdit(TComponent* AOwner, TControl* AParent = nullptr);
    ~TQVMaskEdit() override;

    // ---- IQVKontrolka
    TControl* GetSasiad(int Index) const override { return GetByIndex(Index); }
    void SetSasiad(int Index, TControl* Value) override { SetByIndex(Index, Value); }
    TControl* GetNastepny() const { return GetByIndex(qv::sasNastepny); }
    void SetNastepny(TControl* v) { SetByIndex(qv::sasNastepny, v); }

    bool GetInterface(const QUuid& p_IID, std::shared_ptr<void>& p_Obj) override;

    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment v);
    // A colour set while the field has no requiredness becomes its default.
    void SetColor(TColor v);
    // The colour is written to a stored form only without requiredness
    // (the others are the requiredness's).
    virtual bool IsColorStored() const { return FWymagalnosc == wBrak; }
    // The attached button; it becomes the right-hand neighbour when there is none.
    TButton* GetPrzycisk() const { return FPrzycisk; }
    void SetPrzycisk(TButton* v);
    TOpcjaWymagalnosci GetWymagalnosc() const override { return FWymagalnosc; }
    void SetWymagalnosc(TOpcjaWymagalnosci v) override;
    uint16_t GetOstKlawisz() const { return FOstKlawisz; }
    // With ecUpperCase every letter that enters the field, by any road,
    // becomes a capital (the text there already too).
    TEditCharCase GetCharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase v);
    bool GetNoParentHint() const { return FNoParentHint; }
    void SetNoParentHint(bool v) override { FNoParentHint = v; }
    // With NoParentHint and no hint of its own the field shows no hint at
    // all, not its parent's.
    bool HidesParentHint() const override { return FNoParentHint && GetHint().isEmpty(); }

    // The colours the field returns to.
    TColor GetDefColor() const { return FDefColor; }
    TColor GetDefFontColor() const { return FDefFontColor; }

    // The edit adapter's face, the adapter made on the first request;
    // nullptr while no adapter unit is installed.
    virtual IQVKontrolkaEdycji* DajKontrolkeEdycji();
    IQVKontrolkaEdycji* KontrolkaEdycji() override { return DajKontrolkeEdycji(); }
    // The field holds no text.
    virtual bool CzyPusto() const;
    QString TrimmedText() const { return GetText().trimmed(); }
    void DefSetBounds(int ALeft, int ATop, int AWidth, int AHeight)
    {
        TMaskEdit::SetBounds(ALeft, ATop, AWidth, AHeight);
    }

    void Loaded() override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyPress(QChar& Key) override;

protected:
    virtual TControl* GetByIndex(int Index) const;
    virtual void SetByIndex(int Index, TControl* Value);
    virtual void UstawKolorWymagalnosci();
    // After each change of the text: the requiredness colour here.
    virtual void PoZmianieTresci();
    // The adapter this field owns; the extended edit makes its own kind.
    virtual std::unique_ptr<qv::IAdapterEdycjiPola> UtworzAdapterEdycji();

    void Change() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // The default font colour follows the font while the field is not forbidden.
    virtual void FontChanged();
    // The adapter when it was made.
    qv::IAdapterEdycjiPola* Adapter() const { return FQVKontrolkaEdycji.get(); }

    TAlignment FAlignment = taLeftJustify;
    TButton* FPrzycisk = nullptr;
    qv::NeighbourLinks Sasiedzi{5};
    TOpcjaWymagalnosci FWymagalnosc = wBrak;
    TColor FDefColor = clWindow;
    TColor FDefFontColor = clWindowText;
    bool FTrwaZmianaTekstu = false;
    uint16_t FOstKlawisz = 0;
    bool FNoParentHint = false;
    bool FTrwaChange = false;

private:
    bool ObetnijDoMaxLength();
    bool ZmienWielkoscLiter();
    bool FZjedzZnak = false;
    TEditCharCase FCharCase = ecNormal;
    std::unique_ptr<qv::IAdapterEdycjiPola> FQVKontrolkaEdycji;
};

// The plain edit of the library (login fields, search boxes). Ctrl+D puts
// a date chosen in the calendar over the selection.
class TQVEdit : public TEdit, public IKontrolkaWymagalnosc, public IQVKontrolka {
    Q_OBJECT
public:
    explicit TQVEdit(TComponent* AOwner, TControl* AParent = nullptr);

    TControl* GetSasiad(int Index) const override { return DajSasiada(const_cast<TQVEdit*>(this), Sasiedzi, Index); }
    void SetSasiad(int Index, TControl* Value) override { UstawSasiada(this, Sasiedzi, Value, Index); }
    TControl* GetNastepny() const { return GetSasiad(qv::sasNastepny); }
    void SetNastepny(TControl* v) { SetSasiad(qv::sasNastepny, v); }

    TOpcjaWymagalnosci GetWymagalnosc() const override { return FWymagalnosc; }
    void SetWymagalnosc(TOpcjaWymagalnosci v) override;

    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment v);
    void SetColor(TColor v);
    TButton* GetPrzycisk() const { return FPrzycisk; }
    void SetPrzycisk(TButton* v);
    uint16_t GetOstKlawisz() const { return FOstKlawisz; }
    TColor GetDefColor() const { return FDefColor; }
    TColor GetDefFontColor() const { return FDefFontColor; }

    virtual bool CzyPusto() const { return GetText().isEmpty(); }
    // MaxLength = |IleZnakow|; a positive count also sets the width to
    // IleZnakow × 7 + 8 pixels.
    void UstawRozmiarPola(int16_t IleZnakow);

    void Loaded() override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyUp(uint16_t& Key, TShiftState Shift) override;
    void KeyPress(QChar& Key) override;

protected:
    void Change() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void UstawKolorWymagalnosci();

    TAlignment FAlignment = taLeftJustify;
    TButton* FPrzycisk = nullptr;
    qv::NeighbourLinks Sasiedzi{5};
    TOpcjaWymagalnosci FWymagalnosc = wBrak;
    TColor FDefColor = clWindow;
    TColor FDefFontColor = clWindowText;
    bool FTrwaZmianaTekstu = false;
    uint16_t FOstKlawisz = 0;

private:
    bool FZjedzZnak = false;
};

// The list box of the library: neighbours 1..4; Up and Down leave the list
// only at its ends (or with Ctrl). The selection of a list without the
// focus is grey.
class TQVListBox : public TListBox, public IQVKontrolka {
    Q_OBJECT
public:
    explicit TQVListBox(TComponent* AOwner, TControl* AParent = nullptr);

    TControl* GetSasiad(int Index) const override { return DajSasiada(const_cast<TQVListBox*>(this), Sasiedzi, Index); }
    void SetSasiad(int Index, TControl* Value) override { UstawSasiada(this, Sasiedzi, Value, Index); }

    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    bool HandleEvent(QEvent* e) override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    qv::NeighbourLinks Sasiedzi{4};
};

namespace qv {

// Where a key takes the focus from a list box: a direction, or nothing
// when the list itself moves (Up and Down inside the list).
std::optional<int> KierunekListy(uint16_t Key, TShiftState Shift, int ItemIndex, int Count);
// Where a key takes the focus from an edit (Enter, the arrows at the
// ends of the text or with Ctrl); nothing when the edit keeps the key.
std::optional<int> KierunekEdycji(uint16_t Key, TShiftState Shift, int Caret, bool Selection, int SelStart,
                                  int TextLength);

}  // namespace qv
