// The file-access interface: the seven operations through which the transfer
// engine talks to every server, written once for FTP, FTPS and SFTP.
// TQVFTP (FunkcjeFTP.h) implements it over the FTP client, TQVSFTP
// (FunkcjeSFTP.h) over the SFTP component. One object serves one session: it
// is made, opened once, used for any number of operations and released; the
// last reference ends the session. See docs/access.md.
#pragma once

#include "Exceptions.h"
#include "IdFTPTransferType.h"
#include "QVSFTPCom.h"  // TGUID
#include "StringList.h"
#include "UniqueFd.h"
#include "UstawieniaPolaczenia.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

// {CA3276D0-9AFF-429F-8E2F-09FF938C0912}
constexpr TGUID IID_IQVFTP = {0xCA3276D0, 0x9AFF, 0x429F, {0x8E, 0x2F, 0x09, 0xFF, 0x93, 0x8C, 0x09, 0x12}};

namespace qv {

// The bundle of extra trusted authorities that FTPS takes from the program
// folder when the settings name none.
inline constexpr char NazwaPlikuZaufanychCA[] = "DalkomCA.pem";

// The answer of an access layer in offline mode.
inline const QString TekstTrybuOffline = QStringLiteral("włączony tryb offline");

// The program-wide offline question (the switch "offline"), asked by both
// access layers with the message flag set before they contact a server. It
// answers "not offline" until the program installs the real check at start-up
// (nullptr restores that).
using TSprawdzenieOffline = std::function<bool(bool p_Komunikat)>;
void UstawSprawdzenieOffline(TSprawdzenieOffline p_Sprawdzenie);
bool CzyTrybOfflineDostepu(bool p_Komunikat);

// Pause between tries of a connection or a file operation.
constexpr uint32_t PrzerwaMiedzyProbamiMs = 2000;
constexpr int LiczbaProb = 3;
// The read time-out of both layers.
constexpr int CzasOdczytuMs = 30000;

// The lowest pace of a transfer, in bytes a second: a transfer that moves
// less over a read time-out ends with an error (a server that drips a byte
// now and then must not hold a cycle, and the service's stop, for ever).
constexpr int MinimalneTempoTransferu = 1024;

// A session abandoned from another thread (IQVFTP::Przerwij): its operation
// in progress ends with this, and so does every later one.
QV_DECLARE_EXCEPTION(EPrzerwanieSesji, Exception);
inline const QString TekstPrzerwaniaSesji = QStringLiteral("przerwano: usługa kończy pracę");

// Runs the try up to LiczbaProb times, PrzerwaMiedzyProbamiMs apart (on the
// injectable clock), until it answers true. An exception of a try but the last
// is taken as a failed try; that of the last passes on. False when every try
// answered false. An abandoned session is not tried again: EPrzerwanieSesji
// passes on at once. p_Dalej, when given, is asked after a try that raised,
// before the pause: it may raise in place of the try's exception (a session
// abandoned meanwhile), or answer false to pass that exception on at once (a
// session whose connection is gone, which no later try can mend).
bool PowtarzajProby(const std::function<bool()>& p_Proba, const std::function<bool()>& p_Dalej = {});

// A listed name that can stand as a file name in the local folder: not empty,
// not "." or "..", and free of "/", "\" and NUL. Servers can send anything:
// the layers pass on what they list (but for the folder's own entries "."
// and ".."), and the engine refuses, and logs, a name that would reach
// outside the folder.
bool CzyNazwaPlikuZListy(const QString& p_Nazwa);

// Opens a local file to be sent: only a regular file that is not a symbolic
// link, opened without following one and judged by the open descriptor, so
// that a link planted in a shared folder never sends what it points at and
// a FIFO never blocks the open. EFOpenError otherwise.
void OtworzPlikDoWyslania(const QString& p_Sciezka, sys::UniqueFd& p_Fd);

// A file of a local folder that is open on a descriptor: a download is
// created there and an upload read from there, every step relative to that
// folder, whatever its path has become meanwhile.
struct TPlikWFolderze {
    int Folder = -1;  // the folder's descriptor (O_PATH will do)
    QString Nazwa;    // the file's name in it
    QString Sciezka;  // the file's path, as messages name it
};

// A download's new file in a folder open on a descriptor, for the layers:
// created anew (no link followed; a regular file of this account under the
// name is replaced, anything else fails with EFCreateError), emptied before
// every further try, and removed when the download fails (only while its
// name still holds it), unless it was handed over.
class TPlikPobierany {
public:
    explicit TPlikPobierany(const TPlikWFolderze& p_Cel);
    ~TPlikPobierany();
    TPlikPobierany(const TPlikPobierany&) = delete;
    TPlikPobierany& operator=(const TPlikPobierany&) = delete;

    int Fd() const { return FFd.Get(); }
    // Empty again, written from its start: what a failed try wrote goes.
    void OdNowa();
    // The complete file to the caller, open: not removed from now on.
    void Oddaj(sys::UniqueFd& p_Plik);

private:
    const TPlikWFolderze& FCel;
    sys::UniqueFd FFd;
};

// A listed name that is a folder's own entry, or nothing: never a file.
inline bool CzyWpisKatalogu(const QString& p_Nazwa) { return p_Nazwa.isEmpty() || p_Nazwa == u"." || p_Nazwa == u".."; }

// The file-name mask of the configurations: "*" any run of characters, "?"
// one character, letter case ignored.
bool PasujeDoMaski(const QString& p_Nazwa, const QString& p_Maska);

}  // namespace qv

class IQVFTP {
public:
    virtual ~IQVFTP() = default;

    // Never raises: false and a text for the log in p_Wyjatek (emptied first)
    // when the server cannot be reached. With p_Test one attempt only, and
    // the session is closed again; otherwise up to three, 2000 ms apart.
    virtual bool OtwarcieSerweraFTP(const qv::TUstawieniaPolaczenia& p_OpcjeLogow, QString& p_Wyjatek, bool p_Test) = 0;
    // The bare names of the files of the current remote folder that match
    // the mask; appended, or replacing the list's lines with p_CzyscListe. No
    // such files is an empty result; other failures raise. Not repeated.
    virtual void DajListePlikowFTP(TStringList& p_ListaPlikow, const QString& p_Maska, bool p_CzyscListe) = 0;
    // The remote file onto the local path, replacing a file that is there.
    virtual void PobierzZFTP(const QString& p_PlikZrodlowy, const QString& p_PlikDocelowy,
                             TIdFTPTransferType p_Tryb) = 0;
    // The local file under the remote name in the current remote folder.
    virtual void WyslijNaFTP(const QString& p_PlikZrodlowy, const QString& p_PlikDocelowy,
                             TIdFTPTransferType p_Tryb) = 0;
    // The engine's forms of the two transfers, on descriptors, so that it
    // judges, syncs and names the very file the data went through. A
    // download goes into a new file of a folder open on a descriptor
    // (qv::TPlikPobierany: created anew, no link followed, removed when the
    // download fails) and is handed over in p_Plik, open and complete,
    // nothing synced yet. An upload reads the open file p_Plik from its
    // start at every try; p_Sciezka names it in messages.
    virtual void PobierzZFTP(const QString& p_PlikZrodlowy, const qv::TPlikWFolderze& p_PlikDocelowy,
                             TIdFTPTransferType p_Tryb, qv::sys::UniqueFd& p_Plik) = 0;
    virtual void WyslijNaFTP(int p_Plik, const QString& p_Sciezka, const QString& p_PlikDocelowy,
                             TIdFTPTransferType p_Tryb) = 0;
    // The folder of every later operation of the session.
    virtual void ZmienKatalogNaFTP(const QString& p_NazwaKatalogu) = 0;
    // Renames a remote file, replacing a file of the new name.
    virtual void ZmienNazweNaFTP(const QString& p_PlikZrodlowy, const QString& p_PlikDocelowy) = 0;
    virtual void UsunPlikNaFTP(const QString& p_Plik) = 0;
    // From another thread: the session is abandoned. Its connections are
    // cut: the operation in progress ends at once with EPrzerwanieSesji,
    // waiting for no reply of the server, and so does every later one.
    // Nothing to do for a session that never transfers.
    virtual void Przerwij() {}
};

using IQVFTPPtr = std::shared_ptr<IQVFTP>;
