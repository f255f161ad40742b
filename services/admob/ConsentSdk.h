#pragma once
// The consent SDK that comes with AdMob: refreshes the user's consent information, loads and shows
// the consent form. Completions arrive on the main thread, from the services' pump.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace services {

enum class DebugGeography { Disabled = 0, EEA = 1, NotEEA = 2 };

struct ConsentDebugSettings {
  DebugGeography debugGeography = DebugGeography::Disabled;
  std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
  ConsentDebugSettings debugSettings;
};

enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };

// "Unknown", "NotRequired", "Required", "Obtained": the names the consent SDK gives them.
const char* toString(ConsentStatus status);

struct FormError {
  int errorCode = 0;
  std::string message;
};

class ConsentForm {
 public:
  virtual ~ConsentForm() = default;
  // `closed` runs when the user has closed the form, or at once (from the pump) with the error.
  virtual void show(std::function<void(const std::optional<FormError>& error)> closed) = 0;
};

class ConsentSdk {
 public:
  virtual ~ConsentSdk() = default;
  virtual void update(const ConsentRequestParameters& parameters,
                      std::function<void(const std::optional<FormError>& error)> completed) = 0;
  virtual ConsentStatus consentStatus() const = 0;
  virtual void loadForm(
      std::function<void(std::shared_ptr<ConsentForm> form, const std::optional<FormError>& error)> completed) = 0;
  // Forgets the stored consent (testing aid).
  virtual void reset() = 0;
};

}  // namespace services
