/*
 * Runs the stage from one shared state that holds the current canvas, its layers, the camera rig,
 * the entities and the caches. Load empties the stage, sets its size and builds the layers; scene
 * calls then find an entity by id and pass the change on. Removal and building are deferred:
 * RemoveObject notes the id and new entities wait unbuilt until Update applies deletions, then
 * pending loads, and then ticks the entities. The order of the object list sets the depth, with
 * later entries in front.
 */
#include "canvas/CanvasManager.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "base/EditorInteractManager.h"
#include "base/ScenarioKeywords.h"
#include "base/SceneHelpers.h"
#include "canvas/CanvasEntity.h"
#include "canvas/CanvasNode.h"
#include "data/CurveAnimationCache.h"
#include "data/TextureCache.h"
#include "data/UserSaveData.h"
#include "platform/core/StaticRegistry.h"
#include "platform/core/Text.h"
#include "platform/log/Log.h"
#include "platform/loop/Input.h"
#include "platform/loop/Screen.h"
#include "platform/loop/Time.h"
#include "platform/scene/World.h"

namespace game {

namespace {

// The class-wide state behind the static accessors. The initial values here are also what a static
// reset returns to, and the rig exists from the start, so CameraRig can dereference it without a
// test.
struct ManagerState {
    std::vector<std::string> swapLocationObjectIdList;
    std::map<std::string, std::string, std::less<>> swapTextTags;
    std::int32_t curveCacheSize = 16;
    float depthStep = 1;
    bool loadPending = false;
    std::shared_ptr<CanvasData> currentCanvas;
    platform::Random breathRandom;
    CanvasManager::EntityList objects;
    std::vector<std::string> deletedIds;
    std::vector<std::unique_ptr<CanvasLayer>> layers;
    std::unique_ptr<CanvasCameraRig> rig = std::make_unique<CanvasCameraRig>();
    std::int32_t width = 0, height = 0;
    std::unique_ptr<TextureCache> textureCache;
    std::unique_ptr<CurveAnimationCache> curveCache;
};

// Never destroyed: its caches would otherwise outlive the list of caches at exit.
ManagerState& State() {
    static ManagerState* const state = new ManagerState();
    return *state;
}

// The engine objects belong to the world being reset; only the records go.
PF_STATIC_RESET(CanvasManagerState, [] { State() = ManagerState{}; });

bool Contains(const std::vector<std::string>& list, std::string_view id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// The search resumes after the inserted text, so a replacement that contains the search text is
// not replaced again. The search text must not be empty: it would match at each position and the
// loop would not end.
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

platform::render::MaterialPtr MakeMaterial(const char* shader, const char* name) {
    return std::make_shared<platform::render::Material>(shader, name);
}

}  // namespace

CanvasManager::CanvasManager()
    : SepiaMaterial(MakeMaterial("Custom/SpriteSepia", "SepiaMaterial")),
      GrayScaleMaterial(MakeMaterial("Custom/SpriteGrayScale", "GrayScaleMaterial")),
      SpriteDefaultMaterial(MakeMaterial("Sprites/Default", "SpriteDefaultMaterial")),
      ScrollMaterial(MakeMaterial("Custom/ScrollTexture", "ScrollMaterial")),
      DisplaceMaterial(MakeMaterial("Custom/Displace", "DisplaceMaterial")) {}

// ---- Class-wide state

std::vector<std::string>& CanvasManager::SwapLocationObjectIdList() {
    return State().swapLocationObjectIdList;
}
std::map<std::string, std::string, std::less<>>& CanvasManager::SwapTextTags() {
    return State().swapTextTags;
}
// Read when GetAnimation first makes the curve cache; a later change does not reach the existing
// cache.
std::int32_t& CanvasManager::CurveCacheSize() { return State().curveCacheSize; }
float& CanvasManager::DepthStep() { return State().depthStep; }
// Raised by entities that need a rebuild and lowered by ApplyLoad.
bool& CanvasManager::LoadPending() { return State().loadPending; }
const std::shared_ptr<CanvasData>& CanvasManager::CurrentCanvas() { return State().currentCanvas; }
platform::Random& CanvasManager::BreathRandom() { return State().breathRandom; }
const CanvasManager::EntityList& CanvasManager::Objects() { return State().objects; }
const std::vector<std::string>& CanvasManager::DeletedIds() { return State().deletedIds; }
// Null until a canvas has been loaded, since Load makes the cache.
TextureCache* CanvasManager::Textures() { return State().textureCache.get(); }

// ---- Canvas

bool CanvasManager::Load(std::shared_ptr<CanvasData> canvas) {
    // Runs before the checks, so a rejected canvas leaves an empty stage as well.
    Clear();
    ManagerState& s = State();
    // The stage's size: a canvas without a whole positive width and height has none.
    for (const std::string_view name : {"w", "h"})
        if (canvas && canvas->AttributeInt(name) < 1) {
            const std::optional<std::string> value =
                canvas->HasAttribute(name) ? canvas->Attribute(name) : std::nullopt;
            platform::log::Log::Error("The canvas's {} is {}: it takes a whole number of pixels from 1", name,
                                      value ? "\"" + platform::Text::Printable(*value) + "\"" : "missing");
        }
    if (!canvas || canvas->Width() < 1 || canvas->Height() < 1) {
        // Keeping the previous canvas would let a later AddObject build its nodes into the
        // emptied stage.
        s.currentCanvas.reset();
        return false;
    }
    s.currentCanvas = std::move(canvas);
    const CanvasData& data = *s.currentCanvas;
    // The size must be set before layers are added, because a layer fits itself on construction
    // and does nothing while the height is 0.
    SetSize(data.Width(), data.Height());
    CameraRig().SetName("camera");
    // Layers are grouped by camera in this order, whatever their order in the file, and the
    // position in the list later decides depth and hit order. The first record of a name wins, and
    // a record with another camera value is not added.
    for (const char* camera : {"background", "character", "foreground", "overall"})
        for (const CanvasData::Layer& record : data.Layers)
            if (record.camera == camera && !record.name.empty() && !FindLayer(record.name))
                AddLayer(record.name, record.camera, record.influence);
    // Added last, so it is the front-most layer and the first one tested for hits. It goes
    // straight into the list and gets no entry on the camera rig.
    if (EditorInteractManager::IsInEditorMode())
        s.layers.push_back(std::make_unique<CanvasLayer>("Editor", "editor"));

    // The cache object is kept from one canvas to the next; Clear only empties it.
    if (!s.textureCache) s.textureCache = std::make_unique<TextureCache>();
    if (!data.HasAttribute("tex_cache_count") && !data.HasAttribute("tex_cache_memory")) {
        s.textureCache->SetMaxCount(0);
        s.textureCache->SetMaxMemory(0);
    } else {
        // A readable memory size takes over from the count, which is then set to -1. If the size
        // cannot be read, the count set here stays, and it is 0 when that attribute is missing.
        s.textureCache->SetMaxCount(data.AttributeInt("tex_cache_count"));
        if (std::optional<std::int32_t> memory = data.TexCacheMemory()) {
            s.textureCache->SetMaxMemory(*memory);
            s.textureCache->SetMaxCount(-1);
        }
    }
    return true;
}

bool CanvasManager::Load(std::string_view path) {
    Clear();
    auto canvas = std::make_shared<CanvasData>();
    if (!canvas->Load(path)) return false;
    return Load(std::move(canvas));
}

void CanvasManager::Clear() {
    ManagerState& s = State();
    // Entities go before the layers and the rig they were built on.
    ClearObjects();
    s.width = 0;
    s.height = 0;
    for (auto& layer : s.layers) layer->Destroy();
    s.layers.clear();
    s.rig->Clear();
    SetCameraPos({0, 0});
    SetCameraScale(1);
    // Text tags do not outlast the canvas, so SetTextTag has to be called again after a load.
    s.swapTextTags.clear();
    if (CanvasManager* manager = Instance())
        SceneHelpers::DestroyChildren(manager->GetGameObject().GetTransform());
    if (s.textureCache) s.textureCache->Clear();
}

void CanvasManager::ClearObjects() {
    ManagerState& s = State();
    // The list is emptied before the entities are cleared, so code that runs during their Clear
    // finds no objects, while this copy keeps them alive to the end of the loop.
    const EntityList objects = std::move(s.objects);
    s.objects.clear();
    s.deletedIds.clear();
    for (const auto& object : objects) object->Clear();
}

// ---- Objects

CanvasEntity* CanvasManager::FindObject(std::string_view id) {
    ManagerState& s = State();
    // An entity marked for deletion stays in the list until ApplyDeletion but already counts as
    // gone here. That is why the scene calls below return false for it.
    if (id.empty() || Contains(s.deletedIds, id)) return nullptr;
    for (const auto& object : s.objects)
        if (object->GetName() == id) return object.get();
    return nullptr;
}

// Unlike FindObject, this also finds entities marked for deletion, because Reorder needs real
// positions in the list.
int CanvasManager::IndexOfObject(std::string_view id) {
    if (id.empty()) return -1;
    const EntityList& objects = State().objects;
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (objects[i]->GetName() == id) return static_cast<int>(i);
    return -1;
}

bool CanvasManager::AddObject(std::string_view id, std::string_view nodeId) {
    if (id.empty()) return false;
    // ApplyDeletion erases by name, so an id still waiting there would take the new entity of the
    // same name with it.
    ApplyDeletion();
    ManagerState& s = State();
    if (CanvasEntity* existing = FindObject(id)) {
        // The same node again keeps the entity with its variables, place and depth. Another node
        // replaces it, and the new entity goes to the front.
        if (existing->Type && *existing->Type == nodeId) return true;
        existing->Clear();
        std::erase_if(s.objects, [existing](const auto& o) { return o.get() == existing; });
    }
    if (!s.currentCanvas) return false;
    // An unknown node id gives a null record, which the overload below turns into false.
    return AddObject(id, s.currentCanvas->GetNode(nodeId));
}

bool CanvasManager::AddObject(std::string_view id, CanvasData::NodePtr node) {
    if (!node) return false;
    ApplyDeletion();
    auto entity = std::make_shared<CanvasEntity>();
    // Appended, so it becomes the front-most object. Init only marks it, and its parts appear with
    // the next ApplyLoad.
    State().objects.push_back(entity);
    entity->Init(std::string(id), std::move(node));
    UpdateDepth();
    return true;
}

bool CanvasManager::RemoveObject(std::string_view id) {
    CanvasEntity* object = FindObject(id);
    if (!object) return false;
    object->Clear();
    // The entity is cleared now and erased later by ApplyDeletion. A second call for the same id
    // returns false.
    State().deletedIds.emplace_back(id);
    return true;
}

void CanvasManager::ApplyDeletion() {
    ManagerState& s = State();
    if (s.deletedIds.empty()) return;
    std::erase_if(s.objects, [&s](const auto& o) { return Contains(s.deletedIds, o->GetName()); });
    UpdateDepth();
    // Emptied last, because the erase above still reads it.
    s.deletedIds.clear();
}

void CanvasManager::ApplyLoad() {
    ManagerState& s = State();
    if (!s.loadPending) return;
    // Lowered before the pass, so that a change made during a rebuild raises it again for the next
    // call instead of being lost.
    s.loadPending = false;
    // The copy keeps the loop valid and the entities alive if a rebuild adds or removes objects.
    // Clean entities return from ApplyPending at once.
    const EntityList objects = s.objects;
    for (const auto& object : objects) object->ApplyPending();
}

void CanvasManager::UpdateDepth() {
    ManagerState& s = State();
    // Layers are spaced by the number of objects so that their ranges do not overlap. With three
    // objects and step 1 the layers lie at 0, -3 and -6, and the objects' offsets of 0, -1 and -2
    // fit in each gap.
    const float n = static_cast<float>(s.objects.size());
    for (std::size_t i = 0; i < s.layers.size(); ++i)
        s.layers[i]->SetDepth(-(static_cast<float>(i) * n) * s.depthStep);
    for (std::size_t j = 0; j < s.objects.size(); ++j)
        s.objects[j]->SetDepth(-static_cast<float>(j) * s.depthStep);
}

void CanvasManager::Reorder(std::string_view firstId, std::string_view secondId) {
    EntityList& objects = State().objects;
    const int a = IndexOfObject(firstId);
    const int b = IndexOfObject(secondId);
    if (a < 0 && b < 0) return;
    const auto at = [&objects](int i) { return objects.begin() + i; };
    // An id that is not in the list, or is empty, stands for the end of the range on its side.
    if (a < 0) {
        if (b == static_cast<int>(objects.size()) - 1) return;
        std::rotate(at(b), at(b + 1), objects.end());  // the second to the end (front-most)
    } else if (b < 0) {
        if (a == 0) return;
        std::rotate(objects.begin(), at(a), at(a + 1));  // the first to index 0 (back-most)
    } else {
        // The second is already in front of the first, or both are the same. Otherwise, with p, q,
        // r, s and the call (r, p), a is 2 and b is 0, and the rotation gives q, r, p, s.
        if (b >= a) return;
        // The second leaves its place and lands directly in front of the first.
        std::rotate(at(b), at(b + 1), at(a + 1));
    }
    UpdateDepth();
}

// Also puts the scale back to 1; use the next overload to set another.
bool CanvasManager::SetPos(std::string_view id, glm::vec2 position) { return SetPos(id, position, 1.0f); }

bool CanvasManager::SetPos(std::string_view id, glm::vec2 position, float scale) {
    CanvasEntity* object = FindObject(id);
    if (!object) return false;
    object->SetPos(position.x, position.y, scale);
    return true;
}

bool CanvasManager::SetPos(std::string_view id, glm::vec2 position, float scale, float duration,
                           Callback onFinish) {
    CanvasEntity* object = FindObject(id);
    if (!object) {
        // The callback runs even without an object, so a caller that waits for the move can go on.
        if (onFinish) onFinish();
        return false;
    }
    object->SetPos(position.x, position.y, scale, duration, std::move(onFinish));
    return true;
}

bool CanvasManager::SetPos(std::string_view id, std::string_view positionName) {
    CanvasEntity* object = FindObject(id);
    if (!object) return false;
    // Only objects on the swap list get the mirrored place. An unknown position name gives a
    // default-made place, and the call still returns true.
    const CanvasPosScale r = GetObjectPosScale(positionName, Contains(State().swapLocationObjectIdList, id));
    object->Transform.PosName = r.Name;
    object->SetPos(r.Position.x, r.Position.y, r.Scale);
    return true;
}

bool CanvasManager::SetAnim(std::string_view id, const std::string& name, std::int32_t count,
                            std::int32_t layer, Callback onFinish) {
    CanvasEntity* object = FindObject(id);
    if (!object) {
        // As with a timed SetPos, a missing object counts as finished, except for a count of 0,
        // where no callback is made.
        if (onFinish && count != 0) onFinish();
        return false;
    }
    object->SetAnim(name, count, layer, std::move(onFinish));
    return true;
}

bool CanvasManager::SetAnim(std::string_view id, const std::string& name, const std::string& part) {
    CanvasEntity* object = FindObject(id);
    if (!object) return false;
    object->SetAnim(name, part);
    return true;
}

bool CanvasManager::SetEffect(std::string_view id, const std::string& effect) {
    CanvasEntity* object = FindObject(id);
    if (!object) return false;
    object->SetEffect(effect);
    return true;
}

bool CanvasManager::SetSpeak(std::string_view id, const std::optional<std::string>& levelFile, float gain) {
    CanvasEntity* object = FindObject(id);
    if (!object) return false;
    object->SetSpeak(levelFile, gain);
    return true;
}

bool CanvasManager::SetFlip(std::string_view id, bool flip) {
    CanvasEntity* object = FindObject(id);
    if (!object) return false;
    object->Transform.Flip = flip;
    // Setting Flip alone changes nothing on the stage; applying the scale carries it over.
    object->Transform.ApplyScale();
    return true;
}

bool CanvasManager::ShowObject(std::string_view id, bool visible, const std::optional<std::string>& part) {
    CanvasEntity* object = FindObject(id);
    if (!object) return false;
    object->ShowObject(visible, part);
    return true;
}

bool CanvasManager::SetColor(std::string_view id, const platform::render::Color& color) {
    CanvasEntity* object = FindObject(id);
    if (!object) return false;
    object->SetColor(color);
    return true;
}

bool CanvasManager::SetObjectVar(std::string_view id, const std::string& name, const std::string& value) {
    CanvasEntity* object = FindObject(id);
    if (!object) return false;
    object->SetObjectVar(name, value);
    return true;
}

void CanvasManager::SetTextTag(const UserSaveData* saveData) {
    if (!saveData) return;
    auto& tags = State().swapTextTags;
    const std::string& character = saveData->CryptographInputCharacter;
    // An empty character gives an empty text instead of "[name:]"; "Fox" gives "[name:Fox]".
    tags[std::string(ScenarioKeywords::CryptographInputCharacterTag)] =
        character.empty() ? std::string() : "[name:" + character + "]";
    tags[std::string(ScenarioKeywords::CryptographInputDataTag)] = saveData->CryptographInputData;
}

// ---- Queries

CanvasPosScale CanvasManager::GetObjectPosScale(std::string_view name, bool swap) {
    std::string id(name);
    std::string childId;
    // The split is at the first dot after the first character: "hero.hand.left" is the object
    // "hero" and the child "hand.left", and a leading dot stays in the id.
    if (const std::size_t dot = id.find('.', 1); dot != std::string::npos) {
        childId = id.substr(dot + 1);
        id.resize(dot);
    }
    // An object on the stage takes precedence over a canvas record with the same id, and the swap
    // does not apply to it.
    if (CanvasEntity* object = FindObject(id)) return object->GetPosScale(childId);
    const std::shared_ptr<CanvasData>& canvas = State().currentCanvas;
    if (!canvas) return {};
    if (swap) {
        // The partner is found by display name, not by id: "pos_left" looks for "pos_right".
        // "left" is tested first, and without a node of the mirrored name the original id is kept.
        if (CanvasData::NodePtr node = canvas->GetNode(id)) {
            std::optional<std::string> mirrored;
            if (node->name.find("left") != std::string::npos)
                mirrored = ReplaceAll(node->name, "left", "right");
            else if (node->name.find("right") != std::string::npos)
                mirrored = ReplaceAll(node->name, "right", "left");
            if (mirrored)
                for (const CanvasData::NodePtr& other : canvas->Nodes())
                    if (other->name == *mirrored) {
                        id = other->id;
                        break;
                    }
        }
    }
    CanvasData::NodePtr node = canvas->GetNode(id);
    if (!node) return {};
    CanvasPosScale r;
    r.Name = node->name;
    // An anchor works out its place and scale through its own methods; any other node gives its
    // plain position and scale.
    if (const auto* anchor = dynamic_cast<const CanvasData::Anchor*>(node.get())) {
        r.Position = anchor->GetPosAndOffset();
        r.Scale = anchor->GetScale();
    } else {
        r.Position = node->GetPos();
        r.Scale = node->scale;
    }
    r.Influence = CameraRig().GetInfluence(node->layer.value_or(std::string()));
    return r;
}

std::string CanvasManager::GetNodeName(std::string_view id) {
    CanvasEntity* object = FindObject(id);
    return object ? object->GetName() : std::string();
}

std::string CanvasManager::GetPosName(std::string_view id) {
    CanvasEntity* object = FindObject(id);
    return object ? object->Transform.PosName.value_or(std::string()) : std::string();
}

std::shared_ptr<CurveAnimation> CanvasManager::GetAnimation(std::string_view name) {
    ManagerState& s = State();
    if (!s.curveCache) {
        s.curveCache = std::make_unique<CurveAnimationCache>();
        s.curveCache->SetMaxCount(s.curveCacheSize);
    }
    return s.curveCache->Load(name);
}

std::optional<std::string> CanvasManager::HitTest() {
    using platform::loop::Input;
    const glm::vec2 pointer = Input::TouchCount() > 0 ? Input::GetTouch(0).Position : Input::MousePosition();
    return HitTest(pointer);
}

std::optional<std::string> CanvasManager::HitTest(glm::vec2 p) {
    using platform::loop::Screen;
    // The upper edges are exclusive: on a screen 1920 wide, x = 1919.5 is inside and 1920 is not.
    if (p.x < 0 || p.y < 0 || p.x >= static_cast<float>(Screen::Width()) ||
        p.y >= static_cast<float>(Screen::Height()))
        return std::nullopt;
    ManagerState& s = State();
    // Runs from front to back, layers first, so a part on a front layer wins over any object on a
    // layer behind it. The world point is computed for each layer because each has its own camera.
    for (auto layer = s.layers.rbegin(); layer != s.layers.rend(); ++layer) {
        platform::render::Camera* camera = (*layer)->Camera();
        if (!camera) continue;
        const glm::vec3 world = camera->ScreenToWorldPoint({p.x, p.y, 0.0f});
        for (auto object = s.objects.rbegin(); object != s.objects.rend(); ++object)
            if ((*object)->HitTest((*layer)->Name(), world)) return (*object)->GetName();
    }
    return std::nullopt;
}

glm::vec2 CanvasManager::ScreenToCanvas(glm::vec2 p) {
    ManagerState& s = State();
    for (const auto& layer : s.layers) {
        platform::render::Camera* camera = layer->Camera();
        if (!camera) continue;
        const glm::vec3 w = camera->ScreenToWorldPoint({p.x, p.y, 0.0f});
        if (s.height == 0) return p;
        const float u = 2.0f * camera->OrthographicSize() / static_cast<float>(s.height);
        // Reverses CanvasLayer::Fit, using the first layer that has a camera. On a 1920 by 1080
        // canvas the world origin gives (960, 540).
        return {w.x / u + static_cast<float>(s.width) / 2.0f, w.y / u + static_cast<float>(s.height) / 2.0f};
    }
    return p;
}

void CanvasManager::FinishAnimations() {
    // Ticking and finishing work on a copy of the list, so whatever they set off may add or remove
    // objects.
    const EntityList objects = State().objects;
    for (const auto& object : objects) object->Finish(true);
}

glm::vec2 CanvasManager::CameraPos() { return -glm::vec2(CameraRig().Position); }

void CanvasManager::SetCameraPos(glm::vec2 position) {
    CanvasCameraRig& rig = CameraRig();
    // The rig moves against the camera: a camera at (100, 0) puts it at -100. CameraPos flips the
    // sign back.
    rig.Position.x = -position.x;
    rig.Position.y = -position.y;
    rig.ApplyPosition();
}

float CanvasManager::CameraScale() { return CameraRig().Scale.y; }

void CanvasManager::SetCameraScale(float scale) {
    CanvasCameraRig& rig = CameraRig();
    // The camera scale lives in the rig's y, where CameraScale reads it back.
    rig.Scale.y = scale;
    rig.ApplyScale();
}

// ---- Per frame

void CanvasManager::Update() {
    const std::int32_t w = platform::loop::Screen::Width();
    const std::int32_t h = platform::loop::Screen::Height();
    if (w != LastScreenWidth || h != LastScreenHeight) {
        FitLayers();
        LastScreenWidth = w;
        LastScreenHeight = h;
    }
    // Deletions come first, so removed entities are gone before the build pass, and new ones are
    // built before their first tick.
    ApplyDeletion();
    ApplyLoad();
    // Whole milliseconds, rounded down: a frame of 0.0167 s ticks 16.
    const auto dt = static_cast<std::int32_t>(platform::loop::Time::DeltaTime() * 1000.0f);
    const EntityList objects = State().objects;
    for (const auto& object : objects) object->Tick(dt);
}

// ---- Size, layers, rig

std::int32_t CanvasManager::Width() { return State().width; }

std::int32_t CanvasManager::Height() { return State().height; }

void CanvasManager::SetSize(std::int32_t width, std::int32_t height) {
    State().width = width;
    State().height = height;
    FitLayers();
}

CanvasLayer* CanvasManager::FindLayer(std::string_view name) {
    if (name.empty()) return nullptr;
    for (auto& layer : State().layers)
        if (layer->Name() == name) return layer.get();
    return nullptr;
}

const std::vector<std::unique_ptr<CanvasLayer>>& CanvasManager::Layers() { return State().layers; }

CanvasLayer& CanvasManager::AddLayer(const std::string& name, const std::string& cameraName,
                                     float influence) {
    auto& layers = State().layers;
    // A layer of the same name is replaced: its root and its rig object are destroyed, and the new
    // layer goes to the end of the list. The rig object must be fetched before its entry is
    // erased.
    auto same = std::find_if(layers.begin(), layers.end(), [&](const auto& l) { return l->Name() == name; });
    if (same != layers.end()) {
        (*same)->Destroy();
        layers.erase(same);
        if (CanvasTransform::GameObject* old = CameraRig().GetLayerObject(name))
            platform::scene::Destroy(*old);
        CameraRig().Objects.Erase(name);
    }
    layers.push_back(std::make_unique<CanvasLayer>(name, cameraName));
    CanvasCameraRig& rig = CameraRig();
    rig.AddLayer(name, influence);
    // Gives the new rig entry the camera position and scale already in force.
    rig.ApplyPosition();
    rig.ApplyScale();
    return *layers.back();
}

// Takes down the layers and their rig entries but leaves the entities in the list, unlike Clear.
void CanvasManager::ClearLayers() {
    CameraRig().Clear();
    for (auto& layer : State().layers) layer->Destroy();
    State().layers.clear();
}

void CanvasManager::FitLayers() {
    for (auto& layer : State().layers) layer->Fit();
}

CanvasCameraRig& CanvasManager::CameraRig() { return *State().rig; }

}  // namespace game
