// The SFTP component on the program's side: loads "QVSFTP.so" through the
// bridge and forwards the ten operations of IQVSFTP to its IQVSFTPCom.
#pragma once

#include "Exceptions.h"
#include "InterfejsQVSFTP.h"
#include "NetWrapper.h"

// A failed operation of the component, with the component's error text.
QV_DECLARE_EXCEPTION(ESafecallException, Exception);

class TQVSFTPWrapper : public TNetWrapper, public IQVSFTP {
public:
    // Made in two phases: the constructor (the runtime check), then
    // AfterConstruction, which obtains the component's interface.
    static TQVSFTPWrapper* Create(IInterface* Controller);
    explicit TQVSFTPWrapper(IInterface* Controller);
    ~TQVSFTPWrapper() override;
    void AfterConstruction() override;

    // True when the component's interface was obtained; else False and the reason.
    bool JestBiblioteka(QString& p_BladPobrania) const;

    HRESULT QueryInterface(const TGUID& iid, void** obj) override { return TNetWrapper::QueryInterface(iid, obj); }
    uint32_t _AddRef() override { return TNetWrapper::_AddRef(); }
    uint32_t _Release() override { return TNetWrapper::_Release(); }

    QString DajNazweKlasy() const override { return QStringLiteral("QVSFTP.QVSFTP"); }
    QString DajNazwePlikuZestawu() const override { return QStringLiteral("QVSFTP.so"); }
    int DajWersjeZestawu() const override { return 1; }
    int DajMinimalnaPodwersjeZestawu() const override { return 2; }
    // The program folder + "NET/QVSFTP 1.2/".
    QString DajKatalogBibliotek() const override;
    int DajWersjeNetWrapper() const override { return 2; }
    int DajMinimalnaPodwersjeNetWrapper() const override { return 0; }

    void Init(const QString& p_HostName, int32_t p_Port, const QString& p_sshRsa, int32_t p_PassiveMode,
              int32_t p_ReadTimeout) override;
    void SetAuthWithSshHostKeyFingerprint(const QString& p_UserName, const QString& p_Password) override;
    void SetAuthWithSshPrivateKeyPath(const QString& p_UserName, const QString& p_PrivateKeyPath,
                                      const QString& p_PrivateKeyPassword) override;
    void SetProxy(int32_t p_ProxyType, const QString& p_ProxyAddress, const QString& p_ProxyUser,
                  const QString& p_ProxyPassword, int32_t p_ProxyPort) override;
    bool Get(const QString& p_RemotePath, const QString& p_LocalPath) override;
    bool Put(const QString& p_LocalPath, const QString& p_RemotePath) override;
    QString List(const QString& p_RemotePath, const QString& p_Extensions) override;
    bool Delete(const QString& p_RemotePath) override;
    bool Rename(const QString& p_OldRemotePath, const QString& p_NewRemotePath) override;
    QString GetErrorMessage() override;
    bool PobierzDoPliku(const QString& p_RemotePath, int p_Fd, const QString& p_LocalPath) override;
    bool WyslijZPliku(int p_Fd, const QString& p_LocalPath, const QString& p_RemotePath) override;
    void Przerwij() override;

protected:
    bool GetInterface(const TGUID& iid, void** obj) override;

private:
    IQVSFTPCom& Com() const;
    // The face for open files; a component without it is too old for them.
    IQVSFTPPlikiCom& Pliki() const;
    // A failed HRESULT becomes ESafecallException with the component's text.
    void Sprawdz(HRESULT hr);

    qv::InterfacePtr<IQVSFTPCom> FQVSFTPCom;
    qv::InterfacePtr<IQVSFTPPrzerwanieCom> FPrzerwanie;  // the same object's other faces
    qv::InterfacePtr<IQVSFTPPlikiCom> FPliki;
    QString FBladWczytywaniaDll;
    bool FIsLibraryPresent = false;
};
