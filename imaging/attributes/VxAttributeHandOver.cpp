/*
 * Carries finished attributes from worker threads to photos through one queue. Post adds an item
 * and wakes the target, and Deliver later empties the queue on the GUI thread. One mutex guards
 * the open projects, the queue and the target; attaching, notifying and deleting dropped items
 * happen after it is released.
 */
#include "imaging/attributes/VxAttributeHandOver.h"

#include "compute/project/VxProject.h"
#include "core/base/VxMsgTarget.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace {

struct Item {
  VxProject* project;
  std::uint64_t serial;  // the project's opening, so a reused address never matches
  unsigned photoId;
  std::unique_ptr<VxAttribute> attribute;
};

std::mutex gMutex;
std::map<VxProject*, std::uint64_t> gOpen;
std::uint64_t gNextSerial = 1;
std::vector<Item> gQueue;
VxMsgTarget* gTarget = nullptr;

}  // namespace

void VxAttributeHandOver::OpenProject(VxProject* project) {
  if (project == nullptr) return;
  std::lock_guard lock(gMutex);
  // Each opening gets a new number: if a project opened as 1 is closed and another at the same
  // address opens as 2, items stamped 1 no longer match.
  gOpen[project] = gNextSerial++;
}

void VxAttributeHandOver::CloseProject(VxProject* project) {
  // Declared outside the locked block so that it outlives the lock; attribute destructors then run
  // without holding the mutex.
  std::vector<Item> dropped;
  {
    std::lock_guard lock(gMutex);
    gOpen.erase(project);
    for (auto it = gQueue.begin(); it != gQueue.end();)
      if (it->project == project) {
        dropped.push_back(std::move(*it));
        it = gQueue.erase(it);
      } else {
        ++it;
      }
  }
  // The dropped attributes are deleted here, outside the lock.
}

void VxAttributeHandOver::Post(VxProject* project, unsigned photoId, std::unique_ptr<VxAttribute> attribute) {
  if (!attribute) return;
  VxMsgTarget* target = nullptr;
  {
    std::lock_guard lock(gMutex);
    const auto open = gOpen.find(project);
    if (open == gOpen.end()) return;
    gQueue.push_back({project, open->second, photoId, std::move(attribute)});
    // Copied under the lock but called after it, so a target that delivers at once does not block
    // on the mutex, which is not recursive.
    target = gTarget;
  }
  if (target != nullptr) target->Post(GetMessage(), 0, 0);
}

int VxAttributeHandOver::Deliver() {
  std::vector<Item> items;
  std::map<VxProject*, std::uint64_t> open;
  {
    std::lock_guard lock(gMutex);
    // Takes the whole queue in one step; workers can go on posting, and what they add waits for
    // the next call.
    items.swap(gQueue);
    open = gOpen;
  }
  int attached = 0;
  for (Item& item : items) {
    const auto found = open.find(item.project);
    // Tested before item.project is dereferenced, since a closed project may no longer exist.
    if (found == open.end() || found->second != item.serial) continue;
    VxPhoto* photo = item.project->GetPhotoList()->Find(item.photoId);
    // An attribute already on the photo wins; skipped items are deleted together with the local
    // list.
    if (photo == nullptr || photo->FindAttribute(item.attribute->GetName()) != nullptr) continue;
    // From here the photo's list holds the attribute, so the unique_ptr must let go of it.
    VxAttribute* attribute = item.attribute.release();
    attribute->SetParent(photo);
    photo->GetAttributeList()->Add2(attribute);
    ++attached;
  }
  return attached;
}

int VxAttributeHandOver::Pending() {
  std::lock_guard lock(gMutex);
  return int(gQueue.size());
}

void VxAttributeHandOver::SetTarget(VxMsgTarget* target) {
  std::lock_guard lock(gMutex);
  gTarget = target;
}

unsigned VxAttributeHandOver::GetMessage() {
  static const unsigned message = VxRegisterMessage("VxAttributeHandOver");
  return message;
}
