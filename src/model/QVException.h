// The exception of the object model and the routines that raise it.
#pragma once

#include "Exceptions.h"
#include "VarRec.h"

#include <QString>
#include <QUuid>

QV_DECLARE_EXCEPTION(QVException, Exception);

[[noreturn]] void ZglosWyjatek(const QString& p_Komunikat);
[[noreturn]] void ZglosWyjatekFmt(const QString& p_Format, const TArrayOfConst& p_Argumenty);
// Raises "brak interfejsu {GUID}", or the given message with the identifier
// put into its "%s" (" %s" is appended when it has none).
[[noreturn]] void ZglosBrakInterfejsu(const QUuid& p_IID, const QString& p_Komunikat = QString());
// An error raised while a file was being created for writing: a message
// holding a double quote becomes "Błąd utworzenia pliku" followed by the
// message from its first double quote on. The caller raises it again.
void PoprawBladUtworzeniaPliku(Exception& p_Wyjatek);

namespace qv {

// The platform's range error ("Range check error").
[[noreturn]] void BladZakresu();

// The platform's braced text of an identifier: {0A1B2C3D-...} in upper case.
QString TekstGUID(const QUuid& p_IID);

}  // namespace qv
