/*
 * Keeps switched-off objects on one shelf per template so that drops can be woken instead of
 * built. Take reuses the newest kept object or instantiates one and tags it; Give shelves what
 * carries the current pool's tag and destroys the rest. Frame watches how low each shelf ran
 * during a time window and removes the surplus a few at a time.
 */
#include "mining/DropPool.h"

#include <algorithm>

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
    // A pool serves its own scene only. Elsewhere Take instantiates without a tag, and Give later
    // destroys such an object.
    DropPool* pool = Instance() && &Instance()->Object().GetScene() == &scene ? Instance() : nullptr;
    if (pool) {
        Shelf& shelf = pool->ShelfFor(templateName);
        std::vector<platform::SceneObject*>& kept = shelf.objects;
        while (!kept.empty()) {
            platform::SceneObject* object = kept.back();
            kept.pop_back();
            // The low mark of the window: a shelf of 10 from which 4 are out at once reaches 6, so
            // 6 were never needed. The surplus still to be removed is capped too, as the shelf has
            // shrunk.
            shelf.fewest = std::min(shelf.fewest, kept.size());
            shelf.spare = std::min(shelf.spare, kept.size());
            if (object->IsDestroyed()) continue;
            platform::SceneNode* parentNode = parent ? &parent->Node() : nullptr;
            // Parent and place are set while the object is still off, so its Enabled code already
            // finds it where it belongs.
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
    // Untagged objects, those of another pool and those already destroyed never reach a shelf.
    if (!tag || tag->Pool != Instance() || !Instance() || object.IsDestroyed()) {
        object.GetScene().Destroy(object);
        return;
    }
    object.SetActive(false);
    Instance()->ShelfFor(tag->TemplateName).objects.push_back(&object);
}

// Counts shelf entries, including objects destroyed meanwhile that Take or the trim has not yet
// dropped.
std::size_t DropPool::Kept() const {
    std::size_t n = 0;
    for (const Shelf& shelf : _shelves) n += shelf.objects.size();
    return n;
}

void DropPool::Created() {
    // The first pool stays the shared one; a later one does not replace it while it is published.
    if (!Instance()) Publish(*this);
    _windowStart = platform::Time::State().Time;
}

void DropPool::Frame() {
    const double now = platform::Time::State().Time;
    if (now - _windowStart >= TrimAfter) {
        _windowStart = now;
        for (Shelf& shelf : _shelves) {
            // Objects the shelf held all window long were not needed: they go.
            shelf.spare = shelf.fewest > KeepAtLeast ? shelf.fewest - KeepAtLeast : 0;
            // The new window starts from the present count, since Take only ever lowers the mark.
            shelf.fewest = shelf.objects.size();
        }
    }
    // One budget for all shelves together, so a large surplus is spread over several frames.
    std::size_t budget = TrimPerFrame;
    for (Shelf& shelf : _shelves) {
        const std::size_t n = std::min({shelf.spare, budget, shelf.objects.size()});
        if (n == 0) continue;
        // The oldest kept first: the newest were used last and are warmest in the caches.
        const auto end = shelf.objects.begin() + static_cast<std::ptrdiff_t>(n);
        for (auto it = shelf.objects.begin(); it != end; ++it)
            if (!(*it)->IsDestroyed()) (*it)->GetScene().Destroy(**it);
        shelf.objects.erase(shelf.objects.begin(), end);
        shelf.spare -= n;
        budget -= n;
        _removed += n;
        // Removal shrinks the shelf as well; an older, higher mark would overstate the next
        // surplus.
        shelf.fewest = std::min(shelf.fewest, shelf.objects.size());
    }
}

// Only forgets the kept objects; it does not destroy them.
void DropPool::Destroyed() {
    _shelves.clear();
}

void DropPool::Describe(platform::Description& d) const {
    d.Set("kept", static_cast<int>(Kept()));
    d.Set("made", static_cast<int>(_made));
    d.Set("reused", static_cast<int>(_reused));
    d.Set("removed", static_cast<int>(_removed));
}

void PooledDrop::Describe(platform::Description& d) const {
    d.Set("template", TemplateName);
}
