// The JSON reader. The input is a document; one that reads must write a
// document that a standard JSON parser accepts and that reads again.
#include "FormaJSON.h"
#include "KlasyForm.h"

#include <QJsonDocument>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qv::test::RejestrujFormyTestoweRaz();  // the kernel lives for the whole run
    TCustomMemoryStream s;
    s.SetPointer(const_cast<uint8_t*>(data), int64_t(size));
    auto o = qv::Utworz<TTestWszystko>();
    try {
        TOdczytywaczJSON r(s);
        r.WczytajObiekt(*o);
    } catch (const Exception&) {
        return 0;
    }
    try {
        const QByteArray dokument = o->ZapiszWStringuJSON();
        QJsonParseError blad{};
        QJsonDocument::fromJson(dokument, &blad);
        if (blad.error != QJsonParseError::NoError) std::abort();
        auto w = qv::Utworz<TTestWszystko>();
        w->WczytajZeStringuJSON(dokument);
    } catch (const Exception&) {
        std::abort();
    }
    return 0;
}
