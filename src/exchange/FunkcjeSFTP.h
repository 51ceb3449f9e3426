// The file-access interface over SFTP: drives the SFTP component through its
// wrapper (QVSFTPWrapper.h). The component keeps the connection; this layer
// configures it, keeps the current remote folder itself, builds the full
// remote path names and repeats failed operations. Made with
// std::make_shared and held through IQVFTPPtr; the wrapper goes with it.
#pragma once

#include "InterfejsQVFTP.h"
#include "InterfejsQVSFTP.h"

#include <QStringList>
#include <atomic>
#include <functional>
#include <mutex>

class TQVSFTP : public IQVFTP {
public:
    TQVSFTP();
    ~TQVSFTP() override;

    bool OtwarcieSerweraFTP(const qv::TUstawieniaPolaczenia& p_OpcjeLogow, QString& p_Wyjatek, bool p_Test) override;
    void DajListePlikowFTP(TStringList& p_ListaPlikow, const QString& p_Maska, bool p_CzyscListe) override;
    // The transfer type means nothing to SFTP: files travel byte for byte.
    void PobierzZFTP(const QString& p_PlikZrodlowy, const QString& p_PlikDocelowy, TIdFTPTransferType p_Tryb) override;
    void WyslijNaFTP(const QString& p_PlikZrodlowy, const QString& p_PlikDocelowy, TIdFTPTransferType p_Tryb) override;
    void PobierzZFTP(const QString& p_PlikZrodlowy, const qv::TPlikWFolderze& p_PlikDocelowy, TIdFTPTransferType p_Tryb,
                     qv::sys::UniqueFd& p_Plik) override;
    void WyslijNaFTP(int p_Plik, const QString& p_Sciezka, const QString& p_PlikDocelowy,
                     TIdFTPTransferType p_Tryb) override;
    // Only records the folder: the component is given full path names.
    void ZmienKatalogNaFTP(const QString& p_NazwaKatalogu) override;
    void ZmienNazweNaFTP(const QString& p_PlikZrodlowy, const QString& p_PlikDocelowy) override;
    void UsunPlikNaFTP(const QString& p_Plik) override;
    // The component cuts the connection; the operation in progress and every
    // later one raise EPrzerwanieSesji.
    void Przerwij() override;

    // One call of the component, up to three times 2000 ms apart while it
    // answers false or raises; then an exception with the component's error text.
    void PowtorzOperacje(const std::function<bool()>& p_Operacja);

    // The prefix of remote path names: empty, or a folder ending with "/".
    const QString& DajSciezke() const { return FSciezka; }

private:
    IQVSFTP& Wrapper() const;
    // The component's error text, else the given one.
    QString BladOperacji(const QString& p_Zastepczy) const;

    // Raises EPrzerwanieSesji once the session has been abandoned.
    void SprawdzPrzerwanie() const;

    QString FSciezka;
    qv::InterfacePtr<IQVSFTP> pomQVSFTPWrapper;
    // The wrapper as Przerwij reaches it from another thread: set once, by
    // the opening, under FBlokada.
    mutable std::mutex FBlokada;
    IQVSFTP* FDoPrzerwania = nullptr;
    std::atomic<bool> FPrzerwana{false};
};

namespace qv {

constexpr int DomyslnyPortSFTP = 22;

// The server and the port of an SFTP address: the host alone (port 22), or
// the host, ":" and the port. A colon at the end stays part of the host. False
// and the reason for an address without a host or with a port that is not a
// number from 1 to 65535.
bool RozbierzAdresSFTP(const QString& p_Adres, QString& p_Host, int& p_Port, QString& p_Blad);

// The names in the component's listing answer: the paths between the "|"
// separators, each cut to what follows its last "/"; empty names, "." and
// ".." left out.
QStringList NazwyZListySFTP(const QString& p_Odpowiedz);

}  // namespace qv
