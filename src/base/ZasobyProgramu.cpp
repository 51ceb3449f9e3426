/*
 * Looks up built-in data by name and wraps the static bytes without copying them.
 */
#include "ZasobyProgramu.h"

std::optional<QByteArray> DajZasobProgramu(const QString& nazwa)
{
    if (nazwa.compare(QLatin1String("BranchAndRev"), Qt::CaseInsensitive) == 0)
        return QByteArray::fromRawData(qv::zasoby::BranchAndRev, qv::zasoby::RozmiarBranchAndRev);
    return std::nullopt;
}
