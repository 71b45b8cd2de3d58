/*
 * Routes sound requests by group name to SoundGroup components and keeps a reference to each one
 * it has used. Play and the setters go through GetOrCreateGroup, so they can bring a group into
 * being; stops and queries just look it up and do nothing or return a default when it is missing.
 * Creation needs the manager from Init, because groups live under that manager's transform. A
 * group destroyed elsewhere reads as null here and is found or built again at the next creating
 * call.
 */
#include "gamescreen/SoundManagerSystem.h"

#include "gamescreen/SoundGroup.h"
#include "gamescreen/SoundManager.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace game {

using platform::log::Log;
using platform::scene::GameObject;
using platform::scene::Transform;

// The owner test spares a group that another system has adopted since, so its link to the new
// owner stays intact.
SoundManagerSystem::~SoundManagerSystem() {
    for (auto& [name, group] : m_groups)
        if (group && group->Owner() == this) group->SetOwner(nullptr);
}

// The names are ignored because groups are made on demand.
void SoundManagerSystem::Init(SoundManager& manager, const std::vector<std::string>& /*names*/) {
    m_manager = platform::Ref<SoundManager>(manager);
}

SoundGroup* SoundManagerSystem::GetGroup(std::string_view name) {
    const platform::Ref<SoundGroup>* group = m_groups.Find(std::string(name));
    return group ? group->Get() : nullptr;
}

SoundGroup* SoundManagerSystem::GetOrCreateGroup(std::string_view name) {
    if (SoundGroup* group = GetGroup(name)) return group;
    SoundManager* manager = m_manager.Get();
    if (!manager) {
        Log::Error("SoundManagerSystem: no sound manager for the group {}", name);
        return nullptr;
    }
    Transform& root = manager->GetTransform();
    SoundGroup* group = nullptr;
    // Looking through the children first reuses a group already there, such as one left by an
    // earlier system. A child awaiting destruction is skipped, as its group would soon vanish.
    for (int i = 0; i < root.ChildCount() && !group; ++i) {
        GameObject& child = root.GetChild(i).GetGameObject();
        if (child.Name() == name && !child.IsPendingDestroy()) group = child.GetComponent<SoundGroup>();
    }
    if (!group) {
        GameObject& object = GameObject::Create(std::string(name), false, &root);
        object.GetTransform().SetLocalPosition({0, 0, 0});
        object.GetTransform().SetLocalScale({1, 1, 1});
        group = &object.AddComponent<SoundGroup>();
        // Setup by name applies to new groups; an adopted one keeps its settings.
        if (name == SoundManager::IdBgm || name == SoundManager::IdAmbience) {
            // Ducking needs the voice group to exist, so making "Bgm" first also makes "Voice".
            // The recursion ends there, since the voice branch requests no further group.
            if (SoundGroup* voice = GetOrCreateGroup(SoundManager::IdVoice))
                group->duckGroups.emplace_back(voice);
        } else if (name == SoundManager::IdVoice) {
            group->autoDestroyPlayer = true;
        } else if (name == SoundManager::IdSe) {
            group->multiPlay = true;
            group->autoDestroyPlayer = true;
        }
    }
    // Adopted groups pass here too: they get this owner, and a dip left from earlier use is reset
    // to full level.
    group->SetOwner(this);
    group->SetDuckVolume(1);
    m_groups.Set(std::string(name), platform::Ref<SoundGroup>(*group));
    return group;
}

void SoundManagerSystem::Play(std::string_view groupName, std::string_view label, const SoundData& data,
                              float delay, float fade) {
    if (SoundGroup* group = GetOrCreateGroup(groupName)) group->Play(label, data, delay, fade);
}

void SoundManagerSystem::Stop(std::string_view groupName, std::string_view label, float fade) {
    if (SoundGroup* group = GetGroup(groupName)) group->Stop(label, fade);
}

void SoundManagerSystem::StopGroup(std::string_view groupName, float fade) {
    if (SoundGroup* group = GetGroup(groupName)) group->Stop(fade);
}

void SoundManagerSystem::StopIgnoreLoop(std::string_view groupName, float fade) {
    if (SoundGroup* group = GetGroup(groupName)) group->StopIgnoreLoop(fade);
}

void SoundManagerSystem::StopAll(float fade) {
    for (auto& [name, group] : m_groups)
        if (group) group->Stop(fade);
}

bool SoundManagerSystem::IsPlaying(std::string_view groupName, std::string_view label) {
    SoundGroup* group = GetGroup(groupName);
    return group && group->IsPlaying(label);
}

bool SoundManagerSystem::IsLoading() {
    for (auto& [name, group] : m_groups)
        if (group && group->IsLoading()) return true;
    return false;
}

// Creates the group so that a level set before its first sound is not lost.
void SoundManagerSystem::SetVolume(std::string_view groupName, float volume) {
    if (SoundGroup* group = GetOrCreateGroup(groupName)) group->masterVolume = volume;
}

float SoundManagerSystem::GetVolume(std::string_view groupName) {
    SoundGroup* group = GetGroup(groupName);
    return group ? group->masterVolume : 1.0f;
}

void SoundManagerSystem::SetMultiPlay(std::string_view groupName, bool on) {
    if (SoundGroup* group = GetOrCreateGroup(groupName)) group->multiPlay = on;
}

bool SoundManagerSystem::GetMultiPlay(std::string_view groupName) {
    SoundGroup* group = GetGroup(groupName);
    return group && group->multiPlay;
}

}  // namespace game
