// The transfer engine: reads "KonfigDalkom.xml", gives every connection
// configuration a task thread of its own and runs on it, again and again, a
// cycle that downloads files from the server and uploads local files to it
// through IQVFTP. Every step goes to the daily log. docs/engine.md.
#pragma once

#include "InterfejsQVFTP.h"
#include "KlientFTPService.h"
#include "ManagerZadan.h"
#include "TypyKonfigDalkom.h"

#include <QString>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace qv {

// The steps of a file through the engine, in their order. Tests watch them
// (DostepTestowyObslugiFTP.h): the order, a file exchanged at one of them,
// the process killed between two.
enum class TKrokPliku {
    // a download (the path: its temporary one, else as said)
    Odebrany,            // written and in hand, on the descriptor it was written through
    Utrwalony,           // its content on the disk
    Nazwany,             // under its final name, which holds it (the final path)
    FolderUtrwalony,     // the folder synced after the group's renames (the folder; uploads too)
    Rozliczony,          // the journal no longer holds it in transit (uploads too)
    UsunietyNaSerwerze,  // the server's copy deleted (the remote name)
    // an upload (the path: the local one under which it was sent)
    Wyslany,            // sent under its remote (temporary) name
    NazwanyNaSerwerze,  // renamed on the server to its own name
    Zarchiwizowany,     // moved to the archive folder, or removed
};
using TSladKrokow = std::function<void(TKrokPliku p_Krok, const QString& p_Sciezka)>;

}  // namespace qv

class TObslugaFTP {
public:
    ~TObslugaFTP();
    TObslugaFTP(const TObslugaFTP&) = delete;
    TObslugaFTP& operator=(const TObslugaFTP&) = delete;

    // Start: false (and nothing else) when the path is blank or names no
    // file; otherwise the configuration is read and every configuration
    // gets its thread, its first cycle 1000 ms ahead.
    static bool UruchomKomZFTP(const QString& p_plikKonfig);
    // Stop: every thread told to terminate at once, cycles in progress
    // waited for; a file in hand has qv::CzasDokonczeniaPlikuMs to finish,
    // then its transfer is abandoned.
    static void ZamknijKomZFTP();
    // The first half of the stop: no cycle starts from now on.
    static void ZatrzymajCykle();
    // One attempt to open the server with a deciphered copy of the options.
    static bool TestujKonf(TKonfigDalkom* p_Konfig, QString& p_Bledy);

    // The seam through which the service runs the engine.
    class TSilnik : public qv::ITransferEngine {
    public:
        bool UruchomKomZFTP(const QString& p_PlikKonfig) override { return TObslugaFTP::UruchomKomZFTP(p_PlikKonfig); }
        void ZatrzymajCykle() override { TObslugaFTP::ZatrzymajCykle(); }
        void ZamknijKomZFTP() override { TObslugaFTP::ZamknijKomZFTP(); }
    };
    static qv::ITransferEngine& Silnik();

private:
    // Tests, the engine probe and the benchmark reach the steps below
    // through it (DostepTestowyObslugiFTP.h).
    friend struct TDostepTestowyObslugiFTP;

    // An engine with the configuration read from the file, or with the
    // given one; no thread runs until UruchomWatki.
    static std::unique_ptr<TObslugaFTP> Utworz(const QString& p_PlikKonfig);
    static std::unique_ptr<TObslugaFTP> Utworz(qv::Wlasny<TOpcjeGlowneDalkom> p_Opcje);
    // A thread per configuration, the first cycle 1000 ms ahead.
    void UruchomWatki();
    // One cycle of the configuration on the thread.
    void WymienPliki(IWatekZadan& p_Watek, TKonfigDalkom* p_Konf);
    // The task of a thread: the configuration travels in the parameter.
    void ZadanieWymiany(IWatekZadan& p_Watek, const Variant& p_Parametr);
    // The parameter of the task for a configuration.
    static Variant ParametrKonfiguracji(TKonfigDalkom* p_Konf);
    static void UstawSlad(qv::TSladKrokow p_Slad);

    explicit TObslugaFTP(const QString& p_PlikKonfig);
    void WczytajKonfiguracje();
    // Every thread told to terminate, under the lock that a cycle's start
    // takes: no cycle starts after it.
    void PowiedzWatkomKoniec();
    void ZatrzymajWatki();
    void PobierzPliki(IWatekZadan& p_Watek, TKonfigDalkom& p_Konf, int& p_Pobrano);
    // Received files go in groups: a group's content reaches the disk while
    // the next group is received; then its files are named, the folder
    // reaches the disk while the group after it is received, and then its
    // server copies are deleted (docs/engine.md).
    struct TPobieranie;
    // Every group one step on, the group in hand to the disk.
    void OddajGrupe(TPobieranie& p_Pob);
    // Every group done with, whatever fails (each failure logged).
    void DokonczGrupy(TPobieranie& p_Pob);
    void WyslijPliki(IWatekZadan& p_Watek, TKonfigDalkom& p_Konf, int& p_Wyslano);
    class TPominiete;
    // The names a part of the configuration leaves alone (download or upload).
    TPominiete& Pominiete(const TKonfigDalkom* p_Konf, bool p_Wysylka);
    // A local folder of the configuration refused (p_Powod, the reason) or
    // opened (empty): true when refused, logged once while the reason stays.
    bool OdmowaFolderu(TKonfigDalkom& p_Konf, const QString& p_Katalog, const QString& p_Powod);

    qv::Wlasny<TOpcjeGlowneDalkom> FOpcje;
    std::vector<std::unique_ptr<TWatekZadan>> FWatki;
    QString FPlikKonfig;
    // Cycles in progress and the stop: a cycle starts (and writes its
    // "Start") only under FBlokadaCykli and while the stop has not come.
    std::mutex FBlokadaCykli;
    std::condition_variable FKoniecCyklu;
    int FCykleWToku = 0;
    bool FZatrzymane = false;
    class TSesjeWRece;
    std::unique_ptr<TSesjeWRece> FSesje;  // what the stop abandons once its time is up
    // Opens the part's session, known to the stop from its making on; the
    // layer's text as the exception when it cannot.
    IQVFTPPtr OtworzSesje(TKonfigDalkom& p_Konf);
    std::mutex FBlokadaPominietych;
    std::map<std::pair<const TKonfigDalkom*, bool>, std::unique_ptr<TPominiete>> FPominiete;
    std::map<std::pair<const TKonfigDalkom*, QString>, QString> FOdmowyFolderow;  // under FBlokadaPominietych
};

// The running engine; none while it is stopped.
extern TObslugaFTP* ObslugaFTP;

namespace qv {

// The time a stop lets a cycle finish its file (qv::CzasDokonczeniaPlikuMs;
// tests and the service probe shorten it). 0 restores the default.
void UstawCzasDokonczeniaPliku(int p_Ms);

// Makes the session object of a part: TQVSFTP for SFTP, else TQVFTP. Tests
// put their own in (nullptr restores it).
using TFabrykaSesji = std::function<IQVFTPPtr(bool p_Sftp)>;
void UstawFabrykeSesji(TFabrykaSesji p_Fabryka);
IQVFTPPtr UtworzSesje(bool p_Sftp);

}  // namespace qv
