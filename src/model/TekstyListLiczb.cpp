// The scanner of integer-list texts and the splitter of float-list texts.
#include "ListyLiczb.h"

#include "StringList.h"

namespace {

bool Separator(QChar c) { return c == u' ' || c == u',' || c == u'\r' || c == u'\n'; }

// Calls p_Dodaj as soon as a number's piece ends, in text order, so the numbers before a faulty
// piece have already been handed over when the exception leaves: "7 8x" adds 7 and then throws.
template <class T>
void Skanuj(const QString& p_Tekst, const std::function<void(T)>& p_Dodaj)
{
    using U = std::make_unsigned_t<T>;
    const qsizetype n = p_Tekst.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && Separator(p_Tekst[i])) ++i;
        bool minus = false, cyfry = false;
        U modul = 0;
        for (; i < n && !Separator(p_Tekst[i]); ++i) {
            const char16_t c = p_Tekst[i].unicode();
            if (c == u'-') {
                if (cyfry) throw QVException(QStringLiteral("minus w środku liczby"));
                if (minus) throw QVException(QStringLiteral("PIL: powtórzony minus"));
                minus = true;
            } else if (c >= u'0' && c <= u'9') {
                // A number the width cannot hold is refused, not wrapped.
                const U granica = minus ? U(std::numeric_limits<T>::max()) + 1u : U(std::numeric_limits<T>::max());
                const U cyfra = c - u'0';
                // The test comes before the multiplication, so modul never passes granica. For
                // int32_t, 214748364 followed by 8 is refused without a minus, as (2147483647 - 8)
                // / 10 is 214748363, and accepted with one.
                if (modul > (granica - cyfra) / 10u) qv::BladZakresu();
                modul = modul * 10u + cyfra;
                cyfry = true;
            } else {
                throw QVException(QStringLiteral("obcy znak"));
            }
        }
        // The negation is done in the unsigned type, where the lowest value of T causes no signed
        // overflow. A piece without digits, such as the empty one after trailing separators, adds
        // nothing.
        if (cyfry) p_Dodaj(static_cast<T>(minus ? U(0) - modul : modul));
    }
}

}  // namespace

namespace qv {

void SkanujLiczby(const QString& p_Tekst, const std::function<void(int32_t)>& p_Dodaj)
{
    Skanuj<int32_t>(p_Tekst, p_Dodaj);
}

void SkanujLiczby(const QString& p_Tekst, const std::function<void(int64_t)>& p_Dodaj)
{
    Skanuj<int64_t>(p_Tekst, p_Dodaj);
}

QStringList PodzielTekstLiczb(const QString& p_Tekst)
{
    TStringList pozycje;
    // These settings must come before the text, because they steer how it is split.
    pozycje.SetDelimiter(QChar(u' '));
    pozycje.SetQuoteChar(QChar(u'"'));
    pozycje.SetStrictDelimiter(false);
    pozycje.SetDelimitedText(p_Tekst);
    QStringList wynik;
    for (const QString& p : pozycje) wynik.append(p);
    return wynik;
}

}  // namespace qv
