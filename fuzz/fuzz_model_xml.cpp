// The XML reader, in the dialect the first byte picks. The input is a
// document; one that reads must write a document that a standard XML parser
// accepts and that reads again.
#include "FormaXML.h"
#include "FuzzModelKlasy.h"

#include <QXmlStreamReader>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qv::fuzz::RejestrujKlasyFuzz();
    if (size == 0) return 0;
    const auto dialekt = static_cast<TTypZapisuXML>(data[0] % 6);
    TCustomMemoryStream s;
    s.SetPointer(const_cast<uint8_t*>(data + 1), int64_t(size - 1));
    auto o = qv::Utworz<TFuzzObiekt>();
    try {
        TOdczytywaczXML r(s, dialekt);
        r.WczytajObiekt(*o);
    } catch (const Exception&) {
        return 0;
    }
    try {
        const QByteArray dokument = o->ZapiszWStringuXML(dialekt);
        QXmlStreamReader xml(dokument);
        while (!xml.atEnd()) xml.readNext();
        if (xml.hasError()) std::abort();
        auto w = qv::Utworz<TFuzzObiekt>();
        w->WczytajZeStringuXML(dokument, dialekt);
    } catch (const Exception&) {
        std::abort();
    }
    return 0;
}
