// The list grid's core without a display: the bound source list and the
// display list shown in its place, the current item, the options and the
// loading state, the view refresh (filter, sort, grouping, sums, row
// heights), finding and showing rows, the grid's summaries and what the
// status panel shows. The list grid control (QVListaGrid.h) derives from the
// pixel grid control and from this class and answers its host hooks (beep,
// hourglass, the status panel's widget, repaint).
#pragma once

#include "QVDelegates.h"
#include "QVListaGridModel.h"
#include "QVListaGridPanel.h"

#include <memory>

class TQVParam;
class TWierszSum;

using TOgraniczLiczbeRekEvent =
    std::function<void(bool& p_CzyWyswietlOgraniczRek, int& p_Ograniczenie, QString& p_OgraniczonoIloscCzego,
                       QString& p_OgraniczonoCo, bool& p_BezPokazWszystkie)>;
using TCanAggregColEvent = std::function<void(TObject* Sender, int p_ColIndex, TQVLGSummaryTypes& p_Allowed)>;

namespace qv {

class ListGridCore : public ListGridModel {
public:
    explicit ListGridCore(SpecGridModel& p_Geometry);
    ~ListGridCore() override;

    // ---- binding and rows
    TListaBazowa* GetListaGrida() const { return GetLista(); }
    // Binds the list (the link refreshes the view), then tells every
    // ListaGridaChangeEvent handler.
    void SetListaGrida(TListaBazowa* p_Lista);
    TObiektBazowy* GetCurGridItem() const;
    void SetCurGridItem(TObiektBazowy* p_Item) { ZnajdzNaLiscie(p_Item, SpecGridModel::NoOffset); }
    // The current item unless it is a header, footer or sum line.
    TObiektBazowy* GetCurListItem() const;
    void SetCurListItem(TObiektBazowy* p_Item) { ZnajdzNaLiscie(p_Item, SpecGridModel::NoOffset); }
    // The column at the current display position; setting it makes its
    // position current.
    TQVLGColumn* GetCurGridColumn() const;
    void SetCurGridColumn(TQVLGColumn* p_Col);
    bool JestBiezObiekt() const { return GetCurListItem() != nullptr; }
    bool DajBiezacyObiekt(TObiektBazowy*& p_Obiekt, const TKlasaPola* p_KlasaObiektu) const;
    // With grouping the rows in the groups, else the display list's count.
    int IleRekordow() const;

    // ---- options and loading
    TQVLGOptions GetLGOptions() const { return LGOptions; }
    void SetLGOptions(TQVLGOptions p_Options);
    // Loading: from BeginLoad (the control, from its construction in a
    // window being made) to EndLoad (its Loaded) setters hold their effects
    // back and the view is not built; EndLoad applies all of it, reads the
    // layout stores and builds the view once.
    void BeginLoad() { Loading = true; }
    virtual void EndLoad();
    // Loading, or its end applying what was held: no view is built meanwhile.
    bool WidokWstrzymany() const;
    bool GetFiltered() const { return FFiltered; }
    void SetFiltered(bool p_Filtered);
    void SetFooter(bool p_Value) { UstawStopke(Footer, p_Value); }
    void SetGroupFooters(bool p_Value) { UstawStopke(GroupFooters, p_Value); }
    void SetAlwaysFooters(bool p_Value) { UstawStopke(AlwaysFooters, p_Value); }
    bool GetGroupBarVisible() const { return FGroupBarVisible; }
    void SetGroupBarVisible(bool p_Value);
    bool GetShowSumTitles() const { return FShowSumTitles; }
    void SetShowSumTitles(bool p_Value);
    bool GetPokazIleRekordow() const { return FPokazIleRekordow; }
    void SetPokazIleRekordow(bool p_Value);

    // ---- texts
    QString GetCellTextWide(int p_ColIndex, int p_Row);
    QString GetCellTextForCopy(int p_ColIndex, int p_Row);
    QString GetTextForCurRow(const QString& p_FieldName, bool p_OdczytZGrida);

    // ---- queries on columns (field names ignore letter case)
    TQVLGColumn* ColByFieldName(const QString& p_Name) const;
    int ColIndexByFieldName(const QString& p_Name) const;
    int ColIndexByFieldName(const TKlasaPola* p_Class, int16_t p_FieldIdx) const;
    int FirstVisibleCol() const;
    int VisbleColCount() const;
    bool SaUkryteKolumny() const;
    bool SaKolumnySortuj() const { return !FSortedCols.empty(); }
    bool SaKolumnyGrupuj() const { return Grupuje(); }
    bool SaKolumnyAgreguj() const;
    bool SortedByColName(const QString& p_Name, int& p_SortedColsIndex) const;
    TQVLGSortType SortingByColName(const QString& p_Name) const;
    bool JestSortowaniePo(const QStringList& p_NazwyPol) const;
    bool JestSortowaniePo(const QString& p_NazwaPola) const { return JestSortowaniePo(QStringList{p_NazwaPola}); }
    bool JestGrupowaniePo(const QStringList& p_NazwyPol) const;
    bool JestGrupowaniePo(const QString& p_NazwaPola) const { return JestGrupowaniePo(QStringList{p_NazwaPola}); }
    // The field references the columns need to load their data: a name for
    // a path, a number for a plain field, each once.
    void WpiszKolumny(TQVParam* p_Kolumny, bool p_TylkoWidoczne);
    void WpiszWidoczneKolumny(TQVParam* p_Kolumny) { WpiszKolumny(p_Kolumny, true); }

    // ---- view refresh
    using ListGridModel::RefreshView;
    void RefreshView(bool p_KeepScroll) override { RefreshView(p_KeepScroll, p_KeepScroll); }
    void RefreshView(bool p_KeepStartX, bool p_KeepStartY);
    void RefreshSorting() override;
    void ClearSorting();
    void RefreshGrouping() override;
    void AddGroupingCol(TQVLGColumn* p_Col) override { AddGroupingCol(p_Col, KONIEC_LISTY); }
    void AddGroupingCol(TQVLGColumn* p_Col, int p_Where);
    void DeleteGroupingCol(TQVLGColumn* p_Col) override;
    void MoveGroupingCol(int p_From, int p_To);
    bool FindGroupingCol(const TQVLGColumn* p_Col, int& p_Where) const;
    bool RefreshAfterColValueChange(TQVLGColumn* p_Column);
    // The order of two rows by the sort columns (stable sorts keep ties).
    int16_t PorownajWiersze(TObiektBazowy* A, TObiektBazowy* B);
    bool WierszPrzechodziFiltr(int p_ListItem);
    // The group tree to the display list, the row count, a repaint.
    void PrzebudujWidokGrup();
    // The height of a footer or sum row.
    int WysokoscSum() const;
    int16_t DefPorownajPola(TObiektBazowy* A, TObiektBazowy* B, int16_t p_NrPola)
    {
        return PorownajPoleNr(A, B, p_NrPola);
    }
    int16_t DefPorownajPola(TObiektBazowy* A, TObiektBazowy* B, const QString& p_Sciezka)
    {
        return PorownajWgSciezki(A, B, p_Sciezka);
    }
    // The sort description of the status panel ("Nazwa ↑  Data ↓").
    QString OpisSortowania() const;

    // ---- finding and showing rows
    void DajBiezPozGrida(TObiektBazowy*& p_CurItem, int& p_PozY, bool p_BezGrup) const;
    // Makes the entry current at p_ExpectedTop pixels below the client's
    // top (NoOffset: only as far as needed), opening its groups.
    void ZnajdzNaLiscie(TObiektBazowy* p_GridItem, int p_ExpectedTop);
    bool FindValue(const Variant& p_Value, int p_ColIndex, bool p_Anywhere, TObiektBazowy* p_SuggestedItem);
    // FindValue in the column of that field name; false when there is none.
    bool FindValueByFieldName(const Variant& p_Value, const QString& p_FieldName, bool p_Anywhere,
                              TObiektBazowy* p_SuggestedItem);
    bool ZnajdzNaLiscieWgID(int16_t p_NrPola, const Variant& p_ID, int p_ExpectedTop);
    bool ZnajdzNaLiscieWgID(const QString& p_NazPola, const Variant& p_ID, int p_ExpectedTop);
    bool ZnajdzWgPola(const QString& p_NazPola, int16_t p_NrPola, const Variant& p_ID, int p_ExpectedTop);
    bool DajKlaseWierszy(const TKlasaPola*& p_Klasa) const;
    // The display list is sorted by this column first (the grid sorts it
    // itself and no handler replaces the comparison).
    bool PosortowanyWgKolumny(const TQVLGColumn* p_Col) const;

    // ---- summaries
    TQVLGSummaryTypes DajDostepneAgregaty(TQVLGColumn* p_Kolumna);
    virtual TQVLGSummaryTypes WyznaczDostepneAgregaty(TQVLGColumn* p_Kolumna);
    bool UstawDefAgregaty(bool p_OdswiezPoZmianie);
    bool UstawDefAgregatyGdyBrak(bool p_OdswiezPoZmianie);
    void SetDefaultSummaries() override { UstawDefAgregatyGdyBrak(false); }
    bool BylyDefAgregaty() const { return FBylyDefAgregaty; }
    // A stored summary layout was applied: the defaults count as decided.
    void UstawBylyDefAgregaty() { FBylyDefAgregaty = true; }
    // Adds a summarised column: true when it was one already.
    bool AddAggregCol(TQVLGColumn* p_Col) override;
    void DeleteAggregCol(TQVLGColumn* p_Col) override;
    void RefreshAggregates() override { RefreshAggregates(false); }
    void RefreshAggregates(bool p_DopasujKolumny);
    QString DajTrescAgregatu(TQVLGColumn* p_Column, TWierszSum* p_WierszSum);
    bool SelectionFooter() const;
    void OdswiezSumyZaznaczonych();
    void SelectionChanged() override { PoZmianieZaznaczenia(); }
    virtual void PoZmianieZaznaczenia();

    // ---- status panel (its model lives while its height is above 0)
    StatusPanelModel* PanelModel() const { return FPanel.get(); }
    int WysokoscPanelu() const;
    void UlozPanelStatusu();
    void OdswiezLiczbeRekordow();
    void UstawInfoOgraniczenia();
    bool OgraniczonoLiczbeRek() const;
    // A click on the label that offers every row.
    void PokazWszystkieKlik();

    // Summarised columns follow a column's kind and visibility.
    void AktualizujAgregatKolumny(TQVLGColumn* p_Col);
    // Every summarised column fitted to its sums.
    virtual void FitColumnsWithSums();

    // ---- column ends: the sum of the visible widths, in display order
    void RebuildColEnds() override;
    // The layout stores read after loading and written before the grid goes
    // (defaults: none).
    virtual void LoadAllConfigs(const QString& /*p_Prefix*/) {}
    virtual void SaveAllConfigs(const QString& /*p_Prefix*/) {}

    // ---- host hooks of the display (defaults: nothing)
    virtual void Beep() {}
    virtual void KursorKlepsydry(bool /*p_Pokaz*/) {}
    // The panel's widget to this height (0: gone), and its repaint.
    virtual void UstawPanelStatusu(int /*p_Wysokosc*/) {}
    virtual void OdswiezPanelStatusu() {}
    // The grid's size for its rows changed (the status panel grew or shrank).
    virtual void DoResize() {}

    // ---- events
    TFilterRowsEvent OnFilterRows;
    TNotifyEvent OnSortChange;
    TNotifyEvent OnGroupingChange;
    TNotifyEvent OnRefreshView;
    TNotifyEvent OnLoaded;
    TNotifyEvent OnGroupBarChange;
    TNotifyEvent OnGroupSumChange;
    TGetTextEvent OnGetTextForCopy;
    TCanAggregColEvent OnCanAggregateCol;
    TOgraniczLiczbeRekEvent OnOgraniczLiczbeRek;
    TNotifyEvent OnPokazWszystkie;
    std::shared_ptr<IQVDelegate<TFilterRowsEvent>> FilterRowsEvent() { return FFilterRowsEvent; }
    std::shared_ptr<IQVDelegate<TNotifyEvent>> ListaGridaChangeEvent() { return FListaGridaChangeEvent; }
    std::shared_ptr<IQVDelegate<TColumnEvent>> ColumnOnOffEvent() { return FColumnOnOffEvent; }

    // How many times the view was built (tests, benchmarks).
    int LicznikOdswiezen() const { return FLicznikOdswiezen; }

protected:
    // The sort text assigned while loading, once the columns exist (the
    // layout's; none here).
    virtual void ZastosujSortowanieZLadowania() {}
    // Lets go of the source list, the display list and the selection; a
    // fault on the way is logged (with the grid's name), never raised.
    void ZwolnijListy(const QString& p_Nazwa);
    // Inside a catch: the exception caught goes to the log, with the grid's
    // name and ":" in front; nothing leaves.
    static void ZalogujWyjatek(const QString& p_Nazwa) noexcept;
    // RowCount from the display list: one empty data row when it is empty.
    void UstawLiczbeWierszy();
    // A stable sort of rows by the sort columns.
    void Posortuj(std::vector<TObiektBazowy*>& p_Wiersze);
    void SortujWierszeGrup();
    void PoszerzPierwszaKolumne();
    void UstawStopke(bool& p_Pole, bool p_Value);
    // A filter is set that the refresh must ask.
    bool JestFiltr();
    void OdswiezanieDomyslne();
    void OdswiezWgGrupowania();
    void OdswiezDispListeGrup();
    void OdswiezPosortowGrup();
    void UstawWysokosciWierszy();
    // Rows of all groups in group order.
    void WierszeGrup(TListaBazowa* p_Lista) const;
    // The header of the group the current line belongs to.
    TGrupaWierszy* GrupaBiezacejLinii() const;
    bool SzukajPoKolei(const TListaBazowa* p_Lista, const Variant& p_Value, int p_ColIndex, bool p_Anywhere,
                       TObiektBazowy* p_SuggestedItem, TObiektBazowy*& p_Wynik);
    bool SzukajBinarnie(const Variant& p_Value, TQVLGColumn* p_Col, TObiektBazowy* p_SuggestedItem,
                        TObiektBazowy*& p_Wynik, bool& p_Wykonano);
    // Shows the row found (opening its groups).
    void PokazZnaleziony(TObiektBazowy* p_Obj);

    bool FFiltered = false;
    bool FGroupBarVisible = false;
    bool FShowSumTitles = true;
    bool FPokazIleRekordow = false;
    bool FBylyDefAgregaty = false;
    // The column ends are being rebuilt from the columns.
    bool FTrwaBudowaKolumn = false;
    bool FTrwaRefreshView = false;
    bool FNeedsViewRefresh = false;
    bool FTrwaRefreshSorting = false;
    bool FTrwaRefreshGrouping = false;
    bool FTrwaRefreshAggregates = false;
    bool FNeedsAggregRefresh = false;
    // The end of loading is applying what was held.
    bool FKonczyLadowanie = false;
    // Summaries (and fitting to them) asked for while loading.
    bool FSumyPoLadowaniu = false;
    bool FDopasujPoLadowaniu = false;
    int FLicznikOdswiezen = 0;
    std::unique_ptr<StatusPanelModel> FPanel;
    TQVDelegate<TFilterRowsEvent> FFilterRowsEvent;
    TQVDelegate<TNotifyEvent> FListaGridaChangeEvent;
    TQVDelegate<TColumnEvent> FColumnOnOffEvent;
};

}  // namespace qv
