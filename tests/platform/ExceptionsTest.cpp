/*
 * Checks what the exception classes carry: the unit and line of a failed assertion, the class name
 * seen through a base class reference, the error code of a system error, and that Abort() raises
 * EAbort.
 */
#include "Exceptions.h"
#include "TestSupport.h"

#include <cerrno>

namespace {

TEST(ExceptionsTest, AssertionCarriesUnitAndLine)
{
    try {
        QV_ASSERT(1 + 1 == 3, u"Błędna suma"_qs);
        FAIL();
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Unit(), u"ExceptionsTest.cpp"_qs);
        // The line is taken from the exception itself, so moving this test does not break it.
        EXPECT_EQ(e.Message(), u"Błędna suma (ExceptionsTest.cpp, line %1)"_qs.arg(e.Line()));
        EXPECT_STREQ(e.ClassName(), "EAssertionFailed");
    }
}

TEST(ExceptionsTest, ClassNamesAndHierarchy)
{
    try {
        throw EFOpenError(u"nie ma"_qs);
    } catch (const EStreamError& e) {
        EXPECT_STREQ(e.ClassName(), "EFOpenError");
        EXPECT_STREQ(e.what(), "nie ma");
    }
    try {
        RaiseLastOSError(ENOENT, u"open"_qs);
    } catch (const EOSError& e) {
        EXPECT_EQ(e.ErrorCode(), ENOENT);
        EXPECT_TRUE(e.Message().startsWith(u"open: System Error.  Code: 2."_qs));
    }
    EXPECT_THROW(Abort(), EAbort);
}

}  // namespace
