// Operations of objects with numbered fields over sets of fields: clearing,
// has-value tests, trimming and clipping texts, rounding, listing values,
// sums of declared lengths and paths by field numbers.
#include "Obiekt.h"

#include "QVFunUTF8.h"

namespace qv {

bool SciezkaElementu(const TVarRec& p_Element, QString& p_Sciezka)
{
    switch (p_Element.Kind()) {
    case vtString:
    case vtAnsiString:
        p_Sciezka = KonwertujPolskiAnsiNaUnicode(p_Element.Bytes());
        return true;
    case vtUnicodeString:
        p_Sciezka = p_Element.Utf16();
        return true;
    default:
        return false;
    }
}

bool TekstElementu(const TVarRec& p_Element, QString& p_Tekst)
{
    switch (p_Element.Kind()) {
    case vtChar:
    case vtPChar:
        p_Tekst = KonwertujPolskiAnsiNaUnicode(p_Element.Bytes());
        return true;
    case vtWideChar:
    case vtPWideChar:
    case vtWideString:
        p_Tekst = p_Element.Utf16();
        return true;
    default:
        return SciezkaElementu(p_Element, p_Tekst);
    }
}

}  // namespace qv

// ---- has-value tests

bool TObiekt::PolaMajaWartosc(const TArrayOfConst& p_KtorePola, TKtorychPolDotyczy p_KtorychDotyczy)
{
    qv::Blokada b(this);
    if (p_KtorePola.empty()) return false;
    if (p_KtorychDotyczy != kpdWszystkie && p_KtorychDotyczy != kpdKtorekolwiek)
        throw QVException(QStringLiteral("błędne użycie metody"));
    const bool wszystkie = p_KtorychDotyczy == kpdWszystkie;
    if (p_KtorePola.size() == 1 && p_KtorePola[0].Kind() == vtInteger && p_KtorePola[0].AsInteger() == -1) {
        // Every declared field (numbers the class leaves out are no fields).
        const int32_t ost = ClassType()->RozmPolaNr(-1);
        for (int32_t n = 0; n <= ost; ++n) {
            const auto nr = static_cast<int16_t>(n);
            if (!ClassType()->TypPolaNr(nr)) continue;
            if (MaWartoscNr(nr) != wszystkie) return !wszystkie;
        }
        return wszystkie;
    }
    for (const TVarRec& e : p_KtorePola) {
        TObiektBazowy* obiekt = nullptr;
        int16_t id = -1;
        const bool ma = DajObiektIPoleWg(obiekt, id, false, e) && obiekt->MaWartoscNr(id);
        if (ma != wszystkie) return !wszystkie;
    }
    return wszystkie;
}
