/*
 * Walks two object trees in step and returns a gtest failure at the first difference, its text
 * starting with the path of the field. TakieSame starts the walk with each object as the root of
 * its own tree, and Porownaj passes both roots down unchanged through nested objects and lists.
 * Links are compared as paths from those roots, not as addresses, so a tree and its separate copy
 * can be equal.
 */
#include "FormyTestowe.h"

#include "Listy.h"

namespace qv::test {

namespace {
// The path of a link's target from its tree's root ("" for none).
QString Cel(TObiekt* korzen, TPole* p)
{
    // A null link and a field that is no pointer field both give "<brak>", so two null links
    // compare equal.
    auto* w = dynamic_cast<TPoleWskObiektu*>(p);
    if (!w || !w->GetWartosc()) return QStringLiteral("<brak>");
    return w->GetWartosc()->DajSciezkeDoSiebie(korzen);
}

::testing::AssertionResult Porownaj(TObiekt* ka, TObiekt* a, TObiekt* kb, TObiekt* b, const QString& gdzie)
{
    // Must come first: the fields of b are read by the numbers of a's class and cast to the kinds
    // found in a.
    if (a->ClassType() != b->ClassType())
        return ::testing::AssertionFailure()
               << gdzie.toStdString() << ": " << a->ClassName().toStdString() << " / " << b->ClassName().toStdString();
    // The larger number is taken so that a field used in one object alone is still visited: with 3
    // and 5, n runs to 5.
    const int16_t ost = std::max(a->OstUzywanePole(), b->OstUzywanePole());
    for (int16_t n = 0; n <= ost; ++n) {
        const QString tu = gdzie + QLatin1Char('.') + a->ClassType()->NazwaPolaNr(n);
        if (!a->ClassType()->PoleZapisywane(n)) continue;  // transient: not stored
        // A default value that is marked differs from the same value unmarked.
        if (a->MaWartoscNr(n) != b->MaWartoscNr(n))
            return ::testing::AssertionFailure()
                   << tu.toStdString() << ": has-value " << a->MaWartoscNr(n) << " / " << b->MaWartoscNr(n);
        if (!a->MaWartoscNr(n)) continue;
        TPole* pa = a->DajPoleNr(n);
        TPole* pb = b->DajPoleNr(n);
        if (auto* oa = dynamic_cast<TObiekt*>(pa)) {
            auto r = Porownaj(ka, oa, kb, static_cast<TObiekt*>(pb), tu);
            if (!r) return r;
        } else if (auto* la = dynamic_cast<TListaBazowa*>(pa)) {
            auto* lb = static_cast<TListaBazowa*>(pb);
            // Equal counts make index i valid in both lists below.
            if (la->GetIleObiektow() != lb->GetIleObiektow())
                return ::testing::AssertionFailure() << tu.toStdString() << ": " << la->GetIleObiektow() << " / "
                                                     << lb->GetIleObiektow() << " elements";
            for (int32_t i = 0; i < la->GetIleObiektow(); ++i) {
                const QString el = tu + QStringLiteral("[%1]").arg(i);
                // Going into the targets could loop, as when a pointer list holds its own root.
                if (dynamic_cast<TListaWskObiektow*>(la)) {
                    const QString ca = la->GetObiekty(i)->DajSciezkeDoSiebie(ka);
                    const QString cb = lb->GetObiekty(i)->DajSciezkeDoSiebie(kb);
                    if (ca != cb)
                        return ::testing::AssertionFailure()
                               << el.toStdString() << ": " << ca.toStdString() << " / " << cb.toStdString();
                    continue;
                }
                auto r = Porownaj(ka, static_cast<TObiekt*>(la->GetObiekty(i)), kb,
                                  static_cast<TObiekt*>(lb->GetObiekty(i)), el);
                if (!r) return r;
            }
        } else if (dynamic_cast<TPoleWskObiektu*>(pa)) {
            if (Cel(ka, pa) != Cel(kb, pb))
                return ::testing::AssertionFailure()
                       << tu.toStdString() << ": " << Cel(ka, pa).toStdString() << " / " << Cel(kb, pb).toStdString();
        } else if (pa->GetJakoString() != pb->GetJakoString() || pa->Porownaj(pb, nullptr) != 0) {
            // Values that print alike but compare unequal end here too.
            return ::testing::AssertionFailure() << tu.toStdString() << ": " << pa->GetJakoString().toStdString()
                                                 << " / " << pb->GetJakoString().toStdString();
        }
    }
    return ::testing::AssertionSuccess();
}
}  // namespace

::testing::AssertionResult TakieSame(TObiekt* a, TObiekt* b) { return Porownaj(a, a, b, b, a->ClassName()); }

}  // namespace qv::test
