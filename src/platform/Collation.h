// Polish-aware text order (ICU's Polish collation), the order in which the
// platform's locale comparisons put texts; never the machine's locale.
#pragma once

#include <QString>

namespace qv {

// Case and accents matter; -1, 0 or 1.
int CompareStrPolish(const QString& a, const QString& b);
// Case does not matter, accents do; -1, 0 or 1.
int CompareTextPolish(const QString& a, const QString& b);

}  // namespace qv
