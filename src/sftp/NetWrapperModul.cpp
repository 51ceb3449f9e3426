// The bridge library "NetWrapper.so": loads a component library and hands
// out an object of one of its classes.
#include "BlokWersji.h"
#include "QVSFTPCom.h"
#include "SFTPTekst.h"

#include <dlfcn.h>
#include <string>

QV_BLOK_WERSJI("NetWrapper", QV_WERSJA_BIBLIOTEKI);

namespace {

// Returns false whatever happens, so a failing path can set the text and leave in one statement; a
// caller that gave no place for the text still gets the answer.
bool Blad(char16_t** p_ErrorText, const std::string& tekst)
{
    if (p_ErrorText) *p_ErrorText = qv::Utf8NaNowyUtf16(tekst);
    return false;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) bool GetInterface(const char16_t* p_AssemblyPath,
                                                                    const char16_t* p_ClassName, IInterface** p_Object,
                                                                    char16_t** p_ErrorText)
{
    // Both results are cleared before anything can fail, so no failure leaves the caller with a
    // stale pointer.
    if (p_ErrorText) *p_ErrorText = nullptr;
    if (p_Object) *p_Object = nullptr;
    // Conversions and text building can throw; a std::exception becomes an error text here instead
    // of crossing the C export.
    try {
        const std::string sciezka = qv::Utf16NaUtf8(p_AssemblyPath);
        const std::string klasa = qv::Utf16NaUtf8(p_ClassName);
        if (!p_Object) return Blad(p_ErrorText, "Brak miejsca na obiekt klasy " + klasa + ".");
        // The component stays loaded for the rest of the process: objects it
        // made may outlive this bridge.
        void* biblioteka = ::dlopen(sciezka.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!biblioteka) {
            // Reading dlerror also clears it, so it is called once and its answer kept.
            const char* e = ::dlerror();
            return Blad(p_ErrorText, "Nie można wczytać biblioteki " + sciezka + ": " + (e ? e : "nieznany błąd"));
        }
        auto utworz = reinterpret_cast<TQVCreateObject>(::dlsym(biblioteka, NazwaEksportuQVCreateObject));
        // Without the export no object can have come from the library, so it may be unloaded here,
        // unlike after a successful creation.
        if (!utworz) {
            ::dlclose(biblioteka);
            return Blad(p_ErrorText, "Biblioteka " + sciezka + " nie jest komponentem programu (brak funkcji " +
                                         NazwaEksportuQVCreateObject + ").");
        }
        const HRESULT hr = utworz(p_ClassName, p_Object);
        // S_FALSE is 1, which Succeeded would accept, so the answer is compared with S_OK itself;
        // a null object counts as a failure even with S_OK.
        if (hr != S_OK || !*p_Object) {
            *p_Object = nullptr;
            return Blad(p_ErrorText, hr == S_FALSE ? "Brak klasy " + klasa + " w bibliotece " + sciezka + "."
                                                   : "Nie można utworzyć obiektu klasy " + klasa + " (kod błędu " +
                                                         std::to_string(hr) + ").");
        }
        return true;
    } catch (const std::exception& e) {
        return Blad(p_ErrorText, std::string("Nieoczekiwany błąd biblioteki NetWrapper: ") + e.what());
    }
}
