// The SFTP operations on the program's side: the interface that the access
// layer uses, implemented by TQVSFTPWrapper over the component's IQVSFTPCom.
// Failures of the component arrive as exceptions carrying its error text.
#pragma once

#include "QVSFTPCom.h"

#include <QString>

// {74164224-CF13-4483-8AE7-252018A8763B}
constexpr TGUID IID_IQVSFTP = {0x74164224, 0xCF13, 0x4483, {0x8A, 0xE7, 0x25, 0x20, 0x18, 0xA8, 0x76, 0x3B}};

namespace qv {

// A text as it crosses the component's interface; valid while s lives.
inline const char16_t* TekstCom(const QString& s) { return reinterpret_cast<const char16_t*>(s.utf16()); }

// Takes over (and frees) a text that the component handed out.
inline QString PrzejmijTekstCom(char16_t* tekst)
{
    const QString wynik = QString::fromUtf16(tekst);
    QVSysFreeString(tekst);
    return wynik;
}

}  // namespace qv

class IQVSFTP : public IInterface {
public:
    virtual void Init(const QString& p_HostName, int32_t p_Port, const QString& p_sshRsa, int32_t p_PassiveMode,
                      int32_t p_ReadTimeout) = 0;
    virtual void SetAuthWithSshHostKeyFingerprint(const QString& p_UserName, const QString& p_Password) = 0;
    virtual void SetAuthWithSshPrivateKeyPath(const QString& p_UserName, const QString& p_PrivateKeyPath,
                                              const QString& p_PrivateKeyPassword) = 0;
    virtual void SetProxy(int32_t p_ProxyType, const QString& p_ProxyAddress, const QString& p_ProxyUser,
                          const QString& p_ProxyPassword, int32_t p_ProxyPort) = 0;
    virtual bool Get(const QString& p_RemotePath, const QString& p_LocalPath) = 0;
    virtual bool Put(const QString& p_LocalPath, const QString& p_RemotePath) = 0;
    virtual QString List(const QString& p_RemotePath, const QString& p_Extensions) = 0;
    virtual bool Delete(const QString& p_RemotePath) = 0;
    virtual bool Rename(const QString& p_OldRemotePath, const QString& p_NewRemotePath) = 0;
    virtual QString GetErrorMessage() = 0;
    // Transfers through files the program has opened (the component's
    // IQVSFTPPlikiCom): the remote file into p_Fd from its start, nothing
    // synced or renamed; p_Fd sent from its start. p_LocalPath names the file
    // in error texts.
    virtual bool PobierzDoPliku(const QString& p_RemotePath, int p_Fd, const QString& p_LocalPath) = 0;
    virtual bool WyslijZPliku(int p_Fd, const QString& p_LocalPath, const QString& p_RemotePath) = 0;
    // From another thread: the operation in progress fails soon, and so
    // does every later one (the component's IQVSFTPPrzerwanieCom).
    virtual void Przerwij() = 0;

protected:
    ~IQVSFTP() = default;
};
