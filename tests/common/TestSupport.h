// Helpers shared by the test programs.
#pragma once

#include "Object.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

class Variant;
void PrintTo(const QString& s, std::ostream* os);
void PrintTo(const QByteArray& b, std::ostream* os);
void PrintTo(const Variant& v, std::ostream* os);

namespace qv::test {

// An object that counts its own deletions.
class Liczony : public TObject {
public:
    explicit Liczony(int& licznik) : FLicznik(licznik) {}
    ~Liczony() override { ++FLicznik; }

private:
    int& FLicznik;
};

// A fresh folder under the temporary folder, removed with the fixture.
class TempDirTest : public ::testing::Test {
protected:
    QTemporaryDir FDir;
    // A path inside the folder.
    QString Path(const QString& name) const { return FDir.filePath(name); }
};

// "A3 F3 64 9F" for the bytes.
QString Hex(const QByteArray& bytes);
QByteArray FromHex(const char* spaced);
void WriteFile(const QString& path, const QByteArray& content);
QByteArray ReadFile(const QString& path);

// The message of the exception of class E that the code raises, or
// "(no exception)"; an exception of another class passes through.
template <class E, class F>
QString MessageOf(F code)
{
    try {
        code();
    } catch (const E& e) {
        return e.Message();
    }
    return QStringLiteral("(no exception)");
}

}  // namespace qv::test
