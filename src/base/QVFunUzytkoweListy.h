// Operations on the string list (TStringList), each taking the list first
// and working on it in place unless it says otherwise. They back the
// methods of the window framework's parameter list and serve the window,
// grid and call-stack code.
//
// "Empty" is a line of length 0; "blank" a line whose characters all have
// codes of 32 or below (an empty line is blank too). Comparisons are the
// list's own (Polish collation, its case sensitivity) unless a row says
// otherwise.
#pragma once

#include "StringList.h"
#include "VarRec.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

// ---- sorting and searching

// Sorts the whole list by the Polish collation, case-sensitive or not; the
// objects move with their lines.
void SortujLinieListy(TStringList& p_Lista, bool p_WielkoscLiter);
// Binary search of a list sorted by that comparison: on a hit the index
// where the search met an equal line (with several equal lines not always
// the first), on a miss where the text belongs.
bool ZnajdzWPosortowanej(const TStringList& p_Lista, const QString& p_Tekst, int& p_Indeks, bool p_WielkoscLiter);
// Clears the list, switches sorting on, ignores duplicates, sets the case
// sensitivity.
void PrzygotujListeSortowana(TStringList& p_Lista, bool p_WielkoscLiter);
TStringList& UstawSortowanieBezDuplikatow(TStringList& p_Lista, bool p_WielkoscLiter);
// The list's own lookup.
bool CzyZawieraLinie(const TStringList& p_Lista, const QString& p_Tekst);
bool CzyZawieraJednaZLinii(const TStringList& p_Lista, const QStringList& p_Teksty);
// The first line containing the text (ignoring case folds only A to Z);
// -1 when none, also for an empty text.
int ZnajdzLinieZawierajaca(const TStringList& p_Lista, const QString& p_Tekst, bool p_IgnorujWielkosc);
// Line n counted from 1; empty outside 1..count.
QString DajLinieONumerze(const TStringList& p_Lista, int p_Numer);

// ---- deleting and replacing

// Deletes every line exactly equal to the text; whether any was deleted.
bool UsunTekstZListy(TStringList& p_Lista, const QString& p_Tekst);
// UsunTekstZListy for every line of the other list; the list itself clears
// it (true); none changes nothing.
bool UsunTekstyZListy(TStringList& p_Lista, const TStringList* p_Inna);
// Deletes the last line until at most n remain.
void ObetnijListe(TStringList& p_Lista, int p_Ile);
void UsunWszystkieLinie(TStringList& p_Lista);
// Deletes all lines, then appends the other list's lines and objects; the
// list keeps its own settings. The list itself as the other list leaves it
// empty.
void ZastapLinie(TStringList& p_Lista, const TStringList& p_Inna);
// Whether an object slot holds a counter (ZwiekszObiektLinii, the code
// counters) rather than an object: a counter is a 32-bit value kept
// sign-extended as the pointer, and a 64-bit position-independent program
// has no object at such an address (the lowest or highest 2 GB).
bool CzyLicznikWSlocie(const TObject* p_Obiekt);
// Frees the object of every line, then clears the list; a counter in a slot
// is no object and is left alone.
void WyczyscZObiektami(TStringList& p_Lista);
void WyzerujObiektyLinii(TStringList& p_Lista);
// Delete leading, trailing or all empty lines (blank ones with the flag);
// whether the count changed.
bool UsunPusteLinieNaPoczatku(TStringList& p_Lista, bool p_Niewidoczne);
bool UsunPusteLinieNaKoncu(TStringList& p_Lista, bool p_Niewidoczne);
bool UsunPusteLinie(TStringList& p_Lista, bool p_Niewidoczne);
// A sorted list keeps the first of each run of equal lines; an unsorted one
// keeps the last occurrence of each text, in its place. Whether a line was
// deleted.
bool UsunDuplikatyLinii(TStringList& p_Lista);
QString DajOstatniaLinie(const TStringList& p_Lista);
// The last line, deleted; empty and no change for an empty list.
QString ZdejmijOstatniaLinie(TStringList& p_Lista);
void UsunOstatniaLinie(TStringList& p_Lista);
// Strips characters of code 32 or below from both ends of every line; with
// the flag a line left empty is deleted. A sorted list is sorted anew.
void PrzytnijWszystkieLinie(TStringList& p_Lista, bool p_UsunPuste);
// Cuts every line to its first n characters; whether any changed.
bool ObetnijLinieDoDlugosci(TStringList& p_Lista, int p_Dlugosc);

// ---- adding

// Inserts at the index (a negative one counts as 0; at most the count),
// also into a sorted list, where the line stays at that index.
void WstawLinie(TStringList& p_Lista, int p_Indeks, const QString& p_Tekst);
void WstawLinieZObiektem(TStringList& p_Lista, int p_Indeks, const QString& p_Tekst, TObject* p_Obiekt);
// Adds the line unless the list's lookup finds it or (with the flag) it is
// empty; the new index or -1.
int DodajJesliBrak(TStringList& p_Lista, const QString& p_Tekst, bool p_PomijajPuste);
// DodajJesliBrak for every line of the other list; the index of the last
// line added, or -1.
int DodajBrakujaceLinie(TStringList& p_Lista, const TStringList& p_Inna, bool p_PomijajPuste);
// Adds the line unless it is empty (with the flag: blank); the index or -1.
int DodajJesliNiepusty(TStringList& p_Lista, const QString& p_Tekst, bool p_Niewidoczne);
// Adds the line; whether the count grew (a sorted list ignoring duplicates
// drops a repeat). The index is the one the addition gave.
bool CzyDodanoLinie(TStringList& p_Lista, const QString& p_Tekst);
bool CzyDodanoLinieZIndeksem(TStringList& p_Lista, const QString& p_Tekst, int& p_Indeks);
bool CzyDodanoSformatowana(TStringList& p_Lista, const QString& p_Format, const TArrayOfConst& p_Argumenty);
bool CzyDodanoSformatowanaZIndeksem(TStringList& p_Lista, const QString& p_Format, const TArrayOfConst& p_Argumenty,
                                    int& p_Indeks);
// Every delimiter (all occurrences, any case) ends a line; the lines are
// trimmed, empty ones left out, the rest appended. Whether any was.
bool DodajTekstRozdzielony(TStringList& p_Lista, const QString& p_Tekst, const QStringList& p_Ograniczniki);
// Appends the other list's lines joined n to a line (n at least 1); every
// line of the other list but its last is followed by the separator, so
// a, b, c, d by 2 with "," give "a,b," and "c,d".
void DodajLinieGrupami(TStringList& p_Lista, const TStringList& p_Inna, int p_Ile, const QString& p_Separator);
// Moves the first n lines with their objects to the end of the target.
void PrzeniesPierwszeLinie(TStringList& p_Lista, TStringList& p_Cel, int p_Ile);
// Replaces every line by those of the other list, with their objects, in
// one update bracket; the list given as its own source stays as it is.
TStringList& KopiujZListyWide(TStringList& p_Lista, const TStringList& p_Inna);
// The line's object slot as a signed 32-bit counter: adds delta, returns
// the new value. Only for lists that do not own their objects.
int32_t ZwiekszObiektLinii(TStringList& p_Lista, int p_Indeks, int32_t p_Delta);

// ---- reading the whole list

// Characters of all lines plus count x the length of the line break.
int DajDlugoscTekstuListy(const TStringList& p_Lista);
// Pads every name (the part before the first "=") to the longest one and
// writes "name = value"; a line without "=" is all name.
void WyrownajNazwyWartosci(TStringList& p_Lista);
// The lines (trimmed when asked) each but the last followed by the
// separator, filled into rows of at most the width; a row that an item
// would make longer starts after a single CR. An item longer than the
// width stands alone on its row, uncut.
QString ZawinTekstListy(const TStringList& p_Lista, int p_Szerokosc, const QString& p_Separator, bool p_Przytnij);
// 'a','b''c': every line in apostrophes (its own doubled), joined by ",".
QString DajListeWApostrofach(const TStringList& p_Lista);
QString ZlaczLinie(const TStringList& p_Lista, const QString& p_Separator, bool p_Przytnij = false,
                   const QString& p_OstatniSeparator = QString(), bool p_PomijajPuste = false);
// Over the lines whose text is shared by more than 3 references (the
// list's own and the one taken for reading included): (references - 3) x
// the text's memory size.
int64_t DajZaoszczedzonaPamiec(const TStringList& p_Lista);
// True for an empty list.
bool CzyWszystkieLiniePuste(const TStringList& p_Lista, bool p_Niewidoczne);
void DlaKazdejLinii(const TStringList& p_Lista, const std::function<void(const QString&)>& p_Procedura);
void DlaKazdejLiniiZIndeksem(const TStringList& p_Lista, const std::function<void(const QString&, int)>& p_Procedura);
// Line by line, up to the count taken at the start, until the predicate
// answers false; true when it never did.
bool CzyWszystkieLinieSpelniaja(const TStringList& p_Lista, const std::function<bool(const QString&)>& p_Warunek);
bool CzyJakasLiniaSpelnia(const TStringList& p_Lista, const std::function<bool(const QString&)>& p_Warunek);
