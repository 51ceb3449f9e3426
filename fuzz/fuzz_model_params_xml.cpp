// The XML reader of parameter bags, in the dialect the first byte picks. A
// document that reads must write one that a standard XML parser accepts and
// that reads again to the same elements.
#include "FormaXML.h"
#include "KlasyForm.h"
#include "Parametry.h"

#include <QXmlStreamReader>
#include <cstdlib>

namespace {
// The kernel lives for the whole run; the classes are registered once.
void RejestrujRaz()
{
    static const bool zrobione = (qv::test::RejestrujFormyTestowe(), true);
    (void)zrobione;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RejestrujRaz();
    if (size == 0) return 0;
    const auto dialekt = static_cast<TTypZapisuXML>(data[0] % 6);
    TCustomMemoryStream s;
    s.SetPointer(const_cast<uint8_t*>(data + 1), int64_t(size - 1));
    auto o = qv::Utworz<TQVParam>();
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
        auto w = qv::Utworz<TQVParam>();
        w->WczytajZeStringuXML(dokument, dialekt);
        if (w->IleParam() != o->IleParam()) std::abort();
    } catch (const Exception&) {
        std::abort();
    }
    return 0;
}
