// Text metrics of our own for layout tests: 10 pixels a character, ascent
// the font's size in points, line height 4 more; no machine font decides a
// position.
#pragma once

#include "Graphics.h"

namespace qv::test {

class SizeMeasurer : public ITextMeasurer {
public:
    int TextWidth(const TFont&, const QString& text) override { return static_cast<int>(text.size()) * 10; }
    int LineHeight(const TFont& f) override { return f.GetSize() + 4; }
    int Ascent(const TFont& f) override { return f.GetSize(); }
};

}  // namespace qv::test
