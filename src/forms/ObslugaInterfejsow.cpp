/*
 * Answers requests for an interface by asking several sources in a fixed order and stopping at the
 * first that has it. The functions in qv question one object; the static methods go on from there
 * to the object's IQVDostep, the process's g_dostep and the class kernel. g_dostep is the only
 * changing state and may be empty, so each use tests it first.
 */
#include "ObslugaInterfejsow.h"

#include "Classes.h"
#include "JadroKlas.h"
#include "QVException.h"

namespace {

// Process-wide, set by a hosting application only; main thread.
std::shared_ptr<IQVDostep> g_dostep;

const QString kSeparator = QStringLiteral("|");

}  // namespace

QString TObslugaInterfejsow::KodujIdentGeneryczny(const QString& p_InterfejsGeneryczny, const QString& p_Ident)
{
    return p_InterfejsGeneryczny + kSeparator + p_Ident;
}

bool TObslugaInterfejsow::JestIdentGeneryczny(const QString& p_Ident) { return p_Ident.contains(u'<'); }

// The text is cut at the first bar: "A<B>|L" gives the generic part "A<B>" and leaves "L", while
// "A<B>|L|M" leaves "L|M". The generic part is copied out before p_Ident is overwritten.
bool TObslugaInterfejsow::DekodujIdent(QString& p_Ident, QString& p_CzescGeneryczna)
{
    if (const qsizetype i = p_Ident.indexOf(u'|'); i >= 0) {
        p_CzescGeneryczna = p_Ident.left(i);
        p_Ident = p_Ident.mid(i + 1);
        return true;
    }
    if (JestIdentGeneryczny(p_Ident)) {
        p_CzescGeneryczna = p_Ident;
        p_Ident.clear();
        return false;
    }
    p_CzescGeneryczna.clear();
    return !p_Ident.isEmpty();
}

bool TObslugaInterfejsow::DajInterfejsPrzez(std::shared_ptr<void>& p_Obj, const QUuid& p_IID, TComponent* p_Komponent,
                                            const QString& p_Ident)
{
    // Cleared first, so that an interface from an earlier lookup cannot pass for an answer to this
    // one.
    p_Obj.reset();
    if (p_Komponent && !JestIdentGeneryczny(p_Ident) && qv::GetInterface(p_Komponent, p_IID, p_Obj)) return true;
    if (auto dostep = qv::DostepObiektu(p_Komponent); dostep && dostep->DajInterfejs(p_Obj, p_IID, p_Ident))
        return true;
    if (g_dostep && g_dostep->DajInterfejs(p_Obj, p_IID, p_Ident)) return true;
    return DajJadroKlas()->DajInterfejs(p_IID, p_Obj);
}

bool TObslugaInterfejsow::JestInterfejsPrzez(const QUuid& p_IID, TComponent* p_Komponent, const QString& p_Ident)
{
    // The component and the kernel are asked by fetching the interface, which is dropped on
    // return; the two host accesses have a query of their own.
    std::shared_ptr<void> obj;
    if (p_Komponent && !JestIdentGeneryczny(p_Ident) && qv::GetInterface(p_Komponent, p_IID, obj)) return true;
    if (auto dostep = qv::DostepObiektu(p_Komponent); dostep && dostep->JestInterfejs(p_IID, p_Ident)) return true;
    if (g_dostep && g_dostep->JestInterfejs(p_IID, p_Ident)) return true;
    return DajJadroKlas()->DajInterfejs(p_IID, obj);
}

bool IQVDostepBazowy::DajInterfejsGdyBrak(std::shared_ptr<void>& p_Obj, const QUuid& p_IID, const QString& p_Ident)
{
    // A held pointer is not checked against p_IID, so one variable should serve one interface
    // only.
    return p_Obj || DajInterfejs(p_Obj, p_IID, p_Ident);
}

void IQVDostepBazowy::DajInterfejsLubBlad(std::shared_ptr<void>& p_Obj, const QUuid& p_IID, const QString& p_Ident,
                                          const QString& p_MaskaBledu)
{
    if (!DajInterfejs(p_Obj, p_IID, p_Ident)) ZglosBrakInterfejsu(p_IID, p_MaskaBledu);
}

bool TObslugaInterfejsow::DajInterfejsGdyBrakPrzez(std::shared_ptr<void>& p_Obj, const QUuid& p_IID,
                                                   TComponent* p_Komponent, const QString& p_Ident)
{
    return p_Obj || DajInterfejsPrzez(p_Obj, p_IID, p_Komponent, p_Ident);
}

TObiekt* TObslugaInterfejsow::DajKonfigProgPrzez(TComponent* p_Komponent)
{
    // A component whose access gives no configuration falls through to the process's access, just
    // like one without access.
    if (auto dostep = qv::DostepObiektu(p_Komponent))
        if (TObiekt* k = dostep->DajKonfigProg()) return k;
    return g_dostep ? g_dostep->DajKonfigProg() : nullptr;
}

TObiekt* TObslugaInterfejsow::DajKonfigUzytPrzez(TComponent* p_Komponent)
{
    if (auto dostep = qv::DostepObiektu(p_Komponent))
        if (TObiekt* k = dostep->DajKonfigUzyt()) return k;
    return g_dostep ? g_dostep->DajKonfigUzyt() : nullptr;
}

namespace qv {

bool GetInterface(TObject* p_Obiekt, const QUuid& p_IID, std::shared_ptr<void>& p_Obj)
{
    if (!p_Obiekt) return false;
    if (auto* wlasne = dynamic_cast<IGetInterface*>(p_Obiekt); wlasne && wlasne->GetInterface(p_IID, p_Obj))
        return true;
    if (p_IID == IID_IQVDostep) {
        if (auto* d = dynamic_cast<IQVDostep*>(p_Obiekt)) {
            // The cast to exactly IQVDostep matters: the pointer travels as void and DostepObiektu
            // casts it back without a check. It tests as true although it has no owner and a use
            // count of 0.
            p_Obj = Niezliczany(d);
            return true;
        }
    } else if (p_IID == IID_IQVDostepBazowy) {
        if (auto* d = dynamic_cast<IQVDostepBazowy*>(p_Obiekt)) {
            p_Obj = Niezliczany(d);
            return true;
        }
    }
    return false;
}

std::shared_ptr<IQVDostep> DostepObiektu(TObject* p_Obiekt)
{
    std::shared_ptr<void> obj;
    if (!GetInterface(p_Obiekt, IID_IQVDostep, obj)) return nullptr;
    return std::static_pointer_cast<IQVDostep>(obj);
}

void SetHostAccess(std::shared_ptr<IQVDostep> p_Dostep) { g_dostep = std::move(p_Dostep); }

}  // namespace qv
