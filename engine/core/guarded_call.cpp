#include "engine/core/guarded_call.h"

#include "engine/core/console.h"

namespace engine {

std::string CurrentExceptionMessage() {
  try {
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

void LogCurrentException(std::string_view where) {
  // Building the line may itself fail (out of memory); nothing may leave the boundary.
  try {
    std::string line = "Exception in ";
    line += where;
    line += ": ";
    line += CurrentExceptionMessage();
    Debug::LogError(line);
  } catch (...) {
  }
}

}  // namespace engine
