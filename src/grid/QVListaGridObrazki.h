// The pictures the list grid draws: check boxes (active and inactive), the
// empty and plus boxes, the group node glyphs and the summary kinds' icons.
// Painted by the program on first use; no picture files.
#pragma once

#include "QVListaGridKolumny.h"

#include <QImage>

namespace qv {

// The picture of that name ("LGCHECKBOXON", "LGWEZELOTW", "LGSUSUM", ...);
// a null image for a name the grid does not know.
const QImage& ObrazekListyGrida(const QString& p_Nazwa);
// The opened or the closed group node glyph.
const QImage& ObrazekWezlaGrupy(bool p_Otwarta);
// The icon of a summary kind (null for suNone).
const QImage& ObrazekAgregatu(TQVLGSummaryType p_Typ);

}  // namespace qv
