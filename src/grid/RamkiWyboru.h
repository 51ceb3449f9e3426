// The frames that let the user pick and order items: a titled list with a
// search box and a filter (TfraListaElem), and two of them side by side,
// chosen and available, with the buttons, keys, double clicks and drags
// that move items between them (TRamkaWybierzElem). What they decide lives
// in WyborElemLogika.h; the frames show it.
#pragma once

#include "QVFrameBazowa.h"
#include "QVStdCtrls.h"
#include "WyborElemLogika.h"

#include <array>
#include <memory>

class TAction;
class TActionList;
class TPanel;
class TQVButton;
class TQVCheckBox;
class TQVLabel;
class TRamkaWybierzElem;

// The list box of a list frame: it remembers the line pressed and carries
// a drag of it to the other list of its chooser frame.
class TListaElemBox : public TQVListBox {
    Q_OBJECT
public:
    using TQVListBox::TQVListBox;
    // The line under a point of the list's area; -1: none.
    int LiniaPod(const QPoint& p_Punkt) const;
    // Index of the line under the pointer at the last press (-1: none).
    int FDragItem = -1;
    // A drag of a line ended over a point of the screen.
    std::function<void(TListaElemBox* p_Skad, const QPoint& p_Globalnie)> OnUpusc;
    std::function<void(TListaElemBox* p_Lista)> OnDwuklik;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    QPoint FStart;
    bool FWcisniety = false;
    bool FPrzeciaganie = false;
};

class TfraListaElem : public TQVFrame {
    Q_OBJECT
public:
    explicit TfraListaElem(TComponent* AOwner, TControl* AParent = nullptr);
    ~TfraListaElem() override;
    void Build() override;

    // The frame's state: its own, or one of a chooser frame's two lists.
    qv::ListaElemStan& Stan() { return *FStan; }
    const qv::ListaElemStan& Stan() const { return *FStan; }
    void UzyjStanu(qv::ListaElemStan* p_Stan);
    const TStringList& ListaElem() const { return FStan->Elementy(); }

    // Items whose column groups are drawn bold.
    bool GetWytlusc() const { return FWytlusc; }
    void SetWytlusc(bool v);
    // Columns sorted descending (none: no arrows are drawn); not owned.
    TStrings* GetMalejaco() const { return FMalejaco; }
    void SetMalejaco(TStrings* v);

    void RozpakujDane(const TStrings& p_Lista);
    void SpakujDane(TStrings& p_Lista) const;
    void DodajDoListyElem(int p_Indeks, const QString& p_Tekst, TObject* p_Obiekt);
    void UsunZListyElem(const QString& p_Tekst);
    // The search box's text is the search text (the filter follows it).
    void Filtruj();
    // The items again, then the list box.
    void OdswiezWidok();
    // The list box shows the state as it is.
    void PokazStan();
    // The arrow after a sorted column's title (with Malejaco).
    void ListaDrawItem(QPainter* p_Painter, const QRect& p_Rect, int p_Index);

    TQVLabel* labTytul = nullptr;
    TListaElemBox* lbxLista = nullptr;
    TQVEdit* edSzukaj = nullptr;
    TQVCheckBox* cbxFiltruj = nullptr;

protected:
    void Resize() override;

private:
    void KolorujLinie();
    std::unique_ptr<qv::ListaElemStan> FWlasnyStan;
    qv::ListaElemStan* FStan = nullptr;
    bool FWytlusc = false;
    TStrings* FMalejaco = nullptr;
    bool FPokazywanie = false;
};

// The owner's rule for a move between (or within) the frames' lists:
// positions in the full lists; p_Test: only considered, tell nobody.
using TMoznaPrzeniescEvent =
    std::function<bool(TfraListaElem* p_Skad, TfraListaElem* p_Gdzie, int p_PozSkad, int& p_PozGdzie, bool p_Test)>;

class TRamkaWybierzElem : public TQVFrame {
    Q_OBJECT
public:
    explicit TRamkaWybierzElem(TComponent* AOwner, TControl* AParent = nullptr);
    void Build() override;

    qv::WyborElemStan& Stan() { return FStan; }

    bool GetReadOnly() const { return FStan.ReadOnly; }
    void SetReadOnly(bool v);
    bool GetDostepneSorted() const { return FStan.DostepneSorted(); }
    void SetDostepneSorted(bool v);
    TNotifyEvent OnZmiana;
    void SetWytlusc(bool v);
    void SetMalejaco(TStrings* v);
    TMoznaPrzeniescEvent OnMoznaPrzeniesc;

    void RozpakujDane(const TStrings& p_Wybrane, const TStrings& p_Dostepne);
    void SpakujDane(TStrings& p_Wybrane, TStrings& p_Dostepne) const;
    bool PrzeniesWiersz(TfraListaElem* p_Skad, TfraListaElem* p_Gdzie, int p_PozSkad, int p_PozGdzie,
                        bool p_ZglosZmiane, bool p_OdswiezWidok);
    void PrzeniesBiezacy(TfraListaElem* p_Skad, TfraListaElem* p_Gdzie);
    void PrzeniesWszystko(TfraListaElem* p_Skad, TfraListaElem* p_Gdzie);
    bool DajZaznaczone(TStrings& p_Lista) const { return FStan.DajZaznaczone(p_Lista); }
    QString DajZaznaczony() const { return FStan.DajZaznaczony(); }
    // The selected item of the list with the focus; empty otherwise.
    QString DajAktywny() const;
    void OdswiezWidok();
    // The actions' states follow the lists (also on idle).
    void AktualizujAkcje();
    // Runs one of the eight actions as its button would.
    void Wykonaj(qv::AkcjaWyboru p_Akcja);

    TPanel* panWybrane = nullptr;
    TfraListaElem* fraWybrane = nullptr;
    TPanel* panDostepne = nullptr;
    TfraListaElem* fraDostepne = nullptr;
    TActionList* alAkcje = nullptr;
    std::array<TAction*, qv::IleAkcjiWyboru> Akcje{};
    std::array<TQVButton*, qv::IleAkcjiWyboru> Przyciski{};
    TAction* Akcja(qv::AkcjaWyboru a) const { return Akcje[static_cast<std::size_t>(a)]; }
    TQVButton* Przycisk(qv::AkcjaWyboru a) const { return Przyciski[static_cast<std::size_t>(a)]; }

    static constexpr int SzerPrzycisku = 32;

protected:
    void Resize() override;

private:
    TfraListaElem* RamkaStanu(const qv::ListaElemStan& p_Stan) const;
    qv::ListaElemStan& StanRamki(TfraListaElem* p_Ramka);
    void PoZmianie();
    void Upusc(TListaElemBox* p_Skad, const QPoint& p_Globalnie);
    void KlawiszAlt(TObject* p_Sender, uint16_t& p_Key, TShiftState p_Shift);

    qv::WyborElemStan FStan;
};
