#pragma once
// The list of live objects of one kind (models, shaders, sprite groups,
// particle systems, sprites, GUI controls). The list owns what is still in it
// when it is destroyed; removing an object only unlists it.

#include <cstddef>
#include <vector>

namespace Kestrix {

template <class T>
class ObjectManager {
public:
    ObjectManager() = default;
    ObjectManager(const ObjectManager&) = delete;
    ObjectManager& operator=(const ObjectManager&) = delete;

    virtual ~ObjectManager() {
        // Front to back. A slot is emptied before its object goes, so a
        // destructor that unlists (and deletes) another object of this kind
        // finds it still listed and nothing is deleted twice.
        for (size_t i = 0; i < objects.size(); ++i) {
            T* object = objects[i];
            objects[i] = nullptr;
            delete object;
        }
        objects.clear();
    }

    void Add(T* object) { objects.push_back(object); }

    // The last entry takes the removed one's slot, so the order is not kept.
    // False for null or an object not listed; the caller deletes the object.
    bool Remove(T* object) {
        if (!object) return false;
        for (size_t i = 0; i < objects.size(); ++i) {
            if (objects[i] != object) continue;
            objects[i] = objects.back();
            objects.pop_back();
            return true;
        }
        return false;
    }

    bool Contains(const T* object) const {
        for (const T* listed : objects) {
            if (listed == object) return true;
        }
        return false;
    }

    std::vector<T*>& GetObjects() { return objects; }
    const std::vector<T*>& GetObjects() const { return objects; }
    size_t GetCount() const { return objects.size(); }

protected:
    std::vector<T*> objects;
};

}  // namespace Kestrix
