// The login-option frame of a server reached over FTP, FTPS or SFTP: the
// FTP frame with the boxes "SFTP" and "FTPS - SSL/TLS", which exclude each
// other and choose the page below them (never shown as tabs): nothing for
// plain FTP, the host key and the private key for SFTP, explicit or
// implicit TLS for FTPS. The rules of the boxes are qv::PoKliknieciu and
// qv::WygladLogowania (LogikaEdycjiKonfig.h).
#pragma once

#include "RamkaEdycjiOpcLogFTP.h"

class TQVPageControl;
class TQVRadioButton;
class TTabSheet;

class TRamkaOpcjiLogowSFTP : public TRamkaOpcjiLogowFTP {
    Q_OBJECT
public:
    explicit TRamkaOpcjiLogowSFTP(TComponent* AOwner, TControl* AParent = nullptr);
    void Build() override;

    const TKlasaPola* KlasaOpcji() const override;
    // The options must be TOpcjeLogowSFTP (an assertion otherwise).
    void RozpakujOpcje(TOpcjeLogowFTP* Opcje) override;
    void SpakujOpcje(TOpcjeLogowFTP* Opcje) override;

    TQVCheckBox* chbSFTP = nullptr;
    TQVCheckBox* chbFTPS = nullptr;
    TQVPageControl* pcOpcjeFTP = nullptr;
    TTabSheet* tsFTP = nullptr;
    TTabSheet* tsSFTP = nullptr;
    TTabSheet* tsFTPS = nullptr;
    TQVCheckBox* chbKluczPrywatny = nullptr;
    TQVExtEdit* edsshRsa = nullptr;
    TQVExtEdit* edKluczPrywatny = nullptr;
    qv::TEdycjaHasla* edHasloKluczPrywatny = nullptr;
    TQVRadioButton* rbFTPSExplicit = nullptr;
    TQVRadioButton* rbFTPSImplicit = nullptr;

    void chbSFTPClick(TObject* Sender);
    void chbFTPSClick(TObject* Sender);
    void chbKluczPrywatnyClick(TObject* Sender);

protected:
    void DajWartosci(qv::TWartosciLogowania& p_W) const override;
    void UstawWartosci(const qv::TWartosciLogowania& p_W) override;

private:
    qv::TZaznaczeniaLogowania Zaznaczenia() const;
    // The boxes as given (their clicks are already in them), then the
    // controls as they look for them.
    void UstawZaznaczenia(const qv::TZaznaczeniaLogowania& p_Z);
    void Kliknieto(qv::TPrzelacznikLogowania p_Kto);

    bool FTrwaUstawianie = false;
};
