// Factory: the parsed skeleton and atlas data by name, and armatures built from them.
#include "platform/core/StaticRegistry.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/skeleton/Skeleton.h"

namespace platform::skeleton {

namespace {
// The static is built on the first call, so code that runs during another unit's static
// initialisation can already use it.
Factory& DefaultFactory() {
    static Factory f;
    return f;
}
// Only the maps are emptied; the object stays, so references obtained from Default() remain valid.
PF_STATIC_RESET(SkeletonFactory_Default, [] { DefaultFactory().Clear(); });
}  // namespace

Factory& Factory::Default() { return DefaultFactory(); }

void Factory::AddSkeletonData(std::shared_ptr<SkeletonData> data, const std::string& name) {
    // A null is dropped and leaves an earlier entry of that name in place, so a null from
    // GetSkeletonData means only that the name is absent.
    if (!data) return;
    m_skeletons.Set(name, std::move(data));
}

void Factory::AddTextureAtlasData(std::shared_ptr<TextureAtlasData> data, const std::string& name) {
    if (!data) return;
    m_atlases.Set(name, std::move(data));
}

std::shared_ptr<SkeletonData> Factory::GetSkeletonData(std::string_view name) const {
    const auto* found = m_skeletons.Find(std::string(name));
    // The caller gets its own share, which outlives a later Clear().
    return found ? *found : nullptr;
}

std::shared_ptr<TextureAtlasData> Factory::GetTextureAtlasData(std::string_view name) const {
    const auto* found = m_atlases.Find(std::string(name));
    return found ? *found : nullptr;
}

void Factory::Clear() {
    m_skeletons.Clear();
    m_atlases.Clear();
}

Armature* Factory::BuildArmatureComponent(std::string_view armatureName, std::string_view dataName,
                                          std::string_view skinName, std::string_view atlasName,
                                          scene::GameObject* parent) {
    std::shared_ptr<SkeletonData> skeleton = GetSkeletonData(dataName);
    if (!skeleton) {
        log::Log::Warning("Armature '{}': no skeleton data named '{}'", armatureName, dataName);
        return nullptr;
    }
    const ArmatureData* data = skeleton->FindArmature(armatureName);
    if (!data) {
        log::Log::Warning("Armature '{}': the skeleton data '{}' has no such armature", armatureName,
                          dataName);
        return nullptr;
    }
    // With dataName "hero" and an empty atlasName this looks up "hero"; a given atlasName that is
    // not found fails without trying dataName.
    std::shared_ptr<TextureAtlasData> atlas = GetTextureAtlasData(atlasName.empty() ? dataName : atlasName);
    if (!atlas) {
        log::Log::Warning("Armature '{}': no texture atlas named '{}'", armatureName,
                          atlasName.empty() ? dataName : atlasName);
        return nullptr;
    }
    const SkinData* skin = nullptr;
    // There is no break, so the last of several skins with the same name wins.
    for (const SkinData& s : data->Skins)
        if (!skinName.empty() && s.Name == skinName) skin = &s;
    // An unknown skin name falls back to the first skin without a warning; with no skins at all,
    // skin stays null, which Build accepts.
    if (!skin && !data->Skins.empty()) skin = &data->Skins.front();

    // Created only after every lookup has succeeded, so a failed build leaves no empty object in
    // the scene.
    scene::GameObject& object =
        scene::GameObject::Create(data->Name, false, parent ? &parent->GetTransform() : nullptr);
    Armature& armature = object.AddComponent<Armature>();
    // data and skin point into the skeleton data; moving the shared_ptr passes on ownership
    // without relocating that data, so both stay valid.
    armature.Build(std::move(skeleton), *data, skin, std::move(atlas));
    return &armature;
}

}  // namespace platform::skeleton
