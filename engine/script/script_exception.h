// Failures that cross the script boundary. A script error (a runtime error, a failed load, a
// refused chunk) reaches C++ as ScriptException with the script's message and its traceback; a
// delegate handed over in another shape than the one it is used as fails with InvalidCastException.
#pragma once

#include <stdexcept>
#include <string>

namespace engine {

class ScriptException : public std::runtime_error {
 public:
  ScriptException(const std::string& message, std::string traceback)
      : std::runtime_error(message), traceback_(std::move(traceback)) {}
  // "stack traceback:" and the frames, as the interpreter writes them; empty when there was none.
  const std::string& traceback() const { return traceback_; }

 private:
  std::string traceback_;
};

class InvalidCastException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace engine
