/*
 * Turns parsed node specs into live objects in three phases: build the whole tree with its roots
 * held inactive, resolve object references, then activate. A Builder carries the state of one
 * call: references are queued while fields are bound, since their targets may not exist yet, and
 * each root's authored active flag is kept aside until the end. The order matters, because
 * activation runs Awake and OnEnable, which expect their fields to be set. A failure before
 * activation destroys the roots and returns the error. A nested template's body is applied before
 * what the outer node says, so the outer node wins.
 */
#include "platform/templates/Instantiate.h"

#include <fmt/format.h>

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/scene/TypeInfo.h"
#include "platform/scene/World.h"
#include "platform/templates/TemplateLoader.h"

namespace platform::templates {

using scene::Component;
using scene::FieldKind;
using scene::GameObject;
using scene::Transform;

namespace {

// Where a reference was written: "/" is `root` (or, in a scene, the scene root the object
// belongs to; "/A/b" then starts at the scene root named A).
struct RefScope {
    GameObject* root = nullptr;
    // Points at the caller's list, which still grows while roots are built; its content is read
    // only from ResolveRefs, when the list is complete.
    const std::vector<GameObject*>* sceneRoots = nullptr;
};

// A reference whose targets are looked up later. `field` points into the template's own specs, so
// the template must outlive the Builder's work.
struct PendingRef {
    Component* component;
    const FieldSpec* field;
    GameObject* self;
    RefScope scope;
    std::string where;
};

// Searches direct children only; among children of the same name the lowest index wins.
GameObject* ChildNamed(GameObject& o, const std::string& name) {
    Transform& t = o.GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i)
        if (t.GetChild(i).GetGameObject().Name() == name) return &t.GetChild(i).GetGameObject();
    return nullptr;
}

// Takes the path one segment at a time, so "../b" goes to the parent and then to its child b.
// Empty segments and "." stay put, which makes "" and "." both mean `from` itself. Climbing above
// a root or naming no child gives null and ends the loop.
GameObject* Walk(GameObject* from, const std::string& path, std::size_t start) {
    std::size_t i = start;
    while (from && i <= path.size()) {
        std::size_t slash = path.find('/', i);
        if (slash == std::string::npos) slash = path.size();
        std::string seg = path.substr(i, slash - i);
        if (seg == "..") {
            Transform* p = from->GetTransform().Parent();
            from = p ? &p->GetGameObject() : nullptr;
        } else if (!seg.empty() && seg != ".") {
            from = ChildNamed(*from, seg);
        }
        i = slash + 1;
    }
    return from;
}

GameObject* TopOf(GameObject& o) {
    Transform* t = &o.GetTransform();
    while (t->Parent()) t = t->Parent();
    return &t->GetGameObject();
}

// A path without a leading slash starts at the object that owns the field. In a template, "/"
// walks one empty segment from index 1 and so returns scope.root.
GameObject* ResolvePath(const std::string& path, GameObject& self, const RefScope& scope) {
    if (path.empty() || path[0] != '/') return Walk(&self, path, 0);
    if (scope.root) return Walk(scope.root, path, 1);
    // A scene: "/" is the object's own root; "/A/b" starts at the scene root named A.
    if (path == "/") return TopOf(self);
    // For "/A/b" slash is 2, first is "A" and the walk goes on at index 3 with "b"; for "/A" there
    // is no second slash and the root itself is returned.
    std::size_t slash = path.find('/', 1);
    std::string first = path.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
    if (scope.sceneRoots)
        for (GameObject* r : *scope.sceneRoots)
            if (r->Name() == first) return slash == std::string::npos ? r : Walk(r, path, slash + 1);
    return nullptr;
}

// Callers run Build for each root, then ResolveRefs, then Activate, or Discard if one of the first
// two fails.
class Builder {
public:
    explicit Builder(std::string path) : m_path(std::move(path)) {}

    Error Fail(const std::string& where, const std::string& what) const {
        return MakeError(ErrorCode::Format, fmt::format("template {}: {}: {}", m_path, where, what));
    }

    // Builds one node (and everything below it) under parent; the new object is `out` even
    // when a later step fails, so the caller can remove it.
    // top: a root of the instance; it is held inactive until Activate. In a template (not a
    // scene) it is also what "/" names. layoutParent: the parent that decides between a rect
    // and a plain transform when the node says neither (defaults to parent).
    Status Build(const NodeSpec& node, Transform* parent, RefScope scope, const std::string& where,
                 GameObject*& out, bool top = false, Transform* layoutParent = nullptr) {
        const bool rect = WantsRect(node, layoutParent ? layoutParent : parent);
        GameObject& obj = GameObject::Create(node.Name, rect, parent);
        out = &obj;
        // Inactive from the start, so components attached later do not wake before their fields
        // are bound. scope is a copy, so the root set here reaches this tree only.
        if (top) {
            obj.SetActive(false);
            m_held.emplace_back(&obj, true);
            if (!scope.sceneRoots) scope.root = &obj;
        }
        return Fill(node, obj, scope, where);
    }

    // A rect object when the node or any template it nests says "rect"; a plain one when
    // one says "transform"; otherwise whatever the parent is.
    static bool WantsRect(const NodeSpec& node, Transform* parent) {
        bool transform = false;
        // One "rect" anywhere in the chain outweighs a "transform" at another level. The parent is
        // asked only when no level says either.
        for (const NodeSpec* n = &node; n; n = n->Nested ? &n->Nested->Root() : nullptr) {
            if (n->HasRect) return true;
            transform = transform || n->HasTransform;
        }
        return !transform && parent && dynamic_cast<scene::RectTransform*>(parent) != nullptr;
    }

    // The node's content on obj. A nested template's body comes first (it may nest another
    // template in turn), then what the outer node says about the nested root.
    Status Fill(const NodeSpec& node, GameObject& obj, const RefScope& scope, const std::string& where) {
        if (!node.Nested) {
            if (auto st = ApplyNode(node, obj, scope, where); !st) return st;
            return BuildChildren(node, obj, scope, where);
        }
        // Inside the nested template "/" is its own root.
        if (auto st = Fill(node.Nested->Root(), obj, RefScope{&obj, nullptr}, where); !st) return st;
        // The nested body is in place by now, so whatever the outer node states replaces it, and
        // what it leaves unset keeps the nested value.
        ApplyPlacement(node, obj);
        // Overrides use the outer scope: "/" in their references is the outer root, while relative
        // paths start at the overridden object.
        for (const OverrideSpec& o : node.Overrides)
            if (auto st = ApplyOverride(o, obj, scope, where); !st) return st;
        return {};
    }

    Status BindField(Component& c, const FieldSpec& f, GameObject& self, const RefScope& scope,
                     const std::string& where) {
        const scene::FieldEntry& e = *f.Entry;
        std::string fwhere = fmt::format("{}: {}.{}", where, c.GetType().Name, e.Name);
        switch (e.Kind) {
            case FieldKind::Value: {
                Status st = e.SetValue ? e.SetValue(c, f.Plain) : Status(MakeError(ErrorCode::State, "not settable"));
                if (!st) return Fail(fwhere, st.Message());
                return {};
            }
            case FieldKind::Ref:
                // An override's reference is queued after the nested template's own for the same
                // field, so ResolveRefs sets it last and it stays.
                m_refs.push_back(PendingRef{&c, &f, &self, scope, fwhere});
                return {};
            case FieldKind::Asset: {
                std::vector<std::shared_ptr<void>> assets;
                for (const LinkSpec& l : f.Links) assets.push_back(l.Asset);
                e.SetAssets(c, assets);
                return {};
            }
            case FieldKind::Template: {
                std::vector<TemplatePtr> templates;
                for (const LinkSpec& l : f.Links) templates.push_back(l.Template);
                e.SetTemplates(c, templates);
                return {};
            }
        }
        return {};
    }

    // After the whole tree exists.
    Status ResolveRefs() {
        // The targets of a field are collected first and set in one SetRefs call; a null link
        // becomes an empty target and keeps its place in the list.
        for (const PendingRef& p : m_refs) {
            std::vector<scene::RefTarget> targets;
            for (const LinkSpec& l : p.field->Links) {
                if (l.Null) {
                    targets.push_back({});
                    continue;
                }
                GameObject* target = ResolvePath(l.Path, *p.self, p.scope);
                if (!target) return Fail(p.where, fmt::format("reference \"{}\" finds no object", l.Path));
                targets.push_back(scene::RefTarget{target, l.Component});
            }
            if (auto st = p.field->Entry->SetRefs(*p.component, targets); !st)
                return Fail(p.where, fmt::format("reference \"{}\": {}", p.field->Links.empty() ? "" : p.field->Links[0].Path,
                                                 st.Message()));
        }
        m_refs.clear();
        return {};
    }

    // Activates the held roots as authored: Awake and OnEnable in hierarchy order.
    void Activate() {
        auto held = std::move(m_held);
        m_held.clear();
        // IsAlive is asked just before each wake-up, because Awake in an earlier root can destroy
        // a later one. A root authored inactive is left as it is.
        for (auto& [obj, active] : held)
            if (active && obj->IsAlive()) obj->SetActive(true);
    }

    // Removes what was built (nothing woke: the roots were inactive).
    void Discard(const std::vector<GameObject*>& roots) {
        for (GameObject* r : roots)
            if (r && r->IsAlive()) scene::World::Current().DestroyImmediate(*r);
        m_held.clear();
        m_refs.clear();
    }

private:
    Status ApplyNode(const NodeSpec& node, GameObject& obj, const RefScope& scope, const std::string& where) {
        ApplyPlacement(node, obj);
        for (const ComponentSpec& cs : node.Components) {
            std::unique_ptr<Component> c = cs.Info->Factory();
            if (!c) return Fail(where, fmt::format("component type \"{}\" cannot be created", cs.Type));
            Component& ref = *c;
            obj.AttachComponent(std::move(c));
            // The tree is still inactive, so no OnEnable/OnDisable runs for it.
            if (!cs.Enabled) ref.SetEnabled(false);
            for (const FieldSpec& f : cs.Fields)
                if (auto st = BindField(ref, f, obj, scope, where); !st) return st;
        }
        return {};
    }

    void ApplyPlacement(const NodeSpec& node, GameObject& obj) {
        if (node.Active) {
            // A held root must stay inactive, so only its recorded flag changes. If a nested
            // template says false and the outer node true, the flag ends as true and Activate
            // wakes the root.
            bool held = false;
            for (auto& h : m_held)
                if (h.first == &obj) {
                    h.second = *node.Active;
                    held = true;
                }
            if (!held) obj.SetActive(*node.Active);
        }
        if (node.Layer) obj.SetLayer(*node.Layer);
        if (node.Tag) obj.SetTag(*node.Tag);
        Transform& t = obj.GetTransform();
        if (node.HasRect) {
            if (auto* rt = dynamic_cast<scene::RectTransform*>(&t)) {
                const RectSpec& r = node.Rect;
                if (r.AnchorMin) rt->SetAnchorMin(*r.AnchorMin);
                if (r.AnchorMax) rt->SetAnchorMax(*r.AnchorMax);
                if (r.Pivot) rt->SetPivot(*r.Pivot);
                if (r.Size) rt->SetSizeDelta(*r.Size);
                if (r.Pos) rt->SetAnchoredPosition(*r.Pos);
            }
        }
        if (node.HasTransform) {
            const TransformSpec& s = node.Transform;
            if (s.Pos) t.SetLocalPosition(*s.Pos);
            if (s.Rot) t.SetLocalEulerAngles(*s.Rot);
            if (s.Scale) t.SetLocalScale(*s.Scale);
        }
    }

    Status BuildChildren(const NodeSpec& node, GameObject& obj, const RefScope& scope, const std::string& where) {
        for (const NodeSpec& child : node.Children) {
            GameObject* built = nullptr;
            if (auto st = Build(child, &obj.GetTransform(), scope, where + "/" + child.Name, built); !st) return st;
        }
        return {};
    }

    // An empty path means the nested root itself. The path is looked up here and not while
    // parsing, so a wrong one shows only when an instance is built.
    Status ApplyOverride(const OverrideSpec& o, GameObject& nestedRoot, const RefScope& scope,
                         const std::string& where) {
        std::string owhere = fmt::format("{}: override \"{}\"", where, o.Key);
        GameObject* target = o.Path.empty() ? &nestedRoot : Walk(&nestedRoot, o.Path, 0);
        if (!target) return Fail(owhere, fmt::format("no object \"{}\" in {}", o.Path, nestedRoot.Name()));
        Component* c = scene::FindLinkedComponent(*target, o.Component, [](Component&) { return true; });
        if (!c) return Fail(owhere, fmt::format("\"{}\" has no {} component", target->Name(), o.Component->Name));
        return BindField(*c, o.Field, *target, scope, where);
    }

    std::string m_path;
    std::vector<PendingRef> m_refs;
    std::vector<std::pair<GameObject*, bool>> m_held;  // roots kept inactive, authored active flag
};

}  // namespace

Result<Ref<GameObject>> Instantiate(const TemplateAsset& asset, Transform* parent, bool worldPositionStays) {
    if (asset.Roots().empty() || asset.IsScene()) {
        auto err = MakeError(ErrorCode::InvalidArgument, fmt::format("{} is not a template", asset.Path()));
        log::Log::Error("{}", err.Message);
        return err;
    }
    const NodeSpec& root = asset.Root();
    Builder b(asset.Path());
    GameObject* obj = nullptr;
    // With worldPositionStays the tree is built without a parent, so its authored local values are
    // world values; the real parent still goes in as layoutParent to choose between rect and
    // plain.
    Transform* buildParent = worldPositionStays ? nullptr : parent;
    Status st = b.Build(root, buildParent, RefScope{}, root.Name, obj, true, parent);
    if (st) st = b.ResolveRefs();
    if (!st) {
        b.Discard({obj});
        log::Log::Error("{}", st.Message());
        return st.Err();
    }
    // Done before Activate, so Awake already finds the final parent.
    if (worldPositionStays && parent) obj->GetTransform().SetParent(parent, true);
    b.Activate();
    return Ref<GameObject>(obj);
}

// The local `asset` holds the template for the whole call, which the queued references need.
Result<Ref<GameObject>> Instantiate(const std::string& path, Transform* parent, bool worldPositionStays) {
    auto asset = TemplateLoader::Load(path);
    if (!asset) return asset.Err();
    return Instantiate(**asset, parent, worldPositionStays);
}

// Objects without a parent go to the active scene, so target is made active for the build, and the
// previous scene is put back before a root wakes.
Status InstantiateScene(const TemplateAsset& asset, scene::Scene& target) {
    scene::World& world = scene::World::Current();
    scene::Scene* previous = &world.ActiveScene();
    world.SetActiveScene(target);
    Builder b(asset.Path());
    std::vector<GameObject*> roots;
    Status st;
    for (const NodeSpec& r : asset.Roots()) {
        GameObject* obj = nullptr;
        st = b.Build(r, nullptr, RefScope{nullptr, &roots}, r.Name, obj, true);
        // Added even when its build stopped half-way, so that Discard finds it.
        if (obj) roots.push_back(obj);
        if (!st) break;
    }
    if (st) st = b.ResolveRefs();
    bool previousLoaded = false;
    // The old pointer is only compared with the world's scenes, and used again once one of them
    // matches.
    for (const auto& s : world.Scenes())
        if (s.get() == previous) previousLoaded = true;
    if (previousLoaded) world.SetActiveScene(*previous);
    if (!st) {
        b.Discard(roots);
        log::Log::Error("{}", st.Message());
        return st;
    }
    b.Activate();
    return {};
}

}  // namespace platform::templates
