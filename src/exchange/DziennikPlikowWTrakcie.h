// The journal of the engine's temporary files ("PlikiWTrakcie.txt" in the
// data folder): what a run killed in the middle of a file leaves behind, so
// that the next cycle can settle it. docs/engine.md.
#pragma once

#include "UniqueFd.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <mutex>
#include <vector>

namespace qv {

// The temporary files of transfers, from the moment one is begun until it
// is settled: a journal, one line an event, and the paths this process has
// in hand. A download's part file: "+" path when begun, "-" path once it is
// settled. An upload's local file under its temporary name: ">" temporary
// path NUL own path before the rename, "<" temporary path once it is
// settled. A path the journal still holds that no cycle has in hand was left
// by a run that was killed in the middle of the file. Only one engine works
// on a data folder (the single-instance lock), so no other process has such
// a path in hand.
//
// Settled pairs do not outlive their cycle: the journal is rewritten with
// its open entries alone when its settled lines outweigh the open ones (once
// it has MinWierszyDoPrzepisania lines), and at the end of a cycle that
// leaves no file in hand. A rewrite replaces the file as a whole, so a kill
// leaves the old journal or the new one, each with every open entry. It is
// read as a stream: memory follows the open entries, not its length.
class TDziennikPlikowWTrakcie {
public:
    // Below this a journal waits for the end of the cycle: a rewrite costs
    // two flushes to the disk.
    static constexpr qint64 MinWierszyDoPrzepisania = 256;

    void Zacznij(const QString& p_Sciezka);
    // p_Zapisz false: the file is still there against our will (it could not
    // be removed); a later cycle tries again.
    void Zakoncz(const QString& p_Sciezka, bool p_Zapisz = true);
    // Many at once, in one write: a group of files settled together.
    void Zakoncz(const QStringList& p_Sciezki);
    void ZacznijWysylke(const QString& p_Sciezka, const QString& p_Nazwa);
    // p_Zapisz false: the file still waits under its temporary name.
    void ZakonczWysylke(const QString& p_Sciezka, bool p_Zapisz = true);
    // The end of a configuration's cycle: with no file in hand in any cycle,
    // the journal keeps its open entries only (none: it is removed).
    void KoniecCyklu();
    // A folder (open for reading) whose renames settled entries rely on (an
    // upload's file under its temporary name, moved to the archive): while
    // it is named here, every rewrite syncs it before it forgets an entry,
    // so that a power cut never brings back under its own name a file the
    // journal no longer knows was sent.
    void DodajFolderDoUtrwalenia(int p_Folder);
    void UsunFolderDoUtrwalenia(int p_Folder);

protected:
    // Of a path and (an upload's) own path.
    using TWarunek = std::function<bool(const QString& p_Sciezka, const QString& p_Nazwa)>;

    // Settles the journal's open entries of one kind ('+' or '>') that are in
    // no cycle's hands and that p_Nasz finds to be the caller's; p_Zalatw
    // returns true when the entry is settled. The rest of the journal is kept.
    void Porzadkuj(char p_Rodzaj, const TWarunek& p_Nasz, const TWarunek& p_Zalatw);

private:
    void Oddaj(const QString& p_Sciezka);
    void Dopisz(char p_Znak, const QString& p_Sciezka);
    void Dopisz(char p_Znak, const QStringList& p_Sciezki);
    // Under the lock: the journal read and, unless it holds its open entries
    // alone already, rewritten with them (p_Rodzaj 0: none is settled).
    void Przepisz(char p_Rodzaj, const TWarunek* p_Nasz, const TWarunek* p_Zalatw);
    // Under the lock: the journal's path; the counts below start again when
    // it is another than theirs (another data folder).
    QString Dziennik();

    std::mutex FBlokada;
    QHash<QString, int> FWRece;  // two configurations may receive one name into one folder
    // What this process knows of the journal since it last read it: lines
    // in it, and closing lines ("-", "<") appended since.
    QString FSciezka;
    qint64 FWiersze = 0;
    qint64 FZamkniete = 0;
    bool FZwarty = false;  // it holds open entries only (or is not there)
    std::vector<int> FDoUtrwalenia;
    qv::sys::UniqueFd FDopisywany;  // the journal, open for appending
};

}  // namespace qv
