// TQVListGrid: the list grid control. The pixel grid control gives it its
// geometry, keys and mouse; the core (QVListaGridRdzen.h) decides the
// display list, the refresh, finding rows and the summaries; this class
// paints the cells through the list grid's painter and shows the status
// panel (TQVPanelLiczbaRek) under the rows.
#pragma once

#include "QVListaGridZachowanie.h"
#include "QVPixelGrid.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

class TQVListGrid;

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

private:
    void RysujStopke(QPainter& p, int p_Top, TWierszSum* p_Wiersz);
    TQVListGrid* FGrid;
};

class TQVListGrid : public TQVSpecGrid, public qv::ListGridBehaviour {
    Q_OBJECT
public:
    explicit TQVListGrid(TComponent* AOwner, TControl* AParent = nullptr);
    ~TQVListGrid() override;

    using qv::ListGridCore::RefreshView;
    using TQVSpecGrid::GetColor;
    using TQVSpecGrid::OnResize;
    using TQVSpecGrid::SetColor;

    TObject* Sender() override { return this; }
    QString GridName() const override { return GetName(); }
    QStringList GridOwnerNames() const override;
    bool Showing() const override { return isVisible(); }
    void Repaint() override { Invalidate(); }
    bool FormActive() const override;

    void DefCellColors(int p_Col, int p_Row, TCellState p_State) override;
    void DefDrawCell(int p_Col, int p_Row, const TRect& p_Rect, TCellState p_State, bool p_FillCels) override;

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

protected:
    // The user's OnKeyDown, then the list grid's keys, then the pixel grid's.
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyPress(QChar& Key) override;
    void Resize() override;
    void DoEnter() override;
    void DoExit() override;

private:
    void UlozPanel();
    QPointer<TQVPanelLiczbaRek> FPnlLiczbaRek;
    QTimer* FSearchTimer = nullptr;
    // The list grid took the last key-down: its character is not typed.
    bool FKlawiszWziety = false;
    int FWysokoscPanelu = 0;
};
