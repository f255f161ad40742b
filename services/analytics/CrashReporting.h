#pragma once
// The crash-reporting service: collection on or off, and non-fatal exceptions recorded by the system.

#include <exception>
#include <string>

namespace services {

class CrashReporting {
 public:
  virtual ~CrashReporting() = default;
  virtual void setCrashCollectionEnabled(bool enabled) = 0;
  virtual void recordException(const std::string& type, const std::string& message) = 0;

  void recordException(const std::exception& error) { recordException("std::exception", error.what()); }
};

}  // namespace services
