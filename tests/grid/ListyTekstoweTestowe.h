// Text lists written and read as QStringList, so cases compare in one line.
#pragma once

#include "StringList.h"

#include <QStringList>

inline TStringList Lista(const QStringList& p_Teksty)
{
    TStringList l;
    for (const QString& t : p_Teksty) l.Add(t);
    return l;
}

inline QStringList Teksty(const TStringList& l)
{
    QStringList t;
    for (int i = 0; i < l.Count(); ++i) t << l[i];
    return t;
}
