// The binary interface between the program and the separately installed SFTP
// libraries (the component "QVSFTP.so" and the bridge "NetWrapper.so"): a
// COM-like object model with interface identifiers, reference counting and
// HRESULT answers. Plain C++ without Qt, so that the libraries need nothing of
// the program. Texts cross it as NUL-terminated UTF-16 strings; a null pointer
// is an empty text. A text handed out by a callee is allocated with
// QVSysAllocString and freed by the receiver with QVSysFreeString.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>

using HRESULT = int32_t;

// Also declared by the other COM-shaped header; one definition per unit.
#ifndef QV_S_OK_S_FALSE
#define QV_S_OK_S_FALSE
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
#endif
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);

inline bool Succeeded(HRESULT hr) { return hr >= 0; }

struct TGUID {
    uint32_t D1;
    uint16_t D2;
    uint16_t D3;
    uint8_t D4[8];

    friend bool operator==(const TGUID& a, const TGUID& b) { return std::memcmp(&a, &b, sizeof(TGUID)) == 0; }
};

// {00000000-0000-0000-C000-000000000046}
constexpr TGUID IID_IInterface = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// {5C58A3FC-1313-494D-8372-04FCC33EB334}
constexpr TGUID IID_INetBazowy = {0x5C58A3FC, 0x1313, 0x494D, {0x83, 0x72, 0x04, 0xFC, 0xC3, 0x3E, 0xB3, 0x34}};
// {A8406252-E02A-44A4-A065-978708097624}
constexpr TGUID IID_IQVSFTPCom = {0xA8406252, 0xE02A, 0x44A4, {0xA0, 0x65, 0x97, 0x87, 0x08, 0x09, 0x76, 0x24}};

// The root of every interface: identity, interface query and reference count.
class IInterface {
public:
    virtual HRESULT QueryInterface(const TGUID& iid, void** obj) = 0;
    virtual uint32_t _AddRef() = 0;
    virtual uint32_t _Release() = 0;

protected:
    ~IInterface() = default;
};

// The base of the interfaces that the component libraries hand out.
class INetBazowy : public IInterface {
protected:
    ~INetBazowy() = default;
};

// The SFTP class "QVSFTP.QVSFTP". Every operation answers an HRESULT; on a
// failure GetErrorMessage gives the reason. Results come in the last argument.
class IQVSFTPCom : public INetBazowy {
public:
    virtual HRESULT Init(const char16_t* p_HostName, int32_t p_Port, const char16_t* p_sshRsa, int32_t p_PassiveMode,
                         int32_t p_ReadTimeout) = 0;
    virtual HRESULT SetAuthWithSshHostKeyFingerprint(const char16_t* p_UserName, const char16_t* p_Password) = 0;
    virtual HRESULT SetAuthWithSshPrivateKeyPath(const char16_t* p_UserName, const char16_t* p_PrivateKeyPath,
                                                 const char16_t* p_PrivateKeyPassword) = 0;
    virtual HRESULT SetProxy(int32_t p_ProxyType, const char16_t* p_ProxyAddress, const char16_t* p_ProxyUser,
                             const char16_t* p_ProxyPassword, int32_t p_ProxyPort) = 0;
    virtual HRESULT Get(const char16_t* p_RemotePath, const char16_t* p_LocalPath, bool* p_Result) = 0;
    virtual HRESULT Put(const char16_t* p_LocalPath, const char16_t* p_RemotePath, bool* p_Result) = 0;
    virtual HRESULT List(const char16_t* p_RemotePath, const char16_t* p_Extensions, char16_t** p_Result) = 0;
    virtual HRESULT Delete(const char16_t* p_RemotePath, bool* p_Result) = 0;
    virtual HRESULT Rename(const char16_t* p_OldRemotePath, const char16_t* p_NewRemotePath, bool* p_Result) = 0;
    virtual HRESULT GetErrorMessage(char16_t** p_Result) = 0;

protected:
    ~IQVSFTPCom() = default;
};

// {3E0C5D2A-7B1F-4C8E-9A64-2F5B8D1C7E93}
constexpr TGUID IID_IQVSFTPPrzerwanieCom = {
    0x3E0C5D2A, 0x7B1F, 0x4C8E, {0x9A, 0x64, 0x2F, 0x5B, 0x8D, 0x1C, 0x7E, 0x93}};

// The second face of the SFTP class: called from another thread, it cuts
// the connection of the operation in progress, which then fails, and makes
// every later operation fail too. The object is no more use after it.
class IQVSFTPPrzerwanieCom : public IInterface {
public:
    virtual HRESULT Przerwij() = 0;

protected:
    ~IQVSFTPPrzerwanieCom() = default;
};

// {8B1E4F27-5D3A-4C69-B0E2-71A4C9D6F358}
constexpr TGUID IID_IQVSFTPPlikiCom = {0x8B1E4F27, 0x5D3A, 0x4C69, {0xB0, 0xE2, 0x71, 0xA4, 0xC9, 0xD6, 0xF3, 0x58}};

// The third face of the SFTP class: transfers through files the program has
// opened, so that the program judges and names the very file the data went
// through. Get writes the remote file into p_Fd from its start (and cuts it
// to the remote file's length), syncs nothing, renames nothing; Put sends
// p_Fd read from its start. p_LocalPath names the file in error texts only.
// Answers as Get and Put of IQVSFTPCom.
class IQVSFTPPlikiCom : public IInterface {
public:
    virtual HRESULT GetDoPliku(const char16_t* p_RemotePath, int32_t p_Fd, const char16_t* p_LocalPath,
                               bool* p_Result) = 0;
    virtual HRESULT PutZPliku(int32_t p_Fd, const char16_t* p_LocalPath, const char16_t* p_RemotePath,
                              bool* p_Result) = 0;

protected:
    ~IQVSFTPPlikiCom() = default;
};

// The bridge's export: loads the component library at p_AssemblyPath and
// gives an object of the class p_ClassName (True), or an error text (False).
using TGetInterface = bool (*)(const char16_t* p_AssemblyPath, const char16_t* p_ClassName, IInterface** p_Object,
                               char16_t** p_ErrorText);
inline constexpr char NazwaEksportuGetInterface[] = "GetInterface";

// The component library's export, called by the bridge: a new object of the
// named class with one reference, or S_FALSE and no object for an unknown class.
using TQVCreateObject = HRESULT (*)(const char16_t* p_ClassName, IInterface** p_Object);
inline constexpr char NazwaEksportuQVCreateObject[] = "QVCreateObject";

inline char16_t* QVSysAllocString(const char16_t* text, size_t length)
{
    auto* p = static_cast<char16_t*>(std::malloc((length + 1) * sizeof(char16_t)));
    if (!p) return nullptr;
    if (length) std::memcpy(p, text, length * sizeof(char16_t));
    p[length] = 0;
    return p;
}

inline void QVSysFreeString(char16_t* text) { std::free(text); }

namespace qv {

// Holds one counted reference to an interface.
template <class T>
class InterfacePtr {
public:
    InterfacePtr() = default;
    InterfacePtr(T* p) : FPtr(p)
    {
        if (FPtr) FPtr->_AddRef();
    }  // NOLINT: takes a reference like an assignment
    InterfacePtr(const InterfacePtr& o) : InterfacePtr(o.FPtr) {}
    InterfacePtr(InterfacePtr&& o) noexcept : FPtr(o.FPtr) { o.FPtr = nullptr; }
    ~InterfacePtr() { Reset(); }
    InterfacePtr& operator=(InterfacePtr o) noexcept
    {
        T* old = FPtr;
        FPtr = o.FPtr;
        o.FPtr = old;
        return *this;
    }
    // Takes over a reference that the caller already holds.
    static InterfacePtr Adopt(T* p)
    {
        InterfacePtr r;
        r.FPtr = p;
        return r;
    }
    void Reset()
    {
        T* old = FPtr;
        FPtr = nullptr;
        if (old) old->_Release();
    }
    T* Get() const { return FPtr; }
    T* operator->() const { return FPtr; }
    explicit operator bool() const { return FPtr != nullptr; }

private:
    T* FPtr = nullptr;
};

}  // namespace qv
