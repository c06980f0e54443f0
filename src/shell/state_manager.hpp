#pragma once

#include <any>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>

namespace bv::shell {

// The application's managed values, one per type, alive for the whole run. Only AuthState is
// managed; a command asks for it by type, so nothing else needs to know where it lives.
class StateManager {
 public:
  // False when a value of this type is already managed; the first one stays.
  template <class T> bool manage(T value) {
    std::lock_guard lock(mutex_);
    return values_.try_emplace(std::type_index(typeid(T)), std::move(value)).second;
  }

  // The managed value of type T, or nullptr when none was registered.
  template <class T> T* get() {
    std::lock_guard lock(mutex_);
    auto found = values_.find(std::type_index(typeid(T)));
    return found == values_.end() ? nullptr : std::any_cast<T>(&found->second);
  }

 private:
  std::mutex mutex_;
  std::unordered_map<std::type_index, std::any> values_;
};

}  // namespace bv::shell
