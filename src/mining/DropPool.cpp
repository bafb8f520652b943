#include "mining/DropPool.h"

#include "platform/core/Resources.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

DropPool::Shelf& DropPool::ShelfFor(std::string_view templateName) {
    for (Shelf& shelf : _shelves)
        if (shelf.templateName == templateName) return shelf;
    _shelves.push_back(Shelf{std::string(templateName), {}});
    return _shelves.back();
}

platform::SceneObject* DropPool::Take(platform::Scene& scene, std::string_view templateName,
                                      platform::SceneObject* parent, std::optional<platform::Placement> at) {
    DropPool* pool = Instance() && &Instance()->Object().GetScene() == &scene ? Instance() : nullptr;
    if (pool) {
        std::vector<platform::SceneObject*>& kept = pool->ShelfFor(templateName).objects;
        while (!kept.empty()) {
            platform::SceneObject* object = kept.back();
            kept.pop_back();
            if (object->IsDestroyed()) continue;
            platform::SceneNode* parentNode = parent ? &parent->Node() : nullptr;
            if (object->Node().Parent() != parentNode) object->Node().SetParent(parentNode, false);
            if (at) object->Node().SetPositionAndRotation(at->Position, at->Rotation);
            object->SetActive(true);
            ++pool->_reused;
            return object;
        }
    }
    if (!platform::Templates::Has(templateName)) return nullptr;
    platform::SceneObject* object = platform::Templates::Instantiate(scene, templateName, parent, at);
    if (object && pool) {
        auto& tag = object->AddComponent<PooledDrop>();
        tag.TemplateName = std::string(templateName);
        tag.Pool = pool;
        ++pool->_made;
    }
    return object;
}

void DropPool::Give(platform::SceneObject& object) {
    auto* tag = object.GetComponent<PooledDrop>();
    if (!tag || tag->Pool != Instance() || !Instance() || object.IsDestroyed()) {
        object.GetScene().Destroy(object);
        return;
    }
    object.SetActive(false);
    Instance()->ShelfFor(tag->TemplateName).objects.push_back(&object);
}

std::size_t DropPool::Kept() const {
    std::size_t n = 0;
    for (const Shelf& shelf : _shelves) n += shelf.objects.size();
    return n;
}

void DropPool::Created() {
    if (!Instance()) Publish(*this);
}

void DropPool::Destroyed() {
    _shelves.clear();
}

void DropPool::Describe(platform::Description& d) const {
    d.Set("kept", static_cast<int>(Kept()));
    d.Set("made", static_cast<int>(_made));
    d.Set("reused", static_cast<int>(_reused));
}

void PooledDrop::Describe(platform::Description& d) const {
    d.Set("template", TemplateName);
}
