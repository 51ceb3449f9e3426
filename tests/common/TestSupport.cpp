/*
 * Gives googletest readable text for Qt strings, byte arrays and Variants, and tests short ways to
 * handle hex text and small files.
 */
#include "TestSupport.h"

#include "Variant.h"

#include <QFile>

void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
void PrintTo(const QByteArray& b, std::ostream* os) { *os << '[' << qv::test::Hex(b).toStdString() << ']'; }

void PrintTo(const Variant& v, std::ostream* os)
{
    *os << VarTypeAsText(v.VarType()).toStdString();
    // A value that cannot turn into text may throw; its type name is already out, so the failure
    // message survives.
    try {
        if (!v.IsNull() && !v.IsArray()) *os << ' ' << v.AsString().toStdString();
    } catch (...) {
    }
}

namespace qv::test {

QString Hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex(' ').toUpper()); }

QByteArray FromHex(const char* spaced) { return QByteArray::fromHex(QByteArray(spaced).replace(' ', "")); }

void WriteFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    // ASSERT_TRUE leaves only this function: the failure is recorded, but the caller runs on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(content);
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    // An unreadable file looks the same as an empty one.
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    return f.readAll();
}

}  // namespace qv::test
