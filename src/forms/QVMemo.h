// The library's multi-line field: neighbour links (Ctrl with an arrow
// always; a plain arrow only when it could not move the caret, so that an
// arrow at the edge of the text leaves the field), required and forbidden
// colours, a validity check that turns the text red, and Ctrl+D for a date.
#pragma once

#include "InterfejsZKontrolkaEdycji.h"
#include "QVFunGUIPodglad.h"
#include "QVFunGUISasiedzi.h"
#include "QVPolaWieloliniowe.h"
#include "StdCtrls.h"

#include <memory>

class TQVKontrolkaEdycjiMemo;

class TQVMemo : public TMemo,
                public IKontrolkaWymagalnosc,
                public IQVKontrolka,
                public IKontrolkaNoParentHint,
                public qv::IZKontrolkaEdycji {
    Q_OBJECT
public:
    explicit TQVMemo(TComponent* AOwner, TControl* AParent = nullptr);
    ~TQVMemo() override;

    TControl* GetSasiad(int Index) const override;
    void SetSasiad(int Index, TControl* Value) override;

    TOpcjaWymagalnosci GetWymagalnosc() const override { return FWymagalnosc; }
    void SetWymagalnosc(TOpcjaWymagalnosci Value) override;
    // The memo has no lines.
    virtual bool CzyPusto() const { return toPlainText().isEmpty(); }
    bool GetNoParentHint() const { return FNoParentHint; }
    void SetNoParentHint(bool v) override { FNoParentHint = v; }
    // With ecUpperCase every letter that enters the memo becomes a capital.
    TEditCharCase GetCharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase v);
    // The editing face, made on the first request and freed with the memo.
    IQVKontrolkaEdycji* KontrolkaEdycji() override;
    TGdySprawdzPoprawnosc GetGdySprawdzPoprawnosc() const { return FGdySprawdzPoprawnosc; }
    void SetGdySprawdzPoprawnosc(TGdySprawdzPoprawnosc v) { FGdySprawdzPoprawnosc = std::move(v); }
    // Inserts the text at the caret, within the caret's line, without an
    // OnChange; the caret goes behind it.
    void WpiszTekstWAktPozycji(const QString& p_Tekst);
    // The caret when the last key went down (-1 after entering).
    int GetOldSelStart() const { return OldSelStart; }

    void Loaded() override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyUp(uint16_t& Key, TShiftState Shift) override;
    bool HandleEvent(QEvent* e) override;

protected:
    void Change() override;
    void DoEnter() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // The edit adapter, when made, hears of every change.
    virtual void ZmienionoDaneAdaptera();

private:
    void UstawKolorWymagalnosci();
    void SprawdzPoprawnosc();
    bool ZmienWielkoscLiter();

    qv::NeighbourLinks FSasiedzi{4};
    int OldSelStart = -1;
    TOpcjaWymagalnosci FWymagalnosc = wBrak;
    TColor FDefColor = clWindow;
    TColor FDefFontColor = clWindowText;
    TColor FOryginalnyKolor = clWindowText;
    TGdySprawdzPoprawnosc FGdySprawdzPoprawnosc;
    bool FNoParentHint = false;
    bool FTrwaZmiana = false;  // a colour change of its own
    bool FTrwaZmianaLiter = false;
    TEditCharCase FCharCase = ecNormal;
    std::unique_ptr<TQVKontrolkaEdycjiMemo> FQVKontrolkaEdycji;
};

// Registers the memo as the control of kind tkeQVMemo (start-up), and
// takes the registration back (finalization).
void InicjujQVMemo();
void ZakonczQVMemo();
