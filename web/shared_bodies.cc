/*
 * Adds each body's size to a shared count and takes it off when the last holder lets go; share()
 * itself never checks the bound.
 */
#include "web/shared_bodies.h"

namespace tav::web {

SharedBodies::SharedBodies(std::size_t bound) : bound_(bound) {}

SharedBody SharedBodies::share(std::string bytes) {
  // Read before the move below, which leaves bytes with unspecified contents.
  const std::size_t size = bytes.size();
  *held_ += size;
  return SharedBody(new const std::string(std::move(bytes)),
                    [held = held_, size](const std::string* body) {
                      *held -= size;
                      delete body;
                    });
}

}  // namespace tav::web
