// The status and footer panel under the list grid, without a display: its
// six labels, their layout, the status area, the hint area and what lies
// under the pointer. The panel control shows what this decides.
#pragma once

#include "QVListaGridModel.h"

#include <array>

namespace qv {

struct PanelLabel {
    QString Text;
    TColor Color = clBlue;
    TFontStyles Style = 0;
    bool Visible = true;
    int Left = 0;
    int Width = 0;
};

// Which sum row a footer press or hover means.
enum class PanelFooter { None, AllRows, SelectedRows };

class StatusPanelModel {
public:
    enum Label { LiczbaWierszy, OdswiezIleRek, PokazInfoOWiecej, PokazWszystkie, Sortowanie, SortKolumny, Count };
    static constexpr int StatusHeight = 18;
    static const QString TekstPodpowiedzi;

    explicit StatusPanelModel(ListGridModel& p_Grid);

    std::array<PanelLabel, Count> Labels;
    // The labels' font: Tahoma 8 (charset 238), each label's colour and style.
    TFont LabelFont(Label p_Label) const;
    // Measures the visible labels and lays them out from x 4: 4 pixels
    // after the first label of a pair, 10 after the second.
    void UstawNapisy();
    // From the right edge of the last status label shown to the width, 18
    // pixels high.
    TRect DajObszarStatusu(int p_ClientWidth) const;
    // Where the panel tells how to switch summaries on (no summarised
    // column): from x 10 the text's width, below the status line.
    TRect ObszarPodpowiedzi(int p_PanelHeight, const TFont& p_Font) const;

    // The footers shown: the table's, and the selected rows' (row select,
    // sums of selected rows allowed, rows selected).
    bool StopkaZaznaczonych() const;
    bool SaStopki() const;
    // The data column and footer under (x, y): y at or below the status
    // line and some footer shown; the column through the display order.
    bool KolumnaPodKursorem(int p_X, int p_Y, int p_PanelHeight, int p_FooterHeight, int& p_Col,
                            PanelFooter& p_Footer) const;
    // A move: the new column under the pointer; true when it changed (the
    // old and new footer areas want repainting).
    bool Ruch(int p_X, int p_Y, int p_PanelHeight, int p_FooterHeight);
    int KolumnaPodKursorem() const { return FColUnderCursor; }
    PanelFooter Stopka() const { return FFooter; }
    void UkryjRamke() { FColUnderCursor = -1; }

private:
    ListGridModel& FGrid;
    int FColUnderCursor = -1;
    PanelFooter FFooter = PanelFooter::None;
};

}  // namespace qv
