/*
 * Builds a letter with the log file attached and passes it on for sending, after checking that the
 * file is there.
 */
#include "WysylkaLogow.h"

#include "QVFunIO.h"
#include "QVFunIOLog.h"
#include "QVFunInternet.h"
#include "SysUtils.h"
#include "UslugiUI.h"

#include <QFileInfo>

const char* const AdresSkrzynkiPomocy = "pomoc@tobrasoftware.pl";

TDaneListu ListZPlikiemLogow(const QString& plikLogu, TDateTime dzien)
{
    TDaneListu list;
    list.NazwaAdresata = QStringLiteral("Tobra Software");
    list.AdresAdresata = QString::fromUtf8(AdresSkrzynkiPomocy);
    list.TematListu = QStringLiteral("Plik logów programu") + u' ' + NazwaProduktu + u' ' + WersjaProgramu + u' ' +
                      QStringLiteral("z dnia") + u' ' + DateToStr(dzien);
    // Only the bare file name is shown to the recipient; the full path serves to find the file.
    list.Zalaczniki.push_back({QFileInfo(plikLogu).fileName(), plikLogu});
    return list;
}

void WyslijPlikLogowDoPomocy(void* oknoNadrzedne)
{
    const QString plik = GetDomyslnyPlikLogu();
    // Also refuses a folder of that name, not just a missing file.
    if (!QFileInfo(plik).isFile()) {
        PokazKomunikat(QStringLiteral("Uwaga!") + u'\r' + QStringLiteral("Brak pliku logów") + u'!', mtWarning);
        return;
    }
    WyslijListZKomunikatem(ListZPlikiemLogow(plik, Now()), oknoNadrzedne, false);
}
