// The extended edit: the library's main one-line field. A mask edit that
// carries up to four parts on its parent beside it (a spin button, an
// action button, a description and a comment label), is shaped by its data
// type (length, mask, parts, icon, key filter, checks) and helps the user
// type a value of that type: stepping, pickers, checked pasting, a text
// hint, a suggestion and slashed zeros.
#pragma once

#include "QVCzesciPola.h"
#include "QVExtEditLogika.h"
#include "QVFunGUIPodglad.h"
#include "QVStdCtrls.h"
#include "QVWalidacja.h"
#include "Spin.h"

// The spin button beside a field (15 × 23, no tab stop).
class TExtSpinButton : public TSpinButton {
    Q_OBJECT
public:
    explicit TExtSpinButton(TComponent* AOwner, TControl* AParent = nullptr);
    bool NoParentHint = false;
    bool HidesParentHint() const override { return NoParentHint && GetHint().isEmpty(); }
};

class TQVExtEdit : public TQVMaskEdit,
                   public IKontrolkaPoprawneDane,
                   public IKontrolkaTrybPodgladu,
                   public IKontrolkaZWalidacja,
                   public IKontrolkaZKomentarzem,
                   public IKontrolkaZOpisem,
                   public IQVExtEditAdaptera {
    Q_OBJECT
    // Read and set by name (the control report reads the description).
    Q_PROPERTY(QString OpisTekst READ GetOpisTekst WRITE SetOpisTekst)
    Q_PROPERTY(QString KomentarzTekst READ GetKomentarzTekst WRITE SetKomentarzTekst)
public:
    explicit TQVExtEdit(TComponent* AOwner, TControl* AParent = nullptr);
    ~TQVExtEdit() override;

    bool GetInterface(const QUuid& p_IID, std::shared_ptr<void>& p_Obj) override;

    // ---- parts
    TOpcjeQVExtEdit GetOpcje() const { return FOpcje; }
    // Makes and frees the parts, then places them.
    void SetOpcje(TOpcjeQVExtEdit v);
    bool MaOpcje(TOpcjaQVExtEdit o) const { return FOpcje & Opcja(o); }
    // The field's validation options; a new data type reshapes the field.
    TWalidacja& OpcjeWalidacji() { return FOpcjeWalidacji; }
    const TWalidacja& OpcjeWalidacji() const { return FOpcjeWalidacji; }
    TExtSpinButton* GetPrzyciskWyboru() const { return FPrzyciskWyboru; }
    TExtButton* GetPrzyciskAkcji() const { return FPrzyciskAK; }
    TOpisLabel* GetOpis() const { return FOpis; }
    TKomentarzLabel* GetKomentarz() const { return FKomentarz; }
    int GetPrzyciskWyboruOdstep() const { return FPrzyciskWyboruOdstep; }
    void SetPrzyciskWyboruOdstep(int v);
    int GetPrzyciskAkcjiOdstep() const { return FPrzyciskAKOdstep; }
    void SetPrzyciskAkcjiOdstep(int v);
    int GetOpisOdstep() const { return FOpisOdstep; }
    void SetOpisOdstep(int v);
    int GetKomentarzOdstep() const { return FKomentarzOdstep; }
    void SetKomentarzOdstep(int v);
    TOpisPoz GetOpisPozycja() const override { return FOpisPoz; }
    void SetOpisPozycja(TOpisPoz v) override;
    TKomentarzPoz GetKomentarzPozycja() const override { return FKomentarzPoz; }
    void SetKomentarzPozycja(TKomentarzPoz v) override;
    // A non-empty text adds the part; an empty one clears its caption.
    QString GetOpisTekst() const override;
    void SetOpisTekst(const QString& v) override;
    QString GetKomentarzTekst() const;
    void SetKomentarzTekst(const QString& v);
    // The description without "&" and one trailing ":".
    QString DajTrescEtykiety() const { return qv::DajTrescEtykiety(GetOpisTekst()); }

    // The right-hand neighbour as stored: the action button's when there is
    // one (the chain runs field, button, neighbour), else the field's own.
    TControl* GetPrawo() const;
    void SetPrawo(TControl* v);

    // The box of the field and its visible parts.
    int GetExtLeft() const;
    void SetExtLeft(int v);
    int GetExtTop() const;
    void SetExtTop(int v);
    int GetExtSzerokosc() const;
    int GetExtWysokosc() const;

    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
    void SetVisible(bool v) override;
    void SetMaxLength(int v) override;
    // MaxLength × 7 + 8.
    int WyliczWidth() const { return qv::WyliczWidth(GetMaxLength()); }
    bool GetAutoWidth() const { return FAutoWidth; }
    void SetAutoWidth(bool v) { FAutoWidth = v; }

    TQVFontID GetFontID() const { return FFontID; }
    void SetFontID(TQVFontID v);
    bool IsFontStored() const { return FFontID == 0; }

    // ---- data type and validity
    bool GetPoprawneDane() const { return FPoprawneDane; }
    void SetGdySprawdzPoprawnosc(TGdySprawdzPoprawnosc v) override;
    bool GetNieSprawdzajPoprawnosci() const { return FNieSprawdzajPoprawnosci; }
    void SetNieSprawdzajPoprawnosci(bool v) { FNieSprawdzajPoprawnosci = v; }
    bool GetKeepTrimmed() const { return FKeepTrimmed; }
    void SetKeepTrimmed(bool v);
    // Keyboard layouts are not switched here: kept as a setting only.
    bool GetAutoKlawiatura() const { return FAutoKlawiatura; }
    void SetAutoKlawiatura(bool v) { FAutoKlawiatura = v; }
    // The field has its edit adapter (it is bound to a model field).
    bool Zwiazane() const { return Adapter() != nullptr; }

    bool CzyPusto() const override;
    // A link field's colour is its type's, never stored.
    bool IsColorStored() const override { return FWymagalnosc == wBrak && DajTypDanych() != tdLink; }
    void SetWymagalnosc(TOpcjaWymagalnosci v) override;
    TOpcjaWymagalnosci GetWymagalnosc() const override { return FWymagalnosc; }

    // IKontrolkaZWalidacja
    void PrzywrocWygladDomyslny() override;
    void DostosujDoTypuDanych(TTypDanych TypDanych) override;
    void UstawIkonkePrzycisku() override;
    void Change() override;
    TTypDanych DajTypDanych() const override { return FOpcjeWalidacji.GetTypDanych(); }
    bool MaTypDanych() const { return DajTypDanych() != tdBrak; }

    // IKontrolkaPoprawneDane
    bool DajPoprawneDane() const override { return FPoprawneDane; }
    bool CzyBrakTekstu() const override { return GetText().isEmpty(); }
    QString DajTekstOpisu() const override { return GetOpisTekst(); }

    // IKontrolkaTrybPodgladu: the parts follow the field.
    void WlaczTrybPodgladu(const std::vector<TControl*>& Wykluczone, TControl* Naglowek) override;
    void WylaczTrybPodgladu() override;

    // IQVExtEditAdaptera
    TWalidacja& DajOpcjeWalidacji() override { return FOpcjeWalidacji; }
    bool MaOpcjePrzyciskuAkcji() const override { return MaOpcje(opPrzyciskAkcji); }
    void DodajOpcjePrzyciskuAkcji() override { SetOpcje(FOpcje | Opcja(opPrzyciskAkcji)); }
    TExtButton* DajPrzyciskAkcji() const override { return FPrzyciskAK; }

    // ---- input assistance
    QString GetTextHint() const { return FTextHint; }
    void SetTextHint(const QString& v);
    bool GetTextHintIcon() const { return FTextHintIcon; }
    void SetTextHintIcon(bool v);
    QString GetSugestia() const { return FSugestia; }
    void SetSugestia(const QString& v);
    bool GetKreslZera() const { return FKreslZera; }
    void SetKreslZera(bool v);
    TOnWyborPliku OnWyborPliku;

    void WpiszData(TDateTime p_Data);
    void WpiszCzas(TDateTime p_Czas);
    void WpiszDataCzas(TDateTime p_DataCzas);
    void DopiszCzasDoDaty(TDateTime p_Czas);
    void IntUp(int32_t p_OIle);
    void IntDown(int32_t p_OIle);
    void Int64Up(int64_t p_OIle);
    void Int64Down(int64_t p_OIle);

    // True when the action button exists, is enabled and visible.
    virtual bool CzyPrzyciskAkcjiDostepny() const;
    virtual void PrzyciskWyboruGora(TObject* Sender);
    virtual void PrzyciskWyboruDol(TObject* Sender);
    virtual void PrzyciskAKClick(TObject* Sender);
    virtual void PrzyciskAKMouseEnter(TObject* Sender);
    virtual void PrzyciskAKMouseLeave(TObject* Sender);

    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyPress(QChar& Key) override;
    // Pasting is checked by the data type; a refused paste changes nothing.
    bool PasteText(const QString& text) override;
    bool HandleEvent(QEvent* e) override;
    void Loaded() override;

    void SetNoParentHint(bool v) override;

protected:
    // The extended edit's own editing face.
    std::unique_ptr<qv::IAdapterEdycjiPola> UtworzAdapterEdycji() override;
    void PoZmianieTresci() override;
    void FontChanged() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void DoEnter() override;
    void DoExit() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    virtual void UstawWidocznoscDodatkow();
    virtual bool DefSprawdzPoprawnosc();

private:
    void UlozCzesci();
    qv::WejscieUkladu WejscieUkladu() const;
    void SprawdzPoprawnosc();
    void KrokDatyLubCzasu(bool Gora);
    void UstawTekstZachowajKursor(const QString& Tekst);
    qv::TOpcjeWpisu OpcjeWpisu() const;
    void RysujNakladki(QPainter& p);
    template <class F>
    void DlaCzesci(F&& f) const;

    TOpcjeQVExtEdit FOpcje = 0;
    TWalidacja FOpcjeWalidacji{this};
    TExtSpinButton* FPrzyciskWyboru = nullptr;
    int FPrzyciskWyboruOdstep = 4;
    TExtButton* FPrzyciskAK = nullptr;
    int FPrzyciskAKOdstep = 4;
    TOpisLabel* FOpis = nullptr;
    TOpisPoz FOpisPoz = opLewo;
    int FOpisOdstep = 4;
    TKomentarzLabel* FKomentarz = nullptr;
    TKomentarzPoz FKomentarzPoz = kpPrawo;
    int FKomentarzOdstep = 4;
    TQVFontID FFontID = 0;
    bool FZmianaWidth = false;
    bool FAutoKlawiatura = false;
    bool FAutoWidth = true;
    QString FTextHint;
    bool FTextHintIcon = false;
    bool FKeepTrimmed = false;
    bool FPoprawneDane = true;
    bool FTrwaPoZmianieTresciPola = false;
    bool FUkladanie = false;
    QString FSugestia;
    bool FKreslZera = false;
    TGdySprawdzPoprawnosc FGdySprawdzPoprawnosc;
    bool FNieSprawdzajPoprawnosci = false;
};
