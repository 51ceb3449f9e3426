/*
 * Runs one load, edit and save cycle on a fresh options object, with the editing and the messages
 * supplied by the caller as callbacks. Whether the file was unreadable is settled right after
 * loading, and that flag later decides whether a copy must come before the write. A cancelled
 * edit, a failed copy and a reported save error all return false; only the messages tell them
 * apart.
 */
#include "EdycjaKonfiguracji.h"

#include "DateTime.h"
#include "EdycjaListyKonfig.h"
#include "Exceptions.h"
#include "JadroKlas.h"
#include "KlasyModelu.h"
#include "TypyKonfigDalkom.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace qv {

bool JestEdytorKonfiguracji()
{
    // The walk climbs from the class through its parents, so a routine found for an ancestor
    // counts too.
    TFunEdycji fun = nullptr;
    for (const TKlasaPola* k = &TOpcjeGlowneDalkom::Klasa; k && !fun; k = k->ClassParent())
        DajJadroKlas()->JestFunEdycji(k, fun);
    return fun || DomyslnaFunEdycji;
}

QString NazwaKopiiNieczytelnego(const QString& p_Plik)
{
    return p_Plik + QStringLiteral(".nieczytelny-") +
           DateTimeToQDateTime(::Now()).toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

bool EdytujKonfig(const QString& p_Plik, const TEdycjaOpcji& p_Edytuj, const TKomunikatPanelu& p_Komunikat)
{
    Wlasny<TOpcjeGlowneDalkom> opcje = Utworz<TOpcjeGlowneDalkom>();
    QString blad;
    // A missing file is not unreadable: without the existence test a first run would start with
    // the warning.
    const bool nieczytelny = !WczytajPlikKonfigDalkom(*opcje, p_Plik, blad) && QFileInfo::exists(p_Plik);
    opcje->UstawDomyslne();
    if (nieczytelny)
        p_Komunikat(QStringLiteral("UWAGA!\rNie można odczytać pliku konfiguracji %1:\r%2\r\rZapis utworzy nową "
                                   "konfigurację, a obecny plik zostanie zachowany pod inną nazwą.")
                        .arg(p_Plik, TekstBleduOdczytu(blad)),
                    mtWarning);
    if (!p_Edytuj(*opcje)) return false;
    if (nieczytelny && QFileInfo::exists(p_Plik)) {
        const QString kopia = NazwaKopiiNieczytelnego(p_Plik);
        // QFile::copy does not overwrite, so a name already taken within the same second also ends
        // here, before anything is written.
        if (!QFile::copy(p_Plik, kopia)) {
            p_Komunikat(QStringLiteral("UWAGA!\rKonfiguracji nie zapisano: nie można zachować nieczytelnego pliku %1 "
                                       "jako %2.")
                            .arg(p_Plik, kopia),
                        mtWarning);
            return false;
        }
        p_Komunikat(QStringLiteral("Nieczytelny plik konfiguracji zachowano jako %1.").arg(kopia), mtInformation);
    }
    try {
        ZapiszPlikKonfigDalkom(*opcje, p_Plik);
    } catch (const Exception& e) {
        p_Komunikat(QStringLiteral("UWAGA!\rBłąd zapisu konfiguracji %1:\r%2").arg(p_Plik, e.Message()), mtWarning);
        return false;
    }
    return true;
}

}  // namespace qv
