// Small helpers of the object model's tests.
#pragma once

#include "DateTime.h"
#include "Exceptions.h"
#include "TestSupport.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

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

// A standard XML parser takes the whole document.
inline ::testing::AssertionResult PoprawnyXML(const QByteArray& p_Dokument)
{
    QXmlStreamReader czytnik(p_Dokument);
    while (!czytnik.atEnd()) czytnik.readNext();
    if (czytnik.hasError())
        return ::testing::AssertionFailure() << czytnik.errorString().toStdString() << " in " << p_Dokument.constData();
    return ::testing::AssertionSuccess();
}

}  // namespace qv::test
