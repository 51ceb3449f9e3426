// The XML reader, in the dialect and root class the first byte picks. The input is a
// document; one that reads must write a document that a standard XML parser
// accepts and that reads again.
#include "FormaXML.h"
#include "KlasyForm.h"

#include <QXmlStreamReader>
#include <cstdlib>

namespace {
// Reads the document into an object of class T; one that reads is written
// again, must pass a namespace-aware XML parser and read again.
template <class T>
void Sprawdz(TTypZapisuXML p_Dialekt, const uint8_t* p_Dane, size_t p_Rozmiar)
{
    TCustomMemoryStream s;
    s.SetPointer(const_cast<uint8_t*>(p_Dane), int64_t(p_Rozmiar));
    auto o = qv::Utworz<T>();
    try {
        TOdczytywaczXML r(s, p_Dialekt);
        r.WczytajObiekt(*o);
    } catch (const Exception&) {
        return;
    }
    try {
        const QByteArray dokument = o->ZapiszWStringuXML(p_Dialekt);
        QXmlStreamReader xml(dokument);
        xml.setNamespaceProcessing(true);
        while (!xml.atEnd()) xml.readNext();
        if (xml.hasError()) std::abort();
        auto w = qv::Utworz<T>();
        w->WczytajZeStringuXML(dokument, p_Dialekt);
    } catch (const Exception&) {
        std::abort();
    }
}
}  // namespace

// The first byte: the dialect (its value modulo 6) and, from 128 on, a root
// class that declares XML namespaces.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qv::test::RejestrujFormyTestoweRaz();  // the kernel lives for the whole run
    if (size == 0) return 0;
    const auto dialekt = static_cast<TTypZapisuXML>(data[0] % 6);
    if (data[0] >= 128)
        Sprawdz<TTestNs>(dialekt, data + 1, size - 1);
    else
        Sprawdz<TTestWszystko>(dialekt, data + 1, size - 1);
    return 0;
}
