// The undo and redo history of a rich edit: full-text snapshots within a
// memory budget. Lines of the snapshots come from a string cache, so that
// snapshots differing in a few lines share the rest.
//
// Ownership is explicit: the history owns its snapshots, a snapshot holds
// its lines through shared pointers from the cache, and the cache counts
// how many snapshot lines use each of its strings by those pointers. The
// history lives only in memory and is never stored.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

// A string of the cache, shared by every snapshot line equal to it.
using TNapisWspolny = std::shared_ptr<const QString>;

// One snapshot: the whole text, a line per entry, and the caret.
class TUndoRedo {
public:
    std::vector<TNapisWspolny> Tresc;
    // Bytes of the snapshot: 2 per character of its lines.
    int64_t RozmTresci = 0;
    int Pozycja = 0;

    QStringList Linie() const;
    // Same count, same strings in order.
    bool TeSameLinie(const QStringList& p_Linie) const;
};

// The snapshots, oldest first; the list owns them.
class TListaUndoRedo {
public:
    int Ile() const { return static_cast<int>(FElementy.size()); }
    // At Gdzie (0..Ile), or at the end when Gdzie is outside.
    void Dodaj(std::unique_ptr<TUndoRedo> NowyElem, int Gdzie = -1);
    void Usun(int Indeks);
    TUndoRedo& operator[](int Indeks) const { return *FElementy.at(static_cast<size_t>(Indeks)); }
    auto begin() const { return FElementy.begin(); }
    auto end() const { return FElementy.end(); }

private:
    std::vector<std::unique_ptr<TUndoRedo>> FElementy;
};

// Distinct strings, sorted, case-sensitive.
class TCacheNapisow {
public:
    // The cache's copy of the string (added when new).
    TNapisWspolny DajNapis(const QString& p_Napis);
    // Over the limit, forgets strings fewest-used first (those no snapshot
    // uses any more go first), at least one, until within it. A snapshot
    // keeps a forgotten string it holds.
    void PrzytnijCacheDoRozmiaru(int64_t p_Rozmiar);
    // Bytes of the distinct strings held, 2 per character.
    int64_t RozmCache() const { return FRozmCache; }
    int Ile() const { return static_cast<int>(FNapisy.size()); }
    // How many snapshot lines use the string; -1 when the cache lacks it.
    long Odwolania(const QString& p_Napis) const;

private:
    std::map<QString, TNapisWspolny> FNapisy;
    int64_t FRozmCache = 0;
};

class TDaneUndo {
public:
    // Drops the redo branch; the text equal to the newest snapshot adds
    // nothing (and makes it current); otherwise a new current snapshot.
    void DopiszDoUndo(const QStringList& p_Tresc, int p_Pozycja);
    // Typing goes on: the current snapshot (the newest, when it is not the
    // only one) gives way to the text now, so that a typed word is one
    // step back; otherwise as DopiszDoUndo.
    void ZastapBiezacy(const QStringList& p_Tresc, int p_Pozycja);
    // Over the limit, drops the oldest snapshots until within it, then
    // trims the cache to the same limit.
    void PrzytnijUndoDoRozmiaru(int64_t p_Rozmiar);
    bool MoznaUndo() const;
    bool MoznaRedo() const;
    // One step back (p_Undo) or forward: the text and caret of the snapshot
    // reached; false, leaving both, when the step is not possible.
    bool DajTrescUndo(QStringList& p_Tresc, int& p_Pozycja, bool p_Undo);

    const TListaUndoRedo& ListaUndo() const { return FListaUndo; }
    // The snapshot matching the current text.
    int AktUndo() const { return FAktUndo; }
    int64_t RozmUndo() const { return FRozmUndo; }
    const TCacheNapisow& CacheNapisow() const { return FCacheNapisow; }

private:
    void UsunSnapshot(int Indeks);

    TListaUndoRedo FListaUndo;
    int FAktUndo = 0;
    int64_t FRozmUndo = 0;
    TCacheNapisow FCacheNapisow;
};
