// The list grid's behaviour without a display: the selection and the
// incremental search, the row commands, the clipboard text and the states of
// its three pop-up menus, the layout texts with their process-wide stores,
// and the column layout (hiding, showing, choosing, fitting, icons, the last
// column against the right edge).
//
// The grid control derives from this class (as it would from
// qv::ListGridModel). What belongs to the control or to the grid's core
// (the current row's object, the view refresh, the search itself, prompts,
// the clipboard, the chooser window, the cursor) is reached through virtual
// functions whose defaults serve a grid without a display.
#pragma once

#include "QVDelegates.h"
#include "QVFunGUI.h"
#include "QVListaGridRdzen.h"

#include <cstdint>
#include <optional>
#include <vector>

using TBeforeSelChangeEvent = std::function<void(TObject* Sender, int p_DispListItem, bool& p_Selected)>;
using TMoznaDoSchowkaEvent = std::function<void(TObject* Sender, bool& p_Mozna, bool p_BiezCelka)>;
using TGetIconEvent = std::function<bool(TObject* Sender, int p_ColIndex, int p_Row, TObiektBazowy* p_Item,
                                         TQVListGridIconList& p_Icons, TIconPosition& p_IconPos)>;
using TCalcCellWidthEvent = std::function<int(TObject* Sender, int p_ColIndex, int p_Row, TObiektBazowy* p_Item)>;
using TBeforeColsChoosingEvent =
    std::function<void(TObject* Sender, TStrings* p_Selected, TStrings* p_Available, bool p_GroupingCols)>;
using TFunWykonaj = std::function<bool(TObiektBazowy* p_Obiekt)>;

namespace qv {

// ---- the incremental search text: typed characters collect until the
// search timer runs out (800 ms after the last key, on qv::Clock()).
class SearchBuffer {
public:
    static constexpr int TimeoutMs = 800;
    // A typed character: above 31 is appended, Backspace (8) takes the last
    // one off; both (re)start the timer. Other characters: false, nothing.
    bool Key(QChar p_Znak);
    const QString& Text() const { return FText; }
    bool Running() const { return FRunning; }
    // The timer ran out (the grid's timer asks at its tick).
    bool Due() const;
    uint64_t Deadline() const { return FDeadline; }
    // Ends the search: the text to look for (empty: nothing to look for);
    // the buffer is empty and the timer stopped afterwards.
    QString Take();
    void Clear();

private:
    QString FText;
    bool FRunning = false;
    uint64_t FDeadline = 0;
};

// ---- the states of the pop-up menus' items, worked out from the grid's
// state by pure functions.
struct MenuItemState {
    QString Suffix;
    QString Caption;
    QString ShortCut;
    bool Separator = false;  // a separator line stands before the item
    bool Visible = false;
    bool Enabled = true;
    bool Checked = false;
    bool Default = false;
    // Sub-menu items: the suffix of their sub-menu.
    QString Parent;
};

struct HeaderMenuInput {
    TQVLGOptions LGOptions = 0;
    TQVSpecGridOptions GridOptions = 0;
    bool ValidColumn = false;  // a column was pressed
    bool OnHeaderRow = false;  // the press was on the header row
    TQVLGSortType SortType = stNotSorted;
    bool SortLocked = false;
    bool ColumnGroups = false;  // the column groups already
    bool CanGroup = false;      // the column may be grouped
    bool GroupBarVisible = false;
    bool Footer = false;
    bool GroupFooters = false;
    bool AlwaysFooters = false;
};
std::vector<MenuItemState> HeaderMenuState(const HeaderMenuInput& p_In);

struct FooterMenuInput {
    bool ValidColumn = false;
    TQVLGSummaryType Kind = suNone;
    TQVLGSummaryTypes Available = 0;  // the kinds the column offers
    bool ShowSumTitles = true;
};
std::vector<MenuItemState> FooterMenuState(const FooterMenuInput& p_In);

struct GridMenuInput {
    TQVLGOptions LGOptions = 0;
    bool Grouped = false;
    bool CurrentItemNotTopGroup = false;  // a current item other than a top-level group header
    bool SomeGroupOpen = false;
    bool SomeGroupClosed = false;
    bool HasDisplayList = false;
    bool DisplayListEmpty = true;
    int RecordCount = 0;  // IleRekordow
    int SelectedCount = 0;
    bool GroupWhollySelected = false;
    bool GroupHasSelected = false;
};
std::vector<MenuItemState> GridMenuState(const GridMenuInput& p_In);

// The item of a state list with that suffix (none: nullptr).
const MenuItemState* FindMenuItem(const std::vector<MenuItemState>& p_Items, const QString& p_Suffix);

// ---- clipboard text helpers
// A cell's text for the clipboard: the separator's occurrences become
// blanks; quoted (inner quotes doubled) when asked and the text holds CR,
// LF, a double quote or the separator's first character.
QString TekstKomorkiDoSchowka(const QString& p_Tekst, const QString& p_Separator, bool p_Cytuj);
// Reads a clipboard text back into rows of cells (quoted cells may hold the
// separator, line breaks and doubled quotes), as a spreadsheet reads it.
std::vector<QStringList> CzytajTekstSchowka(const QString& p_Tekst, QChar p_Separator);

// ---- the layout stores: four process-wide maps from a grid's key to a
// layout text, in memory only. Made on first use or by
// InicjujQVListaGrid; after FinalizujQVListaGrid they are gone and reads
// answer '' while writes do nothing (a grid freed during the program's
// ending saves nothing).
enum class LayoutStore { Columns, Sorting, Grouping, Summary };
QString LayoutStoreRead(LayoutStore p_Store, const QString& p_Key);
// An empty value removes the entry.
void LayoutStoreWrite(LayoutStore p_Store, const QString& p_Key, const QString& p_Value);
void LayoutStoresClear();
// Tests: called before every write (none: nothing); it may raise, as a
// store that fails does.
using LayoutStoreWriteHook = std::function<void(LayoutStore p_Store, const QString& p_Key)>;
void SetLayoutStoreWriteHook(LayoutStoreWriteHook p_Hook);

// The columns of a list as plain pointers, in the collection's order.
inline std::vector<TQVLGColumn*> Kolumny(const TQVLGColumnList& p_Lista)
{
    std::vector<TQVLGColumn*> w;
    w.reserve(static_cast<std::size_t>(p_Lista.Count()));
    for (int i = 0; i < p_Lista.Count(); ++i) w.push_back(p_Lista[i]);
    return w;
}

// One item of the column chooser's lists: its display name with the column
// (the column rides in the string list's object slot).
TObject* ColumnAsObject(TQVLGColumn* p_Col);
TQVLGColumn* ObjectAsColumn(TObject* p_Obj);

class ListGridBehaviour : public ListGridCore {
public:
    explicit ListGridBehaviour(SpecGridModel& p_Geometry);
    ~ListGridBehaviour() override;

    // ================= what the control gives (defaults for a grid
    // without a display)
    virtual void SetClipboardText(const QString& p_Tekst);
    virtual QString GetFormCaption() const { return FFormCaption; }
    virtual void SetFormCaption(const QString& p_Caption) { FFormCaption = p_Caption; }
    // The command dialog of the copy: the answer of the chosen command.
    virtual TModalResult CommandDialog(const QString& p_Caption, const QString& p_Text, const QStringList& p_Captions,
                                       const std::vector<TModalResult>& p_Results);
    // The column chooser window: true when the user confirmed; the chosen
    // columns are left in p_Selected in the chosen order. The table's
    // chooser needs one column at least, the grouping one none.
    virtual bool ChooseColumns(const QString& /*p_Caption*/, TStrings* /*p_Selected*/, TStrings* /*p_Available*/,
                               TStrings* /*p_FixedOrder*/, bool /*p_GroupingCols*/)
    {
        return false;
    }
    virtual void StartSearchTimer() {}
    virtual void StopSearchTimer() {}
    // The header cell of a column is repainted (the search text shows there).
    void InvalidateHeaderOf(int p_DisplayPos);

    bool BlokadaZmianySort = false;
    QString ConfigGUID;
    // The grid's name and its owner chain, the nearest first (the
    // application object is not in it); the control answers its own.
    virtual QString GridName() const { return Name; }
    virtual QStringList GridOwnerNames() const { return OwnerNames; }
    QString Name;
    QStringList OwnerNames;
    bool TrwaZmianaPoWybKolumn = false;

    // ================= selection (with lgRowSelecting)
    bool TrwaZaznaczanie = false;
    bool TrwaDopasowanie = false;
    TBeforeSelChangeEvent BeforeSelChange;
    TNotifyEvent OnSelChange;

    bool GetObjectSelected(TObiektBazowy* p_Obiekt) const;
    void SetObjectSelected(TObiektBazowy* p_Obiekt, bool p_Selected);
    bool GetCurRowSelected() const;
    void SetCurRowSelected(bool p_Selected);
    void ToggleCurRow() { SetCurRowSelected(!GetCurRowSelected()); }
    // Grid rows, in either order.
    void ChangeSelection(int p_FromRow, int p_ToRow, bool p_Selected);
    // p_WGrupie none: the whole grid. False when the row-limit question
    // stopped it.
    bool ZaznaczWszystkie(TGrupaWierszy* p_WGrupie, bool p_Otworz);
    void AnulujWszystkie();
    bool DajBiezGrupe(TGrupaWierszy*& p_GW) const;
    bool CalaGrupaZaznaczona() const;
    bool SaZaznaczWGrupie() const;
    void ZaznaczGrupe();
    void AnulujGrupe();
    // Shift+PageUp / Shift+PageDown.
    void ZaznaczStrone(bool p_WGore);
    bool KolejnyZaznaczony(bool p_WGore);
    bool DajKolejnyWiersz(TObiektBazowy*& p_Wiersz, bool p_WGore);
    // The selection changed (the notification).
    void PoZmianieZaznaczenia() override;
    void SelectionChanged() override;
    // Columns with summaries fit their sums (they only grow).
    void FitColumnWithSums(TQVLGColumn* p_Col) override { DopasujKolumne(p_Col, true); }

    // ================= keys and the incremental search
    // A key pressed (after the user's OnKeyDown): true when the list grid
    // took it, false when the pixel grid's own handling follows.
    bool ListGridKeyDown(uint16_t p_Key, TShiftState p_Shift);
    // Left and Right on a group header and at the first column (the
    // groups' part of the core): true when taken.
    virtual bool KlawiszGrupy(uint16_t /*p_Key*/, TShiftState /*p_Shift*/) { return false; }
    // A character typed (after the control's OnKeyPress).
    void GridKeyPress(QChar p_Znak);
    // The last key-down the grid handled itself was the space bar.
    bool BylaSpacja = false;
    // The search timer's tick: ends the search when it is due.
    void SearchTimerTick();
    // Drops the search text (focus lost, current cell changed).
    void DropSearch(int p_OldCol);
    const SearchBuffer& Search() const { return FSearch; }
    // Mouse gestures: Shift+press on a data row from the previous row, and
    // a Ctrl+release.
    void ShiftClickSelect(int p_PrevRow, int p_NewRow);

    // ================= row commands
    bool EdytujBiezacyWiersz(bool p_Podglad);
    bool EdytujBiezacyWiersz(TObiektBazowy* p_ParamEdycji, bool p_Podglad);
    void OdswiezPoEdycji();
    void PodgladDanychBiezWiersza();
    bool UsunBiezacyWiersz(const QString& p_Pytanie);
    bool UsunBiezacyLubZaznaczone(const QString& p_CoUsunac, const QString& p_CoGdyWiele);
    bool PrzeniesBiezacyWyzej();
    bool PrzeniesBiezacyNizej();
    TListaWskObiektow* DajListeWybranych(TListaWskObiektow* p_Lista, bool p_DajBiezacyGdyBrakWybr);
    bool WykonajDlaWybranych(const TFunWykonaj& p_Func, bool p_DajBiezacyGdyBrakWybr);

    // ================= clipboard
    TMoznaDoSchowkaEvent OnMoznaDoSchowka;
    void KopiujDaneDoSchowka(bool p_BiezCelka);
    // Codes of p_KtoreWiersze: 0 the current cell, 1 the current row, 2 the
    // selected rows, 3 all rows. p_KopGdzie 0: TAB text, 2: ";" text.
    QString DaneDoSchowkaTekst(uint8_t p_KtoreWiersze, bool p_BezNazwKolumn = false,
                               const std::vector<int16_t>& p_NryKolumn = {}, uint8_t p_KopGdzie = 0,
                               bool p_ZNaglGrup = false, bool p_Jako1Wiersz = false, QString p_Separator = {});
    void DaneDoSchowka(uint8_t p_KtoreWiersze, bool p_BezNazwKolumn = false,
                       const std::vector<int16_t>& p_NryKolumn = {}, uint8_t p_KopGdzie = 0, bool p_ZNaglGrup = false,
                       bool p_Jako1Wiersz = false, const QString& p_Separator = {});
    QString OpisGrupyDoSchowka(int p_Row, TGrupaWierszy* p_Grupa, bool p_BezIlosci);

    // ================= menus: the states for the grid's present state
    // (the pressed column and whether the press was on the header row).
    std::vector<MenuItemState> StanMenuKolumn(int p_KliknietaKol, bool p_NaNaglowku);
    std::vector<MenuItemState> StanMenuStopki(int p_KliknietaKol);
    std::vector<MenuItemState> StanMenuGrida();
    // Runs the item of a menu (by suffix) on a column.
    void WykonajPozycjeMenuKolumn(const QString& p_Suffix, int p_KliknietaKol);
    void WykonajPozycjeMenuStopki(const QString& p_Suffix, int p_KliknietaKol, TObiektBazowy* p_KliknietaStopka);
    void WykonajPozycjeMenuGrida(const QString& p_Suffix);
    // Whether a column may be grouped, and the kinds it offers (the core's
    // answers; the defaults: any column but "*" and "#"; every kind).
    virtual bool MoznaGrupowacWgKolumny(TQVLGColumn* p_Col) const;
    // Group commands of the body menu (the core's).
    virtual void ZwinBiezaca() {}
    virtual void ZwinWszystkie() {}
    virtual void RozwinWszystkie() {}

    // ================= layout texts and stores
    QString GetColumnsConfig() const;
    void SetColumnsConfig(const QString& p_Konfig);
    QString GetSortingConfig() const;
    void SetSortingConfig(const QString& p_Konfig);
    QString GetGroupingConfig() const;
    void SetGroupingConfig(const QString& p_Konfig);
    QString GetSummaryConfig() const;
    void SetSummaryConfig(const QString& p_Konfig);
    bool UstawKonfigKolumn(const QString& p_Konfig);
    QString DajPrefiksKonfig() const;
    QString DajKluczKonfig(const QString& p_ID) const;
    QString GetColumnsData(const QString& p_ID) const;
    void SetColumnsData(const QString& p_ID, const QString& p_Wartosc);
    QString GetSortingData(const QString& p_ID) const;
    void SetSortingData(const QString& p_ID, const QString& p_Wartosc);
    QString GetGroupingData(const QString& p_ID) const;
    void SetGroupingData(const QString& p_ID, const QString& p_Wartosc);
    QString GetSummaryData(const QString& p_ID) const;
    void SetSummaryData(const QString& p_ID, const QString& p_Wartosc);
    bool LoadColumnsConfig(const QString& p_ID, bool p_UstawGdyBrakKonf);
    void SaveColumnsConfig(const QString& p_ID);
    void LoadSortingConfig(const QString& p_ID);
    void SaveSortingConfig(const QString& p_ID);
    void LoadGroupingConfig(const QString& p_ID);
    void SaveGroupingConfig(const QString& p_ID);
    void LoadSummaryConfig(const QString& p_ID);
    void SaveSummaryConfig(const QString& p_ID);
    void LoadAllConfigs(const QString& p_ID) override;
    void SaveAllConfigs(const QString& p_ID) override;
    void PrzywrocDefKolumny(bool p_ZPopupMenu);
    QString DefColumnsConfig;
    QString DefSortingConfig;
    // A sort text assigned while loading (applied at the end of loading).
    std::optional<QString> TempSortingConfig;

    // ================= column layout
    void UkryjKolumne(TQVLGColumn* p_Kol);
    void UkryjKolumnePola(const QString& p_NazwaPola);
    void PokazKolumnePola(const QString& p_NazwaPola, int p_NaPozycji = -1);
    void UstawWidocznoscKolumnyPola(const QString& p_NazwaPola, bool p_Widoczna);
    bool KolumnaPolaWidoczna(const QString& p_NazwaPola) const;
    // Field names (strings) or field numbers of p_Klasa (or of the source
    // list's element class).
    bool KtorasKolumnaWidoczna(const TArrayOfConst& p_Kolumny, const TKlasaPola* p_Klasa);
    void UstawHiddenKolumnyPola(const QString& p_NazwaPola, bool p_Hidden);
    bool WybierzKolTabelki();
    bool WybierzKolGrupowania();
    void DopasujKolumne(TQVLGColumn* p_Kolumna, bool p_WgAgregatu);
    void DopasujKolumny(bool p_WgAgregatu);
    // At most this many data rows are measured when fitting (evenly spread
    // over a longer list; the first and the last always among them).
    static constexpr int MaxFitRows = 2000;
    int WyznaczMinSzer(TQVLGColumn* p_Kolumna, bool p_WgAgregatu);
    int DefCalcCellWidth(int p_ColIndex, int p_Row, TObiektBazowy* p_Item);
    bool DefGetIcon(int p_ColIndex, int p_Row, TObiektBazowy* p_Item, TQVListGridIconList& p_Icons,
                    TIconPosition& p_IconPos) override;
    static int DefGetIconWidth(const TQVListGridIconList& p_Icons, TIconPosition p_IconPos);
    static int DefGetIconHeight(const TQVListGridIconList& p_Icons);
    void WyrownajDoPrawej();
    // A column was shown or hidden (its Visible setter, by code, the header
    // menu, a header dragged below the rows or the chooser): OnColumnOnOff,
    // every ColumnOnOffEvent handler, the column's summaries, the group
    // indent, then AfterGridColsChange (not while the chooser's answer is
    // applied).
    void ColumnOnOff(int p_ColIndex) override { PoWlaczeniuKolumny(p_ColIndex); }
    void PoWlaczeniuKolumny(int p_ColIndex);
    TColumnEvent OnColumnOnOff;
    // The reactions to the pixel grid (the control's overrides call them).
    void PoZmianieSzerKolumny(int p_Col, int p_Value);
    void PoZmianieRozmiaruKolumny();
    void PoPrzesunieciuKolumny(int p_Old, int p_New);
    int WciecieGrup() const;
    int PierwszaWidocznaPozycja() const;
    // A column was moved by dragging during the present press.
    bool FColMoved = false;
    TGetIconEvent OnGetIcon;
    TCalcCellWidthEvent OnCalcCellWidth;
    TBeforeColsChoosingEvent BeforeColsChoosing;
    TAfterColsChoosingEvent AfterColsChoosing;
    TQVDelegate<TAfterColsChoosingEvent> FAfterColsChoosingEvent;
    TNotifyEvent AfterGridColsChange;

protected:
    void ZastosujSortowanieZLadowania() override;
    // One row's selection (display index p_Idx).
    void UstawZaznaczenieObiektu(TObiektBazowy* p_Obiekt, int p_Idx, bool p_Selected);
    void OdswiezZaznaczenieGrup(int p_Row);
    // The objects in the order of the grid (the group tree when grouped).
    void ObiektyWKolejnosci(TListaWskObiektow& p_Lista) const;
    // Where the current object stands in that order (p_WGore tells which
    // side of a group header's first object).
    int32_t PozycjaBiezacego(const TListaWskObiektow& p_Kolejnosc, bool p_WGore) const;
    bool ZapytajOLimit();
    QString TekstKomorkiKopii(int p_ColIndex, int p_Row, const QString& p_Separator, bool p_Cytuj);
    QString IkonaZamiastTekstu(int p_ColIndex, int p_Row);
    QString DajTekstWierszaDoSchowka(int p_Row, const std::vector<int>& p_Kolumny, const QString& p_Separator,
                                     bool p_Cytuj);

    SearchBuffer FSearch;
    QString FFormCaption;
};

}  // namespace qv

// The unit's start and end: the layout stores are made and freed.
void InicjujQVListaGrid();
void FinalizujQVListaGrid();
