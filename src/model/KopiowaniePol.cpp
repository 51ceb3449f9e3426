// Copying chosen fields between objects with numbered fields: all, all but
// some (with sub-paths into nested objects), listed fields and paths, the
// fields of given classes; conversion copies and moving field objects.
#include "Obiekt.h"

#include "QVFunUzytkowe.h"

#include <optional>

namespace {

bool JestKlasaObiektu(const TKlasaPola* k)
{
    return k && k->InheritsFrom(&TObiekt::Klasa);
}

// Runs a copy body under the locks of the target and the source, with the
// caller's context or one of its own, which re-points references at the end.
// On failure the context of its own goes without re-pointing.
template <class F>
void WKontekscieKopii(const TObiektBazowy* p_Cel, const TObiektBazowy* p_Zrodlo, TKopierDanych* p_Kopier,
                      F p_Cialo)
{
    std::optional<TKopierDanych> wlasny;
    if (!p_Kopier) p_Kopier = &wlasny.emplace();
    qv::BlokadaDwoch b(p_Cel, p_Zrodlo);
    p_Cialo(p_Kopier);
    if (wlasny) wlasny->PrzepnijReferencje();
}

[[noreturn]] void BladTypuIndeksu(const QString& p_Kod)
{
    throw QVException(QStringLiteral("%1: Błędny typ indeksu").arg(p_Kod));
}

}  // namespace

// ---- the field copy

void TObiekt::KopiujPole(const TObiekt* p_Zrodlo, int16_t n, TTrybKopiowaniaPol p_Tryb, TTrybObslugiPodob p_Podob,
                         TKopierDanych* p_Kopier)
{
    if (n < 0) BladNumeruPola(n);
    if (p_Tryb == tkpGdyCelPusty && p_Podob == topPodobiektySzczegolowo &&
        JestKlasaObiektu(ClassType()->TypPolaNr(n))) {
        KopiujPodobiekt(p_Zrodlo, n, p_Tryb, p_Podob, p_Kopier, {});
        return;
    }
    if (p_Tryb == tkpGdyCelPusty && MaWartoscNr(n)) return;
    if (p_Zrodlo->MaWartoscNr(n)) {
        DajPoleNr(n)->KopiujDane(p_Zrodlo->FPola[static_cast<std::size_t>(n)], p_Kopier);
        UstawMaWartoscNr(n, true);
    } else if (p_Tryb == tkpZawsze) {
        UstawMaWartoscNr(n, false);
    }
}

void TObiekt::KopiujPodobiekt(const TObiekt* p_Zrodlo, int16_t n, TTrybKopiowaniaPol p_Tryb,
                              TTrybObslugiPodob p_Podob, TKopierDanych* p_Kopier,
                              const TArrayOfConst& p_Podwykluczenia)
{
    const auto i = static_cast<std::size_t>(n);
    const TPole* zrodlo = i < p_Zrodlo->FPola.size() ? p_Zrodlo->FPola[i] : nullptr;
    if (!zrodlo) return;
    auto* cel = dynamic_cast<TObiekt*>(DajPoleNr(n));
    QV_ASSERT(cel, QStringLiteral("Błąd kopiowania w %1:\rźródło danych jest typu %2")
                       .arg(ClassName(), zrodlo->ClassName()));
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
    if (p_Pole == this) return;
    QV_ASSERT(p_Pole, QStringLiteral("Błąd kopiowania w %1:\rbrak danych do skopiowania").arg(ClassName()));
    const auto* zrodlo = dynamic_cast<const TObiekt*>(p_Pole);
    QV_ASSERT(zrodlo && (InheritsFrom(zrodlo->ClassType()) || zrodlo->InheritsFrom(ClassType())),
              QStringLiteral("Błąd kopiowania w %1:\rźródło danych jest typu %2").arg(ClassName(), p_Pole->ClassName()));
    if (p_TrybKopiowania == tkpZawsze && p_TrybPodobiektow == topPodobiektySzczegolowo)
        BledneWywolanie(QStringLiteral("KopiujDaneOprocz"));

    WKontekscieKopii(this, zrodlo, p_Kopier, [&](TKopierDanych* kopier) {
        const QString kod = ClassName() + QStringLiteral(".KDO");
        std::vector<bool> uzyte(p_PominPola.size(), false);
        int16_t ost = zrodlo->OstUzywanePole();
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
                    if (nazwa.isEmpty() || !qv::SameTextAscii(tekst.left(nazwa.size()), nazwa)) continue;
                    if (tekst.size() == nazwa.size()) {
                        pominiete = true;
                    } else if (tekst[nazwa.size()] == u'.' || tekst[nazwa.size()] == u'[') {
                        if (!JestKlasaObiektu(klasa))
                            throw QVException(QStringLiteral("%1: Błędne podpole = \"%2\"").arg(kod + nazwa, tekst));
                        podwykluczenia.push_back(tekst.mid(nazwa.size() + 1));
                    } else {
                        continue;
                    }
                } else {
                    BladTypuIndeksu(kod);
                }
                uzyte[i] = true;
            }
            if (pominiete || !klasa) continue;
            if (!podwykluczenia.empty() && zrodlo->MaWartoscNr(n) && JestKlasaObiektu(klasa))
                KopiujPodobiekt(zrodlo, n, p_TrybKopiowania, p_TrybPodobiektow, kopier, podwykluczenia);
            else
                KopiujPole(zrodlo, n, p_TrybKopiowania, p_TrybPodobiektow, kopier);
        }
        // An exclusion that matched nothing must still name a field.
        for (std::size_t i = 0; i < p_PominPola.size(); ++i) {
            QString tekst;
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
    WKontekscieKopii(this, p_Pole, nullptr, [&](TKopierDanych* kopier) {
        KopiujDanePolWKontekscie(p_Pole, p_KtorePola, p_TrybKopiowania, p_TrybPodobiektow, kopier);
    });
}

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
            if (p_Tryb == tkpGdyCelPusty && p_Podob == topPodobiektySzczegolowo && !ClassType()->TypPolaNr(n))
                continue;
            KopiujPole(z, n, p_Tryb, p_Podob, p_Kopier);
            continue;
        }
        if (!qv::SciezkaElementu(e, sciezka)) BladTypuIndeksu(QStringLiteral("KDP"));

        int16_t idZrodla = -1;
        TObiektBazowy* obZrodla = zrodlo->ObiektIPole(sciezka, idZrodla, false);
        const bool jestZrodlo = obZrodla && obZrodla->MaWartoscNr(idZrodla);
        if (p_Tryb != tkpZawsze && !jestZrodlo) continue;
        TObiektBazowy* obCelu = nullptr;
        int16_t idCelu = -1;
        if (!DajObiektIPoleWg(obCelu, idCelu, jestZrodlo, e)) continue;
        if (p_Tryb == tkpGdyCelPusty) {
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
        if (idCelu < 0) {
            obCelu->KopiujDane(wartosc, p_Kopier);
            continue;
        }
        auto* cel = dynamic_cast<TObiekt*>(obCelu);
        qv::Blokada bz(obZrodla);
        qv::Blokada bc(cel);
        cel->DajPoleNr(idCelu)->KopiujDane(wartosc, p_Kopier);
        cel->UstawMaWartoscNr(idCelu, true);
    }
}
