// Scene: a named set of root objects, loaded additively into the world.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform::scene {

class GameObject;

class Scene {
public:
    explicit Scene(std::string name, int handle) : m_name(std::move(name)), m_handle(handle) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return m_name; }
    // Queued unloads keep this number instead of a pointer and look the scene up again when they
    // run.
    int Handle() const { return m_handle; }
    bool IsLoaded() const { return m_loaded; }
    int RootCount() const { return static_cast<int>(m_roots.size()); }
    // Throws std::out_of_range for a bad index; a negative one turns into a huge size and throws
    // too.
    GameObject& GetRoot(int i) const { return *m_roots.at(static_cast<std::size_t>(i)); }

private:
    friend class World;
    friend class GameObject;
    friend class Transform;
    std::string m_name;
    int m_handle;
    bool m_loaded = true;
    // Owns the root objects; deeper ones belong to their parent's transform.
    std::vector<std::unique_ptr<GameObject>> m_roots;
};

}  // namespace platform::scene
