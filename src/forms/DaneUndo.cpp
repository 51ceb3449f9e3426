/*
 * Keeps edit history as a row of full-text snapshots with an index marking the current one; undo
 * and redo only move that index and rebuild the text from the snapshot reached. New text goes
 * through the string cache line by line, so equal lines share one string. Two byte totals run
 * alongside, one for the snapshots and one for the cache, and each must change together with its
 * container. Trimming drops snapshots before it trims the cache, because releasing their pointers
 * is what lowers the use counts the cache sorts by.
 */
#include "DaneUndo.h"

#include <algorithm>

namespace {
int64_t Bajty(const QString& s) { return 2 * static_cast<int64_t>(s.size()); }
}  // namespace

QStringList TUndoRedo::Linie() const
{
    QStringList linie;
    linie.reserve(static_cast<qsizetype>(Tresc.size()));
    for (const TNapisWspolny& n : Tresc) linie.append(*n);
    return linie;
}

bool TUndoRedo::TeSameLinie(const QStringList& p_Linie) const
{
    if (static_cast<qsizetype>(Tresc.size()) != p_Linie.size()) return false;
    for (size_t i = 0; i < Tresc.size(); ++i)
        if (*Tresc[i] != p_Linie[static_cast<qsizetype>(i)]) return false;
    return true;
}

void TListaUndoRedo::Dodaj(std::unique_ptr<TUndoRedo> NowyElem, int Gdzie)
{
    if (Gdzie < 0 || Gdzie > Ile())
        FElementy.push_back(std::move(NowyElem));
    else
        FElementy.insert(FElementy.begin() + Gdzie, std::move(NowyElem));
}

void TListaUndoRedo::Usun(int Indeks) { FElementy.erase(FElementy.begin() + Indeks); }

TNapisWspolny TCacheNapisow::DajNapis(const QString& p_Napis)
{
    auto [it, nowy] = FNapisy.try_emplace(p_Napis);
    if (nowy) {
        it->second = std::make_shared<const QString>(p_Napis);
        FRozmCache += Bajty(p_Napis);
    }
    return it->second;
}

long TCacheNapisow::Odwolania(const QString& p_Napis) const
{
    auto it = FNapisy.find(p_Napis);
    // The cache's own pointer is one of the owners, so it is subtracted: a string used by two
    // snapshot lines has a count of 3 and gives 2.
    return it == FNapisy.end() ? -1 : it->second.use_count() - 1;
}

void TCacheNapisow::PrzytnijCacheDoRozmiaru(int64_t p_Rozmiar)
{
    if (FRozmCache <= p_Rozmiar || FNapisy.empty()) return;
    struct Wpis {
        long Odwolania;
        std::map<QString, TNapisWspolny>::iterator It;
    };
    std::vector<Wpis> wpisy;
    wpisy.reserve(FNapisy.size());
    for (auto it = FNapisy.begin(); it != FNapisy.end(); ++it) wpisy.push_back({it->second.use_count(), it});
    // Most used first; equal counts keep the sorted order, so the result
    // does not depend on the sort.
    std::stable_sort(wpisy.begin(), wpisy.end(),
                     [](const Wpis& a, const Wpis& b) { return a.Odwolania > b.Odwolania; });
    do {
        auto it = wpisy.back().It;
        wpisy.pop_back();
        // The size is taken while the entry still exists, since erasing it destroys the key.
        // Erasing from a map leaves the other saved iterators valid.
        FRozmCache -= Bajty(it->first);
        FNapisy.erase(it);
    } while (FRozmCache > p_Rozmiar && !wpisy.empty());
}

void TDaneUndo::UsunSnapshot(int Indeks)
{
    FRozmUndo -= FListaUndo[Indeks].RozmTresci;
    FListaUndo.Usun(Indeks);
}

void TDaneUndo::DopiszDoUndo(const QStringList& p_Tresc, int p_Pozycja)
{
    while (FAktUndo + 1 < FListaUndo.Ile()) UsunSnapshot(FListaUndo.Ile() - 1);
    // With the redo branch gone, the last snapshot is the newest. On a match it keeps its old
    // caret, and p_Pozycja is not used.
    if (FListaUndo.Ile() > 0 && FListaUndo[FListaUndo.Ile() - 1].TeSameLinie(p_Tresc)) {
        FAktUndo = FListaUndo.Ile() - 1;
        return;
    }
    auto snapshot = std::make_unique<TUndoRedo>();
    snapshot->Pozycja = p_Pozycja;
    snapshot->Tresc.reserve(static_cast<size_t>(p_Tresc.size()));
    for (const QString& linia : p_Tresc) {
        snapshot->Tresc.push_back(FCacheNapisow.DajNapis(linia));
        // Shared lines count in full for every snapshot: two snapshots of "abc" and "de" add 20
        // bytes here, but 10 to the cache.
        snapshot->RozmTresci += Bajty(linia);
    }
    FRozmUndo += snapshot->RozmTresci;
    FListaUndo.Dodaj(std::move(snapshot));
    FAktUndo = FListaUndo.Ile() - 1;
}

void TDaneUndo::ZastapBiezacy(const QStringList& p_Tresc, int p_Pozycja)
{
    // The first snapshot is never replaced, so there is still a state to go back to.
    if (FListaUndo.Ile() > 1 && FAktUndo == FListaUndo.Ile() - 1) {
        UsunSnapshot(FAktUndo);
        --FAktUndo;
    }
    DopiszDoUndo(p_Tresc, p_Pozycja);
}

void TDaneUndo::PrzytnijUndoDoRozmiaru(int64_t p_Rozmiar)
{
    if (FRozmUndo <= p_Rozmiar) return;
    int usuniete = 0;
    while (FRozmUndo > p_Rozmiar && FListaUndo.Ile() > 0) {
        UsunSnapshot(0);
        ++usuniete;
    }
    // Indices shift down by the number dropped: current 4 with two removed becomes 2.
    FAktUndo = std::max(0, FAktUndo - usuniete);
    FCacheNapisow.PrzytnijCacheDoRozmiaru(p_Rozmiar);
}

bool TDaneUndo::MoznaUndo() const { return FListaUndo.Ile() > 0 && FAktUndo >= 1; }

bool TDaneUndo::MoznaRedo() const { return FListaUndo.Ile() > 0 && FAktUndo < FListaUndo.Ile() - 1; }

bool TDaneUndo::DajTrescUndo(QStringList& p_Tresc, int& p_Pozycja, bool p_Undo)
{
    if (p_Undo ? !MoznaUndo() : !MoznaRedo()) return false;
    FAktUndo += p_Undo ? -1 : 1;
    const TUndoRedo& snapshot = FListaUndo[FAktUndo];
    p_Tresc = snapshot.Linie();
    p_Pozycja = snapshot.Pozycja;
    return true;
}
