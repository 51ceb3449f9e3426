// Copying chosen fields between objects with numbered fields: all, all but
// some (with sub-paths into nested objects), listed fields and paths, the
// fields of given classes; conversion copies and moving field objects.
#include "Obiekt.h"

#include "Listy.h"
#include "PolaLiczbowe.h"
#include "QVFunUzytkowe.h"

#include <memory>
#include <optional>

namespace {

bool JestKlasaObiektu(const TKlasaPola* k) { return k && k->InheritsFrom(&TObiekt::Klasa); }

// Runs a copy body under the locks of the target and the source, with the
// caller's context or one of its own, which re-points references at the end.
// On failure the context of its own goes without re-pointing.
template <class F>
void WKontekscieKopii(const TObiektBazowy* p_Cel, const TObiektBazowy* p_Zrodlo, TKopierDanych* p_Kopier, F p_Cialo)
{
    // Declared before the locks, so it outlives them when the scope ends.
    std::optional<TKopierDanych> wlasny;
    if (!p_Kopier) p_Kopier = &wlasny.emplace();
    qv::BlokadaDwoch b(p_Cel, p_Zrodlo);
    p_Cialo(p_Kopier);
    // Still under the locks. With a context from the caller nothing is re-pointed here, because
    // the caller may go on to copy objects that the noted pointers refer to.
    if (wlasny) wlasny->PrzepnijReferencje();
}

bool JestZlozonyWgTypu(const TPole* p) { return dynamic_cast<const TObiektBazowy*>(p) != nullptr; }

}  // namespace

// ---- the field copy

void TObiekt::KopiujPole(const TObiekt* p_Zrodlo, int16_t n, TTrybKopiowaniaPol p_Tryb, TTrybObslugiPodob p_Podob,
                         TKopierDanych* p_Kopier)
{
    if (n < 0) BladNumeruPola(n);
    // This branch comes before the test for an existing value: a nested object that already holds
    // some data is entered, so that its own empty fields can be filled, instead of being kept
    // whole. The test below then decides for the remaining fields.
    if (p_Tryb == tkpGdyCelPusty && p_Podob == topPodobiektySzczegolowo &&
        JestKlasaObiektu(ClassType()->TypPolaNr(n))) {
        KopiujPodobiekt(p_Zrodlo, n, p_Tryb, p_Podob, p_Kopier, {});
        return;
    }
    if (p_Tryb == tkpGdyCelPusty && MaWartoscNr(n)) return;
    if (p_Zrodlo->MaWartoscNr(n)) {
        DajPoleNr(n)->KopiujDane(p_Zrodlo->FPola[static_cast<std::size_t>(n)], p_Kopier);
        // The mark follows the copy, so a copy that throws never reaches it. A source field
        // without a value clears the target only under tkpZawsze; in other modes the target stays.
        UstawMaWartoscNr(n, true);
    } else if (p_Tryb == tkpZawsze) {
        UstawMaWartoscNr(n, false);
    }
}

void TObiekt::KopiujPodobiekt(const TObiekt* p_Zrodlo, int16_t n, TTrybKopiowaniaPol p_Tryb, TTrybObslugiPodob p_Podob,
                              TKopierDanych* p_Kopier, const TArrayOfConst& p_Podwykluczenia)
{
    const auto i = static_cast<std::size_t>(n);
    // FPola may be shorter than the field number asks for, and a slot may be null, as after
    // PrzepnijLubKopiuj has moved its object away. Either way there is nothing to copy and the
    // target is left alone.
    const TPole* zrodlo = i < p_Zrodlo->FPola.size() ? p_Zrodlo->FPola[i] : nullptr;
    if (!zrodlo) return;
    auto* cel = dynamic_cast<TObiekt*>(DajPoleNr(n));
    QV_ASSERT(
        cel, QStringLiteral("Błąd kopiowania w %1:\rźródło danych jest typu %2").arg(ClassName(), zrodlo->ClassName()));
    // Passing p_Kopier on keeps the nested copy in the same context, so its references are
    // re-pointed together with those of the outer object.
    cel->KopiujDaneOprocz(static_cast<const TObiektBazowy*>(zrodlo), p_Podwykluczenia, p_Tryb, p_Podob, p_Kopier);
}

// ---- whole object, all but some, listed

void TObiekt::KopiujDane(const TObiektBazowy* p_Pole, TTrybKopiowaniaPol p_TrybKopiowania,
                         TTrybObslugiPodob p_TrybPodobiektow)
{
    KopiujDaneOprocz(p_Pole, {}, p_TrybKopiowania, p_TrybPodobiektow, nullptr);
}

void TObiekt::KopiujDaneOprocz(const TObiektBazowy* p_Pole, const TArrayOfConst& p_PominPola,
                               TTrybKopiowaniaPol p_TrybKopiowania, TTrybObslugiPodob p_TrybPodobiektow,
                               TKopierDanych* p_Kopier)
{
    // Copying an object onto itself ends here, before the mode check below, so even the refused
    // pair of modes passes silently in that case.
    if (p_Pole == this) return;
    QV_ASSERT(p_Pole, QStringLiteral("Błąd kopiowania w %1:\rbrak danych do skopiowania").arg(ClassName()));
    const auto* zrodlo = dynamic_cast<const TObiekt*>(p_Pole);
    // One class must descend from the other, in either direction; two classes that merely share an
    // ancestor are refused.
    QV_ASSERT(
        zrodlo && (InheritsFrom(zrodlo->ClassType()) || zrodlo->InheritsFrom(ClassType())),
        QStringLiteral("Błąd kopiowania w %1:\rźródło danych jest typu %2").arg(ClassName(), p_Pole->ClassName()));
    if (p_TrybKopiowania == tkpZawsze && p_TrybPodobiektow == topPodobiektySzczegolowo)
        BledneWywolanie(QStringLiteral("KopiujDaneOprocz"));

    WKontekscieKopii(this, zrodlo, p_Kopier, [&](TKopierDanych* kopier) {
        const QString kod = ClassName() + QStringLiteral(".KDO");
        // Marks the exclusions that a field has already claimed. A claimed one is not tried on
        // later fields, and those left over at the end have their names checked.
        std::vector<bool> uzyte(p_PominPola.size(), false);
        int16_t ost = zrodlo->OstUzywanePole();
        // Under tkpZawsze the loop must also reach target fields beyond the source's last one, so
        // that KopiujPole can clear them. With last used fields 3 in the source and 7 in the
        // target, it runs from 0 to 7; in other modes it stops at 3.
        if (p_TrybKopiowania == tkpZawsze) ost = std::max(ost, OstUzywanePole());
        for (int16_t n = 0; n <= ost; ++n) {
            const QString nazwa = ClassType()->NazwaPolaNr(n);
            const TKlasaPola* klasa = ClassType()->TypPolaNr(n);
            bool pominiete = false;
            TArrayOfConst podwykluczenia;
            for (std::size_t i = 0; i < p_PominPola.size(); ++i) {
                if (uzyte[i]) continue;
                const TVarRec& e = p_PominPola[i];
                QString tekst;
                if (e.Kind() == vtInteger) {
                    if (e.AsInteger() != n) continue;
                    pominiete = true;
                } else if (qv::SciezkaElementu(e, tekst)) {
                    // Only a full name or a name followed by "." or "[" counts as a match. For a
                    // field Adres, the exclusion "Adres" skips it, "Adres.Miasto" passes "Miasto"
                    // down as a sub-exclusion, and "AdresDomowy" stays unclaimed for another
                    // field.
                    if (nazwa.isEmpty() || !qv::SameTextAscii(tekst.left(nazwa.size()), nazwa)) continue;
                    if (tekst.size() == nazwa.size()) {
                        pominiete = true;
                    } else if (tekst[nazwa.size()] == u'.' || tekst[nazwa.size()] == u'[') {
                        if (!JestKlasaObiektu(klasa))
                            throw QVException(QStringLiteral("%1: Błędne podpole = \"%2\"").arg(kod, nazwa));
                        podwykluczenia.push_back(tekst.mid(nazwa.size() + 1));
                    } else {
                        continue;
                    }
                } else {
                    qv::BladTypuIndeksu(kod);
                }
                uzyte[i] = true;
            }
            // A number without a field class is a gap in the numbering and is passed over.
            if (pominiete || !klasa) continue;
            // Sub-exclusions matter only when there is a source object to descend into. Without a
            // value in the source the field goes to KopiujPole, which clears or keeps it by mode.
            if (!podwykluczenia.empty() && zrodlo->MaWartoscNr(n) && JestKlasaObiektu(klasa))
                KopiujPodobiekt(zrodlo, n, p_TrybKopiowania, p_TrybPodobiektow, kopier, podwykluczenia);
            else
                KopiujPole(zrodlo, n, p_TrybKopiowania, p_TrybPodobiektow, kopier);
        }
        // An exclusion that matched nothing must still name a field.
        for (std::size_t i = 0; i < p_PominPola.size(); ++i) {
            QString tekst;
            // Fields above ost are not visited, so an unclaimed path may still be right; only its
            // first part is looked up here. For "Uwagi.Tresc" that part is "Uwagi", and a name
            // unknown to the class raises.
            if (uzyte[i] || !qv::SciezkaElementu(p_PominPola[i], tekst)) continue;
            qsizetype k = 0;
            while (k < tekst.size() && tekst[k] != u'.' && tekst[k] != u'[') ++k;
            const QString glowa = tekst.left(k);
            if (ClassType()->NrPolaONazwie(glowa) < 0)
                throw QVException(QStringLiteral("%1: Błędna ścieżka : %2").arg(kod, glowa));
        }
    });
}

void TObiekt::KopiujDanePol(const TObiektBazowy* p_Pole, const TArrayOfConst& p_KtorePola,
                            TTrybKopiowaniaPol p_TrybKopiowania, TTrybObslugiPodob p_TrybPodobiektow)
{
    if (p_Pole == this) return;
    QV_ASSERT(p_Pole, QStringLiteral("Błąd kopiowania w %1:\rbrak danych do skopiowania").arg(ClassName()));
    if (p_TrybKopiowania == tkpZawsze && p_TrybPodobiektow == topPodobiektySzczegolowo)
        BledneWywolanie(QStringLiteral("KopiujDanePol"));
    // One context serves the whole list, so a pointer copied by one element can be re-pointed to
    // an object copied by another. Classes need not be related here, as each element is resolved
    // separately in the source and in the target.
    WKontekscieKopii(this, p_Pole, nullptr, [&](TKopierDanych* kopier) {
        KopiujDanePolWKontekscie(p_Pole, p_KtorePola, p_TrybKopiowania, p_TrybPodobiektow, kopier);
    });
}

// Copies each listed element in turn. A number goes straight to KopiujPole; a path is resolved in
// the source first and then in the target, each giving an owner object and a field number, where a
// negative number stands for the owner itself. The mode then decides between filling, skipping and
// clearing. The caller holds the outer locks and re-points the references.
void TObiekt::KopiujDanePolWKontekscie(const TObiektBazowy* p_Zrodlo, const TArrayOfConst& p_KtorePola,
                                       TTrybKopiowaniaPol p_Tryb, TTrybObslugiPodob p_Podob, TKopierDanych* p_Kopier)
{
    // Paths are resolved in the source without creating anything there.
    auto* zrodlo = const_cast<TObiektBazowy*>(p_Zrodlo);
    for (const TVarRec& e : p_KtorePola) {
        QString sciezka;
        if (e.Kind() == vtInteger) {
            const auto* z = dynamic_cast<const TObiekt*>(p_Zrodlo);
            QV_ASSERT(z, QStringLiteral("Błąd kopiowania w %1:\rźródło danych jest typu %2")
                             .arg(ClassName(), p_Zrodlo->ClassName()));
            const auto n = static_cast<int16_t>(e.AsInteger());
            if (p_Tryb == tkpGdyCelPusty && p_Podob == topPodobiektySzczegolowo && !ClassType()->TypPolaNr(n)) continue;
            KopiujPole(z, n, p_Tryb, p_Podob, p_Kopier);
            continue;
        }
        if (!qv::SciezkaElementu(e, sciezka)) qv::BladTypuIndeksu(QStringLiteral("KDP"));

        int16_t idZrodla = -1;
        TObiektBazowy* obZrodla = zrodlo->ObiektIPole(sciezka, idZrodla, false);
        const bool jestZrodlo = obZrodla && obZrodla->MaWartoscNr(idZrodla);
        // A missing source value concerns only tkpZawsze, which goes on to clear the target.
        if (p_Tryb != tkpZawsze && !jestZrodlo) continue;
        TObiektBazowy* obCelu = nullptr;
        int16_t idCelu = -1;
        // The third argument is true just when there is a value to place. When the target is
        // merely to be cleared and its path leads nowhere, there is nothing to clear and the
        // element is skipped.
        if (!DajObiektIPoleWg(obCelu, idCelu, jestZrodlo, e)) continue;
        if (p_Tryb == tkpGdyCelPusty) {
            // When both ends are whole objects, the filling mode goes into the target and fills
            // its empty fields. Any other target that already has a value is kept.
            if (p_Podob == topPodobiektySzczegolowo && idCelu < 0 && idZrodla < 0) {
                if (auto* celObiekt = dynamic_cast<TObiekt*>(obCelu)) {
                    celObiekt->KopiujDaneOprocz(obZrodla, {}, p_Tryb, p_Podob, p_Kopier);
                    continue;
                }
            }
            if (obCelu->MaWartoscNr(idCelu)) continue;
        }
        if (!jestZrodlo) {
            if (idCelu < 0)
                obCelu->ZerujDane();
            else
                obCelu->UstawMaWartoscNr(idCelu, false);
            continue;
        }
        const TPole* wartosc = obZrodla;
        if (idZrodla >= 0) {
            const auto* z = dynamic_cast<const TObiekt*>(obZrodla);
            wartosc = z->FPola[static_cast<std::size_t>(idZrodla)];
        }
        // A whole object as target takes the value directly; there is no field number whose mark
        // would need setting.
        if (idCelu < 0) {
            obCelu->KopiujDane(wartosc, p_Kopier);
            continue;
        }
        auto* cel = dynamic_cast<TObiekt*>(obCelu);
        // The path may have led to nested objects other than the two locked by the caller, so the
        // actual owners are locked for this copy. Both locks go at the end of the pass, the
        // target's first.
        qv::Blokada bz(obZrodla);
        qv::Blokada bc(cel);
        cel->DajPoleNr(idCelu)->KopiujDane(wartosc, p_Kopier);
        cel->UstawMaWartoscNr(idCelu, true);
    }
}

// ---- by class

void TObiekt::KopiujDaneKlas(const TObiektBazowy* p_Pole, const std::vector<const TKlasa*>& p_KtoreKlasy)
{
    if (p_Pole == this) return;
    QV_ASSERT(p_Pole, QStringLiteral("Błąd kopiowania w %1:\rbrak danych do skopiowania").arg(ClassName()));
    const auto* zrodlo = dynamic_cast<const TObiekt*>(p_Pole);
    QV_ASSERT(
        zrodlo,
        QStringLiteral("Błąd kopiowania w %1:\rźródło danych jest typu %2").arg(ClassName(), p_Pole->ClassName()));
    WKontekscieKopii(this, zrodlo, nullptr, [&](TKopierDanych* kopier) {
        for (const TKlasa* klasa : p_KtoreKlasy) {
            const TKlasa* przodek = klasa->PrzodekZPolami();
            // The range holds the numbers that the class adds to its nearest ancestor with fields.
            // If the ancestor ends at 4 and the class at 9, fields 5 to 9 are copied; with no
            // ancestor the start is -1 + 1 = 0.
            const int32_t od = (przodek ? przodek->RozmPolaNr(-1) : -1) + 1;
            const int32_t ost = klasa->RozmPolaNr(-1);
            // The counter is wider than the field number, so the loop also ends when the last
            // number is the largest int16_t.
            for (int32_t n = od; n <= ost; ++n) {
                const auto nr = static_cast<int16_t>(n);
                // Numbers unknown to this object's class are skipped. As the mode is tkpZawsze, a
                // field without a value in the source is cleared here.
                if (ClassType()->TypPolaNr(nr)) KopiujPole(zrodlo, nr, tkpZawsze, topPodobiektyJakoCalosc, kopier);
            }
        }
    });
}

// ---- conversion copies

namespace {

// An integer target narrower than (or of other sign than) its source, which
// a conversion copy refuses.
bool ZawezenieCalkowite(const TKlasaPola* p_Cel, const TKlasaPola* p_Zrodlo)
{
    struct Para {
        const TKlasaPola* cel;
        std::initializer_list<const TKlasaPola*> zrodla;
    };
    // Each row gives a target and the sources refused for it. Word to Byte is listed and so
    // refused, while Word to Integer is in no row and passes. Descriptors are compared by address,
    // so a class derived from one of these does not match.
    const Para pary[] = {
        {&TPoleByte::Klasa,
         {&TPoleSmallint::Klasa, &TPoleWord::Klasa, &TPoleInteger::Klasa, &TPoleCardinal::Klasa, &TPoleInt64::Klasa}},
        {&TPoleSmallint::Klasa, {&TPoleWord::Klasa, &TPoleInteger::Klasa, &TPoleCardinal::Klasa, &TPoleInt64::Klasa}},
        {&TPoleWord::Klasa, {&TPoleSmallint::Klasa, &TPoleInteger::Klasa, &TPoleCardinal::Klasa, &TPoleInt64::Klasa}},
        {&TPoleInteger::Klasa, {&TPoleCardinal::Klasa, &TPoleInt64::Klasa}},
        {&TPoleCardinal::Klasa, {&TPoleInt64::Klasa}},
        {&TPoleInt64::Klasa, {&TPoleCardinal::Klasa}},
    };
    for (const Para& p : pary) {
        if (p_Cel != p.cel) continue;
        for (const TKlasaPola* z : p.zrodla)
            if (p_Zrodlo == z) return true;
    }
    return false;
}

// Locks taken one by one and released from the last to the first.
class ListaBlokad {
public:
    // The locks are held by pointer, so the vector can grow without moving a lock object.
    void Dodaj(const TObiektBazowy* p_Obiekt) { FBlokady.push_back(std::make_unique<qv::Blokada>(p_Obiekt)); }
    // The order in which a vector destroys its elements is not fixed by the standard, so the locks
    // are popped explicitly to release the last one first.
    ~ListaBlokad()
    {
        while (!FBlokady.empty()) FBlokady.pop_back();
    }

private:
    std::vector<std::unique_ptr<qv::Blokada>> FBlokady;
};

}  // namespace

// Copies element i of p_ZPol to element i of p_DoPol, converting between field classes when they
// differ. On either side -1 stands for the whole object. Composites and fields of equal class use
// KopiujDane, and other pairs go through a Variant. One context serves all pairs and re-points the
// references at the end.
void TObiekt::PrzepiszDane(const TObiektBazowy* p_Obiekt, const TArrayOfConst& p_ZPol, const TArrayOfConst& p_DoPol,
                           TTrybKopiowaniaPol p_TrybKopiowania)
{
    QV_ASSERT(p_Obiekt, QStringLiteral("Błąd przepisania w %1:\rbrak danych do przepisania").arg(ClassName()));
    QV_ASSERT(p_ZPol.size() == p_DoPol.size(),
              QStringLiteral("Błąd przepisania w %1:\rróżna liczba pól").arg(ClassName()));
    const auto* zrodloObiekt = dynamic_cast<const TObiekt*>(p_Obiekt);
    // A source that is not a TObiekt has no numbered fields, so -1 is the only number it may be
    // asked for; paths are not limited here.
    for (const TVarRec& e : p_ZPol)
        QV_ASSERT(zrodloObiekt || e.Kind() != vtInteger || e.AsInteger() == -1,
                  QStringLiteral("Błąd przepisania w %1:\rźródło danych jest typu %2")
                      .arg(ClassName(), p_Obiekt->ClassName()));
    auto* zrodlo = const_cast<TObiektBazowy*>(p_Obiekt);

    // Declared before the lock list and therefore destroyed after it. The locks last until the
    // method returns, so the final re-pointing still runs under them.
    TKopierDanych kopier;
    ListaBlokad blokady;
    blokady.Dodaj(this);
    blokady.Dodaj(p_Obiekt);
    for (std::size_t i = 0; i < p_ZPol.size(); ++i) {
        // The source: a field with a value, or the whole object (-1).
        TObiektBazowy* obZrodla = nullptr;
        int16_t idZrodla = -1;
        QString sciezka;
        if (p_ZPol[i].Kind() == vtInteger) {
            idZrodla = static_cast<int16_t>(p_ZPol[i].AsInteger());
            // A field without a value leaves obZrodla null, which below means that there is
            // nothing to copy: the target is cleared under tkpZawsze and left alone otherwise.
            if (zrodlo->MaWartoscNr(idZrodla)) obZrodla = zrodlo;
        } else if (qv::SciezkaElementu(p_ZPol[i], sciezka)) {
            obZrodla = zrodlo->ObiektIPole(sciezka, idZrodla, false);
        } else {
            qv::BladTypuIndeksu(QStringLiteral("PD"));
        }
        TObiektBazowy* obCelu = nullptr;
        int16_t idCelu = -1;
        if (p_DoPol[i].Kind() == vtInteger) {
            obCelu = this;
            idCelu = static_cast<int16_t>(p_DoPol[i].AsInteger());
        } else if (qv::SciezkaElementu(p_DoPol[i], sciezka)) {
            DajObiektIPoleWg(obCelu, idCelu, obZrodla != nullptr, p_DoPol[i]);
        } else {
            qv::BladTypuIndeksu(QStringLiteral("PD"));
        }
        if (!obCelu) continue;
        if (!obZrodla) {
            if (p_TrybKopiowania == tkpZawsze) {
                if (idCelu < 0)
                    obCelu->ZerujDane();
                else
                    obCelu->UstawMaWartoscNr(idCelu, false);
            }
            continue;
        }
        if (p_TrybKopiowania == tkpGdyCelPusty && obCelu->MaWartoscNr(idCelu)) continue;
        // Locks pile up over the pairs instead of being released after each, since the objects are
        // needed again when references are re-pointed.
        blokady.Dodaj(obZrodla);
        blokady.Dodaj(obCelu);
        const TPole* wartosc = obZrodla;
        if (idZrodla >= 0) wartosc = static_cast<TObiekt*>(obZrodla)->FPola[static_cast<std::size_t>(idZrodla)];
        if (idCelu < 0) {
            obCelu->KopiujDane(wartosc, &kopier);
            continue;
        }
        auto* cel = static_cast<TObiekt*>(obCelu);
        TPole* pole = cel->DajPoleNr(idCelu);
        if (JestZlozonyWgTypu(pole)) {
            const TKlasaPola* kc = pole->ClassType();
            const TKlasaPola* kz = wartosc->ClassType();
            // A target of the source's class or of one derived from it is copied in the default
            // mode, any other in tkdPolaPrzodka. The mode is put back afterwards because later
            // pairs share this context.
            kopier.TrybKopiowania = kc->InheritsFrom(kz) ? tkdDomyslny : tkdPolaPrzodka;
            pole->KopiujDane(wartosc, &kopier);
            kopier.TrybKopiowania = tkdDomyslny;
            continue;
        }
        if (pole->ClassType() == wartosc->ClassType()) {
            pole->KopiujDane(wartosc, &kopier);
        } else {
            // Checked before the value is written, so a refused conversion such as Int64 to
            // Integer leaves the target field's value as it was.
            QV_ASSERT(!ZawezenieCalkowite(pole->ClassType(), wartosc->ClassType()),
                      QStringLiteral("Błąd przepisania w %1:\rpróba przepisania pola typu %2 do %3")
                          .arg(ClassName(), wartosc->ClassName(), pole->ClassName()));
            pole->SetJakoVariant(wartosc->GetJakoVariant());
        }
        cel->UstawMaWartoscNr(idCelu, true);
    }
    kopier.PrzepnijReferencje();
}

// ---- moving field objects

void TObiekt::PrzepnijLubKopiuj(TObiekt* p_ObiektZrodlowy, int16_t p_IDPolaSkad, int16_t p_IDPolaGdzie)
{
    // Reports a bad parameter and always throws, so the code after a failed check relies on not
    // being reached, for example before a pointer is used.
    auto blad = [&](const char* p_Powod) {
        throw QVException(QStringLiteral("Błędne parametry %1.%2 (%3,%4,%5) - %6")
                              .arg(ClassName(), QStringLiteral("PrzepnijLubKopiuj"),
                                   p_ObiektZrodlowy ? p_ObiektZrodlowy->ClassName() : QString())
                              .arg(p_IDPolaSkad)
                              .arg(p_IDPolaGdzie)
                              .arg(QString::fromUtf8(p_Powod)));
    };
    if (!p_ObiektZrodlowy) blad("pole źródłowe nie istnieje");
    // A field moved onto itself would be freed and its slot emptied.
    if (p_ObiektZrodlowy == this && p_IDPolaSkad == p_IDPolaGdzie) return;
    if (p_IDPolaSkad < -1) blad("pole źródłowe nie istnieje");
    if (p_IDPolaGdzie < -1) blad("pole docelowe nie istnieje");

    if (p_IDPolaSkad == -1 && p_IDPolaGdzie == -1) {
        // Whole object to whole object moves field by field. Different classes share only the
        // fields up to their common ancestor, and the target's fields above that are cleared. With
        // last used fields 9 here and 6 in the source, and an ancestor ending at 4, fields 0 to 4
        // are moved and 5 to 9 cleared.
        int16_t ost = std::max(OstUzywanePole(), p_ObiektZrodlowy->OstUzywanePole());
        if (ClassType() != p_ObiektZrodlowy->ClassType())
            ost = std::min(ost, ClassType()->OstPoleWspolPrzodka(p_ObiektZrodlowy->ClassType()));
        for (int16_t n = 0; n <= ost; ++n) PrzepnijLubKopiuj(p_ObiektZrodlowy, n, n);
        for (int16_t n = static_cast<int16_t>(ost + 1); n <= OstUzywanePole(); ++n) UstawMaWartoscNr(n, false);
        return;
    }
    if (p_IDPolaSkad == -1) {
        const TKlasaPola* k = ClassType()->TypPolaNr(p_IDPolaGdzie);
        if (!k) blad("pole docelowe nie istnieje");
        // This check is what makes the static_cast below valid. The nested object then takes the
        // whole source through the case above.
        if (!JestKlasaObiektu(k)) blad("pole docelowe nie dziedziczy po TObiekt");
        static_cast<TObiekt*>(DajPoleNr(p_IDPolaGdzie))->PrzepnijLubKopiuj(p_ObiektZrodlowy, -1, -1);
        return;
    }
    const auto skad = static_cast<std::size_t>(p_IDPolaSkad);
    TPole* pole = skad < p_ObiektZrodlowy->FPola.size() ? p_ObiektZrodlowy->FPola[skad] : nullptr;
    // An empty slot in the source counts as no value, so the target is cleared as it would be by a
    // copy under tkpZawsze.
    if (!pole) {
        UstawMaWartoscNr(p_IDPolaGdzie, false);
        return;
    }
    if (p_IDPolaGdzie == -1) {
        auto* obiekt = dynamic_cast<TObiekt*>(pole);
        if (!obiekt) blad("pole źródłowe nie dziedziczy po TObiekt");
        PrzepnijLubKopiuj(obiekt, -1, -1);
        return;
    }
    const TKlasaPola* k = ClassType()->TypPolaNr(p_IDPolaGdzie);
    if (!k) blad("pole docelowe nie istnieje");
    if (pole->ClassType() == k) {
        // A composite is moved whatever its mark says, as its object may hold data of its own. A
        // simple field without a value is not worth moving and just clears the target.
        if (JestZlozonyWgTypu(pole) || p_ObiektZrodlowy->MaWartoscNr(p_IDPolaSkad)) {
            // The field object itself changes hands, with no copy of its data. The source slot
            // must be emptied right after, or two objects would hold the same field; the source
            // then has neither the object nor the value.
            WstawPole(p_IDPolaGdzie, pole, true);
            p_ObiektZrodlowy->WstawPole(p_IDPolaSkad, nullptr, false);
        } else {
            UstawMaWartoscNr(p_IDPolaGdzie, false);
        }
        return;
    }
    // Objects of different classes cannot trade places, so the value is converted and the source
    // cleared afterwards. If the conversion raises, the clearing is not reached and the source
    // keeps its value.
    PrzepiszDane(p_ObiektZrodlowy, {int(p_IDPolaSkad)}, {int(p_IDPolaGdzie)}, tkpZawsze);
    p_ObiektZrodlowy->ZerujDanePol({int(p_IDPolaSkad)});
}

void TObiekt::PrzepnijLubKopiuj(TObiekt* p_ObiektZrodlowy, const TArrayOfConst& p_KtorePola)
{
    if (!p_ObiektZrodlowy)
        throw QVException(
            QStringLiteral("Błędne parametry %1.%2 - %3")
                .arg(ClassName(), QStringLiteral("PrzepnijLubKopiuj"), QStringLiteral("pole źródłowe nie istnieje")));
    qv::BlokadaDwoch b(this, p_ObiektZrodlowy);
    for (const TVarRec& e : p_KtorePola) {
        TObiektBazowy* obZrodla = nullptr;
        int16_t idZrodla = -1;
        TObiektBazowy* obCelu = nullptr;
        int16_t idCelu = -1;
        // The element is resolved in the source first, and only a hit there makes the target path
        // be resolved with true. The move then runs between the two owners found, which may be
        // nested objects and not this one. An element not found in the source clears its
        // counterpart here, if there is one.
        if (p_ObiektZrodlowy->DajObiektIPoleWg(obZrodla, idZrodla, false, e)) {
            DajObiektIPoleWg(obCelu, idCelu, true, e);
            auto* cel = dynamic_cast<TObiekt*>(obCelu);
            auto* zrodlo = dynamic_cast<TObiekt*>(obZrodla);
            QV_ASSERT(cel && zrodlo, QStringLiteral("Błąd kopiowania w %1:\rźródło danych jest typu %2")
                                         .arg(ClassName(), obZrodla->ClassName()));
            cel->PrzepnijLubKopiuj(zrodlo, idZrodla, idCelu);
        } else if (DajObiektIPoleWg(obCelu, idCelu, false, e)) {
            obCelu->UstawMaWartoscNr(idCelu, false);
        }
    }
}

// ---- typed lists, element by element

const TListaBazowa* TListaObiektow::ZrodloKopiiPol(const TPole* p_Pole, bool p_TylkoTypowana, bool p_Pokrewne) const
{
    // Null is returned only for a copy of the list onto itself, and the callers take it as nothing
    // to do; unsuitable sources raise instead.
    if (p_Pole == this) return nullptr;
    QV_ASSERT(p_Pole, QStringLiteral("Błąd kopiowania w %1:\rbrak danych do skopiowania").arg(ClassName()));
    const auto* lista = dynamic_cast<const TListaBazowa*>(p_Pole);
    const auto* typowana = dynamic_cast<const TListaObiektow*>(p_Pole);
    QV_ASSERT(
        p_TylkoTypowana ? typowana != nullptr : lista != nullptr,
        QStringLiteral("Błąd kopiowania w %1:\rźródło danych jest typu %2").arg(ClassName(), p_Pole->ClassName()));
    // A plain list states no element class, so the class checks below do not apply to it.
    if (!typowana) return lista;
    const TKlasaPola* tu = TypObiektowListy();
    const TKlasaPola* tam = typowana->TypObiektowListy();
    // Either class may be null, so the names for the messages are taken with a guard before the
    // checks.
    const QString nazwaTu = tu ? tu->ClassName() : QString();
    const QString nazwaTam = tam ? tam->ClassName() : QString();
    QV_ASSERT(JestKlasaObiektu(tu) && JestKlasaObiektu(tam),
              QStringLiteral("Błąd kopiowania w %1:\rtyp %2 lub %3 nie dziedziczy po TObiekt")
                  .arg(ClassName(), nazwaTu, nazwaTam));
    QV_ASSERT(
        !p_Pokrewne || tu->InheritsFrom(tam) || tam->InheritsFrom(tu),
        QStringLiteral("Błąd kopiowania w %1:\rniezgodne typy danych %2 i %3").arg(ClassName(), nazwaTu, nazwaTam));
    return lista;
}

void TListaObiektow::KopiujDanePol(const TPole* p_Pole, const TArrayOfConst& p_KtorePola, bool p_ZerujPozostale,
                                   TTrybKopiowaniaPol p_TrybKopiowania, TTrybObslugiPodob p_TrybPodobiektow)
{
    const TListaBazowa* zrodlo = ZrodloKopiiPol(p_Pole, false, true);
    if (!zrodlo) return;
    qv::BlokadaDwoch b(this, zrodlo);
    // The loop below pairs elements by index up to this list's own count, so the lists have to be
    // matched before it starts.
    WyrownajDoListy(zrodlo, false);
    for (int32_t i = 0; i < GetIleObiektow(); ++i) {
        TObiekt* e = Element(i);
        if (p_ZerujPozostale) {
            try {
                e->ZerujDaneOprocz(p_KtorePola);
            } catch (...) {
                // A list the element refuses to keep by: nothing of it is kept.
                e->ZerujDane();
            }
        }
        e->KopiujDanePol(zrodlo->GetObiekty(i), p_KtorePola, p_TrybKopiowania, p_TrybPodobiektow);
    }
}

void TListaObiektow::KopiujDaneOprocz(const TPole* p_Pole, const TArrayOfConst& p_PominPola,
                                      TTrybKopiowaniaPol p_TrybKopiowania, TTrybObslugiPodob p_TrybPodobiektow)
{
    const TListaBazowa* zrodlo = ZrodloKopiiPol(p_Pole, true, true);
    if (!zrodlo) return;
    qv::BlokadaDwoch b(this, zrodlo);
    WyrownajDoListy(zrodlo, false);
    // Without a shared context each element makes its own, so references are re-pointed only to
    // objects copied within the same element.
    for (int32_t i = 0; i < GetIleObiektow(); ++i)
        Element(i)->KopiujDaneOprocz(zrodlo->GetObiekty(i), p_PominPola, p_TrybKopiowania, p_TrybPodobiektow, nullptr);
}

void TListaObiektow::KopiujDaneKlas(const TPole* Pole, const std::vector<const TKlasaTObiekt*>& KtoreKlasy,
                                    bool ZerujPozostale)
{
    const TListaBazowa* zrodlo = ZrodloKopiiPol(Pole, true, false);
    if (!zrodlo) return;
    qv::BlokadaDwoch b(this, zrodlo);
    WyrownajDoListy(zrodlo, false);
    for (int32_t i = 0; i < GetIleObiektow(); ++i) {
        TObiekt* e = Element(i);
        // Clearing comes before the copy, so only the fields of the given classes hold data
        // afterwards.
        if (ZerujPozostale) e->ZerujDane();
        e->KopiujDaneKlas(zrodlo->GetObiekty(i), KtoreKlasy);
    }
}
