// The SFTP class "QVSFTP.QVSFTP" of the component library, on libssh.
// Init and SetProxy only record their settings; each SetAuth... call connects,
// checks the server's host key against the configured fingerprint and logs
// in, so that a connection test really reaches the server. A connection that
// breaks is made again, with the same settings, by the next file operation.
#pragma once

#include "QVSFTPCom.h"
#include "SFTPSiec.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace qv {

extern const char KNazwaKlasyQVSFTP[];  // "QVSFTP.QVSFTP"

class SesjaSFTP;

// What Init, SetProxy and the SetAuth... calls set.
struct UstawieniaSFTP {
    std::string host;
    int port = 22;
    std::string odcisk;  // the configured fingerprint of the server's host key
    int czasMs = 30000;  // the read time-out: the longest wait for the network
    UstawieniaProxy proxy;
    std::string uzytkownik;
    std::string haslo;
    bool kluczem = false;  // log in with the private key below instead of the password
    std::string sciezkaKlucza;
    std::string hasloKlucza;
};

class KomponentQVSFTP final : public IQVSFTPCom, public IQVSFTPPrzerwanieCom, public IQVSFTPPlikiCom {
public:
    KomponentQVSFTP();

    HRESULT QueryInterface(const TGUID& iid, void** obj) override;
    uint32_t _AddRef() override;
    uint32_t _Release() override;

    HRESULT Init(const char16_t* p_HostName, int32_t p_Port, const char16_t* p_sshRsa, int32_t p_PassiveMode,
                 int32_t p_ReadTimeout) override;
    HRESULT SetAuthWithSshHostKeyFingerprint(const char16_t* p_UserName, const char16_t* p_Password) override;
    HRESULT SetAuthWithSshPrivateKeyPath(const char16_t* p_UserName, const char16_t* p_PrivateKeyPath,
                                         const char16_t* p_PrivateKeyPassword) override;
    HRESULT SetProxy(int32_t p_ProxyType, const char16_t* p_ProxyAddress, const char16_t* p_ProxyUser,
                     const char16_t* p_ProxyPassword, int32_t p_ProxyPort) override;
    HRESULT Get(const char16_t* p_RemotePath, const char16_t* p_LocalPath, bool* p_Result) override;
    HRESULT Put(const char16_t* p_LocalPath, const char16_t* p_RemotePath, bool* p_Result) override;
    HRESULT List(const char16_t* p_RemotePath, const char16_t* p_Extensions, char16_t** p_Result) override;
    HRESULT Delete(const char16_t* p_RemotePath, bool* p_Result) override;
    HRESULT Rename(const char16_t* p_OldRemotePath, const char16_t* p_NewRemotePath, bool* p_Result) override;
    HRESULT GetErrorMessage(char16_t** p_Result) override;
    // IQVSFTPPrzerwanieCom, from any thread.
    HRESULT Przerwij() override;
    // IQVSFTPPlikiCom.
    HRESULT GetDoPliku(const char16_t* p_RemotePath, int32_t p_Fd, const char16_t* p_LocalPath,
                       bool* p_Result) override;
    HRESULT PutZPliku(int32_t p_Fd, const char16_t* p_LocalPath, const char16_t* p_RemotePath, bool* p_Result) override;

private:
    ~KomponentQVSFTP();

    void Polacz();
    void ZamknijSesje();
    SesjaSFTP& Sesja();
    // Runs an operation: clears the error text, records a failure's text.
    bool Wykonaj(const std::function<void()>& dzialanie);
    HRESULT Ustaw(const std::function<void()>& dzialanie);
    HRESULT OperacjaPliku(bool* p_Result, const std::function<void(SesjaSFTP&)>& dzialanie);

    std::atomic<uint32_t> FRefCount{0};
    UstawieniaSFTP FUstawienia;
    bool FZalogowano = false;  // a SetAuth... succeeded: a broken connection may be made again
    // FSesja is replaced and dropped only under FBlokadaSesji, which
    // Przerwij takes to reach it from another thread.
    std::mutex FBlokadaSesji;
    std::unique_ptr<SesjaSFTP> FSesja;
    bool FPrzerwane = false;
    std::string FBlad;
};

// A remote name matches a mask: "*" any run of characters, "?" one character,
// letters A-Z without regard to case; an empty mask matches every name.
bool PasujeDoMaski(const std::string& nazwa, const std::string& maska);

}  // namespace qv
