// The exception family of the platform layer. Every error the system raises
// derives from Exception and carries its message as text.
#pragma once

#include <QByteArray>
#include <QString>
#include <exception>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(const QString& message = QString());
    ~Exception() override;

    const QString& Message() const { return FMessage; }
    void SetMessage(const QString& message);
    // Name of the concrete class, as messages and logs show it.
    virtual const char* ClassName() const { return "Exception"; }
    const char* what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

#define QV_DECLARE_EXCEPTION(Name, Base)                         \
    class Name : public Base {                                   \
    public:                                                      \
        using Base::Base;                                        \
        const char* ClassName() const override { return #Name; } \
    }

QV_DECLARE_EXCEPTION(EAbort, Exception);
QV_DECLARE_EXCEPTION(EConvertError, Exception);
QV_DECLARE_EXCEPTION(EArgumentException, Exception);
QV_DECLARE_EXCEPTION(EArgumentOutOfRangeException, EArgumentException);
QV_DECLARE_EXCEPTION(EInvalidOperation, Exception);
QV_DECLARE_EXCEPTION(ENotSupportedException, Exception);
QV_DECLARE_EXCEPTION(EInvalidCast, Exception);
QV_DECLARE_EXCEPTION(EIntError, Exception);
QV_DECLARE_EXCEPTION(ERangeError, EIntError);
QV_DECLARE_EXCEPTION(EIntOverflow, EIntError);
QV_DECLARE_EXCEPTION(EDivByZero, EIntError);
QV_DECLARE_EXCEPTION(EMathError, Exception);
QV_DECLARE_EXCEPTION(EOverflow, EMathError);
QV_DECLARE_EXCEPTION(EZeroDivide, EMathError);
QV_DECLARE_EXCEPTION(EInvalidOp, EMathError);
QV_DECLARE_EXCEPTION(EListError, Exception);
QV_DECLARE_EXCEPTION(EStringListError, Exception);
QV_DECLARE_EXCEPTION(EStreamError, Exception);
QV_DECLARE_EXCEPTION(EReadError, EStreamError);
QV_DECLARE_EXCEPTION(EWriteError, EStreamError);
QV_DECLARE_EXCEPTION(EFileStreamError, EStreamError);
QV_DECLARE_EXCEPTION(EFCreateError, EFileStreamError);
QV_DECLARE_EXCEPTION(EFOpenError, EFileStreamError);
QV_DECLARE_EXCEPTION(EParserError, Exception);
QV_DECLARE_EXCEPTION(EVariantError, Exception);
QV_DECLARE_EXCEPTION(EVariantTypeCastError, EVariantError);
QV_DECLARE_EXCEPTION(EVariantOverflowError, EVariantError);
QV_DECLARE_EXCEPTION(EVariantInvalidOpError, EVariantError);
QV_DECLARE_EXCEPTION(EOutOfMemory, Exception);

// An error of the operating system, with its errno value.
class EOSError : public Exception {
public:
    explicit EOSError(const QString& message, int errorCode = 0) : Exception(message), FErrorCode(errorCode) {}
    const char* ClassName() const override { return "EOSError"; }
    int ErrorCode() const { return FErrorCode; }

private:
    int FErrorCode;
};

// A broken internal contract. The message ends with the unit and line.
class EAssertionFailed : public Exception {
public:
    EAssertionFailed(const QString& message, const char* file, int line);
    const char* ClassName() const override { return "EAssertionFailed"; }
    const QString& Unit() const { return FUnit; }
    int Line() const { return FLine; }

private:
    QString FUnit;
    int FLine;
};

// Raises EOSError for the errno value, its text prefixed by the context.
[[noreturn]] void RaiseLastOSError(int errorCode, const QString& context = QString());
QString SysErrorMessage(int errorCode);

// Raises EAbort, the silent exception that ends an operation without a message.
[[noreturn]] void Abort();

#define QV_ASSERT(cond, message)                                            \
    do {                                                                    \
        if (!(cond)) throw EAssertionFailed((message), __FILE__, __LINE__); \
    } while (0)
