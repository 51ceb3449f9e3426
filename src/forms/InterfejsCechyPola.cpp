/*
 * Turns a trait kind into the text of its enumerator through a single switch, and raises an
 * exception for a value that has no name.
 */
#include "InterfejsCechyPola.h"

#include "Exceptions.h"

QString NazwaTypuCechyPola(TTypCechyPola p_Typ)
{
    switch (p_Typ) {
// The macro makes both the case and the text from one token, so the two cannot drift apart. A new
// enumerator needs its own line in this list, or asking for its name throws.
#define QV_NAZWA(n) \
    case n: return QStringLiteral(#n);
        QV_NAZWA(tcpNazwa)
        QV_NAZWA(tcpOpis)
        QV_NAZWA(tcpTylkoDoOdczytu)
        QV_NAZWA(tcpNiewidoczne)
        QV_NAZWA(tcpPoleZmieniaCechyPol)
        QV_NAZWA(tcpNazwaSlownika)
        QV_NAZWA(tcpNrPola)
        QV_NAZWA(tcpPrzyciskAkcjiOnClick)
        QV_NAZWA(tcpPrzyciskAkcjiHint)
        QV_NAZWA(tcpPoleKrytyczne)
        QV_NAZWA(tcpWymagalnosc)
        QV_NAZWA(tcpRozmiar)
        QV_NAZWA(tcpFunkcjaWalidacji)
        QV_NAZWA(tcpMinLiczbaElem)
        QV_NAZWA(tcpMaxLiczbaElem)
        QV_NAZWA(tcpBezWalidacji)
        QV_NAZWA(tcpPolaUnikalne)
        QV_NAZWA(tcpMinLength)
        QV_NAZWA(tcpTypDanych)
        QV_NAZWA(tcpUjemneTez)
        QV_NAZWA(tcpCyfry)
        QV_NAZWA(tcpZnaki)
        QV_NAZWA(tcpTylkoDuze)
        QV_NAZWA(tcpDataWaznosci)
        QV_NAZWA(tcpKontekstSlownika)
        QV_NAZWA(tcpKodSlownika)
        QV_NAZWA(tcpMaxLiczbaCyfr)
        QV_NAZWA(tcpPrecyzja)
        QV_NAZWA(tcpPolskieTez)
        QV_NAZWA(tcpZnakiDodatkowe)
        QV_NAZWA(tcpMinWartosc)
        QV_NAZWA(tcpMaxWartosc)
        QV_NAZWA(tcpOpisFormatu)
        QV_NAZWA(tcpFormat)
        QV_NAZWA(tcpFormatRegEx)
        QV_NAZWA(tcpWiekszeOd)
        QV_NAZWA(tcpMniejszeOd)
        QV_NAZWA(tcpOnZgodnaPozycjaSlownika)
        QV_NAZWA(tcpRoleUC)
#undef QV_NAZWA
    }
    // Reached when no case matched, for example for the gap after 8: a value of 9 ends the message
    // with "9". With no default label, compilers can warn about an enumerator left out above.
    throw Exception(QStringLiteral("nieznana nazwa typu cechy pola: ") + QString::number(static_cast<int>(p_Typ)));
}
