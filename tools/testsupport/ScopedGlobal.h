#pragma once
// Publishes an object through its class's global pointer for one scope and
// puts back what was there before, however the scope ends (an assertion that
// returns early included), so no test leaves a pointer to a dead object.

namespace TestSupport {

template <class T>
class ScopedGlobal {
public:
    explicit ScopedGlobal(T* instance) : previous_(T::Get()) { T::Set(instance); }
    ~ScopedGlobal() { T::Set(previous_); }
    ScopedGlobal(const ScopedGlobal&) = delete;
    ScopedGlobal& operator=(const ScopedGlobal&) = delete;

private:
    T* previous_;
};

}  // namespace TestSupport
