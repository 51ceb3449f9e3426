// Small helpers of the object model's tests.
#pragma once

#include "DateTime.h"
#include "Exceptions.h"
#include "TestSupport.h"

#include <QString>

namespace qv::test {

// The message of the contract break the call raises, without its location;
// "(no exception)" when it raises none.
template <class F>
QString Asercja(F f)
{
    const QString m = MessageOf<EAssertionFailed>(f);
    return m.left(m.lastIndexOf(QLatin1String(" (")));
}

inline TDateTime DT(int y, int m, int d, int h = 0, int n = 0, int s = 0, int ms = 0)
{
    return EncodeDateTime(y, m, d, h, n, s, ms);
}

}  // namespace qv::test
