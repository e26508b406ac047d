#pragma once

#include <functional>
#include <utility>

namespace qc {

// A value owned elsewhere, seen through a getter and a setter. Controls report every change by
// writing through it and show whatever the getter returns when they are refreshed.
template <class T>
struct Binding {
    std::function<T()> get;
    std::function<void(const T&)> set;

    // A binding onto a variable that outlives it.
    static Binding to(T& variable)
    {
        return Binding{[&variable] { return variable; }, [&variable](const T& v) { variable = v; }};
    }
};

}  // namespace qc
