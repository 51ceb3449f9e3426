// The list grid's mouse and groups without a display: what lies under the
// pointer (group bar, header, footer, cells), sorting by a header click,
// dragging headers into the group bar and grouping buttons out of it, join
// boxes, the group glyphs, check boxes, double clicks, opening and closing
// groups and the cursors; the group bar's button layout and the hint on
// removing a grouping (its time on qv::Clock()).
//
// The list grid control derives from this class and from the pixel grid
// control; its mouse events and the pixel grid's hooks (CanSelect,
// CanMoveCols, InsertTipRect, FixedCellClick, CellDblClick) call the
// functions below, which drive the pixel grid's own mouse through the
// geometry. Tests drive them the same way with a grid without a display.
#pragma once

#include "QVListaGridZachowanie.h"

#include <cstdint>

using TGroupDblClickEvent = std::function<void(TObject* Sender, int p_Col, int p_Row)>;
using TCanSortColEvent = std::function<bool(TObject* Sender, int p_Col)>;
using TCanGroupByColEvent = std::function<bool(TObject* Sender, int p_ColIndex)>;

namespace qv {

// The colours of the group bar and of grouped rows.
constexpr TColor clGrBar = 0x8D8D8D;          // the bar's background
constexpr TColor clGrBarText = 0xE0E0E0;      // the bar's texts
constexpr TColor clGrJoinFill1 = 0xEAD999;    // #99D9EA
constexpr TColor clGrJoinLine1 = 0xD19A70;    // #709AD1
constexpr TColor clGrJoinFill2 = 0xBCF9D3;    // #D3F9BC
constexpr TColor clGrJoinLine2 = 0x1DE6A8;    // #A8E61D
constexpr TColor clGrIndent = 0xF7EBE7;       // #E7EBF7: indentation, group header
constexpr TColor clGrSelected = 0xC0DCC0;     // a group with selected rows
constexpr TColor clGrText = 0x9B8180;         // #80819B
constexpr TColor clGrCurSelected = 0x404000;  // #004040: current, selected, focused
constexpr TColor clGrSumHighlight = 0x008000;
constexpr TColor clGrSumHighlightText = 0x5C9C5C;
constexpr TColor clGrFooterA = 0xF7F7F7;
constexpr TColor clGrFooterB = 0xE8E8E8;
constexpr TColor clGrFooterHighA = 0x7BBB7B;
constexpr TColor clGrFooterHighB = 0x74B474;

// The cursors of the grid's mouse by the shared cursor table's numbers.
enum class KursorMyszy { Domyslny = 0, Raczka = 1, Chwyt = 2, Palec = 4, Zakaz = 6, Usun = 7 };

// The glyph of a group header in a cell rectangle (inclusive), for a
// picture w × h.
TRect ObszarWezlaGrupy(const TRect& p_Komorka, int p_W, int p_H);

// Where a dragged rectangle with this horizontal centre drops among the bar's
// buttons: the number of buttons whose centre lies left of it. With a button
// dragged from p_Skad (−1: a header), a drop right before or after itself
// changes nothing (false).
bool PozycjaWPrzyciskach(const std::vector<TRect>& p_Przyciski, int p_SrodekX, int p_Skad, int& p_D);

// The insert tip among the bar's buttons for an insert position D: a
// zero-width rectangle (inclusive) from the buttons' top to their bottom.
TRect TipWPrzyciskach(const std::vector<TRect>& p_Przyciski, int p_D);

// The join flags after a grouping button dragged from W is dropped at D
// (0..n, a position that changes something): the new flags in the old
// order; the caller then moves W to D − 1 (when W < D) or D.
std::vector<bool> FlagiPoUpuszczeniu(std::vector<bool> p_Flagi, int p_W, int p_D);

// The check box's next value: no value → true; with grayed allowed true →
// false → no value; else the value negated. (Null: no value.)
Variant NastepnaWartoscPola(const Variant& p_Wartosc, bool p_AllowGrayed);

// The ungroup hint's text for the room it has (fake-measurable): the long
// text on one line, else wrapped under 30 pixels, else the short text
// wrapped under 30 pixels; none (empty) when nothing fits.
struct TekstInfo {
    QString Tekst;
    bool Zawijany = false;
};
TekstInfo WybierzTekstInfo(int p_IleKolumn, int p_Szer, const TFont& p_Font);
// The height of a text wrapped at word boundaries into lines of p_Szer.
int WysokoscZawinietego(const QString& p_Tekst, int p_Szer, const TFont& p_Font);

class ListGridMouse : public ListGridBehaviour {
public:
    explicit ListGridMouse(SpecGridModel& p_Geometry);
    ~ListGridMouse() override;

    // ---- what lies under the pointer (at every press and move)
    bool UstalKliknietyObszar(int x, int y);
    int KliknietaKol() const { return FKliknietaKol; }
    int KliknietyWiersz() const { return FKliknietyWiersz; }
    TClickedArea KliknietyObszar() const { return FObszar; }
    // The footer or sum row pressed (held by registered reference: a
    // regrouping that frees it leaves none).
    TStopka* KliknietaStopka() const;
    // The next context menu was asked for by the mouse (a key-down resets it).
    bool PopupMyszka = false;
    // A sum of the status panel was pressed: that column and sum row stand
    // for the footer pressed in the rows.
    void UstawKliknietaStopke(int p_Kol, TStopka* p_Stopka);
    // The menu for the last request: 0 the grid's, 1 the header's, 2 the
    // footer's (with no valid pressed column: none, −1).
    int KtoreMenu() const;

    // ---- glyphs and check boxes
    // The glyph of the group header in grid row p_Row (client coordinates).
    TRect ObszarWezlaWiersza(int p_Row, TGrupaWierszy* p_Grupa) const;
    bool TrafionoWezelGrupy(int p_X, int p_Y, TGrupaWierszy*& p_Grupa) const;
    // The pressed cell's icon lies under (x, y).
    bool MyszNadIkona(int p_Col, int p_Row, int p_X, int p_Y);
    void PrzelaczPoleLogiczne(TQVLGColumn* p_Kol, int p_Row, TObiektBazowy* p_Obj, int16_t p_NrPola);

    // ---- the mouse (the control calls these from its events)
    void ListMouseDown(TGridButton p_Button, TShiftState p_Shift, int x, int y);
    void ListMouseMove(TShiftState p_Shift, int x, int y);
    void ListMouseUp(TGridButton p_Button, TShiftState p_Shift, int x, int y);
    // The pixel grid's hooks: the control's overrides answer with these.
    bool ListCanSelect(int p_Col, int p_Row, bool p_PixelAnswer) const;
    bool ListCanMoveCols(bool p_PixelAnswer) const;
    // False: the pixel grid's rule holds (the rectangle untouched).
    bool ListInsertTipRect(TRect& p_Rect);
    void ListFixedCellClick(int p_Col, int p_Row, TGridButton p_Button, TShiftState p_Shift);
    // False: the pixel grid's handling follows.
    bool ListCellDblClick(int p_Col, int p_Row);
    // The empty-summary cell under the pointer (none: −1).
    int KolPodKursorem() const { return FColUnderCursor; }
    int WierszPodKursorem() const { return FRowUnderCursor; }
    // A grouping button is being dragged (its column), a join box pressed.
    TQVLGColumn* PrzesuwanaKolumna() const { return FMovingCol; }

    bool PozycjaUpuszczeniaWGrupach(int& p_D) const;
    bool MoznaGrupowacWgKolumny(TQVLGColumn* p_Col) const override;
    bool MoznaGrupowacWgKolumny(int p_ColIndex) const;
    KursorMyszy KursorPrzeciagania() const;

    // ---- opening and closing groups
    void PrzelaczBiezacaGrupe(bool p_ZPodgrupami);
    bool DajPoprzGrupe(int& p_Row, TGrupaWierszy* p_Grupa) const;
    bool IdzDoPoprzGrupy(TGrupaWierszy* p_Grupa);
    void ZwinBiezaca() override;
    void ZwinWszystkie() override;
    void RozwinWszystkie() override;
    bool KlawiszGrupy(uint16_t p_Key, TShiftState p_Shift) override;
    // A regrouping restarts the ungroup hint.
    void RefreshGrouping() override;

    // ---- the group bar
    static constexpr int WysokoscPaska = 30;
    // Lays the buttons and join boxes out when the grouping says they are
    // stale.
    void UlozPrzyciskiGrup();
    std::vector<TRect> PrzyciskiGrup() const;

    // ---- the ungroup hint: 66 ticks of 75 ms, fading in the last 10
    static constexpr int TikiInfo = 66;
    static constexpr int TikInfoMs = 75;
    void StartInfoOPogrupowaniu();
    // The timer's tick: the counter from the clock; false when it ended.
    bool TikInfo();
    int LicznikInfo() const { return FLicznikInfo; }
    // The hint's text colour now.
    TColor KolorInfo() const;
    // After the user first dragged a grouping out of the bar: never again
    // in this process.
    static bool InfoWylaczone();
    static void UstawInfoWylaczone(bool p_Wylaczone);
    // Where the hint stands: from the last button's right edge + 20 to the
    // client width − 10.
    TRect ObszarInfo() const;

    // ---- events
    TGroupDblClickEvent OnGroupDblClick;
    TCanSortColEvent OnCanSortCol;
    TCanGroupByColEvent OnCanGroupByCol;

    // ---- host hooks (defaults: nothing)
    virtual void StartInfoTimer(bool /*p_Biegnie*/) {}
    virtual void InvalidateGroupBarRect(const TRect& /*p_Rect*/) {}
    // The glyph picture's size.
    virtual int SzerWezla() const;
    virtual int WysWezla() const;
    // The join box picture's width.
    virtual int SzerJoinBoxa() const;

protected:
    void UstawKursor(KursorMyszy p_Kursor);
    void UpuscPrzyciskGrupy();
    void PrzelaczPudelkoPolaczenia();
    void UpuscNaglowek();
    TGrupaWierszy* GrupaWiersza(int p_Row) const;
    TGrupaWierszy* RodzicGrupy(TGrupaWierszy* p_Grupa) const;
    void PrzebudujIPrzewin(TObiektBazowy* p_Item, int p_Y);

    int FKliknietaKol = -1;
    int FKliknietyWiersz = -1;
    TClickedArea FObszar = TClickedArea::caNone;
    qv::Wlasny<TListaRefObiektow> FKliknieta;
    TQVLGColumn* FMovingCol = nullptr;
    // The column whose join box was pressed.
    TQVLGColumn* FClickedJoinBox = nullptr;
    bool FAllJoinBoxes = false;
    int FColUnderCursor = -1;
    int FRowUnderCursor = -1;
    bool FBylDblClick = false;
    TShiftState FShiftNacisku = 0;
    TClickedArea FObszarNacisku = TClickedArea::caNone;
    KursorMyszy FKursor = KursorMyszy::Domyslny;
    int FLicznikInfo = 0;
    uint64_t FStartInfo = 0;
};

}  // namespace qv
