/*
 * Builds the message texts of the platform's exceptions and raises the system and abort errors.
 * Each message is kept twice, as QString and as UTF-8 bytes, and both change together in
 * SetMessage.
 */
#include "Exceptions.h"

#include <cstring>

Exception::Exception(const QString& message) { SetMessage(message); }

Exception::~Exception() = default;

void Exception::SetMessage(const QString& message)
{
    FMessage = message;
    // what() hands out a pointer into these bytes, which the next SetMessage makes invalid.
    FUtf8 = message.toUtf8();
}

static QString UnitOf(const char* file)
{
    const char* slash = std::strrchr(file, '/');
    // "/src/a/Unit.cpp" gives "Unit.cpp"; a name without a slash stays whole.
    return QString::fromUtf8(slash ? slash + 1 : file);
}

EAssertionFailed::EAssertionFailed(const QString& message, const char* file, int line)
    : Exception(QStringLiteral("%1 (%2, line %3)").arg(message, UnitOf(file)).arg(line)), FUnit(UnitOf(file)),
      FLine(line)
{
}

QString SysErrorMessage(int errorCode)
{
    char buf[256];
    // GNU strerror_r returns the text, which may or may not be in buf.
    const char* text = strerror_r(errorCode, buf, sizeof buf);
    return QString::fromLocal8Bit(text);
}

void RaiseLastOSError(int errorCode, const QString& context)
{
    QString msg = QStringLiteral("System Error.  Code: %1.\n%2").arg(errorCode).arg(SysErrorMessage(errorCode));
    if (!context.isEmpty()) msg = context + QStringLiteral(": ") + msg;
    throw EOSError(msg, errorCode);
}

void Abort() { throw EAbort(QStringLiteral("Operation aborted")); }
