#pragma once
// Every engine manager is reached through one pointer per class. The creator
// stores it right after construction; the engine clears it when it deletes
// the manager, so nothing reaches a deleted one.

namespace Kestrix {

template <class T>
class GlobalPointerHolder {
public:
    static T* Get() { return instance_; }
    static void Set(T* instance) { instance_ = instance; }

private:
    static inline T* instance_ = nullptr;
};

}  // namespace Kestrix
