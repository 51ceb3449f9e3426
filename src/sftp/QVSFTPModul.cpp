// The component library "QVSFTP.so": its one export makes objects of its class.
#include "BlokWersji.h"
#include "KomponentQVSFTP.h"
#include "QVSFTPCom.h"
#include "SFTPTekst.h"

#include <new>

QV_BLOK_WERSJI("QVSFTP", QV_WERSJA_BIBLIOTEKI);

extern "C" __attribute__((visibility("default"))) HRESULT QVCreateObject(const char16_t* p_ClassName,
                                                                         IInterface** p_Object)
{
    if (!p_Object) return E_POINTER;
    *p_Object = nullptr;
    try {
        if (qv::Utf16NaUtf8(p_ClassName) != qv::KNazwaKlasyQVSFTP) return S_FALSE;
        // The reference added here belongs to the caller, who gives it back with _Release.
        auto* obiekt = new qv::KomponentQVSFTP;
        obiekt->_AddRef();
        *p_Object = static_cast<IQVSFTPCom*>(obiekt);
        return S_OK;
    } catch (...) {
        // A failed allocation or any other exception becomes a code, since none may pass through a
        // C export into another library.
        return E_FAIL;
    }
}
