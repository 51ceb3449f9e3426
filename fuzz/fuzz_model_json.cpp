// The JSON reader. The input is a document; one that reads must write a
// document that a standard JSON parser accepts and that reads again.
#include "FormaJSON.h"
#include "FuzzModelKlasy.h"

#include <QJsonDocument>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qv::fuzz::RejestrujKlasyFuzz();
    TCustomMemoryStream s;
    s.SetPointer(const_cast<uint8_t*>(data), int64_t(size));
    auto o = qv::Utworz<TFuzzObiekt>();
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
        auto w = qv::Utworz<TFuzzObiekt>();
        w->WczytajZeStringuJSON(dokument);
    } catch (const Exception&) {
        std::abort();
    }
    return 0;
}
