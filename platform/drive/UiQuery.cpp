/*
 * Finds objects by name or path in the loaded scenes and reports what a user would see of them:
 * text, screen rect, path and a dump of the tree. Find and DumpTree share one depth-first walk
 * over the current world, and the overloads that take a string resolve it through Find before
 * calling the object version. A missing object gives nullptr, nullopt or false, not an error.
 * Returned pointers are borrowed from the scene, so the caller must not delete them.
 */
#include "platform/drive/UiQuery.h"

#include <algorithm>
#include <functional>

#include <fmt/format.h>

#include "platform/core/Text.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/ITextContent.h"
#include "platform/ui/InputField.h"

namespace platform::drive {

namespace {

template <class F>
void ForEachObject(F&& f) {
    // With no current world the callback is never called, so Find gives nullptr and DumpTree an
    // empty string.
    if (!scene::World::HasCurrent()) return;
    // Held in a std::function because the lambda has to call itself. A parent is visited before
    // its children, inactive objects are included, and an object that is no longer alive is
    // skipped together with its subtree.
    std::function<void(scene::GameObject&, int)> walk = [&](scene::GameObject& o, int depth) {
        if (!o.IsAlive()) return;
        f(o, depth);
        scene::Transform& t = o.GetTransform();
        for (int i = 0; i < t.ChildCount(); ++i) walk(t.GetChild(i).GetGameObject(), depth + 1);
    };
    for (const auto& s : scene::World::Current().Scenes()) {
        if (!s->IsLoaded()) continue;
        for (int r = 0; r < s->RootCount(); ++r) walk(s->GetRoot(r), 0);
    }
}

}  // namespace

scene::GameObject* UiQuery::Find(const std::string& pathOrName) {
    if (pathOrName.empty()) return nullptr;
    // For "Panel/Ok" the head is "Panel" and the rest, "Ok", is looked up below it. Without a
    // slash, substr up to npos takes the whole name as the head.
    const auto slash = pathOrName.find('/');
    const std::string head = pathOrName.substr(0, slash);
    scene::GameObject* active = nullptr;
    scene::GameObject* inactive = nullptr;
    ForEachObject([&](scene::GameObject& o, int /*depth*/) {
        // The walk cannot be stopped early, so once an active match is held the remaining visits
        // return here. The first active match in tree order wins.
        if (active || o.Name() != head) return;
        scene::GameObject* hit = &o;
        if (slash != std::string::npos) {
            scene::Transform* t = o.GetTransform().Find(pathOrName.substr(slash + 1));
            hit = t ? &t->GetGameObject() : nullptr;
        }
        // A "Panel" without the rest of the path does not end the search; another object of that
        // name may still have it.
        if (!hit) return;
        if (hit->ActiveInHierarchy()) active = hit;
        else if (!inactive) inactive = hit;
    });
    // A bare name finds active objects only; a path also finds inactive ones.
    if (active) return active;
    return slash == std::string::npos ? nullptr : inactive;
}

bool UiQuery::IsActive(const std::string& pathOrName) {
    scene::GameObject* o = Find(pathOrName);
    // The second test matters for paths, since Find may return an inactive object for them.
    return o && o->ActiveInHierarchy();
}

std::optional<std::string> UiQuery::TextOf(const scene::GameObject& object) {
    auto own = [](const scene::GameObject& o) -> std::optional<std::string> {
        // The input field is asked before the other components, so its own text wins over text
        // content on the same object.
        if (auto* field = o.GetComponent<ui::InputField>()) return field->Text();
        for (const auto& c : o.Components())
            if (auto* t = dynamic_cast<const ui::ITextContent*>(c.get())) return t->GetTextContent();
        return std::nullopt;
    };
    // The object's own text is returned even if the object is inactive. Below it, inactive
    // children are skipped with their subtrees.
    if (auto t = own(object)) return t;
    std::optional<std::string> found;
    std::function<void(const scene::GameObject&)> walk = [&](const scene::GameObject& o) {
        const scene::Transform& t = o.GetTransform();
        // `found` is shared by all levels of the recursion, so the first text in depth-first order
        // ends each loop. An empty string counts as found, because the optional then holds a
        // value.
        for (int i = 0; i < t.ChildCount() && !found; ++i) {
            const scene::GameObject& child = t.GetChild(i).GetGameObject();
            if (!child.ActiveInHierarchy()) continue;
            found = own(child);
            if (!found) walk(child);
        }
    };
    walk(object);
    return found;
}

std::optional<std::string> UiQuery::TextOf(const std::string& pathOrName) {
    scene::GameObject* o = Find(pathOrName);
    if (!o) return std::nullopt;
    return TextOf(*o);
}

std::optional<scene::Rect> UiQuery::ScreenRect(const scene::GameObject& object) {
    auto* rt = dynamic_cast<scene::RectTransform*>(&object.GetTransform());
    if (!rt) return std::nullopt;
    // Done before the corners are read, so that they reflect the updated layout.
    ui::Canvas::UpdateAllRootLayouts();
    ui::Canvas* canvas = nullptr;
    // Takes the nearest canvas, starting at the object itself and going up. With none found, the
    // world x and y are used as screen coordinates.
    for (const scene::Transform* t = rt; t && !canvas; t = t->Parent())
        canvas = t->GetGameObject().GetComponent<ui::Canvas>();
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    bool first = true;
    for (const glm::vec3& w : rt->GetWorldCorners()) {
        const glm::vec2 p = canvas ? canvas->WorldToScreen(w) : glm::vec2(w);
        // The bounds start from the first corner. Starting from 0 would stretch the rect to the
        // origin.
        if (first) {
            x0 = x1 = p.x;
            y0 = y1 = p.y;
            first = false;
        }
        // Gives the upright box around the corners, which matters for a rotated rect: corners
        // (10,0), (20,10), (10,20) and (0,10) give position (0,0) and size 20 by 20.
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return scene::Rect{x0, y0, x1 - x0, y1 - y0};
}

std::optional<scene::Rect> UiQuery::ScreenRect(const std::string& pathOrName) {
    scene::GameObject* o = Find(pathOrName);
    if (!o) return std::nullopt;
    return ScreenRect(*o);
}

std::string UiQuery::PathOf(const scene::GameObject& object) {
    // Built from the object upwards by putting each parent's name in front. Siblings with the same
    // name get the same path, so Find on the result may return another object.
    std::string path = object.Name();
    for (const scene::Transform* t = object.GetTransform().Parent(); t; t = t->Parent())
        path = t->GetGameObject().Name() + "/" + path;
    return path;
}

std::string UiQuery::DumpTree() {
    std::string out;
    ForEachObject([&](scene::GameObject& o, int depth) {
        out.append(static_cast<std::size_t>(depth) * 2, ' ');
        out += o.Name();
        // Tells an object switched off itself from one that is off only because of an ancestor.
        if (!o.ActiveSelf()) out += " [inactive]";
        else if (!o.ActiveInHierarchy()) out += " [parent inactive]";
        for (ui::CanvasGroup* g : o.GetComponents<ui::CanvasGroup>())
            out += fmt::format(" group(alpha={}{}{})", Text::FormatFloat(g->Alpha()),
                               g->BlocksRaycasts() ? "" : ", no raycasts", g->Interactable() ? "" : ", not interactable");
        if (auto* field = o.GetComponent<ui::InputField>()) out += fmt::format(" input=\"{}\"", field->Text());
        for (const auto& c : o.Components())
            if (auto* t = dynamic_cast<const ui::ITextContent*>(c.get())) {
                out += fmt::format(" text=\"{}\"", t->GetTextContent());
                // Only the first text component is printed, the same one TextOf would pick when
                // there is no input field.
                break;
            }
        out += '\n';
    });
    return out;
}

}  // namespace platform::drive
