// The exception log writer: the one writer of every log line of the
// process. It appends one time-stamped UTF-8 line to a file, keeps the file
// below a size limit by cutting whole lines from its top (at most once in
// ten minutes for all files; the last lines go into a new file that
// replaces the log), cuts over-long texts, and survives other writers by
// retrying under an exclusive flock. Calls from the main thread are handed to a worker
// thread and return at once. A failure of the writer itself never reaches
// the caller: it ends in a fallback file, a message box or standard error.
#pragma once

#include "DateTime.h"
#include "VarRec.h"

#include <QString>
#include <cstdint>

// Default size limits; others may overwrite them.
constexpr int32_t DomyslnyMaksRozmiarLogu = 2097152;
constexpr int32_t DomyslnyCelRozmiaruLogu = 524288;
// The throttle of trimming, shared by all files.
constexpr uint32_t OdstepPrzycinaniaLoguMs = 600000;
constexpr int LiczbaProbZapisuLogu = 20;
// The most UTF-8 bytes of an entry's text; a longer text is cut with a
// mark, so that a runaway text cannot fill the disk.
constexpr int32_t MaksDlugoscWpisuLogu = 65536;

// Writes one line: "-> " local time, TAB "UTC: " UTC time, [TAB "V " OS
// version,] TAB text, CR LF.
// p_NazwaPliku: empty = the default file when the write runs; a name
// without a folder goes to the data folder. p_DataCzas 0 = now (local).
// p_MaxRozmLogu: 0 = the default limits; -1 = never trim; n = trim above n
// down to n div 2.
void ZapiszWyjatekWLogu(const QString& p_Wyjatek, const QString& p_NazwaPliku = QString(), TDateTime p_DataCzas = 0,
                        int32_t p_MaxRozmLogu = 0, bool p_ZapiszInfoOS = true);
// The text made by Format, then ZapiszWyjatekWLogu. A format that does not
// fit its arguments is written with the formatting error after it.
void ZapiszWyjatekWLoguFmt(const QString& p_Format, const TArrayOfConst& p_Argumenty,
                           const QString& p_NazwaPliku = QString(), TDateTime p_DataCzas = 0, int32_t p_MaxRozmLogu = 0,
                           bool p_ZapiszInfoOS = true);
// One attempt to append one line to the file; false on any failure.
bool DopiszDoLogu(const QString& p_Plik, const QString& p_Tekst, int32_t p_Cel, TDateTime p_CzasLokalny,
                  TDateTime p_CzasUTC, int32_t p_Maks, bool p_ZapiszInfoOS);

// The file used when the caller names none (the start-up sets the data
// folder's "Errors.txt"; the daily log re-points it).
QString GetDomyslnyPlikLogu();
void SetDomyslnyPlikLogu(const QString& plik);
int32_t GetDomyslnyMaksRozmiarLogu();
void SetDomyslnyMaksRozmiarLogu(int32_t rozmiar);
int32_t GetDomyslnyCelRozmiaruLogu();
void SetDomyslnyCelRozmiaruLogu(int32_t rozmiar);

namespace qv {

// The start-up makes the log's worker thread; from then on the main
// thread's lines go through it. Safe to call again.
void StartExceptionLog();
// Writes every line still queued, then ends the worker (the end of the
// process does this by itself if nobody did).
void StopExceptionLog();
// Waits until every line queued so far is written.
void FlushExceptionLog();
// The tick of the last trim check (tests move the throttle through it).
void SetLastLogTrimCheck(uint32_t tick);

}  // namespace qv
