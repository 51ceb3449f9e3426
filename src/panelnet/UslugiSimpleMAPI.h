// Sending a letter through the user's own e-mail program. The result codes
// and their texts are those of the mail interface the letters were
// designed for; the program that carries them out (xdg-email) sits behind
// an interface, and its exit codes are mapped onto those codes.
#pragma once

#include "TypyUslugiInternetu.h"

#include <QString>
#include <QStringList>

// The mail interface's result codes used below.
constexpr int SUCCESS_SUCCESS = 0;
constexpr int MAPI_USER_ABORT = 1;
constexpr int MAPI_E_FAILURE = 2;
constexpr int MAPI_E_ATTACHMENT_NOT_FOUND = 11;
constexpr int MAPI_E_ATTACHMENT_OPEN_FAILURE = 12;
constexpr int MAPI_E_BAD_RECIPTYPE = 15;
constexpr int MAPI_E_INVALID_RECIPS = 25;
// The sender could not be started at all.
constexpr int BrakProgramuPoczty = -1;

// The text of a result code ("Nieznany błąd MAPI: %d" for an unknown one).
QString TekstKoduMAPI(int kod);

// Every non-empty address of a ";"-separated text, in order.
QStringList PodzielAdresy(const QString& adresy);

// The program that hands a letter to the user's e-mail program.
class INadawcaListu {
public:
    virtual ~INadawcaListu() = default;
    // A result code of the table; BrakProgramuPoczty with the reason when
    // the program cannot be started. A failure may say what happened in
    // powod (a sentence), shown in place of the code's text.
    virtual int WyslijList(const TDaneListu& list, bool dialog, QString& powod) = 0;
};

// The sender through "xdg-email" (searched in PATH).
class TNadawcaXdgEmail : public INadawcaListu {
public:
    int WyslijList(const TDaneListu& list, bool dialog, QString& powod) override;
    // The arguments for the letter.
    static QStringList Argumenty(const TDaneListu& list);
    // The program's exit code as a result code, and what it means (empty
    // for success and for a missing mail program, which has its own text).
    static int KodWyniku(int kodWyjscia);
    static QString PowodKodu(int kodWyjscia);
    // Lines of the program's standard error kept in the log.
    static constexpr int MaksLiniiBledow = 5;
};

// True when the letter was handed over; otherwise false and the error text.
// Main thread only: elsewhere raises "Próba wysłania e-maila w wątku!".
// The session and the parent window have no meaning here and are kept for
// the callers.
bool WyslijListPrzezMAPI(const TDaneListu& list, QString& blad, bool dialog, quintptr sesja, void* oknoNadrzedne,
                         int* kodWyniku = nullptr);

namespace qv {
// The sender in force (nullptr: xdg-email). The caller keeps it alive.
void SetLetterSender(INadawcaListu* nadawca);
}  // namespace qv
