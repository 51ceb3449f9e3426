// The common root of objects that lists may own (a string list's Objects
// column, owning collections): a virtual destructor and a class name.
#pragma once

#include <QString>

class TObject {
public:
    virtual ~TObject();
    // The class name as messages show it; classes with a fixed name override it.
    virtual QString ClassName() const;
};

namespace qv {
// The readable form of a compiler's symbol or type name; the name itself
// when it cannot be demangled.
QString Demangle(const char* name);
}  // namespace qv
