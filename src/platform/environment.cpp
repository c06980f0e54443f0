/*
 * Treats an environment variable whose value is not valid UTF-8 exactly like an unset one.
 */
#include "platform/environment.hpp"

#include "core/utf8.hpp"

namespace bv {

std::optional<std::string> environment_text(const char* name) {
  auto value = environment_variable(name);
  if (!value || !is_valid_utf8(*value)) return std::nullopt;
  return value;
}

}  // namespace bv
