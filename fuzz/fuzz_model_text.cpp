// The text-form reader. The input is a document; one that reads must write
// a text that reads again.
#include "FormaTekstowa.h"
#include "KlasyForm.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qv::test::RejestrujFormyTestoweRaz();  // the kernel lives for the whole run
    TCustomMemoryStream s;
    s.SetPointer(const_cast<uint8_t*>(data), int64_t(size));
    auto o = qv::Utworz<TTestWszystko>();
    TStringCache cache;
    try {
        TOdczytywaczTekstu r(&s, &cache);
        r.WczytajDokument(*o);
    } catch (const Exception&) {
        return 0;
    }
    try {
        TMemoryStream t;
        o->ZapiszTekstowo(t);
        t.SetPosition(0);
        auto w = qv::Utworz<TTestWszystko>();
        TOdczytywaczTekstu r(&t, nullptr);
        if (!r.WczytajDokument(*w)) std::abort();
    } catch (const Exception&) {
        std::abort();
    }
    return 0;
}
