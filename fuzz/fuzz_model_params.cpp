// The readers of parameter bags in the XML and JSON documents: the first
// byte picks the form (even: XML, odd: JSON) and the XML dialect. A bag
// that reads must write a document that reads again to as many elements,
// and its XML must pass a standard XML parser.
#include "FormaJSON.h"
#include "FormaXML.h"
#include "KlasyForm.h"
#include "Parametry.h"

#include <QXmlStreamReader>
#include <cstdlib>

namespace {

bool CzytajBag(TQVParam& p_Worek, uint8_t p_Wybor, const QByteArray& p_Dokument)
{
    const auto dialekt = static_cast<TTypZapisuXML>(p_Wybor / 2 % 6);
    return p_Wybor % 2 ? p_Worek.WczytajZeStringuJSON(p_Dokument) : p_Worek.WczytajZeStringuXML(p_Dokument, dialekt);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool zarejestrowane = (qv::test::RejestrujFormyTestowe(), true);
    (void)zarejestrowane;
    if (size == 0) return 0;
    const QByteArray wejscie(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    auto worek = qv::Utworz<TQVParam>();
    try {
        CzytajBag(*worek, data[0], wejscie);
    } catch (const Exception&) {
        return 0;
    }
    const bool json = data[0] % 2;
    const QByteArray dokument = json ? worek->ZapiszWStringuJSON()
                                     : worek->ZapiszWStringuXML(static_cast<TTypZapisuXML>(data[0] / 2 % 6));
    if (!json) {
        QXmlStreamReader xml(dokument);
        while (!xml.atEnd()) xml.readNext();
        if (xml.hasError()) std::abort();
    }
    auto znow = qv::Utworz<TQVParam>();
    try {
        CzytajBag(*znow, data[0], dokument);
    } catch (const Exception&) {
        std::abort();
    }
    if (znow->IleParam() != worek->IleParam()) std::abort();
    return 0;
}
