// The package format: the table types of a ".qvz" package and the joining of
// a package published in numbered parts ("<name>.1", "<name>.2", ...).
// All numbers are little-endian.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

constexpr uint32_t ID_QVPakCzesci = 0x12983F24;  // part file header
constexpr uint32_t ID_QVPak_1 = 0x32FD6710;      // current table form
constexpr uint32_t ID_QVPak_1_old = 0x23FD6790;  // old table form
constexpr uint32_t ID_QVPak_2 = 0x18630935;

constexpr int RozmiarNaglowkaCzesci = 32;
constexpr int MaksDlugoscNazwyPliku = 260;
// The old entry: a length byte and up to 43 characters, then three u32.
constexpr int RozmiarNazwyOld = 44;
constexpr int RozmiarOpisuPlikuOld = 56;
// The smallest current entry: a name length and three u32.
constexpr int MinRozmiarOpisuPliku = 14;

struct TNaglowekCzesci {
    uint32_t Magic = 0;
    uint32_t RozmiarCalosci = 0;  // bytes of the joined package
    uint32_t NrCzesci = 0;        // 1-based
    uint32_t IleCzesci = 0;
    uint32_t RozmiarKawalka = 0;  // the most data bytes a part carries
    uint32_t Rezerwa = 0;         // not checked
    double Data = 0;              // stamp of the set

    static TNaglowekCzesci Odczytaj(const char* dane);  // 32 bytes
};

struct TOpisPliku {
    QString NazwaPliku;
    uint32_t DataPliku = 0;  // DOS date and time, local
    uint32_t RozmiarPliku = 0;
    uint32_t RozmiarSpak = 0;
};
using TTablicaPlikow = std::vector<TOpisPliku>;

struct TOpisPliku_old {
    QByteArray NazwaPliku;  // in code page 1250
    uint32_t DataPliku = 0;
    uint32_t RozmiarPliku = 0;
    uint32_t RozmiarSpak = 0;
};
using TTablicaPlikow_old = std::vector<TOpisPliku_old>;

// Magic, and total size, number of parts, chunk size and stamp equal to the
// first header's, and the part number k.
bool SprawdzNaglowekCzesci(uint32_t k, const TNaglowekCzesci& naglowek, const TNaglowekCzesci& pierwszy);

// The name of part k: the package's extension replaced by "." + k.
QString NazwaCzesci(const QString& plikPaczki, uint32_t k);

// Joins the parts 1..N into the package when part 1 exists; true also when
// there is nothing to join. Errors raise ("Blad naglowka w ", "Brak pliku ",
// "Pozostalo do odczytu = "), and the package file is then removed; the
// parts stay.
bool PolaczPlikiCzesciowe(const QString& plikPaczki);

namespace qv {
inline uint32_t ReadU32LE(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}
// Creates the file for writing, replacing what the name held, without
// following a symbolic link planted at the name. Returns the descriptor;
// raises EFCreateError.
int CreateFileNoFollow(int dirFd, const QString& name, const QString& shownPath);
}  // namespace qv
