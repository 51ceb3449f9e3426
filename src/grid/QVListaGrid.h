// TQVListGrid: the list grid control. The pixel grid control gives it its
// geometry, keys and mouse; the core (QVListaGridRdzen.h) decides the
// display list, the refresh, finding rows and the summaries; this class
// paints the cells through the list grid's painter and shows the status
// panel (TQVPanelLiczbaRek) under the rows.
#pragma once

#include "QVListaGridMysz.h"
#include "QVPixelGrid.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

class TQVListGrid;
class TPopupMenu;
class TMenuItem;

// The owner draws the status area of the panel under the rows (its canvas
// has a solid brush in the panel's colour and the grid's font).
using TDrawStatusEvent = std::function<void(TObject* Sender, TCanvas& p_Canvas, TRect p_Rect)>;

// The status panel: the row count, the sort description and the row-limit
// notice on its status line, then the selected rows' sums and the table's.
class TQVPanelLiczbaRek : public QWidget {
    Q_OBJECT
public:
    explicit TQVPanelLiczbaRek(TQVListGrid* p_Grid);
    TQVListGrid* Grid() const { return FGrid; }
    // The sum row a footer line shows, top down (none: the line is empty).
    TWierszSum* WierszSumLinii(int p_Linia) const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    // A right click on a sum opens the grid's footer menu for that column.
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void RysujStopke(TCanvas& c, int p_Top, TWierszSum* p_Wiersz, int p_Podswietlona);
    TQVListGrid* FGrid;
};

class TQVListGrid : public TQVSpecGrid, public qv::ListGridMouse {
    Q_OBJECT
public:
    explicit TQVListGrid(TComponent* AOwner, TControl* AParent = nullptr);
    ~TQVListGrid() override;

    using qv::ListGridCore::RefreshView;
    using TQVSpecGrid::OnResize;

    // The control owns the colour and the font: the grid's decisions read
    // the control's, and a colour set either way is the control's.
    TColor GetColor() const override { return TControl::GetColor(); }
    void SetColor(TColor p_Color) override;
    TFont& Font() override { return TControl::Font(); }
    const TFont& Font() const { return TControl::Font(); }

    TObject* Sender() override { return this; }
    QString GridName() const override { return GetName(); }
    // The owner chain; when the window frees the grid (it has let go of it
    // by then), the chain the layout was read under.
    QStringList GridOwnerNames() const override;

    // The window has made the grid and everything it set on it: the end of
    // loading (the layout stores are read, the header menu is made).
    void Loaded() override;
    bool Showing() const override { return isVisible(); }
    void Repaint() override { Invalidate(); }
    bool FormActive() const override;

    void DefCellColors(int p_Col, int p_Row, TCellState p_State) override;
    void DefDrawCell(int p_Col, int p_Row, const TRect& p_Rect, TCellState p_State, bool p_FillCels) override;

    // ---- the pixel grid's notifications, handed to the column layout
    // (a width set by the user becomes the column's; the last column
    // follows every width change and resize; a move is noted)
    void SetColWidths(int p_Col, int p_Value) override;
    void ColResized(int p_Col) override;
    void ColMoved(int p_OldPos, int p_NewPos) override;

    // ---- hints: the cell under the pointer gives its hint (OnGetHint or
    // DefGetHint, from the grid's own hint); with no hint of its own and
    // NoParentHint the grid shows none of its parent's.
    bool GetNoParentHint() const { return FNoParentHint; }
    void SetNoParentHint(bool p_Value) { FNoParentHint = p_Value; }
    bool HidesParentHint() const override { return FNoParentHint && GetHint().isEmpty(); }
    // The hint for a point of the rows' area (client coordinates); empty
    // when the point shows none. p_Komorka: the cell it stands for.
    QString HintAt(int p_X, int p_Y, TRect& p_Komorka);
    // The layer's hint of a point: the cell's while it has one.
    bool HintAtPoint(const QPoint& p_Punkt, QString& p_Hint, QRect& p_Obszar) override;

    // ---- the status area of the panel: the owner's drawing, and the text
    // with icons drawn as the grid draws it.
    TDrawStatusEvent OnDrawStatus;
    void DefDrawStatus(TCanvas& p_Canvas, const TRect& p_Rect, const QString& p_Status,
                       const TQVListGridIconList& p_Icons, TIconPosition p_IconPos);

    TQVPanelLiczbaRek* PnlLiczbaRek() const { return FPnlLiczbaRek; }
    // The panel's status rectangle; empty without a panel.
    TRect DajObszarStatusu() const;
    void InvalidateStatus();
    void InvalidateGroupBar();

    // ---- host hooks of the core
    void Beep() override;
    void KursorKlepsydry(bool p_Pokaz) override;
    void UstawPanelStatusu(int p_Wysokosc) override;
    void OdswiezPanelStatusu() override;
    void DoResize() override;
    void PlayNotification() override;
    void StartHighlightTimer(int p_Ms) override;
    void SetStartX(int p_Value) override;
    void UpdateScrollRange() override;
    void StartSearchTimer() override;
    void StopSearchTimer() override;
    void CellSelected(int p_OldCol, int p_OldRow) override;
    // The column chooser window (OknoWybierzKol.cpp).
    bool ChooseColumns(const QString& p_Caption, TStrings* p_Selected, TStrings* p_Available, TStrings* p_FixedOrder,
                       bool p_GroupingCols) override;

    // ---- the mouse: the list grid's answers to the pixel grid's hooks
    bool CanSelect(int p_Col, int p_Row) override;
    bool CanMoveCols() override;
    void InsertTipRect(TRect& p_Rect) override;
    void FixedCellClick(int p_Col, int p_Row, TGridButton p_Button, TShiftState p_Shift) override;
    void CellDblClick(int p_Col, int p_Row) override;
    void StartInfoTimer(bool p_Biegnie) override;
    void InvalidateGroupBarRect(const TRect& p_Rect) override { InvalidateRect(p_Rect); }

    // ---- pop-up menus: the header's, the footer's and the grid's (the
    // owner's PopupMenu when set, else one the grid makes); each made once
    // and brought up to date as it opens.
    TPopupMenu* GetPopupMenu() const { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* p_Menu);
    TPopupMenu* DajMenuKolumn();
    TPopupMenu* DajMenuStopki();
    TPopupMenu* DajMenuGrida();
    // The menu for the last request (by the mouse over a header, a footer
    // or the rows; by the keyboard: the grid's), its items up to date.
    TPopupMenu* DajMenuPodreczne();
    // A key that is the shortcut of a shown, enabled item of the grid's
    // menu runs that item.
    bool SkrotMenu(uint16_t p_Key, TShiftState p_Shift);

    // The summary boxes of a sum row whose line starts at p_Top, the footer
    // starting at p_Left (the columns' x as in the rows); the column
    // p_Podswietlona (−1: none) is under the pointer. The rows and the status
    // panel paint their sums with it.
    void RysujSumyWiersza(TCanvas& c, TWierszSum* p_Wiersz, int p_Top, int p_Left, int p_Podswietlona);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Paint() override;
    void DrawCell(int p_Col, int p_Row, const TRect& p_Rect, TCellState p_State) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    // The user's OnKeyDown, then the list grid's keys, then the pixel grid's.
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyPress(QChar& Key) override;
    void Resize() override;
    void DoEnter() override;
    void DoExit() override;
    // The focus as the user sees it, also when the window is activated or
    // left: the current row is painted focused while the grid has it.
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    // The control's colour and font reach the cells' default colours and
    // the measuring font.
    void changeEvent(QEvent* e) override;
    bool viewportEvent(QEvent* e) override;

private:
    void UlozPanel();
    void RysujPasekGrup();
    void RysujWierszGrupowany(int p_Row, TObiektBazowy* p_Obj);
    void RysujStopkeWiersza(int p_Row, TStopka* p_Stopka, int p_Left);
    void RysujLinieDrzewa(int p_Top, int p_Bottom, int p_Poziomy);
    TPopupMenu* FPopupMenu = nullptr;
    TPopupMenu* FPopupGrida = nullptr;
    TPopupMenu* FMenuKolumn = nullptr;
    TPopupMenu* FMenuStopki = nullptr;
    QTimer* FInfoTimer = nullptr;
    // What the present paint pass knows of the grouped rows drawn so far.
    int FRysWiersz = -1;
    int FRysWciecie = 0;
    TGrupaWierszy* FRysGrupa = nullptr;
    QPointer<TQVPanelLiczbaRek> FPnlLiczbaRek;
    QTimer* FSearchTimer = nullptr;
    // The list grid took the last key-down: its character is not typed.
    bool FKlawiszWziety = false;
    int FWysokoscPanelu = 0;
    bool FNoParentHint = false;
    // Made while its window (or frame) was being made: the window's end of
    // loading is the grid's.
    bool FWOknie = false;
    // The owner chain when the layout was read.
    QStringList FWlasciciele;
};
