// The library's rich-text field: neighbour links, required and forbidden
// colours, a context menu of editing commands, plain-text pasting on
// request, an update bracket that keeps the view still while text is
// appended, labelled blocks of text, and its own undo and redo of whole
// texts within a memory budget (Qt's own undo is off).
//
// RTF is not read or written: TrescRTF is the text in Qt's HTML form.
#pragma once

#include "ComCtrls.h"
#include "DaneUndo.h"
#include "InterfejsZKontrolkaEdycji.h"
#include "QVFunGUIPodglad.h"
#include "QVFunGUISasiedzi.h"
#include "QVPolaWieloliniowe.h"

#include <memory>

class TQVPopupMenu;
class TMenuItem;
class TQVKontrolkaEdycjiRichEdit;

class TQVRichEdit : public TRichEdit,
                    public IQVKontrolka,
                    public IKontrolkaWymagalnosc,
                    public IKontrolkaNoParentHint,
                    public qv::IZKontrolkaEdycji {
    Q_OBJECT
public:
    explicit TQVRichEdit(TComponent* AOwner, TControl* AParent = nullptr);
    ~TQVRichEdit() override;

    // Keeps the view still from its making to its end, whatever happens
    // between: redrawing always comes back on.
    class TAktualizacja {
    public:
        explicit TAktualizacja(TQVRichEdit* Pole) : FPole(Pole) { FPole->BeginUpdate(); }
        ~TAktualizacja() { FPole->EndUpdate(); }
        TAktualizacja(const TAktualizacja&) = delete;
        TAktualizacja& operator=(const TAktualizacja&) = delete;

    private:
        TQVRichEdit* FPole;
    };

    TControl* GetSasiad(int Index) const override;
    void SetSasiad(int Index, TControl* Value) override;
    TControl* GetNastepny() const { return GetSasiad(qv::sasNastepny); }
    void SetNastepny(TControl* v) { SetSasiad(qv::sasNastepny, v); }
    // The attached button (Insert presses it); it becomes the right-hand
    // neighbour when there is none.
    TControl* GetPrzycisk() const { return FPrzycisk; }
    void SetPrzycisk(TControl* v);

    TOpcjaWymagalnosci GetWymagalnosc() const override { return FWymagalnosc; }
    void SetWymagalnosc(TOpcjaWymagalnosci v) override;
    virtual void UstawKolorWymagalnosci();
    // The field has no lines.
    virtual bool CzyPusto() const;
    bool GetObsluzSchowek() const { return FObsluzSchowek; }
    void SetObsluzSchowek(bool v) { FObsluzSchowek = v; }
    bool GetNoParentHint() const { return FNoParentHint; }
    void SetNoParentHint(bool v) override { FNoParentHint = v; }
    // The editing face, made on the first request and freed with the field.
    IQVKontrolkaEdycji* KontrolkaEdycji() override;
    // Enter makes a new line; off, Enter moves to Nastepny.
    bool GetWantReturns() const { return FWantReturns; }
    void SetWantReturns(bool v) { FWantReturns = v; }

    // The lines of the text (none for an empty text).
    QStringList Lines() const;
    // The line of the selection end (from 0), and its place in that line.
    int Line() const;
    int Col() const;
    int FirstVisibleLine() const;
    QString GetTrescRTF() const;
    // HTML is taken as rich text, anything else as plain text.
    void SetTrescRTF(const QString& v);

    void BeginUpdate();
    // Never raises: the view is put back as far as it goes, and redrawing
    // comes back on in every case.
    void EndUpdate() noexcept;
    int UpdateCount() const { return FUpdateCount; }
    // The change notification (OnChange, colours, history) on or off.
    void EnableChange(bool Value) { FZmianyWlaczone = Value; }
    // At the end of the text: the description padded on the left to
    // p_Akapit, navy bold; the first line in bold red (p_Zaznacz) or black;
    // each further line behind p_Akapit blanks, the same.
    void DopiszInformacje(const QString& p_Opis, const QString& p_Tresc, bool p_Zaznacz, int16_t p_Akapit);

    void Undo() { WykonajUndoRedo(true); }
    void Redo() { WykonajUndoRedo(false); }
    bool CanUndo() const { return FDaneUndo.MoznaUndo(); }
    bool CanRedo() const { return FDaneUndo.MoznaRedo(); }
    void WykonajUndoRedo(bool p_Undo);
    // Records the text as it is now (nothing for a read-only field).
    void DopiszTrescDoUndo();
    // After a change: what it recorded. A character typed right behind the
    // one typed before adds to that step (a word with the blanks after it is
    // one step back; a word typed after a blank starts a new one); a line
    // break, a paste, a deletion or a change by code is a step of its own.
    void ZapiszZmiane(QChar p_Wpisany);
    const TDaneUndo& DaneUndo() const { return FDaneUndo; }
    int64_t GetMaxRozmUndo() const { return FMaxRozmUndo; }
    // A lower budget trims the history at once.
    void SetMaxRozmUndo(int64_t v);
    bool GetWylaczRejestrUndo() const { return FWylaczRejestrUndo; }
    void SetWylaczRejestrUndo(bool v) { FWylaczRejestrUndo = v; }

    // With ObsluzSchowek and text on the clipboard: that text replaces the
    // selection as plain text; true then.
    bool WklejTekst();
    TQVPopupMenu* MenuKontekstowe() const { return FMenu; }
    // The menu's items enabled as the field and the clipboard allow.
    void AktualizujMenu();

    void Print(const QString& p_Caption) override;

    void Loaded() override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyPress(QChar& Key) override;
    bool HandleEvent(QEvent* e) override;

protected:
    void Change() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void insertFromMimeData(const QMimeData* source) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    // The edit adapter, when made, hears of every change.
    virtual void ZmienionoDaneAdaptera();

private:
    void UstawLinie(const QStringList& Linie);
    // Ctrl+B, Ctrl+I, Ctrl+U: the style of the selection (or of what is
    // typed next) on or off; Ctrl+= and Ctrl+Shift+=: sub- and superscript
    // on or off; Ctrl+L, Ctrl+E, Ctrl+R: the paragraph's alignment; Ctrl+1,
    // Ctrl+2, Ctrl+5: single, double and one-and-a-half line spacing.
    bool Formatuj(uint16_t Key, TShiftState Shift = 0);
    void PrzewinDoLinii(int Linia);
    TMenuItem* DodajPozycje(const QString& Nazwa, const QString& Etykieta, std::function<void()> Akcja);

    int FUpdateCount = 0;
    int FStoreSS = 0;
    int FStoreSL = 0;
    int FStoreFVL = 0;
    bool FTrwaUndo = false;
    bool FWylaczRejestrUndo = false;
    // The typing the newest snapshot records: the caret and the length
    // after its last character, and whether that was a word's character.
    QChar FWpisany;
    bool FCiagWpisywania = false;
    int FPozycjaCiagu = 0;
    int FDlugoscCiagu = 0;
    bool FCiagKonczySlowem = false;
    bool FPominZnak = false;
    int64_t FMaxRozmUndo = 2097152;
    bool FNoParentHint = false;
    qv::NeighbourLinks FSasiedzi{5};
    TQVPopupMenu* FMenu = nullptr;
    TMenuItem* opcCofnij = nullptr;
    TMenuItem* opcWytnij = nullptr;
    TMenuItem* opcKopiuj = nullptr;
    TMenuItem* opcWklej = nullptr;
    TMenuItem* opcUsun = nullptr;
    TMenuItem* opcZaznacz = nullptr;
    TControl* FPrzycisk = nullptr;
    TColor FDefColor = clWindow;
    TColor FDefFontColor = clWindowText;
    TOpcjaWymagalnosci FWymagalnosc = wBrak;
    bool FTrwaZmiana = false;
    TDaneUndo FDaneUndo;
    bool FObsluzSchowek = false;
    bool FWantReturns = true;
    bool FZmianyWlaczone = true;
    std::unique_ptr<TQVKontrolkaEdycjiRichEdit> FQVKontrolkaEdycji;
};
