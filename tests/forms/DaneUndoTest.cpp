/*
 * Drives an undo history of text snapshots and the string cache beneath it. A table of step
 * sequences records, undoes, redoes and trims on a fresh history, and after each step checks the
 * snapshot count, the current index, the undo and redo flags and the byte total. The remaining
 * tests look at restored caret positions, at lines shared between snapshots through the cache, at
 * the order in which the cache forgets strings, and at insertion into the snapshot list. Sizes are
 * counted at two bytes per UTF-16 unit, which all the limits used here rely on.
 */
#include "DaneUndo.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// One step of a history and what must hold after it. Texts are written
// with "\n" between lines; "" is a text without lines.
enum Op { Zapisz, Cofnij, Ponow, Przytnij };
// Ile, Akt, Undo and Redo are the state expected after the step. Akt is an index from the oldest
// snapshot, so undo is possible when it is above 0 and redo when it is below Ile - 1; an empty
// history also has Akt 0.
struct Krok {
    Op Co;
    const char* Tekst;  // Zapisz: the text recorded; Cofnij/Ponow: the text expected ("-": the step fails)
    int64_t Limit;      // Przytnij
    int Ile;
    int Akt;
    bool Undo;
    bool Redo;
};
struct Historia {
    const char* Co;
    std::vector<Krok> Kroki;
};

QStringList Linie(const char* tekst)
{
    // Splitting an empty QString would give one empty line instead of no lines, hence the special
    // case. A trailing "\n" does count: "a\n" becomes two lines, "a" and "".
    const QString s = QString::fromUtf8(tekst);
    return s.isEmpty() ? QStringList() : s.split(u'\n');
}

// The trimming rows work in bytes. Two 30-character lines take 120, so a limit of 100 drops the
// older and leaves 60. "abc" and "abcd" take exactly 14 and both stay under a limit of 14. Three
// 4-character texts take 24; a limit of 16 drops the oldest, and the current index moves from 1 to
// 0 so that it still points at "bbbb".
TEST(DaneUndoTest, SequencesOfChangesUndosAndRedos)
{
    // clang-format off
    const Historia historie[] = {
        {"three letters typed after the initial text, undone and redone",
         {{Zapisz, "", 0, 1, 0, false, false},
          {Zapisz, "a", 0, 2, 1, true, false},
          {Zapisz, "ab", 0, 3, 2, true, false},
          {Zapisz, "abc", 0, 4, 3, true, false},
          {Cofnij, "ab", 0, 4, 2, true, true},
          {Cofnij, "a", 0, 4, 1, true, true},
          {Cofnij, "", 0, 4, 0, false, true},
          {Cofnij, "-", 0, 4, 0, false, true},
          {Ponow, "a", 0, 4, 1, true, true}}},
        {"typing after an undo drops the redo branch",
         {{Zapisz, "x", 0, 1, 0, false, false},
          {Zapisz, "xy", 0, 2, 1, true, false},
          {Zapisz, "xyz", 0, 3, 2, true, false},
          {Cofnij, "xy", 0, 3, 1, true, true},
          {Cofnij, "x", 0, 3, 0, false, true},
          {Zapisz, "xq", 0, 2, 1, true, false},
          {Ponow, "-", 0, 2, 1, true, false},
          {Cofnij, "x", 0, 2, 0, false, true}}},
        {"a text equal to the newest snapshot adds none",
         {{Zapisz, "a\nb", 0, 1, 0, false, false},
          {Zapisz, "a\nb", 0, 1, 0, false, false},
          {Zapisz, "a\nbc", 0, 2, 1, true, false},
          {Zapisz, "a\nbc", 0, 2, 1, true, false}}},
        {"after an undo, the undone text again drops the redo and makes the newest current",
         {{Zapisz, "1", 0, 1, 0, false, false},
          {Zapisz, "12", 0, 2, 1, true, false},
          {Cofnij, "1", 0, 2, 0, false, true},
          {Zapisz, "1", 0, 1, 0, false, false}}},
        {"lines differ by count, not only by text",
         {{Zapisz, "a", 0, 1, 0, false, false},
          {Zapisz, "a\n", 0, 2, 1, true, false}}},
        {"the budget keeps the newest snapshot of two 30-character lines",
         {{Zapisz, "abcdefghijklmnopqrstuvwxyz0123", 0, 1, 0, false, false},
          {Zapisz, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", 0, 2, 1, true, false},
          {Przytnij, nullptr, 100, 1, 0, false, false},
          {Cofnij, "-", 0, 1, 0, false, false}}},
        {"within the budget nothing goes",
         {{Zapisz, "abc", 0, 1, 0, false, false},
          {Zapisz, "abcd", 0, 2, 1, true, false},
          {Przytnij, nullptr, 14, 2, 1, true, false}}},
        {"trimming while back in the history keeps the current snapshot where it was",
         {{Zapisz, "aaaa", 0, 1, 0, false, false},
          {Zapisz, "bbbb", 0, 2, 1, true, false},
          {Zapisz, "cccc", 0, 3, 2, true, false},
          {Cofnij, "bbbb", 0, 3, 1, true, true},
          {Przytnij, nullptr, 16, 2, 0, false, true},
          {Ponow, "cccc", 0, 2, 1, true, false}}},
        {"a snapshot larger than the budget leaves none",
         {{Zapisz, "0123456789", 0, 1, 0, false, false},
          {Przytnij, nullptr, 10, 0, 0, false, false},
          {Cofnij, "-", 0, 0, 0, false, false},
          {Ponow, "-", 0, 0, 0, false, false},
          {Zapisz, "x", 0, 1, 0, false, false}}},
    };
    // clang-format on
    for (const Historia& h : historie) {
        SCOPED_TRACE(h.Co);
        // Each history starts empty, so its expected counts and indexes don't depend on the rows
        // before it.
        TDaneUndo dane;
        int nr = 0;
        for (const Krok& k : h.Kroki) {
            SCOPED_TRACE("step " + std::to_string(++nr));
            switch (k.Co) {
            case Zapisz: dane.DopiszDoUndo(Linie(k.Tekst), nr); break;
            case Przytnij: dane.PrzytnijUndoDoRozmiaru(k.Limit); break;
            case Cofnij:
            case Ponow: {
                // Marker values that no step expects as a result: a failed undo or redo must leave
                // both output arguments untouched, and the checks below would see any write.
                QStringList tresc{u"bez zmian"_qs};
                int pozycja = -7;
                // The last argument picks the direction: true steps back, false steps forward.
                const bool udalo = dane.DajTrescUndo(tresc, pozycja, k.Co == Cofnij);
                if (std::string(k.Tekst) == "-") {
                    EXPECT_FALSE(udalo);
                    EXPECT_EQ(tresc, QStringList{u"bez zmian"_qs});
                    EXPECT_EQ(pozycja, -7);
                } else {
                    EXPECT_TRUE(udalo);
                    EXPECT_EQ(tresc, Linie(k.Tekst));
                }
                break;
            }
            }
            EXPECT_EQ(dane.ListaUndo().Ile(), k.Ile);
            EXPECT_EQ(dane.AktUndo(), k.Akt);
            EXPECT_EQ(dane.MoznaUndo(), k.Undo);
            EXPECT_EQ(dane.MoznaRedo(), k.Redo);
            // The running total must match a fresh sum over the snapshots after every step,
            // including those that drop a redo branch or trim the oldest entries.
            int64_t suma = 0;
            for (const auto& s : dane.ListaUndo()) suma += s->RozmTresci;
            EXPECT_EQ(dane.RozmUndo(), suma);
        }
    }
}

TEST(DaneUndoTest, TheCaretOfEachSnapshotComesBack)
{
    TDaneUndo dane;
    dane.DopiszDoUndo({u"a"_qs}, 1);
    dane.DopiszDoUndo({u"ab"_qs}, 2);
    dane.DopiszDoUndo({u"abc"_qs}, 3);
    QStringList tresc;
    int pozycja = 0;
    // The caret returned belongs to the snapshot being restored, not to the one being left: from
    // the third, undo gives 2, then 1, and redo gives 2 again.
    ASSERT_TRUE(dane.DajTrescUndo(tresc, pozycja, true));
    EXPECT_EQ(pozycja, 2);
    ASSERT_TRUE(dane.DajTrescUndo(tresc, pozycja, true));
    EXPECT_EQ(pozycja, 1);
    ASSERT_TRUE(dane.DajTrescUndo(tresc, pozycja, false));
    EXPECT_EQ(pozycja, 2);
}

TEST(DaneUndoTest, SnapshotsShareTheirEqualLines)
{
    TDaneUndo dane;
    dane.DopiszDoUndo({u"wspólna"_qs, u"jeden"_qs}, 0);
    dane.DopiszDoUndo({u"wspólna"_qs, u"dwa"_qs}, 0);
    const TCacheNapisow& cache = dane.CacheNapisow();
    EXPECT_EQ(cache.Ile(), 3);
    EXPECT_EQ(cache.RozmCache(), 2 * (7 + 5 + 3));  // the shared line counted once
    // The history total counts the shared line in both snapshots, 24 + 20 = 44 bytes, while the
    // cache holds 30.
    EXPECT_EQ(dane.RozmUndo(), 2 * (7 + 5) + 2 * (7 + 3));
    EXPECT_EQ(cache.Odwolania(u"wspólna"_qs), 2);
    // Equal pointers show that the two snapshots hold one string object, not two equal copies.
    EXPECT_EQ(dane.ListaUndo()[0].Tresc[0].get(), dane.ListaUndo()[1].Tresc[0].get());
    // Case matters: another string.
    dane.DopiszDoUndo({u"Wspólna"_qs}, 0);
    EXPECT_EQ(cache.Ile(), 4);
}

TEST(DaneUndoTest, TrimmingTheHistoryTrimsTheCacheUnusedStringsFirst)
{
    TDaneUndo dane;
    dane.DopiszDoUndo({u"stary1234567890"_qs}, 0);  // 30 bytes
    dane.DopiszDoUndo({u"nowy"_qs}, 0);             // 8
    dane.DopiszDoUndo({u"nowy"_qs, u"x"_qs}, 0);    // 10
    const TCacheNapisow& cache = dane.CacheNapisow();
    // "nowy" is cached once, so the cache has 30 + 8 + 2 = 40 bytes while the history adds up to
    // 48.
    ASSERT_EQ(cache.RozmCache(), 40);
    // Dropping the oldest snapshot leaves its line unused: it goes first,
    // and the cache is within the limit after it.
    dane.PrzytnijUndoDoRozmiaru(18);
    // Dropping the 30-byte snapshot brings the history from 48 to exactly 18, which is within the
    // limit, so the other two stay.
    EXPECT_EQ(dane.ListaUndo().Ile(), 2);
    // -1 means the cache doesn't know the string; a cached string that nobody holds gives 0
    // instead.
    EXPECT_EQ(cache.Odwolania(u"stary1234567890"_qs), -1);
    EXPECT_EQ(cache.Odwolania(u"nowy"_qs), 2);
    EXPECT_EQ(cache.Odwolania(u"x"_qs), 1);
    EXPECT_EQ(cache.RozmCache(), 10);
}

TEST(DaneUndoTest, ACacheOverItsLimitForgetsAtLeastOneStringFewestUsedFirst)
{
    TCacheNapisow cache;
    // Two holders for "aa", one for "bb" and none for "cc" set the order of forgetting. Each
    // string takes 4 bytes.
    TNapisWspolny a1 = cache.DajNapis(u"aa"_qs), a2 = cache.DajNapis(u"aa"_qs);
    TNapisWspolny b = cache.DajNapis(u"bb"_qs);
    cache.DajNapis(u"cc"_qs);  // no one keeps it
    EXPECT_EQ(cache.RozmCache(), 12);
    cache.PrzytnijCacheDoRozmiaru(12);  // within: nothing
    EXPECT_EQ(cache.Ile(), 3);
    // One byte under the total is enough to lose a whole string: "cc" goes and 8 bytes remain.
    cache.PrzytnijCacheDoRozmiaru(11);
    EXPECT_EQ(cache.Odwolania(u"cc"_qs), -1);
    EXPECT_EQ(cache.RozmCache(), 8);
    // Being held protects no string from a limit of 0; the cache forgets "aa" and "bb" although
    // a1, a2 and b still refer to them.
    cache.PrzytnijCacheDoRozmiaru(0);
    EXPECT_EQ(cache.Ile(), 0);
    EXPECT_EQ(cache.RozmCache(), 0);
    // A forgotten string stays with whoever holds it, and comes back anew.
    EXPECT_EQ(*b, u"bb"_qs);
    // b keeps the old object alive, so its address can't be reused and the new entry must differ.
    EXPECT_EQ(cache.DajNapis(u"bb"_qs).get() == b.get(), false);
    // The pointer from the line above was a temporary and is gone, so the new entry is cached with
    // no holders.
    EXPECT_EQ(cache.Odwolania(u"bb"_qs), 0);
}

TEST(DaneUndoTest, TheListInsertsWhereAskedAndAppendsOtherwise)
{
    TListaUndoRedo lista;
    for (int p : {1, 2, 3}) {
        auto s = std::make_unique<TUndoRedo>();
        s->Pozycja = p;
        // Index 99 lies past the end, so 1 and 2 are appended; 3 goes to index 0, giving 3, 1, 2.
        // The list takes ownership, which is why the test reads the values back through it.
        lista.Dodaj(std::move(s), p == 3 ? 0 : 99);
    }
    std::vector<int> pozycje;
    for (const auto& s : lista) pozycje.push_back(s->Pozycja);
    EXPECT_EQ(pozycje, (std::vector<int>{3, 1, 2}));
}

}  // namespace
