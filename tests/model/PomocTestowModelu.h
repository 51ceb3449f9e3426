// Small helpers of the object model's tests.
#pragma once

#include "DateTime.h"
#include "Exceptions.h"

#include <QString>

namespace qv::test {

// The message of the contract break the call raises, without its location;
// "(no assertion)" when it raises none.
template <class F>
QString Asercja(F f)
{
    try {
        f();
    } catch (const EAssertionFailed& e) {
        return e.Message().left(e.Message().lastIndexOf(QLatin1String(" (")));
    }
    return QStringLiteral("(no assertion)");
}

inline TDateTime DT(int y, int m, int d, int h = 0, int n = 0, int s = 0, int ms = 0)
{
    return EncodeDateTime(y, m, d, h, n, s, ms);
}

}  // namespace qv::test
