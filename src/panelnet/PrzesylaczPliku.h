// HTTP and HTTPS downloads and uploads on a thread of their own (libcurl).
// The caller's thread waits for the transfer and reports its progress to a
// listener, which may ask for an abort. The progress window is not here:
// it is installed through IOknoPostepuPrzesylania.
#pragma once

#include "DateTime.h"
#include "TypyUslugiInternetu.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <semaphore>
#include <thread>

class TStream;

enum TStatusPrzesylacza { swInicjowany, swPrzesyla, swPrzerwany, swBlad, swKoniecSukces };
enum TWorkMode { wmRead, wmWrite };  // download, upload
// The connection status of the HTTP client.
enum TIdStatus { hsResolving, hsConnecting, hsConnected, hsDisconnecting, hsDisconnected };

struct TDaneStatusu {
    TStatusPrzesylacza StatusPrzesylacza = swInicjowany;
    TWorkMode WorkMode = wmRead;
    int64_t WorkCountMax = 0;  // bytes announced
    int64_t WorkCount = 0;     // bytes moved
    TIdStatus Status = hsDisconnected;
    QString StatusText;
    QString Zrodlo;
    QString Cel;
    double Transfer = 0;        // KB per second
    TDateTime CzasDoKonca = 0;  // estimated remaining time
};

// Answering Przerwij true asks for an abort.
using TPostepPrzesylacza = std::function<void(const TDaneStatusu& status, bool& Przerwij)>;

using TSemaforPrzesylania = std::counting_semaphore<1>;

// The most bytes a download into a memory stream may bring (the answer is
// refused past it, whatever the server announces or compresses).
constexpr int64_t MaksPobraniaDoPamieci = int64_t(64) << 20;

// One job (one or more files, or one stream) on a thread of its own.
class TWatekPrzesylacza {
public:
    TWatekPrzesylacza(const TUstawieniaProxy& proxy, TSemaforPrzesylania* semafor);
    ~TWatekPrzesylacza();
    TWatekPrzesylacza(const TWatekPrzesylacza&) = delete;
    TWatekPrzesylacza& operator=(const TWatekPrzesylacza&) = delete;

    // Sources and targets are lines: addresses and files of a download, or
    // files and addresses of an upload. Each starts the thread.
    void PrzeslijPlik(const QString& p_Zrodlo, const QString& p_Cel, TWorkMode p_WorkMode, bool p_ObslugaKompresji,
                      const QString& p_Login, const QString& p_Haslo, bool p_PobierzTylkoGdyNowszy,
                      const QString& p_Charset);
    void PrzeslijStrumien(const QString& p_Zrodlo, TStream* p_Strumien, TWorkMode p_WorkMode, bool p_ObslugaKompresji,
                          const QString& p_Login, const QString& p_Haslo, const QString& p_Charset);
    // Ends the running request.
    void PrzerwijPrzesylanie();
    void WaitFor();

    QString TrescWyjatku() const;
    TDaneStatusu DaneStatusu() const;
    // Targets this job wrote (downloads only).
    QStringList ZapisanePliki() const;

    int32_t FReadTimeout = 0;  // ms; 0 or less: the module default
    int32_t FConnectTimeout = 0;

private:
    struct Zadanie;
    void Start(const QString& zrodlo, TWorkMode tryb, bool kompresja, const QString& login, const QString& haslo,
               const QString& charset);
    void Execute();
    void WykonajStrumien();
    void WykonajPliki();
    void PrzeslijLinie(const QString& adres, const QString& plik);
    bool CzyPlikNaSerwerzeNowszy(const QString& adres, const QString& plik);
    int Wykonaj(Zadanie& z);  // libcurl code
    void WykonajZProbami(Zadanie& z, const std::function<void()>& odNowa);
    void UstawStatus(TIdStatus s);
    void ObsluzBlad(const QString& tresc);
    friend struct WatekZwrotne;

    mutable std::mutex FSekcja;
    QString FTrescWyjatku;
    TDaneStatusu FDaneStatusu;
    TUstawieniaProxy FUstawieniaProxy;
    QString FLogin, FHaslo, FCharset;
    TSemaforPrzesylania* FSemafor;
    QString FZrodlo, FCel;
    uint64_t FCzasStart = 0, FOstatniCzas = 0;  // ticks
    int64_t FIloscOkresu = 0;                   // bytes moved when the speed's period began
    TStream* FStrumien = nullptr;
    bool FPobierzTylkoGdyNowszy = false;
    bool FObslugaKompresji = false;
    bool FKompresja = false;  // with the INI key
    int FProtokol = -1;       // the attempt that worked
    long FOstatniKod = 0;     // the last response code
    QString FBiezacyTymczasowy;
    QStringList FZapisane;
    std::atomic<bool> FPrzerwij{false};
    std::thread FWatek;
};

class TPrzesylaczPlikow {
public:
    TPrzesylaczPlikow();
    ~TPrzesylaczPlikow();
    TPrzesylaczPlikow(const TPrzesylaczPlikow&) = delete;
    TPrzesylaczPlikow& operator=(const TPrzesylaczPlikow&) = delete;

    // Each answers the error text, empty on success.
    QString PobierzPlik(const QString& p_Zrodlo, const QString& p_Cel, const TPostepPrzesylacza& p_PostepPrzesylania,
                        const QString& p_Login = QString(), const QString& p_Haslo = QString(),
                        bool p_PobierzTylkoGdyNowszy = false, bool p_ObslugaKompresji = true,
                        const QString& p_Charset = QString());
    QString PobierzPlikDoStrumienia(const QString& p_Zrodlo, TStream* p_Strumien,
                                    const TPostepPrzesylacza& p_PostepPrzesylania, bool p_ObslugaKompresji = true,
                                    const QString& p_Login = QString(), const QString& p_Haslo = QString(),
                                    const QString& p_Charset = QString());
    QString WyslijPlik(const QString& p_Zrodlo, const QString& p_Cel, const TPostepPrzesylacza& p_PostepPrzesylania,
                       bool p_ObslugaKompresji = true, const QString& p_Login = QString(),
                       const QString& p_Haslo = QString());

    TStatusPrzesylacza Status() const { return FStatus; }
    int32_t ReadTimeoutOperacji = 0;
    int32_t ConnectTimeoutOperacji = 0;
    TUstawieniaProxy UstawieniaProxy;

private:
    QString Uruchom(const std::function<void(TWatekPrzesylacza&)>& start, bool pobieraniePlikow,
                    const TPostepPrzesylacza& postep);
    void Raportuj(const TPostepPrzesylacza& postep);

    TSemaforPrzesylania FSemafor{0};
    TWatekPrzesylacza* FWatekPrzesylacza = nullptr;
    std::atomic<TStatusPrzesylacza> FStatus{swInicjowany};
    uint64_t IleTykniec = 0;
};

// The progress window; the window framework installs it.
class IOknoPostepuPrzesylania {
public:
    virtual ~IOknoPostepuPrzesylania() = default;
    virtual QString PrzeslijZOknemPostepu(const QString& adres, const QString& cel, bool pobieranie, bool kompresja,
                                          const QString& login, const QString& haslo, const QString& naglowek,
                                          bool tylkoGdyNowszy, int opoznienieMs, const QString& charset) = 0;
};

// Offline: "włączony tryb offline"; on the main thread of a desktop process
// the progress window when one is installed; otherwise without a window.
bool PobierzPlikZPostepem(const QString& adres, const QString& cel, const QString& login, const QString& haslo,
                          const QString& naglowek, bool tylkoGdyNowszy, bool kompresja, int opoznienieMs,
                          const QString& charset, QString& blad);
QString PobierzPlikBezOkna(const QString& adres, const QString& cel, const TPostepPrzesylacza& postep = {},
                           const QString& login = QString(), const QString& haslo = QString(),
                           bool tylkoGdyNowszy = false, bool kompresja = true, const QString& charset = QString());
QString PobierzDoStrumieniaBezOkna(const QString& adres, TStream* strumien, const TPostepPrzesylacza& postep = {},
                                   bool kompresja = true, const QString& login = QString(),
                                   const QString& haslo = QString(), const QString& charset = QString());
QString WyslijPlikBezOkna(const QString& zrodlo, const QString& adres, const TPostepPrzesylacza& postep = {},
                          bool kompresja = true, const QString& login = QString(), const QString& haslo = QString());

// Texts of the progress window. A byte count: below 1024 as it is, then
// KB, MB or GB with one decimal ("1,5 KB"); all 64 bits of it.
QString FormatujRozmiarTransferu(int64_t bajty);
// KB per second with one decimal and " KB/s".
QString FormatujPredkoscTransferu(double kbNaSekunde);
// The remaining time: "5 sek. ", "2 min. 5 sek. ", "1 godz. 2 min. 5 sek. ".
QString FormatujCzasDoKonca(TDateTime czas);

// The module's settings: time-outs from the keys "ConnectTimeout" and
// "ReadTimeout" of the INI file; the start-up calls it once.
void InicjujPrzesylaczPliku();

namespace qv {
// The module's time-outs (ms) and its shared proxy settings.
int32_t DefaultConnectTimeout();
int32_t DefaultReadTimeout();
void SetDefaultTimeouts(int32_t connectMs, int32_t readMs);
TUstawieniaProxy SharedProxySettings();
void SetSharedProxySettings(const TUstawieniaProxy& proxy);
// The cap of downloads into memory (0: the default, MaksPobraniaDoPamieci).
void SetMemoryDownloadLimit(int64_t bytes);
// Forgets the files already fetched (tests).
void ClearFetchedFiles();
// The window in force (nullptr: none). The caller keeps it alive.
void SetProgressWindow(IOknoPostepuPrzesylania* okno);
// The address choice: with "korsak" an address on the maker's host goes
// to the mirror first and back to the given one after an error; without,
// the mirror is the second choice. The job answers the error text.
QString TransferWithMirror(const QString& zrodlo, bool korsak, const std::function<QString(const QString&)>& job);
}  // namespace qv
