// The generic object-editing window: any model object is edited in rows
// made from its field declarations (one label and one control per field),
// any list of model objects in a list grid with add, edit, delete and move
// buttons. InicjujDefOknoEdycji installs EdytujObiektDomyslnie as the
// object model's default editing routine, so every class without an
// editing window of its own is edited here. See docs/forms.md.
#pragma once

#include "QVForm.h"
#include "TypyPolBazowe.h"

#include <QPointer>

class TBevel;
class TControl;
class TNotebook;
class TQVBitBtn;
class TQVButton;
class TQVLabel;
class TQVListGrid;
class TQVNaglowek;
class TScrollBox;
class TListaObiektow;

// One editor row: the edited field's number and the kind of its control
// (0 one line, 1 several lines, 2 a button), with the label and control
// made for it (the window owns both).
#define TPoleEdycji_POLA(P, O)     \
    P(0, IndPolaObiektu, Smallint) \
    P(1, TypKontrolki, Byte)

class TPoleEdycji : public TObiekt {
    QV_KLASA(TPoleEdycji, TObiekt)
public:
    QV_POLA(TPoleEdycji_POLA)

    // The edit's maximum length from field p_NrPola's size (of this row).
    void UstawRozmPola(TControl* p_PoleEdycji, int16_t p_NrPola);
    // Field p_NrPola of this row into the edit.
    void WpiszDoPola(TControl* p_PoleEdycji, int16_t p_NrPola, int16_t p_RozmPola);

    QPointer<TQVLabel> Etykieta;
    QPointer<QWidget> Kontrolka;
};

class TEnumListaPolEdycji : public TEnumListaObiektow {
public:
    using TEnumListaObiektow::TEnumListaObiektow;
    TPoleEdycji* Current() const { return static_cast<TPoleEdycji*>(TEnumListaObiektow::Current()); }
};

class TListaPolEdycji : public TListaObiektow {
    QV_KLASA(TListaPolEdycji, TListaObiektow)
public:
    int32_t IlePolEdycji() const { return GetIleObiektow(); }
    TPoleEdycji* PolaEdycji(int32_t NrElem) const { return static_cast<TPoleEdycji*>(GetObiekty(NrElem)); }
    TPoleEdycji* DodajPoleEdycji(TPoleEdycji* NowyElem = nullptr, int32_t Gdzie = KONIEC_LISTY);
    TEnumListaPolEdycji GetEnumerator() const { return TEnumListaPolEdycji(this); }
    qv::IteratorListy<TEnumListaPolEdycji, TPoleEdycji*> begin() const
    {
        return qv::IteratorListy<TEnumListaPolEdycji, TPoleEdycji*>(this);
    }
    std::default_sentinel_t end() const { return {}; }
};

class TOknoDefEdycjiObiektu : public TQVForm {
    Q_OBJECT
public:
    explicit TOknoDefEdycjiObiektu(TComponent* AOwner);
    ~TOknoDefEdycjiObiektu() override;
    void Build() override;
    void ZwolnijZasobyOkna() override;

    // Fills the window with the object (its rows) or the list (the grid);
    // p_NazwaPola names the field whose control gets the focus first.
    void WczytajObiekt(TPole* p_Obiekt, bool p_Podglad, const QString& p_NazwaPola = QString());

    TQVNaglowek* Naglowek = nullptr;
    TBevel* bevRamka = nullptr;
    TNotebook* nbStrony = nullptr;
    TScrollBox* sbxPapier = nullptr;
    TQVLabel* labDolnyMargines = nullptr;
    TQVListGrid* lgrTabelka = nullptr;
    TQVButton* butDodaj = nullptr;
    TQVButton* butEdytuj = nullptr;
    TQVButton* butUsun = nullptr;
    TQVBitBtn* butWGore = nullptr;
    TQVBitBtn* butWDol = nullptr;
    TQVButton* butOk = nullptr;
    TQVButton* butAnuluj = nullptr;

    TListaPolEdycji* GetListaPol() const { return ListaPol.get(); }
    TObiekt* GetEdytowanyObiekt() const { return EdytowanyObiekt; }
    bool GetTrybPodgladu() const { return TrybPodgladu; }
    TControl* GetDefKontrolka() const { return FDefKontrolka; }
    // The control of field p_NrPola; none when the field has no row.
    QWidget* KontrolkaPola(int16_t p_NrPola) const;

    // The handlers, public for the keys and the tests.
    void FormResize(TObject* Sender);
    void FormShow(TObject* Sender);
    void butOkClick(TObject* Sender);
    void butDodajClick(TObject* Sender);
    void butEdytujClick(TObject* Sender);
    void butUsunClick(TObject* Sender);
    void butWGoreClick(TObject* Sender);
    void butWDolClick(TObject* Sender);
    void lgrTabelkaKeyDown(TObject* Sender, uint16_t& Key, TShiftState Shift);
    void lgrTabelkaDblClick(TObject* Sender);
    // Ctrl+V: the clipboard's text into the current cell's field; text the
    // field cannot read keeps the old value and says so.
    void WklejDoKomorki();

private:
    void DodajOstrzezenie(const QString& p_Tekst);
    void UtworzWierszPola(int16_t p_NrPola, const QString& p_NazwaPola, const QString& p_NazwaPolaFokus);
    void ZbudujStroneObiektu(const QString& p_NazwaPola);
    void ZbudujStroneListy();
    void OdswiezListe();
    void UstawPrzyciskiPrzesuwania();
    void EdytujPodobiekt(TObject* Sender);
    void UstawPrzyciskPodobiektu(TControl* p_Przycisk, int16_t p_NrPola);
    // Every row's value into the object, or nothing at all: the values are
    // first written into a copy, and a value the copy refuses is reported.
    bool ZapiszPola();
    void Uloz();

    qv::Wlasny<TListaPolEdycji> ListaPol;
    TObiekt* EdytowanyObiekt = nullptr;
    TListaObiektow* EdytowanaLista = nullptr;
    bool TrybPodgladu = false;
    TControl* FDefKontrolka = nullptr;
    bool FTrwaUkladanie = false;
    bool FUkladAktywny = false;
};

// The object model's default editing routine: the window shown modally
// for the object or list; a parameter bag gives in its parameter 0 the
// name of the field to focus first. True when the window closed with OK.
bool EdytujObiektDomyslnie(TPole* p_Obiekt, bool p_Podglad, TObiektBazowy* p_ParamEdycji);

// The unit's start and end: the default editing routine installed and
// removed (removed only while it is still this one).
void InicjujDefOknoEdycji();
void FinalizujDefOknoEdycji();

inline const QString TekstBrakObiektu = QStringLiteral("Brak obiektu do edycji!");
inline const QString TekstBrakFunkcjiEdycji = QStringLiteral("Brak funkcji edycji dla typu ");
inline const QString TekstNiewlasciwaWartosc = QStringLiteral("Pole %1 ma niewłaściwą wartość - popraw!");
inline const QString PytanieUsun = QStringLiteral("Czy na pewno mam usunąć wybrany element?");
