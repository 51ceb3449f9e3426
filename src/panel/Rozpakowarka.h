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

    QString AktNazPliku;       // current file name
    int32_t AktNrPliku = 0;    // current index, 0-based
    uint32_t AktRozmPliku = 0; // unpacked size of the current file
    uint32_t IlePlikow = 0;
    // Bytes of the current file written so far.
    uint64_t AktZapisano = 0;

protected:
    virtual void WywolajPostepRozpak();

private:
    void Rozpakuj(const QString& katalog);
    void CzytajTablice(bool stara, TTablicaPlikow& tablica);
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
