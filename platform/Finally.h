#pragma once
// Runs an action when the scope ends, also when an error passes.

template <class F>
struct Finally {
    F action;
    ~Finally() { action(); }
};
template <class F>
Finally(F) -> Finally<F>;
