// The file-access interface over FTP and FTPS: the FTP client itself,
// extended by IQVFTP, so that one object is both the client and the session
// that the engine holds. Made with std::make_shared and held through
// IQVFTPPtr; releasing the last reference ends the session.
#pragma once

#include "IdFTP.h"
#include "InterfejsQVFTP.h"

#include <atomic>
#include <memory>

class TQVFTP : public TIdFTP, public IQVFTP {
public:
    TQVFTP();
    // Leaves the server (QUIT) and closes the connection.
    ~TQVFTP() override;

    bool OtwarcieSerweraFTP(const qv::TUstawieniaPolaczenia& p_OpcjeLogow, QString& p_Wyjatek, bool p_Test) override;
    void DajListePlikowFTP(TStringList& p_ListaPlikow, const QString& p_Maska, bool p_CzyscListe) override;
    void PobierzZFTP(const QString& p_PlikZrodlowy, const QString& p_PlikDocelowy, TIdFTPTransferType p_Tryb) override;
    void WyslijNaFTP(const QString& p_PlikZrodlowy, const QString& p_PlikDocelowy, TIdFTPTransferType p_Tryb) override;
    void PobierzZFTP(const QString& p_PlikZrodlowy, const qv::TPlikWFolderze& p_PlikDocelowy, TIdFTPTransferType p_Tryb,
                     qv::sys::UniqueFd& p_Plik) override;
    void WyslijNaFTP(int p_Plik, const QString& p_Sciezka, const QString& p_PlikDocelowy,
                     TIdFTPTransferType p_Tryb) override;
    void ZmienKatalogNaFTP(const QString& p_NazwaKatalogu) override;
    void ZmienNazweNaFTP(const QString& p_PlikZrodlowy, const QString& p_PlikDocelowy) override;
    void UsunPlikNaFTP(const QString& p_Plik) override;
    // Both connections are cut (the client's Cut): the operation in
    // progress ends at once, waiting for no reply, and every later one
    // raises EPrzerwanieSesji.
    void Przerwij() override;

    // The TLS handler made for FTPS (nullptr before, or without TLS).
    TIdSSLIOHandlerSocketOpenSSL* DajObslugeTLS() const { return FObslugaTLS.get(); }

private:
    // Applies the settings to the client; false and the reason when TLS
    // cannot be had.
    bool Ustaw(const qv::TUstawieniaPolaczenia& p_OpcjeLogow, QString& p_Wyjatek);

    // Raises EPrzerwanieSesji once the session has been abandoned.
    void SprawdzPrzerwanie() const;
    // qv::PowtarzajProby for an operation of this session.
    void Powtarzaj(const std::function<bool()>& p_Proba);

    std::unique_ptr<TIdSSLIOHandlerSocketOpenSSL> FObslugaTLS;
    std::atomic<bool> FPrzerwana{false};
};

// The text of an FTPS session without OpenSSL.
inline const QString TekstBrakuBibliotekSSLFTP = QStringLiteral("Brak bibliotek do obsługi SSL. (Indy10SSL)");

namespace qv {

// The configuration's proxy kind as the FTP client's: 1 to 9 the FTP proxy
// login kinds in their order (USER user@site ... custom), anything else none.
TIdFtpProxyType RodzajProxyFTP(int p_Typ);

}  // namespace qv
