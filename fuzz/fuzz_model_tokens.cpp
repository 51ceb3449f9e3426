// The tokenizers of the text, JSON and XML forms. The first byte chooses the
// variant (its value modulo 3: text, JSON, XML) and how many bytes the source
// gives per read (its value / 3 modulo 5: all, 1, 2, 4 or 8), so that
// refills fall everywhere; the rest is the document.
#include "QVParser.h"
#include "Streams.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

class TStrumienPorcjami : public TCustomMemoryStream {
public:
    TStrumienPorcjami(const uint8_t* p_Dane, size_t p_Rozmiar, int64_t p_Porcja) : FPorcja(p_Porcja)
    {
        SetPointer(const_cast<uint8_t*>(p_Dane), int64_t(p_Rozmiar));
    }
    int64_t Read(void* buffer, int64_t count) override
    {
        return TCustomMemoryStream::Read(buffer, FPorcja > 0 ? std::min(count, FPorcja) : count);
    }

private:
    int64_t FPorcja;
};

void Czytaj(TQVParser& p_Parser, int p_Wariant, int64_t p_Rozmiar)
{
    for (int i = 0; p_Parser.Token() != toEOF; ++i) {
        if (i > 100000) std::abort();  // every token consumes input
        const int64_t koniec = p_Parser.SourcePos() + p_Parser.TokenStringLength();
        if (p_Parser.SourcePos() < 0 || koniec > p_Rozmiar) std::abort();
        p_Parser.TokenString();
        switch (p_Parser.Token()) {
        case toInteger: try { p_Parser.TokenInt();
            } catch (const EQVParserError&) {
            }
            break;
        case toFloat: try { p_Parser.StringToFloat(p_Parser.TokenString());
            } catch (const EQVParserError&) {
            }
            break;
        case '{':
            if (p_Wariant == 0) {
                TMemoryStream bajty;
                p_Parser.HexToBinary(bajty);
            }
            break;
        case '\'':
            if (p_Wariant == 2) {
                p_Parser.ReadTextUpTo('\'');
                p_Parser.NextToken();  // the closing quote
            }
            break;
        case '!':
            if (p_Wariant == 2) p_Parser.SkipTextUpTo('>');
            break;
        default: break;
        }
        p_Parser.NextToken();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const int wariant = data[0] % 3;
    const int64_t porcja = (data[0] / 3 % 5) == 0 ? 0 : int64_t(1) << (data[0] / 3 % 5 - 1);
    TStrumienPorcjami strumien(data + 1, size - 1, porcja);
    try {
        std::unique_ptr<TQVParser> parser;
        if (wariant == 1)
            parser = std::make_unique<TQVJSONParser>(strumien);
        else if (wariant == 2)
            parser = std::make_unique<TQVXMLParser>(strumien);
        else
            parser = std::make_unique<TQVParser>(strumien);
        Czytaj(*parser, wariant, int64_t(size - 1));
    } catch (const EQVParserError&) {
    }
    if (strumien.GetPosition() > int64_t(size - 1)) std::abort();
    return 0;
}
