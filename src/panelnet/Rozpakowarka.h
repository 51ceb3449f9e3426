// The unpacker of ".qvz" packages: checks the package and writes its files
// into a folder. The input comes over the network, so every count, length
// and size of the package is checked against the bytes it really holds
// before anything is allocated or read, and every name must stay inside the
// target folder.
#pragma once

#include "pak_list.h"

#include <QFile>
#include <QString>
#include <cstdint>
#include <functional>

struct z_stream_s;

// What one package may write, checked against its table before anything is
// written: at most this many bytes and files, and never more than half the
// free space or half the free inodes of the target folder's disk (a few
// kilobytes of zlib stream can announce a gigabyte).
constexpr uint64_t MaksRozmiarRozpakowania = uint64_t(512) << 20;
constexpr uint32_t MaksLiczbaPlikowPakietu = 10000;

class TRozpakowarka {
public:
    using TPostepRozpak = std::function<void(TRozpakowarka& nadawca)>;

    TRozpakowarka();
    virtual ~TRozpakowarka();
    TRozpakowarka(const TRozpakowarka&) = delete;
    TRozpakowarka& operator=(const TRozpakowarka&) = delete;

    // Unpacks every file of the package into the folder; raises
    // "Błąd rozpakowania pliku ..." on any error. Files written before the
    // error stay.
    void RozpakujPliki(const QString& aPlik, const QString& aKatalogDocelowy);

    // Fired as the current file grows.
    TPostepRozpak PostepRozpak;

    QString AktNazPliku;        // current file name
    int32_t AktNrPliku = 0;     // current index, 0-based
    uint32_t AktRozmPliku = 0;  // unpacked size of the current file
    uint32_t IlePlikow = 0;
    // Bytes of the current file written so far.
    uint64_t AktZapisano = 0;

protected:
    virtual void WywolajPostepRozpak();

private:
    struct Limity {
        uint64_t Bajty = MaksRozmiarRozpakowania;
        uint32_t Pliki = MaksLiczbaPlikowPakietu;
        bool BajtyZDysku = false;  // the cap comes from the free space
        bool PlikiZDysku = false;
    };
    void Rozpakuj(const QString& katalog);
    static Limity LimityDla(const QString& katalog);
    void CzytajTablice(bool stara, TTablicaPlikow& tablica, const Limity& limity);
    void RozpakujPlik(int katalogFd, const TOpisPliku& opis, int64_t start);
    void Zwolnij();

    QFile InFile;
    int OutFile = -1;
    z_stream_s* ZStream = nullptr;
};

namespace qv {
// The name as a path inside the target folder, "\" taken as a separator;
// empty when the name is empty, rooted, has a drive or a ".." component.
QString SafePackageName(const QString& name);
// DOS date and time (date in the high word) as local seconds since the epoch;
// false for an impossible date.
bool DosTimeToUnix(uint32_t dosTime, int64_t& seconds);
}  // namespace qv
