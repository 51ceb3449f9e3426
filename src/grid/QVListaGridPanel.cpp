/*
 * Decides what the panel under the grid shows and what the pointer means there, reading the grid's
 * options, selection and column order but drawing nothing. Label texts and visibility are set from
 * outside; UstawNapisy then measures and places them, and the status area is computed from those
 * positions, so it must run first after a change. Pointer moves go through Ruch, which remembers
 * the column and footer found by KolumnaPodKursorem.
 */
#include "QVListaGridPanel.h"

namespace qv {

const QString StatusPanelModel::TekstPodpowiedzi = QStringLiteral(
    "Prawym przyciskiem myszy włączysz tu podsumowania wybranych kolumn");

StatusPanelModel::StatusPanelModel(ListGridModel& p_Grid) : FGrid(p_Grid)
{
    Labels[LiczbaWierszy] = {QStringLiteral("Ile wierszy: "), clGreen, fsBold, true};
    Labels[OdswiezIleRek] = {QString(), clBlue, 0, true};
    Labels[PokazInfoOWiecej] = {QStringLiteral("Ograniczenie"), clGreen, 0, false};
    Labels[PokazWszystkie] = {QStringLiteral("pokaż wszystkie"), clBlue, fsUnderline, false};
    Labels[Sortowanie] = {QStringLiteral("Sortowanie:"), clGreen, fsBold, false};
    Labels[SortKolumny] = {QString(), clBlue, 0, false};
}

TFont StatusPanelModel::LabelFont(Label p_Label) const
{
    TFont f;
    f.SetCharset(EASTEUROPE_CHARSET);
    f.SetHeight(-11);
    f.SetName(QStringLiteral("Tahoma"));
    f.SetColor(Labels[p_Label].Color);
    f.SetStyle(Labels[p_Label].Style);
    return f;
}

void StatusPanelModel::UstawNapisy()
{
    int x = 4;
    for (int i = 0; i < Count; ++i) {
        PanelLabel& l = Labels[static_cast<std::size_t>(i)];
        // Hidden labels are measured too, but they take no room and keep their old Left. With the
        // first two labels 60 and 20 wide, they stand at 4 and 68, and the next visible one starts
        // at 98.
        l.Width = TextMeasurer().TextWidth(LabelFont(static_cast<Label>(i)), l.Text);
        if (!l.Visible) continue;
        l.Left = x;
        x += l.Width + (i % 2 == 0 ? 4 : 10);
    }
}

TRect StatusPanelModel::DajObszarStatusu(int p_ClientWidth) const
{
    int left = 0;
    // Searched from the right: the first visible value label ends the text, and with none visible
    // the area starts at 0.
    for (Label l : {SortKolumny, PokazWszystkie, OdswiezIleRek}) {
        const PanelLabel& e = Labels[l];
        if (!e.Visible) continue;
        left = e.Left + e.Width;
        break;
    }
    return {left, 0, p_ClientWidth, StatusHeight};
}

TRect StatusPanelModel::ObszarPodpowiedzi(int p_PanelHeight, const TFont& p_Font) const
{
    return {10, StatusHeight, 10 + TextMeasurer().TextWidth(p_Font, TekstPodpowiedzi), p_PanelHeight};
}

bool StatusPanelModel::StopkaZaznaczonych() const
{
    return (FGrid.Geometry().GetOptions() & goRowSelect) && !(FGrid.LGOptions & lgNoSumaryForSelRows) &&
           FGrid.SaZaznaczone();
}

bool StatusPanelModel::SaStopki() const { return FGrid.Footer || StopkaZaznaczonych(); }

bool StatusPanelModel::KolumnaPodKursorem(int p_X, int p_Y, int p_PanelHeight, int p_FooterHeight, int& p_Col,
                                          PanelFooter& p_Footer) const
{
    p_Col = -1;
    p_Footer = PanelFooter::None;
    if (p_Y < StatusHeight || !SaStopki()) return false;
    const SpecGridModel& g = FGrid.Geometry();
    int col = 0, row = 0;
    // Only the column matters, so y is passed as 0. The result is a display position, which
    // GetColOrder turns into the data column.
    g.MouseToGrid(p_X, 0, col, row);
    if (col < 0 || col >= g.GetColCount()) return false;
    p_Col = g.GetColOrder(col);
    // The table's footer is the lowest strip. With both shown, a panel 50 high and a footer of 16,
    // y from 34 down is AllRows and 18 to 33 is SelectedRows.
    p_Footer = FGrid.Footer && p_Y >= p_PanelHeight - p_FooterHeight ? PanelFooter::AllRows : PanelFooter::SelectedRows;
    return true;
}

bool StatusPanelModel::Ruch(int p_X, int p_Y, int p_PanelHeight, int p_FooterHeight)
{
    int col = -1;
    PanelFooter f = PanelFooter::None;
    // The result can be ignored, because a miss has already set col to -1 and the footer to None.
    KolumnaPodKursorem(p_X, p_Y, p_PanelHeight, p_FooterHeight, col, f);
    const bool zmiana = col != FColUnderCursor;
    FColUnderCursor = col;
    FFooter = f;
    return zmiana;
}

}  // namespace qv
